/*
 * Checks the two halves of joining sprite draws: turning a sprite's rectangles into world-space
 * triangles appended to a mesh, and deciding which sprites may go into one draw. SheetPictures
 * supplies a render item whose matrix values are exact in a float, and the tests work on changed
 * copies of it. The placing tests hand AddPlacedRects an empty mesh and read back what it
 * appended. The sharing test asks IsJoinableSprite about one item alone and CanShareSpriteDraw
 * about a pair.
 */
#include "Internal_JoinedDraws.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakeTexture.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::RenderItem;
using Rects = std::vector<Renderer::TextureCoverage::Rect>;

// A 16 x 32 picture at x = 16 of a 64 x 32 sheet, drawn at its size centred
// on (100, 100) with its part of the sheet as a sprite's frame gives it.
struct SheetPictures {
  SheetPictures() { picture->PlaceInSheet(Core::SmartPtr<Renderer::ITexture>(sheet.Get()), 16, 0); }

  // Items from one fixture point at the same effect, mesh and picture, so copies differ only where
  // a test changes them.
  RenderItem Shown() const {
    RenderItem item;
    item.spriteQuad = 1;
    item.group = 0;
    item.effect = effect;
    item.mesh = mesh;
    item.texture = Core::SmartPtr<Renderer::ITexture>(picture.Get());
    // The scale applies before the offset, so a rectangle's x lands at 100 + 16 * (x - 0.5), from
    // 92 to 108, and its y from 84 to 116. The tests change single elements: m[0] and m[5] are the
    // scales, m[12] is the x offset.
    item.worldMatrix = Math::Matrix4x4::Translation(100.0f, 100.0f, 0.5f) * Math::Matrix4x4::Scaling(16.0f, 32.0f, 1.0f);
    // The picture covers 16 of the sheet's 64 columns from column 16 on, so u becomes 0.25 + 0.25
    // * u. v keeps its range because both are 32 high.
    item.textureMatrix =
        Math::Matrix4x4::Translation(0.25f, 0.0f, 0.0f) * Math::Matrix4x4::Scaling(0.25f, 1.0f, 1.0f);
    return item;
  }

  Core::SmartPtr<Testing::FakeTexture> sheet{ENGINE_NEW Testing::FakeTexture(64, 32)};
  Core::SmartPtr<Testing::FakeTexture> picture{ENGINE_NEW Testing::FakeTexture(16, 32)};
  Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateSpriteEffect();
  Core::SmartPtr<Engine::Mesh> mesh{ENGINE_NEW Engine::Mesh()};
};

TEST(JoinedDrawsPlacing, AQuadLandingExactlyIsPlacedInTheWorldWithItsTextureCoordinates) {
  const SheetPictures pictures;
  Engine::Mesh mesh;
  ASSERT_TRUE(Engine::AddPlacedRects(pictures.Shown(), Rects{{0.0f, 0.0f, 1.0f, 1.0f}}, mesh));
  // Two triangles with no shared vertices: the diagonal's two corners appear twice, which is why
  // the indices below simply count from 0 to 5.
  const std::vector<Math::Vector3> corners = {{92.0f, 84.0f, 0.5f},   {108.0f, 84.0f, 0.5f}, {108.0f, 116.0f, 0.5f},
                                              {108.0f, 116.0f, 0.5f}, {92.0f, 116.0f, 0.5f}, {92.0f, 84.0f, 0.5f}};
  EXPECT_EQ(mesh.GetVertices(), corners);
  ASSERT_EQ(mesh.GetTexCoords().size(), 6u);
  // Corner 0 is the rectangle's (0, 0) and corner 2 its (1, 1), so u runs from 0.25 to 0.25 + 0.25
  // = 0.5. The comparison has no tolerance because exact landing is the condition for placing.
  EXPECT_EQ(mesh.GetTexCoords()[0].u, 0.25f);
  EXPECT_EQ(mesh.GetTexCoords()[2].u, 0.5f);
  EXPECT_EQ(mesh.GetTexCoords()[2].v, 1.0f);
  EXPECT_EQ(mesh.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

// A sprite is placed whole or not at all: where any corner of any of its
// rectangles would be rounded, nothing is appended.
TEST(JoinedDrawsPlacing, ASpriteThatWouldNotLandExactlyAddsNothing) {
  const SheetPictures pictures;
  RenderItem between = pictures.Shown();
  // The left edge becomes 0.1 - 8, and the float nearest 0.1 has bits finer than the spacing of
  // floats near 8, so the sum is rounded.
  between.worldMatrix.m[12] = 0.1f;
  RenderItem thirds = pictures.Shown();
  // At a width of 3 the whole rectangle still lands, at 98.5 and 101.5, which leaves the second
  // rectangle to cause the refusal.
  thirds.worldMatrix.m[0] = 3.0f;
  RenderItem rescaled = pictures.Shown();
  rescaled.textureMatrix.m[0] = 0.1f;
  struct Case {
    const char* what;
    RenderItem item;
    Rects rects;
  };
  const Case cases[] = {
      {"a corner between floats", between, Rects{{0.0f, 0.0f, 1.0f, 1.0f}}},
      // 3 * (0.3 - 0.5) needs more bits than a float holds; the first rectangle lands.
      {"the second rectangle's corner", thirds, Rects{{0.0f, 0.0f, 1.0f, 1.0f}, {0.3f, 0.0f, 1.0f, 1.0f}}},
      // 0.1 * 0.75 needs more bits than a float holds, where the corner lands exactly.
      {"a texture coordinate rounded twice", rescaled, Rects{{0.75f, 0.0f, 1.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    // A new mesh for each case, so that emptiness afterwards also shows that a first rectangle
    // which did land was not left behind.
    Engine::Mesh mesh;
    EXPECT_FALSE(Engine::AddPlacedRects(c.item, c.rects, mesh)) << c.what;
    EXPECT_TRUE(mesh.GetVertices().empty()) << c.what;
    EXPECT_TRUE(mesh.GetIndices().empty()) << c.what;
  }
}

TEST(JoinedDrawsSprites, OnlySheetPicturesPlacedByAScaleAndAnOffsetShareADraw) {
  const SheetPictures pictures;
  RenderItem first = pictures.Shown();
  // Blue is exactly zero here so that the negative zero case below differs from it in the sign bit
  // alone.
  first.color = Math::Color(1.0f, 1.0f, 0.0f, 1.0f);
  const auto changed = [&](auto change) {
    RenderItem item = first;
    change(item);
    return item;
  };
  const Core::SmartPtr<Testing::FakeTexture> ownTexture(ENGINE_NEW Testing::FakeTexture(16, 32));
  const Core::SmartPtr<Testing::FakeTexture> otherSheet(ENGINE_NEW Testing::FakeTexture(64, 32));
  const Core::SmartPtr<Testing::FakeTexture> elsewhere(ENGINE_NEW Testing::FakeTexture(16, 32));
  elsewhere->PlaceInSheet(Core::SmartPtr<Renderer::ITexture>(otherSheet.Get()), 0, 0);
  // Shares the fixture picture's corner of the sheet but is 48 wide, so the two are different
  // textures on one sheet.
  const Core::SmartPtr<Testing::FakeTexture> samePlace(ENGINE_NEW Testing::FakeTexture(48, 32));
  samePlace->PlaceInSheet(Core::SmartPtr<Renderer::ITexture>(pictures.sheet.Get()), 16, 0);
  struct Case {
    const char* what;
    RenderItem next;
    bool joinable;
    bool shares;
  };
  // joinable judges the item by itself, shares judges it against first. Rows with true and false
  // are sprites that could join some other draw but differ from first in sheet, effect, mesh,
  // space or colour. No row shares without being joinable.
  const Case cases[] = {
      {"the same picture again", first, true, true},
      {"another picture of the sheet", changed([&](RenderItem& i) { i.texture = Core::SmartPtr<Renderer::ITexture>(samePlace.Get()); }), true, true},
      {"moved and scaled", changed([](RenderItem& i) { i.worldMatrix.m[12] = 300.0f; i.worldMatrix.m[5] = 8.0f; }),
       true, true},
      {"a texture of its own", changed([&](RenderItem& i) { i.texture = Core::SmartPtr<Renderer::ITexture>(ownTexture.Get()); }), false, false},
      {"a picture of another sheet", changed([&](RenderItem& i) { i.texture = Core::SmartPtr<Renderer::ITexture>(elsewhere.Get()); }), true, false},
      {"a particle", changed([](RenderItem& i) { i.particle = 1; }), false, false},
      {"another index group", changed([](RenderItem& i) { i.group = 1; }), false, false},
      {"faded out", changed([](RenderItem& i) { i.color.a = 0.0f; }), false, false},
      {"turned", changed([](RenderItem& i) { i.worldMatrix = i.worldMatrix * Math::Matrix4x4::RotationZ(30.0f); }),
       false, false},
      {"texture turned", changed([](RenderItem& i) { i.textureMatrix.m[1] = 0.5f; }), false, false},
      {"in perspective", changed([](RenderItem& i) { i.worldMatrix.m[3] = 0.01f; }), false, false},
      {"another effect", changed([](RenderItem& i) { i.effect = Renderer::CreateSpriteEffect(); }), true, false},
      {"another mesh", changed([](RenderItem& i) { i.mesh = Core::SmartPtr<Engine::Mesh>(ENGINE_NEW Engine::Mesh()); }),
       true, false},
      {"in screen space", changed([](RenderItem& i) { i.screenSpace = 1; }), true, false},
      {"another colour", changed([](RenderItem& i) { i.color.g = 0.5f; }), true, false},
      // Colours compare bit for bit: a negative zero is another colour.
      {"a negative zero", changed([](RenderItem& i) { i.color.b = -0.0f; }), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Engine::IsJoinableSprite(c.next), c.joinable) << c.what;
    EXPECT_EQ(Engine::CanShareSpriteDraw(first, c.next), c.shares) << c.what;
  }
}

}  // namespace
