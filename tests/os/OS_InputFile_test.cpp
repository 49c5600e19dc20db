/*
 * Checks that OS::InputFile opens regular files alone and keeps 64-bit positions. Both tests build
 * their files under one shared temporary folder and remove it as they finish, so they must not run
 * at the same time.
 */
#include "OS_InputFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CraftedFiles.h"

namespace {

const std::filesystem::path Folder = std::filesystem::path(::testing::TempDir()) / "zept_input_file_test";

TEST(InputFile, OnlyRegularFilesOpenAndNothingElseIsWaitedOn) {
  // Declared ahead of the loop so that it is in scope for every Open, any of which could block.
  const OpenDeadline deadline(60);
  for (const CraftedFile& file : CraftNonRegularFiles(Folder, "data.bin")) {
    EXPECT_EQ(OS::InputFile::Open(file.enginePath), nullptr) << file.what;
  }

  std::ofstream(Folder / "empty.bin");
  const std::unique_ptr<OS::InputFile> empty = OS::InputFile::Open(Folder.string() + "\\empty.bin");
  ASSERT_NE(empty, nullptr) << "an empty regular file opens";
  EXPECT_EQ(empty->GetSize(), 0);
  char byte = 0;
  EXPECT_EQ(empty->Read(&byte, 1), 0u);
  std::filesystem::remove_all(Folder);
}

TEST(InputFile, ReadsSeeksAndTellsIn64BitPositions) {
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder / "digits.bin", std::ios::binary) << "0123456789";
  // Sparse: 3 GB of size on disk without the blocks.
  std::filesystem::resize_file(Folder / "digits.bin", std::uintmax_t{3} << 30);
  const std::unique_ptr<OS::InputFile> file = OS::InputFile::Open(Folder.string() + "\\digits.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSize(), std::int64_t{3} << 30);

  char read[4] = {};
  ASSERT_EQ(file->Read(read, 4), 4u);
  EXPECT_EQ(std::string(read, 4), "0123");
  EXPECT_EQ(file->Tell(), 4);
  // Relative to the 4 bytes already read: 4 + 2 = 6, so the next two digits are "67".
  ASSERT_TRUE(file->Seek(2, OS::SeekOrigin::Current));
  ASSERT_EQ(file->Read(read, 2), 2u);
  EXPECT_EQ(std::string(read, 2), "67");

  // 2,684,354,563: above the signed 32-bit limit of 2,147,483,647, yet inside the 3,221,225,472
  // bytes of the file.
  const std::int64_t past2GB = (std::int64_t{5} << 29) + 3;
  ASSERT_TRUE(file->Seek(past2GB, OS::SeekOrigin::Start));
  EXPECT_EQ(file->Tell(), past2GB);
  ASSERT_TRUE(file->Seek(-1, OS::SeekOrigin::End));
  // A short read returns the count it got, and the next one returns 0.
  EXPECT_EQ(file->Read(read, 4), 1u) << "one byte before the end";
  EXPECT_EQ(file->Read(read, 4), 0u);
  ASSERT_TRUE(file->Seek(0, OS::SeekOrigin::Start)) << "the end of the file is behind it";
  EXPECT_EQ(file->Read(read, 1), 1u);
  EXPECT_EQ(read[0], '0');
  EXPECT_FALSE(file->Seek(-1, OS::SeekOrigin::Start));
  std::filesystem::remove_all(Folder);
}

}  // namespace
