#pragma once

// Small stand-ins for the layers of the endings and the rooms after them,
// made by the game's own recipe from rows: the objects their classes look up.

#include "MenuScreenFixtures.h"
#include "MyGame_ContentRows.h"

namespace CutsceneFixtures {

using namespace Content;
using MenuScreenFixtures::Black;
using MenuScreenFixtures::CoverActor;
using MenuScreenFixtures::Load;
using MenuScreenFixtures::LoadActor;
using MenuScreenFixtures::Pictures;
using MenuScreenFixtures::PhotoActor;
using MenuScreenFixtures::RowsOf;

constexpr int EndIndex = 11;
constexpr int AltEndIndex = 13;

constexpr SpriteRow EndHudRows[] = {
    Plain("fadeBlack", Black, CoverActor, 0.0f, 0.0f, 1.0f),
};

constexpr SpriteRow AltEndHudRows[] = {
    Plain("fadeBlack", Black, CoverActor, 0.0f, 0.0f, 1.0f),
    Plain("loadScreen", Load, LoadActor, 0.0f, 0.0f, 12.0f),
};

// Away from the origin, so that the start's placing shows.
constexpr SpriteRow AltEndRows[] = {
    Stopped(Plain("background", Pictures, PhotoActor, 40.0f, -20.0f, 0.0f)),
};

constexpr auto EndHudLayer = RowsOf(EndHudRows);
constexpr auto AltEndHudLayer = RowsOf(AltEndHudRows);
constexpr auto AltEndLayer = RowsOf(AltEndRows);
constexpr LayerTable EndHudTable = Table(EndHudLayer.rows);
constexpr LayerTable AltEndHudTable = Table(AltEndHudLayer.rows);
constexpr LayerTable AltEndTable = Table(AltEndLayer.rows);

}  // namespace CutsceneFixtures
