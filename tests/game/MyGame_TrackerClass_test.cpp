#include "MyGame_TrackerClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Gui_HUD.h"
#include "Math_Angles.h"
#include "MyGame_PillarClass.h"
#include "ShellTestSupport.h"

namespace MyGameTest {
namespace {

TrackerClass* Tracker() { return Vantrel::FindObjectByName<TrackerClass>("mouseTarget"); }
Vantrel::Sprite* Line() { return Vantrel::FindObjectByName<Vantrel::Sprite>("trackLine"); }
Vantrel::Sprite* Cursor() { return Vantrel::FindObjectByName<Vantrel::Sprite>("mouseCursor"); }

// A flat plate: one segment 100 long through the object's origin.
const Collision2D::CollisionActor& PlateActor() {
  static const std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    CollisionTest::FrameSpec plate;
    plate.bounds = Collision2D::QelRect(2, -50, 50, -2);
    plate.segments = {{{-50.0f, 0.0f}, {50.0f, 0.0f}, 1}};
    return CollisionTest::MakeActor(plate);
  }();
  return *actor;
}

// An object the ray may meet, at (dx, dy) from where the arm stands.
struct Target {
  const char* name;
  float dx;
  float dy;
  bool plate = false;
  float rotation = 0.0f;
};

struct TrackCase {
  const char* name;
  // The mouse, whole units from the arm.
  float mouseDx;
  float mouseDy;
  std::vector<Target> targets;
  // Where the tracker ends, from the arm's position; null: at (0, 0).
  // `base` is the whole-unit point the targets and the mouse are placed from.
  std::function<Math::Point2D(const Math::Point2D& base, const Math::Ray2D& ray)> expected;
};

// The ray's point at world x.
Math::Point2D AtX(const Math::Ray2D& ray, float x) {
  return ray.PointAt((x - ray.origin.x) / ray.direction.x);
}

// Where the ray meets the line through `centre` at `degrees`.
Math::Point2D OnTurnedLine(const Math::Ray2D& ray, const Math::Point2D& centre, float degrees) {
  const Math::Vector2D along(std::cos(degrees * Math::DegreesToRadians), std::sin(degrees * Math::DegreesToRadians));
  const Math::Vector2D toCentre(centre.x - ray.origin.x, centre.y - ray.origin.y);
  return ray.PointAt(Math::Cross(toCentre, along) / Math::Cross(ray.direction, along));
}

const TrackCase TrackCases[] = {
    {"open_space_the_wall_beyond_the_mouse", 100.0f, 10.0f, {},
     [](const Math::Point2D&, const Math::Ray2D& ray) { return AtX(ray, ShellWallX); }},
    {"a_box_before_the_wall_its_near_edge", 200.0f, 0.0f, {{"box1", 150.0f, 0.0f}},
     [](const Math::Point2D& base, const Math::Ray2D& ray) { return AtX(ray, base.x + 130.0f); }},
    {"a_box_behind_the_wall_the_wall", 200.0f, 0.0f, {{"box1", ShellWallX + 60.0f, 0.0f}},
     [](const Math::Point2D&, const Math::Ray2D& ray) { return AtX(ray, ShellWallX); }},
    {"a_later_name_that_is_nearer_wins", 200.0f, 0.0f, {{"hinge", 100.0f, 0.0f}, {"exit", 150.0f, 0.0f}},
     [](const Math::Point2D& base, const Math::Ray2D& ray) { return AtX(ray, base.x + 80.0f); }},
    {"two_objects_at_one_distance", 200.0f, 0.0f, {{"box1", 150.0f, 0.0f}, {"pillar", 150.0f, 0.0f}},
     [](const Math::Point2D& base, const Math::Ray2D& ray) { return AtX(ray, base.x + 130.0f); }},
    // Flat, the plate 20 above the ray would be missed; turned 30 degrees
    // it is met about 20 / tan 30 before its centre.
    {"a_platform_turned_30_degrees", 200.0f, 0.0f, {{"chainPlat", 150.0f, 20.0f, true, 30.0f}},
     [](const Math::Point2D& base, const Math::Ray2D& ray) {
       return OnTurnedLine(ray, Math::Point2D(base.x + 150.0f, base.y + 20.0f), 30.0f);
     }},
    {"a_flat_platform_above_the_ray_is_missed", 200.0f, 0.0f, {{"chainPlat", 150.0f, 20.0f, true, 0.0f}},
     [](const Math::Point2D&, const Math::Ray2D& ray) { return AtX(ray, ShellWallX); }},
    {"nothing_hit", -300.0f, 520.0f, {}, nullptr},
};

class TrackTest : public ShellTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackTest, SitsOnTheFirstThingTheRayMeets) {
  const TrackCase& c = GetParam();
  PusherScene::Options options;
  options.aimLine = true;
  Play(options);
  Steps(3);
  const Math::Point2D arm = Arm()->GetPosition();
  const Math::Point2D base(std::trunc(arm.x), std::trunc(arm.y));
  for (const Target& t : c.targets) {
    Vantrel::Sprite* object = nullptr;
    if (t.plate) {
      object = ENGINE_NEW Vantrel::Sprite();
      object->SetName(t.name);
      object->AddCollision(CollisionTest::NewBox(PlateActor()), Layer(1).GetCollisionLayerIndex());
      Layer(1).AddGameObject(object);
    } else if (std::string(t.name) == "pillar") {
      object = AddHoldingBox<PillarClass>(Layer(1), t.name, 0.0f, 0.0f);
    } else {
      object = AddHoldingBox(Layer(1), t.name, 0.0f, 0.0f);
    }
    object->SetPosition(base.x + t.dx, base.y + t.dy);
    object->SetRotationAngle(t.rotation);
  }
  AimAt(base.x + c.mouseDx, base.y + c.mouseDy);
  harness->RunPass();

  TrackerClass& tracker = *Tracker();
  const Math::Point2D from = tracker.armPosition;
  const Math::Point2D mouse(base.x + c.mouseDx, base.y + c.mouseDy);
  const Math::Vector2D aim(mouse.x - from.x, mouse.y - from.y);
  const Math::Ray2D ray(from, aim);
  const Math::Point2D expected = c.expected ? c.expected(base, ray) : Math::Point2D(0.0f, 0.0f);
  EXPECT_NEAR(tracker.GetPositionX(), expected.x, 1e-2f);
  EXPECT_NEAR(tracker.GetPositionY(), expected.y, 1e-2f);
  EXPECT_EQ(tracker.RayHitOnObject("nobody"), Math::Point2D(0.0f, 0.0f));

  // The line spans from the arm to the tracker, along the mouse's direction.
  const Math::Point2D end = tracker.GetPosition();
  EXPECT_NEAR(Line()->GetPositionX(), from.x + (end.x - from.x) * 0.5f, 1e-3f);
  EXPECT_NEAR(Line()->GetPositionY(), from.y + (end.y - from.y) * 0.5f, 1e-3f);
  EXPECT_NEAR(Line()->GetScaleX(), from.DistanceTo(end) / 65.0f, 1e-5f);
  EXPECT_NEAR(Line()->GetRotationAngle(), std::atan2(aim.y, aim.x) * Math::RadiansToDegrees, 1e-3f);
  EXPECT_EQ(Cursor()->GetPosition(), mouse);
}

INSTANTIATE_TEST_SUITE_P(Table, TrackTest, ::testing::ValuesIn(TrackCases),
                         [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

// A hit with a coordinate of exactly 0 is taken for no hit: straight up
// from the arm, a box whose underside lies on y = 0 is passed over, though
// it is nearer than the (0, 0) the tracker sits at.
TEST_F(ShellTest, AnObjectHitOnAZeroCoordinateCountsAsNone) {
  PusherScene::Options options;
  options.aimLine = true;
  Play(options);
  Steps(3);
  // Facing left and standing, the arm stands 2 left of the pusher on a whole x.
  const float x = Arm()->GetPositionX();
  ASSERT_EQ(x, std::trunc(x));
  Vantrel::Sprite* box = AddHoldingBox(Layer(1), "box1", x, 20.0f);
  AimAt(x, 200.0f);
  harness->RunPass();
  ASSERT_EQ(Arm()->GetPositionX(), x);
  EXPECT_EQ(Tracker()->RayHitOnObject("box1"), Math::Point2D(x, 0.0f));
  EXPECT_EQ(Tracker()->GetPosition(), Math::Point2D(0.0f, 0.0f));
  // A hair lower, the box is met, nearer than (0, 0), and kept.
  box->SetPosition(x, 19.9f);
  harness->RunPass();
  EXPECT_NEAR(Tracker()->GetPositionY(), -0.1f, 1e-4f);
  EXPECT_EQ(Tracker()->GetPositionX(), x);
}

// Paused, or with firing locked, the tracker, the line and the cursor
// sprite stay where they were; the system cursor stays hidden.
TEST_F(ShellTest, PausedOrWithFiringLockedNothingOfTheAimMoves) {
  PusherScene::Options options;
  options.aimLine = true;
  Play(options);
  AimFromArm(150.0f, 40.0f);
  Steps(2);
  const Math::Point2D tracker = Tracker()->GetPosition();
  const Math::Point2D line = Line()->GetPosition();
  const Math::Point2D cursor = Cursor()->GetPosition();
  const auto expectStill = [&] {
    EXPECT_EQ(Tracker()->GetPosition(), tracker);
    EXPECT_EQ(Line()->GetPosition(), line);
    EXPECT_EQ(Cursor()->GetPosition(), cursor);
  };
  game->paused = 1;
  AimFromArm(-150.0f, 100.0f);
  Steps(2);
  expectStill();
  // The game clears fireLocked every step of a play level: the tracker's
  // update is called with it set.
  game->paused = 0;
  game->fireLocked = 1;
  Tracker()->OnUpdate(StepDt);
  expectStill();
  game->fireLocked = 0;
  Tracker()->OnUpdate(StepDt);
  EXPECT_NE(Cursor()->GetPosition(), cursor);
  EXPECT_NE(Tracker()->GetPosition(), tracker);
  EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());
}

// Without the arm, the camera, the line or the cursor sprite the tracker
// stays where it is.
TEST_F(ShellTest, TheTrackerNeedsTheArmTheCameraTheLineAndTheCursor) {
  for (const char* hide : {"arm", "camera0", "trackLine", "mouseCursor"}) {
    SCOPED_TRACE(hide);
    PusherScene::Options options;
    options.aimLine = true;
    Play(options);
    AimAt(150.0f, -200.0f);
    Steps(2);
    const Math::Point2D before = Tracker()->GetPosition();
    Vantrel::FindObjectByName<Vantrel::GameObject>(hide)->SetName(Core::String(hide) + "Gone");
    AimAt(-150.0f, -100.0f);
    Steps(2);
    EXPECT_EQ(Tracker()->GetPosition(), before);
  }
}

}  // namespace
}  // namespace MyGameTest
