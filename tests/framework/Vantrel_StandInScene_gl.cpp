#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "GameHarness.h"
#include "MyGame_AnimationSheets.h"
#include "StandInGame.h"
#include "OS_Backend.h"
#include "PAL_Window.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

using GameAssets::FrameGridSheet;
using Scenes::StandInLevel;

struct SeenColour {
  int r, g, b;
};

// What a pass drew, before it is presented: the test display cannot read a
// front buffer back. GL counts rows up from the bottom, as world y does.
SeenColour PixelAt(int x, int y) {
  std::uint8_t p[4] = {};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return SeenColour{p[0], p[1], p[2]};
}

bool Near(const SeenColour& a, const SeenColour& b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

::testing::AssertionResult IsColour(const SeenColour& seen, const SeenColour& expected) {
  if (Near(seen, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "saw " << seen.r << " " << seen.g << " " << seen.b << ", expected "
                                       << expected.r << " " << expected.g << " " << expected.b;
}

// The stand-in scene on a real window, its sprite cut from the frame grid:
// eight frames of 0.03 s through the eight coloured cells, played by the
// game's own clock at a locked 60 frames per second.
class StandInSceneOnADisplay : public ::testing::Test {
 protected:
  static constexpr float FrameTime = 0.03f;

  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Grid", [](std::uint32_t) {
      const std::vector<float> times(FrameGridSheet::Columns * FrameGridSheet::Rows, FrameTime);
      Core::SmartPtr<Vantrel::SpriteAnimation> grid(ENGINE_NEW Vantrel::SpriteAnimation(
          Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName,
          FrameGridSheet::Columns, FrameGridSheet::Rows, times));
      return StandInLevel::Build("Grid", {grid});
    }}};
    game = ENGINE_NEW Vantrel::Game(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                    Vantrel::Game::Settings{800, 600, 60, 0, 0, 0}, 0);
    game->SetDesiredFrameRate(60.0);
    game->LockFrameRate(true);
  }
  void TearDown() override {
    if (game) game->Shutdown();
    game = nullptr;
  }

  // One pass of the main loop, left drawn but not presented.
  void Draw() {
    ASSERT_TRUE(PAL::PumpMessages());
    game->BeginFrame();
    game->Update();
  }

  static SeenColour Pixel(const Math::Point2D& world, float dx = 0.0f, float dy = 0.0f) {
    return PixelAt(static_cast<int>(std::lround(StandInLevel::ViewportWidth / 2 + world.x + dx)),
                   static_cast<int>(std::lround(StandInLevel::ViewportHeight / 2 + world.y + dy)));
  }

  Core::SmartPtr<Vantrel::Game> game;
};

TEST_F(StandInSceneOnADisplay, GreyAroundTheCurrentCellAtTheSpriteAndTheTitlesGlyphs) {
  const SeenColour grey{64, 64, 64};
  std::set<int> framesSeen;
  int textPixels = 0;
  for (int pass = 0; pass < 90; ++pass) {
    Draw();
    if (pass < 2) {
      game->EndFrame();
      continue;
    }
    SCOPED_TRACE(pass);
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
      EXPECT_TRUE(IsColour(PixelAt(x, y), grey)) << x << "," << y;
    }
    // The sprite draws the frame the scene graph's update of this pass reached.
    auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(StandInLevel::SpriteName);
    ASSERT_NE(sprite, nullptr);
    const int frame = sprite->GetCurrentFrameIndex();
    framesSeen.insert(frame);
    const FrameGridSheet::Rgb cell = FrameGridSheet::CellColors[frame];
    const SeenColour expected{cell.r, cell.g, cell.b};
    // The 64-pixel cell centred on the sprite's place, well inside its edges.
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {-20.0f, -20.0f}, {20.0f, 20.0f}}) {
      EXPECT_TRUE(IsColour(Pixel(StandInLevel::SpritePosition(), dx, dy), expected)) << "frame " << frame;
    }
    EXPECT_TRUE(IsColour(Pixel(StandInLevel::SpritePosition(), 40.0f, 0.0f), grey));
    if (pass == 89) {
      // The title: white glyphs somewhere about its place, on the grey.
      for (int dy = -30; dy <= 40; ++dy) {
        for (int dx = -20; dx <= 200; ++dx) {
          const SeenColour c = Pixel(StandInLevel::TextPosition(), static_cast<float>(dx), static_cast<float>(dy));
          if (c.r > 200 && c.g > 200 && c.b > 200) ++textPixels;
        }
      }
    }
    game->EndFrame();
  }
  // Frames advance with the game's time, at most one per pass: 88 passes of
  // about 1/60 s go through 0.03 s frames several times over.
  EXPECT_GE(framesSeen.size(), 3u);
  EXPECT_GT(textPixels, 30);
}

}  // namespace
