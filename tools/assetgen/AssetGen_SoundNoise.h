#pragma once

#include <cmath>
#include <cstdint>

#include "AssetGen_SoundFiles.h"

// The noise and the one-pole filter that the sound effects and the music
// share, at the generator's sample rate.
namespace AssetGen {

constexpr double SoundPi = 3.14159265358979323846;

// The engine's own generator, so every run makes the same noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state(seed) {}
  // -1 to 1.
  double White() { return Next() / 16383.5 - 1.0; }
  // 0 to 1.
  double Uniform() { return Next() / 32767.0; }

 private:
  double Next() {
    state = state * 214013u + 2531011u;
    return static_cast<double>((state >> 16) & 0x7FFF);
  }
  std::uint32_t state;
};

// The step of a one-pole low-pass at `cutoff` hertz.
inline double PoleStep(double cutoff) { return 1.0 - std::exp(-2.0 * SoundPi * cutoff / SoundRate); }

class LowPass {
 public:
  explicit LowPass(double cutoff) : step(PoleStep(cutoff)) {}
  double operator()(double x) { return value += step * (x - value); }
  // Gain that brings white noise through this pole back to about its own level.
  double NoiseGain() const { return std::sqrt((2.0 - step) / step); }

 private:
  double step;
  double value = 0.0;
};

}  // namespace AssetGen
