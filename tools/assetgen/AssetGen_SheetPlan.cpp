#include "AssetGen_SheetPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "AssetGen_TitleBar.h"
#include "MyGame_ActorFrameShapes.h"
#include "MyGame_CollisionActorTable.h"
#include "MyGame_LevelTables.h"

namespace AssetGen {
namespace {

namespace Shapes = CollisionShapes;

// The generator reads the actor tables themselves, not the library that
// builds engine actors from them.
const Shapes::UnitTable* const Units[Shapes::UnitCount] = {
    &Shapes::collisionActorsUnit0,  &Shapes::collisionActorsUnit1,  &Shapes::collisionActorsUnit2,
    &Shapes::collisionActorsUnit3,  &Shapes::collisionActorsUnit4,  &Shapes::collisionActorsUnit5,
    &Shapes::collisionActorsUnit6,  &Shapes::collisionActorsUnit7,  &Shapes::collisionActorsUnit8,
    &Shapes::collisionActorsUnit9,  &Shapes::collisionActorsUnit10, &Shapes::collisionActorsUnit11,
    &Shapes::collisionActorsUnit12, &Shapes::collisionActorsUnit13, &Shapes::collisionActorsUnit14,
    &Shapes::collisionActorsUnit15, &Shapes::collisionActorsUnit16, &Shapes::collisionActorsUnit17,
};

// Sheets whose cell is decided rather than read from their actor (a side
// of 0 is read): the cursor's actor has no usable rectangle after its first
// frame, and its tip sits at the cell's centre; the title bar runs past its
// actor's rectangle to hold the longest title.
struct CellOverride {
  const char* name;
  int width;
  int height;
};
constexpr CellOverride DecidedCells[] = {{"MOUSECURSOR", 32, 32}, {"LEVEL1TEXT", TitleBar::CellWidth, 0}};

// A sprite whose actor gives no rectangle at all still draws something.
constexpr int FallbackCell = 32;

int EvenCover(float halfExtent) { return 2 * static_cast<int>(std::ceil(halfExtent)); }

// The smallest even box centred on the sprite that covers every well-formed
// rectangle the use's frames have; false when there is none.
bool CoverUse(const SheetUse& use, const char* name, int frames, int& width, int& height) {
  const int animation = ActorAnimationFor(use.actor, name, use.animation);
  bool any = false;
  for (int frame = 0; frame < frames; ++frame) {
    FrameBox box{};
    if (!ActorFrameBox(use.actor, animation, frame, box)) continue;
    width = std::max(width, EvenCover(std::max(std::fabs(box.left), std::fabs(box.right))));
    height = std::max(height, EvenCover(std::max(std::fabs(box.top), std::fabs(box.bottom))));
    any = true;
  }
  return any;
}

void SizeCells(SheetSpec& sheet) {
  int width = 0;
  int height = 0;
  bool any = false;
  for (const SheetUse& use : sheet.uses) any = CoverUse(use, sheet.name.c_str(), sheet.frameCount, width, height) || any;
  sheet.cellWidth = any ? std::max(width, 2) : FallbackCell;
  sheet.cellHeight = any ? std::max(height, 2) : FallbackCell;
  for (const CellOverride& decided : DecidedCells) {
    if (sheet.name != decided.name) continue;
    if (decided.width > 0) sheet.cellWidth = decided.width;
    if (decided.height > 0) sheet.cellHeight = decided.height;
  }
}

}  // namespace

const Shapes::ActorTable* FindActor(int k) {
  if (k < 0 || k >= Shapes::ActorCount) return nullptr;
  const Shapes::UnitTable& unit = *Units[k / Shapes::ActorsPerUnit];
  const std::size_t entry = static_cast<std::size_t>(k % Shapes::ActorsPerUnit);
  return entry < unit.count ? &unit.actors[entry] : nullptr;
}

bool ActorFrameBox(int actor, int animation, int frame, FrameBox& box) {
  const Shapes::ActorTable* table = FindActor(actor);
  Shapes::Box found{};
  if (!table || !Shapes::UsableFrameBox(*table, animation, frame, found)) return false;
  box = FrameBox{found.top, found.left, found.right, found.bottom};
  return true;
}

bool ActorFrameOutline(int actor, int animation, int frame, FrameBox& box) {
  const Shapes::ActorTable* table = FindActor(actor);
  Shapes::Box outline{};
  if (!table || !Shapes::FrameShapesOutline(*table, animation, frame, outline)) return false;
  box = FrameBox{outline.top, outline.left, outline.right, outline.bottom};
  return true;
}

int ActorAnimationFor(int actor, const char* sheetName, int rowAnimation) {
  const Shapes::ActorTable* table = FindActor(actor);
  if (!table) return rowAnimation;
  int index = 0;
  for (const Shapes::Animation& animation : table->animations) {
    if (animation.name && std::strcmp(animation.name, sheetName) == 0) return index;
    ++index;
  }
  return rowAnimation;
}

// Whether a row of the table draws in front of the table's pusher, box or
// photo: the things the player has to see.
bool OverPlayer(const Content::LayerTable& table, const Content::SpriteRow& row) {
  for (int r = 0; r < table.count; ++r) {
    const Content::SpriteRow* other = table.rows[r].sprite;
    if (!other) continue;
    const bool watched = std::strcmp(other->name, "pusher") == 0 || std::strcmp(other->name, "box1") == 0 ||
                         std::strcmp(other->name, "photo") == 0;
    if (watched && row.z > other->z) return true;
  }
  return false;
}

// Whether row r of the table is drawn over its title bar: deeper, or as
// deep and listed after it, as the renderer keeps the order of equal depths.
bool OverTitleBar(const Content::LayerTable& table, int r) {
  const Content::SpriteRow& row = *table.rows[r].sprite;
  for (int bar = 0; bar < table.count; ++bar) {
    const Content::SpriteRow* other = table.rows[bar].sprite;
    if (!other || std::strcmp(other->name, "level1Text") != 0) continue;
    if (row.z > other->z || (row.z == other->z && r > bar)) return true;
  }
  return false;
}

std::vector<SheetSpec> PlanSheets(std::vector<std::string>& problems) {
  std::vector<SheetSpec> sheets;
  std::map<std::string, std::size_t> byName;
  for (int level = 0; level < Content::LevelCount; ++level) {
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      const Content::LayerTable* table = Content::LevelLayers[level][layer];
      if (!table) continue;
      for (int r = 0; r < table->count; ++r) {
        const Content::SpriteRow* row = table->rows[r].sprite;
        if (!row) continue;
        for (int a = 0; a < row->animationCount; ++a) {
          const Content::Animation& animation = row->animations[a];
          const SheetUse use{level, layer, row->name, row->actor, a, row->x, row->y, OverPlayer(*table, *row),
                           OverTitleBar(*table, r)};
          const auto found = byName.find(animation.name);
          if (found == byName.end()) {
            SheetSpec sheet;
            sheet.name = animation.name;
            sheet.columns = animation.columns;
            sheet.rows = animation.rows;
            sheet.frameCount = animation.FrameCount();
            sheet.uses.push_back(use);
            byName.emplace(sheet.name, sheets.size());
            sheets.push_back(std::move(sheet));
            continue;
          }
          SheetSpec& sheet = sheets[found->second];
          if (sheet.columns != animation.columns || sheet.rows != animation.rows ||
              sheet.frameCount != animation.FrameCount()) {
            problems.push_back("sheet " + sheet.name + " is named with two grids (sprite " + row->name +
                               "); the first is made");
            continue;
          }
          sheet.uses.push_back(use);
        }
      }
    }
  }
  std::vector<SheetSpec> planned;
  for (SheetSpec& sheet : sheets) {
    SizeCells(sheet);
    if (sheet.columns < 1 || sheet.rows < 1) {
      problems.push_back("sheet " + sheet.name + " has no cells");
      continue;
    }
    if (sheet.frameCount > sheet.columns * sheet.rows) {
      problems.push_back("sheet " + sheet.name + " has more frames than cells");
    }
    if (sheet.Width() > MaxSheetSide || sheet.Height() > MaxSheetSide) {
      problems.push_back("sheet " + sheet.name + " is larger than " + std::to_string(MaxSheetSide) + " px");
    }
    planned.push_back(std::move(sheet));
  }
  return planned;
}

}  // namespace AssetGen
