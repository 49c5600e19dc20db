#pragma once

namespace Math {

// Angles are kept in degrees (records, scripts, the simulation's own state)
// and turned into radians only to compute. Every conversion goes through
// these single-precision factors, so that the same angle gives the same bits
// wherever it is converted and a replay reproduces its run.
constexpr float DegreesToRadians = 0.017453292f;
constexpr float RadiansToDegrees = 57.29578f;

}  // namespace Math
