// The GUI's drawing of one pass: 100 nine-slice button images drawn and
// submitted, once with a steady clip (nothing refilled) and once with a clip
// that changes every pass (all nine contexts refilled), and 50 texts of 40
// characters laid out and submitted. The render queue's list is emptied
// undrawn each pass, so the figures are the GUI's own cost. Counters:
// nanoseconds per image or per glyph, and heap allocations per pass once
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

constexpr int ImagesPerPass = 100;
constexpr int TextsPerPass = 50;
constexpr int CharactersPerText = 40;
constexpr int WarmPasses = 3;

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
  for (int i = 0; i < ImagesPerPass; ++i) {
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

void ReportPerItem(benchmark::State& state, long long heapBefore, int itemsPerPass, const char* name) {
  const long long heapAfter = Bench::HeapAllocations();
  const double passes = static_cast<double>(state.iterations());
  state.counters[name] =
      benchmark::Counter(passes * itemsPerPass, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_pass"] = static_cast<double>(heapAfter - heapBefore) / passes;
  state.SetItemsProcessed(state.iterations() * itemsPerPass);
}

void SteadyImages(benchmark::State& state) {
  GuiSetting setting;
  const auto images = MakeButtons();
  const GUI::NRectangle clip(0.0f, 0.0f, 800.0f, 600.0f);
  for (int i = 0; i < WarmPasses; ++i) DrawImages(setting, images, clip);
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) DrawImages(setting, images, clip);
  ReportPerItem(state, heapBefore, ImagesPerPass, "time_per_image");
}

void ImagesWithChangingClip(benchmark::State& state) {
  GuiSetting setting;
  const auto images = MakeButtons();
  const GUI::NRectangle clips[2] = {{0.0f, 0.0f, 800.0f, 600.0f}, {10.0f, 10.0f, 700.0f, 500.0f}};
  int pass = 0;
  for (int i = 0; i < WarmPasses; ++i) DrawImages(setting, images, clips[pass++ & 1]);
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) DrawImages(setting, images, clips[pass++ & 1]);
  ReportPerItem(state, heapBefore, ImagesPerPass, "time_per_image");
}

void Texts(benchmark::State& state) {
  GuiSetting setting;
  const Core::SmartPtr<Engine::BitmapFont> font =
      setting.fonts.GetFont(GUI::GetFontPath(GUI::SkinNames::DefaultFont));
  std::vector<Core::SmartPtr<Engine::StringRenderContext>> contexts;
  for (int i = 0; i < TextsPerPass; ++i) contexts.emplace_back(ENGINE_NEW Engine::StringRenderContext());
  Core::String text;
  for (int i = 0; i < CharactersPerText; ++i) text.push_back(static_cast<char>('A' + i % 26));
  const auto passOfTexts = [&] {
    for (int i = 0; i < TextsPerPass; ++i) {
      Engine::StringRenderContext* context = contexts[static_cast<std::size_t>(i)];
      setting.graphics.DrawText(context, 10.0f, static_cast<float>(i * 11), text, font);
      setting.graphics.SubmitText(context);
    }
    setting.queue.ClearScreenObjects();
  };
  for (int i = 0; i < WarmPasses; ++i) passOfTexts();
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) passOfTexts();
  ReportPerItem(state, heapBefore, TextsPerPass * CharactersPerText, "time_per_glyph");
}

BENCHMARK(SteadyImages)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImagesWithChangingClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(Texts)->Unit(benchmark::kMicrosecond);

}  // namespace
