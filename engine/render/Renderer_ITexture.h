#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Renderer_MipDeviation.h"
#include "Renderer_TextureCoverage.h"

namespace Renderer {

// A texture the renderer can bind. The OpenGL texture class implements it.
class ITexture : public Core::Object {
 public:
  // Size of the source image, not of the possibly rescaled upload.
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual std::int32_t GetFormat() const = 0;
  // 1 for a two-dimensional texture; any other value is one-dimensional.
  virtual std::int32_t GetType() const = 0;
  virtual std::uint32_t GetHandle() const = 0;
  // Uploads the image again into a new graphics-library name.
  virtual void Reload() = 0;
  // Gives up the graphics-library texture; the object lives on and can Reload.
  // (Named apart from Core::Object::Release, which drops a reference.)
  virtual void Unload() = 0;
  virtual bool HasMipmaps() const = 0;
  virtual const Core::String& GetFileName() const = 0;
  // What the uploaded full-size image lets through; null when unknown (nothing
  // uploaded, or no image kept to look at).
  virtual const TextureCoverage* GetCoverage() const { return nullptr; }
  // How far the uploaded mip levels stray from the full-size image; null
  // when unknown or the texture has no mipmaps. May read the levels back
  // from the graphics library the first time, so ask only when needed.
  virtual const MipDeviation* GetMipDeviation() const { return nullptr; }

  // The texture a draw binds for this one: itself, or the picture sheet it
  // lies in (Renderer_PictureSheet.h). Pictures of one sheet bind the same
  // texture, so their draws can be joined.
  virtual const ITexture& GetSheet() const { return *this; }
  // The picture's top left corner in its sheet, in pixels from the sheet's
  // top left corner; 0, 0 for a texture of its own. A picture covers
  // GetWidth() x GetHeight() pixels of the sheet from there.
  virtual std::int32_t GetSheetX() const { return 0; }
  virtual std::int32_t GetSheetY() const { return 0; }

  // The texture is a sheet of cells `cellWidth` x `cellHeight` texels from
  // its top left corner, each drawn on its own: its transparent fill gives a
  // clear texel the colour of its own cell's texels alone, never of the cell
  // beside it. Told several sizes, it fills the cells of each apart. Nothing
  // to do for a texture that keeps no pixels of its own. This is the
  // texture's half of keeping cells apart; the draw's half holds a cell's
  // samples inside it (CellHold, in Internal_QuadCoverage.h), so that
  // filtering reads no texel beyond the cell.
  virtual void FillCellsApart(std::int32_t /*cellWidth*/, std::int32_t /*cellHeight*/) {}

  // False while a mipmapped texture holds its full-size image alone: the
  // levels below it go up at the first draw that samples them
  // (PrepareMipLevels), and a texture only ever drawn at its full size never
  // holds them. Sampling through a mipmap filter needs them there first.
  virtual bool HoldsMipLevels() const { return HasMipmaps(); }
  // Uploads the levels held back, if any; true when that gave the texture a
  // new handle, which whoever binds it must take up.
  virtual bool PrepareMipLevels() const { return false; }
};

}  // namespace Renderer
