/*
 * Packs many small pictures into one sheet image and writes it with a text index of where each
 * landed. Packing sorts the caller's vector, tries the row layout at a range of widths without
 * placing anything, picks one, then runs the same layout again to store the positions. The copy
 * into the sheet and the index both read those stored positions, so the index must be made after
 * packing and from the same vector.
 */
#include "AssetGen_PictureSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "OS_FileSystem.h"

namespace AssetGen {
namespace {

// Each picture takes one texel more on every side for its ring.
constexpr int Ring = 1;

struct Layout {
  int width = 0;
  int height = 0;
};

// Rows left to right, a new row where the next picture would pass `width`;
// places the pictures (in their sorted order) when `place`.
Layout LayOut(std::vector<SheetPicture>& pictures, int width, bool place) {
  // The width stays as given even when every row ends short of it; only the height is worked out.
  Layout layout{width, 0};
  int x = 0;
  int rowHeight = 0;
  for (SheetPicture& picture : pictures) {
    const int w = picture.image.width + 2 * Ring;
    const int h = picture.image.height + 2 * Ring;
    // With width 10, two pictures 4 wide take 6 each with their rings: 6 + 6 passes 10, so the
    // second opens a row. The x > 0 test keeps a row from closing while empty.
    if (x > 0 && x + w > width) {
      layout.height += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    if (place) {
      picture.x = x + Ring;
      picture.y = layout.height + Ring;
    }
    x += w;
    rowHeight = std::max(rowHeight, h);
  }
  // The loop adds a row's height only when the next row opens, so the last row is added here.
  layout.height += rowHeight;
  return layout;
}

// Clamping makes column -1 read column 0, which yields the ring, corners included. The image must
// hold at least one texel.
const std::uint8_t* Texel(const OS::Bitmap& image, int x, int y) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

}  // namespace

OS::Bitmap PackPictureSheet(std::vector<SheetPicture>& pictures) {
  std::sort(pictures.begin(), pictures.end(), [](const SheetPicture& a, const SheetPicture& b) {
    if (a.image.height != b.image.height) return a.image.height > b.image.height;
    return a.fileName < b.fileName;
  });
  int widest = 0;
  int allWidths = 0;
  for (const SheetPicture& picture : pictures) {
    widest = std::max(widest, picture.image.width + 2 * Ring);
    allWidths += picture.image.width + 2 * Ring;
  }
  // Of the layouts within a twentieth of the least area, the squarest: a
  // sheet a picture wide would be thousands of texels high.
  std::vector<Layout> layouts;
  long long leastArea = std::numeric_limits<long long>::max();
  // From the narrowest width that holds every picture to the one that puts all in a single row.
  for (int width = widest; width <= allWidths; ++width) {
    layouts.push_back(LayOut(pictures, width, false));
    leastArea = std::min(leastArea, static_cast<long long>(layouts.back().width) * layouts.back().height);
  }
  Layout best{0, 0};
  for (const Layout& layout : layouts) {
    const long long area = static_cast<long long>(layout.width) * layout.height;
    // In whole numbers: with a least area of 1000, 1050 stays and 1051 is dropped.
    if (area * 20 > leastArea * 21) continue;
    // On a tie the narrower sheet, met first, stays.
    if (best.width == 0 || std::max(layout.width, layout.height) < std::max(best.width, best.height)) best = layout;
  }
  LayOut(pictures, best.width, true);

  OS::Bitmap sheet;
  sheet.width = best.width;
  sheet.height = best.height;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
  for (const SheetPicture& picture : pictures) {
    for (int y = -Ring; y < picture.image.height + Ring; ++y) {
      for (int x = -Ring; x < picture.image.width + Ring; ++x) {
        // Placed corners start at Ring, so an offset of -Ring never leaves the sheet.
        std::uint8_t* to = &sheet.pixels[(static_cast<std::size_t>(picture.y + y) * sheet.width + picture.x + x) * 4];
        std::memcpy(to, Texel(picture.image, x, y), 4);
      }
    }
  }
  return sheet;
}

std::string PictureSheetIndex(const std::vector<SheetPicture>& pictures) {
  std::string text = "# left top width height file: each picture ringed by copies of its edge texels\n";
  for (const SheetPicture& picture : pictures) {
    text += std::to_string(picture.x) + " " + std::to_string(picture.y) + " " + std::to_string(picture.image.width) +
            " " + std::to_string(picture.image.height) + " " + picture.fileName + "\n";
  }
  return text;
}

bool WritePictureSheet(const std::string& enginePath, const OS::Bitmap& sheet,
                       const std::vector<SheetPicture>& pictures) {
  const std::string index = PictureSheetIndex(pictures);
  std::FILE* file = OS::WritePng(enginePath, sheet) ? OS::OpenRegularFile(enginePath + ".pictures", "wb") : nullptr;
  const bool written = file && std::fwrite(index.data(), 1, index.size(), file) == index.size();
  // Buffered bytes may fail to reach the disk until the close, so its result counts too.
  if (file && std::fclose(file) != 0) return false;
  if (!written) std::fprintf(stderr, "assetgen: cannot write %s or its index\n", enginePath.c_str());
  return written;
}

}  // namespace AssetGen
