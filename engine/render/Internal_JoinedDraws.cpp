#include "Internal_JoinedDraws.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Renderer_ITexture.h"
#include "Renderer_IRenderer.h"

namespace Engine {
namespace {

bool SameBits(const float* a, const float* b, std::size_t count) { return std::memcmp(a, b, count * sizeof(float)) == 0; }

bool SameColourBits(const Math::Color& a, const Math::Color& b) {
  const float x[4] = {a.r, a.g, a.b, a.a};
  const float y[4] = {b.r, b.g, b.b, b.a};
  return SameBits(x, y, 4);
}

bool SameColor(const ScreenObject& a, const ScreenObject& b) {
  Math::Color x;
  Math::Color y;
  a.GetColor(x);
  b.GetColor(y);
  return SameColourBits(x, y);
}

// One past the largest index: the vertices a draw of the object reads.
std::uint32_t VerticesReached(const ScreenObject& object) {
  const std::uint16_t* indices = object.GetIndices();
  std::uint32_t reach = 0;
  for (std::int32_t k = 0; k < object.GetIndexCount(); ++k) reach = std::max<std::uint32_t>(reach, indices[k] + 1u);
  return reach;
}

// A matrix that scales each axis on its own and moves: a sprite neither
// turned nor sheared nor seen in perspective by its own matrix.
bool ScalesAndMoves(const Math::Matrix4x4& m) {
  for (const int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) {
    if (m.m[i] != 0.0f) return false;
  }
  return m.m[15] == 1.0f;
}

// `a` * `b` + `c` in float, where that is the exact value.
std::optional<float> ExactScaleAndOffset(float a, float b, float c) {
  const float result = a * b + c;
  if (static_cast<double>(result) != static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c)) {
    return std::nullopt;
  }
  return result;
}

// `a` * `b` + `c` in float, where the product is exact: then the sum is
// rounded once, as the texture matrix's own sum (whose other terms add
// zeros) is, fused or not.
std::optional<float> OnceRoundedScaleAndOffset(float a, float b, float c) {
  const float product = a * b;
  if (static_cast<double>(product) != static_cast<double>(a) * static_cast<double>(b)) return std::nullopt;
  return product + c;
}

}  // namespace

bool IsJoinable(const ScreenObject& object) {
  return object.GetKind() != ScreenObject::KindLines && object.GetPrimitiveType() == Renderer::PrimitiveTriangles &&
         object.GetIndexCount() > 0 && object.GetVertices() && object.GetTexCoords() && object.GetIndices();
}

bool CanShareDraw(const ScreenObject& first, const ScreenObject& next) {
  return IsJoinable(next) && next.GetEffect() == first.GetEffect() && next.GetTexture() == first.GetTexture() &&
         SameBits(next.GetWorldMatrix().m, first.GetWorldMatrix().m, 16) &&
         SameBits(next.GetTextureMatrix().m, first.GetTextureMatrix().m, 16) && SameColor(first, next) &&
         first.PreparesEffectLike(next) && next.PreparesEffectLike(first);
}

std::size_t JoinScreenObjects(const std::vector<Core::SmartPtr<ScreenObject>>& objects,
                              const std::vector<std::uint32_t>& order, std::size_t position, JoinedGeometry& joined) {
  const ScreenObject& first = *objects[order[position]];
  if (!IsJoinable(first)) return 1;
  std::uint32_t vertices = VerticesReached(first);
  std::size_t count = 1;
  while (position + count < order.size()) {
    const ScreenObject& next = *objects[order[position + count]];
    if (!CanShareDraw(first, next)) break;
    const std::uint32_t reached = VerticesReached(next);
    if (vertices + reached > MaxJoinedVertices) break;
    vertices += reached;
    ++count;
  }
  if (count == 1) return 1;

  joined.vertices.clear();
  joined.texCoords.clear();
  joined.indices.clear();
  for (std::size_t k = 0; k < count; ++k) {
    const ScreenObject& object = *objects[order[position + k]];
    const auto base = static_cast<std::uint32_t>(joined.vertices.size() / 3);
    const std::uint32_t reached = VerticesReached(object);
    joined.vertices.insert(joined.vertices.end(), object.GetVertices(), object.GetVertices() + 3 * reached);
    joined.texCoords.insert(joined.texCoords.end(), object.GetTexCoords(), object.GetTexCoords() + 2 * reached);
    const std::uint16_t* indices = object.GetIndices();
    for (std::int32_t i = 0; i < object.GetIndexCount(); ++i) {
      joined.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
  }
  return count;
}

// A joined draw places its corners in the world itself, and its matrices
// then carry them to the window in fewer roundings than the sprite's own
// matrices would: a vertex may move by a unit in its last place, which moves
// one channel of one pixel by one step in one of the game's levels if any
// sprites of one texture are drawn together. Sheets are made for drawing
// their pictures together, so only they are.
bool IsJoinableSprite(const RenderItem& item) {
  return item.spriteQuad && !item.particle && item.texture && &item.texture->GetSheet() != item.texture.Get() &&
         item.group == 0 && item.innerSides == 0 && !DrawsFadedOut(item) && ScalesAndMoves(item.worldMatrix) &&
         ScalesAndMoves(item.textureMatrix);
}

bool CanShareSpriteDraw(const RenderItem& first, const RenderItem& next) {
  return IsJoinableSprite(next) && next.effect == first.effect && next.mesh == first.mesh &&
         &next.texture->GetSheet() == &first.texture->GetSheet() && next.screenSpace == first.screenSpace &&
         SameColourBits(next.color, first.color);
}

bool AddPlacedRects(const RenderItem& item, const std::vector<Renderer::TextureCoverage::Rect>& rects, Mesh& mesh) {
  const Math::Matrix4x4& w = item.worldMatrix;
  const Math::Matrix4x4& t = item.textureMatrix;
  constexpr float CornerSigns[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
  const auto place = [&](bool append) {
    for (const Renderer::TextureCoverage::Rect& rect : rects) {
      for (const auto& signs : CornerSigns) {
        const float u = signs[0] < 0 ? rect.u0 : rect.u1;
        const float v = signs[1] < 0 ? rect.v0 : rect.v1;
        const std::optional<float> x = ExactScaleAndOffset(w.m[0], u - 0.5f, w.m[12]);
        const std::optional<float> y = ExactScaleAndOffset(w.m[5], v - 0.5f, w.m[13]);
        const std::optional<float> s = OnceRoundedScaleAndOffset(t.m[0], u, t.m[12]);
        const std::optional<float> r = OnceRoundedScaleAndOffset(t.m[5], v, t.m[13]);
        if (!x || !y || !s || !r) return false;
        if (!append) continue;
        mesh.AddIndex(static_cast<std::uint32_t>(mesh.GetVertices().size()));
        mesh.AddVertex(Math::Vector3(*x, *y, w.m[14]));
        mesh.AddTexCoord(TexCoord{*s, *r});
      }
    }
    return true;
  };
  return place(false) && place(true);
}

// Seeing a sprite is the costly part: a run is seen only once its first two
// sprites could share a draw, so a lone sheet picture is seen once, by its
// own draw.
std::size_t JoinSprites(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                        std::size_t position, std::size_t end, const SpriteView& view, JoinedSprites& joined) {
  if (position + 1 >= end) return 1;
  const RenderItem& first = items[order[position]];
  if (!IsJoinableSprite(first) || !CanShareSpriteDraw(first, items[order[position + 1]])) return 1;
  const std::optional<SpriteSight> firstSight = SeeSprite(first, view);
  if (!firstSight) return 1;
  joined.opaque = IsOpaqueSprite(first, *firstSight);
  joined.quads->Clear();
  std::size_t count = 0;
  for (; position + count < end; ++count) {
    const RenderItem& item = items[order[position + count]];
    if (count > 0 && !CanShareSpriteDraw(first, item)) break;
    const std::optional<SpriteSight> sight = count == 0 ? firstSight : SeeSprite(item, view);
    if (!sight || IsOpaqueSprite(item, *sight) != joined.opaque) break;
    const std::vector<Renderer::TextureCoverage::Rect>& rects =
        sight->coverage->VisibleRects(sight->quad.s0, sight->quad.t0, sight->quad.s1, sight->quad.t1);
    // Rectangles cut inside a picture seldom land exactly; the whole quad
    // changes no more pixels than they do.
    if (!AddPlacedRects(item, rects, *joined.quads) && !AddPlacedRects(item, WholeQuad(), *joined.quads)) break;
  }
  if (count <= 1) return 1;
  joined.quads->AddIndexGroup(IndexGroup{0, static_cast<std::int32_t>(joined.quads->GetIndices().size()) - 1, -1, 1});
  return count;
}

}  // namespace Engine
