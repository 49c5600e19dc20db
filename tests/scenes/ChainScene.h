#pragma once

#include <string>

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

// The bridge of "Level_4" as its builder makes it: the fourteen chain pieces
// in their creation order, places, collision actors (73 the links, 74 the
// bar, 75 the platform in geometry mode) and bodies, then the bar's nail to
// the world. The sheets come from `sheetFolder` (see WriteBridgeSheets).
void AddLevel4Bridge(MyLevelFactory& factory, const std::string& sheetFolder);

// The bar's nail to the world and the platform's body.
constexpr float NailX = -109.0f;
constexpr float NailY = 155.0f;
constexpr float PlatformMass = 100.0f;
constexpr float PlatformGravity = 9.8f;

// Sheets whose frames have the size of their actors' boxes, as the art's:
// "CHAIN.png" one frame of 28 x 28, "CHAINMAIN.png" one of 88 x 88,
// "CHAINPLATFORM.png" 4 x 4 frames of 198 x 46. False when one cannot be written.
bool WriteBridgeSheets(const std::string& folder);

}  // namespace ChainScene
