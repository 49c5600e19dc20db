#pragma once

#include <cstdint>

#include "Engine_LineNode.h"
#include "Math_Vector3.h"

namespace Engine {

// A list of line segments placed one by one. The segment accessors take a
// valid segment index.
class Lines : public LineNode {
 public:
  Lines() = default;

  // The copy has the points but starts white and opaque again.
  Lines* Clone() const override;

  void AddLine(const Math::Vector3& start, const Math::Vector3& end);
  void SetStartPoint(std::int32_t segment, const Math::Vector3& point) { points[Index(segment, 0)] = point; }
  const Math::Vector3* GetStartPoint(std::int32_t segment) const { return &points[Index(segment, 0)]; }
  void SetEndPoint(std::int32_t segment, const Math::Vector3& point) { points[Index(segment, 1)] = point; }
  const Math::Vector3* GetEndPoint(std::int32_t segment) const { return &points[Index(segment, 1)]; }

 protected:
  Lines(const Lines& other);

 private:
  static std::size_t Index(std::int32_t segment, std::int32_t end) {
    return static_cast<std::size_t>(2 * segment + end);
  }
};

}  // namespace Engine
