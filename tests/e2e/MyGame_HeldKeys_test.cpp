// A play level asks more of the player than holding a key: walking right or
// left for 15 s from its start, alone or with a jump now and then, reaches
// none of their exits. A death only starts the level again, and the key is
// held on through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadlessTest.h"
#include "RouteRunner.h"

namespace {

// The play levels whose way takes more than walking and jumping. Right held
// and a jump now and then climb "Level_1"'s stairs and "Level_8"'s second
// stairs: those are the levels' own ways, and they are left out.
constexpr const char* Levels[] = {"Level_2", "Level_3", "Level_4", "Level_5",
                                  "Level_6", "Level_7", "Level_9", "Level_10"};

// The keys held from the level's first step.
constexpr char Held[] = {'D', 'A'};
// How long the key is held: 15 s of game time.
constexpr int Steps = 900;
// Steps between jumps, 0 for none: a spread over 12 to 60 steps (a fifth of
// a second to a second), each about half again the one before, from taps
// that come while he is still in the air from the last jump to taps that
// each wait for him to stand a while.
constexpr int JumpEvery[] = {0, 12, 17, 25, 38, 60};
// A jump is a tap of W held this many steps.
constexpr int TapHeld = 2;

// `key` held from step 0 to the last, and W tapped every `every` steps from
// step `every` on.
std::string HeldKeyRoute(char key, int every) {
  std::string text = std::string("0 down ") + key + "\n";
  for (int step = every; every > 0 && step + TapHeld < Steps; step += every) {
    text += std::to_string(step) + " down W\n" + std::to_string(step + TapHeld) + " up W\n";
  }
  return text + std::to_string(Steps) + " up " + key + "\n";
}

class HeldKeyTest : public HeadlessTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldKeyTest, NoKeyHeldAloneOrWithJumpsEndsTheLevel) {
  const std::string level = GetParam();
  Route::Runner runner(std::filesystem::path(::testing::TempDir()) / ("zept held keys " + level));
  runner.SetStepLimit(Steps);
  for (const char key : Held) {
    for (const int every : JumpEvery) {
      const std::string how = std::string(1, key) + " held" +
                              (every > 0 ? ", a jump every " + std::to_string(every) + " steps" : ", no jump");
      SCOPED_TRACE(how);
      std::string error;
      const auto events = Route::Parse(HeldKeyRoute(key, every), &error);
      ASSERT_TRUE(events) << error;
      const Route::Outcome outcome = runner.Play(level, *events);
      EXPECT_EQ(outcome.steps, Steps) << level << " gave way to " << outcome.endLevel << " at step "
                                      << outcome.changedAtStep;
      EXPECT_LT(outcome.exitTouchStep, 0) << "the exit touched at step " << outcome.exitTouchStep;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlayLevels, HeldKeyTest, ::testing::ValuesIn(Levels),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
