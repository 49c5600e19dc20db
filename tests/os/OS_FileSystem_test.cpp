/*
 * Checks file-system calls against real folders under the test temp directory, and the search for
 * the user's documents folder against plain text, a made-up home and a headless test's own folder.
 * Two fixtures rebuild their tree before a test and delete it afterwards, so a test may change
 * files freely. Calls under test get paths with backslashes below the folder, while the outcome is
 * checked through std::filesystem with native paths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "OS_FileSystem.h"
#include "OS_Headless.h"
#include "ScopedEnvironment.h"

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A run that ended before its TearDown leaves its files behind, and they would show up in the
    // exact listings below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    // Created out of order and in mixed case, so that only a sorted listing passes, with capitals
    // ahead of small letters.
    for (const char* name : {"b.txt", "a.txt", "C.txt"}) std::ofstream(folder / name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Engine paths use backslashes below the folder.
  std::string EnginePath(const std::string& name) const { return folder.string() + "\\" + name; }

  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_fs_test";
};

}  // namespace

TEST_F(FileSystemTest, ListingIsSortedAndKeepsDotEntries) {
  // The entry already there shows that names are appended and only the new ones sorted: sorting
  // the whole vector would move "kept" between "b.txt" and "sub".
  std::vector<std::string> names = {"kept"};
  ASSERT_TRUE(OS::ListDirectory(folder.string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"kept", ".", "..", "C.txt", "a.txt", "b.txt", "sub"}));

  // An empty folder still gives its two dot entries, which tells it from a missing one.
  std::vector<std::string> empty;
  ASSERT_TRUE(OS::ListDirectory(EnginePath("sub"), empty));
  EXPECT_EQ(empty, (std::vector<std::string>{".", ".."}));
}

TEST_F(FileSystemTest, MissingFolderListsNothing) {
  std::vector<std::string> names;
  EXPECT_FALSE(OS::ListDirectory(EnginePath("missing"), names));
  EXPECT_TRUE(names.empty());
}

TEST_F(FileSystemTest, Attributes) {
  struct Case {
    std::string path;
    bool exists;
    bool directory;
    bool special;
  };
  // The device /dev/null exists but is neither a folder nor an ordinary file, so it is the one
  // case marked special.
  const Case cases[] = {
      {EnginePath("a.txt"), true, false, false},
      {EnginePath("sub"), true, true, false},
      {EnginePath("missing"), false, false, false},
      {"/dev/null", true, false, true},
  };
  for (const Case& c : cases) {
    const OS::FileAttributes attributes = OS::GetFileAttributes(c.path);
    EXPECT_EQ(attributes.exists, c.exists) << c.path;
    EXPECT_EQ(attributes.directory, c.directory) << c.path;
    EXPECT_EQ(attributes.special, c.special) << c.path;
  }
}

// ---- the documents folder ----

TEST(DocumentsDirectory, UserDirsEntries) {
  struct Case {
    const char* text;
    const char* documents;
  };
  // $HOME becomes the second argument, a closing slash is dropped and \" becomes a plain quote.
  // The last valid line wins: "/first" then "/second" gives "/second", but a relative path after
  // "/kept" leaves "/kept" standing.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/home/ann/Dokumente"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/data/docs\"\n",
       "/data/docs"},
      {"  XDG_DOCUMENTS_DIR = \"$HOME/My Documents/\"\n", "/home/ann/My Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ann"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Say \\\"hi\\\"\"\n", "/home/ann/Say \"hi\""},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second"},
      // What the desktop's own lookup ignores: relative paths, other
      // variables, other forms of the value, a cut-off line.
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
      {"XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},
      {"XDG_DOCUMENTS_DIRS=\"/x\"\n", ""},
      {"#XDG_DOCUMENTS_DIR=\"/x\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"/cut", ""},
      {"XDG_DOCUMENTS_DIR=\"/kept\"\nXDG_DOCUMENTS_DIR=\"relative\"\n", "/kept"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OS::DocumentsDirectoryFromUserDirs(c.text, "/home/ann"), c.documents) << c.text;
  }
  // With no home known, an entry built on $HOME gives nothing rather than "/Documents" at the
  // root.
  EXPECT_EQ(OS::DocumentsDirectoryFromUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", ""), "");
}

// The desktop lookup from the environment: the user-dirs file first, then
// $HOME/Documents.
class DocumentsLookupTest : public ::testing::Test {
 protected:
  // Both variables are settled before any lookup, so the settings of whoever runs the test cannot
  // decide the result.
  void SetUp() override {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / ".config");
    environment.Set("HOME", home.string());
    environment.Unset("XDG_CONFIG_HOME");
  }
  void TearDown() override { std::filesystem::remove_all(home); }

  ScopedEnvironment environment;
  const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "zept home";
};

TEST_F(DocumentsLookupTest, UserDirsThenHome) {
  // Neither the user-dirs file nor the Documents folder exists yet, so the fallback names a path
  // without requiring it to be there.
  EXPECT_EQ(OS::FindUserDocumentsDirectory(), home.string() + "/Documents");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the next
  // lookup reads it.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  EXPECT_EQ(OS::FindUserDocumentsDirectory(), home.string() + "/Papers");

  // XDG_CONFIG_HOME moves the file; a relative one is not taken.
  const std::filesystem::path config = home / "elsewhere";
  std::filesystem::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
  environment.Set("XDG_CONFIG_HOME", config.string());
  EXPECT_EQ(OS::FindUserDocumentsDirectory(), "/srv/docs");
  // The lookup goes back to .config below HOME and finds Papers again, not the /srv/docs of the
  // folder set before.
  environment.Set("XDG_CONFIG_HOME", "elsewhere");
  EXPECT_EQ(OS::FindUserDocumentsDirectory(), home.string() + "/Papers");

  // Without HOME the password file's home stands in.
  environment.Unset("HOME");
  environment.Unset("XDG_CONFIG_HOME");
  // The account's home differs between machines, so only the form of the answer can be checked.
  const std::string found = OS::FindUserDocumentsDirectory();
  EXPECT_FALSE(found.empty());
  EXPECT_NE(found.find('/'), std::string::npos);
}

// ---- folders and whole-file replacement ----

TEST_F(FileSystemTest, CreateDirectoriesMakesTheParentsToo) {
  EXPECT_TRUE(OS::CreateDirectories(EnginePath("one\\two\\three")));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "one" / "two" / "three"));
  // Folders that are already there count as success, so a caller need not look first.
  EXPECT_TRUE(OS::CreateDirectories(EnginePath("one\\two")));
  // A plain file stands where a parent folder is needed, so the call fails.
  EXPECT_FALSE(OS::CreateDirectories(EnginePath("a.txt\\below")));
  EXPECT_FALSE(OS::CreateDirectories(""));
}

TEST_F(FileSystemTest, ReplaceFilePutsTheNewFileInPlace) {
  std::ofstream(folder / "new.tmp") << "new";
  // The target already exists with "x" in it, so this covers overwriting as well as the move.
  ASSERT_TRUE(OS::ReplaceFile(EnginePath("new.tmp"), EnginePath("a.txt")));
  std::ifstream in(folder / "a.txt");
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "new");
  EXPECT_FALSE(std::filesystem::exists(folder / "new.tmp"));

  // Into a folder that is not there: the new file goes, nothing else changes.
  std::ofstream(folder / "new.tmp") << "newer";
  // The source is used up even on failure, so a caller cannot try again with the same temporary
  // file.
  EXPECT_FALSE(OS::ReplaceFile(EnginePath("new.tmp"), EnginePath("missing\\a.txt")));
  EXPECT_FALSE(std::filesystem::exists(folder / "new.tmp"));
  EXPECT_FALSE(OS::ReplaceFile(EnginePath("absent.tmp"), EnginePath("a.txt")));
  EXPECT_TRUE(std::filesystem::exists(folder / "a.txt"));
}

TEST_F(FileSystemTest, RemoveFileTakesFilesNotFolders) {
  EXPECT_TRUE(OS::RemoveFile(EnginePath("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
  // A file already gone counts as removed; the result tells whether the path is free of a file,
  // not whether this call deleted one.
  EXPECT_TRUE(OS::RemoveFile(EnginePath("a.txt")));
  // The folder is empty, so it is refused for being a folder and not for what it holds.
  EXPECT_FALSE(OS::RemoveFile(EnginePath("sub")));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
}

// A test's documents folder is never the user's: a fresh empty folder of its
// own until a test names one, a new one after every reset.
TEST_F(HeadlessTest, HeadlessDocumentsFolderIsTheTestsOwn) {
  const std::string first = OS::GetDocumentsDirectory();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(std::filesystem::is_directory(first));
  EXPECT_TRUE(std::filesystem::is_empty(first));
  // Asking again gives the same folder, so files written through one call are found through the
  // next.
  EXPECT_EQ(OS::GetDocumentsDirectory(), first);
  // Leaves something inside, so the reset further down has to delete a folder that is not empty.
  std::ofstream(std::filesystem::path(first) / "spl.txt") << "x";

  OS::Headless::SetDocumentsDirectory("/chosen/by/test");
  EXPECT_EQ(OS::GetDocumentsDirectory(), "/chosen/by/test");
  // An empty name is a choice too: it is handed back as it is and does not bring the test's own
  // folder back.
  OS::Headless::SetDocumentsDirectory("");
  EXPECT_EQ(OS::GetDocumentsDirectory(), "");

  // The reset both deletes the first folder and forgets the chosen name, so the next call makes a
  // new, empty folder under another path.
  OS::Headless::Reset();
  EXPECT_FALSE(std::filesystem::exists(first));
  const std::string second = OS::GetDocumentsDirectory();
  EXPECT_NE(second, first);
  EXPECT_TRUE(std::filesystem::is_empty(second));
}
