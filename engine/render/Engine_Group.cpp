#include "Engine_Group.h"

#include <unordered_map>

#include "Core_File.h"
#include "Renderer_StockEffects.h"

namespace Engine {

CORE_REGISTER_CLASS(Group, "Engine::Group")

Group::Group() = default;

Group::~Group() = default;

Group::Group(const Group& other) : Node(other) {
  children.reserve(other.children.size());
  for (const auto& child : other.children) {
    Core::SmartPtr<Node> copy(child->Clone());
    copy->SetParent(this);
    children.push_back(copy);
  }
}

Group* Group::Clone() const { return ENGINE_NEW Group(*this); }

void Group::Save(Core::File& file) {
  Node::Save(file);
  file.WriteValue(static_cast<std::int32_t>(children.size()));
  for (const auto& child : children) file.WriteObject(child.Get());
}

void Group::Load(Core::File& file) {
  Node::Load(file);
  std::int32_t count = 0;
  // Each child takes at least its one-byte reference flag.
  if (!file.ReadCount(count, 1)) return;
  loading = true;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    // Taken uncounted until it is accepted: a group still being read holds
    // no reference yet, and a counted handle dropped here would delete it.
    Core::Object* object = file.ReadObject();
    if (!object) continue;
    Node* child = dynamic_cast<Node*>(object);
    if (!child) {
      file.RejectObject(object);
      break;
    }
    // Only a group whose reading encloses this one is still loading; listing
    // it would close a loop that every walk of the tree would follow forever.
    const auto* group = dynamic_cast<const Group*>(child);
    if (group && group->loading) {
      file.MarkFailed();
      break;
    }
    children.push_back(Core::SmartPtr<Node>(child));
  }
  loading = false;
}

void Group::PropagateSceneGraph(SceneGraph* sceneGraph) {
  for (const auto& child : children) child->PropagateSceneGraph(sceneGraph);
}

Core::SmartPtr<Node> Group::FindByName(const Core::String& name) {
  if (GetName() == name) return Core::SmartPtr<Node>(this);
  for (const auto& child : children) {
    Core::SmartPtr<Node> found = child->FindByName(name);
    if (found) return found;
  }
  return Core::SmartPtr<Node>();
}

void Group::ForwardNotification() {
  for (const auto& child : children) child->ForwardNotification();
}

void Group::Update(float dt) {
  CallUpdateCallback(dt);
  UpdateControllers(dt);
  UpdateWithWorldTransform(ParentWorldTransform(), dt);
}

void Group::UpdateWithWorldTransform(const Math::Matrix4x4& world, float dt) {
  SetStoredWorldTransform(world);
  // Reset from the local box before the children merge in: the box is
  // rebuilt from scratch every step.
  GetBoundingVolume().Transform(world);
  UpdateChildren(dt);
  MergeIntoParentBounds();
}

void Group::UpdateChildren(float dt) {
  // By index: an update may append to the list.
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->Update(dt);
}

void Group::DrawSubtree() {
  Draw();
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->DrawSubtree();
}

void Group::SetVisibleRecursive(bool visible) {
  Node::SetVisibleRecursive(visible);
  for (const auto& child : children) child->SetVisibleRecursive(visible);
}

void Group::SetShowBoundsRecursive(bool show) {
  Node::SetShowBoundsRecursive(show);
  for (const auto& child : children) child->SetShowBoundsRecursive(show);
}

void Group::AddChild(const Core::SmartPtr<Node>& node) {
  if (!node) return;
  node->SetParent(this);
  children.push_back(node);
  node->OnAttach();
}

void Group::RemoveChild(const Core::SmartPtr<Node>& node) {
  const Node* target = node.Get();
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->Get() == target) {
      children.erase(it);
      return;
    }
  }
}

void Group::RemoveChildren(const std::vector<const Node*>& nodes) {
  if (nodes.empty()) return;
  std::unordered_map<const Node*, std::size_t> entriesToGo;
  for (const Node* node : nodes) ++entriesToGo[node];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto toGo = entriesToGo.find(children[i].Get());
    if (toGo != entriesToGo.end() && toGo->second > 0) {
      --toGo->second;
      continue;
    }
    // A handle assigned to itself touches no count.
    children[kept++] = children[i];
  }
  children.resize(kept);
}

void Group::RemoveAllChildren() {
  for (const auto& child : children) child->OnDetach();
  children.clear();
}

void Group::QueueBoundsWithEffect(Core::SmartPtr<Renderer::Effect>& effect) {
  if (!effect) effect = Renderer::CreateBoundsEffect();
  QueueBounds(effect);
}

}  // namespace Engine
