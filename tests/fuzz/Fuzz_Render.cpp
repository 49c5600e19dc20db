// Render inputs from outside: scene-node records (the first byte picks the
// class whose Load reads the rest directly), bitmap-font glyph files, raw
// pixel files and window-icon files. Accepted node records survive a save and
// load unchanged; fonts, surfaces and icons are used as the engine uses them.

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
#include "ImageSeeds.h"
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

using Fuzz::Scratch;
using Fuzz::WriteScratch;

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

// The layout the asset generator writes: UTF-16 name with its length, eight
// header values, 96 glyph records.
Bytes GlyphFile() {
  Bytes bytes;
  const std::string name = "Fuzz Sans";
  Fuzz::Put(bytes, static_cast<std::int32_t>(name.size()));
  for (const char c : name) Fuzz::Put(bytes, static_cast<std::uint16_t>(c));
  for (const std::int32_t value : {0, 3, 0, 16, 0, 12, 14, 0}) Fuzz::Put(bytes, value);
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
  for (const std::int32_t value : {0, width, height, width * 4}) Fuzz::Put(bytes, value);
  for (std::int32_t i = 0; i < width * height * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37));
  return bytes;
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
  seeds.push_back(Fuzz::Selected("icon", IconSelector, Fuzz::IconFile()));
  seeds.push_back(Fuzz::Selected("icon_overrun", IconSelector, Fuzz::IconWithOverrunningPng()));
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
