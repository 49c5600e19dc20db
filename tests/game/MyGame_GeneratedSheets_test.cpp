// The generated pictures against the tables the levels are built from:
// every name there, spelled exactly, every sheet an exact grid whose cell
// holds its actor's rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AssetGen_FontTable.h"
#include "GeneratedArtTestSupport.h"
#include "Gui_Graphics.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_ParticleTextures.h"
#include "MyGame_PauseButtons.h"
#include "MyGame_Resources.h"
#include "OS_FileSystem.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "Renderer_PictureSheet.h"

namespace {

struct Use {
  const Content::SpriteRow* row;
  int animation;
};

struct Sheet {
  const Content::Animation* animation;
  std::vector<Use> uses;
};

// Every sheet the layer tables name, with the rows that show it.
std::map<std::string, Sheet> TableSheets() {
  std::map<std::string, Sheet> sheets;
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      for (int r = 0; r < table->count; ++r) {
        const Content::SpriteRow* row = table->rows[r].sprite;
        if (!row) continue;
        for (int a = 0; a < row->animationCount; ++a) {
          Sheet& sheet = sheets[row->animations[a].name];
          sheet.animation = &row->animations[a];
          sheet.uses.push_back(Use{row, a});
        }
      }
    }
  }
  return sheets;
}

std::set<std::string> TableParticleTextures() {
  std::set<std::string> names;
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      for (int r = 0; r < table->count; ++r) {
        if (table->rows[r].particle) names.insert(table->rows[r].particle->texture);
      }
    }
  }
  return names;
}

std::string SheetPath(const std::string& name) {
  return OS::NativePath(OS::ExecutableFolder() + GameAssets::AnimationFolder + name + ".png");
}

std::string ParticlePath(const std::string& name) {
  return OS::NativePath(OS::ExecutableFolder() + GameAssets::ParticleTextureFolder + name);
}

std::string Recased(std::string name, int (*change)(int)) {
  std::transform(name.begin(), name.end(), name.begin(), [change](unsigned char c) { return static_cast<char>(change(c)); });
  return name;
}

// The actor's animation a sheet is: the one of its name, else the row's index.
int ActorAnimation(int actor, const std::string& name, int rowAnimation) {
  int index = 0;
  for (const CollisionShapes::Animation& animation : CollisionShapes::GetActorTable(actor).animations) {
    if (animation.name && name == animation.name) return index;
    ++index;
  }
  return rowAnimation;
}

OS::Bitmap Decode(const std::string& path) {
  OS::Bitmap image;
  EXPECT_TRUE(OS::DecodeImage(path, image)) << path;
  return image;
}

const std::uint8_t* Pixel(const OS::Bitmap& image, int x, int y) {
  return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

std::string PictureSheetPath(const GameAssets::PictureSheet& sheet) {
  return OS::NativePath(OS::ExecutableFolder() + GameAssets::AnimationFolder + sheet.fileName);
}

// The places a picture sheet's index gives; empty (and a failure) where it
// cannot be read.
std::vector<Renderer::PictureSheets::Entry> SheetIndex(const GameAssets::PictureSheet& sheet) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(OS::ReadRegularFile(PictureSheetPath(sheet) + ".pictures", bytes)) << sheet.fileName;
  std::vector<Renderer::PictureSheets::Entry> entries;
  EXPECT_TRUE(Renderer::PictureSheets::ParseIndex(std::string(bytes.begin(), bytes.end()), entries)) << sheet.fileName;
  return entries;
}

// A table's picture as the engine sees it: its own file, or its rectangle of
// the picture sheet that keeps it.
OS::Bitmap Picture(const std::string& name) {
  const GameAssets::PictureSheet* sheet = GameAssets::SheetKeeping(name);
  if (!sheet) return Decode(SheetPath(name));
  const OS::Bitmap whole = Decode(PictureSheetPath(*sheet));
  OS::Bitmap picture;
  for (const Renderer::PictureSheets::Entry& entry : SheetIndex(*sheet)) {
    if (entry.fileName != name + ".png") continue;
    picture.width = entry.place.width;
    picture.height = entry.place.height;
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* row = Pixel(whole, entry.place.x, entry.place.y + y);
      picture.pixels.insert(picture.pixels.end(), row, row + 4 * picture.width);
    }
  }
  EXPECT_GT(picture.width, 0) << name << " is not in " << sheet->fileName;
  return picture;
}

bool IsMarker(const std::uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255; }

// Sheets, particle textures, the play-time textures and the form picture are
// where the engine opens them, under the tables' spellings; a name with its
// case changed is not (the near-twins "Level1Bn" and "Level2BN", "fanLevel4"
// and "fanlevel5" stay apart).
TEST(GeneratedSheets, EveryNameTheTablesUseIsThereSpelledExactly) {
  const std::map<std::string, Sheet> sheets = TableSheets();
  ASSERT_FALSE(sheets.empty());
  for (const auto& [name, sheet] : sheets) {
    SCOPED_TRACE(name);
    // A picture sheet's picture has no file of its own to be found in its place.
    EXPECT_NE(std::filesystem::is_regular_file(SheetPath(name)), GameAssets::SheetKeeping(name) != nullptr);
    for (const std::string& other : {Recased(name, ::toupper), Recased(name, ::tolower)}) {
      if (sheets.count(other) == 0) {
        EXPECT_FALSE(std::filesystem::exists(SheetPath(other))) << other;
      }
    }
  }
  std::set<std::string> listed;
  for (const GameAssets::ParticleTexture& texture : GameAssets::ParticleTextures) listed.insert(texture.fileName);
  // The rows' textures and those the shell, the pusher and the detonation
  // make while the level plays.
  std::set<std::string> textures = TableParticleTextures();
  textures.insert({"hingePlat_blur.png", "shell_air0001.png", "Particle_Texture.png"});
  for (const std::string& name : textures) {
    SCOPED_TRACE(name);
    EXPECT_EQ(listed.count(name), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(ParticlePath(name)));
    const std::string upper = Recased(name, ::toupper);
    if (listed.count(upper) == 0) {
      EXPECT_FALSE(std::filesystem::exists(ParticlePath(upper)));
    }
  }
  const std::string form = GUI::GetFormsDirectory(Core::String(OS::ExecutableFolder())).ToStdString() +
                           GameAssets::Resources::MyForm0Picture;
  const OS::Bitmap picture = Decode(form);
  EXPECT_EQ(picture.width, GameAssets::Resources::MyForm0Width);
  EXPECT_EQ(picture.height, GameAssets::Resources::MyForm0Height);
  EXPECT_FALSE(std::filesystem::exists(OS::NativePath(Recased(form, ::tolower))));
}

// A picture sheet's index names each of its pictures once, and each lies
// inside the sheet, apart from the others, ringed by copies of its own edge
// texels: sampled at its edges, it reads what its own file would clamped.
TEST(GeneratedSheets, EveryPictureSheetHoldsItsPicturesApartRingedByTheirEdges) {
  for (const GameAssets::PictureSheet& sheet : GameAssets::PictureSheets) {
    SCOPED_TRACE(sheet.fileName);
    const OS::Bitmap whole = Decode(PictureSheetPath(sheet));
    const std::vector<Renderer::PictureSheets::Entry> entries = SheetIndex(sheet);
    std::multiset<std::string> named;
    for (const auto& entry : entries) named.insert(entry.fileName);
    std::multiset<std::string> kept;
    for (int i = 0; i < sheet.pictureCount; ++i) kept.insert(std::string(sheet.pictures[i]) + ".png");
    EXPECT_EQ(named, kept);
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(whole.width) * whole.height, 0);
    for (const auto& entry : entries) {
      SCOPED_TRACE(entry.fileName);
      const Renderer::PictureSheets::Place& p = entry.place;
      ASSERT_LE(p.x + p.width + 1, whole.width);
      ASSERT_LE(p.y + p.height + 1, whole.height);
      for (int y = p.y - 1; y <= p.y + p.height; ++y) {
        for (int x = p.x - 1; x <= p.x + p.width; ++x) {
          EXPECT_EQ(taken[static_cast<std::size_t>(y) * whole.width + x]++, 0) << "overlap at " << x << ", " << y;
          const int edgeX = std::clamp(x, p.x, p.x + p.width - 1);
          const int edgeY = std::clamp(y, p.y, p.y + p.height - 1);
          if (edgeX == x && edgeY == y) continue;
          EXPECT_TRUE(std::equal(Pixel(whole, x, y), Pixel(whole, x, y) + 4, Pixel(whole, edgeX, edgeY)))
              << "ring at " << x << ", " << y;
        }
      }
    }
  }
}

// The engine cuts a frame as the sheet's size divided by its grid: every
// sheet is an exact multiple, its cell holds every well-formed rectangle of
// every row's actor about the sprite's position, the cells past the frames
// are the marker colour and no frame shows it.
TEST(GeneratedSheets, EverySheetIsAnExactGridWhoseCellHoldsItsActorsRectangles) {
  for (const auto& [name, sheet] : TableSheets()) {
    SCOPED_TRACE(name);
    const OS::Bitmap image = Picture(name);
    if (image.width == 0) continue;
    const Content::Animation& grid = *sheet.animation;
    ASSERT_EQ(image.width % grid.columns, 0);
    ASSERT_EQ(image.height % grid.rows, 0);
    EXPECT_LE(std::max(image.width, image.height), 4096);
    const int cellWidth = image.width / grid.columns;
    const int cellHeight = image.height / grid.rows;
    for (const Use& use : sheet.uses) {
      const int animation = ActorAnimation(use.row->actor, name, use.animation);
      for (int frame = 0; frame < grid.FrameCount(); ++frame) {
        ArtTest::Outline box{};
        if (!ArtTest::ActorFrameRectangle(use.row->actor, animation, frame, box)) continue;
        EXPECT_LE(2.0f * std::max(std::fabs(box.left), std::fabs(box.right)), static_cast<float>(cellWidth))
            << use.row->name << " frame " << frame;
        EXPECT_LE(2.0f * std::max(std::fabs(box.top), std::fabs(box.bottom)), static_cast<float>(cellHeight))
            << use.row->name << " frame " << frame;
      }
    }
    for (int cell = 0; cell < grid.columns * grid.rows; ++cell) {
      const bool beyond = cell >= grid.FrameCount();
      int markers = 0;
      for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
          markers += IsMarker(Pixel(image, (cell % grid.columns) * cellWidth + x, (cell / grid.columns) * cellHeight + y));
        }
      }
      EXPECT_EQ(markers, beyond ? cellWidth * cellHeight : 0) << "cell " << cell;
    }
  }
}

float Luminance(const std::uint8_t* p) {
  return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) * static_cast<float>(p[3]) / 255.0f;
}

// Pixels of the middle third (in height) of a rectangle that stand out from
// the band's median brightness: the strokes of its words.
int InkInCentreBand(const OS::Bitmap& image, int x0, int y0, int x1, int y1) {
  const int top = y0 + (y1 - y0) / 3;
  const int bottom = y1 - (y1 - y0) / 3;
  std::vector<float> band;
  for (int y = top; y < bottom; ++y) {
    for (int x = x0; x < x1; ++x) band.push_back(Luminance(Pixel(image, x, y)));
  }
  if (band.empty()) return 0;
  std::vector<float> sorted = band;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const float median = sorted[sorted.size() / 2];
  return static_cast<int>(std::count_if(band.begin(), band.end(), [median](float l) { return std::fabs(l - median) > 80.0f; }));
}

// A button is a row of two one-frame sheets, the second its hover picture:
// it differs from the first in at least a tenth of its pixels, and both
// carry words across the middle of the button's rectangle.
TEST(GeneratedSheets, EveryHoverPictureIsLitAndBothCarryTheirWords) {
  int buttons = 0;
  for (const auto& [name, sheet] : TableSheets()) {
    for (const Use& use : sheet.uses) {
      const Content::SpriteRow& row = *use.row;
      if (use.animation != 1 || row.animationCount != 2) continue;
      const std::string hover = row.animations[1].name;
      if (Recased(hover, ::tolower).find("over") == std::string::npos) continue;
      const std::string normal = row.animations[0].name;
      SCOPED_TRACE(normal + " / " + hover);
      ++buttons;
      const OS::Bitmap a = Picture(normal);
      const OS::Bitmap b = Picture(hover);
      ASSERT_GT(a.width * b.width, 0);
      // Both are centred on the sprite's position: compared over the area
      // they share.
      const int w = std::min(a.width, b.width);
      const int h = std::min(a.height, b.height);
      int differing = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* p = Pixel(a, x + (a.width - w) / 2, y + (a.height - h) / 2);
          const std::uint8_t* q = Pixel(b, x + (b.width - w) / 2, y + (b.height - h) / 2);
          differing += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) + std::abs(p[3] - q[3]) > 24;
        }
      }
      EXPECT_GE(differing * 10, w * h);
      for (int picture = 0; picture < 2; ++picture) {
        const OS::Bitmap& image = picture == 0 ? a : b;
        ArtTest::Outline box{};
        ASSERT_TRUE(ArtTest::ActorFrameRectangle(row.actor, picture, 0, box));
        const int cx = image.width / 2;
        const int cy = image.height / 2;
        EXPECT_GE(InkInCentreBand(image, cx + static_cast<int>(box.left), cy - static_cast<int>(box.top),
                                  cx + static_cast<int>(box.right), cy - static_cast<int>(box.bottom)),
                  10)
            << (picture == 0 ? normal : hover);
      }
    }
  }
  EXPECT_GT(buttons, 10);
}

// A button's words as painted: the height of each line of their capitals
// (rows of ink, top to bottom) and whether all of the ink stands inside the
// plate, clear of its rim. Ink is bright on the plain plate, dark on the lit
// hover plate.
struct Label {
  std::vector<int> lineHeights;
  bool insidePlate = true;
};

Label ReadLabel(const OS::Bitmap& image, const ArtTest::Outline& box, bool hover) {
  const int x0 = image.width / 2 + static_cast<int>(box.left);
  const int x1 = image.width / 2 + static_cast<int>(box.right);
  const int y0 = image.height / 2 - static_cast<int>(box.top);
  const int y1 = image.height / 2 - static_cast<int>(box.bottom);
  const int rim = static_cast<int>(std::ceil(std::max(1.5f, 0.08f * static_cast<float>(std::min(x1 - x0, y1 - y0)))));
  Label label;
  int lineTop = -1;
  for (int y = std::max(0, y0); y <= std::min(y1, image.height); ++y) {
    bool inked = false;
    for (int x = std::max(0, x0); y < std::min(y1, image.height) && x < std::min(x1, image.width); ++x) {
      // Outside the rounded corners the picture is see-through, not ink.
      const std::uint8_t* pixel = Pixel(image, x, y);
      const float luminance = Luminance(pixel);
      if (pixel[3] < 250 || (hover ? luminance > 90.0f : luminance < 150.0f)) continue;
      inked = true;
      if (x < x0 + rim || x >= x1 - rim || y < y0 + rim || y >= y1 - rim) label.insidePlate = false;
    }
    if (inked && lineTop < 0) lineTop = y;
    if (!inked && lineTop >= 0) {
      label.lineHeights.push_back(y - lineTop);
      lineTop = -1;
    }
  }
  return label;
}

// The row of `kind` (a sprite's or a text's) named `name` in a layer's table.
template <typename Row>
const Row* RowOfKindNamed(const Row* Content::LayerRow::*kind, const char* level, int layer, const char* name) {
  const Content::LayerTable* table = Content::LevelLayers[LevelNames::IndexOf(level)][layer];
  for (int r = 0; table && r < table->count; ++r) {
    const Row* row = table->rows[r].*kind;
    if (row && std::string(row->name) == name) return row;
  }
  return nullptr;
}

const Content::SpriteRow* RowNamed(const char* level, int layer, const char* name) {
  return RowOfKindNamed(&Content::LayerRow::sprite, level, layer, name);
}

// The words of one menu's buttons, plain and lit, are painted at one size
// (the level select's grid of levels has its own, apart from the two small
// buttons at its foot): every line of capitals the same height, give or
// take a pixel of rounding, all inside their plates, and on one line except
// where the button is too narrow for its menu's size (the pause menu's
// square LEVEL SELECT, the level numbers under their LEVEL). The buttons
// keep their rectangles (the sheet tests hold those).
TEST(GeneratedSheets, TheButtonsOfOneMenuCarryTheirWordsAtOneSize) {
  struct Button {
    const char* row;
    std::size_t lines;
  };
  struct MenuCase {
    const char* menu;
    const char* level;
    int layer;
    std::vector<Button> buttons;
  };
  const MenuCase menus[] = {
      {"main menu", "Menu", 1, {{"start", 1}, {"creditsMain", 1}, {"levelSelect", 1}, {"exit", 1}}},
      {"quit prompt", "Menu", 1, {{"yesBN", 1}, {"noBN", 1}}},
      {"pause menu", "Level_1", 0, {{"restart", 1}, {"levelSelect", 2}, {"returnToMain", 1}, {"creditsToggle", 1}}},
      {"level grid",
       "LevelSelect",
       1,
       {{"level1", 2}, {"level2", 2}, {"level4", 2}, {"level9", 2}, {"level10", 2}, {"tutorial", 1}}},
      {"level select's foot", "LevelSelect", 1, {{"btnRG", 1}, {"btnBack", 1}}},
  };
  for (const MenuCase& menu : menus) {
    SCOPED_TRACE(menu.menu);
    int lowest = 1 << 20;
    int highest = 0;
    for (const Button& button : menu.buttons) {
      const Content::SpriteRow* row = RowNamed(menu.level, menu.layer, button.row);
      ASSERT_NE(row, nullptr) << button.row;
      ASSERT_EQ(row->animationCount, 2) << button.row;
      for (int picture = 0; picture < 2; ++picture) {
        const std::string name = row->animations[picture].name;
        SCOPED_TRACE(name);
        ArtTest::Outline box{};
        ASSERT_TRUE(ArtTest::ActorFrameRectangle(row->actor, picture, 0, box));
        const Label label = ReadLabel(Picture(name), box, picture == 1);
        EXPECT_TRUE(label.insidePlate);
        ASSERT_EQ(label.lineHeights.size(), button.lines);
        for (const int height : label.lineHeights) {
          lowest = std::min(lowest, height);
          highest = std::max(highest, height);
        }
      }
    }
    EXPECT_LE(highest - lowest, 1) << "capitals from " << lowest << " to " << highest << " pixels high";
    // Large enough to read.
    EXPECT_GE(lowest, 6);
  }
}

// The pause panel's four buttons read as one set: placed where every
// level's start puts them, their faces (the opaque plate) share one top row
// and one bottom row, each face lies inside the rectangle the cursor must
// touch, and each label's ink keeps clear of the plate's rim by a margin on
// every side. The four once had four shapes, LEVEL SELECT's two lines
// running to the edges of a small square.
TEST(GeneratedSheets, ThePauseButtonsAreOneRowOfFacesWithTheirWordsInside) {
  constexpr int Margin = 3;
  for (int picture = 0; picture < 2; ++picture) {
    float top = 0.0f, bottom = 0.0f;
    bool first = true;
    for (const GameAssets::PauseButton& button : GameAssets::PauseButtons) {
      const Content::SpriteRow* row = RowNamed("Level_1", 0, button.sprite);
      ASSERT_NE(row, nullptr) << button.sprite;
      const std::string name = row->animations[picture].name;
      SCOPED_TRACE(name);
      const OS::Bitmap image = Picture(name);
      // The face, and the label's ink on it: bright on the plain plate, dark
      // on the lit one.
      int fx0 = image.width, fy0 = image.height, fx1 = -1, fy1 = -1;
      int ix0 = image.width, iy0 = image.height, ix1 = -1, iy1 = -1;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const std::uint8_t* pixel = Pixel(image, x, y);
          if (pixel[3] < 250) continue;
          fx0 = std::min(fx0, x), fy0 = std::min(fy0, y), fx1 = std::max(fx1, x), fy1 = std::max(fy1, y);
          const float luminance = Luminance(pixel);
          if (picture == 0 ? luminance < 150.0f : luminance > 90.0f) continue;
          ix0 = std::min(ix0, x), iy0 = std::min(iy0, y), ix1 = std::max(ix1, x), iy1 = std::max(iy1, y);
        }
      }
      ASSERT_LE(fx0, fx1);
      ASSERT_LE(ix0, ix1) << "no words";
      const int rim = static_cast<int>(std::ceil(std::max(1.5f, 0.08f * static_cast<float>(std::min(fx1 - fx0, fy1 - fy0)))));
      EXPECT_GE(std::min({ix0 - fx0, fx1 - ix1, iy0 - fy0, fy1 - iy1}), rim + Margin)
          << "words at (" << ix0 << ", " << iy0 << ") to (" << ix1 << ", " << iy1 << ") on a face at (" << fx0 << ", "
          << fy0 << ") to (" << fx1 << ", " << fy1 << ")";
      // The face in view units, y up.
      const float faceTop = button.y + static_cast<float>(image.height / 2 - fy0);
      const float faceBottom = button.y + static_cast<float>(image.height / 2 - fy1 - 1);
      ArtTest::Outline box{};
      ASSERT_TRUE(ArtTest::ActorFrameRectangle(row->actor, picture, 0, box));
      EXPECT_LE(faceTop, button.y + box.top + 1.0f);
      EXPECT_GE(faceBottom, button.y + box.bottom - 1.0f);
      EXPECT_GE(static_cast<float>(fx0 - image.width / 2), box.left - 1.0f);
      EXPECT_LE(static_cast<float>(fx1 + 1 - image.width / 2), box.right + 1.0f);
      if (first) {
        top = faceTop;
        bottom = faceBottom;
        first = false;
      }
      EXPECT_NEAR(faceTop, top, 1.0f);
      EXPECT_NEAR(faceBottom, bottom, 1.0f);
    }
  }
}

bool IsButton(const Content::SpriteRow& row) {
  return row.animationCount == 2 && Recased(row.animations[1].name, ::tolower).find("over") != std::string::npos;
}

// A screen-sized, one-frame picture drawn above a button of its layer (the
// black fade aside, which covers everything on purpose while it fades)
// leaves the button's rectangle clear, so no scenery crosses its words:
// the level select's overlay once laid pipes and lamps over the level
// numbers.
TEST(GeneratedSheets, NoScreenOverlayCoversAButtonOfItsLayer) {
  int checked = 0;
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      for (int o = 0; o < table->count; ++o) {
        const Content::SpriteRow* overlay = table->rows[o].sprite;
        if (!overlay || !overlay->visible || overlay->animationCount != 1 || std::string(overlay->name) == "fadeBlack") continue;
        const Content::Animation& grid = overlay->animations[0];
        if (grid.columns * grid.rows != 1 || overlay->scaleX != 1.0f || overlay->scaleY != 1.0f) continue;
        const OS::Bitmap image = Picture(grid.name);
        if (image.width < 800 || image.height < 600) continue;
        for (int b = 0; b < table->count; ++b) {
          const Content::SpriteRow* button = table->rows[b].sprite;
          if (!button || !IsButton(*button) || button->z >= overlay->z) continue;
          SCOPED_TRACE(std::string(overlay->name) + " over " + button->name);
          ArtTest::Outline box{};
          ASSERT_TRUE(ArtTest::ActorFrameRectangle(button->actor, 0, 0, box));
          ++checked;
          // World units, y up, to the overlay's pixels, y down, about its centre.
          const float dx = button->x - overlay->x + image.width * 0.5f;
          const float dy = overlay->y - button->y + image.height * 0.5f;
          int covered = 0;
          for (int y = static_cast<int>(dy - box.top); y < static_cast<int>(dy - box.bottom); ++y) {
            for (int x = static_cast<int>(dx + box.left); x < static_cast<int>(dx + box.right); ++x) {
              if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
              covered += Pixel(image, x, y)[3] > 24;
            }
          }
          EXPECT_EQ(covered, 0);
        }
      }
    }
  }
  EXPECT_GT(checked, 12);
}

// A screen-sized scenery sheet ("deco" in its row's name) drawn in front of
// the pusher, the box or the photo keeps its pipes and lamps to a strip
// along the ceiling: they once hung across the boxes, photos and ledges the
// player has to read.
TEST(GeneratedSheets, SceneryInFrontOfThePlayLeavesThePlayAreaClear) {
  int checked = 0;
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      // The lowest depth of the pusher, the box and the photo.
      float play = 0.0f;
      bool found = false;
      for (int r = 0; r < table->count; ++r) {
        const Content::SpriteRow* row = table->rows[r].sprite;
        if (!row) continue;
        const std::string name = row->name;
        if (name != "pusher" && name != "box1" && name != "photo") continue;
        play = found ? std::min(play, row->z) : row->z;
        found = true;
      }
      if (!found) continue;
      for (int r = 0; r < table->count; ++r) {
        const Content::SpriteRow* row = table->rows[r].sprite;
        if (!row || row->z <= play || std::string(row->name).find("deco") == std::string::npos) continue;
        SCOPED_TRACE(row->name);
        const OS::Bitmap image = Picture(row->animations[0].name);
        if (image.width < 800 || image.height < 600) continue;
        ++checked;
        int covered = 0;
        for (int y = 40; y < image.height; ++y) {
          for (int x = 0; x < image.width; ++x) covered += Pixel(image, x, y)[3] > 24;
        }
        EXPECT_EQ(covered, 0);
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// Every sprite of every level that collides by its shapes and carries a
// ground is drawn with its top on that ground, in every frame: the first
// row (counted from the ground, up positive) where its picture covers nine
// tenths of the ground's columns lies within two units of it, and no row
// more than two units above the ground covers more than a quarter of them
// (a pan's cables may rise above its deck; a slab, a rim or a lamp may not). A platform drawn
// above its ground showed the pusher's boots sunk into its face. The pusher's
// own shapes are his body, not a floor.
TEST(GeneratedSheets, EveryGroundIsDrawnAtTheTopOfItsPicture) {
  constexpr int Reach = 60;
  constexpr float Slack = 2.0f;
  int checked = 0;
  for (const auto& [name, sheet] : TableSheets()) {
    const Content::Animation& grid = *sheet.animation;
    OS::Bitmap image;
    for (const Use& use : sheet.uses) {
      const Content::SpriteRow& row = *use.row;
      if (!row.collides || !row.geometry || row.spriteClass == Content::SpriteClass::Pusher) continue;
      const int animation = ActorAnimation(row.actor, name, use.animation);
      for (int frame = 0; frame < grid.FrameCount(); ++frame) {
        const CollisionShapes::ActorTable& actor = CollisionShapes::GetActorTable(row.actor);
        if (!CollisionShapes::FrameHasGround(actor, animation, frame)) continue;
        const auto groundAt = [&](float x, float& height) {
          return CollisionShapes::FrameGroundAt(actor, animation, frame, x, height);
        };
        if (image.width == 0) image = Picture(name);
        ASSERT_GT(image.width, 0) << name;
        SCOPED_TRACE(std::string(row.name) + " (" + name + ") frame " + std::to_string(frame));
        const int cellWidth = image.width / grid.columns;
        const int cellHeight = image.height / grid.rows;
        const int cellX = frame % grid.columns * cellWidth;
        const int cellY = frame / grid.columns * cellHeight;
        // How many of the ground's columns the picture covers, row by row,
        // the row `Reach + d` being d units above the ground.
        std::vector<int> covered(2 * Reach + 1, 0);
        int columns = 0;
        for (int px = 0; px < cellWidth; ++px) {
          // The column's middle in world units; the ends of a ground keep
          // a unit or two of rounding.
          const float x = (static_cast<float>(px - cellWidth / 2) + 0.5f) * row.scaleX;
          float ground = 0.0f, left = 0.0f, right = 0.0f;
          if (!groundAt(x, ground) || !groundAt(x - 2.0f, left) || !groundAt(x + 2.0f, right)) continue;
          ++columns;
          for (int d = -Reach; d <= Reach; ++d) {
            const float y = ground + static_cast<float>(d) - 0.5f;
            const int py = static_cast<int>(std::floor(static_cast<float>(cellHeight / 2) - y / row.scaleY));
            if (py < 0 || py >= cellHeight) continue;
            covered[Reach + d] += Pixel(image, cellX + px, cellY + py)[3] >= 128;
          }
        }
        if (columns < 4) continue;
        ++checked;
        int top = -Reach - 1;
        for (int d = Reach; d >= -Reach && top < -Reach; --d) {
          if (covered[Reach + d] * 10 >= columns * 9) top = d;
        }
        EXPECT_LE(std::abs(top), Slack) << "drawn top " << top << " units from the ground";
        int above = static_cast<int>(Slack) + 1;
        for (int d = above; d <= Reach; ++d) {
          if (covered[Reach + d] > covered[Reach + above]) above = d;
        }
        EXPECT_LE(covered[Reach + above] * 4, columns)
            << covered[Reach + above] << " of " << columns << " columns drawn " << above << " units above the ground";
      }
    }
  }
  EXPECT_GT(checked, 20);
}

// A segment turned by `degrees` counter-clockwise about the sprite's position.
CollisionShapes::Segment Turned(const CollisionShapes::Segment& segment, float degrees) {
  const float radians = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(radians), s = std::sin(radians);
  const auto turn = [c, s](CollisionShapes::Point p) { return CollisionShapes::Point{p.x * c - p.y * s, p.x * s + p.y * c}; };
  return CollisionShapes::Segment{turn(segment.a), turn(segment.b), segment.userId};
}

// The height at x of the highest ground of the frame turned by `degrees`:
// the segments of the ground's user id that face up once turned.
bool TurnedGroundAt(const CollisionShapes::ActorTable& actor, int animation, int frame, float degrees, float x,
                    float& height) {
  bool found = false;
  CollisionShapes::ForEachFrameRow(actor, animation, frame, [&](const CollisionShapes::ShapeRow& row) {
    for (const CollisionShapes::Segment& original : row.segments) {
      const CollisionShapes::Segment segment = Turned(original, degrees);
      if (!CollisionShapes::IsGround(segment) || x < segment.a.x || x > segment.b.x) continue;
      const float y = CollisionShapes::SegmentHeightAt(segment, x);
      height = found ? std::max(height, y) : y;
      found = true;
    }
  });
  return found;
}

// A body on a hinge joint rests at the limits of its joint: Level_9's hinge
// stands upright where it stops lifting and lies flat, a quarter turn on,
// under the pusher. Turned to either limit, its picture reaches up to the
// ground that faces up there: the half unit under that ground is drawn
// across nine tenths of its columns, and no row more than two units above
// it across a quarter. The flat hinge drawn a unit short of its side showed
// a dark gap under the pusher's boots.
TEST(GeneratedSheets, ABodyOnAHingeIsDrawnUpToItsGroundAtBothLimitsOfItsJoint) {
  constexpr int Reach = 60;
  constexpr int Slack = 2;
  int checked = 0;
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      for (int j = 0; j < table->jointCount; ++j) {
        const Content::JointRow& joint = table->joints[j];
        if (joint.kind != Content::JointKind::Hinge || joint.angleLimit <= 0.0f) continue;
        const Content::SpriteRow* row = table->rows[joint.body.index].sprite;
        if (!row || !row->collides || !row->geometry) continue;
        const Content::Animation& grid = row->animations[0];
        const OS::Bitmap image = Picture(grid.name);
        ASSERT_GT(image.width, 0) << grid.name;
        const int cellWidth = image.width / grid.columns;
        const int cellHeight = image.height / grid.rows;
        const CollisionShapes::ActorTable& actor = CollisionShapes::GetActorTable(row->actor);
        const int animation = ActorAnimation(row->actor, grid.name, 0);
        for (const float degrees : {row->rotation - joint.angleLimit, row->rotation + joint.angleLimit}) {
          const float radians = degrees * 3.14159265f / 180.0f;
          const float c = std::cos(radians), s = std::sin(radians);
          for (int frame = 0; frame < grid.FrameCount(); ++frame) {
            SCOPED_TRACE(std::string(row->name) + " turned " + std::to_string(degrees) + " degrees, frame " +
                         std::to_string(frame));
            const auto groundAt = [&](float x, float& height) {
              return TurnedGroundAt(actor, animation, frame, degrees, x, height);
            };
            // Whether the picture, turned with the body, covers (x, y) about
            // the sprite's position.
            const auto drawn = [&](float x, float y) {
              const float localX = (x * c + y * s) / row->scaleX, localY = (y * c - x * s) / row->scaleY;
              const int px = static_cast<int>(std::floor(static_cast<float>(cellWidth) * 0.5f + localX));
              const int py = static_cast<int>(std::floor(static_cast<float>(cellHeight) * 0.5f - localY));
              if (px < 0 || py < 0 || px >= cellWidth || py >= cellHeight) return false;
              return Pixel(image, frame % grid.columns * cellWidth + px, frame / grid.columns * cellHeight + py)[3] >= 128;
            };
            std::vector<int> covered(2 * Reach + 1, 0);
            int columns = 0;
            for (int k = -Reach * 4; k < Reach * 4; ++k) {
              const float x = static_cast<float>(k) + 0.5f;
              float ground = 0.0f, left = 0.0f, right = 0.0f;
              if (!groundAt(x, ground) || !groundAt(x - 2.0f, left) || !groundAt(x + 2.0f, right)) continue;
              ++columns;
              for (int d = -Reach; d <= Reach; ++d) covered[Reach + d] += drawn(x, ground + static_cast<float>(d) - 0.5f);
            }
            if (columns < 4) continue;
            ++checked;
            EXPECT_GE(covered[Reach] * 10, columns * 9)
                << covered[Reach] << " of " << columns << " columns drawn in the half unit under the ground";
            for (int d = Slack + 1; d <= Reach; ++d) {
              EXPECT_LE(covered[Reach + d] * 4, columns) << covered[Reach + d] << " of " << columns << " columns drawn "
                                                         << d << " units above the ground";
            }
          }
        }
      }
    }
  }
  EXPECT_GE(checked, 2);
}

// A trail's quad is its texture's size: the pusher's and the box's trails
// are the size of the pictures they follow.
TEST(GeneratedSheets, TrailTexturesAreThePictureSizeOfWhatTheyFollow) {
  using Content::SpriteClass;
  const struct {
    const char* prefix;
    const char* sprite;
    SpriteClass spriteClass;
  } trails[] = {{"jump_blur", "pusher", SpriteClass::Pusher},
                {"box_blur", "box1", SpriteClass::Sprite},
                {"plat-blur", "chainPlat", SpriteClass::ChainPlatform},
                {"hingePlat_blur", "hinge", SpriteClass::Hinge}};
  const std::map<std::string, Sheet> sheets = TableSheets();
  for (const auto& trail : trails) {
    SCOPED_TRACE(trail.prefix);
    const Content::Animation* followed = nullptr;
    for (const auto& [name, sheet] : sheets) {
      for (const Use& use : sheet.uses) {
        if (use.animation == 0 && std::string(use.row->name) == trail.sprite &&
            use.row->spriteClass == trail.spriteClass)
          followed = sheet.animation;
      }
    }
    // A level whose rows are not written yet has no such sprite to follow.
    if (!followed) continue;
    const OS::Bitmap sheet = Picture(followed->name);
    for (const GameAssets::ParticleTexture& texture : GameAssets::ParticleTextures) {
      if (std::string(texture.fileName).rfind(trail.prefix, 0) != 0) continue;
      EXPECT_EQ(texture.width, sheet.width / followed->columns) << texture.fileName;
      EXPECT_EQ(texture.height, sheet.height / followed->rows) << texture.fileName;
    }
  }
}

// ---- the end credits' picture ----

// A line of the credits screen's words on its clear ground: the box of its
// rows of ink, and in it the pixels its letters cover wholly and those they
// leave bare, as offsets from the box's corner.
struct InkLine {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<std::pair<int, int>> ink, bare;
};

// The picture's lines: each run of rows holding any ink, cut to its columns.
std::vector<InkLine> InkLines(const OS::Bitmap& words) {
  std::vector<InkLine> lines;
  auto rowInk = [&](int y) {
    for (int x = 0; x < words.width; ++x) {
      if (Pixel(words, x, y)[3] > 0) return true;
    }
    return false;
  };
  for (int y = 0; y < words.height;) {
    if (!rowInk(y)) {
      ++y;
      continue;
    }
    int end = y;
    while (end < words.height && rowInk(end)) ++end;
    int left = words.width, right = 0;
    for (int j = y; j < end; ++j) {
      for (int x = 0; x < words.width; ++x) {
        if (Pixel(words, x, j)[3] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
    }
    InkLine line{left, y, right - left, end - y, {}, {}};
    for (int j = 0; j < line.height; ++j) {
      for (int i = 0; i < line.width; ++i) {
        const std::uint8_t alpha = Pixel(words, left + i, y + j)[3];
        if (alpha >= 230) line.ink.emplace_back(i, j);
        if (alpha == 0) line.bare.emplace_back(i, j);
      }
    }
    lines.push_back(std::move(line));
    y = end;
  }
  return lines;
}

// Each pixel's brightness laid over black, 0 to 255, row by row.
std::vector<float> Brightness(const OS::Bitmap& image) {
  std::vector<float> lit(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = Pixel(image, x, y);
      lit[static_cast<std::size_t>(y) * image.width + x] = (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) * p[3] / 255.0f;
    }
  }
  return lit;
}

// How much brighter the line's letters stand than its bare pixels with its
// box's corner at (x, y): the means of every `stride`th of each. Below
// `floor` the answer is only known to be below it (the letters' mean alone
// bounds it, brightness being never negative).
float Contrast(const std::vector<float>& lit, int width, const InkLine& line, int x, int y, std::size_t stride,
               float floor) {
  auto mean = [&](const std::vector<std::pair<int, int>>& pixels) {
    float sum = 0.0f;
    int count = 0;
    for (std::size_t k = 0; k < pixels.size(); k += stride, ++count)
      sum += lit[static_cast<std::size_t>(y + pixels[k].second) * width + x + pixels[k].first];
    return count ? sum / static_cast<float>(count) : 0.0f;
  };
  const float letters = mean(line.ink);
  return letters <= floor ? letters : letters - mean(line.bare);
}

struct Found {
  int x = 0, y = 0;
  float letters = 0.0f;
};

// Where the line's box stands best in the picture, and the share of its
// letters there brighter than nine tenths of its bare pixels there: near 1
// where the same words stand, low where other words, a shifted copy or
// nothing does.
Found FindLine(const std::vector<float>& lit, int width, int height, const InkLine& line) {
  // About 48 of each kind of pixel rank the places; the best is then
  // weighed on all of them.
  const std::size_t stride = std::max<std::size_t>(1, std::min(line.ink.size(), line.bare.size()) / 48);
  Found best;
  float bestContrast = -1.0f;
  for (int y = 0; y + line.height <= height; ++y) {
    for (int x = 0; x + line.width <= width; ++x) {
      const float contrast = Contrast(lit, width, line, x, y, stride, bestContrast);
      if (contrast > bestContrast) {
        bestContrast = contrast;
        best.x = x;
        best.y = y;
      }
    }
  }
  std::vector<float> bare;
  for (const auto& [i, j] : line.bare) bare.push_back(lit[static_cast<std::size_t>(best.y + j) * width + best.x + i]);
  std::sort(bare.begin(), bare.end());
  const float bareCeiling = bare.empty() ? 0.0f : bare[bare.size() * 9 / 10];
  int brighter = 0;
  for (const auto& [i, j] : line.ink)
    brighter += lit[static_cast<std::size_t>(best.y + j) * width + best.x + i] > bareCeiling + 24.0f;
  best.letters = line.ink.empty() ? 0.0f : static_cast<float>(brighter) / static_cast<float>(line.ink.size());
  return best;
}

const Content::TextRow* TextRowNamed(const char* level, int layer, const char* name) {
  return RowOfKindNamed(&Content::LayerRow::text, level, layer, name);
}

struct Area {
  float x0, y0, x1, y1;
  bool Meets(const Area& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};

// The end credits are played over their picture, which carries the credits
// screen's words line for line (its lines found in the picture as the same
// letters, lit over a darker ground), clear of the juggle counter's words
// and of where the pusher and the box start: a player who reaches them
// sees who made the game while the room still plays.
TEST(GeneratedSheets, TheEndCreditsPictureCarriesTheCreditsClearOfTheCounterAndThePlay) {
  const Content::SpriteRow* background = RowNamed("EndCredits", 1, "background");
  ASSERT_NE(background, nullptr);
  const OS::Bitmap picture = Picture(background->animations[0].name);
  const OS::Bitmap credits = Picture(RowNamed("MainCredits", 1, "creditsForeground")->animations[0].name);
  ASSERT_GT(picture.width, 0);
  const std::vector<InkLine> lines = InkLines(credits);
  ASSERT_GE(lines.size(), 5u);
  const std::vector<float> lit = Brightness(picture);

  // World units, y up, to the picture's pixels, y down, about its centre.
  auto toPicture = [&](float x, float y) {
    return std::pair<float, float>{x - background->x + picture.width * 0.5f, background->y - y + picture.height * 0.5f};
  };
  std::vector<std::pair<std::string, Area>> keepClear;
  // A counter's words stand right of and above the point their row gives;
  // a margin of ems around them holds JUGGLES: and a count of a few digits.
  for (const char* name : {"juggles", "juggleText"}) {
    const Content::TextRow* row = TextRowNamed("EndCredits", 1, name);
    ASSERT_NE(row, nullptr) << name;
    const AssetGen::FontSpec* font = AssetGen::FontNamed(row->font);
    ASSERT_NE(font, nullptr) << row->font;
    const float em = static_cast<float>(font->pixelSize);
    const auto [x, y] = toPicture(row->x, row->y);
    keepClear.push_back({name, Area{x - em, y - 2.0f * em, x + 8.0f * em, y + em}});
  }
  for (const char* name : {"pusher", "box1"}) {
    const Content::SpriteRow* row = RowNamed("EndCredits", 1, name);
    ASSERT_NE(row, nullptr) << name;
    ArtTest::Outline box{};
    ASSERT_TRUE(ArtTest::ActorFrameRectangle(row->actor, 0, 0, box)) << name;
    const auto [x, y] = toPicture(row->x, row->y);
    keepClear.push_back({name, Area{x + box.left, y - box.top, x + box.right, y - box.bottom}});
  }

  for (const InkLine& line : lines) {
    SCOPED_TRACE("the credits screen's line at row " + std::to_string(line.y0));
    const Found found = FindLine(lit, picture.width, picture.height, line);
    EXPECT_GE(found.letters, 0.95f) << "best at " << found.x << ", " << found.y;
    const Area drawn{static_cast<float>(found.x), static_cast<float>(found.y), static_cast<float>(found.x + line.width),
                     static_cast<float>(found.y + line.height)};
    for (const auto& [name, area] : keepClear) EXPECT_FALSE(drawn.Meets(area)) << "over " << name;
  }
}

}  // namespace
