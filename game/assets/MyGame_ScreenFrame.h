#pragma once

namespace GameAssets {

// The black frame the bordered rooms draw round the screen: a band this many
// view units (pixels of the 800 x 600 screen) wide on every side. What a
// player must read or reach lies inside it; the generator paints the frames
// this wide.
struct ScreenFrame {
  static constexpr float Width = 24.0f;
};

}  // namespace GameAssets
