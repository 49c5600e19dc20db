#include "AssetGen_SheetGenerator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetGen_PictureSheet.h"
#include "OS_FileSystem.h"
#include "AssetGen_SheetArt.h"
#include "AssetGen_StaticFloorArt.h"
#include "AssetGen_Workers.h"
#include "MyGame_AnimationSheets.h"

namespace AssetGen {
namespace {

Canvas PaintSheet(const SheetSpec& sheet) {
  Canvas image(sheet.Width(), sheet.Height());
  for (int index = 0; index < sheet.columns * sheet.rows; ++index) {
    const int x = (index % sheet.columns) * sheet.cellWidth;
    const int y = (index / sheet.columns) * sheet.cellHeight;
    if (index >= sheet.frameCount) {
      image.Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + sheet.cellWidth),
                 static_cast<float>(y + sheet.cellHeight), MarkerColour);
      continue;
    }
    Canvas cell(sheet.cellWidth, sheet.cellHeight);
    PaintFrame(cell, sheet, index);
    image.Draw(cell, x, y);
  }
  return image;
}

// The review picture: every sheet shrunk into a tile over a dark ground,
// labelled with its name, grid and cell.
constexpr int TileWidth = 200;
constexpr int TileHeight = 150;
constexpr int LabelHeight = 34;
constexpr int TilesPerRow = 8;

OS::Bitmap Thumbnail(const OS::Bitmap& sheet) {
  const float scale = std::min(1.0f, std::min(static_cast<float>(TileWidth - 8) / static_cast<float>(sheet.width),
                                               static_cast<float>(TileHeight - 8) / static_cast<float>(sheet.height)));
  const int w = std::max(1, static_cast<int>(static_cast<float>(sheet.width) * scale));
  const int h = std::max(1, static_cast<int>(static_cast<float>(sheet.height) * scale));
  OS::Bitmap small;
  if (!OS::ResizeImage(sheet, w, h, small)) small = sheet;
  return small;
}

Canvas FromBitmap(const OS::Bitmap& image) {
  Canvas canvas(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      canvas.Set(x, y, Colour{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
    }
  }
  return canvas;
}

class ContactSheet {
 public:
  explicit ContactSheet(std::size_t count)
      : canvas(TileWidth * TilesPerRow,
               static_cast<int>((count + TilesPerRow - 1) / TilesPerRow) * (TileHeight + LabelHeight)) {
    canvas.Rect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()), Rgb(28, 30, 36));
  }

  // The tile of the index'th sheet, in a cell of its own that nothing else
  // touches: tiles may be added side by side, in any order.
  void Add(std::size_t index, const SheetSpec& sheet, const OS::Bitmap& thumbnail) {
    const int x = static_cast<int>(index % TilesPerRow) * TileWidth;
    const int y = static_cast<int>(index / TilesPerRow) * (TileHeight + LabelHeight);
    const Canvas thumb = FromBitmap(thumbnail);
    const int tx = x + (TileWidth - thumb.Width()) / 2;
    const int ty = y + (TileHeight - thumb.Height()) / 2;
    // Grey under the picture, so its transparent parts show as such.
    canvas.Rect(static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(tx + thumb.Width()),
                static_cast<float>(ty + thumb.Height()), Rgb(70, 74, 82));
    canvas.Draw(thumb, tx, ty);
    const float cx = static_cast<float>(x) + TileWidth * 0.5f;
    const float label = static_cast<float>(y + TileHeight);
    canvas.Text(sheet.name, cx, label + 8, Canvas::FitText(sheet.name, 12, TileWidth - 8), Rgb(255, 255, 255));
    const std::string grid = std::to_string(sheet.columns) + "x" + std::to_string(sheet.rows) + " of " +
                             std::to_string(sheet.cellWidth) + "x" + std::to_string(sheet.cellHeight) + ", " +
                             std::to_string(sheet.frameCount) + " fr";
    canvas.Text(grid, cx, label + 24, Canvas::FitText(grid, 10, TileWidth - 8), Rgb(170, 180, 200));
  }

  Canvas canvas;
};

// A picture sheet's pictures come out of `images` (painted as files of their
// own would be); a name the tables do not paint is reported.
bool WritePictureSheets(const Context& context, const std::vector<SheetSpec>& sheets,
                        std::vector<OS::Bitmap>& images) {
  for (const GameAssets::PictureSheet& pictureSheet : GameAssets::PictureSheets) {
    std::vector<SheetPicture> pictures;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (GameAssets::SheetKeeping(sheets[i].name) == &pictureSheet) {
        pictures.push_back(SheetPicture{sheets[i].name + ".png", std::move(images[i])});
      }
    }
    if (pictures.size() != static_cast<std::size_t>(pictureSheet.pictureCount)) {
      std::fprintf(stderr, "assetgen: %s: %zu of its %d pictures are sheets of the tables\n", pictureSheet.fileName,
                   pictures.size(), pictureSheet.pictureCount);
      return false;
    }
    const std::string folder = context.EnginePath(GameAssets::AnimationFolder);
    const OS::Bitmap sheet = PackPictureSheet(pictures);
    if (!WritePictureSheet(folder + pictureSheet.fileName, sheet, pictures)) return false;
    // A build tree from before the sheet keeps no picture of it as a file of
    // its own: the engine would not read it, and nothing would check it.
    for (const SheetPicture& picture : pictures) {
      OS::RemoveFile(folder + picture.fileName);
      OS::RemoveFile(folder + picture.fileName + ".mips");
    }
  }
  return true;
}

}  // namespace

bool GenerateSpriteSheets(const Context& context) {
  std::vector<std::string> problems;
  const std::vector<SheetSpec> sheets = PlanSheets(problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "assetgen: warning: %s\n", problem.c_str());
  const char* authored = std::getenv("ZEPT_AUTHORED_RESOURCES");
  SetCollisionFolder(authored ? std::string(authored) + "/Layers Collisions"
                              : context.EnginePath("\\Resources\\Layers Collisions"));
  SetTypeFolder(context.fontFolder);
  // The sheets are painted and written by the workers, each sheet on its
  // own, so the files are the same whatever the order; the largest start
  // first, so that none of them is left to run alone at the end. Each adds
  // its tile to the contact sheet, which keeps the tables' order.
  std::vector<std::size_t> order(sheets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto area = [&](std::size_t i) { return static_cast<long long>(sheets[i].Width()) * sheets[i].Height(); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
  ContactSheet contact(sheets.size());
  // The pictures a picture sheet keeps, until it is laid out.
  std::vector<OS::Bitmap> kept(sheets.size());
  const bool painted = RunSideBySide(order.size(), context.workers, [&](std::size_t k) {
    const std::size_t i = order[k];
    const SheetSpec& sheet = sheets[i];
    const std::string path = context.EnginePath(GameAssets::AnimationFolder) + sheet.name + ".png";
    OS::Bitmap image = PaintSheet(sheet).ToBitmap();
    contact.Add(i, sheet, Thumbnail(image));
    if (GameAssets::SheetKeeping(sheet.name)) {
      kept[i] = std::move(image);
      return true;
    }
    return WriteTexture(path, image);
  });
  if (!painted || !WritePictureSheets(context, sheets, kept)) return false;
  // Beside the bin folder: for review, not for the game.
  const std::string contactPath = context.binFolder + "/../assetgen-contact-sheet.png";
  if (!OS::WritePng(contactPath, contact.canvas.ToBitmap())) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", contactPath.c_str());
    return false;
  }
  return true;
}

}  // namespace AssetGen
