#include <gtest/gtest.h>

#include <memory>

#include "BackBufferPixels.h"
#include "DrawablesTestLevel.h"
#include "GameHarness.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ParticleTextures.h"
#include "OS_Backend.h"
#include "PAL_Window.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace {

using Rgb = Testing::BackBufferPixels::Rgb;

constexpr int Width = 800;
constexpr int Height = 600;
// At this distance a 45-degree camera shows the plane one unit to a pixel:
// 300 / tan(22.5 degrees).
constexpr float PlaneDistance = 724.26407f;
constexpr Rgb Grey{64, 64, 64};
// Units per step, to the right.
constexpr float Step = 5.0f;
constexpr float StartX = -250.0f;
constexpr float Lifetime = 0.5f;

// A level as the builders make one: "camera0" at the origin in a layer of
// its own, the content one plane away, one 800 x 600 viewport on grey. On the
// content plane a sprite carries a world-coordinate blur trail of the
// pusher's blur texture, warmed up before the first step.
class ParticleTrailDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    harness = std::make_unique<Harness::GameHarness>();
    std::vector<Harness::TestLevelFactory::Entry> levels;
    levels.push_back({"Trail", [this](std::uint32_t) { return BuildLevel(); }});
    harness->Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                  Harness::GameHarness::DefaultSettings(), 0);
    harness->Boot();
    ASSERT_NE(mover, nullptr);
  }
  void TearDown() override {
    mover = nullptr;
    trail = nullptr;
    harness.reset();
  }

  Vantrel::Level* BuildLevel() {
    auto* level = ENGINE_NEW Vantrel::Level();
    level->SetName("Trail");
    level->SetClearBackBuffer(true);
    level->SetClearColor(Math::Color(Grey[0] / 255.0f, Grey[1] / 255.0f, Grey[2] / 255.0f, 1.0f));
    auto* cameraLayer = ENGINE_NEW Vantrel::Layer(0.0f);
    level->AddLayer(cameraLayer);
    auto* plane = ENGINE_NEW Vantrel::Layer(-PlaneDistance);
    level->AddLayer(plane);
    auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, Width, Height);
    viewport->SetClearColor(level->GetClearColor());
    viewport->SetCamera(FrameworkTest::AddCamera0(*cameraLayer));
    level->AddViewport(viewport);

    mover = MakeMover();
    mover->SetPosition(StartX, 0.0f);
    plane->AddGameObject(mover);

    const Core::String texture = Vantrel::Game::GetDirectory() + GameAssets::ParticleTextureFolder + "jump_blur7.png";
    trail = Vantrel::ParticleSystem::ParticleSystemFromTexture(texture, 64, 256.0f, Math::Vector2D());
    trail->SetUseLocalCoordinates(false);
    trail->SetEmissionRate(120.0f, 120.0f);
    trail->SetParticleLifeTime(Lifetime, Lifetime);
    trail->SetParticleSpeed(0.0f, 0.0f);
    trail->SetParticleStartingScale(Math::Vector2D(0.5f, 0.5f), Math::Vector2D(0.5f, 0.5f));
    trail->SetParticleEndingScale(Math::Vector2D(0.5f, 0.5f), Math::Vector2D(0.5f, 0.5f));
    // Cyan, to tell the trail from the grey and from the mover.
    trail->SetParticleStartingColor(Math::Color(0, 1, 1, 0.9f), Math::Color(0, 1, 1, 0.9f));
    trail->SetParticleEndingColor(Math::Color(0, 1, 1, 0.2f), Math::Color(0, 1, 1, 0.2f));
    trail->SetPosition(StartX, 0.0f);
    // Just behind the sprite, as the game's blurs are.
    trail->SetZOrder(-1.0f);
    mover->Mount(trail);
    plane->AddGameObject(trail);
    trail->WarmUp(1.0f);
    return level;
  }

  // A 64 x 64 sprite of one opaque colour: a cell of the frame-grid sheet.
  static Vantrel::Sprite* MakeMover() {
    using GameAssets::FrameGridSheet;
    const Core::String sheet = Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName;
    const Vantrel::Sprite::AnimationList animations{Core::SmartPtr<Vantrel::SpriteAnimation>(
        ENGINE_NEW Vantrel::SpriteAnimation(sheet, FrameGridSheet::Columns, FrameGridSheet::Rows, {1.0f}))};
    return ENGINE_NEW Vantrel::Sprite(animations);
  }

  // Passes with the mover stepping right before each.
  void MovePasses(int count) {
    for (int i = 0; i < count; ++i) {
      mover->SetPosition(mover->GetPositionX() + Step, 0.0f);
      ASSERT_TRUE(harness->RunPass());
    }
  }

  // One more pass of the main loop, reading its picture from the back buffer
  // before it is presented (the test display cannot read a front buffer).
  void DrawAndRead() {
    Vantrel::Game& game = harness->GetGame();
    ASSERT_TRUE(PAL::PumpMessages());
    game.BeginFrame();
    game.Update();
    picture.Read(Width, Height);
    const bool locked = game.IsFrameRateLocked();
    game.LockFrameRate(false);
    game.EndFrame();
    game.LockFrameRate(locked);
    harness->AdvanceTime(Harness::GameHarness::PassMs);
  }

  // The pixel showing plane point (x, y): the plane's origin is the window's centre.
  Rgb At(float x, float y) const { return picture.At(Width / 2 + static_cast<int>(x), Height / 2 + static_cast<int>(y)); }
  static ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    return Testing::BackBufferPixels::Near(actual, expected, tolerance);
  }
  // The sprite's front edge, which no particle reaches, gives its colour; the
  // middle and the back, where the newest particles lie beneath, show the same.
  void ExpectSpriteOverItsTrail(float x) const {
    const Rgb sprite = At(x + 24.0f, 0.0f);
    EXPECT_FALSE(Near(sprite, Grey, 20)) << "the sprite is drawn";
    EXPECT_LT(Cyan(x + 24.0f, 0.0f), 0) << "in a colour apart from the trail's";
    EXPECT_TRUE(Near(At(x, 0.0f), sprite));
    EXPECT_TRUE(Near(At(x - 24.0f, 0.0f), sprite));
  }
  // The row through the middle of the pusher's figure, which stands in the
  // lower half of its blur picture: where the trail's after-images are solid.
  static constexpr float TrailRow = -25.0f;
  // How much cyan the trail adds over the grey.
  int Cyan(float x, float y) const {
    const Rgb p = At(x, y);
    return (p[1] + p[2]) / 2 - p[0];
  }

  std::unique_ptr<Harness::GameHarness> harness;
  Vantrel::GameObject* mover = nullptr;
  Vantrel::ParticleSystem* trail = nullptr;
  Testing::BackBufferPixels picture;
};

// The system stays where it emitted (world coordinates) while the sprite
// carries it on: its particles lie behind the sprite, fading with age, and
// nothing shows ahead of it. The warm-up's cloud stands at the start until it
// has lived its lifetime.
// The system stays where it emitted (world coordinates) while the sprite
// carries it on: its particles lie behind the sprite, fading with age, and
// nothing shows ahead of it. The warm-up's cloud stands at the start until it
// has lived its lifetime.
TEST_F(ParticleTrailDisplayTest, AWarmedUpBlurTrailStaysBehindTheMovingSpriteAndFades) {
  MovePasses(12);
  DrawAndRead();
  float x = mover->GetPositionX();
  ExpectSpriteOverItsTrail(x);
  // The warm-up's particles all stand where the sprite started; the few the
  // moving system made there since have drifted on, and their soft rims
  // alone would not reach this far back.
  EXPECT_GT(Cyan(StartX, TrailRow), 100) << "the warmed-up cloud where the sprite started";
  EXPECT_TRUE(Near(At(x + 60.0f, 0.0f), Grey));

  MovePasses(60);
  DrawAndRead();
  x = mover->GetPositionX();
  ExpectSpriteOverItsTrail(x);
  // The newest particles are the strongest; older ones have faded.
  const int near = Cyan(x - 45.0f, TrailRow);
  const int far = Cyan(x - 120.0f, TrailRow);
  EXPECT_GT(near, 100);
  EXPECT_GT(far, 40);
  EXPECT_GT(near, far);
  EXPECT_TRUE(Near(At(x + 60.0f, 0.0f), Grey)) << "nothing ahead of the sprite";
  EXPECT_TRUE(Near(At(x - Step * 60.0f * Lifetime - 40.0f, TrailRow), Grey)) << "nothing older than a lifetime";
  EXPECT_TRUE(Near(At(StartX, TrailRow), Grey)) << "the warm-up cloud has died";
  EXPECT_TRUE(Near(At(x - 80.0f, 60.0f), Grey)) << "the trail is as wide as its particles";
}

}  // namespace
