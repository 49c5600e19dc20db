#pragma once

namespace Vantrel {

// Turns the measured lengths of main-loop passes into whole steps of game
// time. Every object, route and level is tuned for steps of 1/60 s, so the
// game advances in those steps whatever the frame rate: a pass runs as many
// as the time it measured holds, and what is left over is kept for the next
// pass. Time that cannot be played is dropped, not owed: a pass runs at most
// MaxStepsPerPass steps, so below that rate the game slows down instead of
// piling up work, and a stall of seconds costs no burst.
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

  // Takes the measured length of one pass and answers how many steps it
  // runs. A length that is not a positive number counts as none.
  int Pass(double elapsedMs);
  // Forgets the time kept: the time before a level change or a load belongs
  // to what came before it.
  void Clear() { keptMs = 0.0; }
  // The time kept towards the next step, in milliseconds.
  double GetKeptMs() const { return keptMs; }

 private:
  double keptMs = 0.0;
};

}  // namespace Vantrel
