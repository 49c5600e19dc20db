#include "AssetGen_StaticFloorArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "MyGame_ScreenFrame.h"
#include "OS_Path.h"

namespace AssetGen {
namespace {

std::string collisionFolder;

// Reads one number and the single separator after it.
bool NextNumber(std::istringstream& in, float& value) {
  in >> std::ws;
  if (!(in >> value)) return false;
  if (in.peek() != EOF && !std::isspace(in.peek())) in.get();
  return true;
}

// Floors stand on a slab this deep; walls and ceilings are filled this far
// into their solid side.
constexpr float SlabDepth = 14.0f;
constexpr float WallDepth = 18.0f;

// The inner edge of the bordered rooms' bottom band, in world units of a
// room whose camera stands at the origin.
constexpr float BandTop = -300.0f + GameAssets::ScreenFrame::Width;

// How far from `from` along the unit direction (dx, dy) the nearest segment
// other than `self` lies, in world units; `limit` where none is nearer.
float DistanceToSegment(const std::vector<StaticSegment>& segments, std::size_t self, float fromX, float fromY,
                        float dx, float dy, float limit) {
  float nearest = limit;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i == self) continue;
    const StaticSegment& s = segments[i];
    const float ex = s.bx - s.ax, ey = s.by - s.ay;
    const float denominator = dx * ey - dy * ex;
    if (std::fabs(denominator) < 1e-6f) continue;
    const float wx = s.ax - fromX, wy = s.ay - fromY;
    const float along = (wx * ey - wy * ex) / denominator;
    const float at = (wx * dy - wy * dx) / denominator;
    if (along > 0.0f && at >= 0.0f && at <= 1.0f) nearest = std::min(nearest, along);
  }
  return nearest;
}

// The depth a segment's fill may take into its solid side, (dx, dy) a unit
// direction: `depth`, or less where another segment bounds the solid sooner
// (a thin block's far face), so the fill never shows over open space.
float FillDepth(const std::vector<StaticSegment>& segments, std::size_t self, float dx, float dy, float depth) {
  const StaticSegment& s = segments[self];
  for (const float t : {0.25f, 0.5f, 0.75f}) {
    depth = DistanceToSegment(segments, self, s.ax + (s.bx - s.ax) * t, s.ay + (s.by - s.ay) * t, dx, dy, depth);
  }
  return depth;
}

// How deep a floor's slab goes: SlabDepth, or less where another segment
// bounds the solid sooner. Where the room would show a sliver narrower than
// a slab between the slab and the bottom band, the slab runs on to the band:
// a sliver reads as a gap under the floor, and shows what reaches down into
// the solid below it (an electric beam longer than its pit is deep).
float SlabUnder(const std::vector<StaticSegment>& segments, std::size_t floor) {
  const float slab = FillDepth(segments, floor, 0.0f, -1.0f, SlabDepth);
  const float lowest = std::min(segments[floor].ay, segments[floor].by);
  const float sliver = lowest - slab - BandTop;
  if (slab < SlabDepth || sliver <= 0.0f || sliver >= SlabDepth) return slab;
  return FillDepth(segments, floor, 0.0f, -1.0f, lowest - BandTop);
}

}  // namespace

void SetCollisionFolder(const std::string& folder) { collisionFolder = folder; }

std::vector<StaticSegment> ReadStaticSegments(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string label;
  int count = 0;
  std::vector<StaticSegment> segments;
  if (!(in >> label >> count)) return segments;
  for (int i = 0; i < count; ++i) {
    float v[6];
    for (float& value : v) {
      if (!NextNumber(in, value)) return segments;
    }
    segments.push_back(StaticSegment{v[0], v[1], v[2], v[3], static_cast<unsigned>(std::max(0.0f, v[5]))});
  }
  return segments;
}

bool IsStaticFloorSheet(const SheetSpec& sheet) {
  std::string lower = sheet.name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("plat") != std::string::npos && sheet.cellWidth >= 800 && sheet.cellHeight >= 600 &&
         !sheet.uses.empty();
}

void PaintStaticFloors(Canvas& cell, const SheetSpec& sheet) {
  const SheetUse& use = sheet.uses.front();
  const std::string path = collisionFolder + "/level" + std::to_string(use.level) + "_layer1.txt";
  std::ifstream file(OS::NativePath(path), std::ios::binary);
  if (!file) return;
  std::stringstream text;
  text << file.rdbuf();
  const float ox = static_cast<float>(cell.Width()) * 0.5f - use.x;
  const float oy = static_cast<float>(cell.Height()) * 0.5f + use.y;
  const std::vector<StaticSegment> segments = ReadStaticSegments(text.str());
  // Walls first, so the floors' slabs lie over their joints.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const StaticSegment& s = segments[i];
      const bool floor = s.userId == 0;
      if (floor != (pass == 1)) continue;
      const float ax = ox + s.ax, ay = oy - s.ay, bx = ox + s.bx, by = oy - s.by;
      const float length = std::hypot(bx - ax, by - ay);
      if (length <= 0.0f) continue;
      if (floor) {
        const float slab = SlabUnder(segments, i);
        cell.Polygon({ax, ay, bx, by, bx, by + slab, ax, ay + slab}, Rgb(96, 104, 118));
        cell.Line(ax, ay + 1.0f, bx, by + 1.0f, 2.5f, Rgb(190, 200, 214));
        cell.Line(ax, ay + slab - 1.0f, bx, by + slab - 1.0f, 2.0f, Rgb(50, 54, 64));
        continue;
      }
      // The solid lies on the right of a to b in world units (y up), which
      // on the picture (y down) is still its right: (-dy, dx) there.
      const float depth = FillDepth(segments, i, (s.by - s.ay) / length, -(s.bx - s.ax) / length, WallDepth);
      const float nx = -(by - ay) / length * depth;
      const float ny = (bx - ax) / length * depth;
      cell.Polygon({ax, ay, bx, by, bx + nx, by + ny, ax + nx, ay + ny}, Rgb(70, 74, 86));
      cell.Line(ax, ay, bx, by, 2.0f, Rgb(150, 158, 172));
    }
  }
}

}  // namespace AssetGen
