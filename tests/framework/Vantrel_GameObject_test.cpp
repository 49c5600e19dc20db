/*
 * Tests a game object together with its scene node, collision object, rigid body and mounts.
 * Setters pass a pose on from the object to its node, to both engines and down to the objects
 * mounted on it, so the tests change one end and read the others. Bodies report back through two
 * static callbacks, which the tests call by hand. Records are compared with an image built byte by
 * byte and are also loaded again. Handles count references but mount links do not, so a test has
 * to keep a handle to a mounted object for as long as it needs it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Collision_DynamicObject.h"
#include "Core_Allocator.h"
#include "Core_File.h"
#include "FrameworkTestWorld.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"
#include "ReportCapture.h"
#include "Physics_RigidBody.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

using namespace Vantrel;
using FrameworkTest::World;

namespace {

using Handle = Core::SmartPtr<GameObject>;

Handle New() { return Handle(ENGINE_NEW GameObject()); }

// Gives the place where the scene node puts a local point, with z dropped. It reads the node and
// not the object's position, so it shows whether a change has reached the node's transform.
Math::Point2D NodePoint(const GameObject& object, float x, float y) {
  const Math::Vector3 p = object.GetSceneNode()->GetLocalTransform() * Math::Vector3(x, y, 0.0f);
  return {p.x, p.y};
}

class GameObjectTest : public World {};

// --- Identity ---------------------------------------------------------------------

TEST_F(GameObjectTest, IdsFollowCreationOrderAndCopiesTakeTheNext) {
  // The ids expected here need the counter to stand at 0 when the test starts.
  const Handle a = New();
  const Handle b = New();
  const Handle c = New();
  const Handle copy(b->Clone());
  EXPECT_EQ(a->GetID(), 0u);
  EXPECT_EQ(b->GetID(), 1u);
  EXPECT_EQ(c->GetID(), 2u);
  EXPECT_EQ(copy->GetID(), 3u);
  // The earlier objects live on, so the next one shares id 0 with the first: ids are unique only
  // between two resets.
  GameObject::ResetIdCounter();
  EXPECT_EQ(New()->GetID(), 0u);
}

TEST_F(GameObjectTest, DefaultsAndClassName) {
  const Handle object = New();
  EXPECT_STREQ(object->GetClassName(), "Vantrel::GameObject");
  EXPECT_EQ(object->GetScaleX(), 1.0f);
  EXPECT_EQ(object->GetOpacity(), 1.0f);
  EXPECT_EQ(object->GetModulationColor().a, 1.0f);
  EXPECT_TRUE(object->GetTransformFlag());
  EXPECT_EQ(object->GetNetworkBaseName(), "0");
  EXPECT_EQ(object->GetLayer(), nullptr);
  const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("Vantrel::GameObject"));
  EXPECT_NE(dynamic_cast<GameObject*>(made.Get()), nullptr);
}

TEST_F(GameObjectTest, LifetimeZeroStopsAgeingAndKeepsTheAge) {
  const Handle object = New();
  object->SetLifeTime(10.0f);
  object->Update(0.25f);
  object->Update(0.25f);
  // Two steps of 0.25 give an age of 0.5. With a lifetime of 0 the object lives without limit and
  // the third step adds nothing, so the age stays at 0.5 and is not cleared.
  object->SetLifeTime(0.0f);
  object->Update(0.25f);
  EXPECT_EQ(object->GetAge(), 0.5f);
  EXPECT_FALSE(object->IsDestroyPending());
  object->ResetAge();
  EXPECT_EQ(object->GetAge(), 0.0f);
}

TEST_F(GameObjectTest, DestroyOutsideALayerOnlyMarksTheObject) {
  const Handle object = New();
  object->Destroy();
  // Pending and destroyed are two states: Destroy asks for the removal, and RemoveFromWorld, which
  // is not called here, brings about the second.
  EXPECT_TRUE(object->IsDestroyPending());
  EXPECT_FALSE(object->IsDestroyed());
}

// --- Copies -----------------------------------------------------------------------

TEST_F(GameObjectTest, ACopyHasItsOwnCollisionObjectAndBodyAtItsPose) {
  const Handle source = New();
  source->SetPosition(30.0f, 40.0f);
  source->SetRotationAngle(15.0f);
  source->SetName("box");
  source->SetVisible(false);
  source->SetLifeTime(3.0f);
  GiveBox(*source);
  ASSERT_TRUE(GiveBody(*source));
  const Handle mounted = New();
  source->Mount(mounted.Get());

  const Handle copy(source->Clone());
  EXPECT_EQ(copy->GetName(), "box");
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(30.0f, 40.0f));
  EXPECT_EQ(copy->GetRotationAngle(), source->GetRotationAngle());
  EXPECT_EQ(copy->GetLifeTime(), 3.0f);
  EXPECT_FALSE(copy->GetVisible());
  // Mounts stay with the source, as an object has one support at a time and the mounted one cannot
  // belong to both.
  EXPECT_EQ(copy->GetMountsCount(), 0);
  EXPECT_FALSE(copy->IsMounted());
  EXPECT_NE(copy->GetCollisionId(), source->GetCollisionId());
  ASSERT_NE(copy->GetCollisionObject(), nullptr);
  EXPECT_EQ(copy->GetCollisionObject()->GetOwner(), copy.Get());
  EXPECT_EQ(copy->GetCollisionObject()->GetPosition(), Math::Point2D(30.0f, 40.0f));
  ASSERT_NE(copy->GetPhysicsId(), 0);
  EXPECT_NE(copy->GetPhysicsId(), source->GetPhysicsId());

  // The copy's body writes back into the copy, never into its source.
  Body(copy->GetPhysicsId())->SetPosition({1.0f, 2.0f});
  // The callback gets the data stored on the copy's body. Data taken over unchanged from the
  // source's body would move the source instead.
  GameObject::OnRigidBodyIntegrated(Body(copy->GetPhysicsId()), Body(copy->GetPhysicsId())->GetCallbackData());
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(1.0f, 2.0f));
  EXPECT_EQ(source->GetPosition(), Math::Point2D(30.0f, 40.0f));
}

TEST_F(GameObjectTest, ACopyOfARemovedObjectLeavesNoGhostInTheEngines) {
  const Handle source = New();
  GiveBox(*source);
  GiveBody(*source);
  const std::int32_t bodies = static_cast<std::int32_t>(physics->GetRigidBodyList().size());
  source->RemoveFromWorld();
  // The copy takes over the removed state, so giving it a collision object or a body would leave
  // entries in the engines for an object that is not in the world.
  const Handle copy(source->Clone());
  EXPECT_TRUE(copy->IsDestroyed());
  EXPECT_EQ(copy->GetCollisionObject(), nullptr);
  EXPECT_EQ(copy->GetPhysicsId(), 0);
  EXPECT_EQ(physics->GetRigidBody(bodies), nullptr);
}

// --- Collision and physics links ---------------------------------------------------

TEST_F(GameObjectTest, AddCollisionOwnsAndPlacesAndReplacesTheOldObject) {
  const Handle object = New();
  object->SetPosition(12.0f, -3.0f);
  const Collision2D::CollisionId first = GiveBox(*object);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Dynamic(first)->GetOwner(), object.Get());
  EXPECT_EQ(Dynamic(first)->GetPosition(), Math::Point2D(12.0f, -3.0f));
  const Collision2D::CollisionId second = GiveBox(*object);
  // The engine may give the second box the id that the first one freed. The first id then names a
  // live object, so the check asks for 0 instead, which names none.
  EXPECT_EQ(Dynamic(first == second ? 0 : first), nullptr);
  EXPECT_EQ(object->GetCollisionObject(), Dynamic(second));
  // A layer that does not exist takes nothing: the object stays the caller's.
  const std::unique_ptr<Collision2D::DynamicObject> refused(CollisionTest::NewBox(*actor));
  // The answer is 0, and the old box is gone all the same: the object ends up with no collision
  // object. The unique_ptr frees the refused box, which would be freed twice if the engine had
  // taken it over.
  EXPECT_EQ(object->AddCollision(refused.get(), 200), 0u);
  EXPECT_EQ(object->GetCollisionId(), 0u);
}

TEST_F(GameObjectTest, AddPhysicalPropertiesOnceAtTheObjectsPose) {
  const Handle object = New();
  object->SetPosition(4.0f, 5.0f);
  object->SetRotationAngle(30.0f);
  ASSERT_TRUE(GiveBody(*object));
  const std::int32_t id = object->GetPhysicsId();
  EXPECT_EQ(Body(id)->GetPosition(), Math::Point2D(4.0f, 5.0f));
  EXPECT_NEAR(Body(id)->GetOrientation(), 30.0f, 1e-4f);
  // A second body is refused, not swapped in as a collision object is, so the first id stays
  // valid.
  EXPECT_FALSE(GiveBody(*object));
  EXPECT_EQ(object->GetPhysicsId(), id);
}

TEST_F(GameObjectTest, BodyCallbacksSetTheCurrentThenTheOldCollisionPose) {
  const Handle object = New();
  const Collision2D::CollisionId id = GiveBox(*object);
  GiveBody(*object);
  Physics2D::RigidBody* body = Body(object->GetPhysicsId());
  body->SetPosition({10.0f, 0.0f});
  // The first callback moves the current collision position to 10 and leaves the old one at 0, so
  // the pair spans the movement.
  GameObject::OnRigidBodyIntegrated(body, object.Get());
  EXPECT_EQ(object->GetPosition(), Math::Point2D(10.0f, 0.0f));
  EXPECT_EQ(Dynamic(id)->GetPosition(), Math::Point2D(10.0f, 0.0f));
  EXPECT_EQ(Dynamic(id)->GetOldPosition(), Math::Point2D(0.0f, 0.0f));
  body->SetPosition({9.0f, 0.0f});
  // The second callback writes the old position and leaves the current one at 10, the other way
  // round from the first. The object's own position follows both.
  GameObject::OnRigidBodyCorrected(body, object.Get());
  EXPECT_EQ(object->GetPosition(), Math::Point2D(9.0f, 0.0f));
  EXPECT_EQ(Dynamic(id)->GetOldPosition(), Math::Point2D(9.0f, 0.0f));
  EXPECT_EQ(Dynamic(id)->GetPosition(), Math::Point2D(10.0f, 0.0f));
}

TEST_F(GameObjectTest, RemoveFromWorldLeavesEnginesMountsAndManagedObjects) {
  const Handle support = New();
  const Handle object = New();
  const Handle mounted = New();
  support->Mount(object.Get());
  object->Mount(mounted.Get());
  const Collision2D::CollisionId id = GiveBox(*object);
  GiveBody(*object);
  const std::int32_t body = object->GetPhysicsId();
  const Core::SmartPtr<Core::Object> managed(ENGINE_NEW GameObject());
  object->AddManagedObject(managed.Get(), "helper");
  // One reference is the handle's and one the object's; the removal gives the second back, so 1 is
  // left.
  EXPECT_EQ(managed->GetReferenceCount(), 2);

  object->RemoveFromWorld();
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(object->GetPhysicsId(), 0);
  EXPECT_EQ(physics->GetRigidBody(body), nullptr);
  EXPECT_EQ(Dynamic(id), nullptr);
  // Links are cut on both sides, to the mount below and to the support above, so neither partner
  // keeps a pointer to an object that has left.
  EXPECT_EQ(object->GetMountsCount(), 0);
  EXPECT_FALSE(mounted->IsMounted());
  EXPECT_EQ(support->GetMountsCount(), 0);
  EXPECT_FALSE(object->IsMounted());
  EXPECT_EQ(managed->GetReferenceCount(), 1);
  EXPECT_EQ(object->GetManagedObjectsCount(), 0);
}

// --- Pose -------------------------------------------------------------------------

TEST_F(GameObjectTest, MovingASupportMovesTheWholeMountTree) {
  const Handle support = New();
  const Handle child = New();
  const Handle grandChild = New();
  child->SetPosition(3.0f, 0.0f);
  grandChild->SetPosition(3.0f, 4.0f);
  const Collision2D::CollisionId childBox = GiveBox(*child);
  GiveBody(*grandChild);
  support->Mount(child.Get());
  child->Mount(grandChild.Get());
  // The movement is passed down, not the position: (10, 5) is added to (3, 0) and to (3, 4), which
  // gives (13, 5) and (13, 9). The child has a box and the grandchild a body, so both engines are
  // checked below the top support.
  support->SetPosition(10.0f, 5.0f);
  EXPECT_EQ(child->GetPosition(), Math::Point2D(13.0f, 5.0f));
  EXPECT_EQ(grandChild->GetPosition(), Math::Point2D(13.0f, 9.0f));
  EXPECT_EQ(Dynamic(childBox)->GetPosition(), Math::Point2D(13.0f, 5.0f));
  EXPECT_EQ(Body(grandChild->GetPhysicsId())->GetPosition(), Math::Point2D(13.0f, 9.0f));
  EXPECT_EQ(NodePoint(*grandChild, 0.0f, 0.0f), Math::Point2D(13.0f, 9.0f));
}

TEST_F(GameObjectTest, TurningASupportTurnsItsMountsAboutTheTopSupport) {
  const Handle support = New();
  const Handle child = New();
  const Handle grandChild = New();
  child->SetPosition(10.0f, 0.0f);
  grandChild->SetPosition(20.0f, 0.0f);
  child->SetRotationAngle(5.0f);
  const Collision2D::CollisionId box = GiveBox(*grandChild);
  support->Mount(child.Get());
  child->Mount(grandChild.Get());
  // A quarter turn about the support at (0, 0) takes (10, 0) to (0, 10) and (20, 0) to (0, 20).
  // The angle is added to each mount's own, 5 + 90 = 95 and 0 + 90 = 90. The positions go through
  // sine and cosine and need a tolerance; the angles are plain sums.
  support->SetRotationAngle(90.0f);
  EXPECT_NEAR(child->GetPositionX(), 0.0f, 1e-5f);
  EXPECT_NEAR(child->GetPositionY(), 10.0f, 1e-5f);
  EXPECT_EQ(child->GetRotationAngle(), 95.0f);
  EXPECT_NEAR(grandChild->GetPositionX(), 0.0f, 1e-5f);
  EXPECT_NEAR(grandChild->GetPositionY(), 20.0f, 1e-5f);
  EXPECT_EQ(grandChild->GetRotationAngle(), 90.0f);
  EXPECT_EQ(Dynamic(box)->GetOrientation(), 90.0f);
}

TEST_F(GameObjectTest, SetOldPositionMovesTheMountsCurrentCollisionPositions) {
  const Handle support = New();
  const Handle child = New();
  const Collision2D::CollisionId supportBox = GiveBox(*support);
  const Collision2D::CollisionId childBox = GiveBox(*child);
  support->Mount(child.Get());
  // For the object itself this writes the old collision position and leaves the current one at (0,
  // 0). Its mount moves by the same (7, 1), but in its current position, with the old one left as
  // it was.
  support->SetOldPosition({7.0f, 1.0f});
  EXPECT_EQ(Dynamic(supportBox)->GetOldPosition(), Math::Point2D(7.0f, 1.0f));
  EXPECT_EQ(Dynamic(supportBox)->GetPosition(), Math::Point2D(0.0f, 0.0f));
  EXPECT_EQ(Dynamic(childBox)->GetPosition(), Math::Point2D(7.0f, 1.0f));
  EXPECT_EQ(Dynamic(childBox)->GetOldPosition(), Math::Point2D(0.0f, 0.0f));
}

TEST_F(GameObjectTest, TheSamePositionIsSentAgainToBothEngines) {
  const Handle object = New();
  const Collision2D::CollisionId box = GiveBox(*object);
  GiveBody(*object);
  object->SetPosition(2.0f, 2.0f);
  // The body and the box are moved behind the object's back while the object still holds (2, 2). A
  // setter that returned early on an equal position would leave them at 50 and 60.
  Body(object->GetPhysicsId())->SetPosition({50.0f, 50.0f});
  collision.SetObjectPosition(box, {60.0f, 60.0f});
  object->SetPosition(2.0f, 2.0f);
  EXPECT_EQ(Body(object->GetPhysicsId())->GetPosition(), Math::Point2D(2.0f, 2.0f));
  EXPECT_EQ(Dynamic(box)->GetPosition(), Math::Point2D(2.0f, 2.0f));
}

TEST_F(GameObjectTest, ScaleReachesOnlyTheSceneNode) {
  const Handle object = New();
  object->SetPosition(3.0f, 3.0f);
  const Collision2D::CollisionId box = GiveBox(*object);
  GiveBody(*object);
  const Collision2D::QelRect before = collision.GetObjectBoundingRectangle(box);
  // Scale stays in the scene node: the bounding rectangle, the box's position and the inertia do
  // not change. In the node (1, 1) becomes 1 * 2 + 3 = 5 on both axes.
  object->SetScale(2.0f, 2.0f);
  EXPECT_EQ(collision.GetObjectBoundingRectangle(box).right, before.right);
  EXPECT_EQ(Dynamic(box)->GetPosition(), Math::Point2D(3.0f, 3.0f));
  Physics2D::MassProperties mass;
  physics->GetMassProperties(object->GetPhysicsId(), mass);
  EXPECT_EQ(mass.GetInertia(), 1.0f);
  EXPECT_EQ(NodePoint(*object, 1.0f, 1.0f), Math::Point2D(5.0f, 5.0f));
}

TEST_F(GameObjectTest, TheNodeTurnsAndScalesAboutTheCentre) {
  const Handle object = New();
  object->SetPosition(5.0f, 5.0f);
  object->SetCenter({2.0f, 1.0f});
  object->SetRotationAngle(90.0f);
  object->SetScale(2.0f, 1.0f);
  object->SetZOrder(4.0f);
  // The node scales, takes off the centre, turns and adds the position: (1, 0) scales to (2, 0),
  // less (2, 1) is (0, -1), a quarter turn makes that (1, 0), and plus (5, 5) it is (6, 5). The
  // centre is thus counted in scaled units.
  EXPECT_EQ(NodePoint(*object, 1.0f, 0.0f), Math::Point2D(6.0f, 5.0f));  // z waits for the next rebuild
  object->UpdateTransform();
  const Math::Vector3 p = object->GetSceneNode()->GetLocalTransform() * Math::Vector3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(p.x, 6.0f, 1e-5f);
  EXPECT_NEAR(p.y, 5.0f, 1e-5f);
  EXPECT_EQ(p.z, 4.0f);
}

TEST_F(GameObjectTest, WithTheTransformFlagClearTheNodeKeepsItsTransform) {
  const Handle object = New();
  // The flag keeps position changes from the node, which stays at its first transform and maps the
  // origin to itself.
  object->SetTransformFlag(false);
  object->SetPosition(5.0f, 5.0f);
  EXPECT_EQ(NodePoint(*object, 0.0f, 0.0f), Math::Point2D(0.0f, 0.0f));
}

TEST_F(GameObjectTest, DirectionSetters) {
  // The one-axis setters keep the other part of the present direction. At 30 degrees that is about
  // (0.87, 0.5): x = 0 leaves (0, 0.5), which is 90 degrees, and y = 0 leaves (0.87, 0), which is
  // 0. The length does not matter, as (0, -2) shows, and a direction straight down comes out as
  // -90 and not 270.
  const struct {
    const char* name;
    float start;
    void (*set)(GameObject&);
    float expected;
  } cases[] = {
      {"SetDirectionX(0) at 30", 30.0f, [](GameObject& o) { o.SetDirectionX(0.0f); }, 90.0f},
      {"SetDirectionY(0) at 30", 30.0f, [](GameObject& o) { o.SetDirectionY(0.0f); }, 0.0f},
      {"SetDirection(-1, 0)", 0.0f, [](GameObject& o) { o.SetDirection({-1.0f, 0.0f}); }, 180.0f},
      {"SetDirection(0, -2)", 0.0f, [](GameObject& o) { o.SetDirection({0.0f, -2.0f}); }, -90.0f},
  };
  for (const auto& c : cases) {
    const Handle object = New();
    object->SetRotationAngle(c.start);
    c.set(*object);
    EXPECT_NEAR(object->GetRotationAngle(), c.expected, 1e-4f) << c.name;
  }
}

TEST_F(GameObjectTest, CentreReachesCollisionObjectAndCentreOfMass) {
  const Handle object = New();
  object->SetPosition(10.0f, 10.0f);
  const Collision2D::CollisionId box = GiveBox(*object);
  GiveBody(*object);
  object->SetCenter({2.0f, 3.0f});
  EXPECT_EQ(Dynamic(box)->GetCenter(), Math::Point2D(2.0f, 3.0f));
  Physics2D::MassProperties mass;
  physics->GetMassProperties(object->GetPhysicsId(), mass);
  EXPECT_EQ(mass.GetCenterOfMass(), Math::Point2D(2.0f, 3.0f));
  // The centre of mass is one part of the mass properties, so setting it has to keep the mass that
  // was there.
  EXPECT_EQ(mass.GetMass(), 1.0f);
}

// --- Mounting -----------------------------------------------------------------------

TEST_F(GameObjectTest, MountKeepsOneSupportAndOneEntry) {
  const Handle first = New();
  const Handle second = New();
  const Handle child = New();
  first->Mount(child.Get());
  // The repeated mount must not add a second entry, or moving the support could move the child
  // twice.
  first->Mount(child.Get());
  EXPECT_EQ(first->GetMountsCount(), 1);
  second->Mount(child.Get());
  EXPECT_EQ(first->GetMountsCount(), 0);
  EXPECT_EQ(second->GetMount(0), child.Get());
  EXPECT_EQ(child->GetMountSupport(), second.Get());
  first->SetPosition(100.0f, 0.0f);
  EXPECT_EQ(child->GetPosition(), Math::Point2D(0.0f, 0.0f));

  first->Mount(first.Get());
  // Poses are passed down from support to mount, so a ring would pass them on without end.
  child->Mount(second.Get());  // a cycle
  EXPECT_EQ(first->GetMountsCount(), 0);
  EXPECT_EQ(child->GetMountsCount(), 0);
  second->UnMount(first.Get());
  EXPECT_EQ(second->GetMountsCount(), 1);
  second->UnMount(child.Get());
  EXPECT_FALSE(child->IsMounted());
  EXPECT_EQ(second->GetMountsCount(), 0);
}

// A chain of supports as long as the limit carries its deepest object along;
// a mount that would lengthen it, at either end or by joining two chains,
// changes nothing and says so in one line.
TEST_F(GameObjectTest, AMountChainStopsAtItsLimit) {
  constexpr int limit = GameObject::MountChainLimit;
  // Makes links + 1 objects, each mounted on the one before. The returned vector has to be kept,
  // since the mounts hold no reference to one another.
  const auto chain = [](int links) {
    std::vector<Handle> objects{New()};
    for (int i = 0; i < links; ++i) {
      objects.push_back(New());
      objects[objects.size() - 2]->Mount(objects.back().Get());
    }
    return objects;
  };
  const std::vector<Handle> full = chain(limit);
  ASSERT_EQ(full.back()->GetMountSupport(), full[full.size() - 2].Get());
  full.front()->SetPosition(5.0f, 0.0f);
  EXPECT_EQ(full.back()->GetPosition(), Math::Point2D(5.0f, 0.0f));

  struct Refused {
    const char* what;
    Handle support;
    Handle child;
  };
  // Joining adds a link of its own: two halves and the new link make limit / 2 + 1 + limit / 2,
  // which is limit + 1 for an even limit and so one too many.
  const std::vector<Handle> half = chain(limit / 2);
  const std::vector<Handle> otherHalf = chain(limit / 2);
  const Refused refused[] = {
      {"below the deepest", full.back(), New()},
      {"above the top", New(), full.front()},
      {"two chains joined", half.back(), otherHalf.front()},
  };
  ReportCapture reports;
  for (const Refused& r : refused) {
    // In each case the child is the top of its chain, so this is null, and the support is the
    // bottom of its own, so its mount count has to stay 0.
    const GameObject* before = r.child->GetMountSupport();
    r.support->Mount(r.child.Get());
    EXPECT_EQ(r.child->GetMountSupport(), before) << r.what;
    EXPECT_EQ(r.support->GetMountsCount(), 0) << r.what;
    const std::vector<std::string> lines = reports.Take();
    ASSERT_EQ(lines.size(), 1u) << r.what;
    EXPECT_EQ(lines[0].rfind("Mount refused, the chain of supports would pass " + std::to_string(limit) + " links", 0), 0u)
        << lines[0];
  }
  // One link fewer fits exactly: for an even limit, limit / 2 + 1 + limit / 2 - 1 = limit, and the
  // chains are joined without a report.
  const std::vector<Handle> shorter = chain(limit / 2 - 1);
  half.back()->Mount(shorter.front().Get());
  EXPECT_EQ(shorter.front()->GetMountSupport(), half.back().Get());
  EXPECT_TRUE(reports.Take().empty());
}

// An object out of the world can be mounted on, and mount others, again:
// freeing it must still leave no partner linked to it.
TEST_F(GameObjectTest, FreeingAnObjectOutOfTheWorldUnlinksItsMounts) {
  Handle support = New();
  const Handle child = New();
  support->RemoveFromWorld();
  support->Mount(child.Get());
  ASSERT_EQ(child->GetMountSupport(), support.Get());
  // Drops the last reference and frees the support. This mount was made after RemoveFromWorld had
  // cut the earlier links, so the destructor has to cut it, or the child would point to freed
  // memory.
  support = nullptr;
  EXPECT_EQ(child->GetMountSupport(), nullptr);

  const Handle other = New();
  Handle mounted = New();
  mounted->RemoveFromWorld();
  other->Mount(mounted.Get());
  ASSERT_EQ(other->GetMountsCount(), 1);
  mounted = nullptr;
  EXPECT_EQ(other->GetMountsCount(), 0);
}

TEST_F(GameObjectTest, GetMountOutsideTheListIsNull) {
  const Handle support = New();
  const Handle child = New();
  support->Mount(child.Get());
  EXPECT_EQ(support->GetMount(0), child.Get());
  for (const std::int32_t index : {-1, 1, 1000}) EXPECT_EQ(support->GetMount(index), nullptr) << index;
}

// --- Record -------------------------------------------------------------------------

// Fields 8 to 26 of a record: name to script-started byte.
struct RecordTail {
  // The defaults are those of a new object, so a test names just the fields it has changed.
  const char* name = "";
  float scaleX = 1.0f, scaleY = 1.0f, opacity = 1.0f;
  Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t visible = 1;
  float lifeTime = 0.0f, age = 0.0f, zOrder = 0.0f;
  std::uint32_t id = 0, collisionId = 0, physicsId = 0;
  std::uint8_t removed = 0, destroyPending = 0, transform = 1, removalDone = 0, scripted = 0;
  const char* script = "";
};

// A record of the first version ends with the script-started byte where
// no script runs; the newest lists the managed objects after it.
void AppendTail(Testing::ByteImage& image, const RecordTail& t, bool listed) {
  image << t.name;
  image.F32s({t.scaleX, t.scaleY, t.opacity, t.color.r, t.color.g, t.color.b, t.color.a});
  image.U8(t.visible).F32s({t.lifeTime, t.age, t.zOrder});
  image.U32(t.id).U32(t.collisionId).U32(t.physicsId);
  image.U8(t.removed).U8(t.destroyPending).U8(t.transform).U8(t.removalDone).U8(t.scripted);
  image << t.script;
  image.U8(0).U8(0);  // clone-script, script started
  if (listed) image.I32(0);  // no managed objects: the record of an unscripted object ends here
}

// The record of the object RecordByteImageWithTwoMountsAndNoLayer writes.
std::vector<std::uint8_t> TwoMountsImage(bool listed) {
  // The mounted objects are written whole at their first occurrence; their
  // support, already in the file, only as a reference back to id 1.
  Testing::ByteImage expected;
  expected.Reference("Vantrel::GameObject", 1);
  expected.Point({1.5f, -2.0f}).Point({0.5f, 0.25f}).F32(30.0f).U32(2);
  // File ids count the objects as they are written, from 1; object ids count them as they are
  // made, from 0. So the first mount is 2 in the file and 1 as an object.
  const struct {
    std::int32_t fileId;
    Math::Point2D position;
    const char* name;
    std::uint32_t id;
  } mounts[] = {{2, {0.0f, 0.0f}, "wheel", 1}, {3, {0.0f, 0.0f}, "", 2}};
  for (const auto& m : mounts) {
    expected.Reference("Vantrel::GameObject", m.fileId);
    expected.Point(m.position).Point({0.0f, 0.0f}).F32(0.0f).U32(0);
    expected.Reference("Vantrel::GameObject", 1).Null();
    RecordTail tail;
    tail.name = m.name;
    tail.id = m.id;
    AppendTail(expected, tail, listed);
  }
  expected.Null().Null();  // no support, no layer
  RecordTail tail;
  tail.name = "crate";
  tail.scaleX = 2.0f;
  tail.scaleY = 3.0f;
  tail.opacity = 0.5f;
  tail.color = {0.1f, 0.2f, 0.3f, 0.4f};
  tail.visible = 0;
  tail.lifeTime = 9.0f;
  tail.zOrder = -1.0f;
  // Destroy only marks an object outside a layer, so the pending byte is set while the removed
  // byte stays 0.
  tail.destroyPending = 1;
  tail.script = "crate.lua";
  AppendTail(expected, tail, listed);
  return expected.bytes;
}

TEST_F(GameObjectTest, RecordByteImageWithTwoMountsAndNoLayer) {
  const Handle object = New();
  const Handle first = New();
  const Handle second = New();
  // The pose is set before mounting; set afterwards it would move the mounts too, and the image
  // has them at (0, 0).
  object->SetPosition(1.5f, -2.0f);
  object->SetCenter({0.5f, 0.25f});
  object->SetRotationAngle(30.0f);
  object->Mount(first.Get());
  object->Mount(second.Get());
  first->SetName("wheel");
  object->SetName("crate");
  object->SetScale(2.0f, 3.0f);
  object->SetOpacity(0.5f);
  object->SetModulationColor({0.1f, 0.2f, 0.3f, 0.4f});
  object->SetVisible(false);
  object->SetLifeTime(9.0f);
  object->SetZOrder(-1.0f);
  object->SetScript("crate.lua");
  object->Destroy();

  Core::MemoryFile file;
  file.WriteObject(object.Get());

  const std::vector<std::uint8_t> expected = TwoMountsImage(true);
  const auto& bytes = file.GetBuffer().bytes;
  std::size_t at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
  EXPECT_EQ(bytes, expected) << "first difference at byte " << at;
}

// The same record as the first version wrote it reads whole as that
// version. (The mounted objects go with the record: nothing else holds them.)
TEST_F(GameObjectTest, ARecordOfTheFirstVersionReadsWhole) {
  const std::vector<std::uint8_t> first = TwoMountsImage(false);
  Core::MemoryFile in(first.data(), static_cast<int>(first.size()));
  // The version has to be set before the read. The newest one expects a count of managed objects
  // at the end, which this record lacks.
  in.SetRecordVersion(Core::FirstRecordVersion);
  const Handle loaded(dynamic_cast<GameObject*>(in.ReadObject()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(in.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetName(), "crate");
  EXPECT_EQ(loaded->GetZOrder(), -1.0f);
  EXPECT_EQ(loaded->GetManagedObjectsCount(), 0);
}

// The objects and their mount in a layer, which holds them as a saved level
// does: mount links hold no reference.
TEST_F(GameObjectTest, RecordLoadsBackToTheSameBytes) {
  const Core::SmartPtr<Layer> layer(ENGINE_NEW Layer(0.0f));
  const Handle object = New();
  const Handle mounted = New();
  layer->AddGameObject(object.Get());
  layer->AddGameObject(mounted.Get());
  layer->Update(0.0f);
  object->Mount(mounted.Get());
  object->SetPosition(3.0f, 4.0f);
  object->SetName("lamp");
  object->SetVisible(false);
  object->SetLifeTime(2.0f);
  Core::MemoryFile file;
  file.WriteObject(layer.Get());
  const std::vector<std::uint8_t> once = file.GetBuffer().bytes;

  Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
  const Core::SmartPtr<Layer> loadedLayer(dynamic_cast<Layer*>(in.ReadObject()));
  ASSERT_FALSE(in.HasFailed());
  ASSERT_NE(loadedLayer, nullptr);
  auto* loaded = loadedLayer->FindObjectByName<GameObject>("lamp");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetMountsCount(), 1);
  // The id is the saved one and not the next of the counter; the bytes compared at the end could
  // not match otherwise.
  EXPECT_EQ(loaded->GetID(), object->GetID());
  EXPECT_FALSE(loaded->GetVisible());
  EXPECT_EQ(loaded->GetLayer(), loadedLayer.Get());
  EXPECT_EQ(loaded->GetMount(0)->GetMountSupport(), loaded);
  // Load leaves the transform alone: the level rebuilds it every step.
  EXPECT_EQ(NodePoint(*loaded, 0.0f, 0.0f), Math::Point2D(0.0f, 0.0f));
  Core::MemoryFile again;
  again.WriteObject(loadedLayer.Get());
  EXPECT_EQ(again.GetBuffer().bytes, once);
}

// A mount that only the object's own record names is held by nothing once
// read: it goes with the record, and the object keeps no link to it. Read
// often enough, a mount kept per read would need fresh pool chunks.
TEST_F(GameObjectTest, AMountOnlyTheRecordNamesGoesWithTheRecord) {
  const Handle object = New();
  const Handle mounted = New();
  object->Mount(mounted.Get());
  mounted->SetName("wheel");
  Core::MemoryFile file;
  file.WriteObject(object.Get());
  const std::vector<std::uint8_t> once = file.GetBuffer().bytes;
  const auto read = [&once] {
    Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
    const Handle loaded(dynamic_cast<GameObject*>(in.ReadObject()));
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetRemaining(), 0);
    return loaded;
  };
  const Handle loaded = read();
  ASSERT_NE(loaded, nullptr);
  // The file read from went out of scope with the lambda and the mount went with it, so the count
  // is already 0 here.
  EXPECT_EQ(loaded->GetMountsCount(), 0);

  // Counted after the first read, when the pool already has what one read needs. A mount left
  // behind per read would then add 2 * ElementsPerChunk objects, twice what a chunk holds.
  const int chunks = Core::MemoryPool::GetChunkCount(sizeof(GameObject));
  for (int i = 0; i < 2 * Core::ElementsPerChunk; ++i) read();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(sizeof(GameObject)), chunks);
}

// An object saved without a name loads without one, whatever name the
// object it is read into had.
TEST_F(GameObjectTest, LoadingAnEmptyNameLeavesTheObjectUnnamed) {
  const Handle saved = New();
  Core::MemoryFile file;
  // Save and Load are called directly, without the class reference that WriteObject puts in front,
  // so the record can be read into an object that exists already.
  saved->Save(file);
  const Handle loaded = New();
  loaded->SetName("made with a name");
  Core::MemoryFile in(file.GetBuffer().bytes.data(), file.GetBuffer().GetSize());
  loaded->Load(in);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(loaded->GetName(), "");
}

TEST_F(GameObjectTest, AMountReferenceToAnotherClassFailsTheStream) {
  Testing::ByteImage image;
  image.Point({0, 0}).Point({0, 0}).F32(0).U32(1);
  // A whole, readable record of another class where a game object belongs.
  const Core::SmartPtr<Core::Object> node(ENGINE_NEW Engine::TransformationGroup());
  Core::MemoryFile other;
  other.WriteObject(node.Get());
  image.Append(other.GetBuffer().bytes);
  const Handle loaded = New();
  Core::MemoryFile in(image.bytes.data(), static_cast<int>(image.bytes.size()));
  loaded->Load(in);
  EXPECT_TRUE(in.HasFailed());
  // The object read has another type, so it must not end up on the list of mounts.
  EXPECT_EQ(loaded->GetMount(0), nullptr);
}

}  // namespace
