#include "Vantrel_ContactGeneration.h"

#include <algorithm>
#include <cstdint>

#include "Collision_CollisionResultStore.h"
#include "Physics_Contact.h"
#include "Physics_Engine.h"
#include "Vantrel_CollisionResults.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

namespace {

// A contact and every collision result hold positions the way the collision
// object keeps them, minus the object's centre; the physics body sits at the
// object's position. The centre goes back on so a contact measures the
// body's motion from where the body really was.
Math::Point2D BodyPosition(const GameObject& object, const Math::Point2D& collisionPosition) {
  return collisionPosition + object.GetCenter();
}

// Where B stood when it met A, as B's own results record it: the last of
// B's geometry results naming A; B's current position when none does.
Math::Point2D PositionAtContact(const GameObject& b, const GameObject& a) {
  Math::Point2D position = b.GetPosition();
  const CollisionResults results = b.GetCollisionResults();
  const std::int32_t count = results.GetNumberOfCollidedSprites(true);
  for (std::int32_t i = 0; i < count; ++i) {
    const Collision2D::DGEO_C* result = results.GetCollidedSpriteData(i, true).geometry;
    if (result && OwnerOfCollisionId(result->id) == &a) position = BodyPosition(b, result->contactPosition);
  }
  return position;
}

// A and what it met: B is null, body 2 is 0 and P2 is (0, 0) for static
// geometry and for an object without an owner. The flag tells the physics
// engine a pair (1) from static geometry (0).
struct PairSide {
  GameObject* a;
  GameObject* b;
  int bodyA;
  int bodyB;
  Math::Point2D p1;
  Math::Point2D p2;
  std::uint8_t flag;
};

// A rule may take A's collision object (and with it the results being read)
// out of the engine; A's remaining results are then dropped.
bool ResultsGone(const GameObject& a, Collision2D::CollisionId id) { return a.GetCollisionId() != id; }

// False once A's results are gone.
bool AddPairPoints(RunningGame& game, Physics2D::PhysicsEngine& engine, const PairSide& pair,
                   const Collision2D::ShapeContact& hit, Collision2D::CollisionId id) {
  const int points = std::clamp(hit.numberOfIntersectedPoints, 0, Collision2D::ShapeContact::MaximumPoints);
  for (int j = 0; j < points; ++j) {
    float restitution = 0.3f;
    float friction = 0.5f;
    oneWayCollision = 0;
    const auto k = static_cast<std::size_t>(j);
    const Math::Point2D point = hit.contactPoint[k];
    const Math::Vector2D normal = hit.normal[k];
    const float penetration = hit.penetrationDistance;
    const bool accepted = game.OnContact(pair.a, pair.b, &restitution, &friction);
    const bool gone = ResultsGone(*pair.a, id);
    if (accepted) {
      // The engine keeps its own reference; one it refuses goes here.
      const Core::SmartPtr<Physics2D::Contact> contact(ENGINE_NEW Physics2D::Contact(
          point, normal, pair.p1, pair.p2, penetration, restitution, friction, pair.flag));
      engine.AddContact(pair.bodyA, oneWayCollision ? 0 : pair.bodyB, contact.Get());
    }
    if (gone) return false;
  }
  return true;
}

bool AddGeometryContacts(RunningGame& game, Physics2D::PhysicsEngine& engine, GameObject& a,
                         const CollisionResults& results) {
  const Collision2D::CollisionId id = a.GetCollisionId();
  const std::int32_t count = results.GetNumberOfCollidedSprites(true);
  for (std::int32_t i = 0; i < count; ++i) {
    const Collision2D::DGEO_C* result = results.GetCollidedSpriteData(i, true).geometry;
    if (!result) continue;
    GameObject* b = OwnerOfCollisionId(result->id);
    // Without an owner the other object stands still, as static geometry does.
    const PairSide pair{&a, b, a.GetPhysicsId(), b ? b->GetPhysicsId() : 0,
                        BodyPosition(a, result->contactPosition),
                        b ? PositionAtContact(*b, a) : Math::Point2D(0.0f, 0.0f), 1};
    const std::int32_t segments = std::min<std::int32_t>(result->GetCurrentLineSegmentsNumber(),
                                                         static_cast<std::int32_t>(result->GetLineSegments().size()));
    for (std::int32_t k = 0; k < segments; ++k) {
      if (!AddPairPoints(game, engine, pair, result->GetLineSegments()[static_cast<std::size_t>(k)], id)) return false;
    }
    const std::int32_t circles = std::min<std::int32_t>(result->GetCurrentCirclesNumber(),
                                                        static_cast<std::int32_t>(result->GetCircles().size()));
    for (std::int32_t k = 0; k < circles; ++k) {
      if (!AddPairPoints(game, engine, pair, result->GetCircles()[static_cast<std::size_t>(k)], id)) return false;
    }
  }
  return true;
}

void AddStaticContacts(RunningGame& game, Physics2D::PhysicsEngine& engine, GameObject& a,
                       const CollisionResults& results) {
  const Collision2D::CollisionId id = a.GetCollisionId();
  const auto addPoints = [&](const Collision2D::ShapeContact& hit) {
    const PairSide pair{&a, nullptr, a.GetPhysicsId(), 0, BodyPosition(a, hit.contactPosition),
                        Math::Point2D(0.0f, 0.0f), 0};
    return AddPairPoints(game, engine, pair, hit, id);
  };
  for (std::int32_t i = 0; i < results.GetNumberOfCollidedLineSegments(); ++i) {
    const Collision2D::LNS_C* hit = results.GetCollidedLineSegmentData(i);
    if (hit && !addPoints(*hit)) return;
  }
  for (std::int32_t i = 0; i < results.GetNumberOfCollidedCircles(); ++i) {
    const Collision2D::CIR_C* hit = results.GetCollidedCircleData(i);
    if (hit && !addPoints(*hit)) return;
  }
}

}  // namespace

void GenerateContacts(Physics2D::PhysicsEngine* engine, void* data) {
  RunningGame* game = RunningGameFromCallbackData(data);
  if (!engine || !game) return;
  // The rule may add or remove bodies; the table is walked by index so a
  // growing table is never read through a stale iterator.
  const auto& bodies = engine->GetRigidBodyList();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Physics2D::RigidBody* body = bodies[i].Get();
    // A body registered without an owner (a script's own body) has no results.
    auto* a = body ? static_cast<GameObject*>(body->GetCallbackData()) : nullptr;
    if (!a) continue;
    const CollisionResults results = a->GetCollisionResults();
    if (results.IsNull()) continue;
    if (AddGeometryContacts(*game, *engine, *a, results)) AddStaticContacts(*game, *engine, *a, results);
  }
}

}  // namespace Vantrel
