#pragma once

#include "AssetGen_Canvas.h"
#include "AssetGen_SheetPlan.h"

namespace AssetGen {

// The player's figure, head and launcher: paints frame `frame` of `sheet`
// and returns true when the sheet is one of theirs. The figure faces +x (the
// "flip" sheets -x), stands on its foot circle and keeps inside the outline
// its actor's shapes give each frame.
bool PaintFigure(Canvas& cell, const SheetSpec& sheet, int frame);

// A pale silhouette of the standing figure in a w x h picture, for the
// jump trail's after-images.
void PaintFigureSilhouette(Canvas& canvas);

}  // namespace AssetGen
