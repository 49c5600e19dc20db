#pragma once

#include "AssetGen_Canvas.h"
#include "AssetGen_SheetPlan.h"

namespace AssetGen {

// The marker colour of a cell beyond a sheet's frames: no frame of the game
// shows it, so a wrong cut reads back at once.
constexpr Colour MarkerColour{1.0f, 0.0f, 1.0f, 1.0f};

// Paints frame `frame` of `sheet` into `cell` (cellWidth x cellHeight), the
// sprite's position at the cell's centre.
void PaintFrame(Canvas& cell, const SheetSpec& sheet, int frame);

}  // namespace AssetGen
