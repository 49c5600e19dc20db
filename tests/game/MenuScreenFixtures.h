#pragma once

// A small stand-in for the layer of "LevelSelect", made by the game's own
// recipe from rows: the objects the screen's class looks up, with the art of
// the menu's sheets.

#include "MyGame_ContentRows.h"

namespace MenuScreenFixtures {

using namespace Content;

constexpr Animation ButtonLooks[] = {{"STARTbn", 1, 1, {One}}, {"STARTbnOVER", 1, 1, {One}}};
constexpr Animation Black[] = {{"FADE_BLACK", 1, 1, {One}}};
constexpr Animation Load[] = {{"LOADSCREEN", 1, 1, {One}}};
constexpr Animation Cursor[] = {{"MOUSECURSOR", 3, 2, {{5, 0.08f}}}};
// Twelve pictures: the photo marks show frames 1 to 10.
constexpr Animation Pictures[] = {{"PHOTO", 4, 3, {{12, 1.0f}}}};
constexpr Animation TickLook[] = {{"STARTbn", 1, 1, {One}}};

constexpr int ButtonActor = 1;
constexpr int CoverActor = 5;
constexpr int CursorActor = 9;
constexpr int LoadActor = 10;
constexpr int PhotoActor = 27;

// The thirteen buttons on a grid of three columns, 250 apart, and rows 100
// apart from y 200 down, in entry order.
constexpr float ButtonX(int entry) { return -250.0f + 250.0f * static_cast<float>((entry - 1) % 3); }
constexpr float ButtonY(int entry) { return 200.0f - 100.0f * static_cast<float>((entry - 1) / 3); }

constexpr SpriteRow Button(const char* name, int entry) {
  return Idle(Plain(name, ButtonLooks, ButtonActor, ButtonX(entry), ButtonY(entry), 0.0f));
}

constexpr SpriteRow LevelSelectRows[] = {
    Button("level1", 1),
    Button("level2", 2),
    Button("level3", 3),
    Button("level4", 4),
    Button("level5", 5),
    Button("level6", 6),
    Button("level7", 7),
    Button("level8", 8),
    Button("level9", 9),
    Button("level10", 10),
    Button("tutorial", 11),
    Button("btnRG", 12),
    Button("btnBack", 13),
    Plain("photo", Pictures, PhotoActor, 450.0f, 250.0f, 0.0f),
    Plain("tick", TickLook, ButtonActor, 450.0f, 150.0f, 0.0f),
    Plain("fadeBlack", Black, CoverActor, 0.0f, 0.0f, 1.0f),
    // Off the buttons, so that it sweeps over none as it first moves.
    Of(SpriteClass::MouseMenu, "mouseCursor", Cursor, CursorActor, 450.0f, -250.0f, 5.0f),
    Hidden(Plain("loadScreen", Load, LoadActor, 0.0f, 0.0f, 12.0f)),
};

template <std::size_t N>
struct Layer {
  LayerRow rows[N];
};

template <std::size_t N>
constexpr Layer<N> RowsOf(const SpriteRow (&sprites)[N]) {
  Layer<N> layer{};
  for (std::size_t i = 0; i < N; ++i) layer.rows[i] = Row(sprites[i]);
  return layer;
}

constexpr auto LevelSelectLayer = RowsOf(LevelSelectRows);
constexpr LayerTable LevelSelectTable = Table(LevelSelectLayer.rows);

}  // namespace MenuScreenFixtures
