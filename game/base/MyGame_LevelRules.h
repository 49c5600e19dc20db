#pragma once

#include <cstdint>
#include <limits>

#include "MyGame_RowSetters.h"

// What the game's objects do differently from one level to the next: the
// floors they are held above, what crushes the pusher, where a lost box
// comes back, how the pillars move, which keys the step hook (MyGame's
// OnUpdate, once per step of game time) honours. Each level's rules are a
// setter of its row in the level table (game/levels/MyGame_LevelTable.cpp);
// the objects ask MyGame for the rules of the level that runs and never
// look at its name. A rule no setter of a row sets keeps the value given here,
// which is what a level without it does.
namespace LevelRules {

constexpr float Unbounded = std::numeric_limits<float>::infinity();

// An open interval; Any lets every finite value through.
struct Band {
  float above;
  float below;
  constexpr bool Holds(float value) const { return value > above && value < below; }
};
constexpr Band Any{-Unbounded, Unbounded};
constexpr Band Below(float limit) { return {-Unbounded, limit}; }
constexpr Band Above(float limit) { return {limit, Unbounded}; }
constexpr Band Between(float above, float below) { return {above, below}; }

// A floor the physics lets its object sink through: inside both bands the
// object is put at height toY. A box's clamp may also ask where the pusher
// stands. A clamp that is not on does nothing.
//
// A clamp is written as LiftTo(toY) and the named setters below, each band
// Any until a setter sets it:
//   LiftTo(-113.0f).WhereX(Below(-143.0f)).WhereY(Below(-175.0f)).WherePusherX(Below(-157.0f))
// puts the box at y -113 while it is left of x -143 and below y -175 and the
// pusher is left of x -157.
struct FloorClamp {
  bool on = false;
  Band x = Any;
  Band y = Any;
  float toY = 0.0f;
  Band pusherX = Any;

  constexpr FloorClamp WhereX(Band band) const { return RowSetters::With(*this, &FloorClamp::x, band); }
  constexpr FloorClamp WhereY(Band band) const { return RowSetters::With(*this, &FloorClamp::y, band); }
  constexpr FloorClamp WherePusherX(Band band) const { return RowSetters::With(*this, &FloorClamp::pusherX, band); }
};
constexpr FloorClamp LiftTo(float toY) { return {true, Any, Any, toY, Any}; }

// The two values of a flattening box rule, named where the row gives them:
// how near the box must be to the pillar's x for its face to flatten it, and
// the height the flattened box is held at. Neither is made from a bare
// number, so the two cannot change places unseen.
struct WithinXOfPillar {
  explicit constexpr WithinXOfPillar(float distance) : distance(distance) {}
  float distance;
};
struct HeldAtY {
  explicit constexpr HeldAtY(float height) : y(height) {}
  float y;
};

// When the crushing surface above the pusher kills it; elsewhere the
// contact only costs the step its animation choice.
enum class PusherCrush : std::uint8_t {
  Never,
  // While the floor switch "switch" is up.
  WhileSwitchUp,
  // While the pusher stands on the ground.
  WhenStanding,
  // While "pillar" is inside its travel, from above and from the side;
  // under "pillar3" while the switch is up.
  InPillarTravel,
};

// What a pillar's crushing face does to "box1", free of the pusher.
enum class BoxCrush : std::uint8_t {
  None,
  // Flattened within crushReach of the pillar, held at crushY until its
  // animation ends, then put back with the crush sound.
  Flattened,
  // Crushed on its side with the crush sound at once, held at the pillar's
  // height until its animation ends, then put back.
  UnderPillar,
  // Put back at once with the crush sound, as is a box lost below
  // lostBelowY; both only while "pillar" stands in the level.
  PutBack,
};

// How the level's pillars answer the floor switch (MyGame_PillarClass.cpp).
enum class PillarMotion : std::uint8_t {
  None,
  // One pillar rises 110 above home while the switch is down, with sparks.
  SparkingLift,
  // "pillar" and "pillar2" move in opposition between y -30 and 62.
  OpposedLifts,
  // One stroke a press: a fast rise, then a slow sink below home.
  Piston,
  // "pillar" and "pillar2" slide apart to x -598 and 598, "pillar3" rises.
  SlidingWalls,
  // "pillar" slides right to x 465 on a fixed line.
  SlidingBridge,
  // The bridge slides left to x 130 and back to 309.
  Drawbridge,
};

// Where Escape leads: the pause menu, nowhere (the level's own script
// answers it), or straight to the level named by escapeTo.
enum class Escape : std::uint8_t { PauseMenu, Ignored, Leaves };

// Whether a level is one of the endings the step hook asks for.
enum class Ending : std::uint8_t { None, Ordinary, ForEveryPhoto };

// The pointer's sprite "mouseCursor": shown, but while the player is locked
// out only with the pause menu; shown even then; or shown only then.
enum class Cursor : std::uint8_t { HiddenWhileLocked, Always, Never };

struct Spot {
  float x;
  float y;
};

// What becomes of "box1".
struct BoxRules {
  FloorClamp floor;
  BoxCrush crush = BoxCrush::None;
  float crushReach = Unbounded;
  float crushY = 0.0f;
  // Where a crushed or lost box is put back, at rest.
  Spot returnPoint{0.0f, 0.0f};
  // A box at or below lostBelowY, or beyond lostRightOfX, is lost.
  float lostBelowY = -Unbounded;
  float lostRightOfX = Unbounded;
  bool lostSound = false;
  bool lostClearsJuggles = false;
  // At or beyond this x the box is thrown back to the left.
  float thrownBackFromX = Unbounded;
  // A box this far or more above a shell is out of its blast's reach.
  float blastHeight = 120.0f;
  bool countsJuggles = false;
  // The pusher gives way to a box he pushes that rides up his foot: pressed
  // on against a wall, it climbs the wall and comes down over him.
  bool notPushedUpPusher = false;
};

struct Rules {
  FloorClamp pusherFloor;
  PusherCrush pusherCrush = PusherCrush::Never;
  // A pusher touching "pillar" adds the pillar's velocity times this factor
  // to its own, in each step of contact; 0 for none.
  float pillarVelocityFactor = 0.0f;
  BoxRules box;
  PillarMotion pillarMotion = PillarMotion::None;
  // Updates a released pillar waits before moving back; 0 for none.
  std::int32_t pillarReturnDelay = 0;
  // The number of the level's photo ("photo", frame k and element k - 1 of
  // the game's photos); 0 for none.
  std::int32_t photo = 0;
  // A photo that only shows its caption, its animation running.
  bool practicePhoto = false;
  Cursor cursor = Cursor::HiddenWhileLocked;
  // What the step hook does here: Escape, the keys, the player's lock and
  // whether it asks for an ending.
  Escape escape = Escape::PauseMenu;
  const char* escapeTo = nullptr;
  bool restartKey = true;
  // The player is unlocked every step; else the level unlocks it itself.
  bool unlocksPlayer = true;
  bool spaceAdvancesCutscene = false;
  // A time trial holds the camera still; no level of the game is one.
  bool timeTrial = false;
  Ending ending = Ending::None;

 private:
  // Defined ahead of the setters that call it: a member template is evaluated
  // in a constant expression only once its definition has been seen.
  template <typename Value>
  constexpr Rules WithBox(Value BoxRules::*field, const Value& value) const {
    return RowSetters::With(*this, &Rules::box, RowSetters::With(box, field, value));
  }

 public:
  // A level's rules are written as Plain() and the named setters below; each
  // returns the rules with its values set.
  constexpr Rules PusherFloor(const FloorClamp& clamp) const { return RowSetters::With(*this, &Rules::pusherFloor, clamp); }
  constexpr Rules CrushesPusher(PusherCrush crush) const {
    return RowSetters::With(*this, &Rules::pusherCrush, crush);
  }
  constexpr Rules PillarAddsItsVelocityTimes(float factor) const {
    return RowSetters::With(*this, &Rules::pillarVelocityFactor, factor);
  }
  constexpr Rules BoxFloor(const FloorClamp& clamp) const { return WithBox(&BoxRules::floor, clamp); }
  constexpr Rules BoxFlattened(WithinXOfPillar reach, HeldAtY held) const {
    return WithBox(&BoxRules::crush, BoxCrush::Flattened)
        .WithBox(&BoxRules::crushReach, reach.distance)
        .WithBox(&BoxRules::crushY, held.y);
  }
  constexpr Rules BoxCrushedUnderPillar() const { return WithBox(&BoxRules::crush, BoxCrush::UnderPillar); }
  constexpr Rules BoxPutBackWhenCrushed() const { return WithBox(&BoxRules::crush, BoxCrush::PutBack); }
  constexpr Rules BoxReturnPoint(float x, float y) const { return WithBox(&BoxRules::returnPoint, Spot{x, y}); }
  constexpr Rules BoxLostBelow(float y) const { return WithBox(&BoxRules::lostBelowY, y); }
  constexpr Rules BoxLostRightOf(float x) const { return WithBox(&BoxRules::lostRightOfX, x); }
  constexpr Rules LostBoxSound() const { return WithBox(&BoxRules::lostSound, true); }
  constexpr Rules LostBoxClearsJuggles() const { return WithBox(&BoxRules::lostClearsJuggles, true); }
  constexpr Rules BoxThrownBackFrom(float x) const { return WithBox(&BoxRules::thrownBackFromX, x); }
  constexpr Rules BoxBlastHeight(float height) const { return WithBox(&BoxRules::blastHeight, height); }
  constexpr Rules CountsJuggles() const { return WithBox(&BoxRules::countsJuggles, true); }
  constexpr Rules BoxNotPushedUpPusher() const { return WithBox(&BoxRules::notPushedUpPusher, true); }
  constexpr Rules Pillars(PillarMotion motion) const { return RowSetters::With(*this, &Rules::pillarMotion, motion); }
  constexpr Rules PillarReturnDelay(std::int32_t updates) const {
    return RowSetters::With(*this, &Rules::pillarReturnDelay, updates);
  }
  constexpr Rules Photo(std::int32_t number) const { return RowSetters::With(*this, &Rules::photo, number); }
  constexpr Rules PracticePhoto() const { return RowSetters::With(*this, &Rules::practicePhoto, true); }
  constexpr Rules NoRestartKey() const { return RowSetters::With(*this, &Rules::restartKey, false); }
  constexpr Rules KeepsPlayerLocked() const { return RowSetters::With(*this, &Rules::unlocksPlayer, false); }
  constexpr Rules SpaceAdvancesCutscene() const { return RowSetters::With(*this, &Rules::spaceAdvancesCutscene, true); }
  constexpr Rules TimeTrial() const { return RowSetters::With(*this, &Rules::timeTrial, true); }
  constexpr Rules EscapeIgnored() const { return RowSetters::With(*this, &Rules::escape, Escape::Ignored); }
  // Escape covers the screen with "loadScreen" and goes to `level`.
  constexpr Rules EscapeLeavesFor(const char* level) const {
    Rules rules = RowSetters::With(*this, &Rules::escape, Escape::Leaves);
    rules.escapeTo = level;
    return rules;
  }
  constexpr Rules IsEnding(Ending kind) const { return RowSetters::With(*this, &Rules::ending, kind); }
  constexpr Rules ShowsCursor(Cursor cursorRule) const { return RowSetters::With(*this, &Rules::cursor, cursorRule); }

};

constexpr Rules Plain() { return Rules{}; }

}  // namespace LevelRules
