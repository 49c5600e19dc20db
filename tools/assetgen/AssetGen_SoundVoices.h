#pragma once

#include <cstdint>
#include <vector>

#include "MyGame_SoundEffects.h"

namespace AssetGen {

// The 16-bit mono samples at 22050 Hz of one look, `seconds` long, about
// `pitch`. `seed` varies the noise of a look between files; the same
// arguments give the same samples on every run. A loop's samples repeat
// without a seam and begin on a rising zero crossing, so that its last
// sample lies just below zero; every other sound starts and ends at zero.
std::vector<std::int16_t> VoiceSamples(GameAssets::SoundLook look, double pitch, double seconds, std::uint32_t seed);

// The 16-bit samples of a composed loop (AssetGen_Music.h), at the loops'
// level, turned to begin on a gentle rising zero crossing in the last 20 ms
// before its first beat.
std::vector<std::int16_t> MusicSamples(const std::vector<double>& loop);

}  // namespace AssetGen
