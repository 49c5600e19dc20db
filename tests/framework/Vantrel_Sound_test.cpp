/*
 * Checks what a sound keeps, copies and saves when the engine makes no sources, so the results
 * rest on stored state alone and not on timing. Sounds are bound through the fixture's helpers or
 * SoundFromFile, then copied, or saved to memory and loaded into a fresh sound; some records are
 * built byte by byte to reach names that Save would not write. The file name is the thread through
 * these cases: it stays when the file cannot be bound or the buffer has been destroyed, and it is
 * what a loaded sound or a copy finds its buffer by. Loading reads the whole record before
 * anything is bound.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ByteImage.h"
#include "SoundObjectTest.h"

using namespace SoundObjectTest;
using Vantrel::Sound;

namespace {

// The sound engine without a device: every buffer keeps its file name and
// format, no source is ever made.
class SilentSoundTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    // With false a well-bound sound still returns false from Play, so in these tests GetBuffer,
    // and not Play, tells whether a file was bound.
    StartEngine(false);
  }
};

TEST_F(SilentSoundTest, TheRegistryMakesAnUnboundSound) {
  // The registry hands out a base pointer and the cast is unchecked; the class name compared below
  // confirms the type.
  SoundHandle sound(static_cast<Sound*>(Core::CreateObjectByName("Vantrel::Sound")));
  ASSERT_NE(sound.Get(), nullptr);
  EXPECT_STREQ(sound->GetClassName(), "Vantrel::Sound");
  // A class that is registered but leaves its size to its base class would be caught here.
  EXPECT_EQ(sound->GetClassSize(), static_cast<int>(sizeof(Sound)));
  EXPECT_TRUE(sound->GetFileName().empty());
  EXPECT_FALSE(sound->GetBuffer());
  EXPECT_FALSE(sound->Play(false));
}

TEST_F(SilentSoundTest, BindingKeepsTheFileNameAndTheSettingsWithoutADevice) {
  struct Case {
    const char* file;
    int mode;
    bool looping;
    float intensity;
    float split;
    bool forceStatic;
  };
  // Between them the rows give each setting at least two values, so a setter or getter that
  // ignores its argument fails in some row.
  const Case cases[] = {{Short, 0, false, 1.0f, 0.0f, false},
                        {ShortOgg, 1, true, 3.0f, 0.0f, true},
                        {Long, 2, false, 0.5f, 0.0f, false},
                        {Short, 2, true, 2.0f, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SoundHandle sound = MakeSound(c.file, c.mode, c.looping, c.intensity, c.split, c.forceStatic);
    EXPECT_TRUE(sound->GetBuffer());
    EXPECT_EQ(sound->GetFileName(), SoundPath(c.file));
    EXPECT_EQ(sound->GetMode(), c.mode);
    EXPECT_EQ(sound->GetLooping(), c.looping);
    EXPECT_EQ(sound->GetIntensity(), c.intensity);
    EXPECT_EQ(sound->GetSplit(), c.split);
    EXPECT_EQ(sound->GetForceStatic(), c.forceStatic);
    // Volume and pitch are not among the binding arguments and start at 1.
    EXPECT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_EQ(sound->GetPitch(), 1.0f);
    // Silent: no source, so nothing plays and nothing answers playing.
    EXPECT_FALSE(sound->Play(false));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Pause());
    // Update has to cope with a bound sound that has no source, and must not make one.
    sound->Update(1.0f / 60.0f);
    EXPECT_FALSE(sound->GetSource());
  }
}

TEST_F(SilentSoundTest, AFileThatCannotBeBoundKeepsTheAskedPath) {
  const Core::String path = ShippedPath("no_such_sound.wav");
  // SoundFromFile returns a usable object even for a file that is not there; a caller learns of
  // the failure from GetBuffer and not from a null pointer.
  const SoundHandle sound(Sound::SoundFromFile(path, 0, 1.0f, false, 0.0f, false));
  EXPECT_FALSE(sound->GetBuffer());
  EXPECT_EQ(sound->GetFileName(), path);
  EXPECT_FALSE(sound->Play(false));
  EXPECT_FALSE(sound->Play(true));
  // Its record still names the file.
  const SoundHandle loaded = RoundTrip(*sound);
  // The record holds the bare name, and loading puts the sounds folder before it again, which
  // gives the same path although no such file exists.
  EXPECT_EQ(loaded->GetFileName(), path);
}

TEST_F(SilentSoundTest, VolumeAndPitchSettersIgnoreValuesOutOfRange) {
  const SoundHandle sound = MakeSound(Short);
  struct Case {
    float volume;
    float pitch;
    float expectedVolume;
    float expectedPitch;
  };
  // The rows run on one sound, so each expected value is the last one accepted. The third row
  // takes volume 0 but refuses pitch -3, leaving 0 and 2; the fourth takes volume 3, so there is
  // no upper limit at 1; the last refuses -0.001 and 0, leaving 3 and 0.25.
  const Case cases[] = {{0.5f, 2.0f, 0.5f, 2.0f},  {-1.0f, 0.0f, 0.5f, 2.0f}, {0.0f, -3.0f, 0.0f, 2.0f},
                        {3.0f, 0.25f, 3.0f, 0.25f}, {-0.001f, 0.0f, 3.0f, 0.25f}};
  for (const Case& c : cases) {
    sound->SetVolume(c.volume);
    sound->SetPitch(c.pitch);
    EXPECT_EQ(sound->GetVolume(), c.expectedVolume) << c.volume;
    EXPECT_EQ(sound->GetPitch(), c.expectedPitch) << c.pitch;
  }
}

TEST_F(SilentSoundTest, UpdateRunsOnUpdateTwicePerStep) {
  // Counts the calls through the virtual function, which is how a derived sound would meet them.
  struct Counting : Sound {
    int updates = 0;
    void OnUpdate(float) override { ++updates; }
  };
  Core::SmartPtr<Counting> sound(ENGINE_NEW Counting());
  sound->LoadSoundFile(SoundPath(Short), 1, 1.0f, false, 0.0f, false);
  sound->Update(1.0f / 60.0f);
  // An override that counts or adds something up has to allow for two calls in each step: 2 after
  // the first Update, 4 after the second.
  EXPECT_EQ(sound->updates, 2);
  sound->Update(1.0f / 60.0f);
  EXPECT_EQ(sound->updates, 4);
}

// --- Copies --------------------------------------------------------------------

TEST_F(SilentSoundTest, CopiesShareAStaticBufferAndOpenTheirOwnStream) {
  for (const char* file : {Short, ShortOgg, Long}) {
    SCOPED_TRACE(file);
    const SoundHandle sound = MakeSound(file, 2, true, 4.0f);
    sound->SetVolume(0.25f);
    sound->SetPitch(1.5f);
    sound->SetName("fx");
    sound->SetPosition(3.0f, 4.0f);
    sound->SetRotationAngle(30.0f);
    const SoundHandle copy(ENGINE_NEW Sound(*sound));
    const SoundHandle clone(sound->Clone());
    // A long file is streamed, and a stream is not shared, so equal buffers are expected only for
    // the other files.
    const bool streamed = std::strcmp(file, Long) == 0;
    for (const Sound* other : {copy.Get(), clone.Get()}) {
      EXPECT_TRUE(other->GetBuffer());
      EXPECT_EQ(other->GetBuffer() == sound->GetBuffer(), !streamed);
      EXPECT_EQ(other->GetFileName(), sound->GetFileName());
      EXPECT_EQ(other->GetMode(), 2);
      EXPECT_TRUE(other->GetLooping());
      EXPECT_EQ(other->GetIntensity(), 4.0f);
      EXPECT_EQ(other->GetVolume(), 0.25f);
      EXPECT_EQ(other->GetPitch(), 1.5f);
      EXPECT_EQ(other->GetName(), "fx");
      EXPECT_EQ(other->GetPosition(), Math::Point2D(3.0f, 4.0f));
      EXPECT_FALSE(other->GetSource());
    }
    if (streamed) {
      // The loop compares each copy with the original only; this also rules out one new stream
      // shared by the copy and the clone.
      EXPECT_NE(copy->GetBuffer(), clone->GetBuffer());
    }
    // The copy constructor is the game-object copy; Clone starts afresh.
    EXPECT_EQ(copy->GetRotationAngle(), 30.0f);
    EXPECT_EQ(clone->GetRotationAngle(), 0.0f);
  }
}

// --- Records -------------------------------------------------------------------

// A file of the sounds folder, or one outside Resources, is named bare, as
// every record has named it; a file elsewhere below Resources by its place
// there.
TEST_F(SilentSoundTest, TheRecordAppendsTheSoundFieldsToTheGameObjectRecord) {
  struct Case {
    Core::String path;
    std::string saved;
  };
  const Case cases[] = {{SoundPath(Short), Short},
                        {ShippedPath(ShippedShort), ShippedShort},
                        {ResourcePath(ShippedGroupPlace), ShippedGroupPlace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The numbers all differ, so two float fields written in the wrong order would change the
    // bytes.
    const SoundHandle sound = MakeSoundAt(c.path, 2, true, 6.5f, 0.25f, true);
    sound->SetVolume(0.75f);
    sound->SetPitch(1.25f);
    Core::MemoryFile file;
    sound->Save(file);
    Core::MemoryFile objectPart;
    // The qualified call skips the sound's own Save and writes the game-object part alone, which
    // must open the full record unchanged.
    sound->Vantrel::GameObject::Save(objectPart);
    // After that part come the name, mode 2, split 0.25, a flag, volume 0.75, pitch 1.25,
    // intensity 6.5 and two more flags. The last byte is 0 because the sound does not play. Saved
    // records depend on this order, so a change here breaks those already written.
    const Testing::ByteImage expected = Testing::ByteImage().Append(objectPart.GetBuffer().bytes)
                                        << c.saved << std::int32_t{2} << 0.25f << std::uint8_t{1} << 0.75f
                                        << 1.25f << 6.5f << std::uint8_t{1} << std::uint8_t{0};
    EXPECT_EQ(file.GetBuffer().bytes, expected.bytes);
  }
}

TEST_F(SilentSoundTest, RecordsRoundTripToTheFileTheyWereBoundTo) {
  const Core::String directory = Vantrel::Game::GetDirectory();
  struct Case {
    Core::String bound;     // the path the sound was bound with
    Core::String expected;  // the file name after loading
  };
  const Case cases[] = {
      {ShippedPath(ShippedShort), ShippedPath(ShippedShort)},
      {ResourcePath(ShippedGroupPlace), ResourcePath(ShippedGroupPlace)},
      {directory + "/Resources/FX/PusherFX/Run FX.wav", ResourcePath(ShippedGroupPlace)},
      {directory + "/Resources/Sounds/" + ShippedShort, ShippedPath(ShippedShort)},
      // Outside Resources, or reached through "..", bound or not: only the
      // bare name counts.
      {Core::String("/tmp/elsewhere\\") + ShippedShort, ShippedPath(ShippedShort)},
      {Core::String("\\..\\..\\") + ShippedShort, ShippedPath(ShippedShort)},
      {Core::String("C:\\Games\\Sounds\\") + ShippedShort, ShippedPath(ShippedShort)},
      {directory + "\\Resources\\FX\\..\\Sounds\\" + ShippedShort, ShippedPath(ShippedShort)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    const SoundHandle sound(Sound::SoundFromFile(c.bound, 1, 2.0f, true, 0.0f, false));
    sound->SetVolume(0.5f);
    sound->SetPitch(0.75f);
    sound->SetPosition(7.0f, -2.0f);
    const SoundHandle loaded = RoundTrip(*sound);
    EXPECT_EQ(loaded->GetFileName(), c.expected);
    // The loaded sound must be bound even in the rows where the original path led to no file.
    ASSERT_TRUE(loaded->GetBuffer());
    EXPECT_EQ(loaded->GetBuffer().GetFileName(), c.expected);
    EXPECT_EQ(loaded->GetMode(), 1);
    EXPECT_TRUE(loaded->GetLooping());
    EXPECT_EQ(loaded->GetIntensity(), 2.0f);
    EXPECT_EQ(loaded->GetVolume(), 0.5f);
    EXPECT_EQ(loaded->GetPitch(), 0.75f);
    EXPECT_EQ(loaded->GetPosition(), Math::Point2D(7.0f, -2.0f));
  }
}

// Records as a file carries them. A bare name, as a sound of the sounds folder
// is saved, is looked for there; a name with folders below Resources. A
// name that would lead out of Resources is none this engine writes: the
// record is refused as damaged. No name, or ".", binds nothing and is kept
// for the next save, as is a file that is missing.
TEST_F(SilentSoundTest, SavedNamesAreFoundBelowResourcesOrRefused) {
  const SoundHandle prototype = MakeSound(Short);
  Core::MemoryFile objectPart;
  // A real game-object part serves as the start of each hand-built record, so loading reaches the
  // sound's fields without an error.
  prototype->Vantrel::GameObject::Save(objectPart);
  const std::string missing = "FX\\PusherFX\\No such FX.wav";
  struct Case {
    std::string saved;
    Core::String expected;  // the file name after loading
    bool bound;
  };
  // None of these fail the stream: a missing file, an empty name and "." leave the sound unbound
  // but still named, while slashes of either kind find the same file.
  const Case loaded[] = {{ShippedShort, ShippedPath(ShippedShort), true},
                         {std::string("Sounds\\") + ShippedShort, ShippedPath(ShippedShort), true},
                         {ShippedGroupPlace, ResourcePath(ShippedGroupPlace), true},
                         {"FX/PusherFX/Run FX.wav", ResourcePath(ShippedGroupPlace), true},
                         {missing, ResourcePath(missing.c_str()), false},
                         {"", "", false},
                         {".", ".", false}};
  // The form of the name decides, not where it would end up: "sub/../" before a shipped name would
  // stay inside the folder, yet it is refused for its "..". A leading separator, a drive with or
  // without one after it, an empty part between two separators and a trailing separator are
  // refused too.
  const std::string refused[] = {"..",
                                 std::string("..\\..\\") + ShippedShort,
                                 std::string("sub/../") + ShippedShort,
                                 "FX\\..\\..\\..\\etc\\hostname",
                                 "/etc/hostname",
                                 std::string("\\Sounds\\") + ShippedShort,
                                 std::string("C:\\Sounds\\") + ShippedShort,
                                 std::string("C:") + ShippedShort,
                                 "FX\\\\PusherFX\\Run FX.wav",
                                 "FX\\PusherFX\\"};
  // The sound read from the record, and whether the stream failed.
  auto load = [&](const std::string& saved) {
    // The fields after the name hold plain valid values, so only the name can make the record
    // fail.
    const Testing::ByteImage image = Testing::ByteImage().Append(objectPart.GetBuffer().bytes)
                                     << saved << std::int32_t{0} << 0.0f << std::uint8_t{0} << 1.0f << 1.0f
                                     << 1.0f << std::uint8_t{0} << std::uint8_t{0};
    Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
    SoundHandle sound(ENGINE_NEW Sound());
    sound->Load(reader);
    return std::make_pair(sound, reader.HasFailed());
  };
  for (const Case& c : loaded) {
    SCOPED_TRACE(c.saved);
    const auto [sound, failed] = load(c.saved);
    EXPECT_FALSE(failed);
    EXPECT_EQ(sound->GetFileName(), c.expected);
    EXPECT_EQ(static_cast<bool>(sound->GetBuffer()), c.bound);
  }
  for (const std::string& saved : refused) {
    SCOPED_TRACE(saved);
    const auto [sound, failed] = load(saved);
    EXPECT_TRUE(failed);
    // A refused name must also leave no buffer, even where its last part is the name of a shipped
    // file.
    EXPECT_FALSE(sound->GetBuffer());
  }
}

TEST_F(SilentSoundTest, ATruncatedRecordFailsTheStreamAndBindsNothing) {
  const SoundHandle sound = MakeSound(Short);
  Core::MemoryFile file;
  sound->Save(file);
  const int size = file.GetBuffer().GetSize();
  // The record ends with the four bytes of the intensity and two flags, so cutting three bytes
  // removes both flags and the last byte of the intensity. The name has been read in full by then,
  // and binding must still wait for the rest.
  Core::MemoryFile reader(file.GetBuffer().GetData(), size - 3);
  const SoundHandle loaded(ENGINE_NEW Sound());
  loaded->Load(reader);
  EXPECT_TRUE(reader.HasFailed());
  EXPECT_FALSE(loaded->GetBuffer());
}

// Sounds outlive the engine's reset of every buffer at a level change.
TEST_F(SilentSoundTest, AStaleBufferBindsNothingAndKeepsTheName) {
  const SoundHandle sound = MakeSound(Short);
  engine->DestroyAllSourcesAndBuffers();
  // The sound is not told of the reset; its buffer handle simply stops being valid.
  EXPECT_FALSE(sound->GetBuffer());
  EXPECT_FALSE(sound->Play(false));
  EXPECT_EQ(sound->GetFileName(), SoundPath(Short));
  // The file is still on disk, but a copy of a sound with a stale buffer does not open it again;
  // it takes over the name alone.
  const SoundHandle copy(ENGINE_NEW Sound(*sound));
  EXPECT_FALSE(copy->GetBuffer());
  EXPECT_EQ(copy->GetFileName(), SoundPath(Short));
}

}  // namespace
