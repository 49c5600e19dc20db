// The game's own play levels ended through their exits at any moment a
// player can reach one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadlessTest.h"
#include "MyGame_PlayLevel.h"
#include "MyGame_PusherClass.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

namespace {

struct Step {
  const char* level;
  const char* next;
};

// Each level of the play order with the one that follows it.
constexpr Step LevelAndNext[] = {
    {"Level_1", "Level_2"}, {"Level_2", "Level_3"}, {"Level_3", "Level_4"}, {"Level_4", "Level_5"},
    {"Level_5", "Level_6"}, {"Level_6", "Level_7"}, {"Level_7", "Level_8"}, {"Level_8", "Level_9"},
    {"Level_9", "Level_10"}, {"Level_10", "LevelSelect"},
};

class LevelEndsTest : public HeadlessTest {
 protected:
  const std::filesystem::path documents = std::filesystem::path(::testing::TempDir()) / "zept level ends";
};

// A pusher that reaches the exit while the start fade still runs (here in
// the level's third step) ends the level as one that reaches it later: the
// screen fades out, the music with it, and the next level follows.
TEST_F(LevelEndsTest, TheExitTouchedDuringTheStartFadeLeadsToTheNextLevel) {
  for (const Step& step : LevelAndNext) {
    SCOPED_TRACE(step.level);
    Route::Runner runner(documents);
    runner.Enter(step.level);
    runner.Idle(2);
    const auto* level = dynamic_cast<const PlayLevel*>(Vantrel::GetRunningGame()->GetCurrentLevel());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->fadingIn);
    const PusherClass* pusher = Route::FindPusher();
    auto* exit = Vantrel::FindObjectByName<Vantrel::Sprite>("exit");
    ASSERT_NE(pusher, nullptr);
    ASSERT_NE(exit, nullptr);
    exit->SetPosition(pusher->GetPosition());
    // The slowest completion fades "fadeBlack" from transparent by 0.03 and
    // the music from 0.7 by 0.01 a step.
    for (int waited = 0; waited < 120 && runner.LevelName() == step.level; ++waited) runner.Idle(1);
    EXPECT_EQ(runner.LevelName(), step.next);
  }
}

}  // namespace
