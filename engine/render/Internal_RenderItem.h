#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"
#include "Renderer_State.h"

namespace Engine {

// The sides of a sprite's cell, as bits of RenderItem::innerSides: left and
// right at the quad's u = 0 and u = 1, bottom and top at v = 0 and v = 1.
enum CellSide : std::uint8_t { CellLeft = 1, CellRight = 2, CellBottom = 4, CellTop = 8 };

// One queued draw, passed and stored by value. Copies hold their own
// references to the effect, mesh and texture. Nodes build one on the stack,
// fill what they need and hand it to RenderQueue::AddItem.
struct RenderItem {
  Math::Matrix4x4 worldMatrix;
  // Transform of the texture coordinates of unit 0.
  Math::Matrix4x4 textureMatrix;
  Math::Color color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  // Its first technique's first pass is applied around the draw.
  Core::SmartPtr<Renderer::Effect> effect;
  // Null for a raw-array draw of points or lines.
  Core::SmartPtr<Mesh> mesh;
  // Of sprite-quad and particle items; others take theirs from the effect.
  Core::SmartPtr<Renderer::ITexture> texture;
  std::int32_t primitiveType = Renderer::PrimitiveTriangles;
  // Per-vertex RGBA of a raw-array draw; nothing draws with it yet.
  const float* colorArray = nullptr;
  // xyz triples of a raw-array draw.
  const float* vertexArray = nullptr;
  // Sort key; the queue overwrites it with the world z of blended and HUD items.
  float depth = 0.0f;
  // Index group of the mesh to draw.
  std::int32_t group = -1;
  // Elements of a raw-array draw.
  std::int32_t primitiveCount = 0;
  // Blend factors of particle items.
  std::int32_t sourceBlend = Renderer::BlendSourceAlpha;
  std::int32_t destinationBlend = Renderer::BlendOneMinusSourceAlpha;
  // Drawn as if the camera sat at the origin.
  std::uint8_t screenSpace = 0;
  // Drawn as the shared unit quad with the sprite effect and `texture`.
  std::uint8_t spriteQuad = 0;
  // Belongs to the head-up display: drawn over the whole window after the last viewport.
  std::uint8_t hud = 0;
  // Drawn with the particle effect, `texture` and the two blend factors.
  std::uint8_t particle = 0;
  // Every fragment of the draw magnifies `texture` or takes it one to one,
  // so its full-size image is all the filter reads.
  std::uint8_t fullSizeOnly = 0;
  // The sides of a sprite's cell (CellSide bits) that border other cells of
  // its texture, where bilinear filtering would read a neighbour's texels.
  // The draw holds its samples at least half a texel inside them (CellHold),
  // so that the cell shows as a texture of its own clamped to its edges
  // would, and samples the full-size image alone, whose smaller levels blend
  // the cells. The texels it reads there, clear ones too, have their own
  // cell's colours: the sheet's fill keeps the cells apart
  // (ITexture::FillCellsApart).
  std::uint8_t innerSides = 0;
  // Half a texel of the cell in the unit quad's u and v.
  float halfTexelU = 0.0f;
  float halfTexelV = 0.0f;
};

// World z of the item's translation: the world matrix applied to the origin.
inline float WorldDepth(const RenderItem& item) { return item.worldMatrix.m[14]; }

// A depth as the queue orders by it: a NaN would break the ordering, so it
// sorts last instead.
inline float SortableDepth(float depth) { return std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth; }

}  // namespace Engine
