/*
 * Keeps a set of game objects under one scene group whose transform places the whole layer, and
 * ties them to one layer of the running collision engine. Adding or removing an object only queues
 * it; Update attaches the queued additions, then detaches the removals, and after that steps the
 * objects, so a hook can add or remove without disturbing the walk over them. The lookup by name
 * runs ahead of this: a new object can be found at once, and a leaving one is marked, then dropped
 * in bulk. Save and Load carry the lists in one fixed order, leaving out the shapes drawn to show
 * static collision.
 */
#include "Vantrel_Layer.h"

#include <algorithm>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Core_File.h"
#include "Math_Matrix4x4.h"
#include "Vantrel_Circle.h"
#include "Vantrel_Line.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_Report.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_StaticCollisionFile.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Layer, "Vantrel::Layer")

Layer::Layer() : group(ENGINE_NEW Engine::TransformationGroup()) { BuildTransform(); }

// Takes a new layer from the collision engine, if one is running, and keeps its index. The default
// constructor takes none; Load then fills in the index from the record.
Layer::Layer(float zOrder) : group(ENGINE_NEW Engine::TransformationGroup()), zOrder(zOrder) {
  if (auto* collision = GetRunningCollisionEngine()) {
    collisionLayerIndex = static_cast<std::uint8_t>(collision->AddLayer());
  }
  BuildTransform();
}

// An object queued but never attached (a level unloaded before its first
// update) still names this layer; someone else may hold it, and it must not
// reach a layer that is gone.
Layer::~Layer() {
  // Unload goes first, while the lists still name the objects it takes out of the world. It does
  // nothing if the layer was unloaded before.
  Unload();
  const auto forget = [this](const ObjectHandle& object) {
    // An object that has since gone to another layer keeps its link to that one.
    if (object && object->layer == this) object->layer = nullptr;
  };
  for (const ObjectList* list : {&pendingAdditions, &pendingRemovals}) std::for_each(list->begin(), list->end(), forget);
  // The id and name lists are both walked because an object may be in one and not the other, as a
  // queued addition is.
  for (const auto& [id, object] : objectsById) forget(object);
  for (const auto& [entryName, objects] : objectsByName) std::for_each(objects.begin(), objects.end(), forget);
}

int Layer::VovoToLua(lua_State* L) { return PushToLua(L, "Layer"); }

void Layer::SetZOrder(float z) {
  zOrder = z;
  BuildTransform();
}

void Layer::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
  BuildTransform();
}

void Layer::SetRotation(float degrees) {
  rotation = degrees;
  BuildTransform();
}

// Points are scaled first, then turned, then moved to the layer's depth.
void Layer::BuildTransform() {
  using Math::Matrix4x4;
  // The rightmost factor acts first. With scales 2 and 1, a turn of 180 degrees and depth 5, the
  // point (1, 1, 0) becomes (2, 1, 0), then (-2, -1, 0), then (-2, -1, 5).
  group->SetLocalTransform(Matrix4x4::Translation(0.0f, 0.0f, zOrder) * Matrix4x4::RotationZ(rotation) *
                           Matrix4x4::Scaling(scaleX, scaleY, 1.0f));
}

// Looked up by index at each call, so no pointer into the collision engine is kept. Null when no
// engine is running.
Collision2D::CollisionLayer* Layer::GetLayerCollision() const {
  auto* collision = GetRunningCollisionEngine();
  return collision ? collision->GetLayer(collisionLayerIndex) : nullptr;
}

void Layer::SetCollisionProperties(const Math::Point2D& origin, int width, int height, int cell) {
  if (auto* collision = GetRunningCollisionEngine()) {
    collision->SetLayerGrid(collisionLayerIndex, origin, width, height, cell);
  }
  // Kept even with no engine running, since Save writes them from here.
  gridOrigin = origin;
  gridWidth = width;
  gridHeight = height;
  cellSize = cell;
}

// --- Objects ---------------------------------------------------------------------

bool Layer::AddGameObject(GameObject* object, bool networked, QelPlayer* owner) {
  // An object that already names a layer is refused, even one still waiting in a queue, so it
  // cannot be listed by two layers through this call.
  if (!object || object->GetLayer() || object->IsDestroyed()) return false;
  if (CheckHoldingLink(*this, *object).refusal) return false;
  // The collision engine gets the current pose before the object is queued, since the object may
  // have been moved while it belonged to no layer.
  if (auto* collision = GetRunningCollisionEngine()) {
    const Collision2D::CollisionId id = object->GetCollisionId();
    collision->SetObjectPosition(id, object->GetPosition());
    collision->SetObjectOrientation(id, object->GetRotationAngle());
    // Its first sweep starts from the placed pose and so sweeps nothing.
    if (Collision2D::DynamicObject* dynamic = collision->GetDynamicObject(id)) dynamic->ResetOldPose();
  }
  // Registered with the network before it enters any list: if that fails, the layer's lists are
  // untouched and there is nothing to take back.
  if (networked) {
    QelNet* network = GetRunningNetwork();
    if (!network || !network->AddNetObject(object, static_cast<std::int32_t>(index), owner)) return false;
  }
  InsertGameObject(object);
  return true;
}

void Layer::RemoveGameObject(GameObject* object) {
  if (!object || object->GetLayer() != this || object->IsDestroyed()) return;
  // A networked object leaves only on the server, and only once the network has let it go. On a
  // client, or with no network running, the call changes nothing and says nothing.
  if (object->IsNetworkObject()) {
    QelNet* network = GetRunningNetwork();
    if (!network || !network->IsServer() || !network->RemoveNetObject(object)) return;
  }
  DetachGameObject(object);
}

// Makes a networked object by cloning the base registered under this name. Null unless this is the
// server of a network game, the base is known and AddGameObject accepts the clone.
GameObject* Layer::AddNetworkGameObject(const Core::String& baseName, QelPlayer* owner) {
  QelNet* network = GetRunningNetwork();
  if (!network || !network->IsNetworkGame() || !network->IsServer()) return nullptr;
  const GameObject* base = network->FindBaseNetObject(baseName);
  if (!base) return nullptr;
  const Core::SmartPtr<GameObject> clone(base->Clone());
  // Set before AddGameObject, which hands the clone to the network.
  clone->SetNetworkBaseName(base->GetNetworkBaseName());
  // The layer's lists hold the clone from here; a refused one goes with `clone`.
  return AddGameObject(clone.Get(), true, owner) ? clone.Get() : nullptr;
}

// The layer link is set at once, so a second AddGameObject is refused although the object joins
// the scene and the id list only at the next Update. GetGameObjectsByName can find it in the
// meantime; GetGameObjects does not list it yet.
void Layer::InsertGameObject(GameObject* object) {
  object->layer = this;
  pendingAdditions.emplace_back(object);
  EnterName(object->GetNameRef(), ObjectHandle(object));
}

// The name entry is only marked here. Taking each object out of its list at once would cost a pass
// over the list per removal; with 1000 objects of one name all leaving, that is 1000 passes where
// the later DropEntries makes one.
void Layer::DetachGameObject(GameObject* object) {
  pendingRemovals.emplace_back(object);
  const auto entry = objectsByName.find(object->GetNameRef());
  if (entry == objectsByName.end()) return;
  // Marks are keyed by the address of the name's list, with the map entry kept beside them so that
  // an emptied list can be erased later. A mark must therefore be gone before its entry is, or it
  // would name a dead list.
  const auto [leaving, first] = leavingNames.try_emplace(&entry->second);
  if (first) leaving->second.entry = entry;
  leaving->second.gone.insert(object);
}

// An object already taken out of the lookup (its removal is pending) stays out.
void Layer::RenameGameObject(GameObject* object, const Core::String& oldName, const Core::String& newName) {
  // The name list may hold the last reference, and EraseFromList gives it up before EnterName
  // takes a new one.
  const ObjectHandle keep(object);
  const auto entry = objectsByName.find(oldName);
  // LeaveName must run before the list is used: it drops the objects marked as leaving, and when
  // it returns false it has erased the entry, so the iterator is no longer valid.
  if (entry == objectsByName.end() || !LeaveName(entry)) return;
  if (!EraseFromList(entry->second, object)) return;
  if (entry->second.empty()) objectsByName.erase(entry);
  EnterName(newName, keep);
}

void Layer::EnterName(const Core::String& objectName, const ObjectHandle& object) {
  ObjectList& list = objectsByName[objectName];
  // Marks match by address. If the object comes back under a name where its old entry is still
  // marked, the old entry is dropped first; otherwise the later pass would take the new entry
  // along with it.
  if (!leavingNames.empty()) {
    const auto leaving = leavingNames.find(&list);
    if (leaving != leavingNames.end() && leaving->second.gone.count(object.Get()) != 0) {
      DropEntries(list, leaving->second.gone);
      leavingNames.erase(leaving);
    }
  }
  list.push_back(object);
}

// Settles the marks of one name. True means the entry still stands and has objects or had no
// marks; false means it was emptied and erased, and the caller must not touch the iterator again.
bool Layer::LeaveName(NameMap::iterator entry) const {
  const auto leaving = leavingNames.find(&entry->second);
  if (leaving == leavingNames.end()) return true;
  DropEntries(entry->second, leaving->second.gone);
  leavingNames.erase(leaving);
  if (!entry->second.empty()) return true;
  objectsByName.erase(entry);
  return false;
}

// Settles the marks of every name at once. DetachPending, Save and Load use it where the whole
// lookup has to be exact.
void Layer::LeaveNames() const {
  for (const auto& [list, leaving] : leavingNames) {
    DropEntries(*list, leaving.gone);
    if (list->empty()) objectsByName.erase(leaving.entry);
  }
  leavingNames.clear();
}

// One pass with a set lookup per entry, keeping the order of the rest: A, B, C, B with B gone
// becomes A, C.
void Layer::DropEntries(ObjectList& list, const std::unordered_set<const GameObject*>& gone) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&gone](const ObjectHandle& held) { return gone.count(held.Get()) != 0; }),
             list.end());
}

// Removes every entry of the object and tells whether there was one. RenameGameObject relies on
// the answer to keep an object that is leaving from being entered again under its new name.
bool Layer::EraseFromList(ObjectList& list, const GameObject* object) {
  const auto kept =
      std::remove_if(list.begin(), list.end(), [object](const ObjectHandle& held) { return held == object; });
  const bool found = kept != list.end();
  list.erase(kept, list.end());
  return found;
}

void Layer::CheckRecordLinks(const Core::File& record) {
  // Marked as unloaded, a layer the record does not keep skips the work of Unload when it is
  // destroyed. Otherwise it would clear the static shapes of whatever collision layer its loaded
  // index names.
  if (!record.Keeps(this)) unloaded = 1;
}

// Tries the two lookups before searching the queues. The object must not be null, as its id and
// name are read first.
bool Layer::Holds(const GameObject* object) const {
  const auto contains = [object](const ObjectList& list) {
    return std::any_of(list.begin(), list.end(), [object](const ObjectHandle& held) { return held == object; });
  };
  const auto byId = objectsById.find(object->GetID());
  // The pointer is compared too, because another object may be listed under the same id.
  if (byId != objectsById.end() && byId->second == object) return true;
  const ObjectList* byName = NameList(object->GetNameRef());
  if (byName && contains(*byName)) return true;
  return contains(pendingAdditions) || contains(pendingRemovals);
}

// Lists attached objects: one queued for removal is still here until the next Update, and one
// queued for addition is not here yet.
void Layer::GetGameObjects(GameObjectList& out) const {
  out.clear();
  for (const auto& [id, object] : objectsById) out.push_back(object.Get());
}

void Layer::GetGameObjectsByName(const Core::String& objectName, GameObjectList& out) const {
  out.clear();
  const ObjectList* entry = NameList(objectName);
  if (!entry) return;
  for (const auto& object : *entry) out.push_back(object.Get());
}

// --- Update ------------------------------------------------------------------------

void Layer::Update(float dt) {
  // Additions come before removals, so an object added and removed between two updates still gets
  // OnStart and then OnEnd.
  AttachPending();
  DetachPending();
  OnUpdate(dt);
  for (const auto& [id, object] : objectsById) object->Update(dt);
}

// The length is read again before each object starts: objects queued by OnStart join
// this same loop. Each is held while its hook runs, as the list may grow.
void Layer::AttachPending() {
  for (std::size_t i = 0; i < pendingAdditions.size(); ++i) {
    const ObjectHandle object = pendingAdditions[i];
    // The object is in the scene group and the id list before OnStart, so its hook can already
    // find it there.
    group->AddChild(Core::SmartPtr<Engine::Node>(object->GetSceneNode()));
    objectsById[object->GetID()] = object;
    object->OnStart();
  }
  pendingAdditions.clear();
}

// The leaving objects' nodes go from the scene group in one pass once every
// OnEnd has run (nothing adds to the group meanwhile, and each node stays
// alive, held by its object, which pendingRemovals holds), and their name
// entries with them: the work is the layer's objects and the removals'
// count, not their product.
void Layer::DetachPending() {
  if (pendingRemovals.empty()) return;
  std::vector<const Engine::Node*> leavingNodes;
  // Read by index for the same reason as in AttachPending: an OnEnd that removes another object
  // lengthens this list, and that object leaves in the same pass.
  for (std::size_t i = 0; i < pendingRemovals.size(); ++i) {
    const ObjectHandle object = pendingRemovals[i];
    leavingNodes.push_back(object->GetSceneNode());
    // Another object may hold the id now (a damaged saved game): only this one goes.
    const auto entry = objectsById.find(object->GetID());
    // Out of the id list before OnEnd, but RemoveFromWorld waits until the hook has returned.
    if (entry != objectsById.end() && entry->second == object) objectsById.erase(entry);
    object->OnEnd();
    object->RemoveFromWorld();
  }
  group->RemoveChildren(leavingNodes);
  // Must come before the queue is cleared. The marks are plain addresses, and it is
  // pendingRemovals that keeps those objects alive, so that no new object can take a marked
  // address.
  LeaveNames();
  pendingRemovals.clear();
}

// Runs the end hooks and nothing else: the objects stay listed and in the world until Unload or a
// removal.
void Layer::EndObjects() {
  for (const auto& [id, object] : objectsById) object->OnEnd();
}

void Layer::UpdateTransforms() {
  for (const auto& [id, object] : objectsById) object->UpdateTransform();
}

void Layer::UpdateObjectsPhase1(float dt) {
  for (const auto& [id, object] : objectsById) {
    // Objects run by another machine skip both phases, though Update and UpdateTransforms still
    // reach them.
    if (!object->IsRemoteNetworkObject()) object->UpdatePhase1(dt);
  }
}

// A pass of its own, so that a caller can finish phase 1 for the whole layer before any object
// begins phase 2.
void Layer::UpdateObjectsPhase2(float dt) {
  for (const auto& [id, object] : objectsById) {
    if (!object->IsRemoteNetworkObject()) object->UpdatePhase2(dt);
  }
}

// Takes the objects out of the world and clears the static shapes, once; the flag makes later
// calls do nothing. It runs no OnEnd, which is left to EndObjects, and the lists keep their
// objects.
void Layer::Unload() {
  if (unloaded) return;
  for (const auto& [id, object] : objectsById) object->RemoveFromWorld();
  if (auto* collision = GetRunningCollisionEngine()) collision->ClearStaticObjects(collisionLayerIndex);
  unloaded = 1;
}

// --- Static collision --------------------------------------------------------------

Collision2D::CollisionId Layer::AddCollisionData(const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                                 std::uint32_t userId) {
  auto* collision = GetRunningCollisionEngine();
  // 0 stands for no shape made, as there was no engine to make it in.
  return collision ? AddStaticLineSegment(*collision, collisionLayerIndex, a, b, z, userId) : 0;
}

Collision2D::CollisionId Layer::AddCollisionData(const Math::Point2D& centre, float radius, std::uint8_t z,
                                                 std::uint32_t userId) {
  auto* collision = GetRunningCollisionEngine();
  return collision ? AddStaticCircle(*collision, collisionLayerIndex, centre, radius, z, userId) : 0;
}

// The caller gets no result: without a collision engine nothing is read, and a failed read is only
// reported.
void Layer::ReadInformation_StaticCollision(const Core::String& path) {
  auto* collision = GetRunningCollisionEngine();
  if (!collision) return;
  const StaticCollisionReadResult result = ReadStaticCollisionFile(path, *collision, collisionLayerIndex);
  // Every level that uses the file reads it again; what is wrong with it is told once.
  if (!result.failure.empty()) Core::ReportFileOnce(path, result.failure.c_str());
}

// --- Static-collision display ------------------------------------------------------

void Layer::SetVisibleCollisionData(bool visible) {
  collisionDataVisible = visible ? 1 : 0;
  // Showing again is harmless, since only shapes without a display entry yet are added.
  if (visible) {
    if (const Collision2D::CollisionLayer* shapes = GetLayerCollision()) ShowStaticShapes(*shapes);
    return;
  }
  // Null entries stand for emptied slots.
  for (const auto& circle : circleDisplay) {
    if (circle) circle->Destroy();
  }
  for (const auto& line : segmentDisplay) {
    if (line) line->Destroy();
  }
  // Emptied so that the next showing starts again from slot 1.
  circleDisplay.clear();
  segmentDisplay.clear();
}

// Brings the display up to date with the collision layer, after a load or after shapes were added.
// While the display is hidden it does nothing.
void Layer::RebuildCollisionDisplay() {
  if (!collisionDataVisible) return;
  if (const Collision2D::CollisionLayer* shapes = GetLayerCollision()) ShowStaticShapes(*shapes);
}

// Slot 0 is never used, so slot i is entry i - 1 and the lists' lengths say
// where the shapes not yet shown begin.
void Layer::ShowStaticShapes(const Collision2D::CollisionLayer& shapes) {
  // With 3 entries shown and a circle count of 6, this starts at slot 4 and ends with slot 5: the
  // count takes in the unused slot 0.
  for (auto slot = static_cast<std::int32_t>(circleDisplay.size()) + 1; slot < shapes.GetCirclesNumber(); ++slot) {
    const Collision2D::StaticCollisionCircle* shape = shapes.GetStaticCircle(slot);
    if (!shape || !shape->GetCircle()) {
      // The null entry holds the place. Without it every later shape would sit one entry too
      // early, and the next call would start at a slot already shown.
      circleDisplay.emplace_back();
      continue;
    }
    const Math::Circle2D& geometry = *shape->GetCircle();
    circleDisplay.emplace_back(ENGINE_NEW Circle(geometry.radius));
    ShowDisplayObject(*circleDisplay.back(), geometry.center);
  }
  for (auto slot = static_cast<std::int32_t>(segmentDisplay.size()) + 1; slot < shapes.GetLineSegmentsNumber();
       ++slot) {
    const Collision2D::StaticCollisionLineSegment* shape = shapes.GetStaticLineSegment(slot);
    if (!shape || !shape->GetLineSegment()) {
      segmentDisplay.emplace_back();
      continue;
    }
    const Math::LineSegment2D& geometry = *shape->GetLineSegment();
    segmentDisplay.emplace_back(ENGINE_NEW Line(geometry.pointA, geometry.pointB));
    // A line already has its place in its two end points, so it gets the default position, where a
    // circle is built from its radius alone and moved to its centre.
    ShowDisplayObject(*segmentDisplay.back(), Math::Point2D());
  }
}

void Layer::ShowDisplayObject(GameObject& display, const Math::Point2D& position) {
  display.SetPosition(position);
  display.SetVisible(true);
  display.SetModulationColor(collisionDataColor);
  // Display shapes join as ordinary game objects and so appear at the next Update. This is also
  // why Save has to filter them out of the lists.
  AddGameObject(&display);
}

void Layer::SetCollisionDataColor(const Math::Color& color) {
  // Kept as well as applied, because shapes shown later take their colour from it.
  collisionDataColor = color;
  for (const auto& circle : circleDisplay) {
    if (circle) circle->SetModulationColor(color);
  }
  for (const auto& line : segmentDisplay) {
    if (line) line->SetModulationColor(color);
  }
}

void Layer::SetLayerPartitionColor(const Math::Color& color) {
  layerPartitionColor = color;
  for (const auto& line : partitionDisplay) {
    if (line) line->SetModulationColor(color);
  }
}

// --- Record ------------------------------------------------------------------------

// The static-collision display is made again from the collision layer and
// the visibility flag after a load (RebuildCollisionDisplay), so its objects
// stay out of the record: read back as plain objects, the layer would no
// longer know them, and switching the display off and on would show a
// second set beside them.
bool Layer::IsCollisionDisplay(const GameObject* object) const {
  const auto shows = [object](const auto& list) {
    return std::any_of(list.begin(), list.end(), [object](const auto& entry) { return entry.Get() == object; });
  };
  return shows(segmentDisplay) || shows(circleDisplay);
}

void Layer::Save(Core::File& file) {
  // Leaving objects must not be written under their names. They still go into the record through
  // the id list and the removal queue, so the removal is finished after a load.
  LeaveNames();
  file << name;
  file.WriteValue(zOrder);
  file.WriteValue(scaleX);
  file.WriteValue(scaleY);
  file.WriteValue(rotation);
  file.WriteValue(index);
  file.WriteValue(unloaded);
  file.WriteValue(collisionLayerIndex);
  const auto saved = [this](const ObjectList& objects) {
    ObjectList kept;
    for (const auto& object : objects) {
      if (!IsCollisionDisplay(object.Get())) kept.push_back(object);
    }
    return kept;
  };
  // Filtered before anything is written, because the count comes first in the record. A name borne
  // only by display shapes is left out altogether.
  std::map<Core::String, ObjectList> named;
  for (const auto& [entryName, objects] : objectsByName) {
    ObjectList kept = saved(objects);
    if (!kept.empty()) named[entryName] = std::move(kept);
  }
  file.WriteValue(static_cast<std::uint32_t>(named.size()));
  for (const auto& [entryName, objects] : named) {
    file << entryName;
    file.WriteValue(static_cast<std::uint32_t>(objects.size()));
    for (const auto& object : objects) file.WriteObject(object.Get());
  }
  std::vector<std::pair<std::uint32_t, GameObject*>> ids;
  for (const auto& [id, object] : objectsById) {
    if (!IsCollisionDisplay(object.Get())) ids.emplace_back(id, object.Get());
  }
  file.WriteValue(static_cast<std::uint32_t>(ids.size()));
  for (const auto& [id, object] : ids) {
    // The key of the list is written, not the object's own id, and Load files the object under
    // that same key.
    file.WriteValue(id);
    file.WriteObject(object);
  }
  // Additions first, then removals: the record has no labels, so Load must read the two in this
  // order.
  for (const ObjectList* pending : {&pendingAdditions, &pendingRemovals}) {
    const ObjectList kept = saved(*pending);
    file.WriteValue(static_cast<std::uint32_t>(kept.size()));
    for (const auto& object : kept) file.WriteObject(object.Get());
  }
  file.WriteValue(collisionDataVisible);
  file.WriteValue(layerPartitionVisible);
  collisionDataColor.Save(file);
  layerPartitionColor.Save(file);
  gridOrigin.Save(file);
  file.WriteValue(gridWidth);
  file.WriteValue(gridHeight);
  file.WriteValue(cellSize);
}

// References to anything but game objects fail the stream; a null reference
// (an object of a class the file could not make) is left out.
bool Layer::ReadObjectList(Core::File& file, ObjectList& out) {
  std::int32_t count = 0;
  // The second argument is the least number of bytes an item can take, here one for a reference,
  // so that a damaged count can be refused before the loop.
  if (!file.ReadCount(count, 1)) return false;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::Object* read = file.ReadObject();
    auto* object = dynamic_cast<GameObject*>(read);
    if (read && !object) file.RejectObject(read);
    if (object) out.emplace_back(object);
  }
  // On failure the objects read so far stay in the list; the caller is expected to stop.
  return !file.HasFailed();
}

void Layer::Load(Core::File& file) {
  file >> name;
  file.ReadValue(zOrder);
  file.ReadValue(scaleX);
  file.ReadValue(scaleY);
  file.ReadValue(rotation);
  file.ReadValue(index);
  file.ReadValue(unloaded);
  file.ReadValue(collisionLayerIndex);
  BuildTransform();
  // Old marks are settled before names are read in. A mark left on a list that the record adds to
  // could later drop an object just loaded.
  LeaveNames();
  std::int32_t names = 0;
  // A name takes at least 8 bytes: 4 for its length and 4 for its object count.
  if (!file.ReadCount(names, 8)) return;
  // A record may list a name that no object has any longer, with no
  // objects: such a name makes no entry.
  for (std::int32_t i = 0; i < names; ++i) {
    Core::String entryName;
    file >> entryName;
    // If the record repeats a name, its objects are added to the list already there.
    const auto entry = objectsByName.try_emplace(entryName).first;
    const bool read = ReadObjectList(file, entry->second);
    // Erased before the result is checked, so that a failed read leaves no empty entry behind
    // either.
    if (entry->second.empty()) objectsByName.erase(entry);
    if (!read) return;
  }
  std::int32_t ids = 0;
  // At least 5 bytes each: 4 for the id and one for the reference.
  if (!file.ReadCount(ids, 5)) return;
  for (std::int32_t i = 0; i < ids; ++i) {
    std::uint32_t id = 0;
    file.ReadValue(id);
    if (file.HasFailed()) return;
    Core::Object* object = file.ReadObject();
    auto* gameObject = dynamic_cast<GameObject*>(object);
    if (object && !gameObject) {
      file.RejectObject(object);
      return;
    }
    if (!gameObject) continue;
    objectsById[id] = gameObject;
    // These objects were attached when saved, so their nodes join the group here and OnStart is
    // not run again. Those in the addition queue read below get both at the next Update.
    group->AddChild(Core::SmartPtr<Engine::Node>(gameObject->GetSceneNode()));
  }
  if (!ReadObjectList(file, pendingAdditions) || !ReadObjectList(file, pendingRemovals)) return;
  file.ReadValue(collisionDataVisible);
  file.ReadValue(layerPartitionVisible);
  collisionDataColor.Load(file);
  layerPartitionColor.Load(file);
  // Only the stored values are read back; unlike SetCollisionProperties, this does not pass the
  // grid on to the collision engine.
  gridOrigin.Load(file);
  file.ReadValue(gridWidth);
  file.ReadValue(gridHeight);
  file.ReadValue(cellSize);
}

}  // namespace Vantrel
