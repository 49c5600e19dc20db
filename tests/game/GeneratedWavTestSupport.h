#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetGen_SoundFiles.h"
#include "OS_Path.h"

// The generated game sounds read back as their files lie beside the tests.
namespace GeneratedWav {

inline std::vector<std::uint8_t> ReadWhole(const std::string& enginePath) {
  std::ifstream in(OS::NativePath(OS::ExecutableFolder() + enginePath), std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parts of a WAV file read field by field, as the engine's reader
// expects a plain PCM file: nothing before "data" but the 16-byte format.
struct PlainWav {
  bool valid = false;
  std::string fault;
  std::vector<std::int16_t> samples;
};

inline std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

inline PlainWav ReadPlainWav(const std::vector<std::uint8_t>& b) {
  PlainWav wav;
  const auto fail = [&](const char* why) {
    wav.fault = why;
    return wav;
  };
  if (b.size() < 44) return fail("shorter than a header");
  if (std::memcmp(&b[0], "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) return fail("not RIFF WAVE");
  if (U32(b, 4) != b.size() - 8) return fail("RIFF size");
  if (std::memcmp(&b[12], "fmt ", 4) != 0 || U32(b, 16) != 16) return fail("format chunk");
  if (U16(b, 20) != 1 || U16(b, 22) != 1) return fail("not mono PCM");
  if (U32(b, 24) != AssetGen::SoundRate || U32(b, 28) != 2u * AssetGen::SoundRate) return fail("rate");
  if (U16(b, 32) != 2 || U16(b, 34) != 16) return fail("not 16 bits");
  if (std::memcmp(&b[36], "data", 4) != 0 || U32(b, 40) != b.size() - 44) return fail("data chunk");
  wav.samples.resize((b.size() - 44) / 2);
  std::memcpy(wav.samples.data(), &b[44], 2 * wav.samples.size());
  wav.valid = true;
  return wav;
}

inline PlainWav ReadPlainWav(const std::string& enginePath) { return ReadPlainWav(ReadWhole(enginePath)); }

}  // namespace GeneratedWav
