#pragma once

#include <cstdint>

#include "Core_String.h"
#include "MyGame_CollisionActorTable.h"
#include "Vantrel_LevelFactory.h"

namespace Collision2D {
class CollisionActor;
}

namespace Vantrel {
class Level;
}

// The game's eighteen levels by index and name. Every level build, a restart
// included, first makes the collision actors of all sprite designs anew (the
// game deleted the previous set during the level change) and then the level
// of the index. Until the level builders exist, every index builds the
// stand-in level under its own name.
class MyLevelFactory : public Vantrel::LevelFactory {
 public:
  static constexpr std::uint32_t LevelCount = 18;
  // The level table's names by index; the index order is not the order of play.
  static const char* const levelNames[LevelCount];

  std::uint32_t GetLevelsCount() override { return LevelCount; }
  // The actors first, whatever the index; null for an index outside the table.
  // An allocation failure while the actors are built leaves through here.
  Vantrel::Level* CreateLevel(std::uint32_t index) override;
  // Forgets what the last build made; the level's objects and the actors
  // themselves are gone by then (released with the level, deleted by the game).
  void ResetLevelObjects() override;
  // Exact, case-sensitive comparison with the table's names; the out index is
  // written only on a match.
  bool GetLevelIndex(const Core::String& name, int* index) override;

  // Builds actors 0 to 176 into collisionActors in ascending index and hands
  // each, once complete, to the game's collision-asset list.
  void CreateCollisionActors();

  // Entry k is actor k of the last build and so position k of the game's
  // collision-asset list, the number a sprite names its actor by. Null from
  // the level change until the next build writes it.
  Collision2D::CollisionActor* collisionActors[CollisionShapes::ActorCount] = {};
};
