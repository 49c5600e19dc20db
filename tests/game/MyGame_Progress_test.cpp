#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MyGameTestSupport.h"
#include "MyGame_ProgressFile.h"

namespace MyGameTest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Array = std::array<std::int32_t, 10>;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Ten little-endian int32.
Bytes Image(const Array& values) {
  Bytes bytes;
  for (const std::int32_t value : values) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b)));
  }
  return bytes;
}

Array Of(const std::int32_t (&values)[10]) {
  Array out{};
  for (int k = 0; k < 10; ++k) out[static_cast<std::size_t>(k)] = values[k];
  return out;
}

class ProgressTest : public MyGameTestBase {
 protected:
  fs::path LevelsFile() const { return SaveFolder() / "spl.txt"; }
  fs::path PhotosFile() const { return SaveFolder() / "spi.txt"; }
  // The level script's side of completing "Level_<number>".
  void Complete(int number, int next) {
    game->completedLevels[number - 1] = 1;
    game->FinishLevel(next);
  }
};

TEST_F(ProgressTest, TheFirstRunMakesTheFolderAndNoFileUntilALevelIsCompleted) {
  Boot();
  EXPECT_TRUE(fs::is_directory(SaveFolder()));
  EXPECT_FALSE(fs::exists(LevelsFile()));
  EXPECT_FALSE(fs::exists(PhotosFile()));
  EXPECT_EQ(Of(game->completedLevels), Array{});
  EXPECT_EQ(Of(game->photos), Array{});

  GoTo("Level_1");
  game->inputLocked = 1;
  game->fireLocked = 1;
  Complete(1, 2);
  Bytes expected(40, 0);
  expected[0] = 1;
  EXPECT_EQ(ReadBytes(LevelsFile()), expected);
  EXPECT_FALSE(fs::exists(PhotosFile()));
  EXPECT_FALSE(fs::exists(SaveFolder() / "spl.txt.tmp"));
  EXPECT_EQ(game->inputLocked, 0);
  EXPECT_EQ(game->fireLocked, 0);
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_2");
}

// The documents folder need not exist yet: the save folder comes with its parents.
TEST_F(ProgressTest, TheSaveFolderIsMadeWithItsParents) {
  const fs::path deep = documents / "not" / "there";
  OS::Headless::SetDocumentsDirectory(deep.string());
  Boot();
  EXPECT_TRUE(fs::is_directory(deep / "ZEPT_Saves"));
  EXPECT_EQ(game->levelsFile, Core::String(deep.string()) + "\\ZEPT_Saves\\spl.txt");
  EXPECT_EQ(game->photosFile, Core::String(deep.string()) + "\\ZEPT_Saves\\spi.txt");
}

// What a file of any length reads as: the leading values it supplies, a
// partial one keeping its other bytes (0 at start-up), nothing past 40 bytes;
// any value but 0 counts as set.
TEST_F(ProgressTest, FilesOfAnyLengthReadAtStartUp) {
  struct Case {
    const char* what;
    Bytes file;
    Array read;
  };
  Bytes fifty = Image({1, 0, 1, 0, 1, 0, 1, 0, 1, 1});
  fifty.resize(50, 0xFF);
  const Case cases[] = {
      {"12 bytes", Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 1, 1}},
      {"6 bytes", Bytes{1, 0, 0, 0, 0x34, 0x12}, {1, 0x1234}},
      {"50 bytes", fifty, {1, 0, 1, 0, 1, 0, 1, 0, 1, 1}},
      {"empty", Bytes{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(SaveFolder());
    WriteBytes(LevelsFile(), c.file);
    WriteBytes(PhotosFile(), c.file);
    Start();
    harness->RunPass();
    EXPECT_EQ(Of(game->completedLevels), c.read);
    EXPECT_EQ(Of(game->photos), c.read);
    // Reading leaves the files as they were.
    EXPECT_EQ(ReadBytes(LevelsFile()), c.file);
    harness->Shutdown();
  }
}

TEST_F(ProgressTest, ValuesOtherThanOneAreWrittenBackUnchanged) {
  fs::create_directories(SaveFolder());
  WriteBytes(LevelsFile(), Image({0, 0, 0, 7, 0, 0, 0, 0, 0, -1}));
  Boot();
  Complete(1, 2);
  EXPECT_EQ(ReadBytes(LevelsFile()), Image({1, 0, 0, 7, 0, 0, 0, 0, 0, -1}));
}

TEST_F(ProgressTest, FinishingALevelAsksForTheNextByNumber) {
  struct Case {
    int finished;
    int next;
    const char* leadsTo;
  };
  const Case cases[] = {{1, 2, "Level_2"}, {4, 5, "Level_5"}, {5, 6, "Level_6"}, {9, 10, "Level_10"},
                        {10, 99, "LevelSelect"}};
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leadsTo);
    Complete(c.finished, c.next);
    harness->RunPasses(2);
    EXPECT_EQ(LevelName(), c.leadsTo);
  }
  EXPECT_EQ(ReadBytes(LevelsFile()), Image({1, 0, 0, 1, 1, 0, 0, 0, 1, 1}));
}

// The endings read the arrays as finishing leaves them, whatever came from the
// file; only finishing raises the flags.
TEST_F(ProgressTest, FinishingWithEveryLevelCompletedRaisesTheEndingFlags) {
  fs::create_directories(SaveFolder());
  WriteBytes(LevelsFile(), Image({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  WriteBytes(PhotosFile(), Image({1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  Boot();
  EXPECT_EQ(game->allLevelsCompleted, 0);
  harness->RunPasses(5);
  EXPECT_EQ(LevelName(), "Opening");
  GoTo("Level_3");
  Complete(3, 4);
  EXPECT_EQ(game->allLevelsCompleted, 1);
  EXPECT_EQ(game->allPhotosCollected, 0);
}

TEST_F(ProgressTest, AResetWritesTwoZeroFilesAndClearsTheEndingFlags) {
  fs::create_directories(SaveFolder());
  WriteBytes(LevelsFile(), Image({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  WriteBytes(PhotosFile(), Image({1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
  Boot();
  game->allLevelsCompleted = 1;
  game->endingShown = 1;
  game->allPhotosCollected = 1;
  game->altEndingShown = 1;
  game->ResetProgress();
  EXPECT_EQ(ReadBytes(LevelsFile()), Bytes(40, 0));
  EXPECT_EQ(ReadBytes(PhotosFile()), Bytes(40, 0));
  EXPECT_EQ(Of(game->completedLevels), Array{});
  EXPECT_EQ(Of(game->photos), Array{});
  EXPECT_EQ(game->allLevelsCompleted, 0);
  EXPECT_EQ(game->endingShown, 0);
  EXPECT_EQ(game->allPhotosCollected, 0);
  EXPECT_EQ(game->altEndingShown, 0);
}

// The level select reads the files again without clearing first.
TEST_F(ProgressTest, AReReadKeepsWhatAShortFileDoesNotSupply) {
  Boot();
  for (int k = 0; k < 10; ++k) {
    game->completedLevels[k] = 1;
    game->photos[k] = 1;
  }
  WriteBytes(LevelsFile(), Bytes{0, 0, 0, 0});
  game->ReadProgress();
  EXPECT_EQ(Of(game->completedLevels), (Array{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Of(game->photos), (Array{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// ---- writes that cannot happen ----

// The temporary name taken by something that is not a file: nothing can be
// written, the old file stays whole and the game goes on with what it knows.
// The player is told on one line naming the file where the system has it;
// further failures of that file say nothing more until a write of it lands
// again. The other file is told of on its own.
TEST_F(ProgressTest, AWriteThatCannotHappenLeavesTheOldFileWholeAndIsToldOnce) {
  fs::create_directories(SaveFolder() / "spl.txt.tmp");
  const Bytes old = Image({1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  WriteBytes(LevelsFile(), old);
  Boot();
  Complete(3, 4);
  EXPECT_EQ(ReadBytes(LevelsFile()), old);
  EXPECT_TRUE(fs::is_directory(SaveFolder() / "spl.txt.tmp"));
  EXPECT_EQ(game->completedLevels[2], 1);
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_4");
  ASSERT_EQ(harness->GetReports().size(), 1u);
  const std::string& line = harness->GetReports()[0];
  EXPECT_EQ(line.rfind("Progress not saved", 0), 0u) << line;
  EXPECT_NE(line.find((SaveFolder() / "spl.txt").string()), std::string::npos) << line;
  Complete(4, 5);
  EXPECT_EQ(harness->GetReports().size(), 1u);

  fs::create_directories(SaveFolder() / "spi.txt.tmp");
  game->photos[0] = 1;
  game->WritePhotos();
  EXPECT_EQ(harness->GetReports().size(), 2u);
  EXPECT_FALSE(fs::exists(PhotosFile()));

  fs::remove(SaveFolder() / "spl.txt.tmp");
  Complete(5, 6);
  EXPECT_EQ(ReadBytes(LevelsFile()), Image({1, 1, 1, 1, 1}));
  EXPECT_EQ(harness->GetReports().size(), 2u);
  fs::create_directories(SaveFolder() / "spl.txt.tmp");
  Complete(6, 7);
  EXPECT_EQ(harness->GetReports().size(), 3u) << "a failure after a write that landed is told again";
}

// A link left under the temporary name is removed, not written through.
TEST_F(ProgressTest, ALinkUnderTheTemporaryNameIsNotFollowed) {
  fs::create_directories(SaveFolder());
  const fs::path elsewhere = documents / "elsewhere.txt";
  WriteBytes(elsewhere, Bytes{9, 9, 9});
  fs::create_symlink(elsewhere, SaveFolder() / "spl.txt.tmp");
  Boot();
  Complete(2, 3);
  EXPECT_EQ(ReadBytes(elsewhere), (Bytes{9, 9, 9}));
  EXPECT_EQ(ReadBytes(LevelsFile()), Image({0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(SaveFolder() / "spl.txt.tmp")));
}

// A documents folder on a file system nobody writes to, root included: no
// save folder, no file, the progress of the run in memory, and the player
// told so at the first write.
TEST_F(ProgressTest, AnUnwritableDocumentsFolderKeepsProgressInMemory) {
  OS::Headless::SetDocumentsDirectory("/proc/self/fdinfo");
  Boot();
  EXPECT_FALSE(fs::exists("/proc/self/fdinfo/ZEPT_Saves"));
  EXPECT_TRUE(harness->GetReports().empty());
  Complete(1, 2);
  EXPECT_EQ(game->completedLevels[0], 1);
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_2");
  EXPECT_EQ(harness->GetReports().size(), 1u);
}

// No documents folder at all: empty paths, nothing opened, one report line.
TEST_F(ProgressTest, WithoutADocumentsFolderProgressLivesInMemory) {
  OS::Headless::SetDocumentsDirectory("");
  Boot();
  EXPECT_TRUE(game->levelsFile.empty());
  EXPECT_TRUE(game->photosFile.empty());
  ASSERT_EQ(harness->GetReports().size(), 1u);
  EXPECT_NE(harness->GetReports().front().find("documents"), std::string::npos);
  Complete(1, 2);
  game->ResetProgress();
  game->ReadProgress();
  EXPECT_EQ(Of(game->completedLevels), Array{});
  EXPECT_FALSE(fs::exists(fs::current_path() / "spl.txt"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "spl.txt.tmp"));
  EXPECT_FALSE(fs::exists(fs::path("/ZEPT_Saves")));
}

// The file routine alone: what reaches the disk is exactly the values.
TEST(ProgressFile, WritesTenLittleEndianValuesAndReadsThemBack) {
  const fs::path folder = fs::path(::testing::TempDir()) / "zept progress file";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const Core::String path = Core::String(folder.string()) + "\\spi.txt";
  const std::int32_t values[10] = {1, 0, 7, -1, 0x01020304, 0, 0, 0, 0, 1};
  ASSERT_TRUE(ProgressFile::Write(path, values, 10));
  EXPECT_EQ(ReadBytes(folder / "spi.txt"), Image(Of(values)));
  std::int32_t read[10] = {};
  ProgressFile::Read(path, read, 10);
  EXPECT_EQ(Of(read), Of(values));
  EXPECT_FALSE(ProgressFile::Write(Core::String(folder.string()) + "\\missing\\spi.txt", values, 10));
  EXPECT_FALSE(fs::exists(folder / "missing"));
  fs::remove_all(folder);
}

// Writes that fail, each tried in a forked process, which changes what that
// process may write; the test process then finds the old file whole and no
// ".tmp" left. The folder lies where any user may pass through.
class ProgressFileFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forked at the statement, so the child writes where this process looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(folder / "spl.txt", old);
  }
  void TearDown() override {
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
  }

  // Exits 0 when the write reported its failure.
  [[noreturn]] void TryToWrite() const {
    const std::int32_t values[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::_Exit(ProgressFile::Write(Core::String(folder.string()) + "\\spl.txt", values, 10) ? 1 : 0);
  }
  void ExpectTheOldFileWhole() const {
    EXPECT_EQ(ReadBytes(folder / "spl.txt"), old);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "spl.txt.tmp")));
  }

  const fs::path folder = fs::temp_directory_path() / ("zept progress failure " + std::to_string(getpid()));
  const Bytes old = Image({1, 0, 0, 0, 0, 0, 0, 0, 0, 1});
};

// The disk takes 20 of the 40 bytes: the process may not write a file larger.
TEST_F(ProgressFileFailure, AFullDiskLeavesTheOldFileWhole) {
  const auto child = [this] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20, 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    TryToWrite();
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  ExpectTheOldFileWhole();
}

// A folder the user may not write to; a privileged run gives up its
// privileges first, as root writes anywhere.
TEST_F(ProgressFileFailure, AReadOnlyFolderLeavesTheOldFileWhole) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto child = [this] {
    constexpr uid_t Nobody = 65534;
    if (geteuid() == 0 && (setresgid(Nobody, Nobody, Nobody) != 0 || setresuid(Nobody, Nobody, Nobody) != 0)) {
      std::_Exit(2);
    }
    TryToWrite();
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  ExpectTheOldFileWhole();
}

}  // namespace
}  // namespace MyGameTest
