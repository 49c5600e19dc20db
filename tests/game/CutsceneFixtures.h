#pragma once

// The endings on the game's own rows, entered from a running game.

#include <cstdint>

#include "MyGameTestSupport.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyLevelFactory.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sprite.h"

namespace CutsceneFixtures {

constexpr std::uint32_t AltEndIndex = LevelNames::IndexOf("AltEnd");

// "AltEnd" builds its picture at the origin, where its start also puts it:
// moved off it after the build, the start's placing shows.
inline void ShakenPictureOffOrigin(MyLevelFactory& factory, std::uint32_t index, int layer) {
  if (index != AltEndIndex || layer != 1) return;
  if (auto* background = factory.layer1->FindObjectByName<Vantrel::Sprite>("background")) {
    background->SetPosition(40.0f, -20.0f);
  }
}

}  // namespace CutsceneFixtures
