// Render inputs from outside: scene-node records (the first byte picks the
// class whose Load reads the rest directly), bitmap-font glyph files, raw
// pixel files and window-icon files. Accepted node records survive a save and
// load unchanged; fonts, surfaces and icons are used as the engine uses them.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_GlyphMetrics.h"
#include "Engine_Text.h"
#include "FuzzSupport.h"
#include "OS_IconFile.h"
#include "OS_Image.h"
#include "RenderSeeds.h"
#include "Renderer_Surface.h"

using Fuzz::Bytes;

namespace {

constexpr const char* ClassNames[] = {
    "Engine::Node", "Engine::Group", "Engine::Sprite", "Engine::SpriteAnimation", "Engine::Text",
    "Engine::TransformationGroup",
};
constexpr std::size_t ClassCount = sizeof(ClassNames) / sizeof(ClassNames[0]);
enum : std::uint8_t { GlyphFileSelector = ClassCount, RawSurfaceSelector, IconSelector, SelectorCount };

// Files the engine reads by name are written here, one folder per process.
std::filesystem::path Scratch() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("zept_fuzz_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

std::string WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (Scratch() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fuzz::Fail("cannot write a scratch file");
  return path;
}

void ExerciseNode(const char* className, Core::MemoryFile& file) {
  const Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(className));
  if (!object) Fuzz::Fail("a node class is not registered");
  object->Load(file);
  if (file.HasFailed()) return;
  Fuzz::CheckObjectRoundTrip(object.Get());
}

// Every character the font answers for, and the ones it maps to the space.
const Core::String& Sample() {
  static const Core::String text = [] {
    Core::String all;
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    return all + "\n\r\t Z.E.P.T.";
  }();
  return text;
}

// A font is made from a glyph file on disk (its image is missing, so the
// texture cache gives the checkerboard) and then measures and lays out text.
void ExerciseGlyphFile(const std::uint8_t* data, std::size_t size) {
  WriteScratch("font.fbf", data, size);
  const Core::SmartPtr<Engine::BitmapFont> font(ENGINE_NEW Engine::BitmapFont((Scratch() / "font").string()));
  float width = 0.0f;
  float height = 0.0f;
  font->MeasureText(Sample(), width, height);
  const Core::SmartPtr<Engine::Text> text(ENGINE_NEW Engine::Text(Sample(), false));
  text->SetFont(font);
  float box[4];
  text->Layout(box);
}

void ExerciseRawSurface(const std::uint8_t* data, std::size_t size) {
  const Core::SmartPtr<Renderer::Surface> surface(
      ENGINE_NEW Renderer::Surface(Core::String(WriteScratch("surface.raw", data, size))));
  const std::size_t expected = static_cast<std::size_t>(surface->GetWidth()) * surface->GetHeight() * 4;
  if (surface->GetPixels().size() != expected) Fuzz::Fail("a surface's pixels do not match its size");
}

void ExerciseIcon(const std::uint8_t* data, std::size_t size) {
  const std::optional<OS::IconImage> icon = OS::DecodeIcon(data, size);
  if (!icon) return;
  if (icon->width < 1 || icon->height < 1 || icon->width > OS::MaxIconDimension ||
      icon->height > OS::MaxIconDimension) {
    Fuzz::Fail("an icon of a refused size");
  }
  if (icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height * 4) {
    Fuzz::Fail("an icon's pixels do not match its size");
  }
}

// --- Seeds -------------------------------------------------------------------

std::uint8_t SelectorOf(const char* className) {
  for (std::size_t i = 0; i < ClassCount; ++i) {
    if (std::strcmp(ClassNames[i], className) == 0) return static_cast<std::uint8_t>(i);
  }
  Fuzz::Fail("a seed of a class the target does not know");
}

template <typename T>
void Put(Bytes& bytes, T value) {
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// The layout the asset generator writes: UTF-16 name with its length, eight
// header values, 96 glyph records.
Bytes GlyphFile() {
  Bytes bytes;
  const std::string name = "Fuzz Sans";
  Put(bytes, static_cast<std::int32_t>(name.size()));
  for (const char c : name) Put(bytes, static_cast<std::uint16_t>(c));
  for (const std::int32_t value : {0, 3, 0, 16, 0, 12, 14, 0}) Put(bytes, value);
  Core::MemoryFile records;
  for (int k = 0; k < Engine::BitmapFont::GlyphCount; ++k) {
    const Engine::GlyphMetrics glyph{static_cast<std::uint16_t>(32 + k), 5 + k % 7, 8, 12, 0, 0, 0.5f, k % 2, 2};
    glyph.Save(records);
  }
  const Bytes glyphs = Fuzz::BytesOf(records);
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  return bytes;
}

Bytes RawFile(std::int32_t width, std::int32_t height) {
  Bytes bytes;
  for (const std::int32_t value : {0, width, height, width * 4}) Put(bytes, value);
  for (std::int32_t i = 0; i < width * height * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37));
  return bytes;
}

// An icon directory of a 2 x 2 32-bit DIB with its mask and a 3 x 3 PNG.
Bytes IconFile() {
  Bytes dib;
  for (const std::uint32_t value : {40u, 2u, 4u}) Put(dib, value);
  Put(dib, std::uint16_t{1});
  Put(dib, std::uint16_t{32});
  for (int i = 0; i < 6; ++i) Put(dib, std::uint32_t{0});
  for (int i = 0; i < 4; ++i) Put(dib, std::uint32_t{0x80FF2010u + static_cast<std::uint32_t>(i)});
  for (int row = 0; row < 2; ++row) Put(dib, std::uint32_t{0x40});
  OS::Bitmap image;
  image.width = 3;
  image.height = 3;
  image.pixels.assign(3 * 3 * 4, 200);
  const std::vector<std::uint8_t> png = OS::EncodePng(image);

  Bytes icon;
  Put(icon, std::uint16_t{0});
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{2});
  const std::uint32_t first = 6 + 2 * 16;
  const std::uint32_t second = first + static_cast<std::uint32_t>(dib.size());
  const struct {
    std::uint8_t side;
    std::uint32_t length;
    std::uint32_t offset;
  } entries[] = {{2, static_cast<std::uint32_t>(dib.size()), first}, {3, static_cast<std::uint32_t>(png.size()), second}};
  for (const auto& entry : entries) {
    icon.push_back(entry.side);
    icon.push_back(entry.side);
    icon.push_back(0);
    icon.push_back(0);
    Put(icon, std::uint16_t{1});
    Put(icon, std::uint16_t{32});
    Put(icon, entry.length);
    Put(icon, entry.offset);
  }
  icon.insert(icon.end(), dib.begin(), dib.end());
  icon.insert(icon.end(), png.begin(), png.end());
  return icon;
}

// An icon holding a PNG whose data chunk claims nearly 2 GB after a sound
// header: kept as a seed so every run checks that no such reservation is made.
Bytes IconWithOverrunningPng() {
  OS::Bitmap image;
  image.width = 1;
  image.height = 1;
  image.pixels.assign(4, 255);
  const std::vector<std::uint8_t> png = OS::EncodePng(image);
  Bytes entry(png.begin(), png.begin() + 8 + 25);  // signature and IHDR
  const std::uint8_t data[] = {0x7F, 0xFF, 0xFF, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0};
  entry.insert(entry.end(), std::begin(data), std::end(data));
  Bytes icon;
  Put(icon, std::uint16_t{0});
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{1});
  for (int i = 0; i < 4; ++i) icon.push_back(i < 2 ? 1 : 0);  // 1 x 1, no palette
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{32});
  Put(icon, static_cast<std::uint32_t>(entry.size()));
  Put(icon, std::uint32_t{6 + 16});
  icon.insert(icon.end(), entry.begin(), entry.end());
  return icon;
}

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  {
    Fuzz::SceneTree tree;
    for (Core::Object* object : tree.Objects()) {
      if (object != tree.root.Get()) tree.Detach();
      seeds.push_back(Fuzz::Selected(std::string(object->GetClassName() + 8) + "_" + std::to_string(seeds.size()),
                                     SelectorOf(object->GetClassName()), Fuzz::ObjectData(object)));
    }
  }
  seeds.push_back(Fuzz::Selected("glyphs", GlyphFileSelector, GlyphFile()));
  seeds.push_back(Fuzz::Selected("raw_3x2", RawSurfaceSelector, RawFile(3, 2)));
  seeds.push_back(Fuzz::Selected("icon", IconSelector, IconFile()));
  seeds.push_back(Fuzz::Selected("icon_overrun", IconSelector, IconWithOverrunningPng()));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t selector = data[0] % SelectorCount;
  if (selector < ClassCount) {
    Core::MemoryFile file = Fuzz::Reader(data + 1, size - 1);
    ExerciseNode(ClassNames[selector], file);
  } else if (selector == GlyphFileSelector) {
    ExerciseGlyphFile(data + 1, size - 1);
  } else if (selector == RawSurfaceSelector) {
    ExerciseRawSurface(data + 1, size - 1);
  } else {
    ExerciseIcon(data + 1, size - 1);
  }
  return 0;
}
