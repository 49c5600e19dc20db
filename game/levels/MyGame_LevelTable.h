#pragma once

#include <cstdint>

#include "MyGame_ContactRules.h"
#include "MyGame_ContentRows.h"
#include "MyGame_LevelRules.h"
#include "MyGame_PlayLevelTable.h"
#include "MyGame_RowSteps.h"

class MyLevelFactory;

namespace Vantrel {
class Camera;
class Level;
}  // namespace Vantrel

// The level table: one row per level, by index (MyGame_LevelTable.cpp).
namespace LevelTable {

// A collision grid: lower-left corner and size in world units.
struct Grid {
  float x;
  float y;
  int width;
  int height;
};

struct Colour {
  float r;
  float g;
  float b;
  float a;
};

constexpr Grid StandardGrid{-400.0f, -300.0f, 800, 600};
constexpr Colour NoClear{0.0f, 0.0f, 0.0f, 1.0f};

Vantrel::Camera* PlainCamera(float fieldOfView);

// Everything in which one level differs from another. A row is written as
// Level(name, maker) and the named steps below, each of which returns the
// row with its values set; what no step sets keeps the value given here.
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
  Vantrel::Camera* (*createCamera)(float fieldOfView) = &PlainCamera;
  float cameraX = 0.0f;
  bool clearBackBuffer = false;
  // Read only where the level clears the back buffer.
  Colour clearColor = NoClear;
  // What the level links once its content is in; null for none.
  void (*link)(MyLevelFactory& factory) = nullptr;
  // What its objects and the frame hook do differently here.
  LevelRules::Rules behaviour = LevelRules::Plain();

  constexpr LevelRow Plays(const PlayLevels::PlayLevelRow& play) const {
    return RowSteps::With(*this, &LevelRow::playRow, &play);
  }
  constexpr LevelRow Layers(const Content::LayerTable* hudTable, const Content::LayerTable* layer1Table) const {
    LevelRow row = *this;
    row.hudRows = hudTable;
    row.layer1Rows = layer1Table;
    return row;
  }
  constexpr LevelRow Rules(const ContactRules::RuleSet& rules) const {
    return RowSteps::With(*this, &LevelRow::contactRules, &rules);
  }
  constexpr LevelRow StaticCollision(const char* stem) const {
    return RowSteps::With(*this, &LevelRow::staticCollision, stem);
  }
  constexpr LevelRow Layer1Grid(const Grid& grid) const { return RowSteps::With(*this, &LevelRow::layer1, grid); }
  constexpr LevelRow HudGrid(const Grid& grid) const { return RowSteps::With(*this, &LevelRow::hud, grid); }
  // The camera of its own class, placed at x.
  constexpr LevelRow Camera(Vantrel::Camera* (*create)(float fieldOfView), float x) const {
    LevelRow row = *this;
    row.createCamera = create;
    row.cameraX = x;
    return row;
  }
  constexpr LevelRow Clears(const Colour& colour) const {
    LevelRow row = *this;
    row.clearBackBuffer = true;
    row.clearColor = colour;
    return row;
  }
  constexpr LevelRow Links(void (*linkStep)(MyLevelFactory& factory)) const {
    return RowSteps::With(*this, &LevelRow::link, linkStep);
  }
  constexpr LevelRow Behaves(const LevelRules::Rules& rules) const {
    return RowSteps::With(*this, &LevelRow::behaviour, rules);
  }
};

constexpr LevelRow Level(const char* name, Vantrel::Level* (*createLevel)()) { return LevelRow{name, createLevel}; }

// The row of an index below LevelNames::Count.
const LevelRow& Row(std::uint32_t index);

}  // namespace LevelTable
