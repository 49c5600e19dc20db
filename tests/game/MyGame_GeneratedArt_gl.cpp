// The generated pictures as the game draws them on a real display under
// Xvfb: read back from the back buffer before each pass's picture is presented.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "GeneratedArtTestSupport.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_ScreenFrame.h"
#include "OS_Clock.h"
#include "PAL_Window.h"
#include "ScopedEnvironment.h"
#include "Vantrel_Camera.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// The back buffer, RGBA, bottom row first.
struct Picture {
  std::vector<std::uint8_t> pixels;

  void Read() {
    pixels.assign(static_cast<std::size_t>(Width) * Height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * Width + x) * 4]; }
  bool IsMarker(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
  }
  // The helmet's dome and visor are the only near-white the figure wears;
  // counted in a box about the point (cx, cy) of the window, y up.
  int CountHelmetPixels(int cx, int cy) const {
    int count = 0;
    for (int y = std::max(cy - 80, 0); y < std::min(cy + 40, Height); ++y) {
      for (int x = std::max(cx - 50, 0); x < std::min(cx + 50, Width); ++x) {
        const std::uint8_t* p = At(x, y);
        count += p[0] >= 200 && p[1] >= 200 && p[2] >= 200 ? 1 : 0;
      }
    }
    return count;
  }
  bool Differs(const Picture& other, int x, int y) const {
    const std::uint8_t* a = At(x, y);
    const std::uint8_t* b = other.At(x, y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
  }
};

class GeneratedArtOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    environment.Set("HOME", home.string());
    environment.Unset("XDG_CONFIG_HOME");
    // Every pass is one step of game time, however long it takes to draw.
    OS::UseManualClock(true);
    OS::SetManualClock(1000.0);
    application = CreateGameApplication("");
    game = dynamic_cast<MyGame*>(application.Get());
    ASSERT_NE(game, nullptr);
    // The limiter would wait on a clock that only the passes move; the
    // picture is the window's own.
    game->LockFrameRate(false);
    Pass();
    game->SetFullScreen(false);
    Pass();
  }
  void TearDown() override {
    if (game) game->Shutdown();
    game = nullptr;
    application = nullptr;
    OS::UseManualClock(false);
    std::filesystem::remove_all(home);
  }

  // One pass of the main loop; `look` sees the back buffer before it is shown.
  template <typename Look>
  void Pass(Look look) {
    ASSERT_TRUE(PAL::PumpMessages());
    application->BeginFrame();
    application->Update();
    look();
    application->EndFrame();
    OS::AdvanceManualClock(1000.0 / 60.0);
  }
  void Pass() {
    Pass([] {});
  }

  void Enter(const char* level) {
    game->GoToLevel(Core::String(level));
    Pass();
    Pass();
  }

  // Every object of the level but those of `keep`'s name.
  void HideAllBut(const char* keep) {
    const Vantrel::Level* level = game->GetCurrentLevel();
    for (std::uint32_t i = 0; level && i < level->GetLayersCount(); ++i) {
      Vantrel::Layer::GameObjectList objects;
      level->GetLayer(i)->GetGameObjects(objects);
      for (Vantrel::GameObject* object : objects) {
        if (object->GetName() != keep) object->SetVisible(false);
      }
    }
  }

  static void Hide(const char* name) {
    if (auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(Core::String(name))) sprite->SetVisible(false);
  }

  ScopedEnvironment environment;
  const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "zept art home";
  Core::SmartPtr<Engine::Application> application;
  MyGame* game = nullptr;
};

// Drawn with and without the figure, the pixels that change are the
// figure's: they keep inside its collision outline (head line and foot
// circle) with 3 pixels to spare, and its lowest row is the foot circle's
// bottom.
TEST_F(GeneratedArtOnADisplay, ThePusherStandsInsideItsOutlineOnItsFootCircle) {
  Enter("Level_1");
  Picture with;
  Picture without;
  auto* pusher = Vantrel::FindObjectByName<Vantrel::Sprite>("pusher");
  const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(pusher, nullptr);
  ASSERT_NE(camera, nullptr);
  // Still, on its start floor, in its standing animation; alone in the
  // picture, so that nothing else that moves changes a pixel.
  for (int i = 0; i < 90; ++i) Pass();
  ASSERT_EQ(pusher->GetCurrentAnimationIndex(), 0);
  HideAllBut("pusher");
  pusher->SetVisible(true);
  Pass([&] { with.Read(); });
  const int frame = pusher->GetCurrentFrameIndex();
  HideAllBut("pusher");
  pusher->SetVisible(false);
  Pass([&] { without.Read(); });
  pusher->SetVisible(true);

  // The figure's outline in window pixels, y counted up.
  ArtTest::Outline outline;
  ASSERT_TRUE(ArtTest::ActorOutline(26, 0, frame, outline));
  const float px = Width / 2.0f + pusher->GetPositionX() - camera->GetPositionX();
  const float py = Height / 2.0f + pusher->GetPositionY() - camera->GetPositionY();
  int lowest = Height;
  int changed = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      if (!with.Differs(without, x, y)) continue;
      ++changed;
      lowest = std::min(lowest, y);
      const float wx = static_cast<float>(x) + 0.5f - px;
      const float wy = static_cast<float>(y) + 0.5f - py;
      EXPECT_TRUE(wx >= outline.left - 3 && wx <= outline.right + 3 && wy >= outline.bottom - 3 &&
                  wy <= outline.top + 3)
          << "figure pixel at " << wx << ", " << wy << " about the pusher";
    }
  }
  ASSERT_GT(changed, 200);
  EXPECT_NEAR(static_cast<float>(lowest) - py, outline.bottom, 2.0f);
}

// The play levels mount the sprite "head" on the pusher: the body's living
// animations wear no helmet of their own under it, while "idleIntro", which
// "Intro" plays with the head hidden, wears the only one.
TEST_F(GeneratedArtOnADisplay, ThePusherWearsOneHelmet) {
  Enter("Intro");
  auto* pusher = Vantrel::FindObjectByName<Vantrel::Sprite>("pusher");
  auto* head = Vantrel::FindObjectByName<Vantrel::Sprite>("head");
  const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(pusher, nullptr);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(camera, nullptr);
  // The intro shows its white hints again each step: only the figure's
  // surroundings are counted.
  const int cx = static_cast<int>(Width / 2.0f + pusher->GetPositionX() - camera->GetPositionX());
  const int cy = static_cast<int>(Height / 2.0f + pusher->GetPositionY() - camera->GetPositionY());
  // Paused, the pusher keeps the animation it is given.
  game->paused = 1;
  struct Look {
    std::int32_t animation;
    bool headShown;
    bool helmet;
  };
  // Idle, run, backpedal, jump forward and back, the shell's recoil; then
  // the intro's idling.
  constexpr Look Looks[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
                            {4, false, false}, {6, false, false}, {9, false, true},  {0, true, true}};
  for (const Look& look : Looks) {
    SCOPED_TRACE(look.animation);
    HideAllBut("pusher");
    pusher->SetVisible(true);
    head->SetVisible(look.headShown);
    pusher->SetCurrentAnimationIndex(look.animation, false);
    Picture picture;
    Pass([&] { picture.Read(); });
    if (look.helmet) {
      EXPECT_GT(picture.CountHelmetPixels(cx, cy), 100);
    } else {
      EXPECT_EQ(picture.CountHelmetPixels(cx, cy), 0);
    }
  }
}

// A weight pan of "Level_7" shows the player where to land: over the deck's
// width the picture's first row is the top of the pan's collision shapes,
// an opaque edge far lighter than the wall behind it, and above that row
// only the wall shows (the cables keep to the deck's ends and middle). Both
// pans are looked at where the level puts them, at rest.
TEST_F(GeneratedArtOnADisplay, AWeightPanDrawsItsDeckEdgeAtItsCollisionTop) {
  Enter("Level_7");
  for (int i = 0; i < 60; ++i) Pass();
  const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(camera, nullptr);
  const auto luminance = [](const std::uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; };
  for (const char* name : {"weightPlat1", "weightPlat2"}) {
    SCOPED_TRACE(name);
    auto* pan = Vantrel::FindObjectByName<Vantrel::Sprite>(name);
    auto* wall = Vantrel::FindObjectByName<Vantrel::Sprite>("background");
    ASSERT_NE(pan, nullptr);
    ASSERT_NE(wall, nullptr);
    Picture panAlone;
    Picture panOnWall;
    Picture wallAlone;
    HideAllBut(name);
    pan->SetVisible(true);
    Pass([&] { panAlone.Read(); });
    wall->SetVisible(true);
    Pass([&] { panOnWall.Read(); });
    pan->SetVisible(false);
    Pass([&] { wallAlone.Read(); });

    ArtTest::Outline outline;
    ASSERT_TRUE(ArtTest::ActorOutline(121, 0, pan->GetCurrentFrameIndex(), outline));
    const float px = Width / 2.0f + pan->GetPositionX() - camera->GetPositionX();
    const float top = Height / 2.0f + pan->GetPositionY() - camera->GetPositionY() + outline.top;
    // Rows of the window, y up: the deck's first row, and one a pixel clear
    // above the edge so that rounding of the positions does not count.
    const int edgeRow = static_cast<int>(std::lround(top)) - 1;
    const int aboveRow = edgeRow + 2;
    ASSERT_TRUE(edgeRow >= 0 && aboveRow < Height);
    int columns = 0;
    int drawnAbove = 0;
    int seeThrough = 0;
    int faint = 0;
    for (int x = static_cast<int>(px + outline.left) + 20; x < static_cast<int>(px + outline.right) - 20; ++x) {
      if (x < 0 || x >= Width) continue;
      ++columns;
      drawnAbove += panOnWall.Differs(wallAlone, x, aboveRow) ? 1 : 0;
      seeThrough += panOnWall.Differs(panAlone, x, edgeRow) ? 1 : 0;
      faint += luminance(panOnWall.At(x, edgeRow)) - luminance(wallAlone.At(x, edgeRow)) < 100 ? 1 : 0;
    }
    EXPECT_GT(columns, 100);
    EXPECT_EQ(drawnAbove, 0) << "columns drawn above the deck's top";
    EXPECT_EQ(seeThrough, 0) << "columns where the wall shows through the edge";
    EXPECT_EQ(faint, 0) << "columns where the edge is not far lighter than the wall";
  }
}

// The bridge of "Level_10" slides to fractions of a pixel, and the camera
// may stand at any. Its sheet keeps marker cells beside its last frame (13)
// and below the two before (10 and 11): wherever the camera stands, those
// frames show no magenta, not even blended into the plank's edge (the plank
// and its lamp have less red than green or less blue than green).
TEST_F(GeneratedArtOnADisplay, TheLevel10BridgeShowsNoOtherCellAtAnyCameraOffset) {
  Enter("Level_10");
  auto* bridge = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar");
  auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(bridge, nullptr);
  ASSERT_NE(camera, nullptr);
  // Paused, the bridge stays where it is put; stopped, it keeps the frame
  // it is given. It starts on a whole pixel, and the camera's offsets from
  // one are the picture's.
  game->paused = 1;
  bridge->SetPlaying(false);
  bridge->SetPosition(303.0f, -163.0f);
  HideAllBut("pillar");
  bridge->SetVisible(true);
  // 200 to the right of where the level puts it, the camera has the whole
  // bridge in view.
  const float cameraX = camera->GetPositionX() + 200.0f;
  constexpr int BottomBand = static_cast<int>(GameAssets::ScreenFrame::Width);
  const float cameraY = camera->GetPositionY();
  constexpr float Offsets[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f / 3.0f};
  for (const std::int32_t frame : {10, 11, 13}) {
    for (const float x : Offsets) {
      for (const float y : Offsets) {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", camera " + std::to_string(x) + ", " + std::to_string(y) +
                     " from a whole pixel");
        bridge->SetCurrentFrameIndex(frame, true);
        camera->SetPosition(cameraX + x, cameraY + y);
        Picture picture;
        Pass([&] { picture.Read(); });
        int magenta = 0;
        int plank = 0;
        for (int py = 0; py < Height; ++py) {
          for (int px = 0; px < Width; ++px) {
            const std::uint8_t* p = picture.At(px, py);
            magenta += p[0] - p[1] > 10 && p[2] - p[1] > 20 ? 1 : 0;
            // The title bar, which the fade-in shows again, is bluish too:
            // the bridge is counted above the frame's bottom band it lies in.
            plank += py >= BottomBand && p[2] - p[1] > 8 && p[1] > p[0] ? 1 : 0;
          }
        }
        EXPECT_EQ(magenta, 0);
        EXPECT_GT(plank, 8000) << "the bridge in view";
      }
    }
  }
}

// No level shows a cell beyond its sheet's frames in its first 120 passes.
// A case of its own per level, each in a fresh game, so that the levels can
// be shared out between test runs.
class EveryLevelOnADisplay : public GeneratedArtOnADisplay, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(EveryLevelOnADisplay, ShowsNoMarkerColour) {
  Enter(MyLevelFactory::LevelName(GetParam()));
  int markers = 0;
  Picture picture;
  for (int i = 0; i < 120; ++i) {
    Hide("fadeBlack");
    Hide("loadScreen");
    Pass([&] {
      picture.Read();
      for (int y = 0; y < Height; y += 2) {
        for (int x = 0; x < Width; x += 2) markers += picture.IsMarker(x, y) ? 1 : 0;
      }
    });
  }
  EXPECT_EQ(markers, 0);
}

INSTANTIATE_TEST_SUITE_P(Level, EveryLevelOnADisplay, ::testing::Range<std::uint32_t>(0, MyLevelFactory::LevelCount),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return std::string(MyLevelFactory::LevelName(info.param));
                         });

}  // namespace
