#pragma once

#include <cstdint>
#include <vector>

#include "Engine_Node.h"
#include "Math_Color.h"
#include "Math_Vector3.h"

namespace Engine {

// What lines and circles share: segment end points in pairs (segment i from
// point 2i to point 2i + 1), a colour whose alpha is not drawn and an
// opacity. They draw with the renderer's line primitive straight from the
// point list, so the node must outlive the queue's flush; there is no
// texture, no culling and no effect of their own.
class LineNode : public Node {
 public:
  // Only the parent's world transform: no callback, controllers or bounds.
  void Update(float dt) override;
  void Render(const Math::ViewFrustum&) override { Draw(); }
  void Draw() override;
  void DrawSubtree() override { Draw(); }

  void SetColor(const Math::Color& value) { color = value; }
  const Math::Color& GetColor() const { return color; }
  void SetOpacity(float value) { opacity = value; }
  float GetOpacity() const { return opacity; }
  const std::vector<Math::Vector3>& GetPoints() const { return points; }
  std::int32_t GetPointCount() const { return static_cast<std::int32_t>(points.size()); }

 protected:
  LineNode() = default;
  LineNode(const LineNode& other) = default;

  std::vector<Math::Vector3> points;
  Math::Color color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  float opacity = 1.0f;
};

}  // namespace Engine
