#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Main.h"
#include "Engine_RenderingApplication.h"
#include "Vantrel_Game.h"
#include "Vantrel_Level.h"
#include "Vantrel_LevelFactory.h"

namespace Harness {

// A level factory made of a table: each entry names a level and builds it
// (a builder may answer null). It counts the game's calls, so tests can see
// when the game asked it to forget a level's objects.
class TestLevelFactory : public Vantrel::LevelFactory {
 public:
  using Builder = std::function<Vantrel::Level*(std::uint32_t index)>;
  struct Entry {
    Core::String name;
    Builder build;
  };

  explicit TestLevelFactory(std::vector<Entry> levels) : levels(std::move(levels)) {}
  // `count` plain levels named "Level0", "Level1", ...
  static TestLevelFactory* Plain(std::uint32_t count);

  std::uint32_t GetLevelsCount() override { return static_cast<std::uint32_t>(levels.size()); }
  Vantrel::Level* CreateLevel(std::uint32_t index) override;
  void ResetLevelObjects() override;
  bool GetLevelIndex(const Core::String& name, int* index) override;

  // Called after the counting, from ResetLevelObjects and CreateLevel.
  std::function<void()> onReset;
  std::function<void(std::uint32_t)> onCreate;
  int resetCount = 0;
  int createCount = 0;

 private:
  std::vector<Entry> levels;
};

// Runs a game on the headless back end the way the engine's main routine
// does (pump, BeginFrame, Update, EndFrame), with time under the test's
// control: the manual clock starts at a fixed origin and moves exactly one
// step of 1/60 s per pass, so each pass runs one step, unless the test sets
// other pass lengths (a slower machine, a jittery one). The harness stands
// in for the frame limiter's wait, which on a clock that only the test moves
// would never end. The engine's reports (Core::Report) are captured, and
// whatever the game changes for the whole process is put back when the
// harness goes.
class GameHarness {
 public:
  static constexpr double OriginMs = 1000.0;
  // The passes a second, and the length of each, that the clock moves by
  // unless the test sets other lengths: one step's worth.
  static constexpr double PassRate = 60.0;
  static constexpr double PassMs = 1000.0 / PassRate;

  // The window size every harness game is given.
  static Engine::RenderingApplication::Settings DefaultSettings();

  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Builds the game (any class derived from Vantrel::Game) and keeps it.
  template <typename GameClass, typename... Args>
  GameClass& Start(Args&&... args) {
    auto* game = ENGINE_NEW GameClass(std::forward<Args>(args)...);
    Adopt(game);
    return *game;
  }
  // Builds the game the way the main routine does, through an application
  // factory; null (and no game kept) when the factory's application is not a game.
  Vantrel::Game* StartApplication(Engine::ApplicationFactory factory, const char* commandLine = "");
  Vantrel::Game& GetGame() const { return *game; }
  bool HasGame() const { return game.Get() != nullptr; }

  // One pass of the main loop; false (and nothing run) once the game asked
  // to quit. The clock moves between passes only, so the pass after the
  // first one, and the pass after a level change, measure no time and run
  // no step (a real game would measure the bit of work after the change).
  bool RunPass();
  // The first two passes: the starting level is built and started, and the
  // next pass will run a step.
  void Boot() { RunPasses(2); }
  // Up to `count` passes; answers how many ran.
  int RunPasses(int count);
  // Moves the clock by `ms` now, as if the current pass took that long.
  void AdvanceTime(double ms);
  // How far the clock moves after each pass from now on, in milliseconds,
  // asked anew for every pass; empty: PassMs.
  void SetPassLength(std::function<double()> length) { passLength = std::move(length); }
  double Now() const;

  // Shutdown, then the game is released.
  void Shutdown();

  // Input, as the next step's input stage reads it. Keys are engine key
  // codes.
  void PressKey(int engineCode);
  void ReleaseKey(int engineCode);
  void ReleaseAllKeys();
  // Buttons as Input::Mouse numbers them (left, middle, right).
  void PressMouseButton(int button);
  void ReleaseMouseButton(int button);
  // Client pixels, y counted up from the bottom row.
  void MoveMouse(int x, int y);

  const std::vector<std::string>& GetReports() const;
  void ClearReports();

 private:
  void Adopt(Vantrel::Game* created);

  Core::SmartPtr<Vantrel::Game> game;
  std::function<double()> passLength;
};

// Puts every process-wide value a game touches back to what a fresh process
// has: the physics settings, the collision counters, the one-way contact
// flag, the real clock. The harness calls it before and after each game.
void RestoreProcessState();

}  // namespace Harness
