#pragma once

#include <string>
#include <vector>

#include "OS_Image.h"

namespace AssetGen {

// One picture for a picture sheet (Renderer_PictureSheet.h), and where the
// sheet put it: its top left corner in pixels from the sheet's.
struct SheetPicture {
  std::string fileName;
  OS::Bitmap image;
  int x = 0;
  int y = 0;
};

// Lays the pictures out in one image, each ringed by a copy of its edge
// texels one texel wide, in rows by falling height (then by name, so the
// layout is the same whatever order they come in), at the width of least
// area; places every picture's corner in `pictures` and returns the sheet.
// Texels outside every ring are transparent black.
OS::Bitmap PackPictureSheet(std::vector<SheetPicture>& pictures);

// The sheet's index as the engine reads it: one line a picture.
std::string PictureSheetIndex(const std::vector<SheetPicture>& pictures);

// Writes "<sheet>.png" without mip levels (none is ever sampled) and its index
// beside it.
bool WritePictureSheet(const std::string& enginePath, const OS::Bitmap& sheet,
                       const std::vector<SheetPicture>& pictures);

}  // namespace AssetGen
