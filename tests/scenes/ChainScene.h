#pragma once

#include "MyGame_MyLevelFactory.h"

// The chains of "Level_4" as its builder leaves them for the level script:
// link templates "chainL1".. and "chainR1".. (ChainPlatformClass, no body)
// hanging in a column under the bar "chainMain", the platform "chainPlat"
// under the longest chain; bar and platform have bodies. All in "layer1".
namespace ChainScene {

constexpr float LinkStepY = 20.0f;
constexpr float TopY = 400.0f;
constexpr float LeftX = -100.0f;
constexpr float RightX = 100.0f;

struct Options {
  int leftLinks = 0;
  int rightLinks = 0;
  // A link number left out (0: none), and a "chainL11" beyond the ten.
  int missingLink = 0;
  bool eleventhLink = false;
  // The left links come with bodies of their own.
  bool bodiedLinks = false;
};

void AddContent(MyLevelFactory& factory, const Options& options);

}  // namespace ChainScene
