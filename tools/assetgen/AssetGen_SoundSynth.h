#pragma once

#include <cstdint>
#include <vector>

#include "AssetGen_SoundTable.h"
#include "MyGame_SoundEffects.h"

namespace AssetGen {

// The whole file of a test sound: its tones laid out as the row says, WAV by
// hand, Ogg Vorbis through libvorbisenc (a fixed stream serial, so the bytes
// are the same on every run). `maxDataBytes` > 0 shortens the tone, for fuzz
// seeds. False when the encoder refuses.
bool SynthesiseTestSound(const TestSound& sound, std::vector<std::uint8_t>& bytes, std::uint32_t maxDataBytes = 0);

// The whole WAV file of one of the game's sound effects: mono, 16 bits,
// 22050 Hz, voiced by the row's look, pitch and length; the same bytes on
// every run.
void SynthesiseSoundEffect(const GameAssets::SoundEffect& effect, std::vector<std::uint8_t>& bytes);

}  // namespace AssetGen
