#pragma once

#include <string>
#include <vector>

#include "AssetGen_Canvas.h"
#include "AssetGen_SheetPlan.h"

namespace AssetGen {

// A level's static floors and walls: the full-screen sheet whose name speaks
// of platforms, painted from the walls and floors of that level's "layer1"
// static-collision file, so what the player stands on is what shows.
bool IsStaticFloorSheet(const SheetSpec& sheet);
void PaintStaticFloors(Canvas& cell, const SheetSpec& sheet);

// Where the static-collision files are read from.
void SetCollisionFolder(const std::string& folder);

struct StaticSegment {
  float ax, ay, bx, by;
  unsigned userId;
};

// The segments of a static-collision text (label, count, x1,y1,x2,y2,Z,userId
// records); reading stops at the first malformed record.
std::vector<StaticSegment> ReadStaticSegments(const std::string& text);

}  // namespace AssetGen
