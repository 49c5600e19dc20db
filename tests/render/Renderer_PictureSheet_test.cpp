#include "Renderer_PictureSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_SpriteAnimation.h"
#include "HeadlessRendererTest.h"
#include "OS_Path.h"
#include "RenderTestFiles.h"
#include "ReportCapture.h"
#include "Renderer_TextureManager.h"

namespace {

using Renderer::PictureSheets;

// An index is read whole or not at all: one line that is not a picture (or
// leaves no room for its ring of copied edge texels) refuses it.
TEST(PictureSheetIndex, ReadsEveryPictureOrNone) {
  std::vector<PictureSheets::Entry> entries;
  ASSERT_TRUE(PictureSheets::ParseIndex("# left top width height file\n\n1 1 140 106 Level1Bn.png\r\n"
                                        "143 9 20 3 YES BUTTON.png",
                                        entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].fileName, "Level1Bn.png");
  EXPECT_EQ(entries[0].place.x, 1);
  EXPECT_EQ(entries[0].place.height, 106);
  EXPECT_EQ(entries[1].fileName, "YES BUTTON.png") << "a name runs to the end of its line";
  EXPECT_EQ(entries[1].place.y, 9);
  EXPECT_EQ(entries[1].place.width, 20);

  const char* refused[] = {
      "0 1 4 4 a.png",       "1 0 4 4 a.png",          "1 1 0 4 a.png",        "1 1 4 0 a.png",
      "1 1 4 a.png",         "1 1 4 4",                "1 1 4 4 ",             "-1 1 4 4 a.png",
      "1 1 4x 4 a.png",      "1 1 99999999999 4 a.png", "1 1 4 4 ../a.png",    "1 1 4 4 dir\\a.png",
      " 1 1 4 4 a.png",
  };
  for (const char* line : refused) {
    EXPECT_FALSE(PictureSheets::ParseIndex(std::string("1 1 4 4 good.png\n") + line, entries)) << line;
    EXPECT_TRUE(entries.empty()) << line;
  }
}

// Without OpenGL, a picture's texture still has its own size; it is shared
// per path, binds its sheet (loaded once, without mip levels), and a place
// the sheet cannot hold gives the missing-file texture.
class PictureSheetTextures : public HeadlessRendererTest, protected RenderTestFiles {
 protected:
  PictureSheetTextures() : RenderTestFiles("sheet_test_") {}
  ~PictureSheetTextures() override { PictureSheets::Forget(); }
};

TEST_F(PictureSheetTextures, APictureIsFoundByItsOwnPathAndDrawnFromItsSheet) {
  const std::string sheetPath = WriteFilledPng("buttons.png", 40, 20, Pixel{9, 9, 9, 255});
  const std::string index = "1 1 10 8 sheet_test_first.png\n13 1 25 17 sheet_test_second.png\n"
                            "30 10 10 10 sheet_test_beyond.png\n";
  WriteBytes("buttons.png.pictures", std::vector<std::uint8_t>(index.begin(), index.end()));
  PictureSheets::Forget();
  const std::string folder = OS::ExecutableFolder() + "/";
  const auto first = Renderer::TextureManager::CreateTexture(Core::String(folder + "sheet_test_first.png"), true);
  const auto second = Renderer::TextureManager::CreateTexture(Core::String(folder + "sheet_test_second.png"), true);
  EXPECT_EQ(first->GetWidth(), 10);
  EXPECT_EQ(first->GetHeight(), 8);
  EXPECT_EQ(second->GetWidth(), 25);
  EXPECT_EQ(second->GetSheetX(), 13);
  EXPECT_EQ(second->GetSheetY(), 1);
  EXPECT_EQ(first->GetFileName(), Core::String(folder + "sheet_test_first.png"));
  EXPECT_EQ(&first->GetSheet(), &second->GetSheet());
  EXPECT_EQ(first->GetSheet().GetFileName(), Core::String(sheetPath));
  EXPECT_EQ(first->GetSheet().GetWidth(), 40);
  EXPECT_FALSE(first->HasMipmaps());
  EXPECT_EQ(Renderer::TextureManager::CreateTexture(Core::String(folder + "sheet_test_first.png"), true).Get(),
            first.Get());

  const auto beyond = Renderer::TextureManager::CreateTexture(Core::String(folder + "sheet_test_beyond.png"), true);
  EXPECT_EQ(&beyond->GetSheet(), beyond.Get()) << "its ring would pass the sheet's edge";
  EXPECT_TRUE(beyond->GetFileName().empty());
  const auto loose = Renderer::TextureManager::CreateTexture(
      Core::String(WriteFilledPng("loose.png", 6, 5, Pixel{1, 2, 3, 255})), true);
  EXPECT_EQ(&loose->GetSheet(), loose.Get()) << "a file no index names is its own texture";
  EXPECT_EQ(loose->GetWidth(), 6);
}

// A saved animation names a sheet's picture by the picture's own file name,
// as it named the picture's own file, and comes back drawn from the sheet.
TEST_F(PictureSheetTextures, ASavedAnimationNamesItsPictureAndComesBackFromTheSheet) {
  WriteFilledPng("album.png", 20, 20, Pixel{9, 9, 9, 255});
  const std::string index = "2 3 12 10 sheet_test_cover.png\n";
  WriteBytes("album.png.pictures", std::vector<std::uint8_t>(index.begin(), index.end()));
  PictureSheets::Forget();
  const Core::String folder(OS::ExecutableFolder());
  Engine::SpriteAnimation::SetTexturePathBase(&folder);
  const Core::SmartPtr<Engine::SpriteAnimation> animation(ENGINE_NEW Engine::SpriteAnimation(
      Renderer::TextureManager::CreateTexture(folder + "\\sheet_test_cover.png", true), 12, 10, {{0, 0, 0.5f}}));
  Core::MemoryFile file;
  file.WriteObject(animation.Get());
  const std::uint8_t* data = file.GetBuffer().GetData();
  const std::string bytes(data, data + file.GetBuffer().GetSize());
  EXPECT_NE(bytes.find("sheet_test_cover.png"), std::string::npos);
  EXPECT_EQ(bytes.find("album"), std::string::npos) << "the sheet is not named";
  Core::MemoryFile again(data, file.GetBuffer().GetSize());
  const Core::SmartPtr<Core::Object> read(again.ReadObject());
  Engine::SpriteAnimation::SetTexturePathBase(nullptr);
  const auto* loaded = dynamic_cast<Engine::SpriteAnimation*>(read.Get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetTexture().Get(), animation->GetTexture().Get());
  EXPECT_EQ(loaded->GetTexture()->GetSheetY(), 3);
}

// An index that cannot be read is named, with why; the pictures it would
// have placed are looked for as files of their own. Every line of an index
// ends in a line end, so one that stops inside a line was cut short, even
// where what is left reads as pictures. A sheet its program ships names its
// missing index when its folder is read, or at once when it was read before.
TEST_F(PictureSheetTextures, AnIndexThatCannotBeReadIsNamedOnce) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept sheet index faults";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "folder.png.pictures");
  struct Index {
    const char* sheet;
    std::string text;
    const char* reason;
  };
  const Index indexes[] = {
      {"cut.png", "1 1 4 4 a.png\n1 1 4 4 b.p", "cut short"},
      {"cutInANumber.png", "1 1 4 4 a.png\n1 1 4", "cut short"},
      {"damaged.png", "1 1 4 4 a.png\n1 1 4\n", "damaged"},
      {"empty.png", "", "empty"},
      {"folder.png", "", "unreadable"},
      {"huge.png", std::string((1 << 20) + 1, '#'), "too large"},
  };
  const std::string named = "Picture-sheet index \"" + folder.string() + "/";
  std::vector<std::string> expected;
  for (const Index& index : indexes) {
    const std::filesystem::path file = folder / (std::string(index.sheet) + ".pictures");
    if (!std::filesystem::is_directory(file)) std::ofstream(file) << index.text;
    expected.push_back(named + index.sheet + ".pictures\": " + index.reason);
  }
  const Core::String engineFolder(folder.string().c_str());
  ReportCapture reports;
  PictureSheets::Forget();
  // Expected sheets: one whose index is there (named only for its fault)
  // and one whose index is missing.
  PictureSheets::Expect(engineFolder + "\\cut.png");
  PictureSheets::Expect(engineFolder + "\\gone.png");
  expected.insert(expected.begin(), named + "gone.png.pictures\": missing");
  expected.push_back("Picture \"" + folder.string() + "/a.png\": missing");
  const Core::String picture = engineFolder + "\\a.png";
  Renderer::TextureManager::CreateTexture(picture, true);
  Renderer::TextureManager::CreateTexture(picture, true);
  PictureSheets::Expect(engineFolder + "\\gone.png");
  PictureSheets::Expect(engineFolder + "\\late.png");
  expected.push_back(named + "late.png.pictures\": missing");
  EXPECT_EQ(reports.Take(), expected);
  // Read again, the folder names nothing twice.
  PictureSheets::Forget();
  Renderer::TextureManager::CreateTexture(picture, true);
  EXPECT_EQ(reports.Take(), std::vector<std::string>{});
  std::filesystem::remove_all(folder);
}

}  // namespace
