// A saved sound's name and a jukebox's saved music name are read only where
// they really lead inside Resources: through a link below that folder to a
// folder or a file outside, the record fails as one with ".." does; through a
// link that stays inside, the name is read. The links lie in a scratch copy
// of the game's folder (this binary and the few files the names reach), and
// the copy of the binary, run from there, takes that folder for its own, as
// the engine finds Resources beside its executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
constexpr int ScratchTests = 2;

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
};

TEST_F(ScratchResourceLinks, ASoundRecordOpensOnlyWhereItsNameReallyLeads) {
  Core::MemoryFile objectPart;
  SoundHandle(ENGINE_NEW Vantrel::Sound())->Vantrel::GameObject::Save(objectPart);
  // The sound read from a record holding the name, and whether the stream failed.
  auto load = [&](const std::string& saved) {
    const Testing::ByteImage image = Testing::ByteImage().Append(objectPart.GetBuffer().bytes)
                                     << saved << std::int32_t{0} << 0.0f << std::uint8_t{0} << 1.0f << 1.0f
                                     << 1.0f << std::uint8_t{0} << std::uint8_t{0};
    Core::MemoryFile reader(image.bytes.data(), static_cast<int>(image.bytes.size()));
    SoundHandle sound(ENGINE_NEW Vantrel::Sound());
    sound->Load(reader);
    return std::make_pair(sound, reader.HasFailed());
  };
  for (const NameCase& c : NameCases) {
    // A file of the sounds folder is also named bare, as records name it.
    std::vector<std::string> names{c.place};
    const std::string sounds = "Sounds\\";
    const std::string place = c.place;
    if (place.compare(0, sounds.size(), sounds) == 0) names.push_back(place.substr(sounds.size()));
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(c.what) + ": " + name);
      const auto [sound, failed] = load(name);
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

}  // namespace
