#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AssetGen_SoundTable.h"
#include "AssetGen_SoundFiles.h"

namespace AssetGen {

// The whole file of a test sound: its tones laid out as the row says, WAV by
// hand, Ogg Vorbis through libvorbisenc (a fixed stream serial, so the bytes
// are the same on every run). `maxDataBytes` > 0 shortens the tone, for fuzz
// seeds. False when the encoder refuses.
bool SynthesiseTestSound(const TestSound& sound, std::vector<std::uint8_t>& bytes, std::uint32_t maxDataBytes = 0);

// The whole WAV file of one of the game's sounds, written field by field:
// PCM, mono, 16 bits, 22050 Hz, voiced by the file's look, pitch and length,
// or played from its piece's score; the same bytes on every run. False, with
// the reason in `fault`, for a score that does not read.
bool SynthesiseGameSound(const SoundFile& file, std::vector<std::uint8_t>& bytes, std::string& fault);

}  // namespace AssetGen
