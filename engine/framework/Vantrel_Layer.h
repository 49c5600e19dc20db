#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Collision_CollisionId.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_TransformationGroup.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Vantrel_GameObject.h"

namespace Collision2D {
class CollisionLayer;
}

namespace Vantrel {

class QelPlayer;
class Line;
class Circle;

// One plane of a level: a scene group under which its objects' nodes hang,
// its objects indexed by id (the update order) and by name (lookups), and one
// collision layer holding the level's walls and floors for this plane.
// Additions and removals are queued and carried out only at the layer's own
// Update, so the set of objects never changes while they are being updated.
//
// Every list and map that names an object holds one counted reference to it.
class Layer : public Core::Object {
  CORE_DECLARE_CLASS(Layer)

 public:
  using GameObjectList = std::vector<GameObject*>;

  // For the class registry: no collision layer is asked for (Load restores
  // the index).
  Layer();
  // Asks the running collision engine for a collision layer of its own.
  explicit Layer(float zOrder);
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  ~Layer() override;

  int VovoToLua(lua_State* L) override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  // A layer the record that read it releases never joined the game: its
  // objects that go with it leave the engines themselves, and one held
  // elsewhere stays where it is.
  void CheckRecordLinks(const Core::File& record) override;

  virtual void OnUpdate(float) {}
  // Takes every object out of the world and clears the static shapes; once.
  virtual void Unload();

  void SetName(const Core::String& newName) { name = newName; }
  Core::String GetName() const { return name; }
  const Core::String& GetNameRef() const { return name; }
  float GetZOrder() const { return zOrder; }
  void SetZOrder(float z);
  void SetScale(float sx, float sy);
  float GetScaleX() const { return scaleX; }
  float GetScaleY() const { return scaleY; }
  void SetRotation(float degrees);
  float GetRotation() const { return rotation; }
  void SetIndex(std::uint32_t value) { index = value; }
  std::uint32_t GetIndex() const { return index; }
  Engine::TransformationGroup* GetGroup() const { return group.Get(); }
  bool IsUnloaded() const { return unloaded != 0; }

  std::uint8_t GetCollisionLayerIndex() const { return collisionLayerIndex; }
  // Null without a running collision engine.
  Collision2D::CollisionLayer* GetLayerCollision() const;
  // Rebuilds the collision grid, which forgets the static shapes already in
  // it: set it before any shape is added.
  void SetCollisionProperties(const Math::Point2D& origin, int width, int height, int cellSize);

  // Queues the object for attachment at the next Update; false (nothing
  // changed) for null, an object already in a layer (pending counts), one
  // removed from the world, or one that holds the layer already (one whose
  // script manages it: CheckHoldingLink). Its collision object is placed at
  // its pose now and starts its first sweep there. A networked object must
  // first be taken by the network layer (owner null: the local player).
  bool AddGameObject(GameObject* object, bool networked = false, QelPlayer* owner = nullptr);
  // Queues the removal of an object of this layer; name lookups stop finding
  // it at once. A network object is removed only by the host, once the
  // network layer lets it go.
  void RemoveGameObject(GameObject* object);
  // On the host of a running network game: a clone of the registered
  // template, added as a network object. Null otherwise, and when the clone
  // is refused (it is released then).
  GameObject* AddNetworkGameObject(const Core::String& baseName, QelPlayer* owner = nullptr);
  // The queueing steps without the checks.
  void InsertGameObject(GameObject* object);
  void DetachGameObject(GameObject* object);
  // Keeps the name lookup current; a name no object has any longer leaves it.
  void RenameGameObject(GameObject* object, const Core::String& oldName, const Core::String& newName);

  // Attached objects in ascending id (pending additions not included).
  void GetGameObjects(GameObjectList& out) const;
  // Every object entered under the name (pending additions included), in entry
  // order.
  void GetGameObjectsByName(const Core::String& objectName, GameObjectList& out) const;
  // The first object of that name, in entry order, that is a T.
  template <typename T>
  T* FindObjectByName(const Core::String& objectName) const {
    const ObjectList* entry = NameList(objectName);
    if (!entry) return nullptr;
    for (const auto& object : *entry) {
      if (T* typed = dynamic_cast<T*>(object.Get())) return typed;
    }
    return nullptr;
  }
  std::int32_t GetGameObjectsCount() const { return static_cast<std::int32_t>(objectsById.size()); }
  // How many names the lookup holds (waiting removals applied): one for each
  // name an object of the layer has, however many names came and went.
  std::size_t GetNamesCount() const {
    LeaveNames();
    return objectsByName.size();
  }
  // True when one of the layer's lists (attached, by name, pending) holds the
  // object.
  bool Holds(const GameObject* object) const;
  // Every object the layer holds a reference to, attached or waiting to
  // join or leave; one may come more than once.
  template <typename Visit>
  void ForEachHeldObject(Visit visit) const {
    LeaveNames();
    for (const auto& [id, object] : objectsById) visit(*object);
    for (const auto& [entry, list] : objectsByName) {
      for (const auto& object : list) visit(*object);
    }
    for (const ObjectList* list : {&pendingAdditions, &pendingRemovals}) {
      for (const auto& object : *list) visit(*object);
    }
  }

  // Pending additions (node attached, OnStart), pending removals (node
  // detached, OnEnd, RemoveFromWorld), OnUpdate, then every attached object's
  // Update in ascending id. Objects queued meanwhile wait for the next Update,
  // except those queued by the pending steps themselves, which join them.
  void Update(float dt);
  void EndObjects();
  void UpdateTransforms();
  void UpdateObjectsPhase1(float dt);
  void UpdateObjectsPhase2(float dt);

  // A static shape in absolute coordinates; its id, 0 when refused.
  Collision2D::CollisionId AddCollisionData(const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                            std::uint32_t userId);
  Collision2D::CollisionId AddCollisionData(const Math::Point2D& centre, float radius, std::uint8_t z,
                                            std::uint32_t userId);
  // Reads a static-collision file into this layer's collision layer; a file
  // missing or malformed stops at its first fault with one report line.
  void ReadInformation_StaticCollision(const Core::String& path);

  // The static-collision display: one circle or line object of this layer
  // per static shape, in the collision data colour. On again adds objects
  // only for the shapes added since; off destroys them all. Entry i - 1 of a
  // display list shows slot i of its kind; an emptied slot keeps a null
  // entry, so later shapes stay aligned with their slots.
  void SetVisibleCollisionData(bool visible);
  bool GetVisibleCollisionData() const { return collisionDataVisible != 0; }
  // Recolours the display objects too.
  void SetCollisionDataColor(const Math::Color& color);
  const Math::Color& GetCollisionDataColor() const { return collisionDataColor; }
  void SetLayerPartitionColor(const Math::Color& color);
  const Math::Color& GetLayerPartitionColor() const { return layerPartitionColor; }
  const std::vector<Core::SmartPtr<Line>>& GetSegmentDisplay() const { return segmentDisplay; }
  const std::vector<Core::SmartPtr<Circle>>& GetCircleDisplay() const { return circleDisplay; }
  // A loaded layer holds none of its display objects: with the display on,
  // they are made again for the collision layer the game loaded with it.
  // Called once the game's id counter is back, so that they take fresh ids.
  void RebuildCollisionDisplay();

 private:
  using ObjectHandle = Core::SmartPtr<GameObject>;
  using ObjectList = std::vector<ObjectHandle, Core::Allocator<ObjectHandle>>;
  using NameMap = std::map<Core::String, ObjectList, std::less<Core::String>,
                           Core::Allocator<std::pair<const Core::String, ObjectList>>>;
  // The removals waiting in one name's list, and that name's entry.
  struct LeavingName {
    NameMap::iterator entry;
    std::unordered_set<const GameObject*> gone;
  };

  void BuildTransform();
  void AttachPending();
  void DetachPending();
  // True when the object was in the list.
  static bool EraseFromList(ObjectList& list, const GameObject* object);
  // The name's list as the lookups see it (its objects' removals applied);
  // null for a name no object has. Inline, and with no look-up of the
  // removals while none waits anywhere: the game finds objects by name
  // every step.
  const ObjectList* NameList(const Core::String& objectName) const {
    const auto entry = objectsByName.find(objectName);
    if (entry == objectsByName.end()) return nullptr;
    if (!leavingNames.empty() && !LeaveName(entry)) return nullptr;
    return &entry->second;
  }
  // Appends the object to the name's list; an earlier entry of it whose
  // removal is still to be applied goes first.
  void EnterName(const Core::String& objectName, const ObjectHandle& object);
  // Applies the removals waiting in one name's list, or in every list; a
  // list they empty leaves the lookup with its name. False when the name's
  // entry went.
  bool LeaveName(NameMap::iterator entry) const;
  void LeaveNames() const;
  static void DropEntries(ObjectList& list, const std::unordered_set<const GameObject*>& gone);
  bool ReadObjectList(Core::File& file, ObjectList& out);
  void ShowStaticShapes(const Collision2D::CollisionLayer& shapes);
  void ShowDisplayObject(GameObject& display, const Math::Point2D& position);
  bool IsCollisionDisplay(const GameObject* object) const;

  Core::SmartPtr<Engine::TransformationGroup> group;
  ObjectList pendingAdditions;
  ObjectList pendingRemovals;
  std::map<std::uint32_t, ObjectHandle> objectsById;
  // Only names that objects of the layer have: an entry goes with the last
  // object of its name (removed or renamed), so that a layer whose objects
  // take ever new names (a copy named by a counter) holds and saves what
  // lives, not every name it was ever given.
  //
  // An object whose removal is queued leaves its name's list at once for
  // everything that reads the list: its entries are taken out together with
  // those of every other object leaving that list, by the list's first
  // reader or, at the latest, at the next Update. Erased one at a time,
  // thousands of copies of one name destroyed in a step would each search
  // and shift the whole list. Mutable: a lookup applies the removals it
  // finds waiting, and every reader sees the list as the removals' own
  // erasure would have left it. The keys point into objectsByName: an entry
  // leaves it only once no removal waits in its list.
  mutable NameMap objectsByName;
  mutable std::unordered_map<ObjectList*, LeavingName> leavingNames;
  Core::String name;
  float zOrder = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float rotation = 0.0f;
  std::uint32_t index = 0;
  std::uint8_t unloaded = 0;
  std::uint8_t collisionLayerIndex = 0;
  // Counted, although the object maps hold them too: a display object
  // destroyed by someone else leaves the maps, and the list must not be
  // left naming freed objects.
  std::vector<Core::SmartPtr<Line>> segmentDisplay;
  std::vector<Core::SmartPtr<Circle>> circleDisplay;
  // Recoloured with the partition colour; nothing draws the partition yet.
  std::vector<Core::SmartPtr<Line>> partitionDisplay;
  std::uint8_t collisionDataVisible = 0;
  std::uint8_t layerPartitionVisible = 0;
  Math::Color collisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Color layerPartitionColor{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Point2D gridOrigin;
  std::int32_t gridWidth = 1;
  std::int32_t gridHeight = 1;
  std::int32_t cellSize = 1;
};

}  // namespace Vantrel
