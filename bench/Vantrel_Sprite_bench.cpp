// A level's drawable share of a pass: one layer of 1,000 animated sprites
// (the frame-grid sheet, eight frames of 0.05 s, looping, spread over the
// view) and 100 texts, seen through "camera0" in one whole-window viewport.
// One pass, of one step, is the level update (every object's Update; the
// sprites have no collision objects), the transform rebuild, the scene
// graph's update (the animations advance, texts lay out) and the render into
// the tests' recording renderer, log off. Counters: heap allocations per pass
// once warm, and the draw calls of one recorded pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "Engine_SceneGraph.h"
#include "GameHarness.h"
#include "MyGame_AnimationSheets.h"
#include "StandInGame.h"
#include "OS_Backend.h"
#include "RecordingRenderer.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

constexpr int Sprites = 1000;
constexpr int Texts = 100;
constexpr float StepSeconds = 1.0f / 60.0f;

Vantrel::Level* BuildCrowd(std::uint32_t) {
  using GameAssets::FrameGridSheet;
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
  level->AddLayer(layer);
  auto* camera = ENGINE_NEW Vantrel::Camera(Scenes::StandInLevel::FieldOfView);
  camera->SetName("camera0");
  camera->SetZOrder(Scenes::StandInLevel::PixelDepth());
  layer->AddGameObject(camera);
  auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
  viewport->SetCamera(camera);
  level->AddViewport(viewport);

  const std::vector<float> times(FrameGridSheet::Columns * FrameGridSheet::Rows, 0.05f);
  const Core::SmartPtr<Vantrel::SpriteAnimation> grid(ENGINE_NEW Vantrel::SpriteAnimation(
      Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName, FrameGridSheet::Columns,
      FrameGridSheet::Rows, times));
  for (int i = 0; i < Sprites; ++i) {
    auto* sprite = ENGINE_NEW Vantrel::Sprite({grid});
    sprite->SetPosition(static_cast<float>(i % 40) * 20.0f - 390.0f, static_cast<float>(i / 40) * 24.0f - 290.0f);
    sprite->SetScale(0.25f, 0.25f);
    sprite->SetPlaying(true);
    sprite->SetCurrentFrameIndex(i % 8, false);
    layer->AddGameObject(sprite);
  }
  for (int i = 0; i < Texts; ++i) {
    auto* text = ENGINE_NEW Vantrel::Text(("Score " + std::to_string(i * 37)).c_str());
    text->SetPosition(static_cast<float>(i % 10) * 80.0f - 400.0f, static_cast<float>(i / 10) * 60.0f - 300.0f);
    layer->AddGameObject(text);
  }
  return level;
}

void SpritesAndTextsPass(benchmark::State& state) {
  Harness::GameHarness harness;
  std::vector<Harness::TestLevelFactory::Entry> levels{{"Crowd", &BuildCrowd}};
  Vantrel::Game& game = harness.Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                                     Harness::GameHarness::DefaultSettings(), 0);
  harness.Boot();
  const Core::SmartPtr<Renderer::IRenderer> previous = Renderer::IRenderer::GetInstance();
  const auto recorder = Testing::RecordingRenderer::Create(800, 600);
  recorder->SetLogging(false);
  Engine::SceneGraph* scene = game.GetSceneGraph();
  scene->SetRenderer(recorder.Get());
  Vantrel::Level* level = game.GetCurrentLevel();
  auto pass = [&] {
    level->UpdateFrame(StepSeconds);
    level->UpdateTransforms();
    scene->Update(StepSeconds);
    level->Render();
  };
  for (int i = 0; i < 60; ++i) pass();
  // One pass recorded, to report what a pass draws.
  recorder->SetLogging(true);
  recorder->draws.clear();
  pass();
  const auto drawsPerPass = static_cast<double>(recorder->draws.size());
  recorder->SetLogging(false);

  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) pass();
  const long long heapAfter = Bench::HeapAllocations();
  const double passes = static_cast<double>(state.iterations());
  state.counters["heap_allocs_per_pass"] = static_cast<double>(heapAfter - heapBefore) / passes;
  state.counters["objects"] = Sprites + Texts;
  state.counters["draws_per_pass"] = drawsPerPass;
  scene->SetRenderer(game.GetRenderer().Get());
  Renderer::IRenderer::SetInstance(previous.Get());
  harness.Shutdown();
}

BENCHMARK(SpritesAndTextsPass)->Unit(benchmark::kMicrosecond);

}  // namespace
