/*
 * Holds geometry in parallel lists and lends them to the renderer as raw pointers. A draw runs
 * BindArrays, then DrawGroup for a group, then UnbindArrays, which clears the pointers so that
 * none outlives a later change to the lists. Copying duplicates the lists and clones the effects.
 */
#include "Engine_Mesh.h"

namespace Engine {

// The renderer reads the lists as packed float arrays.
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "vertices are packed xyz triples");
static_assert(sizeof(Math::Color) == 4 * sizeof(float), "colours are packed rgba quadruples");
static_assert(sizeof(TexCoord) == 2 * sizeof(float), "texture coordinates are packed uv pairs");

Mesh::Mesh(const Mesh& other)
    : Core::Object(other),
      groups(other.groups),
      vertices(other.vertices),
      colors(other.colors),
      texCoords(other.texCoords),
      indices(other.indices),
      primitiveType(other.primitiveType) {
  effects.reserve(other.effects.size());
  // An empty entry stays empty, so every effect keeps its position in the list.
  for (const auto& effect : other.effects) effects.emplace_back(effect ? effect->Clone() : nullptr);
}

Mesh* Mesh::Clone() const { return ENGINE_NEW Mesh(*this); }

void Mesh::Clear() {
  groups.clear();
  vertices.clear();
  colors.clear();
  texCoords.clear();
  indices.clear();
  effects.clear();
}

void Mesh::ReleaseStorage() {
  // Emptied first, because shrinking only reduces capacity towards the current size.
  Clear();
  groups.shrink_to_fit();
  vertices.shrink_to_fit();
  colors.shrink_to_fit();
  texCoords.shrink_to_fit();
  indices.shrink_to_fit();
  effects.shrink_to_fit();
}

void Mesh::BindArrays(Renderer::IRenderer* renderer, std::int32_t) const {
  // front() needs a non-empty list, so a mesh without vertices leaves the renderer's vertex
  // pointer as it was. Colours and texture coordinates are optional and pass null when empty.
  if (!vertices.empty()) renderer->SetVertexArray(&vertices.front().x);
  if (!indices.empty()) renderer->SetIndexArray32(indices.data());
  renderer->SetNormalArray(nullptr);
  renderer->SetColorArray(colors.empty() ? nullptr : &colors.front().r);
  renderer->SetSecondaryColorArray(nullptr);
  renderer->SetTexCoordArray(0, texCoords.empty() ? nullptr : &texCoords.front().u);
  renderer->SetPrimitiveType(primitiveType);
}

void Mesh::DrawGroup(Renderer::IRenderer* renderer, std::int32_t group) const {
  const IndexGroup& range = GetIndexGroup(group);
  // Both ends are included: a group from 0 to 35 draws 36 indices, or twelve triangles.
  renderer->DrawIndexedRange(range.first, range.last);
}

void Mesh::UnbindArrays(Renderer::IRenderer* renderer, std::int32_t) const {
  renderer->SetVertexArray(nullptr);
  renderer->SetIndexArray32(nullptr);
  renderer->SetNormalArray(nullptr);
  renderer->SetColorArray(nullptr);
  renderer->SetSecondaryColorArray(nullptr);
  renderer->SetTexCoordArray(0, nullptr);
}

}  // namespace Engine
