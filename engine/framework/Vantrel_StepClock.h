#pragma once

#include <cstdint>

namespace Vantrel {

// The game's clock of passes and steps. A pass is one turn of the main loop
// and draws once; a step is 1/60 s of game time. Every object, route and
// level is tuned for steps of 1/60 s, so the game advances in those steps
// whatever the frame rate: a pass runs as many as the time it measured
// holds, and what is left over is kept for the next pass. Time that cannot
// be played is dropped, not owed: a pass runs at most MaxStepsPerPass steps,
// so below that rate the game slows down instead of piling up work, and a
// stall of seconds costs no burst.
//
// A pass is measured from its start to the next pass's start: at the frame
// limiter's rate that is the limiter's period, whatever the pass did, so a
// machine that holds 60 passes a second runs one step a pass.
class StepClock {
 public:
  static constexpr double StepMs = 1000.0 / 60.0;
  // The dt every step hands the game's objects.
  static constexpr float StepSeconds = static_cast<float>(1.0 / 60.0);
  static constexpr int MaxStepsPerPass = 4;
  // A pass this close to one step's length counts as exactly one step: a
  // loop held to 60 passes a second (the frame limiter, vsync at 59.94 or
  // 60.05 Hz) then runs one step a pass, never an empty pass and a double one
  // when the measured lengths wander around the step.
  static constexpr double SnapMs = 1.0;

  // The clock's origin, with nothing kept or counted: the first pass
  // measures from here.
  void Start(double nowMs);
  // A pass starts at `nowMs`: measures it from the last pass's start (no
  // time after a restart) and answers how many steps it runs.
  int BeginPass(double nowMs);
  // One step of the pass has run.
  void StepRan();
  // The time measured so far belongs to what came before a level change or
  // a load: the time kept is dropped, the pass runs no further step, and
  // the next pass measures no time.
  void Restart();

  // Takes the measured length of one pass and answers how many steps it
  // runs. A length that is not a positive number counts as none.
  int Pass(double elapsedMs);
  // The time kept towards the next step, in milliseconds.
  double GetKeptMs() const { return keptMs; }

  // Milliseconds between the last two pass starts; 0 for a pass that came
  // right after a restart. A saved game holds it, so a load sets it.
  double GetLastPassMs() const { return lastPassMs; }
  void SetLastPassMs(double ms) { lastPassMs = ms; }
  // Restart has run since the pass began: the rest of the pass runs no step
  // and the next pass measures no time.
  bool IsRestarted() const { return restarted; }
  // A step has run since the last restart: the level's objects are placed
  // and there is something to draw.
  bool HasStepSinceRestart() const { return stepSinceRestart; }
  // Steps run since the clock was made; and by the last (or current) pass.
  std::uint64_t GetStepsRun() const { return stepsRun; }
  int GetPassSteps() const { return passSteps; }

 private:
  double keptMs = 0.0;
  double passStartMs = 0.0;
  double lastPassMs = 0.0;
  std::uint64_t stepsRun = 0;
  int passSteps = 0;
  bool restarted = false;
  bool stepSinceRestart = false;
};

}  // namespace Vantrel
