#include "MyGame_LevelNames.h"
#include "MyGame_MainCredits.h"

#include <gtest/gtest.h>

#include <vector>

#include "Core_Random.h"
#include "Input_KeyTable.h"
#include "MenuScreenTestSupport.h"
#include "Vantrel_ParticleEmitter.h"

namespace MyGameTest {
namespace {

constexpr int CreditsScreenIndex = LevelNames::IndexOf("MainCredits");

// The screen with the engine's generator seeded 1 just before it starts;
// the generator's state after the start tells how many numbers it drew.
class SeededCredits : public MainCredits {
 public:
  void OnStart() override {
    Core::SeedRand(1);
    MainCredits::OnStart();
    stateAfterStart = Core::Random::Engine().GetState();
  }
  std::uint32_t stateAfterStart = 0;
};

// The credits screen on the game's own rows.
class MainCreditsTest : public MenuScreenTest {
 protected:
  void EnterCredits() {
    Start(nullptr);
    factory->gameContent = true;
    factory->levelObject = [](std::uint32_t index) -> Vantrel::Level* {
      return index == CreditsScreenIndex ? ENGINE_NEW SeededCredits() : nullptr;
    };
    EnterFromRunningGame("MainCredits");
    ASSERT_EQ(LevelName(), "MainCredits");
  }
  MainCredits& Level() const { return *dynamic_cast<MainCredits*>(game->GetCurrentLevel()); }
  static float Opacity(const char* name) { return Sprite(name).GetOpacity(); }
  // Steps until the named background is at 0 or below.
  int StepsUntilFadedOut(const char* name, int limit = 400) {
    int steps = 0;
    while (Opacity(name) > 0.0f && steps < limit) {
      harness->RunPass();
      ++steps;
    }
    return steps;
  }
};

TEST_F(MainCreditsTest, TheCursorFollowsTheMouseUnseen) {
  EnterCredits();
  PointAt(100.0f, 50.0f);
  Steps(3);
  EXPECT_FALSE(Sprite("mouseCursor").GetVisible());
  EXPECT_EQ(Sprite("mouseCursor").GetPositionX(), 100.0f);
}

// The pictures are drawn from 0 to 8 by the engine's generator: the start's
// last two numbers (the sounds it makes draw theirs first) are "bg1" and
// "bg2", and the next one is the picture "bg1" gets as it vanishes.
TEST_F(MainCreditsTest, PicturesAreDrawnAtRandom) {
  EnterCredits();
  const std::uint32_t stateAfterStart = dynamic_cast<SeededCredits&>(Level()).stateAfterStart;
  Core::SeedRand(1);
  std::vector<int> draws;
  while (Core::Random::Engine().GetState() != stateAfterStart && draws.size() < 1000) {
    draws.push_back(Vantrel::RandomInt(0, 8));
  }
  ASSERT_GE(draws.size(), 2u);
  ASSERT_LT(draws.size(), 1000u);
  const int next = Vantrel::RandomInt(0, 8);
  EXPECT_EQ(Sprite("bg1").GetCurrentFrameIndex(), draws[draws.size() - 2]);
  EXPECT_EQ(Sprite("bg2").GetCurrentFrameIndex(), draws.back());
  EXPECT_FALSE(Sprite("bg1").IsPlaying());
  EXPECT_FALSE(Sprite("bg2").IsPlaying());
  EXPECT_EQ(Opacity("bg2"), 0.0f);
  Core::Random::Engine().Seed(stateAfterStart);
  Steps(120);
  StepsUntilFadedOut("bg1");
  EXPECT_EQ(Sprite("bg1").GetCurrentFrameIndex(), next);
  EXPECT_FALSE(Sprite("bg1").IsPlaying());
}

// A picture holds 120 steps, then the two cross-fade by 0.005 a step,
// which in single precision takes 201 steps; the new one holds 120 more.
TEST_F(MainCreditsTest, PicturesHoldThenCrossFade) {
  EnterCredits();
  while (Level().holdCountdown > 0) {
    EXPECT_EQ(Opacity("bg1"), 1.0f);
    EXPECT_EQ(Opacity("bg2"), 0.0f);
    harness->RunPass();
  }
  EXPECT_EQ(StepsUntilFadedOut("bg1"), 201);
  EXPECT_EQ(Level().shownBackground, 2);
  EXPECT_EQ(Level().holdCountdown, 120);
  const float shown = Opacity("bg2");
  EXPECT_GE(shown, 1.0f);
  Steps(120);
  EXPECT_EQ(Opacity("bg2"), shown);
  harness->RunPass();
  EXPECT_FLOAT_EQ(Opacity("bg2"), shown - 0.005f);
  // Faded in past 1 (unclamped), it takes one step more to fade out.
  EXPECT_EQ(StepsUntilFadedOut("bg2") + 1, 202);
  EXPECT_EQ(Level().shownBackground, 1);
}

// The fade-in raises the music to 0.41 (it steps while below 0.4) and the
// sound objects then hold 0.7; Escape drops it to 0.39 in the next step
// and the screen leaves for "Menu" once the cover is opaque.
TEST_F(MainCreditsTest, EscapeFadesOutToTheMenu) {
  EnterCredits();
  FadeInSteps();
  ASSERT_LE(Cover(), 0.0f);
  EXPECT_FLOAT_EQ(Level().musicVolume, 0.41f);
  harness->RunPass();
  EXPECT_FLOAT_EQ(Sound("menuFX").GetVolume(), 0.7f);
  Press(Input::KeyCode::Escape);
  EXPECT_EQ(Level().leaving, 1);
  EXPECT_FLOAT_EQ(Sound("menuFX").GetVolume(), 0.7f);
  harness->RunPass();
  EXPECT_FLOAT_EQ(Sound("menuFX").GetVolume(), 0.39f);
  const int steps = StepsUntilRequest(100);
  EXPECT_EQ(Requested(), "Menu");
  EXPECT_EQ(steps + 1, 51);
  EXPECT_GE(Cover(), 1.0f);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  Steps(2);
  EXPECT_EQ(LevelName(), "Menu");
}

// Escape while the cover is still coming down: it rises again from where it
// stands, and the music, once its volume would go below 0, keeps the last
// it was given. The pictures go on cross-fading meanwhile.
TEST_F(MainCreditsTest, EscapeDuringTheFadeInAndTheCrossFadeGoesOn) {
  EnterCredits();
  Steps(125);
  ASSERT_LT(Opacity("bg1"), 1.0f);
  Press(Input::KeyCode::Escape);
  const float bg1 = Opacity("bg1");
  const float cover = Cover();
  harness->RunPass();
  EXPECT_FLOAT_EQ(Cover(), cover + 0.02f);
  EXPECT_FLOAT_EQ(Opacity("bg1"), bg1 - 0.005f);

  FreshHarness();
  EnterCredits();
  Steps(30);
  Press(Input::KeyCode::Escape);
  float lastGiven = Level().musicVolume;
  int steps = 0;
  while (Requested().empty() && steps < 100) {
    harness->RunPass();
    ++steps;
    if (Level().musicVolume >= 0.0f) lastGiven = Level().musicVolume;
  }
  EXPECT_EQ(Requested(), "Menu");
  EXPECT_FLOAT_EQ(Sound("menuFX").GetVolume(), lastGiven);
  EXPECT_GE(Sound("menuFX").GetVolume(), 0.0f);
}

}  // namespace
}  // namespace MyGameTest
