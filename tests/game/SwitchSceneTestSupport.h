#pragma once

// A floor switch "switch" with the box "box1" off its plate, the level's
// pillar effects and its pillars (bodies without collision objects).

#include <vector>

#include "LevelMachineryTestSupport.h"
#include "MyGame_PillarClass.h"
#include "MyGame_SwitchClass.h"

namespace MyGameTest {
namespace SwitchScene {

constexpr float PlateY = -200.0f;
constexpr float PlateHalfWidth = 40.0f;
constexpr float PlateHalfHeight = 8.0f;
constexpr float BoxHalf = 20.0f;
// The box's bottom 2 units into the plate: a geometry contact.
constexpr float BoxOnPlateY = PlateY + PlateHalfHeight + BoxHalf - 2.0f;
constexpr float BoxAwayY = 200.0f;

struct PillarSpec {
  const char* name;
  float x;
  float y;
};

inline void Add(MyLevelFactory& factory, int layer, const std::vector<PillarSpec>& pillars) {
  if (layer != 1) return;
  AddEffect(*factory.layer1, "sparks");
  AddEffect(*factory.layer1, "pillarSmoke1");
  AddEffect(*factory.layer1, "pillarSmoke2");
  auto* plate = SwitchClass::SwitchClassFromAnimations({PusherScene::PusherAnimations()[0]});
  PusherScene::AddBlock(factory, *factory.layer1, plate, "switch", 0.0f, PlateY, PlateHalfWidth, PlateHalfHeight,
                        0.0f, plate->GetFramesCount(0));
  PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, BoxAwayY, BoxHalf,
                        BoxHalf);
  for (const PillarSpec& spec : pillars) AddBody(*factory.layer1, ENGINE_NEW PillarClass(), spec.name, spec.x, spec.y);
}

// The box on the plate (or off it) for the next collision stage, which the
// switch reads in the step after.
inline void Touch(bool on) { Place(*Find<Vantrel::Sprite>("box1"), 0.0f, on ? BoxOnPlateY : BoxAwayY); }

}  // namespace SwitchScene
}  // namespace MyGameTest
