#include <gtest/gtest.h>

#include <vector>

#include "CutsceneFixtures.h"
#include "Input_KeyTable.h"
#include "MenuScreenTestSupport.h"
#include "MyGame_AltEndClass.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_EndClass.h"

namespace MyGameTest {
namespace {

using namespace CutsceneFixtures;

// The endings on the game's own rows, entered from a running game.
class EndingsTest : public MenuScreenTest {
 protected:
  void EnterEnding(const char* level) {
    Enter(level, &ShakenPictureOffOrigin);
    ASSERT_EQ(LevelName(), level);
  }
  template <typename T>
  T& Level() const {
    return *dynamic_cast<T*>(game->GetCurrentLevel());
  }
  CameraAltEndLvlClass& Camera() const {
    auto* camera = Vantrel::FindObjectByName<CameraAltEndLvlClass>(Core::String("camera0"));
    EXPECT_NE(camera, nullptr);
    return *camera;
  }
  // The step (counted from the level's first) in which "fadeBlack" is hidden.
  int StepOfClearScreen(int limit = 200) {
    int step = 1;
    while (Sprite("fadeBlack").GetVisible() && step < limit) {
      harness->RunPass();
      ++step;
    }
    return step;
  }
};

TEST_F(EndingsTest, EndFadesInWithItsMusicRising) {
  EnterEnding("End");
  EXPECT_EQ(StepOfClearScreen(), 52);
  EXPECT_FLOAT_EQ(Level<EndClass>().musicVolume, 0.52f);
  EXPECT_FALSE(Level<EndClass>().fadingIn);
  EXPECT_TRUE(Sound("lvlFX").GetLooping());
  EXPECT_FLOAT_EQ(Sound("lvlFX").GetPitch(), 0.75f);
  // The fade is over: the music is left to the sound's own rule.
  harness->RunPasses(10);
  EXPECT_FLOAT_EQ(Level<EndClass>().musicVolume, 0.52f);
}

TEST_F(EndingsTest, EndsWithoutACoverCountTheFadeAsDone) {
  for (const char* level : {"End", "AltEnd"}) {
    SCOPED_TRACE(level);
    FreshHarness();
    Start();
    EnterFromRunningGame(level);
    ASSERT_EQ(LevelName(), level);
    const bool fading = std::string(level) == "End" ? Level<EndClass>().fadingIn : Level<AltEndClass>().fadingIn;
    EXPECT_FALSE(fading);
  }
}

// The shake from x 0: each stroke's end is tested on the x before the step's
// move, which still goes the old way; y is only brought back by the settling.
TEST_F(EndingsTest, AltEndShakesItsBackgroundThenLetsTheCameraPan) {
  EnterEnding("AltEnd");
  std::vector<float> xs{Sprite("background").GetPositionX()};
  std::vector<float> ys{Sprite("background").GetPositionY()};
  int firstSettling = 0;
  int firstPan = 0;
  for (int update = 2; update <= 200 && !firstPan; ++update) {
    const int stepBefore = Level<AltEndClass>().shakeStep;
    harness->RunPass();
    xs.push_back(Sprite("background").GetPositionX());
    ys.push_back(Sprite("background").GetPositionY());
    if (!firstSettling && stepBefore == 9) firstSettling = update;
    if (Camera().panAllowed) firstPan = update;
  }
  EXPECT_EQ(xs[0], 3.0f);
  EXPECT_EQ(xs[2], 9.0f);
  EXPECT_EQ(ys[2], 9.0f);
  EXPECT_EQ(firstSettling, 69);
  EXPECT_EQ(firstPan, 99);
  EXPECT_FALSE(Sprite("fadeBlack").GetVisible());
  EXPECT_FALSE(Sprite("loadScreen").GetVisible());
  EXPECT_FALSE(Sound("EndingBombFX").GetLooping());
  // Set again in every settled step.
  Camera().panAllowed = false;
  harness->RunPass();
  EXPECT_TRUE(Camera().panAllowed);
}

// R restarts "AltEnd": the fade and the whole shake run again from x 0.
TEST_F(EndingsTest, RestartingAltEndReplaysItsShake) {
  EnterEnding("AltEnd");
  harness->RunPasses(120);
  ASSERT_EQ(Level<AltEndClass>().shakeStep, 9);
  harness->PressKey(Input::KeyCode::Letter('R'));
  harness->RunPass();
  harness->ReleaseKey(Input::KeyCode::Letter('R'));
  for (int step = 0; step < 4 && Level<AltEndClass>().shakeStep == 9; ++step) harness->RunPass();
  EXPECT_EQ(LevelName(), "AltEnd");
  EXPECT_LT(Level<AltEndClass>().shakeStep, 9);
  EXPECT_TRUE(Level<AltEndClass>().fadingIn);
  EXPECT_FALSE(Camera().panAllowed);
}

}  // namespace
}  // namespace MyGameTest
