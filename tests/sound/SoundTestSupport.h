#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "AssetGen_SoundTable.h"
#include "Core_String.h"
#include "OS_Path.h"

namespace SoundTest {

using AssetGen::TestSound;

// The engine path of a generated test sound, as the game builds its paths.
inline Core::String PathOf(const char* fileName) {
  return Core::String(OS::ExecutableFolder() + AssetGen::TestSoundFolder + fileName);
}

inline const TestSound& Row(const char* fileName) {
  for (const TestSound& sound : AssetGen::TestSounds) {
    if (std::strcmp(sound.fileName, fileName) == 0) return sound;
  }
  ADD_FAILURE() << "no test sound " << fileName;
  return AssetGen::TestSounds[0];
}

inline std::string RowName(const ::testing::TestParamInfo<TestSound>& info) {
  std::string name;
  for (const char* c = info.param.fileName; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// One channel of interleaved PCM (8-bit unsigned or 16-bit signed) as floats.
inline float Sample(const std::uint8_t* pcm, int bits, int channels, std::size_t frame, int channel) {
  const std::size_t index = frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel);
  if (bits == 8) return (static_cast<float>(pcm[index]) - 128.0f) / 128.0f;
  std::int16_t value;
  std::memcpy(&value, pcm + 2 * index, 2);
  return static_cast<float>(value) / 32768.0f;
}

// Power of one frequency in a channel (Goertzel).
inline double TonePower(const std::uint8_t* pcm, std::size_t frames, int bits, int channels, int channel, int rate,
                        double frequency) {
  const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t f = 0; f < frames; ++f) {
    const double s0 = Sample(pcm, bits, channels, f, channel) + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Which of the row's tones is strongest in `channel` of the decoded PCM.
inline int StrongestTone(const TestSound& sound, const std::uint8_t* pcm, std::size_t frames, int bits, int channel) {
  int best = -1;
  double bestPower = 0.0;
  for (int t = 0; t < sound.channels; ++t) {
    const double power = TonePower(pcm, frames, bits, sound.channels, channel, sound.sampleRate, sound.tones[t]);
    if (power > bestPower) {
      bestPower = power;
      best = t;
    }
  }
  return best;
}

// Where each of OpenAL's channels comes from in the file: Vorbis orders 5.1
// as FL, C, FR, RL, RR, LFE, OpenAL as FL, FR, C, LFE, RL, RR.
inline int FileChannelOf(const TestSound& sound, int alChannel) {
  constexpr int Vorbis51[6] = {0, 2, 1, 5, 3, 4};
  if (sound.container == AssetGen::SoundContainer::Ogg && sound.channels == 6) return Vorbis51[alChannel];
  return alChannel;
}

}  // namespace SoundTest
