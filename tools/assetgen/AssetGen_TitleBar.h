#pragma once

#include <algorithm>

#include "MyGame_HudTemplate.h"
#include "MyGame_ScreenFrame.h"

namespace AssetGen {

// The bar a play level types its title over, in screen units (origin at the
// screen's centre, y up) as the title sprite "level1Text" stands.
struct TitleBar {
  // The bar lies in the frame's bottom band, its top on the band's inner
  // edge: no floor lies lower, so the bar never hides the pusher's boots.
  static constexpr float Top = -300.0f + GameAssets::ScreenFrame::Width;
  // From the band's inner left corner to past the longest title with its
  // cursor: level 5's title, typed whole, lays out its letters' cells up to
  // 218 units right of the centre, though its ink, a full stop's, ends at
  // 201; its cursor stands past that ink, its block ending at 210.
  static constexpr float Left = -400.0f + GameAssets::ScreenFrame::Width;
  static constexpr float Right = 240.0f;
  // The sprite's cell lies centred on its position and holds both ends, a
  // few pixels to spare so that filtering never reads a neighbouring cell.
  static constexpr int CellWidth =
      2 * static_cast<int>(std::max(Right - Content::Hud::Level1Text.x, Content::Hud::Level1Text.x - Left)) + 4;
};

}  // namespace AssetGen
