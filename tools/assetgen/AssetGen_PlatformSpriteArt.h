#pragma once

#include <vector>

#include "AssetGen_Canvas.h"
#include "AssetGen_SheetPlan.h"

namespace AssetGen {

// What a platform's frame looks like column by column: the solid its
// actor's shapes enclose in that frame, in the cell's pixels (y down). A
// platform is drawn over exactly this, so its top is the ground the pusher
// and the boxes stand on and his boots rest on the drawn edge.
class Solid {
 public:
  // The solid of frame `frame` of the sheet's first use whose actor carries
  // a ground (a top face of the ground's user id) in some frame of the
  // sheet; false where no use does, and the sheet keeps its rectangle art.
  static bool OfGroundedSheet(const SheetSpec& sheet, int frame, int cellWidth, int cellHeight, Solid& solid);
  // The same solid turned a quarter turn counter-clockwise (y up), as a body
  // lying on its side shows it: the columns of a canvas `cellHeight` wide and
  // `cellWidth` high, whose pixel (r, cellWidth - 1 - c) is the cell's (c, r).
  static bool OfGroundedSheetLyingFlat(const SheetSpec& sheet, int frame, int cellWidth, int cellHeight, Solid& solid);

  bool Empty() const { return first > last; }
  // The columns [first, last] that hold any solid.
  int First() const { return first; }
  int Last() const { return last; }
  // Column c's top and bottom rows; top > bottom where it holds none.
  float Top(int c) const { return top[static_cast<std::size_t>(c)]; }
  float Bottom(int c) const { return bottom[static_cast<std::size_t>(c)]; }
  bool Holds(int c) const { return c >= 0 && c < static_cast<int>(top.size()) && Top(c) <= Bottom(c); }
  // Negative inside, as the canvas's shapes are: rows soft, columns whole.
  float Distance(float x, float y) const;
  // The highest and lowest rows of any column.
  float Highest() const;
  float Lowest() const;

 private:
  // Over a canvas `width` by `height`, the shapes turned or not.
  static bool OfGroundedSheet(const SheetSpec& sheet, int frame, int width, int height, bool quarterTurn,
                              Solid& solid);

  std::vector<float> top;
  std::vector<float> bottom;
  int first = 0;
  int last = -1;
};

// The colours of the steel platforms and of the crushing pillars, whether
// drawn over their solids or, without a ground, over their rectangles.
namespace Steel {
constexpr Colour Rim = Rgb(60, 64, 74);
// The face, lighter at its top edge than at its bottom.
constexpr Colour FaceTop = Rgb(150, 156, 170);
constexpr Colour FaceBottom = Rgb(92, 98, 112);
// The edge where the feet go, and the rivets.
constexpr Colour Bright = Rgb(200, 206, 216);
constexpr Colour Glint = Rgb(236, 240, 248);
constexpr float GlintOpacity = 0.35f;
}  // namespace Steel

namespace Hazard {
constexpr Colour Border = Rgb(40, 40, 46);
constexpr Colour FaceTop = Rgb(120, 120, 130);
constexpr Colour FaceBottom = Rgb(70, 70, 80);
constexpr Colour Stripe = Rgb(230, 190, 40);
constexpr float StripeOpacity = 0.9f;
}  // namespace Hazard

// The slanted band a glint sweeps across a face `depth` pixels deep from
// `left` to `right`, `t` in [0, 1] of the way: `width` pixels wide along a
// row, its left edge at `start` on the face's bottom row and `slant` pixels
// further right on its top row.
struct GlintBand {
  float width;
  float slant;
  float start;
};
GlintBand GlintBandAt(float left, float right, float depth, float t);

// A steel platform over the solid: a dark rim, a bright top edge where the
// feet go, a face that darkens with depth and rivets along its long middle.
// `glint` in [0, 1] sweeps a slanted shine across it from left to right; a
// negative one shows none.
void PaintSteelSolid(Canvas& cell, const Solid& solid, float glint);

// A steel plank that rests lying on its side, a quarter turn
// counter-clockwise from its picture (y up), under whoever stands on it:
// painted as it lies, so the face on top then has the bright edge and
// reaches the ground his feet rest on, then turned back into the cell. No
// glint; nothing where the sheet's uses carry no ground.
void PaintSteelSolidLyingFlat(Canvas& cell, const SheetSpec& sheet, int frame);

// A crushing pillar over the solid: a grey face with yellow hazard stripes
// in a dark border.
void PaintHazardSolid(Canvas& cell, const Solid& solid);

}  // namespace AssetGen
