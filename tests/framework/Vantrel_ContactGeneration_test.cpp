// The first whole physics scene on the harness: a layer reads its floor from
// a static-collision file, boxes with bodies and gravity fall on it and on
// each other, the game's contact rule turns their collision results into
// contacts, and the objects answer what they touched.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "Collision_DynamicObject.h"
#include "CollisionLayerTestSupport.h"
#include "FrameworkTestGame.h"
#include "GamePhysicsSettings.h"
#include "Math_Vector3.h"
#include "Physics_GravityForce.h"
#include "Physics_RigidBody.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace FrameworkTest {
namespace {

using Vantrel::GameObject;
using Vantrel::Layer;

constexpr float FloorY = -300.0f;
constexpr std::uint32_t FloorUserId = 7;
constexpr float HalfBox = 20.0f;
// 9.8 at the game's physics scale, in world units per second squared.
constexpr float Gravity = 9.8f * GamePhysics::Scale;

// A square of side 40 about its centre, the object's origin, as the game's
// sprites keep their shapes.
Collision2D::CollisionActor& BoxActor() {
  static std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    return CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(HalfBox));
  }();
  return *actor;
}

// The box's bottom side alone: what lands on a floor flat touches it at its
// two ends and nowhere else.
Collision2D::CollisionActor& PlankActor() {
  static std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    CollisionTest::FrameSpec plank = CollisionTest::SolidBoxFrame(HalfBox);
    plank.segments.resize(1);
    return CollisionTest::MakeActor(plank);
  }();
  return *actor;
}

struct BoxSpec {
  const char* name;
  float x;
  float y;
  bool body = true;
  std::uint8_t collisionType = 1;
  bool gravity = true;
  bool plank = false;
};

// One layer on an 800 x 600 area with the file's floor, and the boxes.
class Scene {
 public:
  explicit Scene(std::vector<BoxSpec> boxes) : boxes(std::move(boxes)) {
    namespace fs = std::filesystem;
    folder = fs::temp_directory_path() / "zept contact scene";
    fs::create_directories(folder);
    std::ofstream(folder / "level0_layer0.txt") << "w 1 -400,-300,400,-300,0,7";
  }
  ~Scene() { std::filesystem::remove_all(folder); }

  Vantrel::Level* Build() const {
    Vantrel::Game* game = Vantrel::Game::GetInstance();
    GamePhysics::Apply(*game->GetPhysicsEngine());
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Layer(0.0f);
    level->AddLayer(layer);
    layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);
    layer->ReadInformation_StaticCollision((folder.string() + "\\level0_layer0.txt").c_str());
    for (const BoxSpec& spec : boxes) AddBox(*layer, spec);
    return level;
  }

  static GameObject* AddBox(Layer& layer, const BoxSpec& spec) {
    auto* box = ENGINE_NEW GameObject();
    box->SetName(spec.name);
    box->SetPosition(spec.x, spec.y);
    const Collision2D::CollisionActor& actor = spec.plank ? PlankActor() : BoxActor();
    Collision2D::DynamicObject* shape = CollisionTest::NewBox(actor, spec.collisionType);
    shape->SetCollisionThickness(GamePhysics::Thickness);
    box->AddCollision(shape, layer.GetCollisionLayerIndex());
    if (spec.body) {
      Physics2D::MassProperties mass(1.0f, 1.0f * (40.0f * 40.0f + 40.0f * 40.0f) / 12.0f, {0.0f, 0.0f});
      box->AddPhysicalProperties(&mass, 0);
      if (spec.gravity) box->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
    }
    layer.AddGameObject(box);
    return box;
  }

 private:
  std::vector<BoxSpec> boxes;
  std::filesystem::path folder;
};

struct ContactCall {
  GameObject* a;
  GameObject* b;
  float restitution;
  float friction;
  std::uint8_t oneWayOnEntry;
};

// A game whose contact rule the test writes; every call is noted as it came in.
class RuleGame : public Vantrel::Game {
 public:
  using Rule = std::function<bool(GameObject*, GameObject*, float*, float*)>;
  explicit RuleGame(Vantrel::LevelFactory* factory)
      : Vantrel::Game(factory, Harness::GameHarness::DefaultSettings(), 0) {}

  bool OnContact(GameObject* a, GameObject* b, float* restitution, float* friction) override {
    calls.push_back({a, b, *restitution, *friction, Vantrel::oneWayCollision});
    return rule ? rule(a, b, restitution, friction) : Vantrel::Game::OnContact(a, b, restitution, friction);
  }
  void OnPostCollision(float) override {
    if (afterCollision) afterCollision();
  }

  Rule rule;
  std::function<void()> afterCollision;
  std::vector<ContactCall> calls;
};

class ContactSceneTest : public FrameworkTest {
 protected:
  RuleGame& Start(std::vector<BoxSpec> boxes) {
    scene = std::make_unique<Scene>(std::move(boxes));
    const Scene* built = scene.get();
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Scene", [built](std::uint32_t) { return built->Build(); }}};
    RuleGame& game = harness->Start<RuleGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
    harness->Boot();
    return game;
  }
  void TearDown() override {
    harness.reset();
    scene.reset();
    FrameworkTest::TearDown();
  }
  static GameObject* Find(const char* name) { return Vantrel::FindObjectByName<GameObject>(name); }
  static Physics2D::PhysicsEngine& Physics() { return *Vantrel::Game::GetInstance()->GetPhysicsEngine(); }
  static Physics2D::RigidBody* BodyOf(const GameObject& object) {
    return Physics().GetRigidBody(object.GetPhysicsId()).Get();
  }
  static float VelocityY(const GameObject& object) {
    Math::Vector2D v;
    object.GetVelocity(&v);
    return v.y * Physics().GetScale();
  }
  // Contacts of this step between the body of `a` (first) and `body2`.
  static int ContactsBetween(const GameObject& a, const Physics2D::RigidBody* body2) {
    int count = 0;
    for (const auto& contact : Physics().GetContacts()) {
      if (contact->GetBody1() == BodyOf(a) && contact->GetBody2() == body2) ++count;
    }
    return count;
  }
  // Steps until `met` holds after a step, at most 4 s; the rule's calls are
  // those of that last step.
  template <typename Condition>
  bool StepUntil(Condition met) {
    RuleGame& game = static_cast<RuleGame&>(harness->GetGame());
    for (int step = 0; step < 240; ++step) {
      game.calls.clear();
      harness->RunPass();
      if (met()) return true;
    }
    return false;
  }
  int Seconds(float s) { return harness->RunPasses(static_cast<int>(s * 60.0f + 0.5f)); }

  std::unique_ptr<Scene> scene;
};

TEST_F(ContactSceneTest, EveryStepTheBodysPoseReachesTheCollisionObjectAndTheNode) {
  RuleGame& game = Start({{"box1", 0.0f, -200.0f}});
  GameObject* box = Find("box1");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetPhysicsId(), 0);
  Collision2D::DynamicObject* collision = box->GetCollisionObject();
  ASSERT_NE(collision, nullptr);
  const Math::Point2D center = box->GetCenter();
  int checked = 0;
  // Between the collision update and the post-collision update: the sweep
  // ended where integration put the body.
  game.afterCollision = [&] {
    EXPECT_EQ(collision->GetPosition(), BodyOf(*box)->GetPosition() - center);
    EXPECT_EQ(collision->GetOrientation(), BodyOf(*box)->GetOrientation());
    ++checked;
  };
  for (int step = 0; step < 120; ++step) {
    harness->RunPass();
    const Math::Point2D body = BodyOf(*box)->GetPosition();
    ASSERT_EQ(collision->GetOldPosition(), body - center) << "step " << step;
    ASSERT_EQ(collision->GetOldOrientation(), BodyOf(*box)->GetOrientation()) << "step " << step;
    ASSERT_EQ(box->GetPosition(), body);
    const Math::Vector3 node = box->GetSceneNode()->GetLocalTransform() * Math::Vector3(center.x, center.y, 0.0f);
    ASSERT_NEAR(node.x, body.x, 1e-3f);
    ASSERT_NEAR(node.y, body.y, 1e-3f);
  }
  EXPECT_EQ(checked, 120);
}

// Three seconds after the drop the box rests flat on the floor. Resting, it
// still hops in place: a contact is made only in a step in which the box
// moved into the floor, and the contact's restitution answers every approach,
// so a step of contact, which sends the box up at 0.3 of its approach speed,
// alternates with a free step in which gravity brings it back. That keeps
// its world velocity within one step of gravity (here between +0.57 and
// -1.88 units per second) and its own velocity, the world's over the physics
// scale, far below 1. Every step of contact asks the rule once for each
// intersection point of the floor result, both lower corners among them.
TEST_F(ContactSceneTest, ABoxDroppedOnTheFileFloorRestsOnItAfterThreeSeconds) {
  RuleGame& game = Start({{"box1", 0.0f, -200.0f}});
  GameObject* box = Find("box1");
  Seconds(2.5f);
  int stepsWithContacts = 0;
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(step);
    game.calls.clear();
    harness->RunPass();
    ASSERT_NEAR(box->GetPositionY() - HalfBox, FloorY, 2.0f);
    EXPECT_NEAR(box->GetRotationAngle(), 0.0f, 0.01f);
    Math::Vector2D velocity;
    ASSERT_TRUE(box->GetVelocity(&velocity));
    EXPECT_LT(std::fabs(velocity.y), 1.0f);
    EXPECT_LE(std::fabs(VelocityY(*box)), Gravity / 60.0f);
    const Vantrel::CollisionResults results = box->GetCollisionResults();
    if (game.calls.empty()) {
      EXPECT_EQ(results.GetNumberOfCollidedLineSegments(), 0);
      continue;
    }
    ++stepsWithContacts;
    ASSERT_EQ(results.GetNumberOfCollidedLineSegments(), 1);
    EXPECT_TRUE(results.IsCollidedWithLineSegment(FloorUserId));
    const Collision2D::LNS_C* floor = results.GetCollidedLineSegmentData(0);
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(game.calls.size(), static_cast<std::size_t>(floor->numberOfIntersectedPoints));
    for (const ContactCall& call : game.calls) {
      EXPECT_EQ(call.a, box);
      EXPECT_EQ(call.b, nullptr);
      EXPECT_EQ(call.restitution, 0.3f);
      EXPECT_EQ(call.friction, 0.5f);
    }
    bool left = false;
    bool right = false;
    for (std::size_t k = 0; k < game.calls.size(); ++k) {
      left = left || std::fabs(floor->contactPoint[k].x - (box->GetPositionX() - HalfBox)) < 0.1f;
      right = right || std::fabs(floor->contactPoint[k].x - (box->GetPositionX() + HalfBox)) < 0.1f;
    }
    EXPECT_TRUE(left && right);
    EXPECT_GE(ContactsBetween(*box, Physics().GetStaticBody()), floor->numberOfIntersectedPoints);
    EXPECT_EQ(static_cast<int>(Physics().GetContacts().size()), ContactsBetween(*box, Physics().GetStaticBody()));
  }
  EXPECT_GE(stepsWithContacts, 15);
}

// A resting object whose floor result holds exactly two intersection points
// (a box's result also names the corners its sides share) asks the rule
// exactly twice in every step of contact, each call making its own contact.
TEST_F(ContactSceneTest, APlankRestingOnTheFloorAsksTheRuleTwiceInEveryStepOfContact) {
  RuleGame& game = Start({{"plank", 0.0f, -200.0f, true, 1, true, true}});
  GameObject* plank = Find("plank");
  Seconds(2.5f);
  int stepsWithContacts = 0;
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(step);
    game.calls.clear();
    harness->RunPass();
    ASSERT_NEAR(plank->GetPositionY() - HalfBox, FloorY, 2.0f);
    if (game.calls.empty()) continue;
    ++stepsWithContacts;
    const Collision2D::LNS_C* floor = plank->GetCollisionResults().GetCollidedLineSegmentData(0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->numberOfIntersectedPoints, 2);
    ASSERT_EQ(game.calls.size(), 2u);
    for (const ContactCall& call : game.calls) {
      EXPECT_EQ(call.a, plank);
      EXPECT_EQ(call.b, nullptr);
      EXPECT_EQ(call.restitution, 0.3f);
      EXPECT_EQ(call.friction, 0.5f);
    }
    EXPECT_EQ(ContactsBetween(*plank, Physics().GetStaticBody()), 2);
  }
  EXPECT_GE(stepsWithContacts, 15);
}

TEST_F(ContactSceneTest, TheFloorOfTheFileStopsTheBoxWithOneContactPerIntersectionPoint) {
  RuleGame& game = Start({{"box1", 0.0f, -200.0f}});
  GameObject* box = Find("box1");
  ASSERT_TRUE(StepUntil([&] { return box->GetCollisionResults().GetNumberOfCollidedLineSegments() > 0; }));
  const Vantrel::CollisionResults results = box->GetCollisionResults();
  EXPECT_TRUE(results.IsCollidedWithLineSegment(FloorUserId));
  EXPECT_FALSE(results.IsCollidedWithLineSegment(FloorUserId + 1));
  const Collision2D::LNS_C* floor = results.GetCollidedLineSegmentData(0);
  ASSERT_NE(floor, nullptr);
  ASSERT_GE(floor->numberOfIntersectedPoints, 2);
  EXPECT_TRUE(results.IsMyLineSegmentCollided(floor->myLineSegmentUserId[0]));
  EXPECT_FALSE(results.IsMyLineSegmentCollided(3));  // the top stays clear
  const auto points = static_cast<std::size_t>(floor->numberOfIntersectedPoints);
  ASSERT_EQ(game.calls.size(), points);
  for (const ContactCall& call : game.calls) {
    EXPECT_EQ(call.a, box);
    EXPECT_EQ(call.b, nullptr);
    EXPECT_EQ(call.restitution, 0.3f);
    EXPECT_EQ(call.friction, 0.5f);
  }
  ASSERT_EQ(static_cast<std::size_t>(ContactsBetween(*box, Physics().GetStaticBody())), points);
  for (const auto& contact : Physics().GetContacts()) {
    EXPECT_EQ(contact->GetPosition2(), Math::Point2D(0.0f, 0.0f));
    EXPECT_EQ(contact->GetNormal(), floor->normal[0]);
    EXPECT_EQ(contact->GetTag(), 0);
  }
  // The correction leaves the box on the floor, and the contacts turn it back.
  EXPECT_NEAR(box->GetPositionY() - HalfBox, FloorY, 0.5f);
  harness->RunPass();
  EXPECT_GT(VelocityY(*box), 0.0f);
}

TEST_F(ContactSceneTest, ARuleThatRefusesLetsTheBoxFallThrough) {
  RuleGame& game = Start({{"box1", 0.0f, -200.0f}});
  game.rule = [](GameObject*, GameObject*, float*, float*) { return false; };
  Seconds(2.0f);
  EXPECT_LT(Find("box1")->GetPositionY(), FloorY);
  EXPECT_FALSE(game.calls.empty());
  EXPECT_TRUE(Physics().GetContacts().empty());
}

TEST_F(ContactSceneTest, AOneWayContactMovesOnlyTheFallingBox) {
  // B floats: a body without gravity, which only contacts could move.
  RuleGame& game = Start({{"B", 0.0f, -200.0f, true, 1, false}, {"A", 5.0f, -100.0f}});
  GameObject* a = Find("A");
  GameObject* b = Find("B");
  game.rule = [a, b](GameObject* first, GameObject* second, float*, float*) {
    if (first == a && second == b) Vantrel::oneWayCollision = 1;
    return !(first == b && second == a);
  };
  ASSERT_TRUE(StepUntil([&] { return a->GetCollisionResults().IsCollidedWithSprite("B", true); }));
  EXPECT_GT(ContactsBetween(*a, Physics().GetStaticBody()), 0);
  EXPECT_EQ(ContactsBetween(*a, BodyOf(*b)), 0);
  for (const ContactCall& call : game.calls) EXPECT_EQ(call.oneWayOnEntry, 0);
  bool bounced = false;
  for (int step = 0; step < 10 && !bounced; ++step) {
    harness->RunPass();
    bounced = VelocityY(*a) > 0.0f;
    Math::Vector2D vb(1.0f, 1.0f);
    EXPECT_TRUE(b->GetVelocity(&vb));
    EXPECT_EQ(vb, Math::Vector2D(0.0f, 0.0f));
  }
  EXPECT_TRUE(bounced);
  EXPECT_EQ(b->GetPosition(), Math::Point2D(0.0f, -200.0f));
}

TEST_F(ContactSceneTest, WithoutTheRuleBothBodiesOfAPairArePushed) {
  RuleGame& game = Start({{"B", 0.0f, -200.0f, true, 1, false}, {"A", 5.0f, -100.0f}});
  GameObject* a = Find("A");
  GameObject* b = Find("B");
  ASSERT_TRUE(StepUntil([&] { return a->GetCollisionResults().IsCollidedWithSprite("B", true); }));
  EXPECT_GT(ContactsBetween(*a, BodyOf(*b)), 0);
  EXPECT_GT(ContactsBetween(*b, BodyOf(*a)), 0);  // B's own results, seen from its side
  for (const auto& contact : Physics().GetContacts()) EXPECT_EQ(contact->GetTag(), 1);
  bool calledFromB = false;
  for (const ContactCall& call : game.calls) calledFromB = calledFromB || (call.a == b && call.b == a);
  EXPECT_TRUE(calledFromB);
  harness->RunPass();
  Math::Vector2D vb;
  EXPECT_TRUE(b->GetVelocity(&vb));
  EXPECT_LT(vb.y, 0.0f);
}

TEST_F(ContactSceneTest, AnOtherObjectWithoutABodyStandsStillAsTheWorldDoes) {
  Start({{"shelf", 0.0f, -150.0f, false}, {"A", 5.0f, -60.0f}});
  GameObject* a = Find("A");
  ASSERT_TRUE(StepUntil([&] { return a->GetCollisionResults().IsCollidedWithSprite("shelf", true); }));
  EXPECT_GT(ContactsBetween(*a, Physics().GetStaticBody()), 0);
  EXPECT_EQ(Physics().GetContacts().size(), static_cast<std::size_t>(ContactsBetween(*a, Physics().GetStaticBody())));
  EXPECT_NEAR(a->GetPositionY(), -150.0f + 40.0f, 0.5f);
  EXPECT_EQ(Find("shelf")->GetPositionY(), -150.0f);
}

TEST_F(ContactSceneTest, ShapesAndBodiesWithoutAnOwnerCountAsTheWorld) {
  RuleGame& game = Start({{"A", 5.0f, -60.0f}});
  Vantrel::Game& running = harness->GetGame();
  // A body a script registers has no owner and no results: it is passed over.
  Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
  const Core::SmartPtr<Physics2D::RigidBody> loose(
      ENGINE_NEW Physics2D::RigidBody(mass, 0, nullptr, nullptr, nullptr));
  ASSERT_NE(Physics().AddRigidBody(loose.Get()), 0);
  // A collision object nobody owns, in A's way.
  Layer* layer = running.GetCurrentLevel()->GetLayer(0);
  auto* shelf = CollisionTest::NewBox(BoxActor());
  shelf->SetCollisionThickness(GamePhysics::Thickness);
  ASSERT_NE(running.GetCollisionEngine()->AddObject(shelf, layer->GetCollisionLayerIndex(), {0.0f, -150.0f}), 0u);
  shelf->ResetOldPose();
  GameObject* a = Find("A");
  ASSERT_TRUE(StepUntil([&] { return a->GetCollisionResults().GetNumberOfCollidedSprites(true) > 0; }));
  EXPECT_EQ(a->GetCollisionResults().GetCollidedSprite(0, true), nullptr);
  ASSERT_FALSE(game.calls.empty());
  for (const ContactCall& call : game.calls) {
    EXPECT_EQ(call.a, a);
    EXPECT_EQ(call.b, nullptr);
  }
  const int againstWorld = ContactsBetween(*a, Physics().GetStaticBody());
  EXPECT_EQ(static_cast<std::size_t>(againstWorld), game.calls.size());
  for (const auto& contact : Physics().GetContacts()) EXPECT_EQ(contact->GetPosition2(), Math::Point2D(0.0f, 0.0f));
}

TEST_F(ContactSceneTest, ARuleThatTakesAwayTheCollisionObjectEndsItsOwnersContacts) {
  RuleGame& game = Start({{"box1", 0.0f, -200.0f}});
  GameObject* box = Find("box1");
  game.rule = [](GameObject* a, GameObject*, float*, float*) {
    a->RemoveCollision();
    return true;
  };
  for (int step = 0; step < 120 && game.calls.empty(); ++step) harness->RunPass();
  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(box->GetCollisionId(), 0u);
  EXPECT_EQ(ContactsBetween(*box, Physics().GetStaticBody()), 1);
}

TEST_F(ContactSceneTest, BoundingRectanglePairsMakeNoContacts) {
  Start({{"B", 0.0f, -150.0f, false, 0}, {"A", 0.0f, -60.0f, true, 0}});
  GameObject* a = Find("A");
  bool met = false;
  for (int step = 0; step < 100; ++step) {
    harness->RunPass();
    met = met || a->GetCollisionResults().IsCollidedWithSprite("B", false);
    for (const auto& contact : Physics().GetContacts()) EXPECT_NE(contact->GetBody1(), BodyOf(*a));
  }
  EXPECT_TRUE(met);
  EXPECT_LT(a->GetPositionY(), -150.0f - 40.0f);
}

TEST_F(ContactSceneTest, ABoxOnAnotherKnowsWhatItTouchedAndForgetsItOnceApart) {
  Start({{"box2", 0.0f, -150.0f, false}, {"box1", 5.0f, -60.0f}});
  GameObject* box1 = Find("box1");
  GameObject* box2 = Find("box2");
  ASSERT_TRUE(StepUntil([&] { return box1->ObjectInCollision(); }));
  const Vantrel::CollisionResults results = box1->GetCollisionResults();
  EXPECT_TRUE(results.IsCollidedWithSprite("box2", true));
  EXPECT_FALSE(results.IsCollidedWithSprite("camera0", true));
  EXPECT_FALSE(results.IsCollidedWithSprite("box2", false));
  EXPECT_EQ(results.GetCollidedSprite(0, true), box2);
  EXPECT_EQ(results.GetCollidedSprite(results.GetNumberOfCollidedSprites(true), true), nullptr);
  EXPECT_EQ(results.GetCollidedSprite(-1, true), nullptr);
  EXPECT_TRUE(results.IsCollidedWithSpriteLineSegment(3));  // box2's top
  EXPECT_FALSE(results.IsCollidedWithSpriteLineSegment(1));
  EXPECT_TRUE(box2->GetCollisionResults().IsCollidedWithSprite("box1", true));

  box1->SetPosition(0.0f, 200.0f);
  box1->SetOldPosition({0.0f, 200.0f});
  harness->RunPass();
  const Vantrel::CollisionResults apart = box1->GetCollisionResults();
  EXPECT_EQ(apart.GetNumberOfCollidedSprites(true), 0);
  EXPECT_EQ(apart.GetNumberOfCollidedSprites(false), 0);
  EXPECT_EQ(apart.GetNumberOfCollidedLineSegments(), 0);
  EXPECT_EQ(apart.GetNumberOfCollidedCircles(), 0);
  EXPECT_EQ(apart.GetNumberOfCollidedTileMaps(), 0);
  EXPECT_FALSE(box1->ObjectInCollision());
  EXPECT_FALSE(apart.IsCollidedWithSprite("box2", true));
  EXPECT_FALSE(apart.IsCollidedWithTileMap("box2"));
  std::vector<std::uint8_t> entries{9};
  EXPECT_FALSE(apart.GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0, entries));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace FrameworkTest
