#pragma once

#include "Collision_TMAP_DATA_BASE.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// A tile-map cell hit with its contact geometry.
struct TMAP_DATA : TMAP_DATA_BASE {
  static constexpr int FileBytes = 37;

  // The base's 17 bytes, then position, normal and zAngle as float32.
  void Save(Core::File& file) const;
  // A short record returns false and leaves this one as it was.
  bool Load(Core::File& file);

  Math::Point2D position;
  Math::Vector2D normal;
  float zAngle = 0.0f;
};

}  // namespace Collision2D
