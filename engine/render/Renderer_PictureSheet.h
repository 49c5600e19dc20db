#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Renderer_ITexture.h"

namespace Renderer {

// A picture sheet is one image file holding many small pictures, each ringed
// by a border one texel wide of copies of its own edge texels: bilinear
// filtering at a picture's edge then reads what it would read from a texture
// of its own clamped to its edges. An index beside the sheet, "<sheet
// file>.pictures", gives each picture's place, one picture a line:
//   <left> <top> <width> <height> <picture file name>
// in pixels from the sheet's top left corner (the border lies outside that
// rectangle), the name to the end of the line. Lines that are empty or start
// with '#' say nothing. Every line ends in a line end, the last one too: an
// index that stops inside a line was cut short, and is refused whole.
//
// A picture is still asked for by its own path (the sheet's folder + its file
// name): the first texture asked for in a folder reads every index in it, and
// from then on the texture manager answers a picture's path with a
// SheetPicture of the picture's size, drawn from the sheet's texture. The
// sheet carries no mip levels: a smaller level would blend neighbouring
// pictures into each other, so a sheet is for pictures drawn at their own
// size or larger. Sprites address a picture inside its sheet
// (Sprite::GetFrameTextureTransform); the other drawers of a texture (GUI
// images, fonts, particles) take the whole of it, so a sheet holds pictures
// that only sprites show.
class PictureSheets {
 public:
  struct Place {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };
  struct Entry {
    std::string fileName;
    Place place;
  };
  // The pictures an index names, in its order; false (and `entries` empty)
  // when a line is not a picture: four numbers, a picture at least one pixel
  // wide and high with room for its border inside the sheet's first quadrant,
  // then a name without a folder.
  static bool ParseIndex(const std::string& text, std::vector<Entry>& entries);

  // Where the picture at `path` lies, and the path of its sheet; false when
  // no index in its folder names it.
  static bool Find(const Core::String& path, Core::String& sheetPath, Place& place);
  // A sheet its program ships: when its folder is read (or now, when it was
  // read before), a missing index is named, once, as a missing file. Its
  // pictures would otherwise be looked for as files of their own, and each be
  // named missing, or never be asked for.
  static void Expect(const Core::String& sheetPath);
  // Indexes are read again at the next request in each folder (for a writer
  // of sheets that reads them back); the sheets expected stay so.
  static void Forget();
};

// A picture of a sheet as a texture of its own size: binding, filtering and
// coverage are the sheet's (coverage in the sheet's coordinates), and
// GetSheet, GetSheetX and GetSheetY tell a drawer where in the sheet it lies.
class SheetPicture : public ITexture {
 public:
  // The picture shared per path while anybody holds it; a sheet that does
  // not hold the whole rectangle with its border gives the missing-file
  // texture instead.
  static Core::SmartPtr<ITexture> Create(const Core::String& path, const Core::String& sheetPath,
                                         const PictureSheets::Place& place);
  ~SheetPicture() override;

  std::int32_t GetWidth() const override { return place.width; }
  std::int32_t GetHeight() const override { return place.height; }
  std::int32_t GetFormat() const override { return sheet->GetFormat(); }
  std::int32_t GetType() const override { return sheet->GetType(); }
  std::uint32_t GetHandle() const override { return sheet->GetHandle(); }
  // The whole sheet goes and comes back: its other pictures with it.
  void Reload() override { sheet->Reload(); }
  void Unload() override { sheet->Unload(); }
  bool HasMipmaps() const override { return sheet->HasMipmaps(); }
  bool HoldsMipLevels() const override { return sheet->HoldsMipLevels(); }
  bool PrepareMipLevels() const override { return sheet->PrepareMipLevels(); }
  const Core::String& GetFileName() const override { return fileName; }
  const TextureCoverage* GetCoverage() const override { return sheet->GetCoverage(); }
  const MipDeviation* GetMipDeviation() const override { return sheet->GetMipDeviation(); }
  const ITexture& GetSheet() const override { return *sheet; }
  std::int32_t GetSheetX() const override { return place.x; }
  std::int32_t GetSheetY() const override { return place.y; }

 private:
  SheetPicture(const Core::String& path, const Core::SmartPtr<ITexture>& sheet, const PictureSheets::Place& place);

  Core::String fileName;
  Core::SmartPtr<ITexture> sheet;
  PictureSheets::Place place;
};

}  // namespace Renderer
