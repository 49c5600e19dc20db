/*
 * Implements the behaviour shared by scene graph nodes: copying, saving and loading, the per-step
 * update, and the helpers drawables use to cull themselves and queue render items. Update takes
 * the transform its parent stored, so a parent has to be updated before its children, and then
 * merges this node's box into the parent's. Drawing goes through IsCulled, which also places the
 * world box, and ends in Queue, which hands the item to the current render queue. The parent
 * pointer is not counted, while controllers are counted and point back at the node as their
 * target.
 */
#include "Engine_Node.h"

#include <algorithm>

#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"

namespace Engine {
namespace {

// Needs static lifetime, because ParentWorldTransform returns a reference to it for nodes without
// a parent.
const Math::Matrix4x4 WorldOrigin;

}  // namespace

CORE_REGISTER_CLASS(Node, "Engine::Node")

Node::Node() = default;

Node::Node(const Node& other)
    : Core::Object(other),
      worldTransform(other.worldTransform),
      parent(other.parent),
      boundingVolume(other.boundingVolume),
      flag0(other.flag0),
      mergeIntoParentBounds(other.mergeIntoParentBounds),
      showBounds(other.showBounds),
      visible(other.visible),
      hudObject(other.hudObject),
      attachment(other.attachment ? other.attachment->Clone() : nullptr),
      updateCallback(other.updateCallback),
      name(other.name) {
  for (const auto& controller : other.controllers) {
    // Going through AddController makes the copy, not the original node, the target of each cloned
    // controller.
    if (controller) AddController(controller->Clone());
  }
}

Node::~Node() {
  // Controllers are counted and may outlive the node, so their pointer back to it is cleared here.
  for (const auto& controller : controllers) {
    if (controller) controller->SetTarget(nullptr);
  }
}

Node* Node::Clone() const { return ENGINE_NEW Node(*this); }

void Node::Save(Core::File& file) {
  file << worldTransform;
  // The root is written under the group's class name with no data, so a
  // reader would take the bytes after it for a group's: a node hanging under
  // the root names no parent.
  const bool underRoot = parent && parent->GetNodeType() == TypeSceneGraph;
  file.WriteObject(underRoot ? nullptr : parent);
  // Load reads these flags in this same order; a change to one side needs the same change in the
  // other.
  file.WriteBool(flag0);
  file.WriteBool(mergeIntoParentBounds);
  file.WriteBool(showBounds);
  file.WriteBool(visible);
  file.WriteBool(hudObject);
  file << name;
}

void Node::Load(Core::File& file) {
  file >> worldTransform;
  // The parent is the group being read around this node (already in the
  // file's table), so it is not counted here: the group holds the node. Any
  // other object named there would be held by nobody, and the node would
  // point at it after it is gone.
  Core::Object* object = file.ReadObject();
  parent = dynamic_cast<Group*>(object);
  if (object && (!parent || !parent->IsLoading())) {
    file.RejectObject(object);
    parent = nullptr;
  }
  file.ReadBool(flag0);
  file.ReadBool(mergeIntoParentBounds);
  file.ReadBool(showBounds);
  file.ReadBool(visible);
  file.ReadBool(hudObject);
  file >> name;
}

void Node::CheckRecordLinks(const Core::File& record) {
  if (!parent) return;
  bool listed = false;
  // Matches by identity and stops at the first hit; a failed check clears only this node's link
  // and leaves the group's list alone.
  for (std::int32_t i = 0; i < parent->GetChildCount() && !listed; ++i) listed = parent->GetChild(i) == this;
  if (!listed || !record.Keeps(parent)) parent = nullptr;
}

Core::SmartPtr<Node> Node::FindByName(const Core::String& wanted) {
  return name == wanted ? Core::SmartPtr<Node>(this) : Core::SmartPtr<Node>();
}

void Node::Update(float dt) {
  // Runs first, so a parent or controller the callback sets already counts in this same step.
  CallUpdateCallback(dt);
  UpdateControllers(dt);
  worldTransform = ParentWorldTransform();
  MergeIntoParentBounds();
}

void Node::Draw() {
  if (showBounds) boundingVolume.UpdateMesh();
}

void Node::UpdateControllers(float dt) {
  // Indexed, with the size read again each round, so a controller that adds another to this node
  // during its update invalidates nothing; the new one is updated in the same step.
  for (std::size_t i = 0; i < controllers.size(); ++i) controllers[i]->Update(dt);
}

void Node::SetVisible(bool show, bool recursive) {
  if (recursive) {
    SetVisibleRecursive(show);
  } else {
    visible = show;
  }
}

void Node::SetShowBoundingVolume(bool show, bool recursive) {
  if (recursive) {
    SetShowBoundsRecursive(show);
  } else {
    showBounds = show;
  }
}

void Node::DefaultUpdateCallback(Core::SmartPtr<Node>, float) {}

void Node::AddController(const Core::SmartPtr<Controller>& controller) {
  if (!controller) return;
  // A controller already listed is left as it is, and its target is not set again.
  if (std::find(controllers.begin(), controllers.end(), controller) != controllers.end()) return;
  controllers.push_back(controller);
  controller->SetTarget(this);
}

const Math::Matrix4x4& Node::ParentWorldTransform() const {
  return parent ? parent->GetStoredWorldTransform() : WorldOrigin;
}

Math::Matrix4x4 Node::FreshParentWorldTransform() const {
  Math::Matrix4x4 world;
  if (parent) parent->GetWorldTransform(world);
  return world;
}

void Node::CallUpdateCallback(float dt) {
  if (updateCallback != &Node::DefaultUpdateCallback) updateCallback(Core::SmartPtr<Node>(this), dt);
}

void Node::MergeIntoParentBounds() {
  if (mergeIntoParentBounds && parent) parent->GetBoundingVolume().Merge(boundingVolume);
}

bool Node::IsCulled(const Math::Matrix4x4& world) {
  if (hudObject) return false;
  // Runs only for nodes outside the head-up display; for the others the world box stays as it was
  // last placed.
  boundingVolume.Transform(world);
  return SceneGraph::IsOutsideCurrentView(boundingVolume.GetWorldBox());
}

void Node::QueueBounds(const Core::SmartPtr<Renderer::Effect>& effect) {
  boundingVolume.UpdateMesh();
  QueueMesh(effect, boundingVolume.GetMesh());
}

void Node::QueueMesh(const Core::SmartPtr<Renderer::Effect>& effect, const Core::SmartPtr<Mesh>& mesh) {
  RenderItem item;
  item.effect = effect;
  item.mesh = mesh;
  item.group = 0;
  item.primitiveType = Renderer::PrimitiveTriangles;
  Queue(item);
}

void Node::Queue(RenderItem& item) {
  // Without a render queue the item is silently dropped.
  if (RenderQueue* queue = RenderQueue::GetInstance()) queue->AddItem(item);
}

}  // namespace Engine
