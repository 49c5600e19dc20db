#pragma once

// The pusher's scene with the shell template, for the tests of the arm, the
// shells and the aim line: a wall of user id 1 at x 300, "camera0" at (0, 0),
// viewport 0 of 800 x 600, and a mouse the test aims at world points.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Input_Mouse.h"
#include "MyGameTestSupport.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_PusherClass.h"
#include "Physics_MassProperties.h"
#include "PusherScene.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace MyGameTest {

constexpr float ShellWallX = 300.0f;
constexpr float StepDt = 1.0f / 60.0f;

// Runs a callback at its place in the step: as a layer-2 object it updates
// after every object of "layer1" (the arm, the pusher and the shells) and
// before physics and collision.
class StepProbe : public Vantrel::GameObject {
 public:
  std::function<void()> onUpdate;
  void OnUpdate(float) override {
    if (onUpdate) onUpdate();
  }
};

// A box whose four sides hold shells (user id 1), with the side's half length.
inline const Collision2D::CollisionActor& HoldingBoxActor(float half) {
  static std::map<float, std::unique_ptr<Collision2D::CollisionActor>> actors;
  std::unique_ptr<Collision2D::CollisionActor>& actor = actors[half];
  if (!actor) {
    CollisionTest::FrameSpec frame = CollisionTest::SolidBoxFrame(half);
    for (CollisionTest::SegmentSpec& side : frame.segments) side.userId = 1;
    actor = CollisionTest::MakeActor(frame);
  }
  return *actor;
}

// The helpers are public: table cases arrange the scene through them.
class ShellTest : public MyGameTestBase {
 public:
  // The game in the scene's level with the pusher standing still; the next
  // pass runs a whole step. `extra` adds a test's own objects to a layer.
  void Play(PusherScene::Options options = {}, FixtureFactory::Content extra = nullptr) {
    options.rightWallX = ShellWallX;
    options.shellTemplate = true;
    Boot([options, extra](MyLevelFactory& factory, std::uint32_t index, int layer) {
      LoadScreenEverywhere(factory, index, layer);
      PusherScene::AddContent(factory, index, layer, options);
      if (extra && index == options.levelIndex) extra(factory, index, layer);
    });
    GoTo(MyLevelFactory::LevelName(options.levelIndex));
    ASSERT_NE(Pusher(), nullptr);
    ASSERT_NE(Arm(), nullptr);
  }

  static PusherClass* Pusher() { return Vantrel::FindObjectByName<PusherClass>("pusher"); }
  static ArmClass* Arm() { return Vantrel::FindObjectByName<ArmClass>("arm"); }
  static BulletClass* Template() { return Vantrel::FindObjectByName<BulletClass>("vovoOrb"); }
  static std::vector<BulletClass*>& Queue() { return Arm()->liveShells; }
  Vantrel::Layer& Layer(std::uint32_t index) const { return *game->GetCurrentLevel()->GetLayer(index); }

  // The mouse on the client pixel over world point (x, y), with the camera
  // at (0, 0) and the view's centre at pixel (400, 300).
  void AimAt(float x, float y) { harness->MoveMouse(static_cast<int>(x) + 400, static_cast<int>(y) + 300); }
  // The mouse this many whole units from the arm.
  void AimFromArm(float dx, float dy) {
    AimAt(static_cast<float>(static_cast<int>(Arm()->GetPositionX())) + dx,
          static_cast<float>(static_cast<int>(Arm()->GetPositionY())) + dy);
  }
  // The button down for one step, up before the next.
  void Click(int button) {
    harness->PressMouseButton(button);
    harness->RunPass();
    harness->ReleaseMouseButton(button);
  }
  // `count` passes of 1/60 s, one step each.
  void Steps(int count) { harness->RunPasses(count); }

  // A shot at the world point, reload waived: the clone made in this step.
  BulletClass* FireAt(float x, float y) {
    AimAt(x, y);
    Arm()->reloadCounter = Arm()->reloadFrames;
    const std::size_t before = Queue().size();
    Click(Input::Mouse::LeftButton);
    return Queue().size() > before ? Queue().back() : nullptr;
  }
  // Steps until the shell sticks (at most `limit` steps); false if it did not.
  bool UntilStuck(const BulletClass* shell, int limit = 60) {
    for (int step = 0; step < limit && shell->state == BulletClass::Flying; ++step) harness->RunPass();
    return shell->state == BulletClass::Stuck;
  }

  // Steps until the shell sticks (at most `limit` steps): where it stood
  // before the update that stuck it, on the contact the collision stage found.
  Math::Point2D ContactBeforeSticking(const BulletClass* shell, int limit = 30) {
    Math::Point2D before = shell->GetPosition();
    for (int step = 0; step < limit && shell->state == BulletClass::Flying; ++step) {
      before = shell->GetPosition();
      harness->RunPass();
    }
    return before;
  }

  // A shell queued behind the others as the arm queues a shot, already in
  // the given state at (x, y): a stuck one waits, a flying one has no speed
  // and hangs where it is. It joins its layer at the next step.
  BulletClass* Plant(float x, float y, std::int32_t state = BulletClass::Stuck) {
    const Core::SmartPtr<BulletClass> shell(Template()->Clone());
    shell->fired = 1;
    shell->state = state;
    shell->SetPosition(x, y);
    // Only a flying shell has a trail.
    if (state != BulletClass::Flying && shell->GetTrail()) shell->GetTrail()->Destroy();
    EXPECT_TRUE(Layer(1).AddGameObject(shell.Get()));
    Queue().push_back(shell.Get());
    return shell.Get();
  }

  // Every queued shell is a live object of a layer.
  static void ExpectQueueLive() {
    for (const BulletClass* shell : Queue()) {
      ASSERT_NE(shell->GetLayer(), nullptr);
      EXPECT_FALSE(shell->IsDestroyed());
      EXPECT_FALSE(shell->IsDestroyPending());
    }
  }

  // A probe in layer 2, running from the next step on.
  StepProbe& AddProbe(std::function<void()> onUpdate) {
    auto* probe = ENGINE_NEW StepProbe();
    probe->onUpdate = std::move(onUpdate);
    Layer(2).AddGameObject(probe);
    return *probe;
  }
};

// A sprite with a collision box whose sides hold shells, a rigid body of mass
// 1 and no forces, at (x, y) in `layer`; it sees the shells' depth.
template <typename SpriteClass = Vantrel::Sprite>
SpriteClass* AddHoldingBox(Vantrel::Layer& layer, const char* name, float x, float y, float half = 20.0f) {
  auto* box = ENGINE_NEW SpriteClass();
  box->SetName(name);
  box->SetPosition(x, y);
  auto* shape = CollisionTest::NewBox(HoldingBoxActor(half));
  shape->SetCanCollid(PusherScene::ShellDepth, 1);
  box->AddCollision(shape, layer.GetCollisionLayerIndex());
  Physics2D::MassProperties mass(1.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
  box->AddPhysicalProperties(&mass, 0);
  layer.AddGameObject(box);
  return box;
}

}  // namespace MyGameTest
