/*
 * Keeps a level object's pose, look, script, mounts and engine links in step from creation to
 * removal and through saving. A pose setter stores the new value, pushes it to the collision and
 * physics engines, carries mounted objects along and rebuilds the scene node's transform; the
 * rigid body callbacks enter through those same setters. The engines are looked up at each use and
 * skipped when none is running. Removal from the world drops the links to layer, mounts and
 * engines. Loading reads the record in the order Save wrote it, restarts the script, then restores
 * the script's state; CheckRecordLinks cuts links that do not match at both ends.
 */
#include "Vantrel_GameObject.h"

#include <algorithm>
#include <cmath>

#include "Collision_Engine.h"
#include "Collision_MainCollisionObject.h"
#include "Core_Bounds.h"
#include "Core_File.h"
#include "Lua_ScriptEngine.h"
#include "Vantrel_OwnScript.h"
#include "Math_Angles.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"
#include "Physics_Engine.h"
#include "Physics_MassProperties.h"
#include "Physics_RigidBody.h"
#include "Vantrel_Layer.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_Report.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

CORE_REGISTER_CLASS(GameObject, "Vantrel::GameObject")

namespace {

using Math::DegreesToRadians;
using Math::RadiansToDegrees;

// A reference of the record read as T; anything else fails the stream.
template <typename T>
T* ReadTyped(Core::File& file) {
  // A null reference passes through as null without failing the stream. Only an object that exists
  // but is of another class is rejected, for example a Layer where a mount is expected.
  Core::Object* object = file.ReadObject();
  T* typed = dynamic_cast<T*>(object);
  if (object && !typed) file.RejectObject(object);
  return typed;
}

}  // namespace

// The scene node is made here and in the copy constructor, so the methods below use it without a
// null check.
GameObject::GameObject() : sceneNode(ENGINE_NEW Engine::TransformationGroup()), id(idCounter++) {}

// The copy gets the pose fields but not a built node transform: its node waits for the next
// UpdateTransform, which a pose setter or the owner of the object triggers. Mounts, support, layer
// and network identity are left at their empty defaults, since copying them would make links the
// other end does not know.
GameObject::GameObject(const GameObject& source)
    : Core::Object(source),
      scriptFileName(source.scriptFileName),
      scripted(source.scripted),
      scriptStarted(source.scriptStarted),
      sceneNode(ENGINE_NEW Engine::TransformationGroup()),
      position(source.position),
      center(source.center),
      rotationAngle(source.rotationAngle),
      name(source.name),
      scaleX(source.scaleX),
      scaleY(source.scaleY),
      opacity(source.opacity),
      modulationColor(source.modulationColor),
      lifeTime(source.lifeTime),
      age(source.age),
      zOrder(source.zOrder),
      id(idCounter++),
      removed(source.removed),
      destroyPending(source.destroyPending),
      transform(source.transform),
      worldRemovalDone(source.worldRemovalDone) {
  // Visibility has no field of its own, so it is carried over from node to node.
  sceneNode->SetVisible(source.GetVisible(), true);
  // A source already out of the world has nothing left to copy, and a copy
  // born out of the world never leaves it again: engine copies would stay
  // behind as ghosts.
  if (source.worldRemovalDone) return;
  if (auto* collision = GetRunningCollisionEngine()) {
    // The cloned collision object is given this copy as its owner and the copy's position, so
    // later collision results refer to the copy and not to the source.
    collisionId = collision->CloneObject(source.collisionId, position, this);
  }
  if (auto* physics = GetRunningPhysicsEngine(); physics && source.physicsId != 0) {
    physicsId = physics->CloneRigidBody(source.physicsId, this);
  }
  if (!source.scripted || !source.script) return;
  // The script is only cloned here, not started. While this constructor runs, the object is not
  // yet its final class, so StartClonedScript has to follow once construction is complete.
  cloneScript = 1;
  CloneManagedObjects(script, source.scriptFileName, source.managedObjects, managedObjects);
}

// An object already out of the world can still be mounted on or mount
// others (a script can do it, and a saved record can say so): its mount
// links go with it all the same, or a partner would keep one to freed memory.
GameObject::~GameObject() {
  // Inside a destructor this virtual call reaches GameObject's own version, not an override. It
  // does nothing when the object has already left the world.
  RemoveFromWorld();
  UnlinkMounts();
}

void GameObject::StartClonedScript(const GameObject& source) {
  if (!script || script->IsStarted() || !source.script) return;
  // Self must be set before the chunk runs, because the chunk's top-level code may already use it.
  // The copy then gets "OnClone" in place of "Constructor".
  script->SetSelf(this);
  script->RunLoaded(*source.script.Get());
  script->CallHook("OnClone", const_cast<GameObject*>(&source));
}

bool GameObject::CallScriptHook(const char* hook) { return script && script->IsStarted() && script->CallHook(hook); }

void GameObject::RunScript(bool startedByNetwork, bool reportFailure) {
  LuaScript* started = StartOwnScript(script, *this, scriptFileName, true, reportFailure);
  if (!started) return;
  // The flag is set only after a successful start. It goes into the saved record, where Load uses
  // it to decide whether to run the script again.
  scriptStarted = 1;
  if (!startedByNetwork) started->CallHook("Constructor");
}

void GameObject::OnStart() {
  if (scripted) CallScriptHook("OnStart");
}

void GameObject::OnEnd() {
  if (scripted) CallScriptHook("OnEnd");
}

void GameObject::OnUpdate(float dt) {
  if (scripted && script && script->IsStarted()) script->CallHook("Update", dt);
}

int GameObject::VovoToLua(lua_State* L) { return PushToLua(L, "GameObject"); }

GameObject* GameObject::Clone() const {
  auto* copy = ENGINE_NEW GameObject(*this);
  copy->StartClonedScript(*this);
  return copy;
}

// --- Lifecycle -----------------------------------------------------------------

void GameObject::Destroy() {
  if (removed || destroyPending) return;
  // The hook runs before destroyPending is set, so the script still sees an object that is not
  // pending. The flags are tested again afterwards because the hook can change them.
  CallScriptHook("Destroy");
  // The script may have destroyed the object itself.
  if (removed || destroyPending) return;
  // Set before the layer is told, so a call that comes back into Destroy from there returns at
  // once.
  destroyPending = 1;
  if (layer) layer->RemoveGameObject(this);
}

bool GameObject::IsRemoteNetworkObject() const {
  const QelNet* network = GetRunningNetwork();
  return network && network->IsNetworkGame() && networkIdentity && !network->IsServer();
}

// Half-way to the server's pose each step. The pose is stored first, so the
// setters that hand it on see no change and move no mounted object.
void GameObject::FollowNetworkTarget(float dt) {
  // Each step covers half of what is left: a target 8 units away leaves 4, then 2, then 1.
  // Position and rotation are treated the same way.
  const Math::Vector2D d(networkTargetPosition.x - position.x, networkTargetPosition.y - position.y);
  if (d.Length() > 0.0f) position += d * 0.5f;
  const float e = networkTargetRotation - rotationAngle;
  if (std::fabs(e) > 0.0f) rotationAngle += e * 0.5f;
  SetRotationAngle(rotationAngle);
  SetPosition(position);
  ClassUpdate(dt);
}

void GameObject::Update(float dt) {
  // A remote object neither ages nor runs its script's update; FollowNetworkTarget calls
  // ClassUpdate itself, so its look still reaches the engine node.
  if (IsRemoteNetworkObject()) {
    FollowNetworkTarget(dt);
    return;
  }
  if (lifeTime > 0.0f) {
    age += dt;
    // With a lifetime of 1 and steps of 0.25, the fourth step brings the age to exactly 1 and the
    // object lives on; the fifth brings 1.25 and destroys it.
    if (age > lifeTime) {
      Destroy();
      return;
    }
  }
  OnUpdate(dt);
  ClassUpdate(dt);
}

void GameObject::RemoveFromWorld() {
  if (worldRemovalDone) return;
  layer = nullptr;
  removed = 1;
  // The mounts and engine objects are released while this object is still intact. The rigid body
  // in particular was given this object's bare pointer for its callbacks, so it must be gone
  // before the object is freed.
  UnlinkMounts();
  if (auto* collision = GetRunningCollisionEngine()) collision->RemoveObject(collisionId);
  if (auto* physics = GetRunningPhysicsEngine(); physics && physicsId != 0) {
    physics->RemoveRigidBody(physicsId);
    physicsId = 0;
  }
  // The script goes before the managed objects, as its state refers to them.
  script.Destroy();
  managedObjects.Clear();
  worldRemovalDone = 1;
}

void GameObject::SetName(const Core::String& newName) {
  if (newName == name) return;
  // The layer needs both names to find the old entry, so the field is overwritten only after the
  // call.
  if (layer) layer->RenameGameObject(this, name, newName);
  name = newName;
}

void GameObject::SetVisible(bool visible) { sceneNode->SetVisible(visible, true); }

bool GameObject::GetVisible() const { return sceneNode->IsVisible(); }

bool GameObject::AddManagedObject(Core::Object* object, const Core::String& objectName) {
  return managedObjects.Add(object, objectName);
}

// --- Pose ------------------------------------------------------------------------

void GameObject::PushPositionToEngines(bool oldPosition) {
  if (auto* collision = GetRunningCollisionEngine()) {
    if (oldPosition) {
      collision->SetObjectOldPosition(collisionId, position);
    } else {
      collision->SetObjectPosition(collisionId, position);
    }
  }
  if (auto* physics = GetRunningPhysicsEngine()) physics->SetRigidBodyPosition(physicsId, position);
}

void GameObject::PushOrientationToEngines(bool oldOrientation) {
  if (auto* collision = GetRunningCollisionEngine()) {
    if (oldOrientation) {
      collision->SetObjectOldOrientation(collisionId, rotationAngle);
    } else {
      collision->SetObjectOrientation(collisionId, rotationAngle);
    }
  }
  if (auto* physics = GetRunningPhysicsEngine()) physics->SetRigidBodyOrientation(physicsId, rotationAngle);
}

void GameObject::SetPosition(const Math::Point2D& p) {
  // The change has to be taken before the position is overwritten, because the mounted objects are
  // moved by it. The argument may be the position field itself, as in FollowNetworkTarget; the
  // change is then zero.
  const Math::Vector2D delta(p.x - position.x, p.y - position.y);
  position = p;
  PushPositionToEngines(false);
  MoveMounts(position, delta, 0.0f);
  UpdateTransform();
}

void GameObject::SetOldPosition(const Math::Point2D& p) {
  const Math::Vector2D delta(p.x - position.x, p.y - position.y);
  position = p;
  PushPositionToEngines(true);
  MoveMounts(position, delta, 0.0f);
  UpdateTransform();
}

void GameObject::SetRotationAngle(float degrees) {
  const float change = degrees - rotationAngle;
  rotationAngle = degrees;
  PushOrientationToEngines(false);
  // The object turns in place, so there is no shift, and its own position is the pivot for
  // everything mounted on it. A support at (10, 0) turned by 180 degrees takes a child at (12, 0)
  // to (8, 0) and adds 180 to the child's angle.
  MoveMounts(position, Math::Vector2D(0.0f, 0.0f), change);
  UpdateTransform();
}

void GameObject::SetOldRotationAngle(float degrees) {
  const float change = degrees - rotationAngle;
  rotationAngle = degrees;
  PushOrientationToEngines(true);
  MoveMounts(position, Math::Vector2D(0.0f, 0.0f), change);
  UpdateTransform();
}

// The length of the vector does not matter: (1, 1) and (5, 5) both give 45 degrees. Results lie
// between -180 and 180.
void GameObject::SetDirection(const Math::Vector2D& d) { SetRotationAngle(std::atan2(d.y, d.x) * RadiansToDegrees); }

// Keeps the sine of the present angle as the y part and replaces the x part. The pair is not
// brought back to unit length first: at 90 degrees, an x of 1 gives atan2(1, 1), which is 45
// degrees.
void GameObject::SetDirectionX(float x) {
  const float a = rotationAngle * DegreesToRadians;
  SetRotationAngle(std::atan2(std::sin(a), x) * RadiansToDegrees);
}

// The counterpart of SetDirectionX: the cosine of the present angle stays as the x part. At 0
// degrees, a y of 1 gives 45 degrees, not 90.
void GameObject::SetDirectionY(float y) {
  const float a = rotationAngle * DegreesToRadians;
  SetRotationAngle(std::atan2(y, std::cos(a)) * RadiansToDegrees);
}

void GameObject::SetCenter(const Math::Point2D& c) {
  center = c;
  if (auto* collision = GetRunningCollisionEngine()) collision->SetObjectCenter(collisionId, c);
  if (auto* physics = GetRunningPhysicsEngine(); physics && physicsId != 0) {
    Physics2D::MassProperties mass(0.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
    // The current properties are read first so that only the centre of mass changes when they are
    // written back.
    physics->GetMassProperties(physicsId, mass);
    mass.SetCenterOfMass(c);
    physics->SetMassProperties(physicsId, mass);
  }
  UpdateTransform();
}

void GameObject::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
  UpdateTransform();
}

void GameObject::UpdateTransform() {
  if (!transform) return;
  using Math::Matrix4x4;
  // The rightmost matrix acts first. At scale 1 with position (100, 50) and centre (8, 8), the
  // local point (8, 8) goes to (0, 0), is unmoved by the rotation, returns to (8, 8) and ends at
  // (100, 50), so the centre stays on the position at any angle.
  sceneNode->SetLocalTransform(Matrix4x4::Translation(position.x - center.x, position.y - center.y, zOrder) *
                               Matrix4x4::Translation(center.x, center.y, 0.0f) *
                               Matrix4x4::RotationZ(rotationAngle) *
                               Matrix4x4::Translation(-center.x, -center.y, 0.0f) *
                               Matrix4x4::Scaling(scaleX, scaleY, 1.0f));
}

namespace {
// Every walk over the mounts takes the next stamp: 64 bits never come round.
std::uint64_t lastMountWalk = 0;
}  // namespace

void GameObject::MoveMounts(const Math::Point2D& pivot, const Math::Vector2D& delta, float angleChange) {
  if (mounts.empty()) return;
  // The stamp is raised before use, so the first walk has stamp 1 and an object never visited,
  // whose stamp is 0, cannot look as if it had been.
  const MountWalk walk{++lastMountWalk, pivot, delta, angleChange};
  // The starting object is stamped as well: its own pose is already set, and a loop of mounts
  // leading back to it must not move it a second time.
  mountWalkStamp = walk.stamp;
  CarryMounts(walk, 0);
}

void GameObject::CarryMounts(const MountWalk& walk, int depth) {
  // An object k links below the start is moved with depth k, so one exactly at the limit still
  // moves but carries nothing further.
  if (depth >= MountChainLimit) return;
  for (GameObject* mounted : mounts) {
    if (mounted->mountWalkStamp == walk.stamp) continue;
    mounted->mountWalkStamp = walk.stamp;
    mounted->MoveMounted(walk, depth + 1);
  }
}

void GameObject::MoveMounted(const MountWalk& walk, int depth) {
  // The turn comes before the shift because the pivot is given in coordinates where the mounts
  // have not yet been shifted. The callers here pass either a turn or a shift, with the other at
  // zero.
  if (walk.angleChange != 0.0f) {
    using Math::Matrix4x4;
    // The pivot is that of the object where the walk began, not of the direct support. Using one
    // pivot for the whole tree keeps the distances between its objects unchanged.
    const Math::Point2D& pivot = walk.pivot;
    const Math::Vector3 turned = (Matrix4x4::Translation(pivot.x, pivot.y, 0.0f) *
                                  Matrix4x4::RotationZ(walk.angleChange) *
                                  Matrix4x4::Translation(-pivot.x, -pivot.y, 0.0f)) *
                                 Math::Vector3(position.x, position.y, 0.0f);
    position = Math::Point2D(turned.x, turned.y);
    rotationAngle += walk.angleChange;
    PushOrientationToEngines(false);
  }
  position += walk.delta;
  // Sets the current position in the collision engine even when the support was moved through
  // SetOldPosition or SetOldRotationAngle.
  PushPositionToEngines(false);
  CarryMounts(walk, depth);
  UpdateTransform();
}

// --- Mounting --------------------------------------------------------------------

int GameObject::SupportChainLength(const GameObject* stop) const {
  int links = 0;
  for (const GameObject* support = mountSupport; support; support = support->mountSupport) {
    // The count is checked at each link, so a loop higher up that never meets this object also
    // ends. For an object on a support that itself has one support, the result is 2.
    if (support == this || support == stop || ++links > MountChainLimit) return MountChainLimit + 1;
  }
  return links;
}

int GameObject::MountChainHeight() const {
  // Shares the stamp counter with the moving walks, so marks left by an earlier walk of either
  // kind cannot match this one.
  const std::uint64_t stamp = ++lastMountWalk;
  mountWalkStamp = stamp;
  return MountChainHeight(stamp, 0);
}

int GameObject::MountChainHeight(std::uint64_t stamp, int depth) const {
  if (depth > MountChainLimit) return MountChainLimit + 1;
  int height = 0;
  for (const GameObject* mounted : mounts) {
    if (mounted->mountWalkStamp == stamp) continue;
    mounted->mountWalkStamp = stamp;
    // An object carrying one child with a mount of its own and one without gives max(1 + 1, 0 + 1)
    // = 2.
    height = std::max(height, mounted->MountChainHeight(stamp, depth + 1) + 1);
  }
  return std::min(height, MountChainLimit + 1);
}

void GameObject::Mount(GameObject* child) {
  if (!child || child == this || child->mountSupport == this) return;
  // Adds the links above this object, the new link and the links below the child: 1 above and 2
  // below make 4. If the child is among this object's supports, the first term alone is already
  // past the limit, so a loop is refused here too.
  if (SupportChainLength(child) + 1 + child->MountChainHeight() > MountChainLimit) {
    Report("Mount refused, the chain of supports would pass " + Core::ToString(MountChainLimit) +
           " links: \"" + child->GetName() + "\" on \"" + GetName() + "\"");
    return;
  }
  // The old support must let go first, because UnMount clears the child's support pointer and
  // would wipe out the new one if called later.
  if (child->mountSupport) child->mountSupport->UnMount(child);
  mounts.push_back(child);
  child->mountSupport = this;
}

void GameObject::UnlinkMounts() {
  // The pointers are cleared directly and the list emptied afterwards; calling UnMount for each
  // child would erase from the list while it is being walked.
  for (GameObject* mounted : mounts) mounted->mountSupport = nullptr;
  mounts.clear();
  if (mountSupport && mountSupport != this) mountSupport->UnMount(this);
  // Still needed after UnMount, which leaves the pointer alone when the support does not list this
  // object.
  mountSupport = nullptr;
}

void GameObject::UnMount(GameObject* child) {
  if (!child || child == this) return;
  const auto found = std::find(mounts.begin(), mounts.end(), child);
  if (found == mounts.end()) return;
  child->mountSupport = nullptr;
  // The remaining mounts keep their order but move down by one, so a loop by GetMount index that
  // unmounts as it goes should run from the last to the first.
  mounts.erase(found);
}

GameObject* GameObject::GetMount(std::int32_t index) const {
  if (index < 0 || index >= GetMountsCount()) return nullptr;
  return mounts[static_cast<std::size_t>(index)];
}

// --- Collision and physics links ----------------------------------------------

Collision2D::CollisionId GameObject::AddCollision(Collision2D::MainCollisionObject* object, int collisionLayer) {
  auto* collision = GetRunningCollisionEngine();
  if (!object || !collision) return 0;
  // The previous collision object is removed before the layer number is checked, so a number out
  // of range leaves this object with no collision object.
  collision->RemoveObject(collisionId);
  collisionId = 0;
  object->SetOwner(this);
  // The engine takes the layer as eight bits. Without this test 256 would be cast to 0 and land in
  // the wrong layer.
  if (collisionLayer < 0 || collisionLayer > 255) return 0;
  collisionId = collision->AddObject(object, static_cast<std::uint8_t>(collisionLayer), position);
  return collisionId;
}

Collision2D::DynamicObject* GameObject::GetCollisionObject() const {
  auto* collision = GetRunningCollisionEngine();
  return collision ? collision->GetDynamicObject(collisionId) : nullptr;
}

Collision2D::TileMap* GameObject::GetTileMapCollisionObject() const {
  auto* collision = GetRunningCollisionEngine();
  return collision ? collision->GetTileMap(collisionId) : nullptr;
}

bool GameObject::AddPhysicalProperties(Physics2D::MassProperties* mass, int odeSolver) {
  auto* physics = GetRunningPhysicsEngine();
  if (physicsId != 0 || !mass || !physics) return false;
  // The local smart pointer holds the body until the engine has answered, and lets go of its
  // reference on return. The last argument comes back as a void pointer in the callbacks, which
  // cast it to GameObject, so it must be passed as exactly that type.
  Core::SmartPtr<Physics2D::RigidBody> body(ENGINE_NEW Physics2D::RigidBody(
      *mass, odeSolver, &GameObject::OnRigidBodyIntegrated, &GameObject::OnRigidBodyCorrected, this));
  // The pose is set before the body is added, so the engine never holds it at another place.
  body->SetPosition(position);
  body->SetOrientation(rotationAngle);
  physicsId = physics->AddRigidBody(body.Get());
  return physicsId != 0;
}

void GameObject::OnRigidBodyIntegrated(Physics2D::RigidBody* body, void* object) {
  auto* self = static_cast<GameObject*>(object);
  if (!body || !self) return;
  // Position goes first, so the turn that follows pivots the mounted objects about the new
  // position.
  self->SetPosition(body->GetPosition());
  self->SetRotationAngle(body->GetOrientation());
}

void GameObject::OnRigidBodyCorrected(Physics2D::RigidBody* body, void* object) {
  auto* self = static_cast<GameObject*>(object);
  if (!body || !self) return;
  self->SetOldPosition(body->GetPosition());
  self->SetOldRotationAngle(body->GetOrientation());
}

// --- Links by id: collision removal, results and the body's motion ------------------

void GameObject::RemoveCollision() {
  if (auto* collision = GetRunningCollisionEngine()) collision->RemoveObject(collisionId);
  collisionId = 0;
}

CollisionResults GameObject::GetCollisionResults() const {
  auto* collision = GetRunningCollisionEngine();
  return CollisionResults(collision && collisionId != 0 ? collision->GetCollisionResults(collisionId) : nullptr);
}

bool GameObject::RemovePhysicalProperties() {
  auto* physics = GetRunningPhysicsEngine();
  if (!physics || physicsId == 0) return false;
  physics->RemoveRigidBody(physicsId);
  physicsId = 0;
  return true;
}

bool GameObject::SetMassProperties(const Physics2D::MassProperties& mass) {
  auto* physics = GetRunningPhysicsEngine();
  return physics && physics->SetMassProperties(physicsId, mass);
}

bool GameObject::GetMassProperties(Physics2D::MassProperties& out) const {
  auto* physics = GetRunningPhysicsEngine();
  if (physics && physics->GetMassProperties(physicsId, out)) return true;
  // Unlike the velocity getters, which leave the output untouched on failure, this one overwrites
  // it with zeros.
  out = Physics2D::MassProperties(0.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
  return false;
}

bool GameObject::GetCenterOfMass(Math::Point2D& out) const {
  auto* physics = GetRunningPhysicsEngine();
  return physics && physics->GetRigidBodyCenterOfMass(physicsId, out);
}

bool GameObject::SetVelocity(const Math::Vector2D& velocity) {
  auto* physics = GetRunningPhysicsEngine();
  return physics && physics->SetRigidBodyVelocity(physicsId, velocity);
}

bool GameObject::GetVelocity(Math::Vector2D* out) const {
  auto* physics = GetRunningPhysicsEngine();
  Math::Vector2D velocity;
  if (!out || !physics || !physics->GetRigidBodyVelocity(physicsId, velocity)) return false;
  *out = velocity;
  return true;
}

bool GameObject::SetAngularVelocity(float degreesPerSecond) {
  auto* physics = GetRunningPhysicsEngine();
  return physics && physics->SetRigidBodyAngularVelocity(physicsId, degreesPerSecond);
}

bool GameObject::GetAngularVelocity(float* out) const {
  auto* physics = GetRunningPhysicsEngine();
  float value = 0.0f;
  if (!out || !physics || !physics->GetRigidBodyAngularVelocity(physicsId, value)) return false;
  *out = value;
  return true;
}

bool GameObject::SetSpeed(float speed) {
  Math::Vector2D velocity;
  if (!GetVelocity(&velocity)) return false;
  // Normalising and then scaling changes only the length: (3, 4) at a new speed of 10 becomes (6,
  // 8).
  velocity.Normalize();
  return SetVelocity(velocity * speed);
}

bool GameObject::SetVelocityDirection(Math::Vector2D direction) {
  Math::Vector2D velocity;
  if (!GetVelocity(&velocity)) return false;
  // The speed is taken from the old velocity before the direction replaces it: (3, 4) sent towards
  // (0, 2) becomes (0, 5).
  const float speed = velocity.Length();
  direction.Normalize();
  return SetVelocity(direction * speed);
}

bool GameObject::GetVelocityDirection(Math::Vector2D* out) const {
  Math::Vector2D velocity;
  if (!out || !GetVelocity(&velocity)) return false;
  velocity.Normalize();
  *out = velocity;
  return true;
}

float GameObject::GetSpeed() const {
  Math::Vector2D velocity;
  return GetVelocity(&velocity) ? velocity.Length() : 0.0f;
}

float GameObject::GetAngularVelocity() const {
  float value = 0.0f;
  return GetAngularVelocity(&value) ? value : 0.0f;
}

bool GameObject::AddForce(Physics2D::Force* force) {
  auto* physics = GetRunningPhysicsEngine();
  if (!physics || !force) return false;
  int forceId = 0;
  return physics->AddRigidBodyForce(physicsId, force, &forceId);
}

// Scripts pass the id as a number; one that no int can hold names no force
// (its conversion would be undefined).
bool GameObject::RemoveForce(double forceId) {
  auto* physics = GetRunningPhysicsEngine();
  if (!physics || !std::isfinite(forceId)) return false;
  // Truncated before the range test, so 3.9 means force 3, and 2147483647.5 is still accepted
  // because its whole part fits in an int.
  const double truncated = std::trunc(forceId);
  if (truncated < -2147483648.0 || truncated > 2147483647.0) return false;
  return physics->RemoveRigidBodyForce(physicsId, static_cast<int>(truncated));
}

bool GameObject::RemoveAllForces() {
  auto* physics = GetRunningPhysicsEngine();
  return physics && physics->RemoveAllRigidBodyForces(physicsId);
}

void GameObject::RestoreRigidBodyCallbacks(const std::vector<Core::SmartPtr<Physics2D::RigidBody>>& bodies) {
  for (const auto& body : bodies) {
    if (!body) continue;
    body->SetUpdateCallback(&GameObject::OnRigidBodyIntegrated);
    body->SetPostCollisionCallback(&GameObject::OnRigidBodyCorrected);
  }
}

// --- Saved record ------------------------------------------------------------------

void GameObject::Save(Core::File& file) {
  // The fields carry no tags, so their order and widths are the format: a change here needs the
  // same change in ReadRecord. The network fields are not part of the record.
  position.Save(file);
  center.Save(file);
  file.WriteValue(rotationAngle);
  file.WriteValue(static_cast<std::uint32_t>(mounts.size()));
  for (GameObject* mounted : mounts) file.WriteObject(mounted);
  file.WriteObject(mountSupport);
  file.WriteObject(layer);
  file << name;
  file.WriteValue(scaleX);
  file.WriteValue(scaleY);
  file.WriteValue(opacity);
  modulationColor.Save(file);
  file.WriteValue<std::uint8_t>(GetVisible() ? 1 : 0);
  file.WriteValue(lifeTime);
  file.WriteValue(age);
  file.WriteValue(zOrder);
  file.WriteValue(id);
  file.WriteValue(collisionId);
  file.WriteValue(static_cast<std::uint32_t>(physicsId));
  file.WriteValue(removed);
  file.WriteValue(destroyPending);
  file.WriteValue(transform);
  file.WriteValue(worldRemovalDone);
  file.WriteValue(scripted);
  file << scriptFileName;
  file.WriteValue(cloneScript);
  file.WriteValue(scriptStarted);
  // The script keeps its state in its managed objects: their list follows.
  const bool running = scripted && scriptStarted && script && script->IsStarted();
  SaveScriptState(running ? script.Get() : nullptr, managedObjects, file);
}

// A started script is run again from its file.
void GameObject::Load(Core::File& file) {
  ReadRecord(file);
  // The collision engine came back first, its objects without the centre
  // they turn about: without it the next pose handed over would move the
  // shapes by the centre.
  if (auto* collision = GetRunningCollisionEngine(); collision && !file.HasFailed()) {
    collision->RestoreObjectCenter(collisionId, center);
  }
  LuaScript* running = nullptr;
  if (scripted && !scriptFileName.empty() && scriptStarted) {
    // This calls "Constructor" again, so the saved state is read afterwards and has the last word.
    RunScript(false);
    if (script && script->IsStarted()) running = script.Get();
  }
  // Called even without a running script, because Save wrote the managed objects' list in that
  // case too and it comes next in the stream.
  LoadScriptState(running, managedObjects, file);
}

void GameObject::ReadRecord(Core::File& file) {
  position.Load(file);
  center.Load(file);
  file.ReadValue(rotationAngle);
  ReadGameObjectVector(file, mounts);
  // A reference the file could not give (a class it could not make, a
  // rejected object) leaves no empty place among the mounts.
  mounts.erase(std::remove(mounts.begin(), mounts.end(), nullptr), mounts.end());
  mountSupport = ReadTyped<GameObject>(file);
  layer = ReadTyped<Layer>(file);
  file >> name;
  // The engine writes no longer name; a damaged or a hand-made record may.
  Core::CutToLength(name, Core::MaxNameLength);
  file.ReadValue(scaleX);
  file.ReadValue(scaleY);
  file.ReadValue(opacity);
  modulationColor.Load(file);
  // Starts from the present state, so a read that stores nothing leaves the visibility as it was.
  std::uint8_t visible = GetVisible() ? 1 : 0;
  file.ReadValue(visible);
  file.ReadValue(lifeTime);
  file.ReadValue(age);
  file.ReadValue(zOrder);
  // Replaces the id taken at construction; the id counter itself is not touched here.
  file.ReadValue(id);
  file.ReadValue(collisionId);
  // The id is signed in memory but unsigned in the record, hence the detour through a local.
  std::uint32_t physics = static_cast<std::uint32_t>(physicsId);
  file.ReadValue(physics);
  physicsId = static_cast<std::int32_t>(physics);
  file.ReadValue(removed);
  file.ReadValue(destroyPending);
  file.ReadValue(transform);
  file.ReadValue(worldRemovalDone);
  file.ReadValue(scripted);
  file >> scriptFileName;
  file.ReadValue(cloneScript);
  file.ReadValue(scriptStarted);
  sceneNode->SetVisible(visible != 0, true);
}

namespace {
// One total for all objects, so it must be reset before a load if it is to describe that load
// alone.
std::uint32_t droppedRecordLinks = 0;
}

std::uint32_t GameObject::GetDroppedRecordLinks() { return droppedRecordLinks; }

void GameObject::ResetDroppedRecordLinks() { droppedRecordLinks = 0; }

void GameObject::CheckRecordLinks(const Core::File& record) {
  std::vector<GameObject*> kept;
  for (GameObject* mounted : mounts) {
    // The order of the tests matters: the mounted object is looked into only after the record
    // confirms that it stays. The support and layer tests below follow the same order.
    const bool linked = mounted != this && record.Keeps(mounted) && mounted->mountSupport == this;
    if (linked && std::find(kept.begin(), kept.end(), mounted) == kept.end()) kept.push_back(mounted);
  }
  // Repeats count as dropped links as well. Of four entries, with one a duplicate and one naming a
  // different support, two are kept and two are counted.
  droppedRecordLinks += static_cast<std::uint32_t>(mounts.size() - kept.size());
  mounts = std::move(kept);
  if (mountSupport && (mountSupport == this || !record.Keeps(mountSupport) ||
                       std::find(mountSupport->mounts.begin(), mountSupport->mounts.end(), this) ==
                           mountSupport->mounts.end())) {
    mountSupport = nullptr;
    ++droppedRecordLinks;
  }
  // Both ends agree here, but a chain of them may come back round or run
  // past the limit: the link goes from both ends, the support's list having
  // been checked already or not.
  if (mountSupport && SupportChainLength() > MountChainLimit) {
    // Cutting both ends at once counts as a single drop. If two objects are mounted on each other,
    // the first one checked loses its support, and the second then has a chain of one link and
    // keeps it.
    mountSupport->UnMount(this);
    mountSupport = nullptr;
    ++droppedRecordLinks;
  }
  if (layer && (!record.Keeps(layer) || !layer->Holds(this))) {
    layer = nullptr;
    ++droppedRecordLinks;
  }
}

Core::File& ReadGameObjectVector(Core::File& file, std::vector<GameObject*>& out) {
  std::int32_t count = 0;
  // A count that cannot be read returns before the output is touched.
  if (!file.ReadCount(count, 1)) return file;
  // The list gets its full size up front, filled with nulls, so a reference that cannot be given
  // leaves a null in its place. Callers must expect these; ReadRecord removes them.
  out.assign(static_cast<std::size_t>(count), nullptr);
  for (GameObject*& element : out) element = ReadTyped<GameObject>(file);
  return file;
}

}  // namespace Vantrel
