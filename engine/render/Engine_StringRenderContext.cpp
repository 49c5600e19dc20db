/*
 * Puts a string's quad batch back to its starting state, wholly or only its arrays.
 */
#include "Engine_StringRenderContext.h"

namespace Engine {

// GetVertices hands out the address of the first x, so padding would shift later vertices.
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "vertices are handed out as packed xyz triples");

void StringRenderContext::Reset() {
  indices.clear();
  effect = nullptr;
  texture = nullptr;
  depth = 0.0f;
  worldMatrix = Math::Matrix4x4();
  textureMatrix = Math::Matrix4x4();
  vertices.clear();
  texCoords.clear();
  color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  visible = 1;
}

void StringRenderContext::ClearGeometry() {
  vertices.clear();
  texCoords.clear();
  indices.clear();
}

}  // namespace Engine
