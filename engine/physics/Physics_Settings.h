#pragma once

#include "Math_Vector2D.h"

namespace Physics2D {

class RigidBody;

// Values shared by every physics class of the process: one set for the whole
// program, whichever engine runs. Main thread only; nothing here is locked.
class Settings {
 public:
  // Upper limit of unbounded solver rows; the engine constructor sets it again.
  static float PlusInfinity;
  // Step h of the current update in seconds, and 1 / h (0 for a dt of 0).
  static float SimulationStep;
  static float SimulationInverseStep;
  // Longest step ever simulated: a longer dt is one step of this length,
  // never several sub-steps.
  static float MaximumSimulationStep;
  // Factor between the velocities callers see and world velocities; it also
  // multiplies every applied force. Positions are never scaled.
  static float Scale;
  // Body velocity components at or below this magnitude read as 0 after a step.
  static float Epsilon;
  // The world body of the running engine, used by joints and contacts.
  static RigidBody* StaticBody;
  // Set only while the post-collision position pass runs.
  static bool PositionPass;
  // Bounds the angular velocity at Scale * TwoPi radians per second. It
  // travels in every body record, and a loaded body overwrites it.
  static float TwoPi;

  static float GetMinusInfinity() { return -PlusInfinity; }

  // Every value as a fresh process has it. Loaded records and games change
  // some of them, so tests, fuzz inputs and a new game start from here.
  static void RestoreDefaults();

  // A scale of 0 would lose every velocity on the way in; it is ignored.
  static void SetScale(float scale);
  // A maximum of 0 or less would stop the world for good; it is ignored.
  static void SetMaximumSimulationStep(float step);
  // Fixes h and 1 / h for an update of dt seconds.
  static void BeginStep(float dt);

  // By-id velocity operations speak in caller units: world velocity = caller
  // velocity * Scale.
  static Math::Vector2D ToWorldVelocity(const Math::Vector2D& caller) { return caller * Scale; }
  static Math::Vector2D ToCallerVelocity(const Math::Vector2D& world) { return world / Scale; }
};

}  // namespace Physics2D
