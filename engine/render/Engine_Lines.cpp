/*
 * Appends segments as pairs of points, so the second segment added fills points 2 and 3.
 */
#include "Engine_Lines.h"

namespace Engine {

Lines::Lines(const Lines& other) : LineNode(other) {
  color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  opacity = 1.0f;
}

Lines* Lines::Clone() const { return ENGINE_NEW Lines(*this); }

void Lines::AddLine(const Math::Vector3& start, const Math::Vector3& end) {
  points.push_back(start);
  points.push_back(end);
}

}  // namespace Engine
