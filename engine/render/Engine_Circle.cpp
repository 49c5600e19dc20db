/*
 * Builds a circle's outline by turning one start point about the z axis and joining each result to
 * the one before.
 */
#include "Engine_Circle.h"

#include "Math_Matrix4x4.h"

namespace Engine {
namespace {

constexpr std::int32_t FullTurn = 360;

}  // namespace

Circle::Circle(float radius, std::int32_t step) { BuildOutline(radius, step); }

Circle* Circle::Clone() const { return ENGINE_NEW Circle(*this); }

void Circle::BuildOutline(float radius, std::int32_t step) {
  points.clear();
  if (step <= 0) return;
  const Math::Vector3 start(radius, 0.0f, 0.0f);
  // Two points per segment: step 100 visits 0, 100, 200 and 300, so 360 / 100 + 1 = 4 segments
  // need 8 points.
  points.reserve(static_cast<std::size_t>(2 * (FullTurn / step + 1)));
  Math::Vector3 previous = start;
  for (std::int32_t angle = 0; angle <= FullTurn; angle += step) {
    const Math::Vector3 current = Math::Matrix4x4::RotationZ(static_cast<float>(angle)) * start;
    points.push_back(previous);
    points.push_back(current);
    previous = current;
  }
}

}  // namespace Engine
