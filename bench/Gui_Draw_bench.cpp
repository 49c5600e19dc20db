// The GUI's per-frame drawing: 100 nine-slice button images drawn and
// submitted, once with a steady clip (nothing refilled) and once with a clip
// that changes every frame (all nine contexts refilled), and 50 texts of 40
// characters laid out and submitted. The render queue's list is emptied
// undrawn each frame, so the figures are the GUI's own cost. Counters:
// nanoseconds per image or per glyph, and heap allocations per frame once
// warm (0 when the contexts reuse their storage).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "Engine_FontCache.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_SkinNames.h"
#include "Internal_RenderQueue.h"
#include "RecordingRenderer.h"

namespace {

constexpr int ImagesPerFrame = 100;
constexpr int TextsPerFrame = 50;
constexpr int CharactersPerText = 40;
constexpr int WarmFrames = 3;

// What the HUD publishes: a renderer for the screen size, the queue, the
// font cache and the drawing object.
struct GuiSetting {
  GuiSetting() {
    renderer->SetLogging(false);
    queue.SetRenderer(renderer.Get());
    Engine::FontCache::SetInstance(&fonts);
    GUI::Graphics::SetInstance(&graphics);
  }
  ~GuiSetting() {
    GUI::Graphics::SetInstance(nullptr);
    Engine::FontCache::SetInstance(nullptr);
  }

  Core::SmartPtr<Testing::RecordingRenderer> renderer = Testing::RecordingRenderer::Create(800, 600);
  Engine::RenderQueue queue;
  Engine::FontCache fonts;
  GUI::Graphics graphics;
};

std::vector<Core::SmartPtr<GUI::GuiImage>> MakeButtons() {
  std::vector<Core::SmartPtr<GUI::GuiImage>> images;
  const Core::String skin = GUI::GetSkinPath(GUI::SkinNames::DefaultButtonSkin);
  for (int i = 0; i < ImagesPerFrame; ++i) {
    images.emplace_back(ENGINE_NEW GUI::GuiImage(skin, Math::Point2D(160.0f, 40.0f)));
    images.back()->SetPosition(Math::Point2D(static_cast<float>(i % 5 * 160), static_cast<float>(i / 5 * 30)));
  }
  return images;
}

void DrawImages(GuiSetting& setting, const std::vector<Core::SmartPtr<GUI::GuiImage>>& images,
                const GUI::NRectangle& clip) {
  for (const auto& image : images) image->Draw(clip);
  setting.queue.ClearScreenObjects();
}

void ReportPerItem(benchmark::State& state, long long heapBefore, int itemsPerFrame, const char* name) {
  const long long heapAfter = Bench::HeapAllocations();
  const double frames = static_cast<double>(state.iterations());
  state.counters[name] =
      benchmark::Counter(frames * itemsPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_frame"] = static_cast<double>(heapAfter - heapBefore) / frames;
  state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

void SteadyImages(benchmark::State& state) {
  GuiSetting setting;
  const auto images = MakeButtons();
  const GUI::NRectangle clip(0.0f, 0.0f, 800.0f, 600.0f);
  for (int i = 0; i < WarmFrames; ++i) DrawImages(setting, images, clip);
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) DrawImages(setting, images, clip);
  ReportPerItem(state, heapBefore, ImagesPerFrame, "time_per_image");
}

void ImagesWithChangingClip(benchmark::State& state) {
  GuiSetting setting;
  const auto images = MakeButtons();
  const GUI::NRectangle clips[2] = {{0.0f, 0.0f, 800.0f, 600.0f}, {10.0f, 10.0f, 700.0f, 500.0f}};
  int frame = 0;
  for (int i = 0; i < WarmFrames; ++i) DrawImages(setting, images, clips[frame++ & 1]);
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) DrawImages(setting, images, clips[frame++ & 1]);
  ReportPerItem(state, heapBefore, ImagesPerFrame, "time_per_image");
}

void Texts(benchmark::State& state) {
  GuiSetting setting;
  const Core::SmartPtr<Engine::BitmapFont> font =
      setting.fonts.GetFont(GUI::GetFontPath(GUI::SkinNames::DefaultFont));
  std::vector<Core::SmartPtr<Engine::StringRenderContext>> contexts;
  for (int i = 0; i < TextsPerFrame; ++i) contexts.emplace_back(ENGINE_NEW Engine::StringRenderContext());
  Core::String text;
  for (int i = 0; i < CharactersPerText; ++i) text.push_back(static_cast<char>('A' + i % 26));
  const auto frameOfTexts = [&] {
    for (int i = 0; i < TextsPerFrame; ++i) {
      Engine::StringRenderContext* context = contexts[static_cast<std::size_t>(i)];
      setting.graphics.DrawText(context, 10.0f, static_cast<float>(i * 11), text, font);
      setting.graphics.SubmitText(context);
    }
    setting.queue.ClearScreenObjects();
  };
  for (int i = 0; i < WarmFrames; ++i) frameOfTexts();
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) frameOfTexts();
  ReportPerItem(state, heapBefore, TextsPerFrame * CharactersPerText, "time_per_glyph");
}

BENCHMARK(SteadyImages)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImagesWithChangingClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(Texts)->Unit(benchmark::kMicrosecond);

}  // namespace
