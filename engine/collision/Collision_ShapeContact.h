#pragma once

#include <array>
#include <cstdint>

#include "Collision_COLLISION_C.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// A contact with one shape: up to four contact points with their normals,
// the user id of the shape hit and, per point, the user ids of this object's
// own circle and segment involved. CIR_C and LNS_C are this record told apart
// by type: a circle hit and a segment hit.
class ShapeContact : public COLLISION_C {
 public:
  // Marks a user-id entry no shape has written. It travels on file like any id.
  static constexpr std::uint32_t UnsetUserId = 191907201;
  static constexpr int MaximumPoints = 4;
  static constexpr int FileBytes = 124;

  // The head; per point k: point, normal, my circle's and my segment's user
  // id; then the point count and the user id hit.
  void Save(Core::File& file) const override;
  // A point count outside 0..4 fails the load.
  bool Load(Core::File& file) override;

  // Empties the record for a new step: no points and every user-id entry
  // unset, which is what the store's queries compare. The rest is left.
  void ClearContacts();

  std::array<Math::Point2D, MaximumPoints> contactPoint;
  std::array<Math::Vector2D, MaximumPoints> normal;
  // Entries 0 .. numberOfIntersectedPoints - 1 of the arrays are valid.
  std::int32_t numberOfIntersectedPoints = 0;
  std::uint32_t userId = 0;
  std::array<std::uint32_t, MaximumPoints> myCircleUserId;
  std::array<std::uint32_t, MaximumPoints> myLineSegmentUserId;

 protected:
  ShapeContact();
  ShapeContact(const ShapeContact&) = default;
  ShapeContact& operator=(const ShapeContact&) = default;
  ~ShapeContact() = default;
};

// A contact with a circle: a static circle, or another object's circle.
class CIR_C final : public ShapeContact {};

// A contact with a line segment: a static segment, or another object's segment.
class LNS_C final : public ShapeContact {};

}  // namespace Collision2D
