#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Collision_CollisionId.h"
#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_TransformationGroup.h"
#include "Lua_ScriptEngine.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_CollisionResults.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_NetObjectID.h"
#include "Vantrel_QelComponentManager.h"

namespace Collision2D {
class DynamicObject;
class MainCollisionObject;
class TileMap;
}  // namespace Collision2D
namespace Physics2D {
class Force;
class MassProperties;
class RigidBody;
}  // namespace Physics2D

namespace Vantrel {

class Layer;
class QelPlayer;

// The base of every entity of a level. The object keeps its pose and hands
// every change of it at once to its collision object, its rigid body, the
// objects mounted on it and its scene node, in that order; the engines know
// it only by the two ids. A layer holds it by counted reference, starts it,
// updates it once a step in ascending id and takes it out of the world when
// it is destroyed.
//
// Ids come from one program-wide counter that every construction (copies
// too) takes and advances; the game sets it back to 0 before it builds each
// level, so a level's objects are numbered 0, 1, 2 ... in creation order.
class GameObject : public Core::Object {
  CORE_DECLARE_CLASS(GameObject)

 public:
  GameObject();
  // A new id and scene node; the pose, look and lifetime of the source, its
  // own copies of the source's collision object and rigid body; in no layer,
  // not mounted, carrying no mounts, not networked.
  GameObject(const GameObject& source);
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  // A userdata with the metatable "GameObject"; subclasses name their own.
  int VovoToLua(lua_State* L) override;
  GameObject* Clone() const override;
  // The saved record: pose, mounts, support, layer, look, lifetime, ids and
  // flags, the script fields, the managed objects' list.
  void Save(Core::File& file) override;
  // Reads the record; neither engine nor the scene node's transform is
  // touched (the loader restores the engines, the level rebuilds transforms).
  void Load(Core::File& file) override;
  // Mount links hold no reference either way and the layer link is the
  // layer's to clear: each must name an object that stays and links back.
  void CheckRecordLinks(const Core::File& record) override;
  // How many links the checks above have cut since the last reset, in every
  // object: a saved game whose read cut one named an object its level does
  // not own, and is damaged.
  static std::uint32_t GetDroppedRecordLinks();
  static void ResetDroppedRecordLinks();

  // Queues the object's removal from its layer, once; outside a layer it only
  // marks the object.
  virtual void Destroy();
  // Each calls the script's hook of its name once the script has started.
  virtual void OnStart();
  virtual void OnEnd();
  // Ages the object (when it has a lifetime) and destroys it once the age is
  // strictly past the lifetime, skipping that step's OnUpdate and
  // ClassUpdate; else OnUpdate, then ClassUpdate.
  virtual void Update(float dt);
  // The script's "Update" with dt.
  virtual void OnUpdate(float dt);
  // Leaves the layer, the mounts, the collision and physics engines and
  // releases the managed objects; runs once.
  virtual void RemoveFromWorld();
  virtual void UpdatePhase1(float) {}
  virtual void UpdatePhase2(float) {}
  // Where subclasses hand their look to their engine node, last in Update.
  virtual void ClassUpdate(float) {}

  static void ResetIdCounter() { idCounter = 0; }
  static std::uint32_t GetIdCounter() { return idCounter; }
  static void SetIdCounter(std::uint32_t value) { idCounter = value; }

  std::uint32_t GetID() const { return id; }
  Core::String GetName() const { return name; }
  const Core::String& GetNameRef() const { return name; }
  // Moves the object to its new name's entry in its layer's name lookup.
  void SetName(const Core::String& newName);
  Layer* GetLayer() const { return layer; }
  bool IsDestroyed() const { return removed != 0; }
  bool IsDestroyPending() const { return destroyPending != 0; }

  // Seconds; 0 or less never expires and stops the ageing where it is.
  void SetLifeTime(float seconds) { lifeTime = seconds; }
  float GetLifeTime() const { return lifeTime; }
  float GetAge() const { return age; }
  void ResetAge() { age = 0.0f; }

  void SetOpacity(float value) { opacity = value; }
  float GetOpacity() const { return opacity; }
  void SetModulationColor(const Math::Color& color) { modulationColor = color; }
  const Math::Color& GetModulationColor() const { return modulationColor; }
  // Takes effect at the next transform rebuild.
  void SetZOrder(float z) { zOrder = z; }
  float GetZOrder() const { return zOrder; }
  // Lives only in the scene node; set for its whole subtree.
  void SetVisible(bool visible);
  bool GetVisible() const;
  Engine::TransformationGroup* GetSceneNode() const { return sceneNode.Get(); }

  // Pose. Every setter tells the collision and physics engines (even the
  // same value again), moves the mounted objects by the change and rebuilds
  // the scene node's transform.
  void SetPosition(const Math::Point2D& p);
  void SetPosition(float x, float y) { SetPosition(Math::Point2D(x, y)); }
  void SetPositionX(float x) { SetPosition(Math::Point2D(x, position.y)); }
  void SetPositionY(float y) { SetPosition(Math::Point2D(position.x, y)); }
  // As SetPosition, but the collision object's old position (where its next
  // sweep starts) is set; its current one stays.
  void SetOldPosition(const Math::Point2D& p);
  void SetRotationAngle(float degrees);
  void SetOldRotationAngle(float degrees);
  void SetDirection(const Math::Vector2D& d);
  void SetDirectionX(float x);
  void SetDirectionY(float y);
  // The turning and scaling centre in the object's own frame; the rigid
  // body's centre of mass follows it.
  void SetCenter(const Math::Point2D& c);
  // Scale reaches only the scene node: collision shapes and bodies keep their size.
  void SetScale(float sx, float sy);
  void SetScaleX(float sx) { SetScale(sx, scaleY); }
  void SetScaleY(float sy) { SetScale(scaleX, sy); }
  // Node transform := T(position - centre, z) T(centre) R(angle) T(-centre) S(scale):
  // the object turns and scales about its centre and the centre sits at the
  // position. Nothing while the transform flag is clear.
  void UpdateTransform();
  void SetTransformFlag(bool on) { transform = on ? 1 : 0; }
  bool GetTransformFlag() const { return transform != 0; }

  const Math::Point2D& GetPosition() const { return position; }
  void GetPosition(float& x, float& y) const {
    x = position.x;
    y = position.y;
  }
  float GetPositionX() const { return position.x; }
  float GetPositionY() const { return position.y; }
  const Math::Point2D& GetCenter() const { return center; }
  float GetRotationAngle() const { return rotationAngle; }
  float GetScaleX() const { return scaleX; }
  float GetScaleY() const { return scaleY; }

  // A chain of supports (an object, its support, that one's support ...) is
  // at most this many links long (Core_Bounds.h).
  static constexpr int MountChainLimit = Core::MountChainLimit;

  // Mounted objects move and turn rigidly with their support. A child
  // mounted elsewhere leaves that support first; one already here is not
  // listed twice; the object itself, any of its own supports (a mount cycle
  // would move for ever) and a child that would make a chain longer than
  // the limit are refused.
  void Mount(GameObject* child);
  void UnMount(GameObject* child);
  bool IsMounted() const { return mountSupport != nullptr; }
  GameObject* GetMountSupport() const { return mountSupport; }
  std::int32_t GetMountsCount() const { return static_cast<std::int32_t>(mounts.size()); }
  // Null for an index outside 0 .. count - 1.
  GameObject* GetMount(std::int32_t index) const;

  // Makes this object the collision object's owner and registers it in the
  // given collision layer at the object's position; an earlier collision
  // object of this one is removed first. The new id, 0 when the layer does
  // not exist (the object then stays the caller's).
  Collision2D::CollisionId AddCollision(Collision2D::MainCollisionObject* object, int collisionLayer);
  Collision2D::CollisionId GetCollisionId() const { return collisionId; }
  // Null unless the id names a dynamic object.
  Collision2D::DynamicObject* GetCollisionObject() const;
  // Null unless the id names a tile map.
  Collision2D::TileMap* GetTileMapCollisionObject() const;
  // A rigid body at the object's pose whose integration and correction write
  // back into this object; false (nothing changed) when it has a body already
  // or no physics engine runs.
  bool AddPhysicalProperties(Physics2D::MassProperties* mass, int odeSolver);
  std::int32_t GetPhysicsId() const { return physicsId; }
  // After integration: the body's pose becomes the object's (and the
  // collision object's current pose).
  static void OnRigidBodyIntegrated(Physics2D::RigidBody* body, void* object);
  // After correction: the body's pose becomes the collision object's old
  // pose, where the next sweep starts; the object follows at once.
  static void OnRigidBodyCorrected(Physics2D::RigidBody* body, void* object);

  // Takes the collision object out of the collision engine; the object then
  // has none.
  void RemoveCollision();
  // What the collision object met in the last collision step; a null handle
  // without a dynamic collision object.
  CollisionResults GetCollisionResults() const;
  // Any result of any kind in the last step.
  bool ObjectInCollision() const { return GetCollisionResults().Any(); }

  // The operations below go to the body by id. Without a body (or without a
  // running physics engine) each answers false, 0 or nothing and changes
  // nothing. Velocities are in caller units: the physics engine applies its
  // scale on the way in and out. Angles in degrees.
  bool RemovePhysicalProperties();
  bool SetMassProperties(const Physics2D::MassProperties& mass);
  // Centre of mass (0, 0) and the rest zero without a body.
  bool GetMassProperties(Physics2D::MassProperties& out) const;
  bool GetCenterOfMass(Math::Point2D& out) const;
  bool SetVelocity(const Math::Vector2D& velocity);
  bool GetVelocity(Math::Vector2D* out) const;
  bool SetAngularVelocity(float degreesPerSecond);
  bool GetAngularVelocity(float* out) const;
  // The current direction at the new speed; a velocity shorter than the
  // geometry tolerance keeps its direction unnormalised (a body at rest stays
  // at rest).
  bool SetSpeed(float speed);
  // The current speed in the new direction.
  bool SetVelocityDirection(Math::Vector2D direction);
  bool GetVelocityDirection(Math::Vector2D* out) const;
  // Length of the velocity; 0 without a body.
  float GetSpeed() const;
  // Degrees per second; 0 without a body.
  float GetAngularVelocity() const;
  // The engine keeps its own reference to the force; its force id is not kept.
  bool AddForce(Physics2D::Force* force);
  bool RemoveForce(double forceId);
  bool RemoveAllForces();
  // Installs the two pose callbacks in every body of the list: bodies read
  // from a saved game come back without them (their data is the loader's).
  static void RestoreRigidBodyCallbacks(const std::vector<Core::SmartPtr<Physics2D::RigidBody>>& bodies);

  // Objects owned with this one (by counted reference), released when it
  // leaves the world. False, and nothing changed, for an object the
  // ownership tree refuses (ManagedObjects::Check).
  bool AddManagedObject(Core::Object* object, const Core::String& objectName);
  std::int32_t GetManagedObjectsCount() const { return static_cast<std::int32_t>(managedObjects.Count()); }
  const ManagedObjects& GetManagedObjects() const { return managedObjects; }

  // The script's name below the scripts folder; stored, run by RunScript.
  void SetScript(const Core::String& fileName) { scriptFileName = fileName; }
  const Core::String& GetScriptFileName() const { return scriptFileName; }
  LuaScript* GetScript() override { return script.Get(); }
  bool IsScripted() const { return scripted != 0; }
  void SetScripted(bool on) { scripted = on ? 1 : 0; }
  bool IsScriptStarted() const { return scriptStarted != 0; }
  // Starts the named script with this object as its "self": from the chunk
  // of a script already compiled from the same file, else from the file.
  // "Constructor" follows unless the start comes with a network record.
  // A name that would leave the scripts folder (an absolute name, a ".."
  // step) runs nothing: names come from saved games and peers. A file that
  // cannot be read or compiled is reported, unless `reportFailure` is false
  // (the name came from a peer).
  void RunScript(bool startedByNetwork, bool reportFailure = true);

  // Shared over the network: the network layer gives the object its identity.
  bool IsNetworkObject() const { return networkIdentity.Get() != nullptr; }
  NetObjectID* GetNetworkObjectID() const { return networkIdentity.Get(); }
  void SetNetworkObjectID(NetObjectID* identity) { networkIdentity = identity; }
  // A network object of a running network game seen from a client: it
  // follows the server's state instead of running its own behaviour.
  bool IsRemoteNetworkObject() const;
  const Math::Point2D& GetNetworkTargetPosition() const { return networkTargetPosition; }
  void SetNetworkTarget(const Math::Point2D& target, float rotation) {
    networkTargetPosition = target;
    networkTargetRotation = rotation;
  }
  const Core::String& GetNetworkBaseName() const { return networkBaseName; }
  void SetNetworkBaseName(const Core::String& baseName) { networkBaseName = baseName; }
  // The full state a client's copy is made from, and the shorter state sent
  // every send tick. Kinds append their own fields after these.
  virtual void NetworkSave(Core::File& file);
  virtual void NetworkLoad(Core::File& file);
  virtual void NetworkSyncSend(Core::File& file);
  virtual void NetworkSyncReceive(Core::File& file);
  // A new identity with `player` (null: the local player) as owner and the
  // same object number; nothing is sent. False without an identity.
  bool ChangeNetworkOwner(QelPlayer* player);
  bool CreateNetworkComponent();
  // Set by the network layer around each of the four operations only.
  Core::File* GetNetworkFile() const { return networkFile; }
  void SetNetworkFile(Core::File* file) { networkFile = file; }

 protected:
  // The game object's sync record as read.
  struct NetworkSyncState {
    Core::String name;
    Math::Point2D target;
    Math::Point2D center;
    float targetRotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::uint8_t visible = 0;
    Math::Color color;
    std::uint8_t scripted = 0;
    std::uint8_t senderStarted = 0;
    Core::String scriptFileName;
  };
  NetworkSyncState ReadNetworkSync(Core::File& file) const;
  void ApplyNetworkSync(const NetworkSyncState& state);
  // A kind's sync receive: the game object's record, then `readOwn` reads
  // the kind's fields behind it and `applyOwn` applies them. Everything is
  // read before anything is applied, so a cut-off sync changes nothing;
  // except that when the sender's script values lie between the two parts,
  // the script's hook must read them in place, so the game object's part is
  // applied (and its hook run) before the kind's fields are read.
  void ReceiveNetworkSync(Core::File& file, const std::function<void(Core::File&)>& readOwn,
                          const std::function<void()>& applyOwn);
  // A copy's script, made by the copy constructor, starts from the source's
  // kept chunk with the copy as "self" and gets "OnClone" with the source.
  // Each copying class calls it once construction has reached its own type,
  // so "self" is pushed as that class; later calls do nothing.
  void StartClonedScript(const GameObject& source);
  // Calls the hook of a script that has started; false otherwise.
  bool CallScriptHook(const char* hook);

 private:
  friend class Layer;

  // One carrying of a motion down the mounts: each object met moves once,
  // and the walk goes no deeper than the chain limit, whatever a damaged
  // file's links say while it is being read.
  struct MountWalk {
    std::uint64_t stamp;
    Math::Point2D pivot;
    Math::Vector2D delta;
    float angleChange;
  };
  // Turns about the pivot by the angle change, then moves by the delta, and
  // carries the same motion down this object's own mounts.
  void MoveMounted(const MountWalk& walk, int depth);
  void MoveMounts(const Math::Point2D& pivot, const Math::Vector2D& delta, float angleChange);
  void CarryMounts(const MountWalk& walk, int depth);
  void PushPositionToEngines(bool oldPosition);
  void PushOrientationToEngines(bool oldOrientation);
  // Links above this object up to the top of its support chain; one more
  // than the limit for a chain that is longer, or that comes back to the
  // object or meets `stop` (a loop, or the child a mount would put above
  // itself).
  int SupportChainLength(const GameObject* stop = nullptr) const;
  // The longest chain of mounts below this object, capped as above.
  int MountChainHeight() const;
  int MountChainHeight(std::uint64_t stamp, int depth) const;
  // Lets go of the support and of every mount, on both ends.
  void UnlinkMounts();
  void ReadRecord(Core::File& file);
  void FollowNetworkTarget(float dt);
  void WriteNetworkHead(Core::File& file);

  inline static std::uint32_t idCounter = 0;

  ManagedObjects managedObjects{*this};
  // Owned: destroyed when the object leaves the world. An object kept past
  // the script state's close forgets it.
  ScriptHold script;
  std::uint8_t cloneScript = 0;
  Core::String scriptFileName;
  std::uint8_t scripted = 0;
  std::uint8_t scriptStarted = 0;
  Core::SmartPtr<Engine::TransformationGroup> sceneNode;
  Math::Point2D position;
  Math::Point2D center;
  float rotationAngle = 0.0f;
  Core::SmartPtr<NetObjectID> networkIdentity;
  // No references either way: the layer holds the objects.
  std::vector<GameObject*> mounts;
  GameObject* mountSupport = nullptr;
  Layer* layer = nullptr;
  Core::String name;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float opacity = 1.0f;
  Math::Color modulationColor{1.0f, 1.0f, 1.0f, 1.0f};
  float lifeTime = 0.0f;
  float age = 0.0f;
  float zOrder = 0.0f;
  std::uint32_t id = 0;
  Collision2D::CollisionId collisionId = 0;
  std::int32_t physicsId = 0;
  std::uint8_t removed = 0;
  std::uint8_t destroyPending = 0;
  std::uint8_t transform = 1;
  std::uint8_t worldRemovalDone = 0;
  // The last walk over the mounts that met this object: a mount graph read
  // from a damaged file may loop or meet an object twice, and each walk
  // takes every object once.
  mutable std::uint64_t mountWalkStamp = 0;
  Math::Point2D networkTargetPosition;
  float networkTargetRotation = 0.0f;
  std::uint8_t firstSync = 0;
  Core::String networkBaseName{"0"};
  Core::File* networkFile = nullptr;
  Core::SmartPtr<QelComponentManager> componentManager;
};

// u32 count, then that many object references. A reference to anything but
// a game object fails the stream. The elements hold no references.
Core::File& ReadGameObjectVector(Core::File& file, std::vector<GameObject*>& out);

}  // namespace Vantrel
