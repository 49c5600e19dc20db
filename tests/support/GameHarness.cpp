/*
 * Runs a game one main-loop pass at a time on a clock the harness moves, and collects the lines
 * the game reports. The constructor resets process-wide state, takes over the clock and installs
 * the report sink; a game then reaches Adopt, and RunPass drives it. Clock, key state and report
 * list belong to the process, not to one harness, so two harnesses alive at once would disturb
 * each other.
 */
#include "GameHarness.h"

#include "Vantrel_GameObject.h"

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Input_KeyTable.h"
#include "Input_Mouse.h"
#include "OS_Clock.h"
#include "OS_Events.h"
#include "OS_Headless.h"
#include "OS_VirtualKeys.h"
#include "OS_WindowSystem.h"
#include "OS_Backend.h"
#include "PAL_Window.h"
#include "Physics_Settings.h"
#include "Vantrel_Report.h"

namespace Harness {
namespace {

std::vector<std::string>& CapturedReports() {
  static std::vector<std::string> reports;
  return reports;
}

void CaptureReport(const Core::String& line) { CapturedReports().push_back(line.ToStdString()); }

int ButtonKey(int button) {
  switch (button) {
    case Input::Mouse::LeftButton:
      return OS::VirtualKey::LeftButton;
    case Input::Mouse::MiddleButton:
      return OS::VirtualKey::MiddleButton;
    default:
      return OS::VirtualKey::RightButton;
  }
}

// A code outside the table gives 0 instead of reading past its end.
int VirtualKeyOf(int engineCode) {
  if (engineCode < 0 || engineCode >= Input::KeyCodeCount) return 0;
  return Input::KeyTable[engineCode];
}

}  // namespace

// ---- TestLevelFactory ----

TestLevelFactory* TestLevelFactory::Plain(std::uint32_t count) {
  std::vector<Entry> levels;
  for (std::uint32_t i = 0; i < count; ++i) {
    levels.push_back({"Level" + Core::ToString(static_cast<int>(i)), [](std::uint32_t) {
                        return static_cast<Vantrel::Level*>(ENGINE_NEW Vantrel::Level());
                      }});
  }
  return ENGINE_NEW TestLevelFactory(std::move(levels));
}

Vantrel::Level* TestLevelFactory::CreateLevel(std::uint32_t index) {
  // Counted before the checks, so a request for an index out of range, which gets null, counts
  // too.
  ++createCount;
  if (onCreate) onCreate(index);
  if (index >= levels.size() || !levels[index].build) return nullptr;
  Vantrel::Level* level = levels[index].build(index);
  // A name set by the builder stays, but GetLevelIndex still finds the level only under its table
  // name.
  if (level && level->GetName().empty()) level->SetName(levels[index].name);
  return level;
}

void TestLevelFactory::ResetLevelObjects() {
  ++resetCount;
  if (onReset) onReset();
}

// With duplicate names the first entry wins; when none matches, *index is left untouched.
bool TestLevelFactory::GetLevelIndex(const Core::String& name, int* index) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].name != name) continue;
    *index = static_cast<int>(i);
    return true;
  }
  return false;
}

// ---- process state ----

void RestoreProcessState() {
  Physics2D::Settings::RestoreDefaults();
  // Clearing an engine starts the layer numbers and the statics' running ids again.
  Collision2D::CollisionEngine().Clear();
  Collision2D::DynamicObject::SetMaximumInterpolationValue(Collision2D::DynamicObject::DefaultMaximumInterpolationValue);
  Vantrel::oneWayCollision = 0;
  // A fresh process numbers the first level's objects from 0.
  Vantrel::GameObject::ResetIdCounter();
  OS::SetManualClockIdleStep(0.0);
  OS::UseManualClock(false);
}

// ---- GameHarness ----

Engine::RenderingApplication::Settings GameHarness::DefaultSettings() {
  return Engine::RenderingApplication::Settings{800, 600, 85, 0, 0, 0};
}

GameHarness::GameHarness() {
  RestoreProcessState();
  OS::Headless::Reset();
  // A quit left over from an earlier test would end this game's first pass.
  while (!OS::PumpEvents()) {
  }
  // Has to follow RestoreProcessState, which switches the manual clock off.
  OS::UseManualClock(true);
  OS::SetManualClock(OriginMs);
  CapturedReports().clear();
  Vantrel::SetReportSink(&CaptureReport);
}

GameHarness::~GameHarness() {
  // The game goes first, while the manual clock and the sink are still in place, so its last
  // reports are still captured.
  Shutdown();
  Vantrel::SetReportSink(nullptr);
  CapturedReports().clear();
  OS::Headless::Reset();
  RestoreProcessState();
}

Vantrel::Game* GameHarness::StartApplication(Engine::ApplicationFactory factory, const char* commandLine) {
  // Holds the application until Adopt has stored it. If the cast gives null, Adopt still shuts
  // down the earlier game.
  Core::SmartPtr<Engine::Application> application = factory(commandLine);
  auto* created = dynamic_cast<Vantrel::Game*>(application.Get());
  Adopt(created);
  return created;
}

void GameHarness::Adopt(Vantrel::Game* created) {
  // The new game is already constructed here, so the old one's shutdown runs after the new one's
  // constructor.
  Shutdown();
  game = created;
}

bool GameHarness::RunPass() {
  if (!game || !PAL::PumpMessages()) return false;
  game->BeginFrame();
  game->Update();
  // Read after Update, so a lock the game changes during its update is the one put back after
  // EndFrame.
  const bool locked = game->IsFrameRateLocked();
  game->LockFrameRate(false);
  game->EndFrame();
  game->LockFrameRate(locked);
  // With the default length, three passes take the clock from 1000 to 1050 ms.
  OS::AdvanceManualClock(passLength ? passLength() : PassMs);
  return true;
}

int GameHarness::RunPasses(int count) {
  int ran = 0;
  while (ran < count && RunPass()) ++ran;
  return ran;
}

void GameHarness::AdvanceTime(double ms) { OS::AdvanceManualClock(ms); }

double GameHarness::Now() const { return OS::MonotonicMs(); }

void GameHarness::Shutdown() {
  if (!game) return;
  game->Shutdown();
  // Makes a second call do nothing, so a test may shut down before the destructor does.
  game = nullptr;
}

void GameHarness::PressKey(int engineCode) { OS::Headless::SetKeyDown(VirtualKeyOf(engineCode), true); }

void GameHarness::ReleaseKey(int engineCode) { OS::Headless::SetKeyDown(VirtualKeyOf(engineCode), false); }

void GameHarness::ReleaseAllKeys() { OS::Headless::ReleaseAllKeys(); }

void GameHarness::PressMouseButton(int button) { OS::Headless::SetKeyDown(ButtonKey(button), true); }

void GameHarness::ReleaseMouseButton(int button) { OS::Headless::SetKeyDown(ButtonKey(button), false); }

void GameHarness::MoveMouse(int x, int y) {
  if (!game) return;
  OS::WindowSystem& windows = OS::GetWindowSystem();
  const OS::WindowHandle window = game->GetWindow().GetHandle();
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  if (!windows.GetClientOrigin(window, left, top) || !windows.GetClientSize(window, width, height)) return;
  // Screen rows count down from the top: in a client area 600 high, y = 0 lands on row top + 599
  // and y = 599 on top.
  OS::Headless::SetCursorPosition(left + x, top + (height - 1 - y));
}

// This is the live list: later reports extend it and ClearReports empties it, so copy it to
// compare before and after.
const std::vector<std::string>& GameHarness::GetReports() const { return CapturedReports(); }

void GameHarness::ClearReports() { CapturedReports().clear(); }

}  // namespace Harness
