#include "OS_FileFault.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OS_IconFile.h"
#include "OS_Image.h"
#include "OS_ImageFault.h"
#include "TestImages.h"

namespace {

namespace fs = std::filesystem;
using TestImages::Bytes;

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Prefix(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

Bytes TwoByTwoPng() {
  OS::Bitmap image;
  image.width = 2;
  image.height = 2;
  image.pixels.assign(16, 200);
  return OS::EncodePng(image);
}

// The PNG with its image data overwritten, its chunk layout kept.
Bytes PngWithBrokenData(Bytes png) {
  const std::string bytes(png.begin(), png.end());
  const std::size_t data = bytes.find("IDAT") + 4;
  for (std::size_t i = data; i < data + 6; ++i) png[i] = 0xFF;
  return png;
}

class FileFaultFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / "zept file fault test";
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The engine's spelling of a path below the folder.
  std::string EnginePath(const std::string& name) const { return folder.string() + "\\" + name; }

  fs::path folder;
};

// Nothing of that name is "missing", so is a name below a folder that is
// not there; anything that is there and still does not open is "unreadable".
TEST_F(FileFaultFolder, WhatDidNotOpenIsMissingOrUnreadable) {
  fs::create_directories(folder / "Folder.png");
  WriteFile(folder / "Locked.png", TwoByTwoPng());
  fs::permissions(folder / "Locked.png", fs::perms::none);
  const struct {
    const char* name;
    OS::FileFault fault;
  } cases[] = {
      {"Missing.png", OS::FileFault::Missing},
      {"No folder\\Missing.png", OS::FileFault::Missing},
      {"Folder.png", OS::FileFault::Unreadable},
  };
  for (const auto& c : cases) EXPECT_EQ(OS::WhyNotOpened(EnginePath(c.name)), c.fault) << c.name;
  // Root reads every file whatever its permissions say.
  if (geteuid() != 0) {
    EXPECT_EQ(OS::WhyImageFails(EnginePath("Locked.png")), OS::FileFault::Unreadable);
  }
}

// What a picture that does not decode is told by: the signatures the decoder
// knows and how far their own layout says the file should run.
TEST(WhyImageBytesFail, TellsAFileCutShortFromOneOfAnotherKindAndOneDamaged) {
  const Bytes png = TwoByTwoPng();
  const Bytes brokenPng = PngWithBrokenData(png);
  OS::Bitmap decoded;
  ASSERT_FALSE(OS::DecodeImageBytes(brokenPng.data(), brokenPng.size(), decoded));
  const Bytes bmp = TestImages::Bmp(2, 2, 32, Bytes(16, 7));
  // A comment and the end marker: every segment whole, but no picture in it.
  const Bytes jpegEnded = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'z', 'z', 0xFF, 0xD9};
  const Bytes jpegStart = Prefix(jpegEnded, 8);
  const std::string text = "This is not a picture at all.";
  const struct {
    const char* what;
    Bytes bytes;
    OS::FileFault fault;
  } cases[] = {
      {"no bytes", {}, OS::FileFault::Empty},
      {"PNG cut inside its signature", Prefix(png, 5), OS::FileFault::CutShort},
      {"PNG cut after its header", Prefix(png, 33), OS::FileFault::CutShort},
      {"PNG without its end chunk", Prefix(png, png.size() - 12), OS::FileFault::CutShort},
      {"PNG cut inside its end chunk", Prefix(png, png.size() - 1), OS::FileFault::CutShort},
      {"PNG whole with broken image data", brokenPng, OS::FileFault::Damaged},
      {"BMP cut inside its header", Prefix(bmp, 10), OS::FileFault::CutShort},
      {"BMP cut inside its pixels", Prefix(bmp, bmp.size() - 4), OS::FileFault::CutShort},
      {"BMP of its stated size", bmp, OS::FileFault::Damaged},
      {"JPEG without its end marker", jpegStart, OS::FileFault::CutShort},
      {"JPEG cut inside a segment", Prefix(jpegEnded, 7), OS::FileFault::CutShort},
      {"JPEG with its end marker", jpegEnded, OS::FileFault::Damaged},
      {"text", Bytes(text.begin(), text.end()), OS::FileFault::NotOfItsKind},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, OS::FileFault::NotOfItsKind},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OS::WhyImageBytesFail(c.bytes.data(), c.bytes.size()), c.fault) << c.what;
  }
}

TEST_F(FileFaultFolder, AnIconThatGivesNoImageIsToldWhy) {
  const Bytes png = TwoByTwoPng();
  // One directory entry naming the PNG that follows the directory.
  Bytes icon = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
  TestImages::PutLittle(icon, static_cast<std::uint32_t>(png.size()), 4);
  TestImages::PutLittle(icon, 22, 4);
  icon.insert(icon.end(), png.begin(), png.end());
  ASSERT_TRUE(OS::DecodeIcon(icon.data(), icon.size()));
  Bytes brokenIcon = Prefix(icon, 22);
  const Bytes brokenPng = PngWithBrokenData(png);
  brokenIcon.insert(brokenIcon.end(), brokenPng.begin(), brokenPng.end());
  const std::string text = "not an icon";
  const struct {
    const char* name;
    Bytes bytes;
    OS::FileFault fault;
  } cases[] = {
      {"Empty.ico", {}, OS::FileFault::Empty},
      {"Header.ico", Prefix(icon, 4), OS::FileFault::CutShort},
      {"Directory.ico", Prefix(icon, 12), OS::FileFault::CutShort},
      {"Image.ico", Prefix(icon, icon.size() - 10), OS::FileFault::CutShort},
      {"Text.ico", Bytes(text.begin(), text.end()), OS::FileFault::NotOfItsKind},
      {"Broken.ico", brokenIcon, OS::FileFault::Damaged},
  };
  for (const auto& c : cases) {
    WriteFile(folder / c.name, c.bytes);
    EXPECT_FALSE(OS::LoadIconFile(EnginePath(c.name))) << c.name;
    EXPECT_EQ(OS::WhyIconFails(EnginePath(c.name)), c.fault) << c.name;
  }
  EXPECT_EQ(OS::WhyIconFails(EnginePath("Missing.ico")), OS::FileFault::Missing);
}

}  // namespace
