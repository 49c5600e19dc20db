#pragma once

#include <cstdint>

#include "Collision_QelRect.h"
#include "Math_Point2D.h"

namespace Core {
class File;
}

namespace Vantrel {
class GameObject;
}

namespace Collision2D {

// A contact with another dynamic object in bounding-rectangle mode.
struct BRECT_C {
  static constexpr int FileBytes = 32;

  // id, the intersection (top, left, right, bottom), contact position and
  // orientation; `owner` never travels.
  void Save(Core::File& file) const;
  // A short record returns false and leaves this one as it was; a record
  // read has a null owner.
  bool Load(Core::File& file);

  // The other object's game object; runtime only.
  Vantrel::GameObject* owner = nullptr;
  // The other object's collision id.
  std::int32_t id = 0;
  // Overlap of the two objects' bounds at the contact sub-step.
  QelRect rectangleIntersection;
  // Pose origin and orientation (degrees) of this object at that sub-step.
  Math::Point2D contactPosition;
  float contactOrientation = 0.0f;
};

}  // namespace Collision2D
