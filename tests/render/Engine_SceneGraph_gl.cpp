#include "Engine_SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine_BitmapFont.h"
#include "Engine_Camera.h"
#include "Engine_Circle.h"
#include "Engine_ParticleSystem.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "GLRendererTest.h"
#include "Internal_TextureOGL.h"

namespace {

using Math::Matrix4x4;

const Pixel LeftClear{51, 51, 51, 255};
const Pixel RightClear{0, 0, 77, 255};

// At this distance a 45-degree camera shows one unit per pixel on the plane
// z = 0 of a 600-pixel-high viewport, as the head-up display does.
const float PixelDistance = 300.0f / std::tan(22.5f * 3.14159265f / 180.0f);

// One scene rendered as the game renders a level: updated once, then each of
// two side-by-side viewports through its own camera, the HUD after the last.
// The left camera looks at x 0, the right one at x 1000; both show 400 x 600
// units around their x.
class SceneGraphDrawing : public GLRendererTest {
 protected:
  void SetUp() override {
    GLRendererTest::SetUp();
    scene = ENGINE_NEW Engine::SceneGraph(renderer.Get());
    cameras[0] = Place(ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f), 0.0f, 0.0f, PixelDistance);
    cameras[1] = Place(ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f), 1000.0f, 0.0f, PixelDistance);
    viewports[0] = ENGINE_NEW Engine::Viewport(0, 0, 400, 600);
    viewports[0]->SetClearColor(Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
    viewports[1] = ENGINE_NEW Engine::Viewport(400, 0, 400, 600);
    viewports[1]->SetClearColor(Math::Color(0.0f, 0.0f, 0.3f, 1.0f));
  }

  void TearDown() override {
    scene->RemoveAllChildren();
    scene = nullptr;
    GLRendererTest::TearDown();
  }

  template <typename T>
  Core::SmartPtr<T> Place(T* node, float x, float y, float z = 0.0f) {
    Core::SmartPtr<Engine::TransformationGroup> group(ENGINE_NEW Engine::TransformationGroup());
    group->SetLocalTransform(Matrix4x4::Translation(x, y, z));
    scene->AddChild(group);
    Core::SmartPtr<T> held(node);
    group->AddChild(held);
    return held;
  }

  void UpdateAndRender(float dt) {
    scene->UpdateScene(dt);
    scene->SetViewportCount(2);
    for (int i = 0; i < 2; ++i) {
      scene->SetCurrentViewport(i);
      scene->RenderView(cameras[i], viewports[i]);
    }
  }

  // True when some pixel within one of (x, y) shows the yellow line. Lines
  // are drawn smoothed, so a one-pixel line may cover two pixels partly.
  static bool YellowNear(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Pixel p = ReadBack(x + dx, y + dy);
        if (p[0] > 120 && p[1] > 120 && p[2] < p[0] / 2) return true;
      }
    }
    return false;
  }

  static int CountWhite(int left, int right, int bottom, int top) {
    int count = 0;
    for (int y = bottom; y < top; ++y) {
      for (int x = left; x < right; ++x) {
        const Pixel p = ReadBack(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
      }
    }
    return count;
  }

  Core::SmartPtr<Engine::SceneGraph> scene;
  Core::SmartPtr<Engine::Camera> cameras[2];
  Core::SmartPtr<Engine::Viewport> viewports[2];
};

TEST_F(SceneGraphDrawing, SpriteTextParticlesAndCircleAppearWhereTheirCamerasPutThem) {
  // A sheet of two 32 x 32 frames, red then green, a tenth of a second each.
  std::vector<Pixel> sheet;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) sheet.push_back(x < 32 ? Red : Green);
  }
  const auto sheetTexture = Renderer::TextureOGL::Create(Core::String(WritePng("sheet.png", 64, 32, sheet)), false);
  const Core::SmartPtr<Engine::SpriteAnimation> animation(
      ENGINE_NEW Engine::SpriteAnimation(sheetTexture, 32, 32, {{0, 0, 0.1f}, {1, 0, 0.1f}}));
  const auto sprite = Place(ENGINE_NEW Engine::Sprite({animation}), 0.0f, 0.0f);
  sprite->SetPlaying(true);

  // Left viewport: yellow circle of radius 40 about (-100, 100).
  const auto circle = Place(ENGINE_NEW Engine::Circle(40.0f, 5), -100.0f, 100.0f);
  circle->SetColor(Math::Color(1.0f, 1.0f, 0.0f, 1.0f));

  // Right viewport: one blue particle, 16 units square, 100 below its camera.
  const auto spark = Renderer::TextureOGL::Create(Core::String(WriteFilledPng("spark.png", 8, 8, White)), false);
  const auto particles = Place(ENGINE_NEW Engine::ParticleSystem(spark, 1), 1000.0f, -100.0f);
  Engine::Particle& particle = particles->GetParticles()[0];
  particle.scaleX = particle.scaleY = 2.0f;
  particle.b = particle.a = 1.0f;

  // HUD text across the border of the two viewports, near the top of the window.
  const auto text = Place(ENGINE_NEW Engine::Text("ACROSS BOTH", false), -60.0f, 250.0f);
  text->SetFont(Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(Core::String())));
  text->SetHudObject(true);

  UpdateAndRender(0.0f);
  EXPECT_TRUE(Near(ReadBack(200, 300), Red)) << "the sprite's first frame in the left viewport's middle";
  EXPECT_TRUE(Near(ReadBack(184, 284), Red)) << "32 pixels square";
  EXPECT_TRUE(Near(ReadBack(180, 300), LeftClear));
  EXPECT_TRUE(YellowNear(140, 400)) << "the circle's rightmost point";
  EXPECT_TRUE(YellowNear(100, 440)) << "its top";
  EXPECT_TRUE(YellowNear(60, 400)) << "its leftmost point";
  EXPECT_TRUE(Near(ReadBack(100, 400), LeftClear)) << "an outline only";
  EXPECT_TRUE(Near(ReadBack(600, 200), Blue)) << "the particle in the right viewport";
  EXPECT_TRUE(Near(ReadBack(606, 206), Blue)) << "16 pixels square";
  EXPECT_TRUE(Near(ReadBack(600, 212), RightClear));
  EXPECT_TRUE(Near(ReadBack(600, 300), RightClear)) << "the sprite is not seen by the right camera";
  EXPECT_TRUE(Near(ReadBack(20, 20), LeftClear));
  EXPECT_TRUE(Near(ReadBack(780, 20), RightClear));
  EXPECT_GT(CountWhite(300, 400, 550, 574), 20) << "the HUD text over the left viewport";
  EXPECT_GT(CountWhite(400, 500, 550, 574), 20) << "and over the right one";

  UpdateAndRender(0.15f);
  EXPECT_TRUE(Near(ReadBack(200, 300), Green)) << "the second frame once the first has had its time";
}

}  // namespace
