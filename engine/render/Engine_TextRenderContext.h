#pragma once

#include <array>
#include <cstdint>

#include "Engine_ScreenObject.h"
#include "Math_Vector3.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// One textured quad in window pixels: corners lower left, lower right, upper
// right, upper left, drawn as two triangles. Its users write the fields
// directly. The viewport draws its background with one; the GUI draws its
// images with them.
class TextRenderContext : public ScreenObject {
 public:
  TextRenderContext() = default;
  // Copies share the effect and texture (counted); the object's own reference
  // count is never copied.
  TextRenderContext(const TextRenderContext& other) = default;
  TextRenderContext& operator=(const TextRenderContext& other) = default;

  std::int32_t GetKind() const override { return KindQuad; }
  Core::SmartPtr<Renderer::Effect> GetEffect() const override { return effect; }
  Core::SmartPtr<Renderer::ITexture> GetTexture() const override { return texture; }
  const Math::Matrix4x4& GetWorldMatrix() const override { return worldMatrix; }
  const Math::Matrix4x4& GetTextureMatrix() const override { return textureMatrix; }
  const float* GetVertices() const override { return &corners[0].x; }
  const float* GetTexCoords() const override { return texCoords.data(); }
  void GetColor(Math::Color& out) const override { out = color; }
  const std::uint16_t* GetIndices() const override { return indices.data(); }
  std::int32_t GetIndexCount() const override { return 6; }
  float GetDepth() const override { return depth; }
  // Back to the constructed values, releasing effect and texture.
  void Reset() override;
  bool IsVisible() const override { return visible != 0; }
  bool HasEffect() const override { return static_cast<bool>(effect); }
  void PrepareEffect() override {}
  // Writes nothing, so it matches any object that says it matches back.
  bool PreparesEffectLike(const ScreenObject&) const override { return true; }
  std::int32_t GetPrimitiveType() const override { return primitiveType; }

  Core::SmartPtr<Renderer::Effect> effect;
  Core::SmartPtr<Renderer::ITexture> texture;
  Math::Matrix4x4 worldMatrix;
  Math::Matrix4x4 textureMatrix;
  std::array<Math::Vector3, 4> corners{};
  std::array<float, 8> texCoords{};
  Math::Color color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  std::array<std::uint16_t, 6> indices{{0, 1, 2, 0, 2, 3}};
  float depth = 0.0f;
  std::uint8_t visible = 1;
  std::int32_t primitiveType = Renderer::PrimitiveTriangles;
};

}  // namespace Engine
