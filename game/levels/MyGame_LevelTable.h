#pragma once

#include <cstdint>

#include "MyGame_ContactRules.h"
#include "MyGame_ContentRows.h"
#include "MyGame_LevelRules.h"
#include "MyGame_PlayLevelTable.h"
#include "MyGame_RowSetters.h"

class MyLevelFactory;

namespace Vantrel {
class Camera;
class Level;
}  // namespace Vantrel

// The level table: one row per level, by index (MyGame_LevelTable.cpp).
namespace LevelTable {

// The two halves of a collision grid, named where a row gives them: its
// origin (the lower-left corner) and its size, in world units. Neither is
// made from bare numbers, so a row cannot give one for the other unseen.
struct Origin {
  explicit constexpr Origin(float atX, float atY) : x(atX), y(atY) {}
  float x;
  float y;
};
struct Size {
  explicit constexpr Size(int across, int up) : width(across), height(up) {}
  int width;
  int height;
};

// A collision grid: lower-left corner and size in world units.
struct Grid {
  constexpr Grid(Origin origin, Size size)
      : x(origin.x), y(origin.y), width(size.width), height(size.height) {}
  float x;
  float y;
  int width;
  int height;
};

// Where a row puts its level's camera; the camera's y is always 0.
struct AtX {
  explicit constexpr AtX(float atX) : x(atX) {}
  float x;
};

struct Colour {
  float r;
  float g;
  float b;
  float a;
};

constexpr Grid StandardGrid{Origin(-400.0f, -300.0f), Size(800, 600)};
constexpr Colour NoClear{0.0f, 0.0f, 0.0f, 1.0f};

// Makes a level's camera with the field of view the factory gives every
// camera; where the camera stands is the row's, not the maker's.
using CameraMaker = Vantrel::Camera* (*)(float fieldOfView);

Vantrel::Camera* PlainCamera(float fieldOfView);

// Everything in which one level differs from another. A row is written as
// Level(name, maker) and the named setters below, each of which returns the
// row with its values set; what no setter sets keeps the value given here.
struct LevelRow {
  const char* name;
  Vantrel::Level* (*createLevel)();
  // The row a play level's class runs (the class holds it; the table shows it).
  const PlayLevels::PlayLevelRow* playRow = nullptr;
  // The objects of the HUD layer and of "layer1"; null for none. "layer2"
  // holds the camera alone.
  const Content::LayerTable* hudRows = nullptr;
  const Content::LayerTable* layer1Rows = nullptr;
  const ContactRules::RuleSet* contactRules = nullptr;
  // The stem of the layers' static-collision files, which keep the names
  // the game loads: "level14" reads "level14_layer0.txt" to
  // "level14_layer2.txt" from "Resources\Layers Collisions\".
  const char* staticCollision = nullptr;
  Grid layer1 = StandardGrid;
  Grid hud = StandardGrid;
  CameraMaker createCamera = &PlainCamera;
  float cameraX = 0.0f;
  bool clearBackBuffer = false;
  // Read only where the level clears the back buffer.
  Colour clearColor = NoClear;
  // What the level links once its content is in; null for none.
  void (*link)(MyLevelFactory& factory) = nullptr;
  // What its objects and the step hook do differently here.
  LevelRules::Rules behaviour = LevelRules::Plain();

  constexpr LevelRow Plays(const PlayLevels::PlayLevelRow& play) const {
    return RowSetters::With(*this, &LevelRow::playRow, &play);
  }
  constexpr LevelRow Layers(const Content::LayerTable* hudTable, const Content::LayerTable* layer1Table) const {
    LevelRow row = *this;
    row.hudRows = hudTable;
    row.layer1Rows = layer1Table;
    return row;
  }
  constexpr LevelRow Rules(const ContactRules::RuleSet& rules) const {
    return RowSetters::With(*this, &LevelRow::contactRules, &rules);
  }
  constexpr LevelRow StaticCollision(const char* stem) const {
    return RowSetters::With(*this, &LevelRow::staticCollision, stem);
  }
  constexpr LevelRow Layer1Grid(Origin origin, Size size) const {
    return RowSetters::With(*this, &LevelRow::layer1, Grid(origin, size));
  }
  constexpr LevelRow HudGrid(Origin origin, Size size) const {
    return RowSetters::With(*this, &LevelRow::hud, Grid(origin, size));
  }
  // The camera of its own class, placed at (x, 0).
  constexpr LevelRow Camera(CameraMaker create, AtX at) const {
    LevelRow row = *this;
    row.createCamera = create;
    row.cameraX = at.x;
    return row;
  }
  constexpr LevelRow Clears(const Colour& colour) const {
    LevelRow row = *this;
    row.clearBackBuffer = true;
    row.clearColor = colour;
    return row;
  }
  constexpr LevelRow Links(void (*linkFunction)(MyLevelFactory& factory)) const {
    return RowSetters::With(*this, &LevelRow::link, linkFunction);
  }
  constexpr LevelRow Behaves(const LevelRules::Rules& rules) const {
    return RowSetters::With(*this, &LevelRow::behaviour, rules);
  }
};

constexpr LevelRow Level(const char* name, Vantrel::Level* (*createLevel)()) { return LevelRow{name, createLevel}; }

// The row of an index below LevelNames::Count.
const LevelRow& Row(std::uint32_t index);

}  // namespace LevelTable
