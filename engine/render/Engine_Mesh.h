#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Math_Color.h"
#include "Math_Vector3.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// The part of a mesh one draw covers: elements first..last inclusive.
struct IndexGroup {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t reserved = -1;  // every creator writes -1; nothing reads it
  std::uint8_t transparent = 0;
};

struct TexCoord {
  float u = 0.0f;
  float v = 0.0f;
};

// Geometry the render queue draws: plain arrays the renderer reads during the
// draw call only, so a mesh must not change between BindArrays and
// UnbindArrays. Clear keeps the storage, so a mesh rebuilt for every drawing
// to the same size allocates nothing.
class Mesh : public Core::Object {
 public:
  Mesh() = default;
  // Copies every list; the copy's effects are clones, not the same objects.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  Mesh* Clone() const override;

  void Clear();
  // Clear, and gives back the storage as well: for a mesh that will be
  // rebuilt much smaller than it was.
  void ReleaseStorage();

  void AddIndexGroup(const IndexGroup& group) { groups.push_back(group); }
  void AddVertex(const Math::Vector3& vertex) { vertices.push_back(vertex); }
  void AddColor(const Math::Color& color) { colors.push_back(color); }
  void AddTexCoord(const TexCoord& texCoord) { texCoords.push_back(texCoord); }
  void AddIndex(std::uint32_t index) { indices.push_back(index); }
  void AddEffect(const Core::SmartPtr<Renderer::Effect>& effect) { effects.push_back(effect); }

  void ReserveVertices(std::int32_t count) { vertices.reserve(static_cast<std::size_t>(count)); }
  void ReserveColors(std::int32_t count) { colors.reserve(static_cast<std::size_t>(count)); }
  void ReserveTexCoords(std::int32_t count) { texCoords.reserve(static_cast<std::size_t>(count)); }
  void ReserveIndices(std::int32_t count) { indices.reserve(static_cast<std::size_t>(count)); }

  // The index must be below the list's length.
  void SetVertex(std::int32_t index, const Math::Vector3& vertex) {
    vertices[static_cast<std::size_t>(index)] = vertex;
  }
  void SetColor(std::int32_t index, const Math::Color& color) { colors[static_cast<std::size_t>(index)] = color; }
  void SetTexCoord(std::int32_t index, const TexCoord& texCoord) {
    texCoords[static_cast<std::size_t>(index)] = texCoord;
  }
  void SetIndex(std::int32_t position, std::uint32_t index) { indices[static_cast<std::size_t>(position)] = index; }
  IndexGroup& GetIndexGroup(std::int32_t index) { return groups[static_cast<std::size_t>(index)]; }
  const IndexGroup& GetIndexGroup(std::int32_t index) const { return groups[static_cast<std::size_t>(index)]; }

  std::int32_t GetIndexGroupCount() const { return static_cast<std::int32_t>(groups.size()); }
  const std::vector<Math::Vector3>& GetVertices() const { return vertices; }
  const std::vector<Math::Color>& GetColors() const { return colors; }
  const std::vector<TexCoord>& GetTexCoords() const { return texCoords; }
  const std::vector<std::uint32_t>& GetIndices() const { return indices; }
  const std::vector<Core::SmartPtr<Renderer::Effect>>& GetEffects() const { return effects; }
  std::int32_t GetPrimitiveType() const { return primitiveType; }

  // The group index is taken for symmetry with DrawGroup; every array covers
  // the whole mesh.
  void BindArrays(Renderer::IRenderer* renderer, std::int32_t group) const;
  void DrawGroup(Renderer::IRenderer* renderer, std::int32_t group) const;
  void UnbindArrays(Renderer::IRenderer* renderer, std::int32_t group) const;

 private:
  std::vector<IndexGroup> groups;
  std::vector<Math::Vector3> vertices;
  std::vector<Math::Color> colors;
  std::vector<TexCoord> texCoords;
  std::vector<std::uint32_t> indices;
  std::vector<Core::SmartPtr<Renderer::Effect>> effects;
  std::int32_t primitiveType = Renderer::PrimitiveTriangles;
};

}  // namespace Engine
