#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "CraftedFiles.h"
#include "Engine_BitmapFont.h"
#include "FrameworkTestGame.h"
#include "Gui_Control.h"
#include "Gui_Cursor.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "PAL_FileSystem.h"
#include "Renderer_Surface.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace FrameworkTest {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes StringBytes(const std::string& text) { return (Testing::ByteImage() << text).bytes; }

// The record with the first stored string `from` (length and bytes) replaced
// by `to`, as a crafted file would carry it.
Bytes Crafted(Bytes bytes, const std::string& from, const std::string& to) {
  const Bytes was = StringBytes(from);
  const Bytes now = StringBytes(to);
  const auto at = std::search(bytes.begin(), bytes.end(), was.begin(), was.end());
  EXPECT_NE(at, bytes.end()) << from;
  if (at == bytes.end()) return bytes;
  const auto offset = at - bytes.begin();
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(was.size()));
  bytes.insert(bytes.begin() + offset, now.begin(), now.end());
  return bytes;
}

Bytes Saved(Core::Object& object) {
  Core::MemoryFile file;
  file.WriteObject(&object);
  return file.GetBuffer().bytes;
}

template <typename T>
Core::SmartPtr<T> Loaded(const Bytes& bytes) {
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  Core::SmartPtr<T> object;
  Core::ReadSmartPtr(file, object);
  EXPECT_FALSE(file.HasFailed());
  return object;
}

std::string FileOf(const Core::SmartPtr<Renderer::ITexture>& texture) {
  return texture ? texture->GetFileName().ToStdString() : std::string();
}

std::string FileOf(const Core::SmartPtr<Engine::BitmapFont>& font) {
  return font ? FileOf(font->GetTexture()) : std::string();
}

// Enough ".." to climb from any folder of the game to the root, where the
// system stops climbing; then on to `target`.
std::string Climb(const std::string& target) {
  std::string climb;
  for (int i = 0; i < 32; ++i) climb += "../";
  return climb + target;
}

// A folder outside the game holding what crafted records reach for: a
// picture, and a font a name can reach twice over (its folder and its files
// "<name>.png" and "<name>.fbf" beside it).
class Outside {
 public:
  Outside() : folder(std::filesystem::path(::testing::TempDir()) / "zept_record_paths") {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Font");
    OS::Bitmap pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.pixels = {1, 2, 3, 255};
    const Bytes png = OS::EncodePng(pixel);
    for (const char* name : {"Picture.png", "Font.png"}) {
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::filesystem::copy_file(OS::NativePath(GUI::GetFontPath("DefaultFont").ToStdString() + ".fbf"),
                               folder / "Font.fbf");
  }
  ~Outside() { std::filesystem::remove_all(folder); }

  std::string Path(const char* name) const { return (folder / name).string(); }

 private:
  std::filesystem::path folder;
};

class RecordPathTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    StartLogging(LoggingFactory(1));
    harness->Boot();
  }
};

// A record is outside input. Every name one carries that the loader makes a
// path of is opened only where the game keeps such files: a whole path only
// inside the Resources folder; a font or background name only by its last
// component, in the folder of its kind; a level name only without folders.
// Anything else loads as a missing file (the caches' placeholder, "" here) or
// as none, and is never opened.
TEST_F(RecordPathTest, NamesFromARecordOpenNothingOutsideTheGamesFolders) {
  const Outside outside;
  const std::string resources = std::string(PAL::GetExecutableDirectory()) + "\\Resources";

  struct Case {
    const char* what;
    // The name as a valid record carries it, and the file that opens.
    std::string valid;
    std::string validFile;
    // Crafted names of the same kind, each leading to a readable file outside,
    // with the file each opens instead ("" for none).
    std::vector<std::pair<std::string, std::string>> crafted;
    std::function<Bytes()> save;
    // Loads the record, returns the file the loaded object opened.
    std::function<std::string(const Bytes&)> opened;
  };
  const std::string picture = outside.Path("Picture.png");
  const std::string climbingPicture = resources + "\\Cursors\\..\\..\\" + Climb(picture);
  const std::vector<std::pair<std::string, std::string>> craftedPictures{{picture, ""}, {climbingPicture, ""}};
  const std::string skin = GUI::GetSkinPath("DefaultButtonSkin").ToStdString();
  const std::string white = GUI::GetSkinFilePath("White.png").ToStdString();
  const std::string arrow = GUI::GetCursorPath("Arrow.png").ToStdString();
  const std::string defaultFont = GUI::GetFontPath("DefaultFont").ToStdString() + ".png";
  const std::string game = Vantrel::Game::GetDirectory().c_str();
  const std::string gameFont = game + "\\Resources\\Fonts\\DefaultFont\\DefaultFont.png";
  // The GUI's fonts and the game's lie in the same folder here.
  const std::vector<std::pair<std::string, std::string>> craftedFonts{
      {Climb(outside.Path("Font")), game + "\\Resources\\Fonts\\Font\\Font.png"},
      {"..", ""},
      {"Fonts/DefaultFont", gameFont}};
  auto viewportRecord = [](const std::string& level, const std::string& background) {
    return Testing::ByteImage()
        .Reference("Vantrel::Viewport", 1)
        .I32(0)
        .Null()
        .I32(0).I32(0).I32(800).I32(600)
        .F32s({0, 0, 0, 1})
        << level << background;
  };
  auto viewportBackground = [](const Bytes& bytes) {
    return FileOf(Loaded<Vantrel::Viewport>(bytes)->GetEngineViewport()->GetBackgroundTexture());
  };
  const std::string backgrounds = game + "\\Resources\\Viewports Backgrounds\\";

  const Case cases[] = {
      {"cursor image", arrow, arrow, craftedPictures,
       [&] {
         const Core::SmartPtr<GUI::Cursor> cursor(ENGINE_NEW GUI::Cursor(arrow.c_str()));
         return Saved(*cursor);
       },
       [](const Bytes& bytes) { return FileOf(Loaded<GUI::Cursor>(bytes)->GetTexture()); }},
      {"form picture", white, white, craftedPictures,
       [&] {
         const Core::SmartPtr<GUI::Form> form(ENGINE_NEW GUI::Form());
         form->SetPicture(white.c_str());
         return Saved(*form);
       },
       [](const Bytes& bytes) { return FileOf(Loaded<GUI::Form>(bytes)->GetPictureTexture()); }},
      {"GUI image (its name without \".png\")", skin, skin + ".png",
       {{outside.Path("Picture"), ""}, {resources + "\\Skins\\..\\..\\" + Climb(outside.Path("Picture")), ""}},
       [&] {
         const Core::SmartPtr<GUI::GuiImage> image(ENGINE_NEW GUI::GuiImage(skin.c_str(), Math::Point2D(32, 32)));
         return Saved(*image);
       },
       [](const Bytes& bytes) { return FileOf(Loaded<GUI::GuiImage>(bytes)->GetTexture()); }},
      {"control font", "DefaultFont", defaultFont, craftedFonts,
       [] {
         const Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control(Math::Point2D(), 10, 10));
         control->SetFont("DefaultFont");
         return Saved(*control);
       },
       [](const Bytes& bytes) { return FileOf(Loaded<GUI::Control>(bytes)->GetFont()); }},
      {"GUI drawing font", "DefaultFont", defaultFont, craftedFonts,
       [] {
         GUI::Graphics graphics;
         graphics.SetFont(GUI::GetNamedFont("DefaultFont").Get());
         Core::MemoryFile file;
         graphics.Save(file);
         return file.GetBuffer().bytes;
       },
       [](const Bytes& bytes) {
         GUI::Graphics graphics;
         Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
         graphics.Load(file);
         return FileOf(graphics.GetFont());
       }},
      {"game text font", "DefaultFont", gameFont, craftedFonts,
       [] {
         const Core::SmartPtr<Vantrel::Text> text(ENGINE_NEW Vantrel::Text("A", Core::String()));
         return Saved(*text);
       },
       [](const Bytes& bytes) { return FileOf(Loaded<Vantrel::Text>(bytes)->GetEngineText()->GetFont()); }},
      {"viewport level name", "Level_1", backgrounds + "Level_1\\sky.png", {{Climb(outside.Path("")), ""}, {"..", ""}},
       [&] { return viewportRecord("Level_1", "sky.png").bytes; }, viewportBackground},
      {"viewport background name", "sky.png", backgrounds + "Level_1\\sky.png",
       {{Climb(picture), backgrounds + "Level_1\\Picture.png"},
        {"..\\..\\..\\Cursors\\Arrow.png", backgrounds + "Level_1\\Arrow.png"},
        {"..", ""}},
       [&] { return viewportRecord("Level_1", "sky.png").bytes; }, viewportBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes valid = c.save();
    EXPECT_EQ(c.opened(valid), c.validFile) << "a valid record still opens its file";
    for (const auto& [name, file] : c.crafted) {
      EXPECT_EQ(c.opened(Crafted(valid, c.valid, name)), file) << name;
    }
  }
}

// What the game opens by a path it builds: glyph files, slice files, raw
// surfaces and the binary files of every record. Only a regular file is read;
// a pipe (which blocked the open for ever), a folder (whose size read as the
// largest count there is) or a device is refused at once and reads as missing.
TEST(FileKinds, OnlyRegularFilesAreOpened) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_file_kinds";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  struct Reader {
    const char* what;
    const char* extension;
    // Opens base + extension and tells whether it read anything.
    std::function<bool(const std::string& base)> reads;
  };
  // Held as the engine holds them, in counted references.
  auto fontCells = [](const std::string& base) {
    return Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(base.c_str()))->GetCellSize();
  };
  auto sliceRecords = [](const std::string& base) {
    return Core::SmartPtr<GUI::GuiImage>(ENGINE_NEW GUI::GuiImage(base.c_str(), Math::Point2D(8, 8)))
        ->GetRecords()
        .size();
  };
  auto surfaceWidth = [](const std::string& path) {
    return Core::SmartPtr<Renderer::Surface>(ENGINE_NEW Renderer::Surface(path.c_str()))->GetWidth();
  };
  // A missing file's surface: the checkerboard.
  const std::int32_t checkerboard = surfaceWidth((folder / "missing.raw").string());
  const Reader readers[] = {
      {"binary file for reading", ".sav",
       [](const std::string& base) { return Core::DiskFile().Open((base + ".sav").c_str(), 0); }},
      {"binary file for writing", ".sav",
       [](const std::string& base) { return Core::DiskFile().Open((base + ".sav").c_str(), 1); }},
      {"glyph file", ".fbf", [&](const std::string& base) { return fontCells(base) != 0; }},
      {"slice file", ".gui", [&](const std::string& base) { return sliceRecords(base) != 0; }},
      {"raw surface", ".raw", [&](const std::string& base) { return surfaceWidth(base + ".raw") != checkerboard; }},
  };
  const OpenDeadline deadline(60);
  for (const Reader& reader : readers) {
    for (const CraftedKind& kind : CraftedKinds) {
      SCOPED_TRACE(std::string(reader.what) + " on a " + kind.what);
      const std::filesystem::path base = folder / kind.what;
      std::filesystem::remove_all(base.string() + reader.extension);
      kind.make(base.string() + reader.extension);
      EXPECT_FALSE(reader.reads(base.string()));
    }
  }
  // A regular file still opens.
  {
    Core::DiskFile file((folder / "regular.sav").string().c_str(), 1);
    file.WriteValue<std::int32_t>(7);
  }
  Core::DiskFile file((folder / "regular.sav").string().c_str(), 0);
  std::int32_t value = 0;
  file.ReadValue(value);
  EXPECT_EQ(value, 7);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace FrameworkTest
