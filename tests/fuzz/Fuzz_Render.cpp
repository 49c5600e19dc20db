// Render inputs from outside: scene-node and GUI object records (the first
// byte picks the class whose Load reads the rest directly), bitmap-font glyph
// files, raw pixel files, window-icon files, GUI slice files, picture-sheet
// indexes and the GUI drawing state. Accepted records survive a save and load unchanged; fonts,
// surfaces, icons and skins are used as the engine uses them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_GlyphMetrics.h"
#include "Engine_Text.h"
#include "FuzzSupport.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_SliceRecord.h"
#include "ImageSeeds.h"
#include "OS_IconFile.h"
#include "OS_Image.h"
#include "RenderSeeds.h"
#include "Renderer_PictureSheet.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureManager.h"

using Fuzz::Bytes;

namespace {

constexpr const char* ClassNames[] = {
    "Engine::Node", "Engine::Group", "Engine::Sprite", "Engine::SpriteAnimation", "Engine::Text",
    "Engine::TransformationGroup",
    // The GUI's records that load themselves the same way.
    "GUI::GuiImage", "GUI::Cursor", "GUI::CursorManager",
};
constexpr std::size_t ClassCount = sizeof(ClassNames) / sizeof(ClassNames[0]);
enum : std::uint8_t {
  GlyphFileSelector = ClassCount,
  RawSurfaceSelector,
  IconSelector,
  SliceFileSelector,
  PictureIndexSelector,
  GraphicsStateSelector,
  SelectorCount
};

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

// The drawing object every GUI image draws through, made and published
// before the first input (made during one, it would count as that input's
// leak) and deleted at exit ahead of the engine's pools. There is no
// renderer, so the screen is 0 x 0 and nothing is queued, but every layout
// and clip runs.
GUI::Graphics* graphicsForRun = nullptr;

void PublishGraphics() {
  graphicsForRun = new GUI::Graphics();
  GUI::Graphics::SetInstance(graphicsForRun);
  std::atexit([] {
    GUI::Graphics::SetInstance(nullptr);
    delete graphicsForRun;
    graphicsForRun = nullptr;
  });
}

// A width or height no slice may exceed, NaN aside.
bool Within(float value, float limit) { return !(value > limit) && !(value < 0.0f); }

// A skin from a slice file on disk (its image is missing: the checkerboard),
// laid out over every record it holds and drawn.
void ExerciseSliceFile(const std::uint8_t* data, std::size_t size) {
  WriteScratch("skin.gui", data, size);
  const Core::SmartPtr<GUI::GuiImage> image(
      ENGINE_NEW GUI::GuiImage(Core::String((Scratch() / "skin").string()), Math::Point2D(75.0f, 25.0f)));
  const std::size_t bytesAfterCount = size > 4 ? size - 4 : 0;
  if (image->GetRecords().size() > (bytesAfterCount + GUI::SliceRecord::RecordBytes - 1) / GUI::SliceRecord::RecordBytes) {
    Fuzz::Fail("a slice file yields more records than start inside it");
  }
  const GUI::NRectangle clip(0.0f, 0.0f, 800.0f, 600.0f);
  for (std::uint32_t record = 0; record < image->GetRecords().size() && record < 16; ++record) {
    image->SetSliceRecord(record);
    image->SetWidth(static_cast<float>(record * 37 % 300));
    for (int k = 0; k < GUI::GuiImage::SliceCount; ++k) {
      const GUI::TRectangle& slice = image->GetSlice(k);
      if (!Within(slice.width, image->GetWidth()) || !Within(slice.height, image->GetHeight())) {
        Fuzz::Fail("a slice is larger than its image");
      }
    }
    image->Draw(clip);
  }
}

// An index is taken whole or not at all, and what it takes leaves every
// picture room for its ring and names a file without a folder.
void ExercisePictureIndex(const std::uint8_t* data, std::size_t size) {
  std::vector<Renderer::PictureSheets::Entry> entries;
  const bool read = Renderer::PictureSheets::ParseIndex(std::string(data, data + size), entries);
  if (!read && !entries.empty()) Fuzz::Fail("a refused index left pictures behind");
  for (const Renderer::PictureSheets::Entry& entry : entries) {
    const Renderer::PictureSheets::Place& p = entry.place;
    if (p.x < 1 || p.y < 1 || p.width < 1 || p.height < 1) Fuzz::Fail("a picture without room for its ring");
    if (entry.fileName.empty() || entry.fileName.find_first_of("/\\") != std::string::npos) {
      Fuzz::Fail("a picture named with a folder or no name");
    }
  }
}

// The drawing state as the HUD's record carries it; its flags then steer an
// image and a text drawn with it.
void ExerciseGraphicsState(const std::uint8_t* data, std::size_t size) {
  GUI::Graphics& graphics = *graphicsForRun;
  Core::MemoryFile file = Fuzz::Reader(data, size);
  graphics.Load(file);
  if (!file.HasFailed()) {
    Fuzz::CheckRoundTrip(graphics, [](GUI::Graphics& again, Core::File& in) {
      again.Load(in);
      return true;
    });
  }
  const Core::SmartPtr<Engine::TextRenderContext> quad(ENGINE_NEW Engine::TextRenderContext());
  graphics.DrawImage(quad, GUI::TRectangle(10.0f, 20.0f, 30.0f, 40.0f), nullptr);
  const Core::SmartPtr<Engine::StringRenderContext> text(ENGINE_NEW Engine::StringRenderContext());
  graphics.DrawText(text, 5.0f, 5.0f, Sample(), graphics.GetFont());
  graphics.Reset();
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

  std::vector<GUI::SliceRecord> records(2);
  records[0] = GUI::SliceRecord{0, 0, 48, 24, 6, 42, 6, 18};
  records[1] = GUI::SliceRecord{0, 24, 13, 13, 4, 9, 4, 9};
  Core::MemoryFile sliceFile;
  GUI::WriteSliceFile(sliceFile, records);
  seeds.push_back(Fuzz::Selected("slices", SliceFileSelector, Fuzz::BytesOf(sliceFile)));
  const std::string index = "# left top width height file\n1 1 140 106 Level1Bn.png\n143 1 64 30 YES BUTTON.png\n";
  seeds.push_back(Fuzz::Selected("picture_index", PictureIndexSelector, Bytes(index.begin(), index.end())));
  const Bytes sliceBytes = Fuzz::BytesOf(sliceFile);
  WriteScratch("seed_skin.gui", sliceBytes.data(), sliceBytes.size());
  const Core::SmartPtr<GUI::GuiImage> image(
      ENGINE_NEW GUI::GuiImage(Core::String((Scratch() / "seed_skin").string()), Math::Point2D(260.0f, 48.0f)));
  image->SetSliceRecord(1);
  seeds.push_back(Fuzz::Selected("gui_image", SelectorOf("GUI::GuiImage"), Fuzz::ObjectData(image.Get())));
  const Core::SmartPtr<GUI::Cursor> cursor(ENGINE_NEW GUI::Cursor(Core::String((Scratch() / "arrow.png").string())));
  cursor->SetHotSpot(Math::Point2D(0.0f, 32.0f));
  seeds.push_back(Fuzz::Selected("cursor", SelectorOf("GUI::Cursor"), Fuzz::ObjectData(cursor.Get())));
  const Core::SmartPtr<GUI::CursorManager> manager(ENGINE_NEW GUI::CursorManager());
  manager->SetCursor(cursor);
  seeds.push_back(Fuzz::Selected("cursor_manager", SelectorOf("GUI::CursorManager"), Fuzz::ObjectData(manager.Get())));
  GUI::Graphics graphics;
  graphics.SetDepth(3.0f);
  graphics.SetOpacity(0.5f);
  seeds.push_back(Fuzz::Selected("graphics_state", GraphicsStateSelector, Fuzz::SaveBytes(graphics)));
  return seeds;
}

// The images a glyph file and a slice file name: missing, so each is the
// 256 x 256 checkerboard, which cost more to make for every input than the
// rest of one. A texture registry, as the renderer keeps one, holding both
// for the whole run gives every input the same texture at once.
void HoldMissingImages() {
  Renderer::TextureManager::Create();
  static const Core::SmartPtr<Renderer::ITexture> images[] = {
      Renderer::TextureManager::CreateTexture(Core::String((Scratch() / "font").string()) + ".png", true),
      Renderer::TextureManager::CreateTexture(Core::String((Scratch() / "skin").string()) + ".png", false)};
  (void)images;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  PublishGraphics();
  HoldMissingImages();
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
  } else if (selector == IconSelector) {
    ExerciseIcon(data + 1, size - 1);
  } else if (selector == SliceFileSelector) {
    ExerciseSliceFile(data + 1, size - 1);
  } else if (selector == PictureIndexSelector) {
    ExercisePictureIndex(data + 1, size - 1);
  } else {
    ExerciseGraphicsState(data + 1, size - 1);
  }
  return 0;
}
