#include "AssetGen_PlatformSpriteArt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MyGame_ActorFrameShapes.h"

namespace AssetGen {
namespace {

namespace Shapes = CollisionShapes;

constexpr float Far = std::numeric_limits<float>::max();

bool SheetHasGround(const Shapes::ActorTable& table, int animation, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    if (Shapes::FrameHasGround(table, animation, frame)) return true;
  }
  return false;
}

// What the frame's faces give one column, in world units (y up).
struct Column {
  bool topped = false;
  bool closed = false;
  float high = 0.0f;
  float low = 0.0f;
};

// A frame's shapes as they stand, or turned a quarter turn counter-clockwise
// about the sprite's position (y up): (x, y) goes to (-y, x).
struct Turn {
  bool quarter = false;

  Shapes::Point operator()(Shapes::Point p) const { return quarter ? Shapes::Point{-p.y, p.x} : p; }
  Shapes::Segment operator()(const Shapes::Segment& s) const { return Shapes::Segment{(*this)(s.a), (*this)(s.b), s.userId}; }
  Shapes::Box operator()(const Shapes::Box& b) const {
    return quarter ? Shapes::Box{b.right, -b.top, -b.bottom, b.left} : b;
  }
};

// The highest top face and the lowest bottom face over world x in the frame.
Column ColumnAt(const Shapes::ActorTable& table, int animation, int frame, Turn turn, float x) {
  Column column;
  Shapes::ForEachFrameRow(table, animation, frame, [&](const Shapes::ShapeRow& row) {
    for (const Shapes::Segment& shape : row.segments) {
      const Shapes::Segment segment = turn(shape);
      const bool top = Shapes::IsTopFace(segment);
      if (!top && !Shapes::IsBottomFace(segment)) continue;
      if (x < std::min(segment.a.x, segment.b.x) || x > std::max(segment.a.x, segment.b.x)) continue;
      const float y = Shapes::SegmentHeightAt(segment, x);
      if (top) {
        column.high = column.topped ? std::max(column.high, y) : y;
        column.topped = true;
      } else {
        column.low = column.closed ? std::min(column.low, y) : y;
        column.closed = true;
      }
    }
  });
  return column;
}

// The columns of a cell `width` pixels wide. A column past the end of every
// bottom face (a side a unit or two beyond it) takes the bottom of the
// nearest column that has one; where the shapes close no bottom at all (a
// ramp), `floor` stands in.
std::vector<Column> Columns(const Shapes::ActorTable& table, int animation, int frame, Turn turn, int width,
                            float floor) {
  Shapes::Box outline{};
  std::vector<Column> columns(static_cast<std::size_t>(width));
  if (!Shapes::FrameShapesOutline(table, animation, frame, outline)) return columns;
  outline = turn(outline);
  std::vector<int> closed;
  for (int c = 0; c < width; ++c) {
    // A column's middle, in world units about the sprite's position.
    const float x = static_cast<float>(c) + 0.5f - static_cast<float>(width) * 0.5f;
    if (x < outline.left || x > outline.right) continue;
    columns[static_cast<std::size_t>(c)] = ColumnAt(table, animation, frame, turn, x);
    if (columns[static_cast<std::size_t>(c)].closed) closed.push_back(c);
  }
  for (int c = 0; c < width; ++c) {
    Column& column = columns[static_cast<std::size_t>(c)];
    if (column.closed) continue;
    column.low = floor;
    if (closed.empty()) continue;
    const auto next = std::lower_bound(closed.begin(), closed.end(), c);
    const bool after = next == closed.end() || (next != closed.begin() && c - *(next - 1) <= *next - c);
    column.low = columns[static_cast<std::size_t>(after ? *(next - 1) : *next)].low;
  }
  return columns;
}

}  // namespace

bool Solid::OfGroundedSheet(const SheetSpec& sheet, int frame, int cellWidth, int cellHeight, Solid& solid) {
  return OfGroundedSheet(sheet, frame, cellWidth, cellHeight, false, solid);
}

bool Solid::OfGroundedSheetLyingFlat(const SheetSpec& sheet, int frame, int cellWidth, int cellHeight, Solid& solid) {
  return OfGroundedSheet(sheet, frame, cellHeight, cellWidth, true, solid);
}

bool Solid::OfGroundedSheet(const SheetSpec& sheet, int frame, int width, int height, bool quarterTurn,
                            Solid& solid) {
  const Turn turn{quarterTurn};
  for (const SheetUse& use : sheet.uses) {
    const Shapes::ActorTable* table = FindActor(use.actor);
    const int animation = ActorAnimationFor(use.actor, sheet.name.c_str(), use.animation);
    if (!table || !SheetHasGround(*table, animation, sheet.frameCount)) continue;
    Shapes::Box box{}, outline{};
    Shapes::FrameShapesOutline(*table, animation, frame, outline);
    outline = turn(outline);
    const bool usable = Shapes::UsableFrameBox(*table, animation, frame, box);
    box = turn(box);
    const float floor = usable ? std::min(box.bottom, outline.bottom) : outline.bottom;
    const float cy = static_cast<float>(height) * 0.5f;
    solid = Solid{};
    solid.top.assign(static_cast<std::size_t>(width), 1.0f);
    solid.bottom.assign(static_cast<std::size_t>(width), 0.0f);
    const std::vector<Column> columns = Columns(*table, animation, frame, turn, width, floor);
    for (int c = 0; c < width; ++c) {
      const Column& column = columns[static_cast<std::size_t>(c)];
      if (!column.topped || column.low >= column.high) continue;
      solid.top[static_cast<std::size_t>(c)] = cy - column.high;
      solid.bottom[static_cast<std::size_t>(c)] = cy - column.low;
      if (solid.first > solid.last) solid.first = c;
      solid.last = c;
    }
    return true;
  }
  return false;
}

float Solid::Distance(float x, float y) const {
  const int c = static_cast<int>(std::floor(x));
  if (!Holds(c)) return Far;
  return std::max(Top(c) - y, y - Bottom(c));
}

float Solid::Highest() const {
  float highest = Far;
  for (int c = first; c <= last; ++c) {
    if (Holds(c)) highest = std::min(highest, Top(c));
  }
  return highest;
}

float Solid::Lowest() const {
  float lowest = -Far;
  for (int c = first; c <= last; ++c) {
    if (Holds(c)) lowest = std::max(lowest, Bottom(c));
  }
  return lowest;
}

namespace {

// How far (x, y) lies inside the solid's rim: the least of its depth below
// the column's top, its height above the column's bottom and, up to three
// pixels, its distance from open space on the same row.
float RimDepth(const Solid& solid, float x, float y) {
  const int c = static_cast<int>(std::floor(x));
  float side = Far;
  for (int d = 1; d <= 3 && side == Far; ++d) {
    if (solid.Distance(x - static_cast<float>(d), y) > 0.0f || solid.Distance(x + static_cast<float>(d), y) > 0.0f)
      side = static_cast<float>(d) - 0.5f;
  }
  return std::min({y - solid.Top(c), solid.Bottom(c) - y, side});
}

void Shade(Canvas& cell, const Solid& solid, const Canvas::Shader& shader) {
  if (solid.Empty()) return;
  cell.ShadeShape([&solid](float x, float y) { return solid.Distance(x, y); }, shader, solid.First(),
                  static_cast<int>(std::floor(solid.Highest())) - 1, solid.Last() + 1,
                  static_cast<int>(std::ceil(solid.Lowest())) + 1);
}

}  // namespace

// The band is a little wider than the plank is deep.
GlintBand GlintBandAt(float left, float right, float depth, float t) {
  const float width = std::max(8.0f, depth * 0.6f);
  const float slant = depth * 0.5f;
  return GlintBand{width, slant, left - width - slant + (right - left + width + slant) * t};
}

void PaintSteelSolid(Canvas& cell, const Solid& solid, float glint) {
  if (solid.Empty()) return;
  const float left = static_cast<float>(solid.First());
  const float right = static_cast<float>(solid.Last() + 1);
  const float highest = solid.Highest();
  const float lowest = solid.Lowest();
  const bool upright = lowest - highest > right - left;
  const GlintBand band = GlintBandAt(left, right, lowest - highest, glint);
  Shade(cell, solid, [&](float x, float y) {
    const float rim = RimDepth(solid, x, y);
    if (rim < 1.5f) return Steel::Rim;
    const int c = static_cast<int>(std::floor(x));
    const float depth = y - solid.Top(c);
    if (depth < 3.5f) return Steel::Bright;
    const float along = std::clamp((y - solid.Top(c)) / std::max(1.0f, solid.Bottom(c) - solid.Top(c)), 0.0f, 1.0f);
    Colour face = Mix(Steel::FaceTop, Steel::FaceBottom, along);
    // Rivets every 24 pixels down the long middle.
    const float middle = upright ? (left + right) * 0.5f : (solid.Top(c) + solid.Bottom(c)) * 0.5f;
    const float run = upright ? y - highest : x - left;
    const float across = upright ? x - middle : y - middle;
    const float offset = std::fmod(run + 14.0f, 24.0f) - 12.0f;
    if (std::hypot(offset, across) < 2.0f) face = Steel::Bright;
    if (glint >= 0.0f) {
      const float t = (y - highest) / std::max(1.0f, lowest - highest);
      const float from = band.start + band.slant * (1.0f - t);
      if (x >= from && x < from + band.width) face = Mix(face, Steel::Glint, Steel::GlintOpacity);
    }
    return face;
  });
}

void PaintSteelSolidLyingFlat(Canvas& cell, const SheetSpec& sheet, int frame) {
  const int width = cell.Width(), height = cell.Height();
  Solid solid;
  if (!Solid::OfGroundedSheetLyingFlat(sheet, frame, width, height, solid)) return;
  // Painted as it lies, the cell's columns its rows: the cell's pixel
  // (c, r) is the flat picture's (r, width - 1 - c).
  Canvas flat(height, width);
  PaintSteelSolid(flat, solid, -1.0f);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) cell.Set(c, r, flat.At(r, width - 1 - c));
  }
}

void PaintHazardSolid(Canvas& cell, const Solid& solid) {
  Shade(cell, solid, [&solid](float x, float y) {
    if (RimDepth(solid, x, y) < 2.0f) return Hazard::Border;
    const int c = static_cast<int>(std::floor(x));
    const float along = std::clamp((y - solid.Top(c)) / std::max(1.0f, solid.Bottom(c) - solid.Top(c)), 0.0f, 1.0f);
    const Colour face = Mix(Hazard::FaceTop, Hazard::FaceBottom, along);
    // Slanted stripes, one every 24 pixels, a quarter of that wide.
    return std::fmod(x + y + 2400.0f, 24.0f) < 6.0f ? Mix(face, Hazard::Stripe, Hazard::StripeOpacity) : face;
  });
}

}  // namespace AssetGen
