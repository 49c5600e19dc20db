/*
 * Finds where the line of aim ends and draws it. AimRay builds the ray from the arm through the
 * mouse, Track runs it against the layer's static segments and then the named objects, and the
 * tracker's own position holds the nearest hit along the way. The line sprite is laid out last,
 * from the finished position. RayHitOnObject puts the same ray to a single object and moves
 * nothing.
 */
#include "MyGame_TrackerClass.h"

#include <cmath>

#include "Collision_DynamicObject.h"
#include "Collision_FlipVariant.h"
#include "Collision_Layer.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Gui_HUD.h"
#include "Math_Angles.h"
#include "Math_LineSegment2D.h"
#include "MyGame_ArmClass.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"

CORE_REGISTER_CLASS(TrackerClass, "TrackerClass")

namespace {

using GameObjects::Find;

// The objects the aim ray also meets, in the order they are tried.
constexpr const char* Targets[] = {"exit",   "box1",      "pillar",      "pillar2",     "pillar3",
                                   "chainPlat", "weightPlat1", "weightPlat2", "hinge"};

// The kept hit and its distance from the ray's origin; a later hit replaces
// it only when strictly nearer.
struct NearestHit {
  Math::Point2D point;
  float distance = 0.0f;
  bool found = false;

  void Offer(const Math::Ray2D& ray, const Math::LineSegment2D& segment) {
    Math::Point2D hit;
    Math::LineSegment2D overlap;
    // Result 0 is the one taken as a hit at a single point; the overlap is there because the call
    // asks for it and is not read.
    if (segment.ClassifyToRay(ray, hit, overlap) != 0) return;
    const float d = ray.origin.DistanceTo(hit);
    // Of hits at distances 50, 30 and 30 the second is kept. The negated less-than also turns away
    // a distance that is not a number once a hit is held.
    if (found && !(d < distance)) return;
    point = hit;
    distance = d;
    found = true;
  }
};

void HideSystemCursor() {
  if (GUI::HUD* hud = GUI::HUD::GetInstance()) hud->ShowCursor(false);
}

// A point at `offset` from `origin`, turned about it counter-clockwise.
Math::Point2D TurnAbout(const Math::Point2D& origin, const Math::Point2D& offset, float cosine, float sine) {
  // With origin (200, 50), offset (10, 0) and a quarter turn, cosine 0 and sine 1, the result is
  // (200, 60).
  return Math::Point2D(origin.x + offset.x * cosine - offset.y * sine, origin.y + offset.x * sine + offset.y * cosine);
}

}  // namespace

TrackerClass* TrackerClass::TrackerClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW TrackerClass(animations);
}

TrackerClass* TrackerClass::TrackerClassCopy(const TrackerClass& source) { return ENGINE_NEW TrackerClass(source); }

TrackerClass* TrackerClass::Clone() const { return ENGINE_NEW TrackerClass(*this); }

void TrackerClass::OnStart() { HideSystemCursor(); }

void TrackerClass::OnUpdate(float) {
  const MyGame* game = MyGame::GetInstance();
  // Without a game instance neither lock applies and tracking goes on.
  if (game && (game->paused || game->fireLocked)) return;
  Track();
}

bool TrackerClass::AimRay(Math::Ray2D& ray, Math::Point2D* viewPoint) const {
  const ArmClass* arm = Find<ArmClass>("arm");
  const Vantrel::Camera* camera = Find<Vantrel::Camera>("camera0");
  Math::Point2D mouse;
  if (!arm || !camera || !ArmClass::GetMouseViewPoint(mouse)) return false;
  // Handed out before the camera is added, because the cursor sprite is placed by the plain view
  // point and not by the point the ray aims at.
  if (viewPoint) *viewPoint = mouse;
  // In the play levels the camera stands at (0, 0) but for its shake, which
  // the aim ignores; a time trial's camera travels, and the aim with it.
  const MyGame* game = MyGame::GetInstance();
  // With the camera at (500, 0), the mouse at (100, 50) and the arm at (520, 10), the aim goes to
  // (600, 50) and the direction is (80, 40).
  if (game && game->timeTrialLevel) mouse = mouse + camera->GetPosition();
  const Math::Point2D& from = arm->GetPosition();
  ray = Math::Ray2D(from, Math::Vector2D(mouse.x - from.x, mouse.y - from.y));
  return true;
}

void TrackerClass::Track() {
  ArmClass* arm = Find<ArmClass>("arm");
  Vantrel::Sprite* line = Find<Vantrel::Sprite>("trackLine");
  Vantrel::Sprite* cursor = Find<Vantrel::Sprite>("mouseCursor");
  Math::Ray2D ray;
  Math::Point2D viewPoint;
  // If one of them is absent nothing moves, not even the cursor sprite.
  if (!arm || !line || !cursor || !AimRay(ray, &viewPoint)) return;
  // Repeated on each tracking update, so a system cursor shown since OnStart is hidden again.
  HideSystemCursor();
  cursor->SetPosition(viewPoint);
  // Has to be set before the search, since the distances compared below are measured from it.
  armPosition = arm->GetPosition();
  const Math::Vector2D aim = ray.direction;

  // The tracker's position doubles as the best hit so far: the static hit goes in first and a
  // named object replaces it when nearer.
  SetPosition(NearestStaticHit(ray));
  for (const char* name : Targets) {
    const Math::Point2D hit = NearestObjectHit(ray, name);
    if (hit.x != 0.0f && hit.y != 0.0f && armPosition.DistanceTo(hit) < armPosition.DistanceTo(GetPosition())) {
      SetPosition(hit);
    }
  }

  const Math::Point2D& end = GetPosition();
  // The line sprite is placed by its middle. For an arm at (100, 100) and an end at (230, 100) it
  // sits at (165, 100) with scale 130 / 65 = 2.
  line->SetPosition(armPosition + (end - armPosition) * 0.5f);
  line->SetDirection(aim);
  line->SetScaleX(armPosition.DistanceTo(end) / LineImageLength);
}

Math::Point2D TrackerClass::RayHitOnObject(const Core::String& name) {
  Math::Ray2D ray;
  // The ray is built afresh, so the answer follows the mouse at the time of the call and does not
  // depend on Track having run.
  if (!AimRay(ray)) return Math::Point2D(0.0f, 0.0f);
  return NearestObjectHit(ray, name.c_str());
}

// Segments 1 up to the counter minus 1 of the tracker's own layer; slot 0
// never holds one.
Math::Point2D TrackerClass::NearestStaticHit(const Math::Ray2D& ray) const {
  const Vantrel::Layer* layer = GetLayer();
  const Collision2D::CollisionLayer* statics = layer ? layer->GetLayerCollision() : nullptr;
  if (!statics) return Math::Point2D(0.0f, 0.0f);
  NearestHit nearest;
  const std::int32_t count = statics->GetLineSegmentsNumber();
  for (std::int32_t slot = 1; slot < count; ++slot) {
    const Collision2D::StaticCollisionLineSegment* segment = statics->GetStaticLineSegment(slot);
    // A slot may be empty or its segment without a line, so both are tested.
    if (segment && segment->GetLineSegment()) nearest.Offer(ray, *segment->GetLineSegment());
  }
  return nearest.found ? nearest.point : Math::Point2D(0.0f, 0.0f);
}

// The object's segments are kept unturned about its position: each is
// placed and turned by the object's pose before the ray meets it.
Math::Point2D TrackerClass::NearestObjectHit(const Math::Ray2D& ray, const char* name) const {
  const Vantrel::Sprite* object = Find<Vantrel::Sprite>(name);
  const Collision2D::DynamicObject* shape = object ? object->GetCollisionObject() : nullptr;
  const auto* segments = shape ? shape->GetLineSegments() : nullptr;
  if (!segments) return Math::Point2D(0.0f, 0.0f);
  // A flipped sprite has its own set of segments; the variant has to be chosen before the turn is
  // applied.
  const Collision2D::FlipVariant variant =
      Collision2D::SelectFlipVariant(object->GetFlipHorizontal(), object->GetFlipVertical());
  // The sprite's angle is in degrees while cos and sin take radians. Both are worked out once
  // here, as all segments share the one pose.
  const float angle = object->GetRotationAngle() * Math::DegreesToRadians;
  const float cosine = std::cos(angle);
  const float sine = std::sin(angle);
  const Math::Point2D& origin = object->GetPosition();
  NearestHit nearest;
  for (const auto& segment : *segments) {
    const Math::LineSegment2D& local = segment->GetLineSegment(variant);
    nearest.Offer(ray, Math::LineSegment2D(TurnAbout(origin, local.pointA, cosine, sine),
                                           TurnAbout(origin, local.pointB, cosine, sine)));
  }
  return nearest.found ? nearest.point : Math::Point2D(0.0f, 0.0f);
}

auto TrackerClass::OwnFields() { return std::tie(armPosition); }

MYGAME_SAVED_FIELDS(TrackerClass, Vantrel::Sprite)
