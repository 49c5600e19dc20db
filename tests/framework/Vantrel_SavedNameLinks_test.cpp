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
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ByteImage.h"
#include "OS_Path.h"
#include "ScopedEnvironment.h"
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
constexpr int ScratchTests = 3;

// A sound file beside the copy's Resources folder, in a folder of its own.
constexpr const char* OutsideFolder = "outside";
constexpr const char* OutsideSound = "click FX.wav";

// The links below the copy's Resources folder, each with what it points at:
// absolute targets below the copy's folder ("@" stands for it), relative ones
// as written.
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

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's folder copied with its binary and a few of its files, the links
// made in the copy's Resources folder, and the cases run by the copy of the
// binary from there. Nothing in the built Resources folder changes.
TEST(SavedNameLinks, NamesThroughALinkOutOfResourcesFailTheirRecords) {
  const fs::path home = fs::path(::testing::TempDir()) / "zept saved name links";
  fs::remove_all(home);
  const fs::path built = OS::ExecutableFolder();
  const fs::path resources = home / "bin" / "Resources";
  for (const char* file : CopiedFiles) {
    fs::create_directories((resources / file).parent_path());
    fs::copy_file(built / "Resources" / file, resources / file);
  }
  fs::create_directories(home / OutsideFolder);
  fs::copy_file(built / "Resources" / CopiedFiles[0], home / OutsideFolder / OutsideSound);
  fs::copy_file(built / OS::ExecutableName(), home / "bin" / OS::ExecutableName());
  const fs::path folder = fs::canonical(home);
  for (const Link& link : Links) {
    std::string target = link.target;
    if (target[0] == '@') target = folder.string() + target.substr(1);
    fs::create_symlink(target, resources / link.place);
  }

  const fs::path bin = fs::canonical(home / "bin");
  ScopedEnvironment environment;
  environment.Set(ScratchVariable, bin.string());
  environment.Unset("GTEST_TOTAL_SHARDS");
  environment.Unset("GTEST_SHARD_INDEX");
  const fs::path output = home / "output.txt";
  const std::string command = "cd \"" + bin.string() + "\" && ./" + OS::ExecutableName() +
                              " --gtest_filter=" + ScratchSuite + ".* > \"" + output.string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = ReadText(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] " + std::to_string(ScratchTests) + " tests."), std::string::npos)
      << "every case ran from the copy:\n"
      << text;
  fs::remove_all(home);
}

// The cases, run only by the copy of the binary in the scratch folder.
class ScratchResourceLinks : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    const char* scratch = std::getenv(ScratchVariable);
    if (!scratch || OS::ExecutableFolder() != scratch) {
      GTEST_SKIP() << "run by SavedNameLinks from the scratch copy of the game's folder";
    }
    StartEngine(false);
  }

  // The sound read from a record holding the name, and whether the stream failed.
  static std::pair<SoundHandle, bool> Load(const std::string& saved) {
    Core::MemoryFile objectPart;
    SoundHandle(ENGINE_NEW Vantrel::Sound())->Vantrel::GameObject::Save(objectPart);
    const Testing::ByteImage image = Testing::ByteImage().Append(objectPart.GetBuffer().bytes)
                                     << saved << std::int32_t{0} << 0.0f << std::uint8_t{0} << 1.0f << 1.0f
                                     << 1.0f << std::uint8_t{0} << std::uint8_t{0};
    Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
    SoundHandle sound(ENGINE_NEW Vantrel::Sound());
    sound->Load(reader);
    return std::make_pair(sound, reader.HasFailed());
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
      const auto [sound, failed] = Load(name);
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
    const Testing::ByteImage image = Testing::ByteImage().Reference("Vantrel::JukeBox", 1)
                                     << std::uint32_t{1} << saved << std::uint32_t{0} << std::uint8_t{0}
                                     << std::int32_t{-1} << std::int32_t{0} << std::uint8_t{0} << std::uint8_t{0}
                                     << std::uint8_t{0} << 1.0f << 0.0f << 0.0f << 0.0f << 0.0f << std::uint8_t{0};
    Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
    const Core::SmartPtr<Core::Object> object(reader.ReadObject());
    EXPECT_EQ(reader.HasFailed(), c.outcome == Outcome::Refused);
    const auto* jukebox = dynamic_cast<const Vantrel::JukeBox*>(object.Get());
    const std::size_t opened = jukebox ? jukebox->GetSounds().size() : 0;
    EXPECT_EQ(opened, c.outcome == Outcome::Read ? 1u : 0u);
    if (opened == 1) {
      EXPECT_EQ(jukebox->GetSounds()[0].GetFileName(), ResourcePath(c.place));
    }
  }
}

// The files of a folder opened since the last look, as inotify reports them.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& folder) : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (descriptor >= 0 && inotify_add_watch(descriptor, folder.c_str(), IN_OPEN | IN_ACCESS) < 0) {
      close(descriptor);
      descriptor = -1;
    }
  }
  ~OpenWatch() {
    if (descriptor >= 0) close(descriptor);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Works() const { return descriptor >= 0; }
  // One line per open or read, naming the file.
  std::string Opened() {
    std::string names;
    alignas(inotify_event) char events[4096];
    for (ssize_t read = 0; (read = ::read(descriptor, events, sizeof(events))) > 0;) {
      for (ssize_t at = 0; at < read;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        names += std::string(event->len ? event->name : "(the folder)") + "\n";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int descriptor;
};

// A name a sound keeps from its record is judged again wherever it is bound
// later: once its link has turned to a folder outside, or the file a link
// led nowhere to has been made outside, neither a load nor a copy, a clone
// or a save and load of the sound opens that file. Checked by what is bound
// (no buffer) and by the file's opens.
TEST_F(ScratchResourceLinks, AKeptNameOpensNothingOutsideOnceItsLinkLeadsThere) {
  const fs::path bin = OS::ExecutableFolder();
  const fs::path outside = bin.parent_path() / OutsideFolder;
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
    const auto [sound, failed] = Load(c.place);
    EXPECT_EQ(failed, c.atLoad == Outcome::Refused);
    EXPECT_EQ(static_cast<bool>(sound->GetBuffer()), c.atLoad == Outcome::Read);
    if (c.turns) turn(outside);
    // A sound of another length than any the names reached at the load.
    fs::copy_file(bin / "Resources" / CopiedFiles[1], outside / c.madeOutside, fs::copy_options::overwrite_existing);
    watch.Opened();
    if (c.atLoad == Outcome::Refused) {
      EXPECT_TRUE(Load(c.place).second);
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
