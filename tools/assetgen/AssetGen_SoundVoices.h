#pragma once

#include <cstdint>
#include <vector>

#include "MyGame_SoundEffects.h"

namespace AssetGen {

constexpr double Pi = 3.14159265358979323846;

// The 16-bit mono samples at 22050 Hz of one look, `seconds` long, about
// `pitch`. `seed` varies the noise of a look between files; the same
// arguments give the same samples on every run. A loop's samples repeat
// without a seam and begin on a rising zero crossing, so that its last
// sample lies just below zero; every other sound starts and ends at zero.
std::vector<std::int16_t> VoiceSamples(GameAssets::SoundLook look, double pitch, double seconds, std::uint32_t seed);

}  // namespace AssetGen
