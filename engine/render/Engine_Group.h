#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Engine_Node.h"

namespace Engine {

// An interior node: an ordered list of counted children, visited in
// insertion order by every traversal. A group takes its parent's world
// transform, rebuilds its world box from its local box, updates its children
// (each merging its box into the group's) and then merges into its parent.
class Group : public Node {
  CORE_DECLARE_CLASS(Group)

 public:
  Group();
  ~Group() override;

  // Every child is cloned and re-parented to the copy, in the same order.
  Group* Clone() const override;
  // After the node's fields: the child count and one object reference per child.
  void Save(Core::File& file) override;
  // Appends the children read; a count larger than the bytes left, or a child
  // that would hold this group below itself, fails the stream.
  void Load(Core::File& file) override;

  std::int32_t GetNodeType() const override { return TypeGroup; }
  bool IsLeaf() const override { return false; }
  void PropagateSceneGraph(SceneGraph* sceneGraph) override;
  // Depth-first, pre-order: the group itself first.
  Core::SmartPtr<Node> FindByName(const Core::String& name) override;
  void ForwardNotification() override;
  void Update(float dt) override;
  // The frustum is not used: the drawable leaves cull themselves.
  void Render(const Math::ViewFrustum&) override { DrawSubtree(); }
  void Draw() override {}
  void DrawSubtree() override;
  void SetVisibleRecursive(bool visible) override;
  void SetShowBoundsRecursive(bool show) override;

  // Parents the node to this group and appends it, even when it is a child
  // already or still in another group's list; null does nothing.
  void AddChild(const Core::SmartPtr<Node>& node);
  // Removes the first entry of that node; its parent pointer is left as it was.
  void RemoveChild(const Core::SmartPtr<Node>& node);
  // As RemoveChild for each of `nodes` in turn (a node listed k times loses
  // its first k entries), in one pass over the children, whose order stays
  // as it was: the work is the children's count and the nodes', not their
  // product.
  void RemoveChildren(const std::vector<const Node*>& nodes);
  // OnDetach on every child in order, then the list is emptied.
  void RemoveAllChildren();
  std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children.size()); }
  // True while Load reads the children: the one time a node read from a
  // file may name this group as its parent.
  bool IsLoading() const { return loading; }
  Core::SmartPtr<Node> GetChild(std::int32_t index) const { return children[static_cast<std::size_t>(index)]; }

 protected:
  Group(const Group& other);

  // The update of every group once its world transform is known.
  void UpdateWithWorldTransform(const Math::Matrix4x4& world, float dt);
  void UpdateChildren(float dt);
  // The world box as a translucent solid; an empty effect is first given the
  // stock bounds effect.
  void QueueBoundsWithEffect(Core::SmartPtr<Renderer::Effect>& effect);

 private:
  std::vector<Core::SmartPtr<Node>> children;
  // Set while Load reads the children.
  bool loading = false;
};

}  // namespace Engine
