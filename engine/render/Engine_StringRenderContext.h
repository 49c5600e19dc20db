#pragma once

#include <cstdint>
#include <vector>

#include "Engine_ScreenObject.h"
#include "Math_Vector3.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// The glyph quads of one laid-out string for the screen-object pass: arrays of
// any length, one textured quad per drawn character. The GUI's drawing object
// fills it; its users write the fields directly, as with TextRenderContext.
// The arrays keep their storage across refills, so a steady text allocates
// nothing.
class StringRenderContext : public ScreenObject {
 public:
  // 16-bit indices reach vertex 65,535: four vertices a quad.
  static constexpr std::int32_t MaxQuads = 16384;

  std::int32_t GetKind() const override { return KindString; }
  Core::SmartPtr<Renderer::Effect> GetEffect() const override { return effect; }
  Core::SmartPtr<Renderer::ITexture> GetTexture() const override { return texture; }
  const Math::Matrix4x4& GetWorldMatrix() const override { return worldMatrix; }
  const Math::Matrix4x4& GetTextureMatrix() const override { return textureMatrix; }
  // Each array answers null while it is empty.
  const float* GetVertices() const override { return vertices.empty() ? nullptr : &vertices[0].x; }
  const float* GetTexCoords() const override { return texCoords.empty() ? nullptr : texCoords.data(); }
  void GetColor(Math::Color& out) const override { out = color; }
  const std::uint16_t* GetIndices() const override { return indices.empty() ? nullptr : indices.data(); }
  std::int32_t GetIndexCount() const override { return static_cast<std::int32_t>(indices.size()); }
  float GetDepth() const override { return depth; }
  // Back to the constructed values; the arrays keep their capacity.
  void Reset() override;
  bool IsVisible() const override { return visible != 0; }
  // A string is drawn from its font texture: it needs both.
  bool HasEffect() const override { return effect && texture; }
  void PrepareEffect() override {}
  // Writes nothing, so it matches any object that says it matches back.
  bool PreparesEffectLike(const ScreenObject&) const override { return true; }
  std::int32_t GetPrimitiveType() const override { return Renderer::PrimitiveTriangles; }

  // Empties the three arrays, keeping their storage.
  void ClearGeometry();
  std::int32_t GetQuadCount() const { return static_cast<std::int32_t>(vertices.size() / 4); }

  Core::SmartPtr<Renderer::Effect> effect;
  Core::SmartPtr<Renderer::ITexture> texture;
  Math::Matrix4x4 worldMatrix;
  Math::Matrix4x4 textureMatrix;
  std::vector<Math::Vector3> vertices;
  // (u, v) per vertex.
  std::vector<float> texCoords;
  Math::Color color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  std::vector<std::uint16_t> indices;
  float depth = 0.0f;
  std::uint8_t visible = 1;
};

}  // namespace Engine
