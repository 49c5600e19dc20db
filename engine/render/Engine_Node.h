#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_BoundingVolume.h"
#include "Engine_Controller.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_ViewFrustum.h"
#include "Renderer_Effect.h"

namespace Engine {

class Group;
class Mesh;
class SceneGraph;
struct RenderItem;

// A counted node of the scene graph: a world transform, a non-owning pointer
// to its group, a bounding volume and a few flags. Two walks cross the tree:
// every step, Update recomputes world transforms and boxes from the root
// down, and every pass, the render walk lets every visible drawable cull
// itself against the current scene graph's view and queue render items.
// Nodes live in counted references (their group's list, their owner, queued
// items).
class Node : public Core::Object {
  CORE_DECLARE_CLASS(Node)

 public:
  // The callback owns the reference it is handed.
  using UpdateCallback = void (*)(Core::SmartPtr<Node> node, float dt);

  enum NodeType : std::int32_t {
    TypeLeaf = 0,
    TypeCamera = 1,
    TypeGroup = 3,
    TypeTransformationGroup = 4,
    TypeSceneGraph = 5,
  };

  Node();
  ~Node() override;
  Node& operator=(const Node&) = delete;

  // A node of the same class, outside every child list but pointing at the
  // same parent; controllers and the attachment are cloned.
  Node* Clone() const override;
  // World transform, parent reference (none for a node under the root), the
  // five flags and the name. The bounding volume, callback, attachment and
  // controllers do not travel.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  // The parent link holds no reference: it must name a group that stays and
  // lists this node.
  void CheckRecordLinks(const Core::File& record) override;

  virtual std::int32_t GetNodeType() const { return TypeLeaf; }
  virtual bool IsLeaf() const { return true; }
  virtual void PropagateSceneGraph(SceneGraph*) {}
  virtual void GetWorldTransform(Math::Matrix4x4& out) const { out = worldTransform; }
  // This node when the name matches exactly, else null (groups search below).
  virtual Core::SmartPtr<Node> FindByName(const Core::String& name);
  virtual void ForwardNotification() {}
  virtual void Update(float dt);
  virtual void Render(const Math::ViewFrustum&) {}
  virtual void Draw();
  virtual void DrawSubtree() {}
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  virtual void SetVisibleRecursive(bool visible) { this->visible = visible; }
  virtual void SetShowBoundsRecursive(bool show) { showBounds = show; }
  virtual void UpdateControllers(float dt);

  void SetVisible(bool visible, bool recursive);
  bool IsVisible() const { return visible; }
  void SetShowBoundingVolume(bool show, bool recursive);
  bool IsShowingBoundingVolume() const { return showBounds; }
  void SetHudObject(bool hud) { hudObject = hud; }
  bool IsHudObject() const { return hudObject; }
  void SetMergeIntoParentBounds(bool merge) { mergeIntoParentBounds = merge; }
  bool GetMergeIntoParentBounds() const { return mergeIntoParentBounds; }
  // Saved and copied with the node; nothing reads it.
  void SetFlag0(bool value) { flag0 = value; }
  bool GetFlag0() const { return flag0; }

  Core::String GetName() const { return name; }
  void SetName(const Core::String& newName) { name = newName; }

  // The world transform as the last Update left it.
  const Math::Matrix4x4& GetStoredWorldTransform() const { return worldTransform; }
  Group* GetParent() const { return parent; }
  // Not counted: the group holds the node, not the other way round.
  void SetParent(Group* group) { parent = group; }

  BoundingVolume& GetBoundingVolume() { return boundingVolume; }
  const BoundingVolume& GetBoundingVolume() const { return boundingVolume; }

  void SetUpdateCallback(UpdateCallback callback) { updateCallback = callback; }
  UpdateCallback GetUpdateCallback() const { return updateCallback; }
  static void DefaultUpdateCallback(Core::SmartPtr<Node> node, float dt);

  // Appends the controller (once) and makes this node its target.
  void AddController(const Core::SmartPtr<Controller>& controller);
  std::int32_t GetControllerCount() const { return static_cast<std::int32_t>(controllers.size()); }
  void SetAttachment(const Core::SmartPtr<Core::Object>& object) { attachment = object; }
  const Core::SmartPtr<Core::Object>& GetAttachment() const { return attachment; }

 protected:
  Node(const Node& other);

  // The parent's world transform as its last Update left it; a node without
  // a parent stands at the world origin.
  const Math::Matrix4x4& ParentWorldTransform() const;
  // The parent's transform computed afresh (its GetWorldTransform).
  Math::Matrix4x4 FreshParentWorldTransform() const;
  void SetStoredWorldTransform(const Math::Matrix4x4& world) { worldTransform = world; }
  // Hands the update callback its own reference; the default callback, which
  // would only drop it, is not called, so a node held by no reference (an
  // owner's member, a stack object) is never released by its own update.
  void CallUpdateCallback(float dt);
  void MergeIntoParentBounds();
  // True when a drawable should queue nothing: unless it belongs to the
  // head-up display, its local box carried by `world` lies wholly outside the
  // current scene graph's view.
  bool IsCulled(const Math::Matrix4x4& world);
  // Queues the world box as a translucent solid with `effect`.
  void QueueBounds(const Core::SmartPtr<Renderer::Effect>& effect);
  // Queues `mesh` (index group 0, triangles) with `effect`.
  static void QueueMesh(const Core::SmartPtr<Renderer::Effect>& effect, const Core::SmartPtr<Mesh>& mesh);
  static void Queue(RenderItem& item);

 private:
  Math::Matrix4x4 worldTransform;
  Group* parent = nullptr;
  BoundingVolume boundingVolume;
  bool flag0 = true;
  bool mergeIntoParentBounds = true;
  bool showBounds = false;
  bool visible = true;
  bool hudObject = false;
  Core::SmartPtr<Core::Object> attachment;
  UpdateCallback updateCallback = &Node::DefaultUpdateCallback;
  Core::String name;
  std::vector<Core::SmartPtr<Controller>> controllers;
};

}  // namespace Engine
