#pragma once

#include <cstdint>

namespace Core {
class File;
}

namespace Vantrel {
class GameObject;
}

namespace Collision2D {

// The part every collision object starts with: what kind of object it is and
// which game object owns it. Not polymorphic and never deleted through.
class MainCollisionObject {
 public:
  // Kind codes; -1 until a kind constructor sets its own.
  static constexpr std::int32_t UnsetKind = -1;
  static constexpr std::int32_t DynamicObjectKind = 0;
  static constexpr std::int32_t StaticCircleKind = 2;
  static constexpr std::int32_t StaticLineSegmentKind = 3;
  static constexpr std::int32_t TileMapKind = 6;

  std::int32_t GetType() const { return type; }
  Vantrel::GameObject* GetOwner() const { return owner; }
  // Null for the static shapes a level reads from its static-collision file.
  void SetOwner(Vantrel::GameObject* gameObject) { owner = gameObject; }

  // The int32 kind code alone: the owner is a runtime link and never travels.
  void Save(Core::File& file) const;

 protected:
  explicit MainCollisionObject(std::int32_t kind) : type(kind) {}
  MainCollisionObject(const MainCollisionObject&) = default;
  MainCollisionObject& operator=(const MainCollisionObject&) = default;
  ~MainCollisionObject() = default;

  std::int32_t type = UnsetKind;
  Vantrel::GameObject* owner = nullptr;
};

}  // namespace Collision2D
