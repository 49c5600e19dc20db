/*
 * Builds and animates a small demo scene: a title, a bouncing ball inside a ring, a particle
 * fountain and a line of text. The constructor makes the scene and camera first, because each
 * Build step hangs its node on the scene through AddGroup. Update then moves the sparks and the
 * ball before it updates the scene graph, and Render draws one view through the camera. The motion
 * of each spark lives in `sparks`, its look in the particle system, and the two are paired by
 * index.
 */
#include "MyGame_DemoScene.h"

#include <cmath>

#include "Core_Random.h"
#include "Engine_BitmapFont.h"
#include "Internal_TextureOGL.h"
#include "MyGame_DemoAssets.h"
#include "PAL_FileSystem.h"
#include "Renderer_State.h"

namespace MyGame {
namespace {

// Half of this over tan 22.5 degrees puts the camera about 724 units from the plane z = 0.
constexpr float WindowHeight = 600.0f;
constexpr float Pi = 3.14159265f;
// At this distance a 45-degree camera shows one unit per pixel on the plane
// z = 0 of the 600-pixel-high window, as the head-up display does.
const float CameraDistance = WindowHeight * 0.5f / std::tan(22.5f * Pi / 180.0f);

constexpr float BallX = -170.0f;
constexpr float BallFloor = -90.0f;
constexpr float BounceHeight = 90.0f;
// From one landing to the next: the ball is at height 0 at 0 s, at 90 at 0.6 s and at 0 again at
// 1.2 s.
constexpr float BouncePeriod = 1.2f;  // seconds
constexpr float RingRadius = 110.0f;

constexpr float FountainX = 180.0f;
constexpr float FountainY = -160.0f;
// Sizes both `sparks` and the particle system; the shared index relies on the two being equal.
constexpr std::size_t SparkCount = 96;
constexpr float Gravity = -260.0f;  // units per second squared

const Math::Color ClearColour(0.08f, 0.09f, 0.12f, 1.0f);

float RandomBetween(float low, float high) {
  // The ends are included: a draw of 0 gives `low`, a draw of MaxValue gives `high`.
  return low + (high - low) * static_cast<float>(Core::Rand()) / static_cast<float>(Core::Random::MaxValue);
}

// The engine path brings its own leading separator, so the two are simply joined.
Core::String ResourcePath(const char* enginePath) {
  return Core::String((PAL::GetExecutableDirectory() + enginePath).c_str());
}

}  // namespace

DemoScene::DemoScene(Renderer::IRenderer* renderer)
    : scene(ENGINE_NEW Engine::SceneGraph(renderer)),
      camera(ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f)),
      sparks(SparkCount) {
  const Renderer::DisplaySettings settings = renderer->GetDisplaySettings();
  viewport = ENGINE_NEW Engine::Viewport(0, 0, settings.width, settings.height);
  viewport->SetClearColor(ClearColour);
  const Core::SmartPtr<Engine::TransformationGroup> eye = AddGroup(0.0f, 0.0f);
  // Replaces the transform AddGroup has just set, moving the eye back along z.
  eye->SetLocalTransform(Math::Matrix4x4::Translation(0.0f, 0.0f, CameraDistance));
  eye->SetName("camera0");
  eye->AddChild(camera);
  BuildTitle();
  BuildBall();
  BuildFountain();
  BuildHudLine();
}

DemoScene::~DemoScene() { scene->RemoveAllChildren(); }

// `x` and `y` are final scene units, not multiplied by `scale`; BuildTitle hands in an offset it
// has scaled itself.
Core::SmartPtr<Engine::TransformationGroup> DemoScene::AddGroup(float x, float y, float scale) {
  Core::SmartPtr<Engine::TransformationGroup> group(ENGINE_NEW Engine::TransformationGroup());
  group->SetLocalTransform(Math::Matrix4x4::Translation(x, y, 0.0f) * Math::Matrix4x4::Scaling(scale, scale, 1.0f));
  scene->AddChild(group);
  return group;
}

void DemoScene::BuildTitle() {
  const Core::SmartPtr<Engine::BitmapFont> font(ENGINE_NEW Engine::BitmapFont(Core::String()));
  const Core::String words("Z.E.P.T.");
  float width = 0.0f;
  float height = 0.0f;
  font->MeasureText(words, width, height);
  constexpr float Scale = 3.0f;
  Core::SmartPtr<Engine::Text> title(ENGINE_NEW Engine::Text(words, false));
  title->SetFont(font);
  title->SetColor(Math::Color(0.95f, 0.85f, 0.35f, 1.0f));
  // A text 80 units wide becomes 240 at this scale, so its group goes to x = -120, half the width
  // left of the middle.
  AddGroup(-width * Scale * 0.5f, 170.0f, Scale)->AddChild(title);
}

void DemoScene::BuildBall() {
  const auto sheet = Renderer::TextureOGL::Create(ResourcePath(DemoAssets::BallSheet), false);
  std::vector<Engine::AnimationFrame> frames;
  for (int i = 0; i < DemoAssets::BallFrameCount; ++i) frames.push_back({i, 0, 0.12f});
  const Core::SmartPtr<Engine::SpriteAnimation> bounce(
      ENGINE_NEW Engine::SpriteAnimation(sheet, DemoAssets::BallFrameSize, DemoAssets::BallFrameSize, frames));
  bounce->SetName("bounce");
  ball = ENGINE_NEW Engine::Sprite({bounce});
  ball->SetPlaying(true);
  ballGroup = AddGroup(BallX, BallFloor);
  ballGroup->AddChild(ball);

  ring = ENGINE_NEW Engine::Circle(RingRadius, 5);
  ring->SetColor(Math::Color(0.3f, 0.8f, 0.9f, 1.0f));
  // Centred on the ball's travel: the ball moves between y = -90 and y = 0, so the ring sits at
  // -45. It has a group of its own and does not bounce along.
  AddGroup(BallX, BallFloor + BounceHeight * 0.5f)->AddChild(ring);
}

void DemoScene::BuildFountain() {
  const auto spark = Renderer::TextureOGL::Create(ResourcePath(DemoAssets::Spark), false);
  fountain = ENGINE_NEW Engine::ParticleSystem(spark, static_cast<std::int32_t>(SparkCount));
  fountain->SetBoundsSize(600.0f);
  fountain->SetSourceBlendFactor(Renderer::BlendSourceAlpha);
  fountain->SetDestinationBlendFactor(Renderer::BlendOneMinusSourceAlpha);
  AddGroup(FountainX, FountainY)->AddChild(fountain);
  // Start them at different ages so the fountain runs from the first frame.
  for (std::size_t i = 0; i < SparkCount; ++i) {
    Respawn(i);
    // Has to follow Respawn, which draws the life used here and sets the age to zero.
    sparks[i].age = RandomBetween(0.0f, sparks[i].life);
  }
}

void DemoScene::BuildHudLine() {
  Core::SmartPtr<Engine::Text> line(ENGINE_NEW Engine::Text("Scene-graph demo: the game is on its way.", false));
  line->SetFont(Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(Core::String())));
  line->SetColor(Math::Color(0.8f, 0.8f, 0.85f, 1.0f));
  line->SetHudObject(true);
  AddGroup(-390.0f, -292.0f)->AddChild(line);
}

// Restarts one spark at the fountain's origin with a new velocity and life. It needs `fountain` to
// exist, since it also resets the particle of the same index.
void DemoScene::Respawn(std::size_t index) {
  Spark& spark = sparks[index];
  spark.vx = RandomBetween(-45.0f, 45.0f);
  spark.vy = RandomBetween(220.0f, 320.0f);
  spark.age = 0.0f;
  // Short enough that a spark dies before it falls back to its source: the slowest, at 220, is
  // still 352 - 332.8 = 19.2 units up after 1.6 s.
  spark.life = RandomBetween(1.0f, 1.6f);
  Engine::Particle& particle = fountain->GetParticles()[index];
  particle.x = particle.y = particle.z = 0.0f;
}

void DemoScene::MoveSparks(float dt) {
  std::vector<Engine::Particle>& particles = fountain->GetParticles();
  for (std::size_t i = 0; i < SparkCount; ++i) {
    Spark& spark = sparks[i];
    spark.age += dt;
    // Sets the age back to zero before it is used below, so `left` stays above 0 and never exceeds
    // 1.
    if (spark.age >= spark.life) Respawn(i);
    Engine::Particle& particle = particles[i];
    // Position from the age, so a long frame never throws a spark off its arc.
    const float t = spark.age;
    particle.x = spark.vx * t;
    particle.y = spark.vy * t + 0.5f * Gravity * t * t;
    // The share of life left drives the look: a new spark has scale 1.4 and is opaque pale yellow,
    // and near its end it shrinks towards 0.6 and fades out in orange.
    const float left = 1.0f - spark.age / spark.life;
    particle.scaleX = particle.scaleY = 0.6f + 0.8f * left;
    particle.r = 1.0f;
    particle.g = 0.45f + 0.5f * left;
    particle.b = 0.2f + 0.3f * left * left;
    particle.a = left;
  }
}

void DemoScene::Update(float dt) {
  time += dt;
  MoveSparks(dt);
  // The ball lands when the bounce's sine passes zero.
  const float height = BounceHeight * std::fabs(std::sin(Pi * time / BouncePeriod));
  // Set before UpdateScene, so this frame's scene update already sees the new height.
  ballGroup->SetLocalTransform(Math::Matrix4x4::Translation(BallX, BallFloor + height, 0.0f));
  scene->UpdateScene(dt);
}

void DemoScene::Render() {
  scene->ClearScreen(ClearColour);
  scene->SetViewportCount(1);
  scene->SetCurrentViewport(0);
  scene->RenderView(camera, viewport);
}

}  // namespace MyGame
