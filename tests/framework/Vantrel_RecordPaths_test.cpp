#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Gui_GuiImage.h"
#include "Renderer_Surface.h"

namespace FrameworkTest {
namespace {

// Stops a test that would otherwise wait for ever on a pipe.
class Deadline {
 public:
  explicit Deadline(unsigned seconds) { alarm(seconds); }
  ~Deadline() { alarm(0); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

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
  struct Kind {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Kind kinds[] = {
      {"pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
      {"device", [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); }},
  };
  const Deadline deadline(60);
  for (const Reader& reader : readers) {
    for (const Kind& kind : kinds) {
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
