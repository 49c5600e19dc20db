#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "Collision_MainCollisionObject.h"
#include "Core_Base.h"
#include "Core_File.h"

struct lua_State;
class LuaScript;

namespace Collision2D {

// What a static circle and a static line segment share: a fixed world shape
// of a level layer with an id from its class's running counter, a user id
// game code tells it by, a Z that dynamic objects' can-collide flags are
// asked about, and the layer step's tested mark. `Shape` is the world shape,
// `Kind` the MainCollisionObject kind code; each instantiation counts its own ids.
template <typename Shape, std::int32_t Kind>
class StaticCollisionShape : public Core::Base, public MainCollisionObject {
 public:
  // The collision engine's Clear starts the numbering again.
  static void ResetIdCounter() { idCounter = 1; }
  // The id the next object of this class gets.
  static std::int32_t GetIdCounter() { return idCounter; }
  // Counts every shape set on an object of this class, so that what a layer
  // derived from its shapes' places knows when one of them moved.
  static std::uint32_t GetShapesSet() { return shapesSet; }

  std::int32_t GetId() const { return id; }
  std::uint32_t GetUserId() const { return userId; }
  void SetUserId(std::uint32_t value) { userId = value; }
  // Stored as given: 255 is a depth no dynamic object collides with.
  void SetZCollision(std::uint8_t z) { zCollision = z; }
  std::uint8_t GetZCollision() const { return zCollision; }
  bool IsTested() const { return tested != 0; }
  void SetTested(bool value) { tested = value ? 1 : 0; }

  // int32 kind code; the shape; int32 the class's running counter; int32 id;
  // uint32 user id; u8 Z; u8 tested. A missing shape is written as a default one.
  void Save(Core::File& file) const {
    MainCollisionObject::Save(file);
    (shape ? *shape : Shape()).Save(file);
    file.WriteValue(idCounter);
    file.WriteValue(id);
    file.WriteValue(userId);
    file.WriteValue(zCollision);
    file.WriteValue(tested);
  }

  // Reading sets the class's counter to the one saved, so numbering goes on
  // where the saved game left it. A record of another kind, a counter below 1
  // or a short record returns false and changes nothing.
  bool Load(Core::File& file) {
    std::int32_t kind = UnsetKind;
    auto loadedShape = std::make_unique<Shape>();
    std::int32_t counter = 0;
    std::int32_t loadedId = 0;
    std::uint32_t loadedUserId = 0;
    std::uint8_t loadedZ = 0;
    std::uint8_t loadedTested = 0;
    file.ReadValue(kind);
    loadedShape->Load(file);
    file.ReadValue(counter);
    file.ReadValue(loadedId);
    file.ReadValue(loadedUserId);
    file.ReadValue(loadedZ);
    file.ReadValue(loadedTested);
    if (file.HasFailed() || kind != Kind || counter < 1) {
      file.MarkFailed();
      return false;
    }
    shape = std::move(loadedShape);
    ++shapesSet;
    idCounter = counter;
    id = loadedId;
    userId = loadedUserId;
    zCollision = loadedZ;
    tested = loadedTested;
    return true;
  }

  static constexpr int HeadAndTailFileBytes = 4 + 4 + 4 + 4 + 1 + 1;

 protected:
  StaticCollisionShape() : MainCollisionObject(Kind), id(TakeId()) {}
  // A copy is a new object of the layer: a new id, a shape of its own.
  StaticCollisionShape(const StaticCollisionShape& source)
      : MainCollisionObject(source),
        shape(source.shape ? std::make_unique<Shape>(*source.shape) : nullptr),
        id(TakeId()),
        userId(source.userId),
        zCollision(source.zCollision),
        tested(source.tested) {}
  StaticCollisionShape& operator=(const StaticCollisionShape&) = delete;
  ~StaticCollisionShape() = default;

  const Shape* GetShape() const { return shape.get(); }
  // Takes ownership; the shape is deleted with this object.
  void SetShape(Shape* newShape) {
    shape.reset(newShape);
    ++shapesSet;
  }

 private:
  // The counter goes back to 1 after the largest id rather than overflow: a
  // saved game may carry any counter from 1 up.
  static std::int32_t TakeId() {
    const std::int32_t taken = idCounter;
    idCounter = taken == std::numeric_limits<std::int32_t>::max() ? 1 : taken + 1;
    return taken;
  }

  inline static std::int32_t idCounter = 1;
  inline static std::uint32_t shapesSet = 0;

  std::unique_ptr<Shape> shape;
  std::int32_t id;
  std::uint32_t userId = 0;
  std::uint8_t zCollision = 0;
  std::uint8_t tested = 0;
};

}  // namespace Collision2D
