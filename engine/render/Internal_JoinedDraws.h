#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Engine_ScreenObject.h"
#include "Internal_RenderItem.h"
#include "Internal_SkippedDraws.h"
#include "Renderer_TextureCoverage.h"

// What the render queue draws together: neighbours in drawing order whose
// one draw leaves every pixel exactly as their own draws would. The queue
// asks only while batching is on (sprites also only while trimming is on).
namespace Engine {

// 16-bit indices reach this many vertices.
constexpr std::uint32_t MaxJoinedVertices = 65536;

// Indexed triangles with all three arrays: what a joined draw copies.
bool IsJoinable(const ScreenObject& object);
// Two objects drawn one after the other come out as one draw of both
// triangle lists would: every vertex goes through the same matrices bit for
// bit, with the same texture, colour and states, and the triangles are
// rasterised in the same order.
bool CanShareDraw(const ScreenObject& first, const ScreenObject& next);

// The geometry of screen objects drawn as one; its lists keep their storage.
struct JoinedGeometry {
  std::vector<float> vertices;
  std::vector<float> texCoords;
  std::vector<std::uint16_t> indices;
};

// How many screen objects from objects[order[position]] on share one draw;
// where more than one, their geometry is copied into `joined`.
std::size_t JoinScreenObjects(const std::vector<Core::SmartPtr<ScreenObject>>& objects,
                              const std::vector<std::uint32_t>& order, std::size_t position, JoinedGeometry& joined);

// A sprite whose draw another could share: a picture of a picture sheet
// shown whole (no cell held inside it), not faded out, placed and textured
// by a scale and an offset alone.
bool IsJoinableSprite(const RenderItem& item);
// Drawn after `first` in one draw, `next` binds the same texture through the
// same effect at the same colour: the triangles come out as their own draw
// would give them, in the same order.
bool CanShareSpriteDraw(const RenderItem& first, const RenderItem& next);

// Appends the rectangles of `item`'s unit quad (as BuildRectMesh lays them
// out) with their corners carried into the world by its matrix and their
// texture coordinates by its texture matrix. Where a corner would not land
// exactly in float, or a texture coordinate would be rounded other than as
// the texture matrix rounds it, nothing is appended and the answer is false.
bool AddPlacedRects(const RenderItem& item, const std::vector<Renderer::TextureCoverage::Rect>& rects, Mesh& mesh);

// Sprites drawn as one, placed in the world, and whether they are drawn
// without blending; rebuilt for each such draw.
struct JoinedSprites {
  Core::SmartPtr<Mesh> quads;
  bool opaque = false;
};

// How many sprite items from items[order[position]] on (before `end`) share
// one draw: neighbours in drawing order showing pictures of one sheet with
// one effect, colour and blending, each placed by a scale and an offset
// whose corners come out exact in float. Where more than one, the parts of
// their quads that their textures show are placed in the world into `joined`.
std::size_t JoinSprites(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                        std::size_t position, std::size_t end, const SpriteView& view, JoinedSprites& joined);

}  // namespace Engine
