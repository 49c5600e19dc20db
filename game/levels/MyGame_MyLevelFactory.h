#pragma once

#include <cstdint>

#include "Core_String.h"
#include "MyGame_CollisionActorTable.h"
#include "MyGame_ContentRows.h"
#include "MyGame_LevelNames.h"
#include "Vantrel_LevelFactory.h"

namespace Collision2D {
class CollisionActor;
}

namespace ContactRules {
struct RuleSet;
}

namespace Vantrel {
class Camera;
class Layer;
class Level;
class Viewport;
}  // namespace Vantrel

// The game's eighteen levels by index and name. Every level build, a restart
// included, first makes the collision actors of all sprite designs anew (the
// game deleted the previous set during the level change) and then the level
// of the index: one pattern for every level, filled in from its row of the
// level table (MyGame_LevelTable.cpp), then the objects of its three layers
// with each layer's walls and floors from its static-collision file.
//
// No pointer here owns its object: the level, once handed to the game, holds
// its layers and viewport, and the layers their objects.
class MyLevelFactory : public Vantrel::LevelFactory {
 public:
  static constexpr std::uint32_t LevelCount = LevelNames::Count;
  static constexpr int LayerCount = 3;

  // The level table's name of the index (the index order is not the order of
  // play); null outside the table.
  static const char* LevelName(std::uint32_t index);
  // "<exe folder>\Resources\Layers Collisions\level<index>_layer<layer>.txt"
  static Core::String StaticCollisionPath(std::uint32_t index, int layer);
  // The collision grid a layer of the index is built with: lower-left corner
  // and size in world units; the standard 800 x 600 outside the table.
  struct Area {
    float x;
    float y;
    float width;
    float height;
  };
  static Area CollisionArea(std::uint32_t index, int layer);
  // The contact rules of the index's level; null for a level without rules
  // and outside the table.
  static const ContactRules::RuleSet* ContactRulesOf(std::uint32_t index);

  std::uint32_t GetLevelsCount() override { return LevelCount; }
  // The actors first, whatever the index; null for an index outside the
  // table. The level comes with no reference taken. A build that fails
  // (an allocation, say) releases what it made, leaves every per-level field
  // null and lets the exception through.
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
  // What the last build made, each at its level's index where there is one.
  Vantrel::Camera* levelCameras[LevelCount] = {};
  Vantrel::Viewport* viewport = nullptr;
  Vantrel::Layer* hudLayer = nullptr;
  Vantrel::Layer* layer1 = nullptr;
  Vantrel::Layer* layer2 = nullptr;
  Vantrel::Level* levels[LevelCount] = {};

 protected:
  // One layer's content: the table's objects, the joint question (asked by
  // every layer) with the table's joints where it allows them, then the
  // static-collision file. Tests put their own objects in here.
  virtual void BuildContent(std::uint32_t index, int layer);
  // The rows of one layer; null for none. Tests of single classes put their
  // own scenes in place of the game's content here.
  virtual const Content::LayerTable* LayerContent(std::uint32_t index, int layer) const;
  // Reads a layer's static-collision file into it, the last step of every
  // layer's build. Tests see here which files the builders read.
  virtual void ReadStaticCollision(Vantrel::Layer& layer, const Core::String& path);
  // The level object of its class, before anything else of the level.
  // Tests put their own level classes in here.
  virtual Vantrel::Level* CreateLevelObject(std::uint32_t index);

 private:
  Vantrel::Level* BuildLevel(std::uint32_t index);
  // Every per-level pointer back to null; the actors stay.
  void ForgetLevelObjects();
};
