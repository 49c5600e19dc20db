#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteImage.h"
#include "SoundObjectTest.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Playlist.h"

using namespace SoundObjectTest;
using Vantrel::JukeBox;
using Vantrel::Playlist;

namespace {

using JukeBoxHandle = Core::SmartPtr<JukeBox>;

// The jukebox on a sound engine without a device: buffers keep their names,
// no source is ever made.
class SilentJukeBoxTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    StartEngine(false);
  }

  static JukeBoxHandle Filled(const std::vector<const char*>& files, Core::String (*path)(const char*) = SoundPath) {
    JukeBoxHandle box(ENGINE_NEW JukeBox());
    std::vector<Core::String> paths;
    for (const char* file : files) paths.push_back(path(file));
    box->SetMusic(paths);
    return box;
  }

  static std::vector<std::uint8_t> Saved(Core::Object& object) {
    Core::MemoryFile file;
    file.WriteObject(&object);
    return file.GetBuffer().bytes;
  }

  // The object the record's first reference names, read back.
  static Core::SmartPtr<Core::Object> Read(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
    Core::MemoryFile reader(bytes.data(), static_cast<int>(bytes.size()));
    Core::SmartPtr<Core::Object> object(reader.ReadObject());
    if (failed) *failed = reader.HasFailed();
    return object;
  }
};

TEST_F(SilentJukeBoxTest, SetMusicMakesADefaultPlaylistOfTheFilesThatLoad) {
  const JukeBoxHandle box = Filled({Short, "no_such_music.ogg", Long, Short});
  ASSERT_EQ(box->GetSounds().size(), 3u) << "each loadable path once more, never from the cache";
  EXPECT_NE(box->GetSounds()[0], box->GetSounds()[2]);
  ASSERT_EQ(box->GetPlaylistCount(), 1);
  Playlist* defaults = box->GetPlaylist(0);
  EXPECT_EQ(defaults->GetName(), "Default");
  EXPECT_EQ(box->GetCurrentPlaylist(), defaults);
  ASSERT_EQ(defaults->GetTrackCount(), 3);
  // A path that stands twice plays the first sound made from it both times.
  EXPECT_EQ(defaults->GetTracks()[0].buffer, box->GetSounds()[0]);
  EXPECT_EQ(defaults->GetTracks()[1].fileName, SoundPath(Long));
  EXPECT_EQ(defaults->GetTracks()[2].buffer, box->GetSounds()[0]);
  EXPECT_EQ(box->GetCurrentTrack(), -1);
  EXPECT_FALSE(box->IsMeantToPlay());
  EXPECT_EQ(box->GetFadeTime(), 0.0f);
  // Silent: nothing plays.
  EXPECT_FALSE(box->PlayTrack(0));
  EXPECT_FALSE(box->IsPlaying());
  EXPECT_EQ(box->GetMusicVolume(), 0.0f);
}

TEST_F(SilentJukeBoxTest, PlaylistsAreFoundByNameAndSelectingOneStopsTheMusic) {
  const JukeBoxHandle box = Filled({Short});
  Playlist* calm = box->AddPlaylist("Calm");
  EXPECT_EQ(box->GetCurrentPlaylist(), box->GetPlaylist(0));
  EXPECT_EQ(box->FindPlaylist("Calm"), calm);
  EXPECT_EQ(box->FindPlaylist("calm"), nullptr);
  EXPECT_FALSE(box->SelectPlaylist("Loud"));
  EXPECT_EQ(box->GetCurrentPlaylist(), box->GetPlaylist(0));
  box->GetPlaylist(0)->GetTracks()[0].played = 1;
  EXPECT_TRUE(box->SelectPlaylist("Calm"));
  EXPECT_EQ(box->GetCurrentPlaylist(), calm);
  EXPECT_EQ(box->GetPlaylist(0)->GetTracks()[0].played, 0) << "the old playlist starts afresh";
  EXPECT_FALSE(box->IsMeantToPlay());
  EXPECT_FALSE(box->PlayTrack(0)) << "an empty playlist plays nothing";
}

TEST_F(SilentJukeBoxTest, AllTracksPlayedIsTrueForAnEmptyPlaylist) {
  Playlist playlist("P", nullptr);
  EXPECT_TRUE(playlist.AreAllTracksPlayed());
  playlist.AddTrack("a", SoundBufferHandle(), -4);
  EXPECT_EQ(playlist.GetTracks()[0].repeatCount, 0);
  EXPECT_FALSE(playlist.AreAllTracksPlayed());
  playlist.GetTracks()[0].played = 1;
  EXPECT_TRUE(playlist.AreAllTracksPlayed());
  playlist.ClearPlayedFlags();
  EXPECT_FALSE(playlist.AreAllTracksPlayed());
}

// Saved music is named from the resources folder on, so these are the game's
// own sounds.
TEST_F(SilentJukeBoxTest, TheRecordsKeepEachPlaylistOnceAndTracksOnlyWhereTheirSoundExists) {
  const JukeBoxHandle box = Filled({ShippedShort, ShippedLong}, ShippedPath);
  Playlist* second = box->AddPlaylist("Second");
  second->AddTrack(ShippedPath(ShippedLong), box->GetSounds()[1], 2);
  second->AddTrack(ShippedPath("gone.ogg"), SoundBufferHandle(), 1);
  second->AddTrack(ShippedPath(ShippedShort), box->GetSounds()[0], 0);
  box->SetRepeat(true);
  box->SetShuffle(true);
  box->SetFadeTime(1.5f);
  ASSERT_TRUE(box->SelectPlaylist("Second"));
  const std::vector<std::uint8_t> bytes = Saved(*box);

  // The jukebox's own part, up to its first playlist's record.
  const Testing::ByteImage head = Testing::ByteImage().Reference("Vantrel::JukeBox", 1)
                                  << std::uint32_t{2} << (std::string(AssetGen::LevelSoundFolder) + ShippedShort)
                                  << (std::string(AssetGen::LevelSoundFolder) + ShippedLong) << std::uint32_t{2};
  ASSERT_GE(bytes.size(), head.bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(head.bytes.size())),
            head.bytes);
  const Core::SmartPtr<Core::Object> object = Read(bytes);
  auto* loaded = dynamic_cast<JukeBox*>(object.Get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetSounds().size(), 2u);
  // The saved playlists replace the fresh "Default" SetMusic makes: the
  // saved list holds its own, so a load adds no second one.
  ASSERT_EQ(loaded->GetPlaylistCount(), 2);
  EXPECT_EQ(loaded->GetPlaylist(0)->GetName(), "Default");
  Playlist* loadedSecond = loaded->GetPlaylist(1);
  EXPECT_EQ(loadedSecond->GetName(), "Second");
  EXPECT_EQ(loadedSecond->GetOwner(), loaded);
  // Each playlist is one object, read once: the current one is the listed one.
  EXPECT_EQ(loaded->GetCurrentPlaylist(), loadedSecond);
  ASSERT_EQ(loadedSecond->GetTrackCount(), 2) << "the track of a missing sound is dropped";
  EXPECT_EQ(loadedSecond->GetTracks()[0].fileName, ShippedPath(ShippedLong));
  EXPECT_EQ(loadedSecond->GetTracks()[0].buffer, loaded->GetSounds()[1]);
  EXPECT_EQ(loadedSecond->GetTracks()[0].repeatCount, 2);
  EXPECT_EQ(loadedSecond->GetTracks()[1].buffer, loaded->GetSounds()[0]);
  EXPECT_TRUE(loaded->GetRepeat());
  EXPECT_TRUE(loaded->GetShuffle());
  EXPECT_EQ(loaded->GetFadeTime(), 1.5f);
  EXPECT_EQ(loaded->GetCurrentTrack(), -1);
  EXPECT_FALSE(loaded->IsMeantToPlay());
  // Saved and loaded once more, it still holds two playlists: a load adds none.
  const Core::SmartPtr<Core::Object> again = Read(Saved(*loaded));
  auto* reloaded = dynamic_cast<JukeBox*>(again.Get());
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetPlaylistCount(), 2);
}

// Saved sound names are taken only below the resources folder beside the
// executable. No name is music from outside it, skipped as a missing file
// is; any other name that leads elsewhere is none this engine writes, and the
// record fails as a sound's record with such a name does.
TEST_F(SilentJukeBoxTest, SavedSoundNamesAreConfinedBelowTheResourcesFolder) {
  enum class Outcome { Kept, Skipped, Failed };
  struct Case {
    std::string saved;
    Outcome outcome;
  };
  const std::string sounds = "\\Resources\\Sounds\\";
  const Case cases[] = {{sounds + ShippedShort, Outcome::Kept},
                        {"\\Resources\\FX\\PusherFX\\Run FX.wav", Outcome::Kept},
                        {"\\Resources\\FX/PusherFX/Run FX.wav", Outcome::Kept},
                        {sounds + "no_such_music.ogg", Outcome::Skipped},
                        // ".." only as a component leaves a folder.
                        {sounds + "no..such_music.ogg", Outcome::Skipped},
                        {"", Outcome::Skipped},
                        {"\\Resources\\..\\..\\" + std::string(ShippedShort), Outcome::Failed},
                        {"\\Resources\\..", Outcome::Failed},
                        {sounds + "..\\Sounds\\" + ShippedShort, Outcome::Failed},
                        {"\\Resources\\FX\\..\\Sounds\\" + std::string(ShippedShort), Outcome::Failed},
                        {"\\Resources\\Sounds/../../" + std::string(ShippedShort), Outcome::Failed},
                        {"\\Resources\\", Outcome::Failed},
                        {"\\Resources\\\\Sounds\\" + std::string(ShippedShort), Outcome::Failed},
                        // The folder beside Resources whose name differs in case
                        // alone is another folder on this file system.
                        {"\\resources\\Sounds\\" + std::string(ShippedShort), Outcome::Failed},
                        {"\\Sounds\\" + std::string(ShippedShort), Outcome::Failed},
                        {std::string("Sounds\\") + ShippedShort, Outcome::Failed},
                        {"/etc/passwd", Outcome::Failed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    const Testing::ByteImage image = Testing::ByteImage().Reference("Vantrel::JukeBox", 1)
                                     << std::uint32_t{1} << c.saved << std::uint32_t{0} << std::uint8_t{0}
                                     << std::int32_t{-1} << std::int32_t{0} << std::uint8_t{0} << std::uint8_t{0}
                                     << std::uint8_t{0} << 1.0f << 0.0f << 0.0f << 0.0f << 0.0f << std::uint8_t{0};
    bool failed = false;
    const Core::SmartPtr<Core::Object> object = Read(image.bytes, &failed);
    EXPECT_EQ(failed, c.outcome == Outcome::Failed);
    auto* loaded = dynamic_cast<JukeBox*>(object.Get());
    if (c.outcome == Outcome::Failed) {
      EXPECT_TRUE(!loaded || loaded->GetSounds().empty()) << "no file opened";
      continue;
    }
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetSounds().size(), c.outcome == Outcome::Kept ? 1u : 0u);
    if (c.outcome == Outcome::Kept) {
      EXPECT_EQ(loaded->GetSounds()[0].GetFileName(), Vantrel::Game::GetDirectory() + c.saved.c_str());
    }
  }
}

TEST_F(SilentJukeBoxTest, DamagedRecordsFailTheStream) {
  const JukeBoxHandle box = Filled({Short});
  // A sound count no bytes back.
  const Testing::ByteImage huge = Testing::ByteImage().Reference("Vantrel::JukeBox", 1) << std::uint32_t{0x7fffffff};
  bool failed = false;
  Read(huge.bytes, &failed);
  EXPECT_TRUE(failed);
  // A playlist whose owner is a playlist.
  Testing::ByteImage wrongOwner = Testing::ByteImage().Reference("Vantrel::Playlist", 1) << "P";
  wrongOwner.Reference("Vantrel::Playlist", 2) << "Q";
  wrongOwner.Null() << std::uint32_t{0} << std::uint32_t{0};
  failed = false;
  Read(wrongOwner.bytes, &failed);
  EXPECT_TRUE(failed);
  // A track count no bytes back.
  const Testing::ByteImage tracks = Testing::ByteImage().Reference("Vantrel::Playlist", 1)
                                    << "P" << std::uint8_t{0} << std::uint32_t{1000};
  failed = false;
  Read(tracks.bytes, &failed);
  EXPECT_TRUE(failed);
}

}  // namespace

namespace {

// A playlist listed by a jukebox that does not own it forgets its owner, so
// that it never names a jukebox that has gone.
TEST_F(SilentJukeBoxTest, APlaylistListedByAnotherJukeBoxForgetsItsOwner) {
  // Jukebox 1 lists playlist 2, whose owner is jukebox 3 (written whole inside).
  Testing::ByteImage image = Testing::ByteImage().Reference("Vantrel::JukeBox", 1) << std::uint32_t{0}
                                                                                   << std::uint32_t{1};
  image.Reference("Vantrel::Playlist", 2) << "Stray";
  image.Reference("Vantrel::JukeBox", 3) << std::uint32_t{0} << std::uint32_t{0};
  image.Null() << std::int32_t{-1} << std::int32_t{0} << std::uint8_t{0} << std::uint8_t{0} << std::uint8_t{0}
               << 1.0f << 0.0f << 0.0f << 0.0f << 0.0f << std::uint8_t{0};
  image << std::uint32_t{0};
  image.Null() << std::int32_t{-1} << std::int32_t{0} << std::uint8_t{0} << std::uint8_t{0} << std::uint8_t{0}
               << 1.0f << 0.0f << 0.0f << 0.0f << 0.0f << std::uint8_t{0};
  bool failed = true;
  const Core::SmartPtr<Core::Object> object = Read(image.bytes, &failed);
  EXPECT_FALSE(failed);
  auto* loaded = dynamic_cast<JukeBox*>(object.Get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetPlaylistCount(), 1);
  EXPECT_EQ(loaded->GetPlaylist(0)->GetName(), "Stray");
  EXPECT_EQ(loaded->GetPlaylist(0)->GetOwner(), nullptr);
  // Saving it again writes no owner.
  Core::MemoryFile file;
  loaded->GetPlaylist(0)->Save(file);
  EXPECT_EQ(file.GetBuffer().bytes, (Testing::ByteImage() << "Stray").Null().U32(0).bytes);

  // Jukebox 3, named only as the owner, is held by nothing once read: it goes
  // with the record. Read often enough, one kept per read would need fresh
  // pool chunks.
  const int chunks = Core::MemoryPool::GetChunkCount(sizeof(JukeBox));
  for (int i = 0; i < 2 * Core::ElementsPerChunk; ++i) Read(image.bytes);
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(sizeof(JukeBox)), chunks);
}

}  // namespace
