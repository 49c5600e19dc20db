#pragma once

#include <cstdint>

namespace GameAssets {

// The pause panel's four buttons where every level's start puts them (view
// units, the screen's centre at the origin), in the order the mouse handler
// visits them, with the keyboard's number for each and the sheet of its
// plain picture. The generator lines their faces up into one row from
// these places, so a place and its picture cannot drift apart.
struct PauseButton {
  const char* sprite;
  std::int32_t number;
  const char* sheet;
  float x;
  float y;
};

constexpr PauseButton PauseButtons[] = {
    {"restart", 4, "RESTART", 196.0f, 155.0f},
    {"creditsToggle", 1, "toggleCredits", -176.0f, 150.0f},
    {"returnToMain", 2, "returnToMain", -43.0f, 155.0f},
    {"levelSelect", 3, "LS", 78.0f, 155.0f},
};

// The panel the buttons lie on.
constexpr const char* PausePanel = "menu";

// Calls `visit` with the name of the panel, then of each button: the
// sprites that open, close and fade together.
template <typename Visit>
constexpr void ForEachPausePanelSprite(Visit&& visit) {
  visit(PausePanel);
  for (const PauseButton& button : PauseButtons) visit(button.sprite);
}

}  // namespace GameAssets
