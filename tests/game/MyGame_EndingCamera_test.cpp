#include "MyGame_EndingCamera.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelMachineryTestSupport.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_CameraEndLvlClass.h"

namespace MyGameTest {
namespace {

const std::string EndLine =
    "These childish tests need to end. I have to get out of here.\n\t  Tip: Retrace your steps and see what you've "
    "missed.";
const std::string AltEndLine =
    "\t\t\t\t\t\t\tIt's about time. \t\t\t\t\t\t\t\t\n     \tLet's see where this toy can take me.";

// What one run of an ending showed, update by update (update 1 is the
// first step after the level started).
struct Timeline {
  int panStart = 0;      // the update that moved the camera first
  int panEnd = 0;        // the update that moved it last
  int frameClosed = 0;   // the first update after which the frame is at 1.1 or below
  int setUp = 0;         // the update that set the line up
  int lastChar = 0;      // the update that showed the whole line
  float lastX = 0.0f;
  std::string shown;
};

// An ending level built by the game's own factory, with the HUD sprite
// "frame" and the HUD text "gameLevel_txt" where the test wants them.
class EndingCameraTest : public LevelMachineryTest {
 protected:
  void PlayWith(const char* level, bool frame = true, bool text = true) {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        level,
        [frame, text](MyLevelFactory& factory, int layer) {
          if (layer != 0) return;
          if (frame) AddSprite(*factory.hudLayer, "frame", true);
          if (text) AddText(*factory.hudLayer, "gameLevel_txt");
        },
        options);
  }
  EndingCamera& Camera() const { return *Find<EndingCamera>("camera0"); }

  Timeline Run(int updates, int allowAt = 0) {
    Timeline t;
    const float startX = Camera().GetPositionX();
    float previousX = startX;
    for (int update = 1; update <= updates; ++update) {
      if (update == allowAt) Find<CameraAltEndLvlClass>("camera0")->panAllowed = true;
      Steps(1);
      const float x = Camera().GetPositionX();
      if (x != previousX) {
        if (!t.panStart) t.panStart = update;
        t.panEnd = update;
      }
      previousX = x;
      const auto* frame = Find<Vantrel::Sprite>("frame");
      if (frame && !t.frameClosed && frame->GetScaleY() <= 1.1f) t.frameClosed = update;
      if (!t.setUp && Camera().dialogueStarted) t.setUp = update;
      if (!t.lastChar && !Camera().dialogueText.empty() &&
          Camera().shownText.size() == Camera().dialogueText.size()) {
        t.lastChar = update;
      }
    }
    t.lastX = Camera().GetPositionX();
    if (const auto* text = Find<Vantrel::Text>("gameLevel_txt")) t.shown = text->GetText().ToStdString();
    return t;
  }

  // Updates until the idle state's summed dt reaches its 1.0 s.
  static int IdleUpdates() {
    const auto dt = static_cast<float>(Harness::GameHarness::PassMs / 1000.0);
    float sum = 0.0f;
    int updates = 0;
    while (sum < 1.0f) {
      sum += dt;
      ++updates;
    }
    return updates;
  }
};

TEST_F(EndingCameraTest, EndPansByItselfAndTypesItsLine) {
  PlayWith("End");
  ASSERT_NE(dynamic_cast<CameraEndLvlClass*>(&Camera()), nullptr);
  EXPECT_EQ(Camera().GetPositionX(), -238.0f);
  EXPECT_EQ(Find<Vantrel::Sprite>("frame")->GetScaleY(), 2.0f);
  EXPECT_EQ(Camera().GetMountSupport(), Find<Vantrel::Sprite>("frame"));
  ASSERT_EQ(EndLine.size(), 115u);
  // The level's first pass has entered "idle" already.
  ASSERT_EQ(Camera().GetCameraSM()->firstUpdate, 0);
  const Timeline t = Run(1000);
  EXPECT_EQ(t.panStart, IdleUpdates());
  EXPECT_EQ(t.panEnd - t.panStart + 1, 476);
  EXPECT_EQ(t.lastX, 238.0f);
  EXPECT_EQ(t.frameClosed - t.panStart + 1, 300);
  EXPECT_EQ(t.setUp, t.frameClosed + 1);
  EXPECT_EQ(t.lastChar - t.setUp, 457);
  EXPECT_EQ(t.shown, EndLine);
  EXPECT_EQ(Camera().typeDelay, -1);
}

TEST_F(EndingCameraTest, AltEndWaitsForPanAllowedThenPansLeftAndTypes) {
  PlayWith("AltEnd");
  ASSERT_NE(dynamic_cast<CameraAltEndLvlClass*>(&Camera()), nullptr);
  EXPECT_EQ(Camera().GetPositionX(), 238.0f);
  ASSERT_EQ(AltEndLine.size(), 76u);
  const Timeline t = Run(1200, 200);
  EXPECT_EQ(t.panStart, 200);
  EXPECT_EQ(t.panEnd - t.panStart + 1, 476);
  EXPECT_EQ(t.lastX, -238.0f);
  EXPECT_EQ(t.lastChar - t.setUp, 301);
  EXPECT_EQ(t.shown, AltEndLine);
}

// The typed text grows by one character every fourth update.
TEST_F(EndingCameraTest, OneCharacterEveryFourthUpdate) {
  PlayWith("AltEnd");
  Find<CameraAltEndLvlClass>("camera0")->panAllowed = true;
  while (!Camera().dialogueStarted) Steps(1);
  std::string sizes;
  for (int update = 0; update < 12; ++update) {
    Steps(1);
    sizes += std::to_string(Camera().shownText.size()) + " ";
  }
  EXPECT_EQ(sizes, "1 1 1 1 2 2 2 2 3 3 3 3 ");
}

TEST_F(EndingCameraTest, WithoutTheFrameTheLineIsTypedFromTheFirstPanUpdate) {
  PlayWith("End", false, true);
  const Timeline t = Run(800);
  EXPECT_EQ(t.setUp, t.panStart);
  EXPECT_EQ(t.shown, EndLine);
}

TEST_F(EndingCameraTest, WithoutTheTextTheCameraStillPans) {
  PlayWith("End", true, false);
  const Timeline t = Run(600);
  EXPECT_EQ(t.lastX, 238.0f);
  EXPECT_EQ(Camera().shownText, "");
}

}  // namespace
}  // namespace MyGameTest
