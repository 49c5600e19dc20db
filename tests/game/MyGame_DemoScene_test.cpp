/*
 * Steps the scene through 30 frames on a recording renderer, then checks the last frame's draws by
 * texture size, operation and viewport.
 */
#include "MyGame_DemoScene.h"

#include <gtest/gtest.h>

#include <string>

#include "RecordingRenderer.h"

namespace {

// The demo as the stand-in drives it, on a renderer that records its draws.
TEST(DemoScene, DrawsEveryKindOfNodeAndAnimatesTheBall) {
  const auto renderer = Testing::RecordingRenderer::Create();
  MyGame::DemoScene demo(renderer.Get());
  for (int frame = 0; frame < 30; ++frame) {
    // Emptied before each frame, so the tallies after the loop see the thirtieth frame alone.
    renderer->draws.clear();
    demo.Update(1.0f / 60.0f);
    demo.Render();
  }
  int sheets = 0;
  int lines = 0;
  int window = 0;
  for (const auto& draw : renderer->draws) {
    if (draw.texture && draw.texture->GetWidth() == 256 && draw.texture->GetHeight() == 64) ++sheets;
    if (std::string(draw.operation) == "DrawPrimitives" && draw.count == 146) ++lines;
    // One draw can add to several tallies; with five draws recorded, 5 here means each used the
    // 800 by 600 viewport.
    if (draw.viewport.width == 800 && draw.viewport.height == 600) ++window;
  }
  EXPECT_EQ(sheets, 1) << "the ball, from its generated sheet";
  EXPECT_EQ(lines, 1) << "the ring";
  EXPECT_EQ(renderer->draws.size(), 5u) << "title, ball, ring, fountain and the HUD line";
  EXPECT_EQ(window, 5);
  EXPECT_NE(demo.GetBall()->GetCurrentFrameIndex(), 0) << "half a second in, the ball has moved on a frame";
}

}  // namespace
