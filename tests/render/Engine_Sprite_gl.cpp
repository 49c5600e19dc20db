// A sprite's frame on a real display: it shows its own cell of the sheet and
// nothing of the cells around it, wherever the camera stands and however the
// sprite is scaled, turned or flipped.
#include "Engine_Sprite.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "GLRendererTest.h"
#include "Internal_TextureOGL.h"

// Named apart: the folder's GL tests are compiled as one unit.
namespace SpriteCellsTest {
namespace {

using Math::Matrix4x4;

// At this distance a 45-degree camera shows one unit per pixel on the plane
// z = 0 of a 600-pixel-high viewport, as the game's cameras do.
const float PixelDistance = 300.0f / std::tan(22.5f * 3.14159265f / 180.0f);

constexpr int Columns = 3;
constexpr int Rows = 3;
constexpr int CellWidth = 24;
constexpr int CellHeight = 16;

// The cells form a checkerboard of two families of colours: a warm cell has
// no green, a cool one no red, and the clear colour neither. A pixel of a
// warm cell's picture with green in it (or of a cool one's with red) shows a
// neighbour, or a mip level that blends one in.
const Pixel WarmA{255, 0, 0, 255};
const Pixel WarmB{180, 0, 120, 255};
const Pixel CoolA{0, 220, 0, 255};
const Pixel CoolB{0, 120, 200, 255};
const Pixel Clear{0, 0, 0, 0};
const Math::Color ClearColour(0.0f, 0.0f, 0.3f, 1.0f);

bool IsWarm(int column, int row) { return (column + row) % 2 == 0; }

// Texel (x, y) of a cell, y down from its top row: stripes of the family's
// two colours, opaque up to the edges but for a clear run along part of
// each edge, so that both opaque and clear edge texels meet a neighbour.
Pixel CellTexel(bool warm, int x, int y) {
  const bool clearRun = ((y == 0 || y == CellHeight - 1) && x >= 3 && x < 9) ||
                        ((x == 0 || x == CellWidth - 1) && y >= 4 && y < 8);
  if (clearRun) return Clear;
  const bool stripe = (x / 3 + y / 2) % 2 == 0;
  return warm ? (stripe ? WarmA : WarmB) : (stripe ? CoolA : CoolB);
}

std::vector<Pixel> SheetTexels() {
  std::vector<Pixel> texels;
  for (int y = 0; y < Rows * CellHeight; ++y) {
    for (int x = 0; x < Columns * CellWidth; ++x) {
      texels.push_back(CellTexel(IsWarm(x / CellWidth, y / CellHeight), x % CellWidth, y % CellHeight));
    }
  }
  return texels;
}

// One way of drawing the sprite: its scale, its turn in degrees, and
// whether it is flipped both ways.
struct Pose {
  float scale;
  float turn;
  bool flipped;
};

class SpriteCellsOnADisplay : public GLRendererTest {
 protected:
  void SetUp() override {
    GLRendererTest::SetUp();
    scene = ENGINE_NEW Engine::SceneGraph(renderer.Get());
    cameraGroup = ENGINE_NEW Engine::TransformationGroup();
    camera = ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f);
    cameraGroup->AddChild(Core::SmartPtr<Engine::Node>(camera.Get()));
    scene->AddChild(cameraGroup);
    spriteGroup = ENGINE_NEW Engine::TransformationGroup();
    scene->AddChild(spriteGroup);
    viewport = ENGINE_NEW Engine::Viewport(0, 0, Width, Height);
    viewport->SetClearColor(ClearColour);
  }

  void TearDown() override {
    scene->RemoveAllChildren();
    scene = nullptr;
    GLRendererTest::TearDown();
  }

  // A sprite whose frame i shows cell i of `sheet`, row by row.
  void ShowSheet(const Core::SmartPtr<Renderer::ITexture>& sheet) {
    std::vector<Engine::AnimationFrame> frames;
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) frames.push_back({column, row, 1.0f});
    }
    const Core::SmartPtr<Engine::SpriteAnimation> animation(
        ENGINE_NEW Engine::SpriteAnimation(sheet, CellWidth, CellHeight, frames));
    sprite = ENGINE_NEW Engine::Sprite(Engine::Sprite::AnimationList{animation});
    spriteGroup->AddChild(Core::SmartPtr<Engine::Node>(sprite.Get()));
  }

  // Frame `cell` drawn at the origin in `pose`, seen by the camera from
  // (x, y): the pixels around the window's centre, RGBA, bottom row first.
  std::vector<std::uint8_t> Draw(int cell, const Pose& pose, float x, float y) {
    cameraGroup->SetLocalTransform(Matrix4x4::Translation(x, y, PixelDistance));
    spriteGroup->SetLocalTransform(Matrix4x4::RotationZ(pose.turn) * Matrix4x4::Scaling(pose.scale, pose.scale, 1.0f));
    sprite->SetFlipHorizontal(pose.flipped);
    sprite->SetFlipVertical(pose.flipped);
    sprite->SetCurrentFrameIndex(cell, true);
    scene->UpdateScene(0.0f);
    scene->SetViewportCount(1);
    scene->SetCurrentViewport(0);
    scene->RenderView(camera, viewport);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Around) * Around * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(Width / 2 - Around / 2, Height / 2 - Around / 2, Around, Around, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
  }

  static constexpr int Around = 120;

  Core::SmartPtr<Engine::SceneGraph> scene;
  Core::SmartPtr<Engine::TransformationGroup> cameraGroup;
  Core::SmartPtr<Engine::Camera> camera;
  Core::SmartPtr<Engine::TransformationGroup> spriteGroup;
  Core::SmartPtr<Engine::Sprite> sprite;
  Core::SmartPtr<Engine::Viewport> viewport;
};

// Every cell of a 3 x 3 sheet, each edge against a cell of the other
// family, drawn with the camera at every pair of the offsets from a whole
// pixel; the sheet has mipmaps, as the game's sheets do, so the sprites drawn
// smaller would sample them.
TEST_F(SpriteCellsOnADisplay, AFrameShowsNoneOfTheCellsAroundItAtAnyCameraOffset) {
  ShowSheet(Renderer::TextureOGL::Create(
      Core::String(WritePng("cells.png", Columns * CellWidth, Rows * CellHeight, SheetTexels())), true));
  constexpr float Offsets[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f / 3.0f};
  constexpr Pose Poses[] = {
      {1.0f, 0.0f, false},  {1.345f, 0.0f, false}, {2.0f, 0.0f, false}, {0.98f, 0.0f, false},
      {0.75f, 0.0f, false}, {0.5f, 0.0f, false},   {1.0f, 30.0f, false}, {1.0f, 0.0f, true},
  };
  // A channel this far above 0 is not rounding.
  constexpr int Tolerance = 6;
  for (const Pose& pose : Poses) {
    SCOPED_TRACE("scale " + std::to_string(pose.scale) + ", turned " + std::to_string(pose.turn) +
                 (pose.flipped ? ", flipped" : ""));
    int bleeding = 0;
    std::string examples;
    int shown = 0;
    for (const float x : Offsets) {
      for (const float y : Offsets) {
        for (int cell = 0; cell < Columns * Rows; ++cell) {
          const bool warm = IsWarm(cell % Columns, cell / Columns);
          const std::vector<std::uint8_t> pixels = Draw(cell, pose, x, y);
          int foreign = 0;
          int strongest = 0;
          for (std::size_t at = 0; at < pixels.size(); at += 4) {
            const int own = warm ? pixels[at] : pixels[at + 1];
            const int other = warm ? pixels[at + 1] : pixels[at];
            foreign += other > Tolerance ? 1 : 0;
            strongest = std::max(strongest, other);
            shown += own > Tolerance ? 1 : 0;
          }
          if (foreign == 0) continue;
          if (++bleeding <= 3) {
            examples += " cell " + std::to_string(cell) + " from (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(foreign) + " pixels, up to " + std::to_string(strongest) + ";";
          }
        }
      }
    }
    EXPECT_EQ(bleeding, 0) << "drawings showing another cell, such as" << examples;
    // Each drawing shows most of its cell.
    const float cellPixels = pose.scale * pose.scale * CellWidth * CellHeight;
    EXPECT_GT(static_cast<float>(shown), 0.8f * cellPixels * Columns * Rows * 25);
  }
}

}  // namespace
}  // namespace SpriteCellsTest
