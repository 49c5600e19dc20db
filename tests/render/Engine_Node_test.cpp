/*
 * Checks the scene tree: how transforms, bounds, visibility, updates and ownership pass between
 * groups and their children, and how a subtree is written to a stream and read back. A group holds
 * counted references to its children, while a child's pointer to its parent is not counted and
 * outlives its removal. World transforms and boxes are results of the last update, so the tests
 * update the scene before they look at them. The stream tests write a node into memory and read it
 * through a second stream over the same bytes, including bytes that must be refused.
 */
#include "Engine_Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_TransformationGroup.h"
#include "SceneTest.h"

namespace {

using Engine::Group;
using Engine::Node;
using Engine::TransformationGroup;
using Math::Frustum;
using Math::Matrix4x4;
using Math::Vector3;

// The lowest and highest corner of an axis-aligned box.
std::pair<Vector3, Vector3> Extent(const Frustum& box) {
  // Starting from a real corner and not from zero keeps the result right for a box that lies
  // wholly to one side of the origin: for one from 2 to 3 the low end stays 2.
  Vector3 low = box.corners[0];
  Vector3 high = box.corners[0];
  for (const Vector3& c : box.corners) {
    low = Vector3(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
    high = Vector3(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
  }
  return {low, high};
}

// The same bounds on all three axes, so a test can describe a box with two numbers.
Frustum Cube(float low, float high) {
  return Engine::BoundingVolume::MakeBox(Vector3(low, low, low), Vector3(high, high, high));
}

// Counts the updates of the nodes it is installed on.
int updates = 0;
// The counter is shared by the whole file, so a test must set it to 0 before the update it wants
// to count.
void CountUpdate(Core::SmartPtr<Node>, float) { ++updates; }

// Records what it was driven with, and whether it is still attached.
class RecordingController : public Engine::Controller {
 public:
  // The clone is a fresh controller that copies neither the target nor the last time step.
  RecordingController* Clone() const override { return ENGINE_NEW RecordingController(); }
  void Update(float dt) override { lastDt = dt; }
  float lastDt = 0.0f;
};

using NodeTree = SceneTest;

TEST_F(NodeTree, NestedTranslationsComposeIntoTheWorldTransform) {
  const auto outer = AddGroup(*scene, 0.0f, 5.0f, 0.0f);
  const auto inner = AddGroup(*outer, 10.0f, 0.0f, 0.0f);
  Core::SmartPtr<Node> leaf(ENGINE_NEW Node());
  inner->AddChild(leaf);
  scene->UpdateScene(0.0f);
  EXPECT_EQ(Translation(inner->GetStoredWorldTransform()), Vector3(10, 5, 0));
  EXPECT_EQ(Translation(leaf->GetStoredWorldTransform()), Vector3(10, 5, 0)) << "a plain node takes its parent's";
  Matrix4x4 fresh;
  // Once the scene has been updated, the transform asked for directly and the one stored by the
  // update must agree.
  inner->GetWorldTransform(fresh);
  EXPECT_EQ(fresh, inner->GetStoredWorldTransform());
}

TEST_F(NodeTree, AGroupBoxSpansItsOwnBoxAndItsMergingChildren) {
  struct Case {
    bool secondMerges;
    float high;
  };
  for (const Case c : {Case{true, 5.0f}, Case{false, 3.0f}}) {
    const auto group = AddGroup(*scene, 0, 0, 0);
    // The group's own box spans 2 to 3, the first child's 0 to 1 and the second's 0 to 1 moved by
    // 4, so 4 to 5. Merged, the top is 5; without the second child it is the group's own 3. The
    // bottom is 0 from the first child in both cases.
    group->GetBoundingVolume().SetLocalBox(Cube(2, 3));
    const auto first = AddGroup(*group, 0, 0, 0);
    first->GetBoundingVolume().SetLocalBox(Cube(0, 1));
    const auto second = AddGroup(*group, 4, 4, 4);
    second->GetBoundingVolume().SetLocalBox(Cube(0, 1));
    second->SetMergeIntoParentBounds(c.secondMerges);
    scene->UpdateScene(0.0f);
    const auto extent = Extent(group->GetBoundingVolume().GetWorldBox());
    EXPECT_EQ(extent.first, Vector3(0, 0, 0));
    EXPECT_EQ(extent.second, Vector3(c.high, c.high, c.high)) << "second merges: " << c.secondMerges;
    scene->UpdateScene(0.0f);
    EXPECT_EQ(Extent(group->GetBoundingVolume().GetWorldBox()).second, Vector3(c.high, c.high, c.high))
        << "the box is rebuilt every update, not grown";
    // The scene is used by both cases, so the group of this one must go before the next is built.
    scene->RemoveAllChildren();
  }
}

TEST_F(NodeTree, HidingAGroupHidesItsChildrenOnlyWhenRecursive) {
  const auto group = AddGroup(*scene, 0, 0, 0);
  group->AddChild(Core::SmartPtr<Node>(ENGINE_NEW MarkLeaf()));
  group->AddChild(Core::SmartPtr<Node>(ENGINE_NEW MarkLeaf()));
  group->SetVisible(false, false);
  // The group's flag covers only the group itself: its two children are still visited and queue
  // one item each.
  EXPECT_EQ(QueueTree().size(), 2u);
  // Drops the two items queued above, so that the empty queue below is the result of the second
  // call alone.
  scene->GetRenderQueue().Clear();
  group->SetVisible(false, true);
  EXPECT_TRUE(QueueTree().empty());
  // Hiding recursively writes the flag into the children themselves, so showing the group alone
  // would not bring them back.
  EXPECT_FALSE(group->GetChild(1)->IsVisible());
}

TEST_F(NodeTree, APlainNodeDrawsNothingEvenWithItsBoundsShown) {
  Core::SmartPtr<Node> node(ENGINE_NEW Node());
  node->SetShowBoundingVolume(true, false);
  scene->AddChild(node);
  EXPECT_TRUE(QueueTree().empty());
}

TEST_F(NodeTree, ATransformationGroupShowingItsBoundsQueuesItsBox) {
  const auto group = AddGroup(*scene, 7, 0, 0);
  group->SetShowBoundingVolume(true, true);
  const auto& items = QueueTree();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].effect.Get(), group->GetBoundsEffect().Get());
  EXPECT_EQ(items[0].mesh.Get(), group->GetBoundingVolume().GetMesh().Get());
  // The box of this group reaches 5 from its centre, so with the group at x = 7 the first corner
  // is 7 + 5 = 12.
  EXPECT_EQ(items[0].mesh->GetVertices()[0], Vector3(12, 5, 5)) << "the mesh follows the world box";
}

TEST_F(NodeTree, AChildAddedTwiceIsListedAndUpdatedTwice) {
  const auto group = AddGroup(*scene, 0, 0, 0);
  Core::SmartPtr<Node> child(ENGINE_NEW Node());
  child->SetUpdateCallback(&CountUpdate);
  group->AddChild(child);
  group->AddChild(child);
  // Clears what earlier tests in the same run may have counted.
  updates = 0;
  scene->UpdateScene(0.016f);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(updates, 2);
}

TEST_F(NodeTree, RemovingAChildLeavesItsParentPointer) {
  const auto group = AddGroup(*scene, 0, 0, 0);
  Core::SmartPtr<Node> child(ENGINE_NEW Node());
  group->AddChild(child);
  // A null child is not listed: the count is 0 once the one real child has been removed.
  group->AddChild(nullptr);
  group->RemoveChild(child);
  EXPECT_EQ(group->GetChildCount(), 0);
  // A parent pointer therefore does not prove that the parent still lists the node.
  EXPECT_EQ(child->GetParent(), group.Get());
  group->RemoveChild(child);  // not a child any more: nothing happens
  // Only the local pointer is left. A second removal that released the node again would bring the
  // count below 1.
  EXPECT_EQ(child->GetReferenceCount(), 1);
}

// Children named by letter, a letter twice where a node is listed twice; the
// removals of one call, and the children left. A node listed k times loses
// its first k entries, as k RemoveChild calls would take them.
TEST_F(NodeTree, RemovingManyChildrenAtOnceKeepsTheOthersInTheirOrder) {
  const struct {
    const char* name;
    const char* children;
    const char* removed;
    const char* left;
  } cases[] = {
      {"first", "abcdef", "a", "bcdef"},
      {"last", "abcdef", "f", "abcde"},
      {"interleaved, listed out of order", "abcdefg", "fbd", "aceg"},
      {"all, listed out of order", "abcdef", "cafedb", ""},
      {"all but one", "abcdef", "abcef", "d"},
      {"none", "abc", "", "abc"},
      {"a node that is no child", "abc", "x", "abc"},
      {"a twice-listed child once", "abacab", "a", "bacab"},
      {"a twice-listed child twice", "abacab", "aa", "bcab"},
      {"more often than it is listed", "abacb", "aaaa", "bcb"},
  };
  for (const auto& c : cases) {
    // The node for x exists from the start but is never added, so a case can ask for the removal
    // of a node that is not a child.
    std::map<char, Core::SmartPtr<Node>> nodes{{'x', ENGINE_NEW Node()}};
    const Core::SmartPtr<Group> group(ENGINE_NEW Group());
    for (const char* letter = c.children; *letter; ++letter) {
      Core::SmartPtr<Node>& node = nodes[*letter];
      // The lookup makes an empty entry for a new letter. A repeated letter finds its node again,
      // which is how one node comes to be listed twice.
      if (!node) node = ENGINE_NEW Node();
      group->AddChild(node);
    }
    std::vector<const Node*> removed;
    for (const char* letter = c.removed; *letter; ++letter) removed.push_back(nodes.at(*letter).Get());
    // The list holds plain pointers and the map keeps the nodes alive. For abacab with aa removed,
    // the entries at 0 and 2 go, and bcab is left.
    group->RemoveChildren(removed);

    std::string left;
    for (std::int32_t i = 0; i < group->GetChildCount(); ++i) {
      for (const auto& [letter, node] : nodes) {
        // Turns the children back into letters by identity; each node has one letter, so every
        // child adds exactly one.
        if (group->GetChild(i) == node) left += letter;
      }
    }
    EXPECT_EQ(left, c.left) << c.name;
    // Each node is held by the map and once for each of its entries left;
    // a removed one keeps its parent pointer.
    for (const auto& [letter, node] : nodes) {
      const auto entries = std::count(left.begin(), left.end(), letter);
      // With bcab left, the node for b is held by the map and by two entries, which makes 3.
      EXPECT_EQ(node->GetReferenceCount(), 1 + entries) << c.name << ", " << letter;
      if (letter != 'x') {
        EXPECT_EQ(node->GetParent(), group.Get()) << c.name << ", " << letter;
      }
    }
  }
}

TEST_F(NodeTree, FindByNameSearchesDepthFirstFromTheGroupItself) {
  const auto root = AddGroup(*scene, 0, 0, 0);
  root->SetName("twin");
  const auto child = AddGroup(*root, 0, 0, 0);
  child->SetName("child");
  const auto grandchild = AddGroup(*child, 0, 0, 0);
  grandchild->SetName("twin");
  // The group compares its own name before it looks below itself, so the grandchild of the same
  // name is not reached.
  EXPECT_EQ(root->FindByName("twin").Get(), root.Get());
  EXPECT_EQ(scene->FindByName("twin").Get(), root.Get());
  EXPECT_EQ(scene->FindByName("child").Get(), child.Get());
  EXPECT_FALSE(scene->FindByName("nobody"));
}

TEST_F(NodeTree, ControllersAreDrivenCopiedAndDetached) {
  Core::SmartPtr<Node> node(ENGINE_NEW Node());
  Core::SmartPtr<RecordingController> controller(ENGINE_NEW RecordingController());
  node->AddController(controller);
  node->AddController(controller);
  // Unlike a child, a controller added twice is listed once, so it is not driven twice in an
  // update.
  EXPECT_EQ(node->GetControllerCount(), 1);
  EXPECT_EQ(controller->GetTarget(), node.Get());
  scene->AddChild(node);
  scene->UpdateScene(0.25f);
  EXPECT_EQ(controller->lastDt, 0.25f);

  Core::SmartPtr<Node> copy(node->Clone());
  EXPECT_EQ(copy->GetControllerCount(), 1);
  EXPECT_EQ(controller->GetTarget(), node.Get()) << "the copy drives a clone";
  // The scene and the local pointer are the last two holders of the node, so it is destroyed once
  // both let go. The controller lives on through the test's own pointer, and its target must be
  // reset or it would point to a destroyed node.
  scene->RemoveAllChildren();
  node = nullptr;
  EXPECT_EQ(controller->GetTarget(), nullptr);
}

TEST_F(NodeTree, ACloneOfATransformationGroupCopiesItsSubtreeButNotItsBoundsEffect) {
  const auto group = AddGroup(*scene, 3, 4, 5);
  group->SetName("group");
  group->SetHudObject(true);
  for (const char* name : {"a", "b"}) AddGroup(*group, 0, 0, 0)->SetName(name);
  const Core::SmartPtr<TransformationGroup> copy(group->Clone());
  EXPECT_EQ(copy->GetLocalTransform(), group->GetLocalTransform());
  EXPECT_EQ(copy->GetName(), "group");
  EXPECT_TRUE(copy->IsHudObject());
  EXPECT_EQ(copy->GetParent(), scene.Get()) << "points at the same parent";
  EXPECT_EQ(scene->GetChildCount(), 1) << "without being in its list";
  // The bounds effect is left out of the copy, although the transform, the name and the flags are
  // taken over.
  EXPECT_FALSE(copy->GetBoundsEffect());
  ASSERT_EQ(copy->GetChildCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy->GetChild(i).Get(), group->GetChild(i).Get());
    EXPECT_EQ(copy->GetChild(i)->GetName(), group->GetChild(i)->GetName());
    // The children are cloned too and point to the new group, not to the original.
    EXPECT_EQ(copy->GetChild(i)->GetParent(), copy.Get());
  }
  EXPECT_NE(copy->GetBoundingVolume().GetMesh().Get(), group->GetBoundingVolume().GetMesh().Get());
}

TEST_F(NodeTree, ACloneShowingItsBoundsDrawsThemWithTheStockEffect) {
  // The original does not show its bounds, so the single item below must come from the copy, which
  // has to obtain an effect before it can be drawn.
  const auto group = AddGroup(*scene, 0, 0, 0);
  const Core::SmartPtr<TransformationGroup> copy(group->Clone());
  copy->SetShowBoundingVolume(true, false);
  scene->AddChild(copy);
  const auto& items = QueueTree();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].effect);
}

class NodeFiles : public SceneTest {
 protected:
  // Writes the node as a full object record and reads it back. The stream stays inside this
  // helper, so a test that has to ask whether reading failed must build its own.
  static Core::SmartPtr<Node> RoundTrip(Node* node) {
    Core::MemoryFile file;
    file.WriteObject(node);
    return Reread(file);
  }
  static Core::SmartPtr<Node> Reread(Core::MemoryFile& written) {
    // A second stream over the written bytes begins reading at their start.
    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    Core::SmartPtr<Node> read;
    Core::ReadSmartPtr(file, read);
    return read;
  }
};

TEST_F(NodeFiles, AGroupKeepsItsWorldTransformFlagsNameAndChildren) {
  const auto group = AddGroup(*scene, 1, 2, 3);
  group->SetName("layer1");
  group->SetHudObject(true);
  group->SetMergeIntoParentBounds(false);
  group->SetShowBoundingVolume(true, false);
  group->SetFlag0(false);
  AddGroup(*group, 4, 5, 6)->SetName("object");
  Core::SmartPtr<Node> leaf(ENGINE_NEW Node());
  leaf->SetVisible(false, false);
  group->AddChild(leaf);
  // The update stores the world transforms that are saved; without it the child's place below
  // would not yet include its parent's.
  scene->UpdateScene(0.0f);
  group->SetParent(nullptr);  // saved on its own, as a level saves its layers

  const Core::SmartPtr<Node> read = RoundTrip(group.Get());
  ASSERT_TRUE(read);
  const auto* loaded = dynamic_cast<TransformationGroup*>(read.Get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetStoredWorldTransform(), group->GetStoredWorldTransform());
  EXPECT_EQ(loaded->GetLocalTransform(), group->GetLocalTransform());
  EXPECT_EQ(loaded->GetName(), "layer1");
  EXPECT_TRUE(loaded->IsHudObject());
  EXPECT_FALSE(loaded->GetMergeIntoParentBounds());
  EXPECT_TRUE(loaded->IsShowingBoundingVolume());
  EXPECT_FALSE(loaded->GetFlag0());
  EXPECT_TRUE(loaded->IsVisible());
  ASSERT_EQ(loaded->GetChildCount(), 2);
  const auto* object = dynamic_cast<TransformationGroup*>(loaded->GetChild(0).Get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetName(), "object");
  EXPECT_EQ(object->GetParent(), loaded);
  // No update has run on the loaded tree, so this value comes from the file: (1, 2, 3) + (4, 5, 6)
  // = (5, 7, 9).
  EXPECT_EQ(Translation(object->GetStoredWorldTransform()), Vector3(5, 7, 9));
  EXPECT_STREQ(loaded->GetChild(1)->GetClassName(), "Engine::Node");
  EXPECT_FALSE(loaded->GetChild(1)->IsVisible());
  // A box that had been saved would be centred on the group and end at (6, 7, 8); this one is
  // still around the origin.
  EXPECT_EQ(Extent(loaded->GetBoundingVolume().GetWorldBox()).second, Vector3(5, 5, 5))
      << "the bounding volume comes back as a new node's";
}

TEST_F(NodeFiles, ANodeUnderTheRootNamesNoParentSoWhatFollowsItSurvives) {
  const auto layer = AddGroup(*scene, 0, 0, 0);
  layer->SetName("layer1");
  Core::MemoryFile written;
  written.WriteObject(layer.Get());
  // A marker directly behind the record. It reads back intact only if loading the node consumed
  // exactly the bytes that saving it wrote.
  written.WriteValue<std::int32_t>(0x5EED);
  Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
  Core::SmartPtr<Node> read;
  Core::ReadSmartPtr(file, read);
  std::int32_t after = 0;
  file.ReadValue(after);
  EXPECT_FALSE(file.HasFailed());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetName(), "layer1");
  EXPECT_EQ(read->GetParent(), nullptr);
  EXPECT_EQ(after, 0x5EED);
}

TEST_F(NodeFiles, TheRootIsWrittenAsAGroupWithoutData) {
  Core::MemoryFile written;
  written.WriteObject(scene.Get());
  Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
  // The head of a record is read by hand: a byte telling that an object follows, its class name
  // and an id. For the root nothing comes after these, not even the child count that an ordinary
  // group has.
  std::uint8_t present = 0;
  Core::String name;
  std::int32_t id = 0;
  file.ReadValue(present);
  file >> name;
  file.ReadValue(id);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(name, "Engine::Group");
  EXPECT_EQ(file.GetRemaining(), 0);
}

TEST_F(NodeFiles, AChildCountBeyondTheBytesLeftFailsTheStream) {
  Core::SmartPtr<Group> group(ENGINE_NEW Group());
  Core::MemoryFile written;
  written.WriteObject(group.Get());
  // The child count is the last field of a group without children.
  auto& bytes = written.GetBuffer().bytes;
  const std::int32_t huge = 1000;
  // Overwrites the count of 0 in the last four bytes. No bytes follow it, so 1000 children cannot
  // be there and the reader must stop. Copying bytewise avoids any demand on alignment.
  std::memcpy(bytes.data() + bytes.size() - sizeof(huge), &huge, sizeof(huge));
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  Core::SmartPtr<Node> read;
  Core::ReadSmartPtr(file, read);
  EXPECT_TRUE(file.HasFailed());
  // The stream is marked as failed, yet the group itself is still returned, with no children.
  ASSERT_TRUE(read);
  EXPECT_EQ(dynamic_cast<Group*>(read.Get())->GetChildCount(), 0);
}

TEST_F(NodeFiles, AFileThatListsAGroupBelowItselfFailsWithoutALoop) {
  for (const bool throughAChild : {false, true}) {
    Core::SmartPtr<Group> group(ENGINE_NEW Group());
    Core::SmartPtr<Group> child(ENGINE_NEW Group());
    // The group that closes the loop: the group itself when it lists itself, or its child when the
    // loop runs over two levels.
    Group& closer = throughAChild ? *child : *group;
    if (throughAChild) group->AddChild(child);
    closer.AddChild(group);
    // Adding the group below the closer set its parent. Clearing that leaves the child list as the
    // only cause of the failure.
    group->SetParent(nullptr);
    Core::MemoryFile written;
    written.WriteObject(group.Get());
    // Breaks the cycle of counted references, which would otherwise keep the groups alive after
    // the test.
    closer.RemoveChild(group);

    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    Core::SmartPtr<Node> read;
    Core::ReadSmartPtr(file, read);
    EXPECT_TRUE(file.HasFailed()) << "through a child: " << throughAChild;
    ASSERT_TRUE(read);
    const auto* loaded = dynamic_cast<Group*>(read.Get());
    // The entry leading back is dropped and what came before it stays: no child in the direct
    // case, one childless child in the other.
    ASSERT_EQ(loaded->GetChildCount(), throughAChild ? 1 : 0);
    if (throughAChild) {
      EXPECT_EQ(dynamic_cast<Group*>(loaded->GetChild(0).Get())->GetChildCount(), 0);
    }
  }
}

// Only the group reading a node holds it; a node record naming any other
// group as its parent would leave that group held by nobody.
TEST_F(NodeFiles, AParentOtherThanTheGroupReadingTheNodeFailsTheStream) {
  for (const bool listed : {true, false}) {
    Core::SmartPtr<Group> other(ENGINE_NEW Group());
    Core::SmartPtr<Node> leaf(ENGINE_NEW Node());
    leaf->SetName("leaf");
    if (listed) {
      // This lists the node and sets its parent, while the other branch sets the parent alone. The
      // reader must treat both alike, as the saved record names a parent that is not reading it.
      other->AddChild(leaf);  // the node saved on its own, away from its group
    } else {
      leaf->SetParent(other.Get());  // a parent that does not list the node
    }
    const Core::SmartPtr<Node> read = RoundTrip(leaf.Get());
    ASSERT_TRUE(read) << "listed: " << listed;
    EXPECT_EQ(read->GetParent(), nullptr) << "listed: " << listed;
    // The loaded node is held by this pointer alone, so no group made while reading still lists
    // it.
    EXPECT_EQ(read->GetReferenceCount(), 1) << "listed: " << listed;
    // The record is written again because the helper above does not give access to its stream, and
    // the failure is seen only there.
    Core::MemoryFile written;
    written.WriteObject(leaf.Get());
    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    Core::SmartPtr<Node> again;
    Core::ReadSmartPtr(file, again);
    EXPECT_TRUE(file.HasFailed()) << "listed: " << listed;
  }
}

TEST(NodeRegistry, EveryNodeClassIsCreatedByItsName) {
  for (const char* name : {"Engine::Node", "Engine::Group", "Engine::TransformationGroup"}) {
    // Records store the class name, so a node class that cannot be created by its name could be
    // saved but not loaded.
    const Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(name));
    ASSERT_TRUE(object) << name;
    EXPECT_STREQ(object->GetClassName(), name);
  }
}

TEST(NodeTypes, EachClassAnswersItsTypeAndWhetherItIsALeaf) {
  struct Case {
    Core::SmartPtr<Node> node;
    std::int32_t type;
    bool leaf;
  };
  // The types are written as plain numbers, so a change to the constants shows up here. They are
  // asked for through a pointer to the base class, which checks that each class overrides the
  // answer where it has to.
  const Case cases[] = {
      {ENGINE_NEW Node(), 0, true},
      {ENGINE_NEW Group(), 3, false},
      {ENGINE_NEW TransformationGroup(), 4, false},
      {ENGINE_NEW Engine::Camera(45, 1, 100), 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.node->GetNodeType(), c.type) << c.node->GetClassName();
    EXPECT_EQ(c.node->IsLeaf(), c.leaf) << c.node->GetClassName();
  }
}

}  // namespace
