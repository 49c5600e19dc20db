#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "MyGame_LevelNames.h"

// The collision shapes of every sprite design of the game, as data. Each of
// the units MyGame_CollisionActors0 to MyGame_CollisionActors17 holds the
// tables of ten actors (seven in the last); actor k is entry k % 10 of unit
// k / 10, and k is also its place in the game's collision-asset list and the
// number a sprite names it by.
//
// Values are world units relative to the sprite's position (the middle of its
// picture), x to the right and y upward, all whole numbers. A rectangle reads
// top, left, right, bottom; an outline of segments runs clockwise, the solid
// on the right of a to b.
namespace CollisionShapes {

constexpr int ActorCount = 177;
constexpr int ActorsPerUnit = 10;
constexpr int UnitCount = 18;

// The levels that hold a user of an actor: one bit per level, at the level's
// index (LevelNames).
using LevelSet = std::uint32_t;

namespace In {
// The bit of the level of that name.
constexpr LevelSet Bit(std::string_view name) { return 1u << LevelNames::IndexOf(name); }

constexpr LevelSet Menu = Bit("Menu");
constexpr LevelSet Level1 = Bit("Level_1");
constexpr LevelSet Level2 = Bit("Level_2");
constexpr LevelSet Level3 = Bit("Level_3");
constexpr LevelSet Level4 = Bit("Level_4");
constexpr LevelSet Intro = Bit("Intro");
constexpr LevelSet Level5 = Bit("Level_5");
constexpr LevelSet LevelSelect = Bit("LevelSelect");
constexpr LevelSet Opening = Bit("Opening");
constexpr LevelSet Level7 = Bit("Level_7");
constexpr LevelSet Level8 = Bit("Level_8");
constexpr LevelSet End = Bit("End");
constexpr LevelSet Level9 = Bit("Level_9");
constexpr LevelSet AltEnd = Bit("AltEnd");
constexpr LevelSet Level6 = Bit("Level_6");
constexpr LevelSet EndCredits = Bit("EndCredits");
constexpr LevelSet MainCredits = Bit("MainCredits");
constexpr LevelSet Level10 = Bit("Level_10");

constexpr LevelSet TestLevels =
    Level1 | Level2 | Level3 | Level4 | Level5 | Level6 | Level7 | Level8 | Level9 | Level10;
constexpr LevelSet EveryLevel = (1u << LevelNames::Count) - 1;
constexpr LevelSet EveryLevelBut(LevelSet excluded) { return EveryLevel & ~excluded; }
}  // namespace In

// How the level content sets a user's collision object: rectangle tests
// (collision type 0) or geometry tests (type 1). Only geometry tests use the
// segments and circles.
enum class CollisionMode : std::uint8_t {
  // A user entry that takes its actor's mode.
  AsActor,
  Rectangle,
  Geometry,
  // The sprite names the actor but carries no collision object.
  NoCollisionObject,
};

// One sprite name and the levels that hold a sprite of that name using the actor.
struct User {
  const char* name;
  LevelSet levels;
  CollisionMode mode = CollisionMode::AsActor;
};

// One sprite animation: the base name of its sheet (null where the actor has
// a single, unnamed animation) and its frame count. One collision frame is
// built per frame.
struct Animation {
  const char* name;
  int frames;
};

struct Box {
  float top;
  float left;
  float right;
  float bottom;
};

// The size of the screen: backgrounds, borders, overlays.
constexpr Box DefaultBox = {300, -400, 400, -300};

// The rectangle of every frame from (animation, frame) on, in frame order,
// until the next change; an actor's first change is at animation 0, frame 0.
struct BoxChange {
  Box box;
  int animation = 0;
  int frame = 0;
};

// Frames first to last of one animation.
struct FrameRange {
  int animation;
  int first;
  int last;
};

struct Point {
  float x;
  float y;
};

// The user id of the surfaces that the pusher and the boxes stand on.
constexpr std::uint32_t GroundUserId = 0;

struct Segment {
  Point a;
  Point b;
  std::uint32_t userId;
};

struct Circle {
  Point centre;
  float radius;
  std::uint32_t userId;
};

// Every frame a row names carries all of the row's shapes, segments before
// circles, in the order given. No frame is named by two rows; a frame no row
// names carries no shapes.
struct ShapeRow {
  std::initializer_list<FrameRange> frames;
  std::initializer_list<Segment> segments;
  std::initializer_list<Circle> circles;
};

struct ActorTable {
  int index;
  std::initializer_list<User> users;
  std::initializer_list<Animation> animations;
  std::initializer_list<BoxChange> boxes;
  std::initializer_list<ShapeRow> shapes;
  CollisionMode mode;
};

// The actors of one unit. The unit's name and a line go with every
// allocation its actors make, as the engine's allocation form asks.
struct UnitTable {
  const char* sourceFile;
  int line;
  const ActorTable* actors;
  std::size_t count;
};

extern const UnitTable collisionActorsUnit0;
extern const UnitTable collisionActorsUnit1;
extern const UnitTable collisionActorsUnit2;
extern const UnitTable collisionActorsUnit3;
extern const UnitTable collisionActorsUnit4;
extern const UnitTable collisionActorsUnit5;
extern const UnitTable collisionActorsUnit6;
extern const UnitTable collisionActorsUnit7;
extern const UnitTable collisionActorsUnit8;
extern const UnitTable collisionActorsUnit9;
extern const UnitTable collisionActorsUnit10;
extern const UnitTable collisionActorsUnit11;
extern const UnitTable collisionActorsUnit12;
extern const UnitTable collisionActorsUnit13;
extern const UnitTable collisionActorsUnit14;
extern const UnitTable collisionActorsUnit15;
extern const UnitTable collisionActorsUnit16;
extern const UnitTable collisionActorsUnit17;

// Unit u, 0 to 17.
const UnitTable& GetUnitTable(int unit);
// The table of actor k, 0 to 176.
const ActorTable& GetActorTable(int k);

}  // namespace CollisionShapes
