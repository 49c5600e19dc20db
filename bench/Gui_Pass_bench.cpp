// One whole GUI pass as the game runs it, a pass of one step: the HUD's
// update (input, focus, every control's update and drawing into its
// contexts) and its render (the queue's screen-object pass into the
// recording renderer), for 10 forms of 10 labelled buttons and 5 radio
// buttons while the mouse sweeps across them. The time column is
// microseconds per pass; the counter is heap allocations per pass once warm
// (0 when the controls and contexts reuse their storage).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Engine_FontCache.h"
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_RadioButton.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "OS_Backend.h"
#include "OS_Events.h"
#include "OS_Headless.h"
#include "PAL_Window.h"
#include "RecordingRenderer.h"
#include "Renderer_TextureManager.h"

namespace {

constexpr int FormCount = 10;
constexpr int ButtonsPerForm = 10;
constexpr int RadiosPerForm = 5;
constexpr int WarmPasses = 120;
constexpr float Dt = 1.0f / 60.0f;

// The client area's top-left pixel on the headless screen.
constexpr int ClientX = 560;
constexpr int ClientY = 220;

struct GuiPass {
  GuiPass() {
    OS::SelectBackend(OS::BackendKind::Headless);
    OS::Headless::Reset();
    while (!OS::PumpEvents()) {
    }
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
    renderer->SetLogging(false);
    Renderer::TextureManager::Create();
    queue = std::make_unique<Engine::RenderQueue>();
    queue->SetRenderer(renderer.Get());
    Engine::FontCache::SetInstance(&fonts);
    window = std::make_unique<PAL::Window>(800, 600);
    mouse = Input::Mouse::CreateLocal();
    mouse->SetWindow(window->GetHandle());
    hud = std::make_unique<GUI::HUD>();
    for (int f = 0; f < FormCount; ++f) AddForm(f);
  }
  ~GuiPass() {
    hud.reset();
    mouse = nullptr;
    window.reset();
    Engine::FontCache::SetInstance(nullptr);
    fonts.Clear();
    queue.reset();
    Renderer::TextureManager::Destroy();
    renderer = nullptr;
    OS::Headless::Reset();
  }

  void AddForm(int index) {
    Core::SmartPtr<GUI::Form> form(ENGINE_NEW GUI::Form());
    form->SetText(("Form " + std::to_string(index)).c_str());
    form->SetPosition(static_cast<float>(index % 5 * 150), static_cast<float>(index / 5 * 300));
    for (int b = 0; b < ButtonsPerForm; ++b) {
      Core::SmartPtr<GUI::Button> button(ENGINE_NEW GUI::Button());
      button->SetControlSize(100, 18);
      button->SetPosition(static_cast<float>(b % 2 * 110), static_cast<float>(b / 2 * 20));
      button->SetText(("Button " + std::to_string(b)).c_str());
      form->AddControl(button);
    }
    for (int r = 0; r < RadiosPerForm; ++r) {
      Core::SmartPtr<GUI::RadioButton> radio(ENGINE_NEW GUI::RadioButton());
      radio->SetPosition(static_cast<float>(r * 20), 150.0f);
      form->AddControl(radio);
    }
    hud->AddForm(form);
  }

  // The pointer sweeps the window 7 pixels at a time, a new place each pass.
  void Pass() {
    pass = (pass + 1) % 10000;
    const int x = pass * 7 % 800;
    const int y = pass * 3 % 600;
    OS::Headless::SetCursorPosition(ClientX + x, ClientY + 599 - y);
    mouse->Update();
    hud->Update(Dt);
    hud->Render();
  }

  Core::SmartPtr<Testing::RecordingRenderer> renderer = Testing::RecordingRenderer::Create(800, 600);
  std::unique_ptr<Engine::RenderQueue> queue;
  Engine::FontCache fonts;
  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Input::Mouse> mouse;
  std::unique_ptr<GUI::HUD> hud;
  int pass = 0;
};

void HudPass(benchmark::State& state) {
  GuiPass gui;
  for (int i = 0; i < WarmPasses; ++i) gui.Pass();
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) gui.Pass();
  const long long heapAfter = Bench::HeapAllocations();
  const double passes = static_cast<double>(state.iterations());
  state.counters["heap_allocs_per_pass"] = static_cast<double>(heapAfter - heapBefore) / passes;
}

}  // namespace

BENCHMARK(HudPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
