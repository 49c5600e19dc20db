// Tests that need OpenAL Soft started with another driver than the null one.
// OpenAL reads its drivers once per process, so each runs in its own CTest
// entry (test_sound_wave, test_sound_nodriver) with its own environment, and
// skips itself in the shared run on the null driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "MyGame_SoundEffects.h"
#include "OS_Headless.h"
#include "RealTimeWait.h"
#include "SoundTestSupport.h"
#include "Sound_Buffer.h"
#include "Sound_Engine.h"

using SoundTest::PathOf;

namespace {

bool DriversAre(const char* drivers) {
  const char* set = std::getenv("ALSOFT_DRIVERS");
  return set && std::strcmp(set, drivers) == 0;
}

class SoundDriverTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
};

// The PCM of the data chunk of a 16-bit WAV file as the wave driver writes it.
std::vector<std::uint8_t> DataChunkOf(const std::vector<std::uint8_t>& file, int& channels) {
  std::size_t at = 12;
  channels = 0;
  while (at + 8 <= file.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, &file[at + 4], 4);
    if (std::memcmp(&file[at], "fmt ", 4) == 0 && at + 10 <= file.size()) channels = file[at + 10];
    // The driver sets the data size only when it closes; read to the end.
    if (std::memcmp(&file[at], "data", 4) == 0) return {file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end()};
    at += 8 + size + (size & 1u);
  }
  return {};
}

// OpenAL Soft's wave driver writes what it mixes to a file: a 440 Hz tone
// played through the engine must be there.
using SoundWaveDriver = SoundDriverTest;

// Plays `file` whole through the engine on the wave driver and answers the
// PCM the driver wrote, with its channel count.
std::vector<std::uint8_t> MixedIntoTheWaveFile(const Core::String& file, int& channels) {
  channels = 0;
  const char* path = std::getenv("ZEPT_SOUND_WAVE_FILE");
  {
    SoundEngine engine;
    EXPECT_TRUE(engine.Init(-1, 30));
    const SoundSourceHandle source = engine.CreateSource(engine.CreateStaticBuffer(file, 0.0f), true, false);
    EXPECT_TRUE(source) << file.c_str();
    if (!source) return {};
    EXPECT_TRUE(engine.Play(source));
    EXPECT_TRUE(Testing::WaitUntil([&] { return !engine.GetPlayingFlag(source); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the mixer's last updates
    engine.Shutdown();  // closes the device, and the driver its file
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DataChunkOf(written, channels);
}

int Loudest(const std::vector<std::uint8_t>& pcm) {
  int loudest = 0;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    std::int16_t sample;
    std::memcpy(&sample, &pcm[i], 2);
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  return loudest;
}

TEST_F(SoundWaveDriver, AToneThroughTheEngineIsMixedIntoTheFile) {
  if (!DriversAre("wave") || !std::getenv("ZEPT_SOUND_WAVE_FILE")) {
    GTEST_SKIP() << "runs as test_sound_wave, on the wave driver";
  }
  int channels = 0;
  const std::vector<std::uint8_t> pcm = MixedIntoTheWaveFile(PathOf("test_mono16.wav"), channels);
  ASSERT_GT(channels, 0);
  const std::size_t frames = pcm.size() / (2u * static_cast<std::size_t>(channels));
  ASSERT_GT(frames, 0u);
  EXPECT_GT(Loudest(pcm), 1000) << "the file holds only silence";
  // And what is there is the tone, not noise: 440 Hz stands far above 660.
  const double tone = SoundTest::TonePower(pcm.data(), frames, 16, channels, 0, 44100, 440.0);
  const double other = SoundTest::TonePower(pcm.data(), frames, 16, channels, 0, 44100, 660.0);
  EXPECT_GT(tone, 100.0 * other);
}

// The game's gunshot, as its shell-and-gun group opens it, is heard.
TEST_F(SoundWaveDriver, TheGameGunshotIsMixedIntoTheFile) {
  if (!DriversAre("wave") || !std::getenv("ZEPT_SOUND_WAVE_FILE")) {
    GTEST_SKIP() << "runs as test_sound_wave, on the wave driver";
  }
  const GameAssets::SoundEffect* shot = nullptr;
  for (const GameAssets::SoundEffect& effect : GameAssets::SoundEffects) {
    if (std::strcmp(effect.name, "shootFX") == 0) shot = &effect;
  }
  ASSERT_NE(shot, nullptr);
  ASSERT_STREQ(shot->subPath, "Shell n Gun FX\\Shoot FX.wav");
  int channels = 0;
  const std::vector<std::uint8_t> pcm = MixedIntoTheWaveFile(
      Core::String(OS::ExecutableFolder() + GameAssets::SoundEffectFolder + shot->subPath), channels);
  ASSERT_GT(channels, 0);
  ASSERT_GT(pcm.size(), 0u);
  EXPECT_GT(Loudest(pcm), 1000) << "the file holds only silence";
}

// With ALSOFT_DRIVERS naming no driver that exists, Init fails cleanly and the engine
// is silent: no source, but buffers with their names and durations.
using SoundWithoutDriver = SoundDriverTest;

TEST_F(SoundWithoutDriver, InitFailsAndTheEngineRunsSilent) {
  if (!DriversAre("no-such-driver")) GTEST_SKIP() << "runs as test_sound_nodriver";
  SoundEngine engine;
  EXPECT_FALSE(engine.Init(-1, 30));
  EXPECT_FALSE(engine.IsInitialized());
  EXPECT_FALSE(engine.GetDefaultSource());
  const SoundBufferHandle buffer = engine.CreateBuffer(PathOf("test_long.ogg"), SoundEngine::StaticLimit);
  ASSERT_TRUE(buffer);
  EXPECT_DOUBLE_EQ(buffer.GetDuration(), 1.5);
  EXPECT_EQ(buffer.Get()->GetBufferCount(), 0);
  EXPECT_FALSE(engine.CreateSource(buffer, true, false));
  EXPECT_FALSE(engine.SetListenerGain(0.5f));
  engine.DestroyAllSourcesAndBuffers();
  EXPECT_FALSE(buffer);
  EXPECT_FALSE(engine.Init(-1, 30)) << "and again";
}

}  // namespace
