#pragma once

// Boxes resting on a floor, with contacts made every step from the boxes'
// overlaps, standing in for the collision engine's results. Shared by the
// stacking tests and the physics-step benchmark.

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Physics_Contact.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_RigidBody.h"

namespace PhysicsTest {

class BoxWorld {
 public:
  // The game's defaults for a contact pair.
  static constexpr float Restitution = 0.3f;
  static constexpr float Friction = 0.5f;
  // Boxes this close count as touching (with penetration 0): without it a
  // resting box would leave its support after every bounce and fall back.
  static constexpr float ContactMargin = 0.5f;

  explicit BoxWorld(Physics2D::PhysicsEngine& engine) : engine(engine) {
    engine.SetContactListUpdate(&BoxWorld::MakeContacts);
    engine.SetContactListUpdateData(this);
  }
  BoxWorld(const BoxWorld&) = delete;
  BoxWorld& operator=(const BoxWorld&) = delete;

  // A box of the given size with its centre of mass at its centre, pulled
  // down by `gravity` (a GravityForce strength). Returns its index.
  std::size_t AddBox(const Math::Point2D& center, float width, float height, float mass, float gravity) {
    const float inertia = mass * (width * width + height * height) / 12.0f;
    auto* body = ENGINE_NEW Physics2D::RigidBody(Physics2D::MassProperties(mass, inertia, Math::Point2D()), 0,
                                                 nullptr, &BoxWorld::WriteBackPose, nullptr);
    body->SetPosition(center);
    body->AddForce(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), gravity));
    boxes.push_back(Box{engine.AddRigidBody(body), width * 0.5f, height * 0.5f});
    return boxes.size() - 1;
  }

  // Which boxes are tested against each other; without any pairs, every box
  // meets every other. Every box meets the floor.
  void AddPair(std::size_t a, std::size_t b) { pairs.emplace_back(a, b); }

  void Step(float dt) {
    engine.Update(dt);
    engine.PostCollisionUpdate(dt);
  }

  Physics2D::RigidBody& Body(std::size_t box) const { return *engine.GetRigidBody(boxes[box].id); }
  // The engine's id of the box's body, for joints.
  int Id(std::size_t box) const { return boxes[box].id; }
  std::size_t Count() const { return boxes.size(); }

  static constexpr float FloorTop = 0.0f;

 private:
  struct Box {
    int id;
    float halfWidth;
    float halfHeight;
  };

  struct Shape {
    Math::Point2D center;
    Math::Vector2D axes[2];
    float half[2];

    float Radius(const Math::Vector2D& u) const {
      return std::fabs(u.Dot(axes[0])) * half[0] + std::fabs(u.Dot(axes[1])) * half[1];
    }
    float Along(const Math::Vector2D& u, const Math::Point2D& p) const {
      return u.Dot(Math::Vector2D(p.x - center.x, p.y - center.y));
    }
  };

  struct Point {
    Math::Point2D position;
    float depth;
  };

  // The game writes every corrected pose back to its body, so integration
  // goes on from the corrected pose.
  static void WriteBackPose(Physics2D::RigidBody* body, void*) {
    body->SetPosition(body->GetPosition());
    body->SetOrientation(body->GetOrientation());
  }

  static void MakeContacts(Physics2D::PhysicsEngine*, void* data) {
    auto* world = static_cast<BoxWorld*>(data);
    const Shape floor{Math::Point2D(0.0f, FloorTop - 100.0f), {{1.0f, 0.0f}, {0.0f, 1.0f}}, {100000.0f, 100.0f}};
    for (std::size_t box = 0; box < world->boxes.size(); ++box) world->Collide(box, nullptr, floor);
    if (world->pairs.empty()) {
      for (std::size_t a = 0; a < world->boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < world->boxes.size(); ++b) world->Collide(a, &b, world->ShapeOf(b));
      }
      return;
    }
    for (const auto& pair : world->pairs) world->Collide(pair.first, &pair.second, world->ShapeOf(pair.second));
  }

  Shape ShapeOf(std::size_t box) const {
    const Physics2D::RigidBody& body = Body(box);
    const Math::Matrix3x3& r = body.GetRotationMatrix();
    return Shape{body.GetCenterOfMass(), {{r.m0, r.m3}, {r.m1, r.m4}}, {boxes[box].halfWidth, boxes[box].halfHeight}};
  }

  // Separating axes: the axis of least overlap gives the normal; B's faces
  // are preferred unless one of A's is clearly better, so resting boxes keep
  // one reference face from step to step.
  void Collide(std::size_t a, const std::size_t* b, const Shape& shapeB) {
    const Shape shapeA = ShapeOf(a);
    const Math::Vector2D between(shapeA.center.x - shapeB.center.x, shapeA.center.y - shapeB.center.y);
    float bestOverlap[2] = {1e30f, 1e30f};
    Math::Vector2D bestAxis[2];
    const Shape* owners[2] = {&shapeB, &shapeA};
    for (int owner = 0; owner < 2; ++owner) {
      for (const Math::Vector2D& axis : owners[owner]->axes) {
        const float overlap = shapeA.Radius(axis) + shapeB.Radius(axis) - std::fabs(axis.Dot(between));
        if (overlap < -ContactMargin) return;
        if (overlap < bestOverlap[owner]) {
          bestOverlap[owner] = overlap;
          bestAxis[owner] = axis;
        }
      }
    }
    const bool referenceIsB = bestOverlap[1] >= 0.95f * bestOverlap[0] - 0.01f;
    Math::Vector2D normal = referenceIsB ? bestAxis[0] : bestAxis[1];
    if (normal.Dot(between) < 0.0f) normal = -normal;
    // Points of the incident box's face that lie inside the reference box.
    const Shape& reference = referenceIsB ? shapeB : shapeA;
    const Shape& incident = referenceIsB ? shapeA : shapeB;
    const Math::Vector2D outward = referenceIsB ? normal : -normal;
    Point points[2];
    const int count = Clip(reference, incident, outward, points);
    const Physics2D::RigidBody& bodyA = Body(a);
    const Math::Point2D position2 = b ? Body(*b).GetPosition() : Math::Point2D();
    for (int k = 0; k < count; ++k) {
      engine.AddContact(boxes[a].id, b ? boxes[*b].id : 0,
                        ENGINE_NEW Physics2D::Contact(points[k].position, normal, bodyA.GetPosition(), position2,
                                                      points[k].depth, Restitution, Friction, b ? 1 : 0));
    }
  }

  static int Clip(const Shape& reference, const Shape& incident, const Math::Vector2D& outward, Point* out) {
    // The incident face is the one turned most against the reference face.
    int faceAxis = 0;
    float faceSign = 1.0f;
    float mostAgainst = 2.0f;
    for (int axis = 0; axis < 2; ++axis) {
      for (const float sign : {1.0f, -1.0f}) {
        const float facing = sign * incident.axes[axis].Dot(outward);
        if (facing < mostAgainst) {
          mostAgainst = facing;
          faceAxis = axis;
          faceSign = sign;
        }
      }
    }
    const Math::Vector2D faceCenter = incident.axes[faceAxis] * (faceSign * incident.half[faceAxis]);
    const Math::Vector2D along = incident.axes[1 - faceAxis] * incident.half[1 - faceAxis];
    Math::Point2D ends[2] = {incident.center + (faceCenter + along), incident.center + (faceCenter - along)};

    // Keep the segment between the reference face's side planes.
    const Math::Vector2D side(-outward.y, outward.x);
    const float extent = reference.Radius(side);
    for (const float sign : {1.0f, -1.0f}) {
      const float d0 = sign * reference.Along(side, ends[0]) - extent;
      const float d1 = sign * reference.Along(side, ends[1]) - extent;
      if (d0 > 0.0f && d1 > 0.0f) return 0;
      if (d0 <= 0.0f && d1 <= 0.0f) continue;
      const float t = d0 / (d0 - d1);
      const Math::Point2D cut(ends[0].x + t * (ends[1].x - ends[0].x), ends[0].y + t * (ends[1].y - ends[0].y));
      ends[d0 > 0.0f ? 0 : 1] = cut;
    }
    const float face = reference.Radius(outward);
    int count = 0;
    for (const Math::Point2D& end : ends) {
      const float depth = face - reference.Along(outward, end);
      if (depth >= -ContactMargin) out[count++] = Point{end, depth > 0.0f ? depth : 0.0f};
    }
    return count;
  }

  Physics2D::PhysicsEngine& engine;
  std::vector<Box> boxes;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

}  // namespace PhysicsTest
