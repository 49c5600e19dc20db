/*
 * Runs a layer through its steps and checks how it attaches, updates, finds by name, displays,
 * removes and records its game objects. The tests queue work with AddGameObject and Destroy, call
 * Update, and compare a shared log in which the logging objects note their hooks. A name lookup
 * follows an addition or removal at once, while the scene group and the update order follow only
 * at the next Update, so each check depends on which side of that call it stands. The display
 * tests compare the layer's lines and circles with the slots of its collision layer. The record
 * tests compare saved bytes with images built by hand, or load such images.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <functional>
#include <utility>
#include <fstream>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Collision_DynamicObject.h"
#include "Core_File.h"
#include "FrameworkTestWorld.h"
#include "Math_Vector3.h"
#include "Vantrel_Circle.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Line.h"

using namespace Vantrel;
using FrameworkTest::LoggingObject;
using FrameworkTest::World;
using HookLog = std::vector<std::string>;

namespace {

using Handle = Core::SmartPtr<GameObject>;

// Each test gets a fresh layer and an empty log on top of the engine parts that World supplies,
// such as the collision and physics worlds.
class LayerTest : public World {
 protected:
  // Ids rise in the order objects are made, and Update goes by id, so the order of these calls in
  // a test decides the expected log as much as the order of addition does.
  Handle Logged(const char* name) { return Handle(ENGINE_NEW LoggingObject(&log, name)); }
  std::vector<std::string> Names(const Layer::GameObjectList& objects) {
    std::vector<std::string> names;
    for (const GameObject* object : objects) names.emplace_back(object->GetNameRef().c_str());
    return names;
  }

  // Made while the fixture is constructed, after World's constructor but before SetUp. It is the
  // first layer of the test, which is why it holds collision layer 1.
  Core::SmartPtr<Layer> layer{ENGINE_NEW Layer(0.0f)};
  HookLog log;
};

// Calls a function in its OnUpdate, once.
class ActingObject : public GameObject {
 public:
  std::function<void()> action;
  void OnUpdate(float) override {
    // The exchange empties the member before the call, so the action runs once even if it leads
    // back here, and the function being run is a temporary that nothing can overwrite.
    if (action) std::exchange(action, nullptr)();
  }
};

// Queues another object into its layer from its OnStart.
class StartingObject : public LoggingObject {
 public:
  StartingObject(HookLog* log, Handle next) : LoggingObject(log, "starter"), next(std::move(next)) {}
  void OnStart() override {
    LoggingObject::OnStart();
    // Relies on the layer being set before OnStart is called. The addition happens while the layer
    // is still working through its queue of arrivals.
    GetLayer()->AddGameObject(next.Get());
  }
  Handle next;
};

// A GameObject that is not a LoggingObject, so that a lookup by type has something to pass over.
class OtherKind : public GameObject {};

// Indices count up from 1 in the order the layers are made. The first layer has depth 0 and index
// 1, so the index is not taken from the depth.
TEST_F(LayerTest, TakesItsOwnCollisionLayer) {
  const Core::SmartPtr<Layer> second(ENGINE_NEW Layer(2.0f));
  EXPECT_EQ(layer->GetCollisionLayerIndex(), 1);
  EXPECT_EQ(second->GetCollisionLayerIndex(), 2);
  EXPECT_EQ(second->GetLayerCollision(), collision.GetLayer(2));
  EXPECT_STREQ(second->GetClassName(), "Vantrel::Layer");
}

// The two orders are kept apart by adding c, a, b while the ids run a, b, c. All three OnStart
// calls come before the first OnUpdate, so attaching is finished before updating begins, and
// within an object OnUpdate comes before ClassUpdate.
TEST_F(LayerTest, AttachesInAdditionOrderAndUpdatesInAscendingId) {
  const Handle a = Logged("a");
  const Handle b = Logged("b");
  const Handle c = Logged("c");
  for (const Handle& object : {c, a, b}) EXPECT_TRUE(layer->AddGameObject(object.Get()));
  // Queued objects are not counted until an update attaches them.
  EXPECT_EQ(layer->GetGameObjectsCount(), 0);
  layer->Update(0.1f);
  EXPECT_EQ(log, (HookLog{"c.OnStart", "a.OnStart", "b.OnStart", "a.OnUpdate", "a.ClassUpdate", "b.OnUpdate",
                      "b.ClassUpdate", "c.OnUpdate", "c.ClassUpdate"}));
  Layer::GameObjectList objects;
  layer->GetGameObjects(objects);
  EXPECT_EQ(Names(objects), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(a->GetSceneNode()->GetParent(), layer->GetGroup());
}

// The action runs in the update pass, after the queue of arrivals has been worked through, so the
// new object waits for the next step. The first log is empty because the adding object logs
// nothing itself.
TEST_F(LayerTest, AnObjectAddedDuringTheUpdateStartsAtTheNextOne) {
  const Core::SmartPtr<ActingObject> adder(ENGINE_NEW ActingObject());
  const Handle late = Logged("late");
  adder->action = [&] { layer->AddGameObject(late.Get()); };
  layer->AddGameObject(adder.Get());
  layer->Update(0.1f);
  EXPECT_EQ(log, HookLog{});
  layer->Update(0.1f);
  EXPECT_EQ(log, (HookLog{"late.OnStart", "late.OnUpdate", "late.ClassUpdate"}));
}

// The attach loop has to notice entries appended while it runs. Were it to stop at the length it
// began with, "second" would start one update later.
TEST_F(LayerTest, ObjectsQueuedByOnStartJoinTheSameAttachLoop) {
  const Handle second = Logged("second");
  const Handle starter(ENGINE_NEW StartingObject(&log, second));
  layer->AddGameObject(starter.Get());
  layer->Update(0.1f);
  // "second" was made first: the lower id is updated first.
  EXPECT_EQ(log, (HookLog{"starter.OnStart", "second.OnStart", "second.OnUpdate", "second.ClassUpdate",
                          "starter.OnUpdate", "starter.ClassUpdate"}));
}

TEST_F(LayerTest, AddedAndRemovedBeforeTheUpdateStartsAndEndsButNeverUpdates) {
  const Handle object = Logged("brief");
  layer->AddGameObject(object.Get());
  object->Destroy();
  // Asking twice must queue one removal: the log below holds a single OnEnd.
  object->Destroy();
  layer->Update(0.1f);
  EXPECT_EQ(log, (HookLog{"brief.OnStart", "brief.OnEnd"}));
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(layer->GetGameObjectsCount(), 0);
  // The one reference left is the test's own handle, so the layer has let go in its queues and its
  // name lookup alike.
  EXPECT_EQ(object->GetReferenceCount(), 1);
}

TEST_F(LayerTest, RemovalTakesTheObjectOutOfTheWorld) {
  const Handle object = Logged("box");
  const Collision2D::CollisionId box = GiveBox(*object);
  GiveBody(*object);
  // Read now because removal sets the object's own id to 0, and the test still needs the number to
  // ask the physics world whether the body is gone.
  const std::int32_t body = object->GetPhysicsId();
  layer->AddGameObject(object.Get());
  layer->Update(0.1f);
  log.clear();
  object->Destroy();
  object->Destroy();
  // Destroy only queues the removal; the object stays intact until the layer's next update.
  EXPECT_FALSE(object->IsDestroyed());
  layer->Update(0.1f);
  // No OnUpdate stands beside OnEnd, so removals are carried out ahead of the update pass.
  EXPECT_EQ(log, HookLog{"box.OnEnd"});
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(object->GetLayer(), nullptr);
  EXPECT_EQ(object->GetPhysicsId(), 0);
  EXPECT_EQ(physics->GetRigidBody(body), nullptr);
  EXPECT_EQ(Dynamic(box), nullptr);
  EXPECT_EQ(layer->GetGroup()->GetChildCount(), 0);
  // Removal is final: an object that has ended cannot enter a layer again.
  EXPECT_FALSE(layer->AddGameObject(object.Get()));
}

// The killer is made first, has the lower id and so acts before the victim's turn. The victim is
// updated all the same, since its removal waits for the start of the next step, where it ends
// without another update.
TEST_F(LayerTest, AnObjectRemovedByAnotherIsStillUpdatedInThatStep) {
  const Core::SmartPtr<ActingObject> killer(ENGINE_NEW ActingObject());
  const Handle victim = Logged("victim");
  killer->action = [&] { victim->Destroy(); };
  layer->AddGameObject(killer.Get());
  layer->AddGameObject(victim.Get());
  layer->Update(0.1f);
  EXPECT_EQ(log, (HookLog{"victim.OnStart", "victim.OnUpdate", "victim.ClassUpdate"}));
  log.clear();
  layer->Update(0.1f);
  EXPECT_EQ(log, HookLog{"victim.OnEnd"});
}

// Steps of 0.25 give ages 0.25, 0.5 and 0.75. The first two still run OnUpdate, although the
// second reaches the lifetime of 0.5 exactly; the third only marks the object for removal, and the
// fourth carries that out. These fractions are exact in binary, so the age can be compared without
// a tolerance.
TEST_F(LayerTest, LifetimeExpiresInTheThirdUpdateWithoutOnUpdate) {
  const Handle object = Logged("spark");
  object->SetLifeTime(0.5f);
  layer->AddGameObject(object.Get());
  for (int update = 0; update < 3; ++update) layer->Update(0.25f);
  EXPECT_EQ(log, (HookLog{"spark.OnStart", "spark.OnUpdate", "spark.ClassUpdate", "spark.OnUpdate",
                      "spark.ClassUpdate"}));
  EXPECT_EQ(object->GetAge(), 0.75f);
  EXPECT_TRUE(object->IsDestroyPending());
  layer->Update(0.25f);
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(log.back(), "spark.OnEnd");
}

TEST_F(LayerTest, PendingRemovedAndForeignObjectsAreRefused) {
  const Core::SmartPtr<Layer> other(ENGINE_NEW Layer(0.0f));
  const Handle pending = Logged("pending");
  const Handle removed = Logged("removed");
  // Removed without ever having been in a layer, which is enough to bar it from entering one
  // later.
  removed->RemoveFromWorld();
  ASSERT_TRUE(other->AddGameObject(pending.Get()));
  const struct {
    const char* name;
    GameObject* object;
  } cases[] = {{"null", nullptr}, {"pending in another layer", pending.Get()}, {"removed", removed.Get()}};
  for (const auto& c : cases) EXPECT_FALSE(layer->AddGameObject(c.object)) << c.name;
  // The layer that already has the object queued refuses it too, so it cannot be queued twice.
  EXPECT_FALSE(other->AddGameObject(pending.Get()));
  // The object is fresh and would otherwise be accepted, so the refusal comes from the second
  // argument alone.
  EXPECT_FALSE(layer->AddGameObject(Logged("net").Get(), true));

  // Removal asked of the wrong layer changes nothing.
  layer->RemoveGameObject(pending.Get());
  Layer::GameObjectList found;
  other->GetGameObjectsByName("pending", found);
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(LayerTest, NameLookupsFollowEntryRenamingAndRemoval) {
  const Handle first = Logged("crate");
  const Handle second = Logged("crate");
  const Handle third = Logged("barrel");
  for (const Handle& object : {first, second, third}) layer->AddGameObject(object.Get());
  Layer::GameObjectList found;
  // Objects are found by name while still queued, in the order they were added. The call replaces
  // the list's contents, which is why the same list serves again below without being cleared.
  layer->GetGameObjectsByName("crate", found);
  EXPECT_EQ(found, (Layer::GameObjectList{first.Get(), second.Get()}));
  EXPECT_EQ(layer->FindObjectByName<GameObject>("crate"), first.Get());

  // A renamed object joins the end of its new name's list.
  third->SetName("crate");
  first->SetName("crate");  // the same name: nothing moves
  layer->GetGameObjectsByName("crate", found);
  EXPECT_EQ(found, (Layer::GameObjectList{first.Get(), second.Get(), third.Get()}));
  // Leaving the name and coming back costs the object its place: first, second, third becomes
  // second, third, first. The list therefore follows entry, not id.
  first->SetName("box");
  first->SetName("crate");
  layer->GetGameObjectsByName("crate", found);
  EXPECT_EQ(found, (Layer::GameObjectList{second.Get(), third.Get(), first.Get()}));

  // The name lets go of the object already here, with no update in between.
  second->Destroy();
  layer->GetGameObjectsByName("crate", found);
  EXPECT_EQ(found, (Layer::GameObjectList{third.Get(), first.Get()}));
  second->SetName("again");  // a removal pending keeps it out of every name
  layer->GetGameObjectsByName("again", found);
  EXPECT_TRUE(found.empty());
  layer->GetGameObjectsByName("nothing", found);
  EXPECT_TRUE(found.empty());
}

// Eight objects, named by their letter's case in turn, of which one step
// destroys those in `destroyed`, in that order: the others keep their order
// in the scene group (the draw order), in the update order and in each
// name's list.
TEST_F(LayerTest, ManyRemovedInOneStepLeaveTheOthersInTheirOrder) {
  // The removals cover both ends, gaps, reversed order, everything, and one whole name. For "bdf"
  // the remaining objects must read "ACEGh", with "ACEG" under "upper" and "h" under "lower".
  const struct {
    const char* name;
    const char* destroyed;
  } cases[] = {
      {"first", "A"},
      {"last", "h"},
      {"interleaved", "bdf"},
      {"interleaved, backwards", "hfdb"},
      {"all", "hGfEdCbA"},
      {"all but one", "AbCdfGh"},
      {"every one of a name", "ACEG"},
  };
  const std::string letters = "AbCdEfGh";
  for (const auto& c : cases) {
    // Each case has its own layer, so nothing left by one can affect the order seen in the next.
    const Core::SmartPtr<Layer> plane(ENGINE_NEW Layer(0.0f));
    std::map<char, Handle> objects;
    for (const char letter : letters) {
      objects[letter] = Handle(ENGINE_NEW GameObject());
      objects[letter]->SetName(std::isupper(letter) ? "upper" : "lower");
      plane->AddGameObject(objects[letter].Get());
    }
    plane->Update(0.0f);
    for (const char* letter = c.destroyed; *letter; ++letter) objects.at(*letter)->Destroy();
    // Turns a list of objects back into their letters, keeping the list's order, so that one
    // string comparison checks both which objects remain and how they are ordered.
    const auto lettersOf = [&objects](const Layer::GameObjectList& list) {
      std::string out;
      for (const GameObject* object : list) {
        for (const auto& [letter, held] : objects) {
          if (held == object) out += letter;
        }
      }
      return out;
    };
    const auto named = [&plane, &lettersOf](const char* entryName) {
      Layer::GameObjectList found;
      plane->GetGameObjectsByName(entryName, found);
      return lettersOf(found);
    };
    std::string left;
    std::string upperLeft;
    std::string lowerLeft;
    for (const char letter : letters) {
      if (std::strchr(c.destroyed, letter)) continue;
      left += letter;
      (std::isupper(letter) ? upperLeft : lowerLeft) += letter;
    }
    // The names let go at once; the group and the update order at the update.
    EXPECT_EQ(named("upper"), upperLeft) << c.name;
    EXPECT_EQ(named("lower"), lowerLeft) << c.name;
    // All eight nodes are still in the group, since the removals are only queued so far.
    EXPECT_EQ(plane->GetGroup()->GetChildCount(), 8) << c.name;

    plane->Update(0.0f);
    Layer::GameObjectList attached;
    plane->GetGameObjects(attached);
    EXPECT_EQ(lettersOf(attached), left) << c.name;
    Layer::GameObjectList drawn;
    for (std::int32_t i = 0; i < plane->GetGroup()->GetChildCount(); ++i) {
      for (const auto& [letter, held] : objects) {
        // Destroyed objects are still held in the map, so a node wrongly left in the group would
        // add its letter and show up as a difference.
        if (plane->GetGroup()->GetChild(i) == held->GetSceneNode()) drawn.push_back(held.Get());
      }
    }
    EXPECT_EQ(lettersOf(drawn), left) << c.name;
    EXPECT_EQ(named("upper"), upperLeft) << c.name;
    EXPECT_EQ(named("lower"), lowerLeft) << c.name;
    for (const char* letter = c.destroyed; *letter; ++letter) {
      EXPECT_TRUE(objects.at(*letter)->IsDestroyed()) << c.name << ", " << *letter;
      // Only the map's handle may remain; a higher count would mean the layer still keeps the
      // object somewhere.
      EXPECT_EQ(objects.at(*letter)->GetReferenceCount(), 1) << c.name << ", " << *letter;
    }
  }
}

// Between removals and the update that carries them out, a name's list is
// read, entered and renamed into as if each removal had taken its entry
// out at once.
TEST_F(LayerTest, ANameListReadsAsItsRemovalsLeaveItBeforeTheUpdate) {
  std::vector<Handle> crates;
  for (int i = 0; i < 6; ++i) {
    crates.push_back(Logged("crate"));
    layer->AddGameObject(crates.back().Get());
  }
  layer->Update(0.0f);
  const auto found = [this] {
    Layer::GameObjectList list;
    layer->GetGameObjectsByName("crate", list);
    return list;
  };
  crates[1]->Destroy();
  const Handle arriving = Logged("crate");
  layer->AddGameObject(arriving.Get());
  // The newcomer stands behind crate 5 and does not take the place crate 1 gave up.
  EXPECT_EQ(found(), (Layer::GameObjectList{crates[0].Get(), crates[2].Get(), crates[3].Get(), crates[4].Get(),
                                            crates[5].Get(), arriving.Get()}));
  crates[3]->Destroy();
  crates[0]->Destroy();
  // Out and back again moves crate 4 behind the newcomer, which leaves 2, 5, the newcomer, 4 once
  // crates 0 and 3 are gone.
  crates[4]->SetName("box");
  crates[4]->SetName("crate");
  crates[0]->SetName("box");  // a removal pending keeps it out of every name
  EXPECT_EQ(layer->FindObjectByName<GameObject>("crate"), crates[2].Get());
  // Crate 4 has left this name again and crate 0, awaiting removal, never entered it.
  EXPECT_EQ(layer->FindObjectByName<GameObject>("box"), nullptr);
  // Gone from the names but still held: the layer keeps the object until the update that ends it.
  EXPECT_TRUE(layer->Holds(crates[0].Get()));
  const Layer::GameObjectList expected{crates[2].Get(), crates[5].Get(), arriving.Get(), crates[4].Get()};
  EXPECT_EQ(found(), expected);
  layer->Update(0.0f);
  // The update carries out the removals without changing what the lookup already showed.
  EXPECT_EQ(found(), expected);
  EXPECT_FALSE(layer->Holds(crates[0].Get()));
}

// The lookup holds the names the layer's objects have, and no other: a name
// leaves it with its last object, however that object left it (renamed,
// removed, or renamed or looked up while its removal waited), so that
// objects given ever new names leave nothing behind them.
TEST_F(LayerTest, ANameLeavesTheLookupWithItsLastObject) {
  struct Case {
    const char* name;
    // Acts on a layer holding "keep", "a" and a second "pair", attached.
    std::function<void(Layer&, std::map<std::string, Handle>&)> act;
    // The complete set of names expected afterwards. The count and a lookup of each name are both
    // checked, so a leftover name fails as surely as a lost one.
    std::vector<std::string> names;
  };
  const auto destroy = [](std::map<std::string, Handle>& objects, const char* which) {
    objects.at(which)->Destroy();
  };
  const Case cases[] = {
      {"renamed", [](Layer&, auto& objects) { objects.at("a")->SetName("b"); }, {"b", "keep", "pair"}},
      {"renamed through many names",
       [](Layer&, auto& objects) {
         // Ends at "name99"; the 99 names passed through on the way must each have gone when the
         // object moved on.
         for (int i = 0; i < 100; ++i) objects.at("a")->SetName(("name" + std::to_string(i)).c_str());
       },
       {"keep", "name99", "pair"}},
      {"one of two of a name renamed", [](Layer&, auto& objects) { objects.at("pair1")->SetName("b"); },
       {"a", "b", "keep", "pair"}},
      {"removed at the update",
       [&destroy](Layer& plane, auto& objects) {
         destroy(objects, "a");
         plane.Update(0.0f);
       },
       {"keep", "pair"}},
      {"removed, looked up before the update",
       [&destroy](Layer& plane, auto& objects) {
         destroy(objects, "a");
         destroy(objects, "pair0");
         destroy(objects, "pair1");
         // A lookup that meets only objects awaiting removal must find nothing, and must not leave
         // the emptied name behind after the update.
         EXPECT_EQ(plane.FindObjectByName<GameObject>("a"), nullptr);
         plane.Update(0.0f);
       },
       {"keep"}},
      {"renamed while its removal waits",
       [&destroy](Layer&, auto& objects) {
         destroy(objects, "a");
         // The old name has been given up and the new one is never entered, so neither may be
         // counted, even though no update follows in this case.
         objects.at("a")->SetName("b");
       },
       {"keep", "pair"}},
      {"added and removed before the update",
       [](Layer& plane, auto& objects) {
         objects["new"] = Handle(ENGINE_NEW GameObject());
         objects.at("new")->SetName("new");
         plane.AddGameObject(objects.at("new").Get());
         objects.at("new")->Destroy();
         plane.Update(0.0f);
       },
       {"a", "keep", "pair"}},
      {"a thousand copies, each named anew and removed",
       [](Layer& plane, auto&) {
         // Each copy passes through the shared name "copy" to one of its own and is then
         // destroyed. Its handle ends with the loop pass, so until the update below it lives on
         // the layer's references alone.
         for (int i = 0; i < 1000; ++i) {
           const Handle copy(ENGINE_NEW GameObject());
           copy->SetName("copy");
           plane.AddGameObject(copy.Get());
           copy->SetName(("bullet" + std::to_string(i)).c_str());
           copy->Destroy();
         }
         plane.Update(0.0f);
       },
       {"a", "keep", "pair"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Core::SmartPtr<Layer> plane(ENGINE_NEW Layer(0.0f));
    std::map<std::string, Handle> objects;
    for (const char* name : {"keep", "a", "pair0", "pair1"}) {
      objects[name] = Handle(ENGINE_NEW GameObject());
      // The keys "pair0" and "pair1" share the name "pair", which gives the cases a name that must
      // survive losing one of its two objects.
      objects[name]->SetName(std::strncmp(name, "pair", 4) == 0 ? "pair" : name);
      plane->AddGameObject(objects[name].Get());
    }
    plane->Update(0.0f);
    c.act(*plane, objects);
    EXPECT_EQ(plane->GetNamesCount(), c.names.size());
    for (const std::string& name : c.names) {
      EXPECT_NE(plane->FindObjectByName<GameObject>(name.c_str()), nullptr) << name;
    }
  }
}

// The object of the other class is added first, so a lookup for LoggingObject has to go on past
// the first match by name, while one for the common base class stops there. The last check shows
// that case matters.
TEST_F(LayerTest, FindObjectByNamePassesOverOtherClasses) {
  const Handle other(ENGINE_NEW OtherKind());
  other->SetName("exit");
  const Handle logged = Logged("exit");
  layer->AddGameObject(other.Get());
  layer->AddGameObject(logged.Get());
  EXPECT_EQ(layer->FindObjectByName<LoggingObject>("exit"), logged.Get());
  EXPECT_EQ(layer->FindObjectByName<OtherKind>("exit"), other.Get());
  EXPECT_EQ(layer->FindObjectByName<GameObject>("exit"), other.Get());
  EXPECT_EQ(layer->FindObjectByName<LoggingObject>("Exit"), nullptr);
}

TEST_F(LayerTest, AddingPlacesTheCollisionObjectWithNoSweep) {
  const Handle object = Logged("placed");
  const Collision2D::CollisionId box = GiveBox(*object);
  object->SetTransformFlag(false);
  object->SetPosition(40.0f, 10.0f);
  object->SetRotationAngle(45.0f);
  // No update follows, so adding the object must itself hand position and angle to the collision
  // object. The old position has to match the new one; otherwise the box would seem to have
  // travelled from where it was made to (40, 10).
  layer->AddGameObject(object.Get());
  EXPECT_EQ(Dynamic(box)->GetPosition(), Math::Point2D(40.0f, 10.0f));
  EXPECT_EQ(Dynamic(box)->GetOldPosition(), Math::Point2D(40.0f, 10.0f));
  EXPECT_EQ(Dynamic(box)->GetOrientation(), 45.0f);
}

TEST_F(LayerTest, PerStepUpdatesVisitAttachedObjectsOnly) {
  const Handle attached = Logged("attached");
  const Handle pending = Logged("pending");
  layer->AddGameObject(attached.Get());
  layer->Update(0.0f);
  layer->AddGameObject(pending.Get());
  attached->SetTransformFlag(true);
  attached->SetZOrder(3.0f);
  pending->SetZOrder(3.0f);
  log.clear();
  // Called directly, without Update, so "pending" stays in the queue and must be touched by
  // neither pass.
  layer->EndObjects();
  layer->UpdateTransforms();
  EXPECT_EQ(log, HookLog{"attached.OnEnd"});
  // Applying the transform to the origin leaves just its translation, so z shows whether the new
  // depth has reached the scene node: 3 for the attached object, still 0 for the queued one.
  EXPECT_EQ((attached->GetSceneNode()->GetLocalTransform() * Math::Vector3(0, 0, 0)).z, 3.0f);
  EXPECT_EQ((pending->GetSceneNode()->GetLocalTransform() * Math::Vector3(0, 0, 0)).z, 0.0f);
}

TEST_F(LayerTest, GroupTransformScalesTurnsThenMovesToDepth) {
  const Core::SmartPtr<Layer> deep(ENGINE_NEW Layer(5.0f));
  deep->SetScale(2.0f, 1.0f);
  Math::Vector3 p = deep->GetGroup()->GetLocalTransform() * Math::Vector3(1.0f, 1.0f, 0.0f);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 1.0f);
  EXPECT_EQ(p.z, 5.0f);
  // The point (1, 1) is scaled to (2, 1) and then turned to (-1, 2). Turning first would give (-1,
  // 1) and, once scaled, (-2, 1), so the result tells the two orders apart. The tolerance allows
  // for rounding in the sine and cosine of 90 degrees.
  deep->SetRotation(90.0f);
  p = deep->GetGroup()->GetLocalTransform() * Math::Vector3(1.0f, 1.0f, 0.0f);
  EXPECT_NEAR(p.x, -1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
}

TEST_F(LayerTest, UnloadRemovesObjectsAndStaticShapesOnce) {
  const Handle object = Logged("wall");
  GiveBody(*object);
  layer->AddGameObject(object.Get());
  layer->Update(0.0f);
  layer->AddCollisionData(Math::Point2D(0, 0), Math::Point2D(10, 0), 0, 1);
  layer->AddCollisionData(Math::Point2D(0, 0), 5.0f, 0, 2);
  log.clear();
  layer->Unload();
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(object->GetPhysicsId(), 0);
  // Slots count from 1, so these are the segment and the circle added above.
  EXPECT_EQ(layer->GetLayerCollision()->GetStaticLineSegment(1), nullptr);
  EXPECT_EQ(layer->GetLayerCollision()->GetStaticCircle(1), nullptr);
  EXPECT_TRUE(layer->IsUnloaded());
  // Unloading destroys the objects without calling OnEnd, unlike removal through Update.
  EXPECT_EQ(log, HookLog{});
  EXPECT_EQ(layer->GetGameObjectsCount(), 1);  // references stay until the layer goes
}

TEST_F(LayerTest, CollisionPropertiesReachTheGrid) {
  layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);
  const Collision2D::CollisionGrid& grid = layer->GetLayerCollision()->GetGrid();
  // One more than the plain division in each direction: 600 / 100 gives 6 and 7 rows, 800 / 100
  // gives 8 and 9 columns.
  EXPECT_EQ(grid.GetRows(), 7);
  EXPECT_EQ(grid.GetColumns(), 9);
}

TEST_F(LayerTest, StaticCollisionFileFillsTheLayersCollisionLayer) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "zept layer test";
  fs::create_directories(folder);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the layer reads the file.
  std::ofstream(folder / "level0_layer1.txt") << "w 1 -400,-300,400,-300,0,7 c 1 0,0,20,-1,3";
  // The path has spaces in its folder and a backslash before the file name, so the reader has to
  // cope with both.
  layer->ReadInformation_StaticCollision((folder.string() + "\\level0_layer1.txt").c_str());
  const Collision2D::CollisionLayer* target = layer->GetLayerCollision();
  ASSERT_NE(target->GetStaticLineSegment(1), nullptr);
  EXPECT_EQ(target->GetStaticLineSegment(1)->GetUserId(), 7u);
  ASSERT_NE(target->GetStaticCircle(1), nullptr);
  // The -1 in the file comes back as 255, its value in an unsigned byte.
  EXPECT_EQ(target->GetStaticCircle(1)->GetZCollision(), 255);
  fs::remove_all(folder);
}

TEST_F(LayerTest, AnObjectOutlivingItsLayerNamesNoLayer) {
  const Handle pending = Logged("pending");
  layer->AddGameObject(pending.Get());
  // Drops the only handle to the layer. The queued object survives through the test's handle and
  // must have its link to the layer cleared, or the Destroy below would reach a layer that no
  // longer exists.
  layer = nullptr;
  EXPECT_EQ(pending->GetLayer(), nullptr);
  pending->Destroy();
  EXPECT_TRUE(pending->IsDestroyPending());
}

// --- Static-collision display -------------------------------------------------------

class CollisionDisplayTest : public LayerTest {
 protected:
  void AddSegment(float x) { layer->AddCollisionData(Math::Point2D(x, 0), Math::Point2D(x, 10), 0, 0); }
  // Centre and radius both depend on x, so a circle shown by the wrong entry differs in both.
  void AddCircle(float x) { layer->AddCollisionData(Math::Point2D(x, 1), 2.0f + x, 0, 0); }
  // Entry i - 1 must show slot i: the same geometry, or null for an emptied slot.
  void ExpectAlignedWithSlots() {
    const Collision2D::CollisionLayer* shapes = layer->GetLayerCollision();
    const auto& lines = layer->GetSegmentDisplay();
    // The collision layer's number is one more than its last slot, because slots start at 1: with
    // three segments it is 4 and the display has three entries.
    ASSERT_EQ(static_cast<int>(lines.size()), shapes->GetLineSegmentsNumber() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "segment slot " << i + 1);
      const auto* shape = shapes->GetStaticLineSegment(static_cast<int>(i) + 1);
      // Both must be null or neither, which catches a gap that was closed up as well as a shape
      // left without a display object.
      ASSERT_EQ(lines[i] == nullptr, shape == nullptr);
      if (!shape) continue;
      EXPECT_EQ(lines[i]->GetStartPoint(), shape->GetLineSegment()->pointA);
      EXPECT_EQ(lines[i]->GetEndPoint(), shape->GetLineSegment()->pointB);
    }
    const auto& circles = layer->GetCircleDisplay();
    ASSERT_EQ(static_cast<int>(circles.size()), shapes->GetCirclesNumber() - 1);
    for (std::size_t i = 0; i < circles.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "circle slot " << i + 1);
      const auto* shape = shapes->GetStaticCircle(static_cast<int>(i) + 1);
      ASSERT_EQ(circles[i] == nullptr, shape == nullptr);
      if (!shape) continue;
      EXPECT_EQ(circles[i]->GetPosition(), shape->GetCircle()->center);
      EXPECT_EQ(circles[i]->GetRadius(), shape->GetCircle()->radius);
    }
  }
  // May contain null for emptied slots; the tests that dereference the result remove no shapes
  // first.
  std::vector<GameObject*> DisplayObjects() const {
    std::vector<GameObject*> all;
    for (const auto& line : layer->GetSegmentDisplay()) all.push_back(line.Get());
    for (const auto& circle : layer->GetCircleDisplay()) all.push_back(circle.Get());
    return all;
  }
};

TEST_F(CollisionDisplayTest, ShowsEveryStaticShapeInTheDisplayColourFromTheNextUpdate) {
  const Math::Color red(1.0f, 0.0f, 0.0f, 0.5f);
  layer->SetCollisionDataColor(red);
  AddSegment(0.0f);
  AddSegment(5.0f);
  AddCircle(3.0f);
  layer->SetVisibleCollisionData(true);
  EXPECT_TRUE(layer->GetVisibleCollisionData());
  // The display objects exist as soon as the display is switched on; only their attachment waits
  // for the update.
  ExpectAlignedWithSlots();
  EXPECT_EQ(layer->GetGameObjectsCount(), 0) << "attached at the next update";
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 3);
  for (GameObject* display : DisplayObjects()) {
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetLayer(), layer.Get());
    EXPECT_TRUE(display->GetVisible());
    EXPECT_EQ(display->GetModulationColor(), red);
  }
  // The colour reaches the drawn primitive through the object's update.
  EXPECT_EQ(layer->GetSegmentDisplay()[1]->GetEngineLines()->GetColor(), red);
  EXPECT_EQ(layer->GetCircleDisplay()[0]->GetEngineCircle()->GetColor(), red);
}

TEST_F(CollisionDisplayTest, SwitchedOnAgainAddsOnlyTheShapesAddedSince) {
  AddSegment(0.0f);
  AddCircle(1.0f);
  layer->SetVisibleCollisionData(true);
  // The first call's display objects are still queued here, so what is already shown has to be
  // judged by the display lists and not by the attached objects.
  layer->SetVisibleCollisionData(true);
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 2) << "no duplicates";
  AddSegment(7.0f);
  // Calling this while the display is already on brings it up to date with the new segment.
  layer->SetVisibleCollisionData(true);
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 3);
  ExpectAlignedWithSlots();
}

// A removed shape leaves its slot empty; the display keeps a null entry
// there, so the shapes after it are still shown by their own entries, and
// switching off passes over the gap.
TEST_F(CollisionDisplayTest, AnEmptiedSlotKeepsLaterShapesAlignedAndOffPassesOverIt) {
  for (float x : {0.0f, 1.0f, 2.0f}) {
    AddSegment(x);
    AddCircle(x);
  }
  Collision2D::CollisionLayer* shapes = layer->GetLayerCollision();
  // With segment 2 and circle 1 removed, the segment entries read shape, null, shape and the
  // circle entries null, shape, shape. That leaves four shapes, and the two added below make the
  // six expected after the update.
  shapes->RemoveStaticLineSegment(2);
  shapes->RemoveStaticCircle(1);
  layer->SetVisibleCollisionData(true);
  ExpectAlignedWithSlots();
  AddSegment(9.0f);
  AddCircle(9.0f);
  layer->SetVisibleCollisionData(true);
  ExpectAlignedWithSlots();
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 6);

  const std::vector<GameObject*> shown = DisplayObjects();
  layer->SetVisibleCollisionData(false);
  EXPECT_FALSE(layer->GetVisibleCollisionData());
  // The lists empty at once, while the objects themselves leave the layer at the next update.
  EXPECT_TRUE(layer->GetSegmentDisplay().empty());
  EXPECT_TRUE(layer->GetCircleDisplay().empty());
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 0);
  // Off and on again shows every shape once more.
  layer->SetVisibleCollisionData(true);
  ExpectAlignedWithSlots();
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 6);
}

TEST_F(CollisionDisplayTest, ADisplayObjectDestroyedElsewhereIsStillSafeToSwitchOff) {
  AddSegment(0.0f);
  layer->SetVisibleCollisionData(true);
  layer->Update(0.0f);
  layer->GetSegmentDisplay()[0]->Destroy();
  layer->Update(0.0f);
  EXPECT_EQ(layer->GetGameObjectsCount(), 0);
  // The display list's handle keeps the object alive after the layer has removed it, so switching
  // off meets an object that has already ended and still has to empty the list.
  EXPECT_TRUE(layer->GetSegmentDisplay()[0]->IsDestroyed());
  layer->SetVisibleCollisionData(false);
  EXPECT_TRUE(layer->GetSegmentDisplay().empty());
}

TEST_F(CollisionDisplayTest, TheDisplayColourRecoloursShownObjects) {
  AddSegment(0.0f);
  AddCircle(0.0f);
  layer->SetVisibleCollisionData(true);
  const Math::Color green(0.0f, 1.0f, 0.0f, 1.0f);
  layer->SetCollisionDataColor(green);
  // No update has run, so the new colour must reach display objects that are still queued.
  for (GameObject* display : DisplayObjects()) EXPECT_EQ(display->GetModulationColor(), green);
  layer->SetLayerPartitionColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(layer->GetLayerPartitionColor(), Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(layer->GetCollisionDataColor(), green) << "the partition colour is its own";
}

// --- Record ---------------------------------------------------------------------

std::vector<std::uint8_t> Saved(Core::Object* object) {
  // WriteObject puts the object's class reference ahead of its contents, whereas the tests that
  // call Save directly get the contents alone.
  Core::MemoryFile file;
  file.WriteObject(object);
  return file.GetBuffer().bytes;
}

TEST_F(LayerTest, RecordWithObjectsInBothMapsAndBothPendingListsRoundTrips) {
  layer->SetName("layer1");
  layer->SetScale(1.5f, 0.5f);
  layer->SetIndex(1);
  layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);
  layer->SetCollisionDataColor({1.0f, 0.0f, 0.0f, 1.0f});
  const Handle attached = Logged("pusher");
  const Handle leaving = Logged("shell");
  const Handle arriving = Logged("shell");
  const Handle renamed = Logged("gone");
  // These three become attached; "arriving" is added after the update and stays queued, and
  // "leaving" is destroyed after it. The record therefore holds one waiting arrival and one
  // waiting removal.
  for (const Handle& object : {attached, leaving, renamed}) layer->AddGameObject(object.Get());
  layer->Update(0.0f);
  renamed->SetName("elsewhere");
  renamed->SetName("gone2");  // "elsewhere" leaves the lookup
  leaving->Destroy();
  layer->AddGameObject(arriving.Get());
  // Links an attached object with a queued one, so the record must restore a reference that
  // crosses from one list to the other.
  attached->Mount(arriving.Get());

  const std::vector<std::uint8_t> once = Saved(layer.Get());
  Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
  const Core::SmartPtr<Layer> loaded(dynamic_cast<Layer*>(in.ReadObject()));
  ASSERT_FALSE(in.HasFailed());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(in.GetRemaining(), 0);
  // Saving the loaded layer must give the same bytes, so whatever the record holds has survived
  // the load.
  EXPECT_EQ(Saved(loaded.Get()), once);

  EXPECT_EQ(loaded->GetName(), "layer1");
  // The object awaiting removal still counts as attached and the arrival does not yet.
  EXPECT_EQ(loaded->GetGameObjectsCount(), 3);
  EXPECT_EQ(loaded->GetGroup()->GetChildCount(), 3);
  Layer::GameObjectList found;
  loaded->GetGameObjectsByName("shell", found);
  ASSERT_EQ(found.size(), 1u);  // the leaving one has left the name already
  EXPECT_EQ(found[0]->GetMountSupport(), loaded->FindObjectByName<GameObject>("pusher"));
  EXPECT_EQ(found[0]->GetLayer(), loaded.Get());
  loaded->GetGameObjectsByName("elsewhere", found);
  EXPECT_TRUE(found.empty());

  // The pending lists are carried out at the next update.
  loaded->Update(0.0f);
  // One leaves and one arrives, so the count is 3 again; the check on "shell" below tells the
  // right one stayed.
  EXPECT_EQ(loaded->GetGameObjectsCount(), 3);
  loaded->GetGameObjectsByName("shell", found);
  EXPECT_FALSE(found[0]->IsDestroyed());
}

TEST_F(LayerTest, RecordByteImageOfAnEmptyLayer) {
  layer->SetName("Menu_HUD");
  Core::MemoryFile file;
  layer->Save(file);
  Testing::ByteImage expected;
  expected << "Menu_HUD";
  expected.F32s({0.0f, 1.0f, 1.0f, 0.0f}).U32(0).U8(0).U8(layer->GetCollisionLayerIndex());
  // Four empty lists: the names, the objects by id, and the two queues of pending work.
  expected.U32(0).U32(0).U32(0).U32(0);
  expected.U8(0).U8(0).F32s({0, 0, 0, 1, 0, 0, 0, 1}).Point({0, 0}).I32(1).I32(1).I32(1);
  EXPECT_EQ(file.GetBuffer().bytes, expected.bytes);
}

// A record may list, beside the names its objects have, names that no
// object of the layer has any longer, each with no objects: such a record
// loads as the layer it describes, without them, and saved again it lists
// only the name its object has.
TEST_F(LayerTest, ARecordListingNamesNoObjectHasLoadsWithoutThem) {
  const Handle live(ENGINE_NEW GameObject());
  live->SetName("live");
  // The object is the first one written in this stream and also in the image below, where the
  // layer's contents stand without a reference of their own. It is number 1 in both, so these
  // bytes can be appended unchanged.
  const std::vector<std::uint8_t> liveRecord = Saved(live.Get());
  // The names in the order the lookup keeps them, each with its object count.
  const auto image = [&](const std::vector<std::pair<const char*, std::uint32_t>>& names) {
    Testing::ByteImage image;
    image << "layer";
    image.F32s({0, 1, 1, 0}).U32(0).U8(0).U8(0);
    image.U32(static_cast<std::uint32_t>(names.size()));
    for (const auto& [name, count] : names) {
      image << name;
      image.U32(count);
      if (count == 1) image.Append(liveRecord);
    }
    // The object was written whole under its name, so the list by id refers back to it as number
    // 1.
    image.U32(1).U32(live->GetID()).Reference("Vantrel::GameObject", 1);
    image.U32(0).U32(0).U8(0).U8(0).F32s({0, 0, 0, 1, 0, 0, 0, 1}).Point({0, 0}).I32(1).I32(1).I32(1);
    return image.bytes;
  };
  // Of the four names only "live" has an object; the other three carry a count of 0.
  const std::vector<std::uint8_t> earlier = image({{"bullet1", 0}, {"bullet2", 0}, {"live", 1}, {"old", 0}});
  const Core::SmartPtr<Layer> loaded(ENGINE_NEW Layer());
  Core::MemoryFile in(earlier.data(), static_cast<int>(earlier.size()));
  loaded->Load(in);
  ASSERT_FALSE(in.HasFailed());
  EXPECT_EQ(in.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetNamesCount(), 1u);
  EXPECT_NE(loaded->FindObjectByName<GameObject>("live"), nullptr);
  EXPECT_EQ(loaded->FindObjectByName<GameObject>("old"), nullptr);
  Core::MemoryFile again;
  loaded->Save(again);
  // Comparing against the image with one name shows that dropping the empty names changed nothing
  // else in the record.
  EXPECT_EQ(again.GetBuffer().bytes, image({{"live", 1}}));
}

TEST_F(LayerTest, AReferenceThatIsNotAGameObjectFailsTheStream) {
  Testing::ByteImage image;
  image << "x";
  image.F32s({0, 1, 1, 0}).U32(0).U8(0).U8(0);
  image.U32(1) << "name";
  image.U32(1);
  // A valid engine object, but of a class that is not a GameObject, put where the name's list
  // expects one. The rest of the image is well formed, so the type alone must fail the stream.
  const Core::SmartPtr<Core::Object> node(ENGINE_NEW Engine::TransformationGroup());
  image.Append(Saved(node.Get()));
  image.U32(0).U32(0).U32(0).U8(0).U8(0).F32s({0, 0, 0, 1, 0, 0, 0, 1}).Point({0, 0}).I32(1).I32(1).I32(1);
  const Core::SmartPtr<Layer> loaded(ENGINE_NEW Layer());
  Core::MemoryFile in(image.bytes.data(), static_cast<int>(image.bytes.size()));
  loaded->Load(in);
  EXPECT_TRUE(in.HasFailed());
  Layer::GameObjectList found;
  loaded->GetGameObjectsByName("name", found);
  // The wrong object must not have been entered under the name either.
  EXPECT_TRUE(found.empty());
}

}  // namespace
