#pragma once

namespace GameAssets {

// The block cursor a play level's title is typed under, in view units: as
// tall and as wide as a typed capital, on the rows the capitals ink. The
// generator paints the block centred in its cell; the level stands it
// `Clearance` units past the ink of the last typed letter.
struct TitleCursor {
  // From the cursor's place: the block reaches 5 units above it and 6 below
  // (the title's line stands 13 units below it), 4 to either side.
  static constexpr float Above = 5.0f;
  static constexpr float Below = 6.0f;
  static constexpr float HalfWidth = 4.0f;
  // A unit of room, so that the block never touches a letter's edge.
  static constexpr float Clearance = 1.0f;
};

}  // namespace GameAssets
