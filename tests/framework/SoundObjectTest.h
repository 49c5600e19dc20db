#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "AssetGen_SoundFiles.h"
#include "AssetGen_SoundTable.h"
#include "ByteImage.h"
#include "Core_File.h"
#include "Core_String.h"
#include "HeadlessTest.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_Sound.h"

namespace SoundObjectTest {

// Sounds the asset generator makes: a 0.25 s static WAV, a 0.04 s blip, a
// 0.25 s Ogg and a 1.5 s Ogg whose PCM is over the static limit, so it streams.
constexpr const char* Short = "test_mono16.wav";
constexpr const char* Blip = "test_blip.wav";
constexpr const char* ShortOgg = "test_mono.ogg";
constexpr const char* Long = "test_long.ogg";
// Two 5 s streamed Oggs: music tracks for the jukebox's 2 s cross-fade.
constexpr const char* MusicA = "test_music_a.ogg";
constexpr const char* MusicB = "test_music_b.ogg";

// The step the audio tests run the sounds by, about 60 times a second.
constexpr float Dt = 1.0f / 60.0f;

// Sounds the game ships in "\Resources\Sounds\": the folder a saved sound
// is bound from again, below which a jukebox's record names its music. The
// tests of those records play these, since the generated test files lie in
// a folder of their own outside the game's Resources.
constexpr const char* ShippedShort = "Shoot FX2.wav";     // 0.45 s, held whole
constexpr const char* ShippedLong = "AmbientFX1loop.wav";  // 8 s, streamed

// A sound of a group, kept below "\Resources\FX\": a saved sound keeps its
// place below Resources.
constexpr const char* ShippedGroupPlace = "FX\\PusherFX\\Run FX.wav";

// A generated test file, beside the executable.
inline Core::String SoundPath(const char* fileName) {
  return Vantrel::Game::GetDirectory() + AssetGen::TestSoundFolder + fileName;
}

// A sound of the game's own, where a saved sound looks for it.
inline Core::String ShippedPath(const char* fileName) {
  return Vantrel::Game::GetDirectory() + AssetGen::LevelSoundFolder + fileName;
}

// A file below the game's Resources folder, by its place there.
inline Core::String ResourcePath(const char* place) {
  return Vantrel::Game::GetDirectory() + "\\Resources\\" + place;
}

using SoundHandle = Core::SmartPtr<Vantrel::Sound>;

inline SoundHandle MakeSoundAt(const Core::String& path, int mode = 0, bool looping = false, float intensity = 1.0f,
                               float split = 0.0f, bool forceStatic = false) {
  return SoundHandle(Vantrel::Sound::SoundFromFile(path, mode, intensity, looping, split, forceStatic));
}

inline SoundHandle MakeSound(const char* fileName, int mode = 0, bool looping = false, float intensity = 1.0f,
                             float split = 0.0f, bool forceStatic = false) {
  return MakeSoundAt(SoundPath(fileName), mode, looping, intensity, split, forceStatic);
}

// A sound read from a record that names `saved` as its file, its other
// settings plain, and whether the stream failed.
inline std::pair<SoundHandle, bool> LoadSoundNaming(const std::string& saved) {
  Core::MemoryFile objectPart;
  SoundHandle(ENGINE_NEW Vantrel::Sound())->Vantrel::GameObject::Save(objectPart);
  const Testing::ByteImage image = Testing::ByteImage().Append(objectPart.GetBuffer().bytes)
                                   << saved << std::int32_t{0} << 0.0f << std::uint8_t{0} << 1.0f << 1.0f << 1.0f
                                   << std::uint8_t{0} << std::uint8_t{0};
  Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
  SoundHandle sound(ENGINE_NEW Vantrel::Sound());
  sound->Load(reader);
  return std::make_pair(sound, reader.HasFailed());
}

// A jukebox read from a record that names `saved` as its one music file, no
// playlist, nothing playing (null when the record named none), and whether
// the stream failed.
inline std::pair<Core::SmartPtr<Vantrel::JukeBox>, bool> LoadJukeBoxNaming(const std::string& saved) {
  const Testing::ByteImage image = Testing::ByteImage().Reference("Vantrel::JukeBox", 1)
                                   << std::uint32_t{1} << saved << std::uint32_t{0} << std::uint8_t{0}
                                   << std::int32_t{-1} << std::int32_t{0} << std::uint8_t{0} << std::uint8_t{0}
                                   << std::uint8_t{0} << 1.0f << 0.0f << 0.0f << 0.0f << 0.0f << std::uint8_t{0};
  Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
  const Core::SmartPtr<Core::Object> object(reader.ReadObject());
  return std::make_pair(Core::SmartPtr<Vantrel::JukeBox>(dynamic_cast<Vantrel::JukeBox*>(object.Get())),
                        reader.HasFailed());
}

// A sound engine of the test's own that sound objects use while no game
// runs: silent on the plain headless machine, on OpenAL Soft's null driver
// when `device` is asked for (CTest sets ALSOFT_DRIVERS=null).
class SoundObjectFixture : public HeadlessTest {
 protected:
  void StartEngine(bool device) {
    OS::Headless::AllowAudioDevice(device);
    engine = std::make_unique<SoundEngine>();
    if (device) {
      ASSERT_TRUE(engine->Init(-1, 30)) << "the null driver opens";
    }
    Vantrel::SetStandaloneSoundEngine(engine.get());
    Vantrel::GameObject::ResetIdCounter();
  }
  void TearDown() override {
    Vantrel::SetStandaloneSoundEngine(nullptr);
    if (engine) engine->Shutdown();
    engine.reset();
    HeadlessTest::TearDown();
  }

  // A record of the sound, read back into a sound the registry makes.
  static SoundHandle RoundTrip(Vantrel::Sound& sound) {
    Core::MemoryFile file;
    sound.Save(file);
    Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    SoundHandle loaded(static_cast<Vantrel::Sound*>(Core::CreateObjectByName("Vantrel::Sound")));
    loaded->Load(reader);
    EXPECT_FALSE(reader.HasFailed());
    return loaded;
  }

  std::unique_ptr<SoundEngine> engine;
};

}  // namespace SoundObjectTest
