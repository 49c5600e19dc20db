/*
 * Checks what the queue asks of a renderer, using a recording one that notes the state in force at
 * each draw. Items go in through AddItem, which sorts them into the opaque, blended and HUD lists
 * or drops them; Flush draws backgrounds, items and, on the last viewport, the HUD;
 * DrawScreenObjects draws its own list over the whole window. The tests look at the lists, at the
 * recorded draws and at the state left afterwards. The later fixtures turn the static batching and
 * trimming switches off for comparison and on again in their teardown or destructor.
 */
#include "Internal_RenderQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine_LineScreenObject.h"
#include "Engine_StringRenderContext.h"
#include "FakeTexture.h"
#include "RecordingRenderer.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::IndexGroup;
using Engine::Mesh;
using Engine::RenderItem;
using Engine::RenderQueue;
using Engine::ScreenObject;
using Engine::TextRenderContext;
using Testing::RecordingRenderer;

// Makes a new object on each call, so tests can tell by the pointer alone which item a recorded
// draw belongs to.
Core::SmartPtr<Renderer::ITexture> NewTexture() {
  return Core::SmartPtr<Renderer::ITexture>(ENGINE_NEW Testing::FakeTexture());
}

// Its one group spans entries 0 to 2, both ends included, and carries the transparency flag that
// helps to choose between the opaque and the blended list.
Core::SmartPtr<Mesh> MeshWithGroup(bool transparent) {
  Core::SmartPtr<Mesh> mesh(ENGINE_NEW Mesh());
  for (int i = 0; i < 3; ++i) mesh->AddVertex(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f));
  mesh->AddIndexGroup(IndexGroup{0, 2, -1, static_cast<std::uint8_t>(transparent ? 1 : 0)});
  return mesh;
}

// Returns a new effect each time, even for the same flag. Tests about grouping and joining rely on
// this, since two effects count as different by identity and not by content.
Core::SmartPtr<Renderer::Effect> EffectWithTransparency(bool transparent) {
  Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateTextEffect();
  effect->transparent = transparent;
  return effect;
}

RenderItem SpriteAt(float z, const Core::SmartPtr<Renderer::ITexture>& texture) {
  RenderItem item;
  // The mesh is left empty: the flag makes the queue fill in its shared quad, and group 0 names
  // that quad's single group.
  item.spriteQuad = 1;
  item.group = 0;
  item.texture = texture;
  item.worldMatrix = Math::Matrix4x4::Translation(0.0f, 0.0f, z);
  return item;
}

// Line strips of three points, drawn without a mesh.
RenderItem LinesAt(float z) {
  // Static because the item holds a bare pointer to the points, which must outlive this function.
  // Six floats make two points, and primitiveCount 2 counts points, not lines.
  static const float points[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  RenderItem item;
  item.primitiveType = Renderer::PrimitiveLines;
  item.vertexArray = points;
  item.primitiveCount = 2;
  item.worldMatrix = Math::Matrix4x4::Translation(0.0f, 0.0f, z);
  return item;
}

// The renderer is declared before the queue, so it is built first and destroyed last; the queue,
// which is given its bare pointer, is gone before it.
class RenderQueueTest : public ::testing::Test {
 protected:
  // One viewport with index 0 makes the current viewport the last one as well, so HUD items are
  // accepted and drawn by Flush unless a test sets another count.
  RenderQueueTest() {
    queue.SetRenderer(renderer.Get());
    queue.SetViewportCount(1);
    queue.SetCurrentViewport(0);
  }

  // Everything a pass must leave as it found it.
  struct RendererState {
    Math::Matrix4x4 view;
    Math::Matrix4x4 projection;
    Renderer::ViewportSettings viewport;
    Renderer::ScissorState scissor;
  };
  // Copies the recorder's values, so later setters cannot alter the snapshot. Take it after
  // ArrangeCamera and before the pass under test.
  RendererState Snapshot() const {
    return RendererState{renderer->viewMatrix, renderer->projectionMatrix, renderer->viewport, renderer->scissor};
  }
  // Compares four separate parts and not one whole, so a failure names the part a pass did not put
  // back.
  void ExpectUnchangedSince(const RendererState& before) const {
    EXPECT_EQ(renderer->viewMatrix, before.view);
    EXPECT_EQ(renderer->projectionMatrix, before.projection);
    EXPECT_EQ(renderer->viewport, before.viewport);
    EXPECT_TRUE(renderer->scissor == before.scissor);
  }
  // A camera-like arrangement that no pass sets by itself.
  void ArrangeCamera() {
    // Writes the recorder's fields directly, past its setters. The values are far from an identity
    // view and from a full 800 by 600 viewport without scissor, so a pass that forgets to restore
    // cannot pass unnoticed.
    renderer->viewMatrix = Math::Matrix4x4::Translation(3.0f, 4.0f, -50.0f);
    renderer->projectionMatrix = Math::Matrix4x4::Perspective(60.0f, 1.5f, 0.5f, 100.0f);
    renderer->viewport = Renderer::ViewportSettings{10, 20, 300, 200, 0.0f, 1.0f};
    renderer->scissor.x = 10;
    renderer->scissor.y = 20;
    renderer->scissor.width = 300;
    renderer->scissor.height = 200;
    renderer->scissor.enabled = true;
  }
  // Element 14 is the z of a matrix's translation, so this lists the items' depths in drawing
  // order. A joined draw uses an identity matrix and would be listed as 0, whatever the depths of
  // its items.
  std::vector<float> DrawnDepths() const {
    std::vector<float> depths;
    for (const auto& draw : renderer->draws) depths.push_back(draw.worldMatrix.m[14]);
    return depths;
  }

  // The window size given here is what the whole-window passes are later expected to use: viewport
  // 0, 0, 800, 600 and a projection of aspect 800 / 600.
  Core::SmartPtr<RecordingRenderer> renderer = RecordingRenderer::Create(800, 600);
  RenderQueue queue;
};

// ---------------------------------------------------------------- routing

enum class List { Opaque, Blended, Hud, Dropped };

struct RoutingCase {
  const char* name;
  // A plain function and not a finished item: meshes, effects and textures are then made while the
  // test runs, and not during static initialisation of the table.
  RenderItem (*make)();
  bool lastViewport;
  // Dropped stands for an item that appears in none of the three lists; AddItem reports nothing,
  // so the empty lists are the evidence.
  List expected;
};

// Group and effect transparency are set apart because either of them is enough to send the item to
// the blended list; the opaque one requires both to be off.
RenderItem MeshItem(bool groupTransparent, bool effectTransparent) {
  RenderItem item;
  item.mesh = MeshWithGroup(groupTransparent);
  item.effect = EffectWithTransparency(effectTransparent);
  item.group = 0;
  return item;
}

// HUD comes before transparency: an opaque mesh marked as HUD goes to the HUD list on the last
// viewport and nowhere on an earlier one. Without a mesh the primitive type decides, lines and
// points being blended and triangles dropped.
const RoutingCase RoutingCases[] = {
    {"sprite", [] { return SpriteAt(0.0f, NewTexture()); }, true, List::Blended},
    {"hud sprite on the last viewport",
     [] {
       RenderItem item = SpriteAt(0.0f, NewTexture());
       item.hud = 1;
       return item;
     },
     true, List::Hud},
    {"hud sprite on an earlier viewport",
     [] {
       RenderItem item = SpriteAt(0.0f, NewTexture());
       item.hud = 1;
       return item;
     },
     false, List::Dropped},
    {"hud mesh on an earlier viewport",
     [] {
       RenderItem item = MeshItem(false, false);
       item.hud = 1;
       return item;
     },
     false, List::Dropped},
    {"hud mesh on the last viewport",
     [] {
       RenderItem item = MeshItem(false, false);
       item.hud = 1;
       return item;
     },
     true, List::Hud},
    {"opaque group, plain effect", [] { return MeshItem(false, false); }, true, List::Opaque},
    {"transparent group, plain effect", [] { return MeshItem(true, false); }, true, List::Blended},
    {"opaque group, transparent effect", [] { return MeshItem(false, true); }, true, List::Blended},
    {"opaque group, no effect",
     [] {
       RenderItem item = MeshItem(false, false);
       item.effect = nullptr;
       return item;
     },
     true, List::Opaque},
    // The transparency is taken from the caller's effect, before the particle effect replaces it.
    {"particle mesh with a plain effect",
     [] {
       RenderItem item = MeshItem(false, false);
       item.particle = 1;
       return item;
     },
     true, List::Opaque},
    {"mesh item naming a group its mesh lacks",
     [] {
       RenderItem item = MeshItem(true, true);
       // The mesh has a single group, number 0, so 1 is the first number out of range.
       item.group = 1;
       return item;
     },
     true, List::Dropped},
    {"sprite without a group",
     [] {
       RenderItem item = SpriteAt(0.0f, NewTexture());
       // The sprite flag does not excuse a missing group: the item is dropped although the queue's
       // quad could have been drawn.
       item.group = -1;
       return item;
     },
     true, List::Dropped},
    {"lines without a mesh", [] { return LinesAt(0.0f); }, true, List::Blended},
    {"points without a mesh",
     [] {
       RenderItem item = LinesAt(0.0f);
       item.primitiveType = Renderer::PrimitivePoints;
       return item;
     },
     true, List::Blended},
    {"triangles without a mesh",
     [] {
       RenderItem item = LinesAt(0.0f);
       item.primitiveType = Renderer::PrimitiveTriangles;
       return item;
     },
     true, List::Dropped},
};

// All three list sizes are checked in every case, so an item filed twice or in the wrong list
// fails as surely as one that is lost.
TEST_F(RenderQueueTest, RoutesEveryKindOfItemToItsList) {
  for (const RoutingCase& test : RoutingCases) {
    SCOPED_TRACE(test.name);
    // A new queue for each case keeps the counts at 0 or 1. It gets no renderer, which shows that
    // sorting an item into its list needs none.
    RenderQueue routing;
    routing.SetViewportCount(2);
    // With two viewports, index 1 is the last and 0 an earlier one; that is all the lastViewport
    // column changes.
    routing.SetCurrentViewport(test.lastViewport ? 1 : 0);
    RenderItem item = test.make();
    routing.AddItem(item);
    EXPECT_EQ(routing.GetOpaqueItems().size(), test.expected == List::Opaque ? 1u : 0u);
    EXPECT_EQ(routing.GetBlendedItems().size(), test.expected == List::Blended ? 1u : 0u);
    EXPECT_EQ(routing.GetHudItems().size(), test.expected == List::Hud ? 1u : 0u);
  }
}

// AddItem takes the caller's item by reference and writes the effect and the mesh into it before
// storing a copy. A caller that wants its item unchanged has to pass a copy.
TEST_F(RenderQueueTest, SpritesAndParticlesAreGivenTheQueuesEffectsInTheCallersItem) {
  RenderItem sprite = SpriteAt(0.0f, NewTexture());
  queue.AddItem(sprite);
  EXPECT_EQ(sprite.effect.Get(), queue.GetSpriteEffect().Get());
  EXPECT_EQ(sprite.mesh.Get(), queue.GetQuadMesh().Get());
  EXPECT_EQ(queue.GetBlendedItems()[0].mesh.Get(), queue.GetQuadMesh().Get());

  // The item already has a plain effect of its own, so this shows the particle effect replacing
  // one and not just filling a gap.
  RenderItem particles = MeshItem(true, false);
  particles.particle = 1;
  queue.AddItem(particles);
  EXPECT_EQ(particles.effect.Get(), queue.GetParticleEffect().Get());

  // The HUD list is filled on a different path from the blended one, so the replacement of the
  // effect is checked there too.
  RenderItem hudParticles = MeshItem(true, false);
  hudParticles.particle = 1;
  hudParticles.hud = 1;
  queue.AddItem(hudParticles);
  EXPECT_EQ(queue.GetHudItems()[0].effect.Get(), queue.GetParticleEffect().Get());
}

// Trimmed quads and sheet cells are derived from this square, and a sprite's world matrix counts
// on its side of 1: scaled by 64 it is 64 units wide around its position.
TEST_F(RenderQueueTest, TheSharedQuadIsAUnitSquareCentredOnTheOrigin) {
  const Mesh& quad = *queue.GetQuadMesh();
  ASSERT_EQ(quad.GetVertices().size(), 6u);
  // Two triangles of three vertices, with two corners written twice instead of shared. The indices
  // therefore just count from 0 to 5, and the vertex array alone already has the drawing order.
  const float expected[6][4] = {{-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 1},
                                {0.5f, 0.5f, 1, 1},   {-0.5f, 0.5f, 0, 1}, {-0.5f, -0.5f, 0, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(quad.GetVertices()[i], Math::Vector3(expected[i][0], expected[i][1], 0.0f)) << i;
    EXPECT_EQ(quad.GetTexCoords()[i].u, expected[i][2]) << i;
    EXPECT_EQ(quad.GetTexCoords()[i].v, expected[i][3]) << i;
    EXPECT_EQ(quad.GetIndices()[i], i);
  }
  ASSERT_EQ(quad.GetIndexGroupCount(), 1);
  EXPECT_EQ(quad.GetIndexGroup(0).first, 0);
  EXPECT_EQ(quad.GetIndexGroup(0).last, 5);
  // The transparent group is what puts plain sprites in the blended list, where they are sorted by
  // z.
  EXPECT_EQ(quad.GetIndexGroup(0).transparent, 1);
  EXPECT_TRUE(queue.GetSpriteEffect()->transparent);
  EXPECT_TRUE(queue.GetParticleEffect()->transparent);
  EXPECT_FALSE(queue.GetBackgroundEffect()->transparent);
}

// A cell held inside its sheet is drawn from a whole quad made for its hold
// and kept: every cell drawn with that hold reads the same arrays, and a cell
// of another hold reads arrays of its own, which draws after it leave as they
// were. The texture coordinates stay half a texel inside the held sides and
// run to the edge on the others; a cell bordering nothing is the plain quad.
TEST_F(RenderQueueTest, AHeldCellIsDrawnFromAQuadKeptForItsHold) {
  using Engine::CellBottom;
  using Engine::CellLeft;
  using Engine::CellRight;
  using Engine::CellTop;
  // An eighth is exact in binary, as is 1 - 0.125 = 0.875, so the coordinates below can be
  // compared for equality without a tolerance.
  constexpr float Half = 0.125f;
  struct Case {
    const char* what;
    std::uint8_t sides;
    float uLow, uHigh, vLow, vHigh;
    std::size_t vertices;
  };
  // A held side adds a strip of its own to the quad. Held left and right, it has three columns of
  // six vertices, 18; held all round three by three patches, 54; held at the top alone two rows,
  // 12. The first hold returns as the third case, after another one, to show that its quad was
  // kept.
  const Case cases[] = {
      {"held all round", CellLeft | CellRight | CellBottom | CellTop, Half, 1 - Half, Half, 1 - Half, 54},
      {"held left and right", CellLeft | CellRight, Half, 1 - Half, 0, 1, 18},
      {"held all round again", CellLeft | CellRight | CellBottom | CellTop, Half, 1 - Half, Half, 1 - Half, 54},
      {"held at the top", CellTop, 0, 1, 0, 1 - Half, 12},
      {"bordering nothing", 0, 0, 1, 0, 1, 6},
  };
  const auto texture = NewTexture();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The depth is the case's number, so sorting by z leaves the draws in the order of the table
    // and draws[i] belongs to cases[i].
    RenderItem item = SpriteAt(static_cast<float>(i), texture);
    item.innerSides = cases[i].sides;
    item.halfTexelU = Half;
    item.halfTexelV = Half;
    queue.AddItem(item);
  }
  queue.Flush();
  const auto& draws = renderer->draws;
  ASSERT_EQ(draws.size(), std::size(cases));
  // Compares pointers: equal contents in a second array would mean that a quad was made again
  // instead of reused.
  EXPECT_EQ(draws[0].texCoordArray, draws[2].texCoordArray) << "one quad for one hold";
  EXPECT_NE(draws[0].texCoordArray, draws[1].texCoordArray) << "a quad of its own for another hold";
  EXPECT_EQ(draws[4].texCoordArray, &queue.GetQuadMesh()->GetTexCoords().front().u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_EQ(static_cast<std::size_t>(draws[i].count), c.vertices) << c.what;
    // Starts from the wrong ends, low at 1 and high at 0, so the first coordinate replaces both.
    // Afterwards each pair holds the range the draw's vertices really reach.
    float u[2] = {1, 0};
    float v[2] = {1, 0};
    for (std::size_t k = 0; k < c.vertices; ++k) {
      const float s = draws[i].texCoordArray[2 * k];
      const float t = draws[i].texCoordArray[2 * k + 1];
      u[0] = std::min(u[0], s);
      u[1] = std::max(u[1], s);
      v[0] = std::min(v[0], t);
      v[1] = std::max(v[1], t);
    }
    EXPECT_EQ(u[0], c.uLow) << c.what;
    EXPECT_EQ(u[1], c.uHigh) << c.what;
    EXPECT_EQ(v[0], c.vLow) << c.what;
    EXPECT_EQ(v[1], c.vHigh) << c.what;
  }
}

// ---------------------------------------------------------------- ordering

TEST_F(RenderQueueTest, BlendedItemsAreDrawnFromTheSmallestZUpAndTiesKeepQueueOrder) {
  const auto texture = NewTexture();
  // Sorted by z, the queue positions become 1, 3, 0, 4, 2: the two at depth 1 first, then the two
  // at 2, then the one at 3. An unstable sort could swap 1 with 3 or 0 with 4.
  const float zs[] = {2.0f, 1.0f, 3.0f, 1.0f, 2.0f};
  for (std::size_t i = 0; i < 5; ++i) {
    RenderItem item = SpriteAt(zs[i], texture);
    // The red channel carries the queue position, since equal depths alone would not tell two tied
    // items apart.
    item.color = Math::Color(static_cast<float>(i), 0.0f, 0.0f, 1.0f);
    queue.AddItem(item);
  }
  queue.Flush();
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f, 3.0f}));
  std::vector<float> queueOrder;
  for (const auto& draw : renderer->draws) queueOrder.push_back(draw.color.r);
  EXPECT_EQ(queueOrder, (std::vector<float>{1.0f, 3.0f, 0.0f, 4.0f, 2.0f}));
  // The list itself stays in queue order after the flush: its first item is still the one queued
  // first, at depth 2, not the nearest to the front of the sorted order, at depth 1.
  EXPECT_EQ(queue.GetBlendedItems()[0].depth, 2.0f);
}

// Depths 0.5, 0, 0.5, 0, 0.5 have to be drawn as positions 1, 3, 0, 2, 4. Each object has a
// texture of its own, which both identifies its draw and keeps batching from joining it to a
// neighbour.
TEST_F(RenderQueueTest, ScreenObjectsOfEqualDepthKeepTheirQueueOrder) {
  std::vector<const Renderer::ITexture*> queued;
  const float depths[] = {0.5f, 0.0f, 0.5f, 0.0f, 0.5f};
  for (const float depth : depths) {
    Core::SmartPtr<TextRenderContext> context(ENGINE_NEW TextRenderContext());
    context->effect = Renderer::CreateScreenTextEffect();
    context->texture = NewTexture();
    context->depth = depth;
    queued.push_back(context->texture.Get());
    queue.AddScreenObject(context);
  }
  queue.DrawScreenObjects();
  std::vector<const Renderer::ITexture*> drawn;
  for (const auto& draw : renderer->draws) drawn.push_back(draw.texture);
  EXPECT_EQ(drawn, (std::vector<const Renderer::ITexture*>{queued[1], queued[3], queued[0], queued[2], queued[4]}));
}

// Opaque items may be drawn in any order that gives the right picture, so they are put together to
// save state changes. All six entries share one mesh here; effect and group alone decide the
// order.
TEST_F(RenderQueueTest, OpaqueItemsAreGroupedByEffectThenMeshThenGroup) {
  const auto effectA = EffectWithTransparency(false);
  const auto effectB = EffectWithTransparency(false);
  const auto mesh = MeshWithGroup(false);
  mesh->AddIndexGroup(IndexGroup{1, 2, -1, 0});
  struct Entry {
    Renderer::Effect* effect;
    std::int32_t group;
  };
  // Chosen so that both effects and both groups alternate, with the pair of effectA and group 1
  // occurring twice, at 0 and 5, to show that ties stay in queue order.
  const Entry entries[] = {{effectA, 1}, {effectB, 0}, {nullptr, 0}, {effectA, 0}, {effectB, 1}, {effectA, 1}};
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    RenderItem item;
    item.mesh = mesh;
    item.effect = entries[i].effect;
    item.group = entries[i].group;
    // Marks the item with its number; it is read back from the recorded draw's colour to rebuild
    // the order.
    item.color.r = static_cast<float>(i);
    queue.AddItem(item);
  }
  ASSERT_EQ(queue.GetOpaqueItems().size(), std::size(entries));
  queue.Flush();
  ASSERT_EQ(renderer->draws.size(), std::size(entries));

  std::vector<std::size_t> order;
  for (const auto& draw : renderer->draws) order.push_back(static_cast<std::size_t>(draw.color.r));
  // Without an effect first; then either effect's items together, each by group, ties in queue order.
  const std::vector<std::size_t> aThenB = {2, 3, 0, 5, 1, 4};
  const std::vector<std::size_t> bThenA = {2, 1, 4, 3, 0, 5};
  // Which of the two effects comes first is not fixed, so both orders are accepted. What is fixed
  // is that an effect's items are not split.
  EXPECT_THAT(order, ::testing::AnyOf(::testing::ElementsAreArray(aThenB), ::testing::ElementsAreArray(bThenA)));
}

// ---------------------------------------------------------------- the item pass

TEST_F(RenderQueueTest, ASpriteIsDrawnWithItsTextureInsideTheSpriteStates) {
  // Follows one sprite through the whole pass: what is set for the draw, then, after it, what must
  // be gone again.
  const auto texture = NewTexture();
  RenderItem item = SpriteAt(4.0f, texture);
  item.color = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
  item.textureMatrix = Math::Matrix4x4::Scaling(0.5f, 0.25f, 1.0f);
  queue.AddItem(item);
  queue.Flush();

  ASSERT_EQ(renderer->draws.size(), 1u);
  const RecordingRenderer::DrawCall& draw = renderer->draws[0];
  EXPECT_STREQ(draw.operation, "DrawIndexedRange");
  EXPECT_EQ(draw.first, 0);
  EXPECT_EQ(draw.count, 6);
  EXPECT_EQ(draw.primitiveType, Renderer::PrimitiveTriangles);
  EXPECT_EQ(draw.texture, texture.Get());
  // The pointer shows that the shared quad itself was drawn, with size and place coming from the
  // world matrix and the picture's cell from the texture matrix.
  EXPECT_EQ(draw.vertexArray, &queue.GetQuadMesh()->GetVertices()[0].x);
  EXPECT_EQ(draw.color, item.color);
  EXPECT_EQ(draw.worldMatrix, item.worldMatrix);
  EXPECT_EQ(draw.textureMatrix, item.textureMatrix);
  EXPECT_TRUE(draw.blending.enabled);
  // The queue's effect lives on after the flush, so a texture left in its slot would stay
  // referenced for as long as the queue exists.
  EXPECT_FALSE(queue.GetSpriteEffect()->GetTexture(1)) << "the sprite effect keeps no texture past the draw";

  EXPECT_FALSE(renderer->alphaBlending.enabled) << "the sprite states are restored after the draw";
  EXPECT_EQ(renderer->textures[0].Get(), nullptr);
  EXPECT_EQ(renderer->vertexArray, nullptr);
}

// The screen-space sprite has the smaller z and is drawn first, so the world sprite after it shows
// whether the camera's view came back between two items of the same pass, and not just at its end.
TEST_F(RenderQueueTest, AScreenSpaceItemIsDrawnWithAnIdentityViewAndTheCameraViewReturns) {
  ArrangeCamera();
  const Math::Matrix4x4 cameraView = renderer->viewMatrix;
  RenderItem screen = SpriteAt(1.0f, NewTexture());
  screen.screenSpace = 1;
  queue.AddItem(screen);
  RenderItem world = SpriteAt(2.0f, NewTexture());
  queue.AddItem(world);
  queue.Flush();
  ASSERT_EQ(renderer->draws.size(), 2u);
  EXPECT_EQ(renderer->draws[0].viewMatrix, Math::Matrix4x4());
  EXPECT_EQ(renderer->draws[1].viewMatrix, cameraView);
  EXPECT_EQ(renderer->viewMatrix, cameraView);
}

// The item is given a sprite effect holding a texture; the draw must show neither. It goes through
// DrawPrimitives, as there are no indices, and its count is the two points.
TEST_F(RenderQueueTest, LinesWithoutAMeshDrawTheirPointsWithTheLineEffect) {
  RenderItem lines = LinesAt(0.0f);
  lines.effect = Renderer::CreateSpriteEffect();  // ignored: lines always take the line effect
  lines.effect->SetTexture(1, NewTexture());
  lines.color = Math::Color(1.0f, 0.0f, 0.0f, 1.0f);
  queue.AddItem(lines);
  queue.Flush();
  ASSERT_EQ(renderer->draws.size(), 1u);
  const RecordingRenderer::DrawCall& draw = renderer->draws[0];
  EXPECT_STREQ(draw.operation, "DrawPrimitives");
  EXPECT_EQ(draw.count, 2);
  EXPECT_EQ(draw.primitiveType, Renderer::PrimitiveLines);
  EXPECT_EQ(draw.vertexArray, lines.vertexArray);
  EXPECT_EQ(draw.texture, nullptr);
  EXPECT_EQ(draw.color, lines.color);
  EXPECT_EQ(renderer->vertexArray, nullptr);
}

// The factors come from the item and differ from item to item, while the particle effect is
// shared, so they have to reach the renderer with the draw itself.
TEST_F(RenderQueueTest, ParticlesBlendWithTheirOwnFactors) {
  RenderItem particles = MeshItem(true, false);
  particles.particle = 1;
  particles.texture = NewTexture();
  particles.sourceBlend = Renderer::BlendSourceAlpha;
  particles.destinationBlend = Renderer::BlendOne;
  queue.AddItem(particles);
  queue.Flush();
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].blending.sourceFactor, Renderer::BlendSourceAlpha);
  EXPECT_EQ(renderer->draws[0].blending.destinationFactor, Renderer::BlendOne);
  EXPECT_EQ(renderer->draws[0].texture, particles.texture.Get());
}

// Once the items are drawn and cleared, a texture is held by its own users
// only: the queue keeps none of them, so the pictures of a level that has
// gone are let go before the next level's go up.
TEST_F(RenderQueueTest, AfterAFlushTheQueueHoldsNoTextureItDrew) {
  // A world sprite, a HUD sprite and particles are drawn through different effects of the queue,
  // and each of these could keep the last texture it was given.
  RenderItem world = SpriteAt(1.0f, NewTexture());
  RenderItem hud = SpriteAt(2.0f, NewTexture());
  hud.hud = 1;
  RenderItem particles = MeshItem(true, false);
  particles.particle = 1;
  particles.texture = NewTexture();
  // This list is to be the single remaining owner, so the count expected at the end is 1.
  const std::vector<Core::SmartPtr<Renderer::ITexture>> textures = {world.texture, hud.texture, particles.texture};
  for (RenderItem* item : {&world, &hud, &particles}) {
    queue.AddItem(*item);
    // AddItem stored a copy by now, so the caller's reference is dropped here; what is counted
    // later can only be the list's or one the queue still holds.
    item->texture = nullptr;
  }
  queue.Flush();
  queue.Clear();
  ASSERT_EQ(renderer->draws.size(), 3u);
  for (const auto& texture : textures) EXPECT_EQ(texture->GetReferenceCount(), 1);
}

// ---------------------------------------------------------------- HUD

TEST_F(RenderQueueTest, HudItemsAreDrawnOnceAfterTheLastViewportOverTheWholeWindow) {
  // Each of the two views queues a world sprite at depth 0 and a HUD sprite at 5. The first HUD
  // sprite is dropped, which leaves the depths 0, 0, 5: the HUD once, after the last view's items.
  queue.SetViewportCount(2);
  ArrangeCamera();
  const RendererState before = Snapshot();
  for (std::int32_t viewport = 0; viewport < 2; ++viewport) {
    queue.SetCurrentViewport(viewport);
    RenderItem world = SpriteAt(0.0f, NewTexture());
    queue.AddItem(world);
    RenderItem hud = SpriteAt(5.0f, NewTexture());
    hud.hud = 1;
    queue.AddItem(hud);
    // Flush comes before Clear, which empties the lists. The HUD is part of the flush of the last
    // viewport and has no call of its own.
    queue.Flush();
    queue.Clear();
  }
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{0.0f, 0.0f, 5.0f}));
  const RecordingRenderer::DrawCall& hud = renderer->draws.back();
  // The camera was confined to 300 by 200 pixels with a scissor on, so the full window and the
  // disabled scissor are set by the HUD pass itself.
  EXPECT_EQ(hud.viewport, (Renderer::ViewportSettings{0, 0, 800, 600, 0.0f, 1.0f}));
  EXPECT_FALSE(hud.scissor.enabled);
  // 300 / tan(22.5 degrees) = 724.264: at that distance a 45 degree view of a window 600 high
  // shows one unit of the HUD as one pixel.
  EXPECT_NEAR(hud.viewMatrix.m[14], -724.264f, 0.001f);
  EXPECT_EQ(hud.projectionMatrix, Math::Matrix4x4::Perspective(45.0f, 800.0f / 600.0f, 1.0f, 10000.0f));
  ExpectUnchangedSince(before);
  EXPECT_TRUE(queue.GetHudItems().empty());
}

// The HUD belongs to the whole window, not to one view, so clearing up after an earlier viewport
// must not throw away what is drawn after the last. The current index at the time of the call
// decides.
TEST_F(RenderQueueTest, ClearEmptiesTheHudListOnlyOnTheLastViewport) {
  queue.SetViewportCount(2);
  queue.SetCurrentViewport(1);
  RenderItem hud = SpriteAt(0.0f, NewTexture());
  hud.hud = 1;
  queue.AddItem(hud);
  queue.SetCurrentViewport(0);
  queue.Clear();
  EXPECT_EQ(queue.GetHudItems().size(), 1u);
  queue.SetCurrentViewport(1);
  queue.Clear();
  EXPECT_TRUE(queue.GetHudItems().empty());
}

// Counts the references before, during and after. Once the caller's item is reset, the one extra
// reference can only be the copy in the queue, and Clear has to give it back.
TEST_F(RenderQueueTest, ClearingReleasesTheItemsReferences) {
  const auto texture = NewTexture();
  const std::int32_t held = texture->GetReferenceCount();
  RenderItem item = SpriteAt(0.0f, texture);
  queue.AddItem(item);
  item = RenderItem();
  EXPECT_EQ(texture->GetReferenceCount(), held + 1);
  queue.Clear();
  EXPECT_EQ(texture->GetReferenceCount(), held);
}

// ---------------------------------------------------------------- backgrounds

TextRenderContext BackgroundQuad(const Core::SmartPtr<Renderer::ITexture>& texture) {
  // Left without an effect, as AddBackground supplies the queue's own.
  TextRenderContext context;
  context.texture = texture;
  // Fills x from 10 to 310 and y from 20 to 220, the rectangle of the viewport that ArrangeCamera
  // sets.
  context.corners = {{{10.0f, 20.0f, 0.0f}, {310.0f, 20.0f, 0.0f}, {310.0f, 220.0f, 0.0f}, {10.0f, 220.0f, 0.0f}}};
  return context;
}

// The sprite is queued before the background, so the background's place as draw 0 comes from its
// kind and not from the order of the calls.
TEST_F(RenderQueueTest, BackgroundsAreDrawnFirstInTheViewportsPixelSpace) {
  ArrangeCamera();
  const RendererState before = Snapshot();
  RenderItem sprite = SpriteAt(0.0f, NewTexture());
  queue.AddItem(sprite);
  const auto picture = NewTexture();
  TextRenderContext background = BackgroundQuad(picture);
  queue.AddBackground(background);
  EXPECT_EQ(background.effect.Get(), queue.GetBackgroundEffect().Get());
  // Has no texture and so nothing to show; it is not added, and the list is expected to hold one
  // entry.
  TextRenderContext untextured;
  queue.AddBackground(untextured);
  ASSERT_EQ(queue.GetBackgrounds().size(), 1u);

  queue.Flush();
  ASSERT_EQ(renderer->draws.size(), 2u);
  const RecordingRenderer::DrawCall& draw = renderer->draws[0];
  EXPECT_EQ(draw.texture, picture.Get());
  EXPECT_EQ(draw.count, 6);
  EXPECT_TRUE(draw.indices16);
  EXPECT_EQ(draw.viewMatrix, Math::Matrix4x4());
  // Derived from the viewport in force, 10, 20, 300, 200: left 10, right 10 + 300, bottom 20, top
  // 20 + 200. Corners given in window pixels then land on those pixels.
  EXPECT_EQ(draw.projectionMatrix, Math::Matrix4x4::Orthographic(10.0f, 310.0f, 20.0f, 220.0f));
  // The draw reads the corners from the copy the queue stored, so the caller's context need not
  // live until the flush.
  EXPECT_EQ(draw.vertexArray, &queue.GetBackgrounds()[0].corners[0].x);
  // The sprite after the background must see the camera's view again, so the state is put back
  // inside the flush and not at its end alone.
  EXPECT_EQ(renderer->draws[1].viewMatrix, before.view);
  ExpectUnchangedSince(before);
  EXPECT_EQ(renderer->textureMatrices[0], Math::Matrix4x4());
}

// The backgrounds are still drawn one by one, three draws for three, but texture and states are
// set up once for the run and taken down once after it.
TEST_F(RenderQueueTest, NeighbouringBackgroundsShareTheirStateChanges) {
  const auto picture = NewTexture();
  for (int i = 0; i < 3; ++i) {
    TextRenderContext background = BackgroundQuad(picture);
    queue.AddBackground(background);
  }
  queue.Flush();
  const std::vector<std::string> calls = renderer->GetCalls();
  EXPECT_EQ(renderer->draws.size(), 3u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetTexture"), 2) << "bound once, unbound once";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetDepthBufferState"), 1) << "states saved once";
  EXPECT_EQ(renderer->textures[0].Get(), nullptr);
  for (const auto& draw : renderer->draws) EXPECT_EQ(draw.texture, picture.Get());
}

// ---------------------------------------------------------------- screen objects

class CountingContext : public TextRenderContext {
 public:
  void PrepareEffect() override {
    // Counts the calls and notes whether blending was already on, which tells if the effect's
    // states were applied before or after the object could still change them.
    ++prepared;
    blendWhenPrepared = renderer && renderer->alphaBlending.enabled;
  }
  int prepared = 0;
  // Starts as true so that the check for false also fails when PrepareEffect was not called at
  // all.
  bool blendWhenPrepared = true;
  RecordingRenderer* renderer = nullptr;
};

// An object without an effect cannot be drawn and is refused when it is added. The one that
// remains is not joined to anything, so its draw reads straight from the object's own arrays.
TEST_F(RenderQueueTest, ScreenObjectsAreDrawnInWindowPixelsAndTheRendererIsLeftAsFound) {
  ArrangeCamera();
  const RendererState before = Snapshot();
  Core::SmartPtr<CountingContext> context(ENGINE_NEW CountingContext());
  context->renderer = renderer.Get();
  context->effect = Renderer::CreateScreenTextEffect();
  context->texture = NewTexture();
  context->color = Math::Color(0.0f, 1.0f, 0.0f, 1.0f);
  queue.AddScreenObject(context);
  Core::SmartPtr<TextRenderContext> withoutEffect(ENGINE_NEW TextRenderContext());
  queue.AddScreenObject(withoutEffect);
  ASSERT_EQ(queue.GetScreenObjects().size(), 1u);

  queue.DrawScreenObjects();
  ASSERT_EQ(renderer->draws.size(), 1u);
  const RecordingRenderer::DrawCall& draw = renderer->draws[0];
  EXPECT_EQ(draw.projectionMatrix, Math::Matrix4x4::Orthographic(0.0f, 800.0f, 0.0f, 600.0f));
  EXPECT_EQ(draw.viewMatrix, Math::Matrix4x4());
  EXPECT_EQ(draw.viewport, (Renderer::ViewportSettings{0, 0, 800, 600, 0.0f, 1.0f}));
  EXPECT_FALSE(draw.scissor.enabled);
  EXPECT_EQ(draw.texture, context->texture.Get());
  EXPECT_EQ(draw.vertexArray, context->GetVertices());
  EXPECT_EQ(draw.indexArray, context->GetIndices());
  EXPECT_EQ(draw.texCoordArray, context->GetTexCoords());
  EXPECT_EQ(draw.color, context->color);
  EXPECT_EQ(draw.count, 6);
  EXPECT_TRUE(draw.blending.enabled);
  // Prepared once for its one draw. The object may still alter its effect in that call, which
  // would come too late after the states are applied.
  EXPECT_EQ(context->prepared, 1);
  EXPECT_FALSE(context->blendWhenPrepared) << "prepared before its states are applied";

  ExpectUnchangedSince(before);
  EXPECT_FALSE(renderer->alphaBlending.enabled);
  EXPECT_EQ(renderer->textures[0].Get(), nullptr);
  // Unlike Flush, this pass empties its list by itself, so objects have to be added again for the
  // next picture.
  EXPECT_TRUE(queue.GetScreenObjects().empty());
}

// With an empty list the pass must not leave the whole-window projection or viewport behind, and
// must not issue a draw with nothing in it.
TEST_F(RenderQueueTest, DrawingNoScreenObjectsLeavesTheRendererAsFound) {
  ArrangeCamera();
  const RendererState before = Snapshot();
  queue.DrawScreenObjects();
  ExpectUnchangedSince(before);
  EXPECT_TRUE(renderer->draws.empty());
}

// Both whole-window passes put the renderer back setter by setter; the HUD
// pass gives the view back first, the screen-object pass the projection.
TEST_F(RenderQueueTest, TheWholeWindowPassesRestoreTheirStateInTheirOwnOrder) {
  struct Case {
    const char* pass;
    void (*run)(RenderQueue&);
    std::vector<std::string> restores;
  };
  // The queue is empty in both cases, so the recorded setters are those of the pass itself. The
  // HUD pass runs within Flush because the single viewport is also the last.
  const Case cases[] = {
      {"HUD", [](RenderQueue& queue) { queue.Flush(); },
       {"SetViewMatrix", "SetProjectionMatrix", "SetViewport", "SetScissorState"}},
      {"screen objects", [](RenderQueue& queue) { queue.DrawScreenObjects(); },
       {"SetProjectionMatrix", "SetViewMatrix", "SetViewport", "SetScissorState"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    ArrangeCamera();
    renderer->ClearCalls();
    c.run(queue);
    const std::vector<std::string> setters = renderer->GetSetterCalls();
    // The last calls are cut off the end of the list, so there must be at least that many; a
    // shorter list would put the iterator before its beginning.
    ASSERT_GE(setters.size(), c.restores.size());
    EXPECT_EQ(std::vector<std::string>(setters.end() - static_cast<std::ptrdiff_t>(c.restores.size()), setters.end()),
              c.restores);
  }
}

// A count of 1 means that just the local pointer is left, so the queue let go of the object at
// once and not at the next draw.
TEST_F(RenderQueueTest, ClearScreenObjectsDropsThemUndrawn) {
  Core::SmartPtr<TextRenderContext> context(ENGINE_NEW TextRenderContext());
  context->effect = Renderer::CreateScreenTextEffect();
  queue.AddScreenObject(context);
  queue.ClearScreenObjects();
  EXPECT_EQ(context->GetReferenceCount(), 1);
  queue.DrawScreenObjects();
  EXPECT_TRUE(renderer->draws.empty());
}

// A minimal line object: one line from (0, 0) to (10, 10) by two indices, without texture or
// coordinates. The stipple settings come from the base class; the overrides supply what a draw
// needs.
class StippledLines : public Engine::LineScreenObject {
 public:
  Core::SmartPtr<Renderer::Effect> GetEffect() const override { return effect; }
  Core::SmartPtr<Renderer::ITexture> GetTexture() const override { return nullptr; }
  const Math::Matrix4x4& GetWorldMatrix() const override { return identity; }
  const Math::Matrix4x4& GetTextureMatrix() const override { return identity; }
  const float* GetVertices() const override { return points; }
  const float* GetTexCoords() const override { return nullptr; }
  void GetColor(Math::Color& color) const override { color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f); }
  const std::uint16_t* GetIndices() const override { return indices; }
  std::int32_t GetIndexCount() const override { return 2; }
  float GetDepth() const override { return 0.0f; }
  void Reset() override {}
  bool IsVisible() const override { return true; }
  bool HasEffect() const override { return true; }
  void PrepareEffect() override {}
  std::int32_t GetPrimitiveType() const override { return Renderer::PrimitiveLines; }

  Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateLineEffect();
  Math::Matrix4x4 identity;
  float points[6] = {0, 0, 0, 10, 10, 0};
  std::uint16_t indices[2] = {0, 1};
};

TEST_F(RenderQueueTest, LineObjectsAskingForAStippleGetItAroundTheirDrawOnly) {
  // The plain object goes first, so a stipple seen there could not have been left on by the other
  // one. After each draw the switch must be off again, while pattern and factor may keep their
  // last values.
  for (const bool stipple : {false, true}) {
    renderer->draws.clear();
    Core::SmartPtr<StippledLines> lines(ENGINE_NEW StippledLines());
    lines->stipple = stipple ? 1 : 0;
    lines->stipplePattern = 0x0F0F;
    lines->stippleFactor = 3;
    queue.AddScreenObject(lines);
    queue.DrawScreenObjects();
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].lineStipple, stipple);
    EXPECT_EQ(renderer->draws[0].primitiveType, Renderer::PrimitiveLines);
    EXPECT_FALSE(renderer->lineStippleEnabled);
    if (stipple) {
      EXPECT_EQ(renderer->lineStipplePattern, 0x0F0F);
      EXPECT_EQ(renderer->lineStippleFactor, 3);
    }
  }
}

// ---------------------------------------------------------------- joined screen objects

// A quad of side 10 whose lower left corner is at (x, 0).
Core::SmartPtr<TextRenderContext> QuadAt(float x, const Core::SmartPtr<Renderer::Effect>& effect,
                                         const Core::SmartPtr<Renderer::ITexture>& texture) {
  // Effect and texture are parameters because quads join when they share the same objects; passing
  // the same pointers makes quads joinable, passing new ones keeps them apart.
  Core::SmartPtr<TextRenderContext> quad(ENGINE_NEW TextRenderContext());
  quad->effect = effect;
  quad->texture = texture;
  quad->color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  quad->corners = {{{x, 0.0f, 0.0f}, {x + 10.0f, 0.0f, 0.0f}, {x + 10.0f, 10.0f, 0.0f}, {x, 10.0f, 0.0f}}};
  quad->texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  return quad;
}

// A glyph string of `quads` quads, each naming its own four vertices.
Core::SmartPtr<Engine::StringRenderContext> StringOf(std::int32_t quads, const Core::SmartPtr<Renderer::Effect>& effect,
                                                     const Core::SmartPtr<Renderer::ITexture>& texture) {
  Core::SmartPtr<Engine::StringRenderContext> string(ENGINE_NEW Engine::StringRenderContext());
  string->effect = effect;
  string->texture = texture;
  // All vertices are zero, since these strings serve to count vertices and indices and not to show
  // anything.
  string->vertices.assign(static_cast<std::size_t>(4 * quads), Math::Vector3());
  string->texCoords.assign(static_cast<std::size_t>(8 * quads), 0.0f);
  for (std::int32_t q = 0; q < quads; ++q) {
    // The last quad of a string of 16,384 ends at index 4 * 16383 + 3 = 65535, the greatest a
    // 16-bit index can hold, so the cast loses nothing up to that size.
    for (const std::int32_t corner : {0, 1, 2, 0, 2, 3}) string->indices.push_back(static_cast<std::uint16_t>(4 * q + corner));
  }
  return string;
}

class JoinedScreenObjectsTest : public RenderQueueTest {
 protected:
  // Batching is static and the tests switch it off, so it is put back for whichever test runs
  // next, even after a failed ASSERT.
  void TearDown() override { RenderQueue::SetBatching(true); }
};

// Of three quads in a row, the middle one differs in one thing it is drawn
// with: each is then drawn alone, as all three are with batching off.
TEST_F(JoinedScreenObjectsTest, QuadsShareADrawOnlyWhereEverythingTheyAreDrawnWithIsTheSame) {
  // The change is made to the middle quad alone. As joining works on neighbours, the outer two
  // cannot join across it, and a single difference gives three draws and not two.
  struct Case {
    const char* difference;
    void (*change)(TextRenderContext&);
  };
  const Case cases[] = {
      {"none", [](TextRenderContext&) {}},
      {"texture", [](TextRenderContext& quad) { quad.texture = NewTexture(); }},
      {"effect", [](TextRenderContext& quad) { quad.effect = Renderer::CreateScreenTextEffect(); }},
      {"world matrix", [](TextRenderContext& quad) { quad.worldMatrix = Math::Matrix4x4::Translation(1.0f, 0.0f, 0.0f); }},
      {"texture matrix", [](TextRenderContext& quad) { quad.textureMatrix = Math::Matrix4x4::Scaling(2.0f, 1.0f, 1.0f); }},
      {"colour", [](TextRenderContext& quad) { quad.color.a = 0.5f; }},
      {"lines", [](TextRenderContext& quad) { quad.primitiveType = Renderer::PrimitiveLines; }},
  };
  const auto effect = Renderer::CreateScreenTextEffect();
  const auto texture = NewTexture();
  for (const bool batching : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.difference) + (batching ? ", batching" : ", batching off"));
      RenderQueue::SetBatching(batching);
      renderer->draws.clear();
      auto same = QuadAt(0.0f, effect, texture);
      auto middle = QuadAt(20.0f, effect, texture);
      c.change(*middle);
      auto last = QuadAt(40.0f, effect, texture);
      for (const auto& quad : {same, middle, last}) queue.AddScreenObject(quad);
      queue.DrawScreenObjects();
      // Joining is expected in just one of the fourteen combinations of switch and difference.
      const bool joined = batching && std::string(c.difference) == "none";
      ASSERT_EQ(renderer->draws.size(), joined ? 1u : 3u);
      if (!joined) {
        EXPECT_EQ(renderer->draws[1].vertexArray, middle->GetVertices()) << "a quad alone draws from its own arrays";
        continue;
      }
      // One list of the three quads' triangles, in their order, each
      // quad's indices moved past the vertices before it.
      const RecordingRenderer::DrawCall& draw = renderer->draws[0];
      // Three quads of six indices. In the expected list the second quad's indices are moved on by
      // 4 and the third's by 8, the number of vertices before them.
      ASSERT_EQ(draw.count, 18);
      const auto* indices = static_cast<const std::uint16_t*>(draw.indexArray);
      EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 18),
                (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
      // Vertex 4 is the second quad's first corner, at x 20; vertex 10 is the third quad's upper
      // right one, at y 10; vertex 6 is the second quad's, with texture coordinate 1. Together
      // they show that places and coordinates were copied in step.
      EXPECT_EQ(draw.vertexArray[3 * 4], 20.0f);
      EXPECT_EQ(draw.vertexArray[3 * 10 + 1], 10.0f);
      EXPECT_EQ(draw.texCoordArray[2 * 6], 1.0f);
      EXPECT_EQ(draw.texture, texture.Get());
      EXPECT_EQ(draw.color, same->color);
    }
  }
}

// Sixteen-bit indices reach 65,536 vertices: a joined draw never holds more.
TEST_F(JoinedScreenObjectsTest, AJoinedDrawStopsWhereItsIndicesWouldPassSixteenBits) {
  const auto effect = Renderer::CreateScreenTextEffect();
  const auto texture = NewTexture();
  struct Case {
    std::int32_t firstQuads;
    std::int32_t secondQuads;
    std::size_t draws;
  };
  // Two strings of 8,192 quads make 65,536 vertices and just fit. One quad more makes 65,540, and
  // the second string gets a draw of its own; 16,384 quads fill a draw alone, so even a single
  // quad has to start the next.
  for (const Case& c : {Case{8192, 8192, 1}, Case{8192, 8193, 2}, Case{16384, 1, 2}}) {
    SCOPED_TRACE(c.secondQuads);
    renderer->draws.clear();
    queue.AddScreenObject(StringOf(c.firstQuads, effect, texture));
    queue.AddScreenObject(StringOf(c.secondQuads, effect, texture));
    queue.DrawScreenObjects();
    ASSERT_EQ(renderer->draws.size(), c.draws);
    if (c.draws == 1) {
      const auto* indices = static_cast<const std::uint16_t*>(renderer->draws[0].indexArray);
      // The very last index of the joined draw. It belongs to the second string and was moved on
      // by 32,768; one step further it would wrap round to 0.
      EXPECT_EQ(indices[6 * 16384 - 1], 65535);
    }
  }
}

// ---------------------------------------------------------------- what textures show

// Sprites whose texels say where they show, drawn one texel to one pixel
// through a window-pixel projection of the whole 800 x 600 window.
class TrimmedSpritesTest : public RenderQueueTest {
 protected:
  TrimmedSpritesTest() {
    // Trimming and hiding are worked out in pixels, so the projection maps one world unit to one
    // pixel and the fixture's positions can be read as window coordinates.
    renderer->projectionMatrix = Math::Matrix4x4::Orthographic(0.0f, 800.0f, 0.0f, 600.0f);
    renderer->viewport = Renderer::ViewportSettings{0, 0, 800, 600, 0.0f, 1.0f};
  }
  ~TrimmedSpritesTest() override {
    // Done in the destructor, which runs after a failed ASSERT too; both switches are static and
    // would otherwise stay as the last case set them.
    RenderQueue::SetTrimming(true);
    RenderQueue::SetBatching(true);
  }

  // A width x height texture of alpha 0 but for the listed texels, or all opaque.
  static Core::SmartPtr<Testing::FakeTexture> Texture(std::int32_t width, std::int32_t height,
                                                      std::vector<std::pair<int, int>> shown, bool opaque = false) {
    Core::SmartPtr<Testing::FakeTexture> texture(ENGINE_NEW Testing::FakeTexture(width, height));
    // The sizes are widened before they are multiplied. The opaque variant fills colour and alpha
    // alike with 255, the other starts with alpha 0 throughout.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, opaque ? 255 : 0);
    // Sets the fourth byte of the texel, its alpha; (40, 20) in a texture 64 wide is byte (20 * 64
    // + 40) * 4 + 3 = 5283.
    for (const auto& [x, y] : shown) rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = 255;
    texture->SetTexels(rgba);
    return texture;
  }
  // The texture's size in pixels, centred on (x, y), at depth z.
  static RenderItem Drawn(const Core::SmartPtr<Testing::FakeTexture>& texture, float x, float y, float z,
                          float scale = 1.0f) {
    RenderItem item = SpriteAt(z, Core::SmartPtr<Renderer::ITexture>(texture.Get()));
    // Scale 1 gives one texel to one pixel: a 64 x 32 texture at (400, 300) covers x from 368 to
    // 432 and y from 284 to 316. Above 1 the texture is magnified, below 1 minified.
    item.worldMatrix = Math::Matrix4x4::Translation(x, y, z) *
                       Math::Matrix4x4::Scaling(scale * static_cast<float>(texture->GetWidth()),
                                                scale * static_cast<float>(texture->GetHeight()), 1.0f);
    return item;
  }
  // Takes the items by value, since AddItem writes into them. It does not clear the queue, so a
  // test that draws again has to call Clear first or the earlier items are drawn once more.
  void Draw(std::vector<RenderItem> items) {
    for (RenderItem& item : items) queue.AddItem(item);
    queue.Flush();
  }
  // Reads the vertices straight from the array, without the indices. That works for the queue's
  // quads, which list all six corners in the order they are drawn.
  std::vector<Math::Vector3> DrawnVertices(std::size_t draw) const {
    const auto& call = renderer->draws[draw];
    std::vector<Math::Vector3> vertices;
    for (std::int32_t i = 0; i < call.count; ++i) {
      const float* v = call.vertexArray + 3 * i;
      vertices.emplace_back(v[0], v[1], v[2]);
    }
    return vertices;
  }
};

// A texel at (40, 20) of a 64 x 32 texture shows in block (2, 1): the quad's
// x from 0 to 0.25 and y from 0 to 0.5, with their texture coordinates.
TEST_F(TrimmedSpritesTest, ASpriteIsDrawnAsThePartOfItsQuadItsTextureShows) {
  // The expected numbers mean blocks of 16 texels: column 40 falls into 32 to 48, which is 0.5 to
  // 0.75 of the width and, on a quad starting at -0.5, x from 0 to 0.25. Row 20 falls into 16 to
  // 32, the upper half.
  Draw({Drawn(Texture(64, 32, {{40, 20}}), 400.0f, 300.0f, 0.0f)});
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_NE(renderer->draws[0].vertexArray, &queue.GetQuadMesh()->GetVertices()[0].x);
  const std::vector<Math::Vector3> expected = {{0.0f, 0.0f, 0.0f},  {0.25f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f},
                                               {0.25f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f},  {0.0f, 0.0f, 0.0f}};
  EXPECT_EQ(DrawnVertices(0), expected);
  const float* uv = renderer->draws[0].texCoordArray;
  EXPECT_EQ(std::vector<float>(uv, uv + 4), (std::vector<float>{0.5f, 0.5f, 0.75f, 0.5f}));
  EXPECT_TRUE(renderer->draws[0].blending.enabled);
}

// Where the texture shows all of the quad, or the quad is not drawn one texel
// to one pixel or less from a mipmapped texture, or is turned, the whole quad
// is drawn; with trimming off, every sprite is.
TEST_F(TrimmedSpritesTest, QuadsThatCannotBeTrimmedAreDrawnWhole) {
  // All but the first case use a texture that shows in one block, so trimming would be possible;
  // each then adds one reason against it.
  const auto sparse = Texture(64, 32, {{40, 20}});
  const auto mipmapped = Texture(64, 32, {{40, 20}});
  mipmapped->SetMipmaps(true);
  // Starts from an unturned sprite of the same texture. Once turned, the quad's sides no longer
  // run along rows and columns of pixels.
  RenderItem turned = Drawn(sparse, 400.0f, 300.0f, 0.0f);
  turned.worldMatrix = turned.worldMatrix * Math::Matrix4x4::RotationZ(10.0f);
  struct Case {
    const char* what;
    RenderItem item;
    bool trimming;
  };
  const Case cases[] = {
      {"shows everywhere", Drawn(Texture(64, 32, {}, true), 400.0f, 300.0f, 0.0f), true},
      {"minified with mipmaps", Drawn(mipmapped, 400.0f, 300.0f, 0.0f, 0.5f), true},
      {"turned", turned, true},
      {"trimming off", Drawn(sparse, 400.0f, 300.0f, 0.0f), false},
  };
  for (const Case& c : cases) {
    renderer->draws.clear();
    RenderQueue::SetTrimming(c.trimming);
    Draw({c.item});
    // Removes the case's item; without it the next case would draw two and the count of one would
    // fail.
    queue.Clear();
    ASSERT_EQ(renderer->draws.size(), 1u) << c.what;
    // Drawing whole is recognised by the pointer to the shared quad, where a trimmed sprite has an
    // array of its own.
    EXPECT_EQ(renderer->draws[0].vertexArray, &queue.GetQuadMesh()->GetVertices()[0].x) << c.what;
  }
  renderer->draws.clear();
  RenderQueue::SetTrimming(true);
  // The counterpart to the minified case: magnified, the same mipmapped texture may be trimmed,
  // since smaller levels, which smear a texel over its neighbours, do not come into it.
  Draw({Drawn(mipmapped, 400.0f, 300.0f, 0.0f, 2.0f)});
  EXPECT_NE(renderer->draws[0].vertexArray, &queue.GetQuadMesh()->GetVertices()[0].x) << "magnified";
}

// A mipmapped texture drawn one to one or magnified is filtered from its
// full-size image alone for that draw only; minified, turned, without
// mipmaps or with trimming off, it is filtered as its states say.
TEST_F(TrimmedSpritesTest, OnlyDrawsThatSampleTheFullSizeImageSkipTheMipmaps) {
  // Opaque all over, so there is nothing to trim and the way the texture is filtered is the one
  // thing that changes between the cases.
  const auto mipmapped = Texture(64, 32, {{40, 20}}, true);
  mipmapped->SetMipmaps(true);
  RenderItem turned = Drawn(mipmapped, 400.0f, 300.0f, 0.0f, 2.0f);
  turned.worldMatrix = turned.worldMatrix * Math::Matrix4x4::RotationZ(10.0f);
  struct Case {
    const char* what;
    RenderItem item;
    bool trimming;
    bool fullSizeOnly;
  };
  // The boundary lies at one texel to one pixel: at scale 1 the full-size image is enough, at 0.9
  // the smaller levels already count. Positions off the pixel grid, as in the first case, make no
  // difference.
  const Case cases[] = {
      {"one to one", Drawn(mipmapped, 400.5f, 300.25f, 0.0f), true, true},
      {"magnified", Drawn(mipmapped, 400.0f, 300.0f, 0.0f, 3.0f), true, true},
      {"minified", Drawn(mipmapped, 400.0f, 300.0f, 0.0f, 0.9f), true, false},
      {"turned", turned, true, false},
      {"no mipmaps", Drawn(Texture(64, 32, {}, true), 400.0f, 300.0f, 0.0f), true, false},
      {"trimming off", Drawn(mipmapped, 400.0f, 300.0f, 0.0f), false, false},
  };
  for (const Case& c : cases) {
    renderer->draws.clear();
    RenderQueue::SetTrimming(c.trimming);
    Draw({c.item});
    queue.Clear();
    ASSERT_EQ(renderer->draws.size(), 1u) << c.what;
    EXPECT_EQ(renderer->draws[0].fullSizeSampling, c.fullSizeOnly) << c.what;
    // The setting belongs to the renderer and not to the texture, so left on it would change how
    // the next texture is filtered.
    EXPECT_FALSE(renderer->IsFullSizeSampling()) << c.what << ": off before the states are put back";
  }
}

// A sprite that shows nothing is not drawn; an opaque one is drawn without
// blending; one over the whole viewport hides the background and the items
// drawn before it, and those are not drawn.
TEST_F(TrimmedSpritesTest, NothingHiddenOrClearIsDrawnAndOpaqueSpritesDoNotBlend) {
  // At 800 x 600 and centred on (400, 300) this covers the viewport to the last pixel, which is
  // what lets it hide everything drawn before it.
  const auto wall = Texture(800, 600, {}, true);
  const auto window = Texture(64, 64, {}, true);
  Engine::TextRenderContext background;
  background.texture = NewTexture();
  queue.AddBackground(background);
  Draw({Drawn(window, 100.0f, 100.0f, -1.0f), Drawn(wall, 400.0f, 300.0f, -0.5f),
        Drawn(Texture(64, 64, {}), 200.0f, 200.0f, 0.0f), Drawn(window, 300.0f, 300.0f, 1.0f)});
  // Of the background and four sprites two remain: the window at -1 and the background lie under
  // the wall, and the sprite at 0 has no texel that shows. The window at 1 is drawn after the wall
  // and stays.
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{-0.5f, 1.0f}));
  for (const auto& draw : renderer->draws) EXPECT_FALSE(draw.blending.enabled);
  EXPECT_FALSE(renderer->alphaBlending.enabled) << "the sprite states are restored after the draw";

  renderer->draws.clear();
  queue.Clear();
  // Moved by 2, the wall covers x from 2 to 802 and leaves columns 0 and 1 open. That is enough to
  // draw the sprite behind it, although that one stands far from the gap.
  Draw({Drawn(window, 100.0f, 100.0f, -1.0f), Drawn(wall, 402.0f, 300.0f, -0.5f)});
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{-1.0f, -0.5f})) << "a wall two pixels short of the edge";

  // An item drawn with whatever depth state it finds may keep the wall off
  // some pixels, and a wall nearer than the near plane draws nothing: then
  // nothing is left out.
  RenderItem unknownDepth = MeshItem(false, false);
  unknownDepth.effect = nullptr;
  unknownDepth.worldMatrix = Math::Matrix4x4::Translation(0.0f, 0.0f, 0.25f);
  renderer->draws.clear();
  queue.Clear();
  Draw({Drawn(window, 100.0f, 100.0f, -1.0f), Drawn(wall, 400.0f, 300.0f, -0.5f), unknownDepth});
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{0.25f, -1.0f, -0.5f})) << "an item that may write depth";
  renderer->draws.clear();
  queue.Clear();
  // The projection keeps depths from -1 to 1, so at 1.5 the wall is clipped away entirely. It is
  // still drawn, but it must not count as hiding anything.
  Draw({Drawn(window, 100.0f, 100.0f, -1.0f), Drawn(wall, 400.0f, 300.0f, 1.5f)});
  EXPECT_EQ(DrawnDepths(), (std::vector<float>{-1.0f, 1.5f})) << "a wall before the near plane";
}

// Neighbours in drawing order showing pictures of one sheet through one
// effect, at one colour and blending, each placed by a scale and an offset
// whose corners land exactly in float, are drawn as one: their quads placed in the world, their texture
// coordinates already in the sheet, both matrices the identity. Another
// sheet, a texture of its own, a colour, a turn or a corner that float
// cannot hold keeps them apart.
TEST_F(TrimmedSpritesTest, NeighbouringPicturesOfOneSheetShareADrawWhereTheyLandExactly) {
  // The sheet is cut into a picture 16 wide at x 0 and one 48 wide at x 16, so the two have
  // different sizes and their coordinates in the sheet meet at 16 / 64 = 0.25.
  const auto sheet = Texture(64, 32, {}, true);
  const auto picture = [&](const Core::SmartPtr<Testing::FakeTexture>& in, std::int32_t x, std::int32_t width) {
    Core::SmartPtr<Testing::FakeTexture> placed(ENGINE_NEW Testing::FakeTexture(width, 32));
    placed->PlaceInSheet(Core::SmartPtr<Renderer::ITexture>(in.Get()), x, 0);
    return placed;
  };
  const auto left = picture(sheet, 0, 16);
  const auto right = picture(sheet, 16, 48);
  // Has the same place and size as the left picture but lies in another sheet, so the sheet is
  // what keeps it from joining.
  const auto elsewhere = picture(Texture(64, 32, {}, true), 0, 16);
  const auto clearSheet = Texture(64, 32, {});
  const auto clearLeft = picture(clearSheet, 0, 16);
  const auto clearRight = picture(clearSheet, 16, 48);
  // The picture's quad at (x, y), its part of the sheet as a sprite's frame gives it.
  const auto shown = [&](const Core::SmartPtr<Testing::FakeTexture>& texture, float x, float y, float z = 0.0f) {
    RenderItem item = Drawn(texture, x, y, z);
    const float u = static_cast<float>(texture->GetWidth()) / 64.0f;
    // Turns the quad's 0 to 1 into the picture's part of the sheet: the right picture is scaled by
    // 48 / 64 = 0.75 and moved by 16 / 64 = 0.25, so it runs from 0.25 to 1.
    item.textureMatrix = Math::Matrix4x4::Translation(static_cast<float>(texture->GetSheetX()) / 64.0f, 0.0f, 0.0f) *
                         Math::Matrix4x4::Scaling(u, 1.0f, 1.0f);
    return item;
  };
  RenderItem tinted = shown(right, 200.0f, 100.0f);
  tinted.color = Math::Color(1.0f, 0.5f, 1.0f, 1.0f);
  RenderItem turned = shown(right, 200.0f, 100.0f);
  // A quarter turn would still leave the sides upright and level, but the matrix is no longer a
  // mere scale and offset, and that is the condition for joining.
  turned.worldMatrix = turned.worldMatrix * Math::Matrix4x4::RotationZ(90.0f);
  const auto seeThrough = Texture(48, 32, {{1, 1}});
  struct Case {
    const char* what;
    std::vector<RenderItem> items;
    bool batching;
    bool trimming;
    std::size_t draws;
  };
  // Each case after the first changes one thing. A texture that is not part of a sheet does not
  // join even with itself, and switching off either batching or trimming is enough to keep two
  // pictures apart.
  const Case cases[] = {
      {"two pictures of one sheet", {shown(left, 100.0f, 100.0f), shown(right, 200.0f, 100.0f)}, true, true, 1},
      {"one picture twice", {shown(left, 100.0f, 100.0f), shown(left, 300.0f, 100.0f)}, true, true, 1},
      {"a texture of its own twice", {Drawn(sheet, 100.0f, 100.0f, 0.0f), Drawn(sheet, 300.0f, 100.0f, 0.0f)},
       true, true, 2},
      {"three in a row", {shown(left, 100.0f, 100.0f), shown(right, 200.0f, 100.0f), shown(left, 300.5f, 50.0f)},
       true, true, 1},
      {"another sheet", {shown(left, 100.0f, 100.0f), shown(elsewhere, 300.0f, 100.0f)}, true, true, 2},
      {"another colour", {shown(left, 100.0f, 100.0f), tinted}, true, true, 2},
      {"turned", {shown(left, 100.0f, 100.0f), turned}, true, true, 2},
      {"corners between floats", {shown(left, 100.0f, 100.0f), shown(right, 0.1f, 100.0f)}, true, true, 2},
      {"another texture between", {shown(left, 100.0f, 100.0f, 0.0f), Drawn(seeThrough, 150.0f, 50.0f, 0.5f),
        shown(right, 200.0f, 100.0f, 1.0f)}, true, true, 3},
      {"pictures that show nothing", {shown(clearLeft, 100.0f, 100.0f), shown(clearRight, 200.0f, 100.0f)}, true,
       true, 0},
      {"batching off", {shown(left, 100.0f, 100.0f), shown(right, 200.0f, 100.0f)}, false, true, 2},
      {"trimming off", {shown(left, 100.0f, 100.0f), shown(right, 200.0f, 100.0f)}, true, false, 2},
  };
  for (const Case& c : cases) {
    renderer->draws.clear();
    queue.Clear();
    RenderQueue::SetBatching(c.batching);
    RenderQueue::SetTrimming(c.trimming);
    Draw(c.items);
    EXPECT_EQ(renderer->draws.size(), c.draws) << c.what;
  }
  // The last case left trimming off, and the drawing below is about the joined result, which needs
  // both switches on.
  RenderQueue::SetBatching(true);
  RenderQueue::SetTrimming(true);

  renderer->draws.clear();
  queue.Clear();
  // The second picture is half a pixel off the grid and at another depth; both are exact in float,
  // so they do not prevent joining.
  Draw({shown(left, 100.0f, 100.0f), shown(right, 200.5f, 100.0f, 0.25f)});
  ASSERT_EQ(renderer->draws.size(), 1u);
  const auto& draw = renderer->draws[0];
  // The left picture, 16 wide around 100, runs from 92 to 108; the right one, 48 wide around
  // 200.5, from 176.5 to 224.5. Both are 32 high around 100, and each keeps its own z in its
  // vertices.
  const std::vector<Math::Vector3> expected = {
      {92.0f, 84.0f, 0.0f},   {108.0f, 84.0f, 0.0f},   {108.0f, 116.0f, 0.0f},
      {108.0f, 116.0f, 0.0f}, {92.0f, 116.0f, 0.0f},   {92.0f, 84.0f, 0.0f},
      {176.5f, 84.0f, 0.25f}, {224.5f, 84.0f, 0.25f},  {224.5f, 116.0f, 0.25f},
      {224.5f, 116.0f, 0.25f}, {176.5f, 116.0f, 0.25f}, {176.5f, 84.0f, 0.25f}};
  EXPECT_EQ(DrawnVertices(0), expected);
  const std::vector<float> uv(draw.texCoordArray, draw.texCoordArray + 24);
  EXPECT_EQ(uv, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.0f, 0.25f, 1.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                    0.25f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.25f, 1.0f, 0.25f, 0.0f}));
  // Places and coordinates are already worked into the arrays, so a matrix other than the identity
  // would apply them a second time.
  EXPECT_EQ(draw.worldMatrix, Math::Matrix4x4());
  EXPECT_EQ(draw.textureMatrix, Math::Matrix4x4());
  EXPECT_EQ(draw.texture, left.Get()) << "the first picture's, which binds the sheet";
  EXPECT_FALSE(draw.blending.enabled) << "an opaque sheet draws its pictures without blending";
}

// A sprite whose colour takes all its alpha away (a cover faded out and kept
// for its next fade) has no fragment the sprite pass keeps: it is not drawn,
// while one with any alpha left is, and with trimming off every one is.
TEST_F(TrimmedSpritesTest, ASpriteFadedAllTheWayOutIsNotDrawn) {
  // The texture is opaque throughout, so it is the item's colour alone that decides whether
  // anything is left to see.
  const auto cover = Texture(64, 64, {}, true);
  struct Case {
    const char* what;
    float alpha;
    bool trimming;
    std::size_t draws;
  };
  // Values below 0 are included because a fade that steps downwards can pass zero. At 0.01 the
  // sprite must still be drawn, so the limit is 0 itself and not some small value.
  const Case cases[] = {
      {"alpha 0", 0.0f, true, 0},
      {"alpha below 0", -0.02f, true, 0},
      {"a little alpha left", 0.01f, true, 1},
      {"trimming off", 0.0f, false, 1},
  };
  for (const Case& c : cases) {
    renderer->draws.clear();
    queue.Clear();
    RenderQueue::SetTrimming(c.trimming);
    RenderItem item = Drawn(cover, 400.0f, 300.0f, 0.0f);
    item.color.a = c.alpha;
    Draw({item});
    EXPECT_EQ(renderer->draws.size(), c.draws) << c.what;
  }
}

// A frame over the whole window at full opacity hides what lies under its
// opaque edges: the items drawn before it are kept inside, by a scissor box
// of the pixels whose filtered sample is not wholly the frame's. The frame
// here is 100 x 75 texels magnified 8 times, opaque 3 texels deep but 1 at
// s = 0 where a texel of the left band lets a little through: 20 pixels are
// hidden along each edge, 4 along the left.
TEST_F(TrimmedSpritesTest, ItemsDrawnBeforeAFrameAreKeptInsideItsOpaqueEdges) {
  const auto frameTexture = Texture(100, 75, {}, true);
  {
    std::vector<std::uint8_t> rgba(100 * 75 * 4, 255);
    // Clears the alpha from texel 3 to 96 across and 3 to 71 down, which leaves a border three
    // texels deep, 24 pixels when magnified 8 times.
    for (int y = 3; y < 72; ++y) {
      for (int x = 3; x < 97; ++x) rgba[(static_cast<std::size_t>(y) * 100 + x) * 4 + 3] = 0;
    }
    // Texel (1, 40), the second of the left border, becomes half transparent. One such texel
    // limits the whole side, since the margin is a straight line.
    rgba[(static_cast<std::size_t>(40) * 100 + 1) * 4 + 3] = 128;
    frameTexture->SetTexels(rgba);
  }
  const auto haze = Texture(64, 64, {}, true);
  const Renderer::ScissorState inside = [] {
    Renderer::ScissorState box;
    // A sample is wholly opaque up to the middle of the last opaque texel. With three texels that
    // is 2.5 * 8 = 20 pixels; on the left just the first texel counts, 0.5 * 8 = 4. The box
    // therefore runs from 4 to 780 and from 20 to 580, which gives 776 by 560.
    box.x = 4;
    box.y = 20;
    box.width = 776;
    box.height = 560;
    box.enabled = true;
    return box;
  }();
  // An opaque mesh without an effect is drawn with whatever depth state is in force. It might keep
  // the frame off some pixels, so the items may not rely on the frame covering them.
  RenderItem mayWriteDepth = MeshItem(false, false);
  mayWriteDepth.effect = nullptr;
  struct Case {
    const char* what;
    float frameAlpha;
    float frameZ;
    bool trimming;
    bool withDepthWriter;
    bool confined;
  };
  // The haze is at depth 0, so a frame at 0.5 is drawn after it and one at -0.5 before it. An
  // alpha of 0.99 already lets a trace of what is beneath show through.
  const Case cases[] = {
      {"a frame drawn after", 1.0f, 0.5f, true, false, true},
      {"a frame not quite opaque", 0.99f, 0.5f, true, false, false},
      {"a frame drawn before", 1.0f, -0.5f, true, false, false},
      {"trimming off", 1.0f, 0.5f, false, false, false},
      {"an item that may write depth", 1.0f, 0.5f, true, true, false},
  };
  for (const Case& c : cases) {
    renderer->draws.clear();
    queue.Clear();
    RenderQueue::SetTrimming(c.trimming);
    RenderItem frame = Drawn(frameTexture, 400.0f, 300.0f, c.frameZ, 8.0f);
    frame.color.a = c.frameAlpha;
    // The haze covers y from 8 to 72, so it reaches into the 20 pixels hidden along the bottom;
    // this is the part the scissor saves.
    std::vector<RenderItem> items = {Drawn(haze, 300.0f, 40.0f, 0.0f), frame};
    if (c.withDepthWriter) items.push_back(mayWriteDepth);
    Draw(items);
    for (const auto& draw : renderer->draws) {
      const bool isHaze = draw.texture == haze.Get();
      // In all cases the frame itself and the mesh item must be drawn with the scissor as it was
      // found: a frame kept inside its own edges would lose them.
      EXPECT_EQ(draw.scissor, isHaze && c.confined ? inside : Renderer::ScissorState()) << c.what;
    }
    EXPECT_FALSE(renderer->scissor.enabled) << c.what << ": the scissor is put back";
  }

  // On the head-up display, drawn after every viewport's items, the same
  // frame keeps those items inside it and leaves the display's own alone.
  renderer->draws.clear();
  queue.Clear();
  RenderQueue::SetTrimming(true);
  RenderItem hudFrame = SpriteAt(0.0f, Core::SmartPtr<Renderer::ITexture>(frameTexture.Get()));
  // On the HUD one unit is one pixel around the middle of the window, so this scale spreads the
  // frame over the window as the one in the scene above.
  hudFrame.worldMatrix = Math::Matrix4x4::Scaling(800.0f, 600.0f, 1.0f);
  hudFrame.hud = 1;
  RenderItem hudHaze = Drawn(haze, 0.0f, 0.0f, -1.0f);
  hudHaze.hud = 1;
  // The frame hides the edges of everything from the viewports drawn before it, whatever their
  // depth, so the world item gets the same box as before. The HUD's own items do not get one, not
  // even the haze at the smaller z.
  Draw({Drawn(haze, 300.0f, 40.0f, 0.0f), hudFrame, hudHaze});
  ASSERT_EQ(renderer->draws.size(), 3u);
  EXPECT_EQ(renderer->draws[0].scissor, inside) << "the world item";
  EXPECT_FALSE(renderer->draws[1].scissor.enabled) << "the display's own items";
  EXPECT_FALSE(renderer->draws[2].scissor.enabled) << "the display's own items";
}

// Each new queue takes over as the instance. When the newest goes, the instance becomes null; the
// older queue, though it still exists, does not get the role back.
TEST(RenderQueueInstance, TheNewestQueueIsTheInstanceUntilItGoes) {
  RenderQueue first;
  EXPECT_EQ(RenderQueue::GetInstance(), &first);
  {
    RenderQueue second;
    EXPECT_EQ(RenderQueue::GetInstance(), &second);
  }
  EXPECT_EQ(RenderQueue::GetInstance(), nullptr);
}

}  // namespace
