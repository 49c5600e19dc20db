/*
 * Places line segments by the parent's transform and queues them as one render item that points
 * into the node's own list.
 */
#include "Engine_LineNode.h"

#include "Internal_RenderItem.h"

namespace Engine {

void LineNode::Update(float) { SetStoredWorldTransform(ParentWorldTransform()); }

void LineNode::Draw() {
  if (!IsVisible() || points.empty()) return;
  RenderItem item;
  item.hud = IsHudObject();
  item.vertexArray = &points.front().x;
  // Counts end points, not segments: three segments give 6.
  item.primitiveCount = static_cast<std::int32_t>(points.size());
  item.worldMatrix = GetStoredWorldTransform();
  item.color = Math::Color(color.r, color.g, color.b, opacity);
  item.primitiveType = Renderer::PrimitiveLines;
  Queue(item);
}

}  // namespace Engine
