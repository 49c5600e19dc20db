#pragma once

#include <string>
#include <vector>

namespace CollisionShapes {
struct ActorTable;
}

namespace AssetGen {

// Actor k's table as the game compiled it; null for a number out of range.
const CollisionShapes::ActorTable* FindActor(int k);

// One sprite that shows a sheet: where the level puts it and which of its
// animations the sheet is.
struct SheetUse {
  int level;
  int layer;
  const char* spriteName;
  int actor;
  int animation;
  float x;
  float y;
  // Drawn in front of the pusher, the box or the photo of its layer.
  bool overPlayer = false;
  // Drawn over its layer's title bar "level1Text".
  bool overTitleBar = false;
};

// A sheet "\Resources\Animations\<name>.png" as the level tables name it:
// columns x rows cells of cellWidth x cellHeight pixels, the first
// frameCount of them frames, row by row.
struct SheetSpec {
  std::string name;
  int columns = 1;
  int rows = 1;
  int frameCount = 1;
  int cellWidth = 0;
  int cellHeight = 0;
  std::vector<SheetUse> uses;

  int Width() const { return columns * cellWidth; }
  int Height() const { return rows * cellHeight; }
};

// A cell may be no wider or higher than this, nor may a whole sheet.
constexpr int MaxSheetSide = 4096;

// Every sheet of every layer table, in the order the levels first name them
// (level index, layer, row). A name met again should give the same grid and
// frame count; its cell covers the rectangles of every use. What a table
// asks that no sheet can satisfy (two grids for one name, more frames than
// cells, a side above MaxSheetSide) is reported on `problems`, and the sheet
// is still made as well as it can be, so one faulty row does not hold up the
// build; the sheet tests name it.
std::vector<SheetSpec> PlanSheets(std::vector<std::string>& problems);

// The rectangle frame `frame` of animation `animation` of collision actor
// `actor` has, as top, left, right, bottom world units about the sprite's
// position; false where the actor gives no usable one: not well formed (top
// below bottom or right left of left) or not around the sprite's position.
struct FrameBox {
  float top;
  float left;
  float right;
  float bottom;
};
bool ActorFrameBox(int actor, int animation, int frame, FrameBox& box);

// The box around the segments and circles frame `frame` of animation
// `animation` of the actor carries (top, left, right, bottom); false where it
// carries none.
bool ActorFrameOutline(int actor, int animation, int frame, FrameBox& box);

// The actor's animation that a sheet of this name is: the one that bears its
// name, else the one at the row's index.
int ActorAnimationFor(int actor, const char* sheetName, int rowAnimation);

}  // namespace AssetGen
