#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.h"

class MyGame;
class PusherClass;

// A scripted route: the inputs a player would give, step by step, played on
// the whole game over the headless back end. One event a line: the step
// (counted from the level's first step), then "down K" or "up K" for a
// control letter (A, D, W), "point X Y" for a level point seen by "camera0" at
// (0, 0), or "click left|right|middle" (down this step, up the next); "#"
// starts a comment.
namespace Route {

struct Event {
  enum class Kind { Down, Up, Point, Click };
  int step = 0;
  Kind kind = Kind::Down;
  int key = 0;     // engine key code
  int button = 0;  // Input::Mouse button
  float x = 0.0f;
  float y = 0.0f;
};

// The events in step order (a line's order within one step), or null with
// the line and its fault in `error`.
std::optional<std::vector<Event>> Parse(const std::string& text, std::string* error);
std::optional<std::vector<Event>> ReadFile(const std::string& path, std::string* error);

// Where the pusher is, every `PoseEvery` steps, for authoring.
struct Pose {
  int step;
  float x, y;
  float vx, vy;
  bool inAir;
};

struct Outcome {
  std::string startLevel;
  // The level current when the run stopped.
  std::string endLevel;
  // Steps run in the start level; and at which the level changed (-1: never).
  int steps = 0;
  int changedAtStep = -1;
  // Step of the pusher's first touch of "exit" (-1: never).
  int exitTouchStep = -1;
  int deaths = 0;
  bool photo = false;
  bool completed = false;
  // The determinism hash of the run, taken every 60 steps.
  std::vector<std::uint64_t> hashes;
};

// Plays routes on the game, each from a fresh progress record in a save
// folder of its own, which goes with the runner.
class Runner {
 public:
  // `documents`: a folder the runner may empty and own.
  explicit Runner(std::filesystem::path documents);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  static constexpr int PoseEvery = 10;
  // Steps allowed after the last event for the level to end.
  static constexpr int Tail = 600;

  // Enters `level` (from the game's start, as its first step runs) and
  // plays the events until the level changes, or `Tail` steps after the
  // last event. `onPose` (may be empty) sees the pusher every PoseEvery steps.
  Outcome Play(const std::string& level, const std::vector<Event>& events,
               const std::function<void(const Pose&)>& onPose = nullptr);
  // Plays the events on the level that is current, as Play does once it has
  // entered it: a route run after another in one game, steps counted alike
  // from the level's second step, as Enter leaves it. Once the game asks for
  // another level the rest of the events are dropped, and the next level is
  // entered as Enter enters one.
  Outcome PlayCurrent(const std::vector<Event>& events, const std::function<void(const Pose&)>& onPose = nullptr);

  // Enters `level` as a route's level is always entered: no key or button
  // held, the cursor and the engine's number sequence where the started game
  // had them.
  void Enter(const std::string& level);
  // Runs `steps` passes of 1/60 s, one step each, without new input.
  void Idle(int steps);

  // How a route's passes are timed. By default each step of a route is one
  // pass of 1/60 s (the pass after a level change, which runs no step of the
  // game, counts as one of the route's). Given pass lengths (in milliseconds,
  // asked anew for each pass: a slower machine, a jittery one), the route's
  // steps are the game's steps and each event goes in as `timing` says: ByStep
  // hands it to the very step it names, by the game's tool hooks; ByPass
  // gives it as a player would, before the first pass that starts at or
  // after its moment of game time, so the pass's first step sees it.
  enum class Timing { ByStep, ByPass };
  void SetPassLength(std::function<double()> length, Timing timing) {
    passLength = std::move(length);
    passTiming = timing;
  }

  // Ends each route played from now on once it has run `steps` steps of its
  // level, whatever events remain; 0 lets every route run to its last event
  // and the tail after it.
  void SetStepLimit(int steps) { stepLimit = steps; }

  MyGame& Game() const { return *game; }
  Harness::GameHarness& GetHarness() const { return *harness; }
  std::string LevelName() const;

 private:
  void Boot();
  void Apply(const Event& event);
  void PrepareEntry();
  // Runs passes until the level asked for is current and the pass that
  // measures no time after the change has gone by.
  void AwaitLevelChange();

  std::filesystem::path documents;
  std::unique_ptr<Harness::GameHarness> harness;
  MyGame* game = nullptr;
  // Where the cursor stood once the game had started, in screen pixels.
  int restX = 0;
  int restY = 0;
  // The number sequence's state once the game had started.
  std::uint32_t entryNumbers = 1;
  std::function<double()> passLength;
  Timing passTiming = Timing::ByStep;
  int stepLimit = 0;
};

// Route files are named by their level: "<level>.route" holds the level's
// own way through, "<level>.<way>.route" another way beside it.
std::string LevelOfRouteFile(const std::filesystem::path& file);
// The route files of `level` in `folder`: its own way first, then the
// others by name.
std::vector<std::filesystem::path> RouteFilesOf(const std::filesystem::path& folder, const std::string& level);

// The level a play level's "index" in the game's arrays: 0 for "Level_1";
// -1 for the other levels.
int PlayIndex(const std::string& level);

// Pass lengths drawn evenly from [lowMs, highMs] by a generator of its own,
// the same sequence for the same seed: a machine whose passes stutter.
std::function<double()> JitteredPasses(std::uint32_t seed, double lowMs = 14.0, double highMs = 40.0);

// The pusher of the current level, or null.
PusherClass* FindPusher();

}  // namespace Route
