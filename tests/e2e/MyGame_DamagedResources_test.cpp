// The game over a copy of its resources in which one picture, one sound or
// one font has been deleted, cut short or overwritten: each run reaches its
// level on the fallback, and standard error holds one line naming the file
// by its system path and saying what is wrong with it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OS_Path.h"

namespace {

namespace fs = std::filesystem;

// Files Level_1 opens as it is built, each named in a report by its kind and,
// when words are written over its start, by what a file of other content is
// not (or, for a text whose lines no longer read, "damaged"). The picture
// sheet's index is read with the folder of the level's pictures.
struct GameFile {
  const char* name;  // of the test case
  const char* kind;
  const char* relativePath;  // below Resources/
  const char* overwritten;
};

constexpr GameFile Picture{"Picture", "Picture", "Animations/LEVEL1FAN.png", "not an image"};
constexpr GameFile Sound{"Sound", "Sound", "FX/PusherFX/Run FX.wav", "not a sound"};
constexpr GameFile Font{"Font", "Glyph file", "Fonts/GameLevelFont0/GameLevelFont0.fbf", "not a glyph file"};
constexpr GameFile SheetIndex{"PictureSheetIndex", "Picture-sheet index", "Animations/LevelSelectButtons.png.pictures",
                              "damaged"};

enum class Damage { None, Deleted, CutShort, Overwritten };

struct Case {
  GameFile file;
  Damage damage;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const damages[] = {"Whole", "Deleted", "CutShort", "Overwritten"};
  if (info.param.damage == Damage::None) return "NothingDamaged";
  return std::string(info.param.file.name) + damages[static_cast<int>(info.param.damage)];
}

// The copy as it was made first: the game reaches its level without a word.
std::vector<Case> Cases() {
  std::vector<Case> cases{{Picture, Damage::None}};
  for (const GameFile& file : {Picture, Sound, Font, SheetIndex}) {
    for (const Damage damage : {Damage::Deleted, Damage::CutShort, Damage::Overwritten}) cases.push_back({file, damage});
  }
  return cases;
}

std::string Reason(const Case& c) {
  switch (c.damage) {
    case Damage::None: return "";
    case Damage::Deleted: return "missing";
    case Damage::CutShort: return "cut short";
    case Damage::Overwritten: break;
  }
  return c.file.overwritten;
}

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One copy of the game and its resources for a whole suite: the route
// player, which runs the game on the headless back end as the tests do and
// finds its files beside itself, as the game does.
class GameCopy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = fs::path(::testing::TempDir()) / ("zept damaged resources " + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "bin");
    const fs::path built = OS::ExecutableFolder();
    fs::copy_file(built / "route_run", home / "bin" / "route_run");
    fs::copy(built / "Resources", home / "bin" / "Resources", fs::copy_options::recursive);
    // No input at all: the level runs until the player's time is up.
    std::ofstream(home / "idle.route") << "# no input\n";
    // The path the game is given, as the system resolves the folder it runs from.
    bin = fs::canonical(home / "bin");
  }
  static void TearDownTestSuite() { fs::remove_all(home); }

  // Runs the game into Level_1; its status, standard output and error kept.
  int RunGame() const {
    const std::string command = "cd \"" + bin.string() + "\" && ./route_run Level_1 \"" +
                                (home / "idle.route").string() + "\" > \"" + (home / "out.txt").string() +
                                "\" 2> \"" + (home / "err.txt").string() + "\"";
    return std::system(command.c_str());
  }

  // The run ended by itself in Level_1, which it ran to the end.
  static void ExpectTheLevelReached(int status) {
    ASSERT_TRUE(WIFEXITED(status)) << "the game ended on a signal: " << status;
    const std::vector<std::string> out = Lines(home / "out.txt");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("level Level_1 -> Level_1 after ", 0), 0u) << out.back();
  }

  static fs::path home;
  static fs::path bin;
};

fs::path GameCopy::home;
fs::path GameCopy::bin;

class DamagedResources : public GameCopy, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedResources, TheGameReachesItsLevelAndNamesTheFileOnce) {
  const Case& c = GetParam();
  const fs::path file = bin / "Resources" / c.file.relativePath;
  const std::vector<char> whole = ReadBytes(file);
  ASSERT_GT(whole.size(), 64u) << file;
  switch (c.damage) {
    case Damage::None: break;
    case Damage::Deleted: fs::remove(file); break;
    case Damage::CutShort: WriteBytes(file, std::vector<char>(whole.begin(), whole.begin() + whole.size() / 2)); break;
    case Damage::Overwritten: {
      // Its beginning written over with words, its length kept.
      std::vector<char> overwritten = whole;
      const std::string words = "These words were written over the start of the file.";
      std::copy(words.begin(), words.end(), overwritten.begin());
      WriteBytes(file, overwritten);
      break;
    }
  }
  const int status = RunGame();
  WriteBytes(file, whole);

  ExpectTheLevelReached(status);
  const std::vector<std::string> expected =
      c.damage == Damage::None
          ? std::vector<std::string>{}
          : std::vector<std::string>{std::string(c.file.kind) + " \"" + file.string() + "\": " + Reason(c)};
  EXPECT_EQ(Lines(home / "err.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(OneFileDamaged, DamagedResources, ::testing::ValuesIn(Cases()), CaseName);

using ResourceFolder = GameCopy;

// Without its Resources folder the game still reaches its level. The first
// line says why every file is missing, and says it once; the files' own
// lines follow it.
TEST_F(ResourceFolder, AMissingFolderIsNamedFirstAndOnce) {
  const fs::path folder = bin / "Resources";
  const fs::path away = bin / "Resources moved away";
  struct Fault {
    const char* what;
    bool fileInItsPlace;
    const char* reason;
  };
  const Fault faults[] = {{"moved away", false, "missing"}, {"a file in its place", true, "not a folder"}};
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    fs::rename(folder, away);
    if (fault.fileInItsPlace) std::ofstream(folder) << "not a folder";
    const int status = RunGame();
    fs::remove(folder);
    fs::rename(away, folder);

    ExpectTheLevelReached(status);
    const std::vector<std::string> err = Lines(home / "err.txt");
    const std::string line = "Resources folder \"" + folder.string() + "\": " + fault.reason;
    ASSERT_GT(err.size(), 1u);
    EXPECT_EQ(err.front(), line);
    EXPECT_EQ(std::count(err.begin(), err.end(), line), 1);
  }
}

}  // namespace
