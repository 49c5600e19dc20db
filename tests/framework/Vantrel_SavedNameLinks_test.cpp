// A saved sound's name and a jukebox's saved music name are read only where
// they really lead inside Resources: through a link below that folder to a
// folder or a file outside, or through one that leads nowhere yet, the record
// fails as one with ".." does; through a link that stays inside, the name is
// read. A name a sound keeps is judged again at every later bind (a copy, a
// clone, a save and load). The links lie in a scratch copy of the game's
// folder (this binary and the few files the names reach), and the copy of
// the binary, run from there, takes that folder for its own, as the engine
// finds Resources beside its executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "OS_Path.h"
#include "OpenWatch.h"
#include "ScratchGameFolder.h"
#include "SoundObjectTest.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Playlist.h"

using namespace SoundObjectTest;

namespace {

namespace fs = std::filesystem;

// Names the folder of the scratch copy to the run of the binary from there;
// any other run leaves the cases alone.
constexpr const char* ScratchVariable = "ZEPT_SCRATCH_GAME_FOLDER";
constexpr const char* ScratchSuite = "ScratchResourceLinks";

// A sound file in the folder outside the copy's Resources folder.
constexpr const char* OutsideSound = "click FX.wav";

// The links below the copy's Resources folder, each with what it points at
// ("@" stands for the copy's folder, see ScratchGameFolder::Link).
struct Link {
  const char* place;
  const char* target;
};
const Link Links[] = {
    {"FX/Outside", "@/outside"},
    {"FX/Outside FX.wav", "@/outside/click FX.wav"},
    {"FX/Climbing", "../../../outside"},
    {"Sounds/Outside FX.wav", "@/outside/click FX.wav"},
    {"FX/Sounds", "../Sounds"},
    {"FX/Inside FX.wav", "../Sounds/Shoot FX2.wav"},
    {"FX/Dangling FX.wav", "@/outside/later FX.wav"},
    {"FX/Dangling", "@/outside/later"},
    {"FX/Dangling Inside FX.wav", "../Sounds/later FX.wav"},
};

enum class Outcome { Read, Missing, Refused };

struct NameCase {
  const char* what;
  const char* place;  // below Resources, as a sound's record keeps it
  Outcome outcome;
};
const NameCase NameCases[] = {
    {"link to a folder outside", "FX\\Outside\\click FX.wav", Outcome::Refused},
    {"missing file behind a link to a folder outside", "FX\\Outside\\gone FX.wav", Outcome::Refused},
    {"link to a file outside", "FX\\Outside FX.wav", Outcome::Refused},
    {"relative link that climbs out", "FX\\Climbing\\click FX.wav", Outcome::Refused},
    {"link to a file outside, in the sounds folder", "Sounds\\Outside FX.wav", Outcome::Refused},
    {"link to a file outside that is not there yet", "FX\\Dangling FX.wav", Outcome::Refused},
    {"file behind a link to a folder outside that is not there yet", "FX\\Dangling\\click FX.wav",
     Outcome::Refused},
    {"link to a file inside that is not there yet", "FX\\Dangling Inside FX.wav", Outcome::Refused},
    {"link to a folder inside", "FX\\Sounds\\Shoot FX2.wav", Outcome::Read},
    {"missing file behind a link to a folder inside", "FX\\Sounds\\gone FX.wav", Outcome::Missing},
    {"link to a file inside", "FX\\Inside FX.wav", Outcome::Read},
    {"plain name", "FX\\PusherFX\\Run FX.wav", Outcome::Read},
    {"plain name in the sounds folder", "Sounds\\Shoot FX2.wav", Outcome::Read},
    {"missing file", "FX\\PusherFX\\gone FX.wav", Outcome::Missing},
};

// The files the names reach, copied from the built Resources folder.
const char* const CopiedFiles[] = {"Sounds/Shoot FX2.wav", "FX/PusherFX/Run FX.wav"};

// The game's folder copied with its binary and a few of its files, the links
// made in the copy's Resources folder, and the cases run by the copy of the
// binary from there. Nothing in the built Resources folder changes.
TEST(SavedNameLinks, NamesThroughALinkOutOfResourcesFailTheirRecords) {
  const ScratchGameFolder folder("zept saved name links", ScratchVariable);
  for (const char* file : CopiedFiles) folder.CopyResource(file);
  fs::copy_file(ScratchGameFolder::Built() / "Resources" / CopiedFiles[0], folder.Outside() / OutsideSound);
  for (const Link& link : Links) folder.Link(link.place, link.target);
  folder.RunSuite(ScratchSuite);
}

// The cases, run only by the copy of the binary in the scratch folder.
class ScratchResourceLinks : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    if (!ScratchGameFolder::IsCopyRun(ScratchVariable)) {
      GTEST_SKIP() << "run by SavedNameLinks from the scratch copy of the game's folder";
    }
    StartEngine(false);
  }
};

TEST_F(ScratchResourceLinks, ASoundRecordOpensOnlyWhereItsNameReallyLeads) {
  for (const NameCase& c : NameCases) {
    // A file of the sounds folder is also named bare, as records name it.
    std::vector<std::string> names{c.place};
    const std::string sounds = "Sounds\\";
    const std::string place = c.place;
    if (place.compare(0, sounds.size(), sounds) == 0) names.push_back(place.substr(sounds.size()));
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(c.what) + ": " + name);
      const auto [sound, failed] = LoadSoundNaming(name);
      EXPECT_EQ(failed, c.outcome == Outcome::Refused);
      EXPECT_EQ(static_cast<bool>(sound->GetBuffer()), c.outcome == Outcome::Read);
      if (c.outcome != Outcome::Refused) {
        EXPECT_EQ(sound->GetFileName(), ResourcePath(c.place));
      }
    }
  }
}

TEST_F(ScratchResourceLinks, AJukeBoxRecordOpensOnlyWhereItsMusicNamesReallyLead) {
  for (const NameCase& c : NameCases) {
    const std::string saved = std::string("\\Resources\\") + c.place;
    SCOPED_TRACE(std::string(c.what) + ": " + saved);
    const auto [jukebox, failed] = LoadJukeBoxNaming(saved);
    EXPECT_EQ(failed, c.outcome == Outcome::Refused);
    const std::size_t opened = jukebox ? jukebox->GetSounds().size() : 0;
    EXPECT_EQ(opened, c.outcome == Outcome::Read ? 1u : 0u);
    if (opened == 1) {
      EXPECT_EQ(jukebox->GetSounds()[0].GetFileName(), ResourcePath(c.place));
    }
  }
}

// A name a sound keeps from its record is judged again wherever it is bound
// later: once its link has turned to a folder outside, or the file a link
// led nowhere to has been made outside, neither a load nor a copy, a clone
// or a save and load of the sound opens that file. Checked by what is bound
// (no buffer) and by the file's opens.
TEST_F(ScratchResourceLinks, AKeptNameOpensNothingOutsideOnceItsLinkLeadsThere) {
  const fs::path bin = OS::ExecutableFolder();
  const fs::path outside = ScratchGameFolder::OutsideOfCopy();
  const fs::path turning = bin / "Resources" / "FX" / "Turning";
  const auto turn = [&](const fs::path& target) {
    fs::remove(turning);
    fs::create_symlink(target, turning);
  };
  struct Case {
    const char* what;
    const char* place;
    bool turns;  // through FX\Turning, which leads inside at the load and outside after
    Outcome atLoad;
    const char* madeOutside;  // the file made outside after the load
  };
  const Case cases[] = {
      {"a link to a file outside that is not there yet", "FX\\Dangling FX.wav", false, Outcome::Refused,
       "later FX.wav"},
      {"a missing file behind a link that turns outside", "FX\\Turning\\later FX.wav", true, Outcome::Missing,
       "later FX.wav"},
      {"a bound file behind a link that turns outside", "FX\\Turning\\Shoot FX2.wav", true, Outcome::Read,
       "Shoot FX2.wav"},
  };
  OpenWatch watch(outside);
  ASSERT_TRUE(watch.Works());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.turns) turn("../Sounds");
    const auto [sound, failed] = LoadSoundNaming(c.place);
    EXPECT_EQ(failed, c.atLoad == Outcome::Refused);
    EXPECT_EQ(static_cast<bool>(sound->GetBuffer()), c.atLoad == Outcome::Read);
    if (c.turns) turn(outside);
    // A sound of another length than any the names reached at the load.
    fs::copy_file(bin / "Resources" / CopiedFiles[1], outside / c.madeOutside, fs::copy_options::overwrite_existing);
    watch.Opened();
    if (c.atLoad == Outcome::Refused) {
      EXPECT_TRUE(LoadSoundNaming(c.place).second);
    } else {
      EXPECT_FALSE(SoundHandle(ENGINE_NEW Vantrel::Sound(*sound))->GetBuffer()) << "a copy";
      EXPECT_FALSE(SoundHandle(sound->Clone())->GetBuffer()) << "a clone";
      Core::MemoryFile saved;
      sound->Save(saved);
      Core::MemoryFile reader(saved.GetBuffer().GetData(), saved.GetBuffer().GetSize());
      SoundHandle loaded(ENGINE_NEW Vantrel::Sound());
      loaded->Load(reader);
      EXPECT_TRUE(reader.HasFailed()) << "a save and load";
      EXPECT_FALSE(loaded->GetBuffer());
    }
    EXPECT_EQ(watch.Opened(), "");
    fs::remove(outside / c.madeOutside);
  }
  fs::remove(turning);
}

}  // namespace
