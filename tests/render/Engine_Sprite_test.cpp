/*
 * Checks how a sprite steps through its frames over time, which cell of its sheet it addresses and
 * queues for drawing, and what survives a trip through a file. Small helpers build the objects
 * from the inside out: a fake sheet goes into an animation, animations go into a sprite, and the
 * tests drive the sprite with time steps and read its state. The drawing tests place sprites in
 * the fixture's scene and look at the queued items or the recorded draws, so loops that reuse the
 * scene must remove or hide the previous sprite. The file tests work on files in memory, and those
 * that look at the sheet read back first make sure that a texture registry exists.
 */
#include "Engine_Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Engine_SpriteAnimation.h"
#include "FakeTexture.h"
#include "Renderer_TextureManager.h"
#include "SceneTest.h"

namespace {

using Engine::AnimationFrame;
using Engine::Sprite;
using Engine::SpriteAnimation;
using Math::Matrix4x4;

// The default name carries a folder so that the file tests can show it being dropped: only
// "sheet.png" reaches the record.
Core::SmartPtr<Renderer::ITexture> Sheet(std::int32_t width, std::int32_t height,
                                         const char* name = "C:\\art\\sheet.png") {
  return Core::SmartPtr<Renderer::ITexture>(ENGINE_NEW Testing::FakeTexture(width, height, name));
}

// `count` frames of `duration` seconds in one row of 64 x 64 cells.
Core::SmartPtr<SpriteAnimation> Row(int count, float duration = 0.1f) {
  // The sheet is 256 texels wide, so a row holds four cells of 64; a count above 4 would name
  // cells past its right edge. Each call makes a sheet of its own, so two rows never share a
  // texture.
  std::vector<AnimationFrame> frames;
  for (int i = 0; i < count; ++i) frames.push_back(AnimationFrame{i, 0, duration});
  return Core::SmartPtr<SpriteAnimation>(ENGINE_NEW SpriteAnimation(Sheet(256, 128), 64, 64, frames));
}

// An empty list is allowed and gives a sprite without animations, which the tests of empty sprites
// and of damaged counts rely on.
Core::SmartPtr<Sprite> SpriteOf(std::initializer_list<Core::SmartPtr<SpriteAnimation>> animations) {
  return Core::SmartPtr<Sprite>(ENGINE_NEW Sprite(Sprite::AnimationList(animations)));
}

// Sets the loop flag explicitly, so no test depends on its default, and returns the sprite on
// frame 0 before any time has passed.
Core::SmartPtr<Sprite> Playing(const Core::SmartPtr<SpriteAnimation>& animation, bool loop = true) {
  const auto sprite = SpriteOf({animation});
  sprite->SetLoop(loop);
  sprite->SetPlaying(true);
  return sprite;
}

TEST(SpriteAnimationFrames, ThreeFramesOfATenthAtSixHundredthsLoopOrStopAtTheEnd) {
  struct Case {
    bool loop;
    std::int32_t frames[6];
    bool playingAfter;
  };
  // With frames of 0.1 s and steps of 0.06 s the timer reaches 0.06, then 0.12, which passes the
  // duration: the frame changes on every second update. The sixth update passes the end of frame
  // 2, and there a looping sprite goes to frame 0 while the other stays on 2 and stops.
  for (const Case& c : {Case{true, {0, 1, 1, 2, 2, 0}, true}, Case{false, {0, 1, 1, 2, 2, 2}, false}}) {
    const auto sprite = Playing(Row(3), c.loop);
    for (int i = 0; i < 6; ++i) {
      sprite->Update(0.06f);
      EXPECT_EQ(sprite->GetCurrentFrameIndex(), c.frames[i]) << "loop " << c.loop << " update " << i;
      // Being on the last frame is not yet the end: updates 3 and 4 already show frame 2, and the
      // flag rises only when that frame's time has run out.
      EXPECT_EQ(sprite->IsEndOfAnimation(), i == 5) << "loop " << c.loop << " update " << i;
    }
    EXPECT_EQ(sprite->IsPlaying(), c.playingAfter);
    if (c.loop) {
      sprite->Update(0.06f);
      EXPECT_FALSE(sprite->IsEndOfAnimation()) << "the end is reported during the one update after the wrap";
    } else {
      // Once stopped, the sprite ignores further time, so its end flag stays up, unlike the
      // looping sprite's, which falls on the next update.
      sprite->Update(0.06f);
      EXPECT_TRUE(sprite->IsEndOfAnimation()) << "a stopped sprite changes nothing";
      sprite->SetPlaying(true);
      EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0) << "playing again after the end starts over";
    }
  }
}

TEST(SpriteAnimationFrames, AtMostOneFramePerUpdateOnlyWhenTheTimerPassesTheDuration) {
  struct Case {
    const char* what;
    float duration;
    float speed;
    float dt;
    int updates;
    std::int32_t frame;
  };
  // The step of 0.25 and the duration of 0.5 are exact in binary, so two updates land on the
  // duration itself and tell "greater" from "greater or equal". At speed 2 a step of 0.06 counts
  // as 0.12 and passes 0.1 in one update.
  const Case cases[] = {
      {"a long step advances one frame and drops the rest", 0.1f, 1.0f, 1.0f, 1, 1},
      {"reaching the duration exactly is not passing it", 0.5f, 1.0f, 0.25f, 2, 0},
      {"speed 2 runs twice as fast", 0.1f, 2.0f, 0.06f, 1, 1},
      {"speed 0 never advances", 0.1f, 0.0f, 1.0f, 5, 0},
      {"a negative speed is stored as 0", 0.1f, -1.0f, 1.0f, 5, 0},
  };
  for (const Case& c : cases) {
    const auto sprite = Playing(Row(3, c.duration));
    sprite->SetAnimationSpeed(c.speed);
    for (int i = 0; i < c.updates; ++i) sprite->Update(c.dt);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), c.frame) << c.what;
    // The frame alone can't tell a stored 0 from a stored negative speed, as neither advances, so
    // the stored value is checked too.
    EXPECT_GE(sprite->GetAnimationSpeed(), 0.0f) << c.what;
  }
  // A step of 1.0 over a duration of 0.1 leaves the timer at 0, not at 0.9; a kept surplus would
  // change the frame again on the next update, however short.
  const auto sprite = Playing(Row(3));
  sprite->Update(1.0f);
  EXPECT_EQ(sprite->GetFrameTimer(), 0.0f) << "the surplus time is dropped";
}

// Playback begins at frame 0, outside the range 1 to 2, and walks into it. From then on frame 2 is
// followed by frame 1, so frame 3 is not shown. Each step of 0.2 passes the 0.1 of a frame, giving
// one change per update.
TEST(SpriteAnimationFrames, ALoopRangeWrapsFromItsEndToItsStart) {
  const auto animation = Row(4);
  animation->SetLoopStartingFrame(1);
  animation->SetLoopEndingFrame(2);
  const auto sprite = Playing(animation);
  std::vector<std::int32_t> shown;
  for (int i = 0; i < 4; ++i) {
    sprite->Update(0.2f);
    shown.push_back(sprite->GetCurrentFrameIndex());
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 1, 2}));
}

// The end of 7 can't be reached with two frames, so the wrap has to happen at index 1: the first
// update shows frame 1, the second goes back to 0 and reports the end.
TEST(SpriteAnimationFrames, ALoopRangeBeyondTheFramesWrapsAtTheLastFrame) {
  const auto animation = Row(2);
  animation->SetLoopEndingFrame(7);
  const auto sprite = Playing(animation);
  sprite->Update(0.2f);
  sprite->Update(0.2f);
  EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
  EXPECT_TRUE(sprite->IsEndOfAnimation());
}

TEST(SpriteAnimationFrames, ALoopStartNamingNoFrameRestartsAtTheFirst) {
  // Valid starts for three frames are 0 to 2. The values lie just below the range, just past it
  // and well past it; taken as they are, they would leave the sprite on an index without a frame
  // after the wrap.
  for (const std::int32_t start : {-1, 3, 9}) {
    const auto animation = Row(3);
    animation->SetLoopStartingFrame(start);
    const auto sprite = Playing(animation);
    std::vector<std::int32_t> shown;
    for (int i = 0; i < 4; ++i) {
      sprite->Update(0.2f);
      shown.push_back(sprite->GetCurrentFrameIndex());
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 0, 1})) << "start " << start;
    EXPECT_NE(sprite->GetCurrentFrame(), nullptr) << "start " << start;
  }
}

TEST(SpriteControls, StoppingGoesToFrameZeroButKeepsTheTimer) {
  const auto sprite = Playing(Row(3));
  sprite->Update(0.2f);
  // The first update changes the frame and clears the timer, so this one leaves exactly 0.05 on
  // it, the value that must still be there after stopping.
  sprite->Update(0.05f);
  sprite->SetPlaying(false);
  EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
  EXPECT_EQ(sprite->GetFrameTimer(), 0.05f);
  EXPECT_FALSE(sprite->IsPlaying());
  // Paused and stopped are separate states: neither counts as playing, but only Pause makes
  // IsPaused true.
  sprite->Pause();
  EXPECT_TRUE(sprite->IsPaused());
  EXPECT_FALSE(sprite->IsPlaying());
}

TEST(SpriteControls, AnUnknownAnimationNameSelectsTheFirstUnlessItIsAlreadyCurrent) {
  const auto walk = Row(2);
  walk->SetName("walk");
  const auto jump = Row(2);
  jump->SetName("jump");
  const auto both = SpriteOf({walk, jump});
  both->SetCurrentAnimationByName("jump", false);
  EXPECT_EQ(both->GetCurrentAnimationIndex(), 1);
  EXPECT_EQ(both->GetCurrentAnimationName(), "jump");
  // "jump" is current here, so the fallback to index 0 is a real change of animation and needs no
  // force.
  both->SetCurrentAnimationByName("swim", false);
  EXPECT_EQ(both->GetCurrentAnimationIndex(), 0);

  // Already on animation 0: without force nothing is reset.
  both->SetPlaying(true);
  both->Update(0.2f);
  both->SetCurrentAnimationByName("swim", false);
  EXPECT_EQ(both->GetCurrentFrameIndex(), 1);
  // Force restarts the animation even though it is already the current one, which takes the sprite
  // from frame 1 back to 0.
  both->SetCurrentAnimationByName("swim", true);
  EXPECT_EQ(both->GetCurrentFrameIndex(), 0);
}

TEST(SpriteControls, OutOfRangeAndNegativeIndexesAreIgnored) {
  const auto sprite = SpriteOf({Row(3), Row(2)});
  sprite->SetCurrentFrameIndex(2, false);
  // Index 2 is the first past the two animations. Force is on to show that it overrides only the
  // "already current" test and not the range test.
  for (const std::int32_t index : {-1, 2, 3, INT32_MIN}) {
    sprite->SetCurrentAnimationIndex(index, true);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0) << index;
  }
  // Frame 2 is left out of this list because it is the last valid one of three, and also the one
  // the sprite must stay on.
  for (const std::int32_t index : {-1, 3, INT32_MIN}) {
    sprite->SetCurrentFrameIndex(index, true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2) << index;
  }
  // The sprite stood on frame 2, which the second animation of two frames doesn't have, so the
  // change of animation must also reset the frame.
  sprite->SetCurrentAnimationIndex(1, false);
  EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0) << "a new animation starts at its first frame";
  sprite->GoToLastFrame(false);
  EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
}

// Fixture for sprites placed in the inherited scene. One sheet is shared by the sprites that
// OnCell makes, and draws are told apart by comparing texture pointers with it, so a sprite that
// is to be counted has to use this very object.
class SpriteDrawing : public SceneTest {
 protected:
  // A sprite on frame (column, row) of a 256 x 128 sheet of 64 x 64 cells.
  Core::SmartPtr<Sprite> OnCell(std::int32_t column, std::int32_t row) {
    // The animation has just this one frame, so the sprite shows the wanted cell from the start
    // and no frame has to be selected.
    const std::vector<AnimationFrame> frames{{column, row, 0.1f}};
    return SpriteOf({Core::SmartPtr<SpriteAnimation>(ENGINE_NEW SpriteAnimation(sheet, 64, 64, frames))});
  }

  // Draws whose texture is the sheet.
  int SheetDraws() const {
    int count = 0;
    for (const auto& draw : renderer->draws) count += draw.texture == sheet.Get() ? 1 : 0;
    return count;
  }

  Core::SmartPtr<Renderer::ITexture> sheet = Sheet(256, 128);
};

TEST_F(SpriteDrawing, ACellOfTheSheetIsAddressedByTheLowBytesOfItsColumnAndRow) {
  // Column 2 + 256 and row 1 - 256 share their low bytes with (2, 1). Rows
  // count down from the sheet's top, texture coordinates up from its bottom:
  // row 1 of two is the lower half.
  for (const auto& cell : {std::pair<int, int>{2, 1}, std::pair<int, int>{258, -255}}) {
    // Column 2 of four starts at u = 2 * 0.25 = 0.5, and row 1 of two at v = 1 - 0.5 * 2 = 0.
    // These fractions are exact in a float, so the matrices can be compared for equality.
    const Matrix4x4 transform = OnCell(cell.first, cell.second)->GetFrameTextureTransform();
    EXPECT_EQ(transform, Matrix4x4::Translation(0.5f, 0.0f, 0.0f) * Matrix4x4::Scaling(0.25f, 0.5f, 1.0f))
        << cell.first << ", " << cell.second;
  }
  EXPECT_EQ(OnCell(1, 0)->GetFrameTextureTransform(),
            Matrix4x4::Translation(0.25f, 0.5f, 0.0f) * Matrix4x4::Scaling(0.25f, 0.5f, 1.0f))
      << "row 0 is the upper half";
}

// A picture kept in a picture sheet is cut into frames as its own file would
// be, each frame addressed inside the sheet: a 32 x 32 picture of two
// columns at (64, 16) of a 128 x 64 sheet, its second frame.
TEST_F(SpriteDrawing, AFrameOfAPictureInASheetIsAddressedInsideTheSheet) {
  Core::SmartPtr<Testing::FakeTexture> picture(ENGINE_NEW Testing::FakeTexture(32, 32, "C:\\art\\picture.png"));
  picture->PlaceInSheet(Sheet(128, 64), 64, 16);
  const std::vector<AnimationFrame> frames{{0, 0, 0.1f}, {1, 0, 0.1f}};
  const auto sprite = SpriteOf({Core::SmartPtr<SpriteAnimation>(
      ENGINE_NEW SpriteAnimation(Core::SmartPtr<Renderer::ITexture>(picture.Get()), 16, 32, frames))});
  // The second frame starts at texel 64 + 16 = 80 of 128, which is u = 0.625, and is 16 / 128 =
  // 0.125 wide. Its 32 rows have 16 of the sheet's 64 above and below them, hence v = 0.25 and a
  // height of 0.5.
  sprite->SetCurrentFrameIndex(1, true);
  EXPECT_EQ(sprite->GetFrameTextureTransform(),
            Matrix4x4::Translation(0.625f, 0.25f, 0.0f) * Matrix4x4::Scaling(0.125f, 0.5f, 1.0f));
}

// The frame's texture transform is the translation to its cell times the
// scaling to its size, bit for bit, as the product gives it: for cells of
// an ordinary sheet, for a frame of no width (a zero that the product makes
// positive) in a sheet of a negative width, and for sheets of no size, where
// the product's zeros times an infinity are NaN.
TEST(SpriteCells, TheFramesTextureTransformIsTheTranslationTimesTheScalingBitForBit) {
  struct Case {
    const char* what;
    std::int32_t sheetWidth, sheetHeight, frameWidth, frameHeight, column, row;
  };
  // Sizes such as 3 / 7 and 7 / 23 have no exact binary value, so they show up a different order
  // of rounding. The cell (255, 255) shows that nothing is clamped: its u offset is 255 * 0.25 =
  // 63.75.
  const Case cases[] = {
      {"a cell of a 4 x 2 sheet", 256, 128, 64, 64, 3, 1},
      {"cells of 3 x 7 texels in 7 x 23", 7, 23, 3, 7, 1, 2},
      {"a cell past the sheet", 256, 128, 64, 64, 255, 255},
      {"no width, a negative sheet", -64, 64, 0, 16, 0, 0},
      {"a sheet of no size", 0, 0, 16, 16, 1, 1},
      {"a frame and a sheet of no size", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<AnimationFrame> frames{{c.column, c.row, 0.1f}};
    const auto sprite = SpriteOf({Core::SmartPtr<SpriteAnimation>(ENGINE_NEW SpriteAnimation(
        Sheet(c.sheetWidth, c.sheetHeight), c.frameWidth, c.frameHeight, frames))});
    const double width = c.sheetWidth;
    const double height = c.sheetHeight;
    // The division is done in double and rounded to float once; dividing floats instead could
    // change the last bit and fail the comparison.
    const auto u = static_cast<float>(c.frameWidth / width);
    const auto v = static_cast<float>(c.frameHeight / height);
    // The division of 0 looks redundant, but for a sheet of no height it gives NaN where a plain 1
    // would not, so it must stay in the expected product, as must the one by the width.
    const auto top = static_cast<float>(1.0 - 0 / height);
    const Matrix4x4 product =
        Matrix4x4::Translation(static_cast<float>(0 / width) + u * static_cast<float>(c.column & 255),
                               top - v * (static_cast<float>(c.row & 255) + 1.0f), 0.0f) *
        Matrix4x4::Scaling(u, v, 1.0f);
    const Matrix4x4 transform = sprite->GetFrameTextureTransform();
    // Bytes are compared because float equality would miss what matters here: it takes -0 for +0
    // and never finds a NaN equal to itself.
    EXPECT_EQ(std::memcmp(transform.m, product.m, sizeof product.m), 0) << c.what;
  }
}

// The item names the sides of its cell that border more of the picture,
// where the draw must keep its samples half a texel inside: other cells of
// the 4 x 2 sheet, the rows a sheet not a multiple of its grid keeps below
// its last row, the other frame of a picture in a picture sheet (whose
// edges the sheet rings); none for a picture of one cell.
TEST_F(SpriteDrawing, AnItemNamesTheSidesOfItsCellThatBorderMoreOfThePicture) {
  using Engine::CellBottom;
  using Engine::CellLeft;
  using Engine::CellRight;
  using Engine::CellTop;
  Core::SmartPtr<Testing::FakeTexture> picture(ENGINE_NEW Testing::FakeTexture(32, 32, "C:\\art\\picture.png"));
  picture->PlaceInSheet(Sheet(128, 64), 64, 16);
  struct Case {
    Core::SmartPtr<Renderer::ITexture> texture;
    std::int32_t frameWidth, frameHeight, column, row;
    int sides;
  };
  // Column 259 has the low byte 3 and must give the same sides as column 3. A height of 150 holds
  // two rows of 64 and leaves 22, so row 1 is the last row and still has picture below it.
  const Case cases[] = {
      {sheet, 64, 64, 0, 0, CellRight | CellBottom},
      {sheet, 64, 64, 1, 0, CellLeft | CellRight | CellBottom},
      {sheet, 64, 64, 3, 0, CellLeft | CellBottom},
      {sheet, 64, 64, 0, 1, CellRight | CellTop},
      {sheet, 64, 64, 3, 1, CellLeft | CellTop},
      {sheet, 64, 64, 259, 1, CellLeft | CellTop},
      {Sheet(256, 150), 64, 64, 2, 1, CellLeft | CellRight | CellTop | CellBottom},
      {Sheet(64, 64), 64, 64, 0, 0, 0},
      {Core::SmartPtr<Renderer::ITexture>(picture.Get()), 16, 32, 0, 0, CellRight},
  };
  for (const Case& c : cases) {
    const std::vector<AnimationFrame> frames{{c.column, c.row, 0.1f}};
    Place(SpriteOf({Core::SmartPtr<SpriteAnimation>(
              ENGINE_NEW SpriteAnimation(c.texture, c.frameWidth, c.frameHeight, frames))}),
          0, 0, 0);
    const auto& items = QueueTree();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].innerSides, c.sides) << c.texture->GetWidth() << " x " << c.texture->GetHeight() << ", cell "
                                            << c.column << ", " << c.row;
    if (c.sides != 0) {
      // The half texel is a fraction of the cell and not of the sheet: 0.5 / 64 = 0.0078125 for a
      // 64-texel cell, 0.5 / 16 = 0.03125 for the picture's frame.
      EXPECT_EQ(items[0].halfTexelU, 0.5f / static_cast<float>(c.frameWidth));
      EXPECT_EQ(items[0].halfTexelV, 0.5f / static_cast<float>(c.frameHeight));
    }
    // Both the scene and the queue are emptied, since a sprite or an item left over would break
    // the next case's count of one.
    scene->RemoveAllChildren();
    scene->GetRenderQueue().Clear();
  }
}

TEST_F(SpriteDrawing, TheItemIsTheFrameSizedQuadAtTheParentInColourWithTheOpacityAsAlpha) {
  struct Case {
    bool flipH, flipV;
    float sx, sy;
  };
  // A flip shows as a negative scale of the quad on that axis, so a 64 x 64 frame flipped
  // horizontally is scaled by (-64, 64).
  for (const Case& c : {Case{false, false, 64, 64}, Case{true, false, -64, 64}, Case{false, true, 64, -64}}) {
    const auto sprite = Place(OnCell(2, 1), 10, 20, 3);
    // The colour's own alpha of 0 differs from the opacity of 0.5, which proves that the opacity
    // replaces it: a product of the two would give 0.
    sprite->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.0f));
    sprite->SetOpacity(0.5f);
    sprite->SetFlipHorizontal(c.flipH);
    sprite->SetFlipVertical(c.flipV);
    const auto& items = QueueTree();
    ASSERT_EQ(items.size(), 1u);
    const Engine::RenderItem& item = items[0];
    EXPECT_EQ(item.worldMatrix, Matrix4x4::Translation(10, 20, 3) * Matrix4x4::Scaling(c.sx, c.sy, 1));
    EXPECT_EQ(item.textureMatrix, sprite->GetFrameTextureTransform()) << "flips leave the cell alone";
    EXPECT_EQ(item.color, Math::Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(item.texture.Get(), sheet.Get());
    EXPECT_TRUE(item.spriteQuad);
    EXPECT_FALSE(item.hud);
    scene->RemoveAllChildren();
    scene->GetRenderQueue().Clear();
  }
}

TEST_F(SpriteDrawing, ASpriteOutsideTheViewIsNotQueuedUnlessItBelongsToTheHud) {
  struct Case {
    float x;
    bool hud;
    int draws;
  };
  const auto camera = AddCamera(0, 0);
  for (const Case& c : {Case{0, false, 1}, Case{1000, false, 0}, Case{1000, true, 1}}) {
    const auto sprite = Place(OnCell(0, 0), c.x, 0, 0);
    sprite->SetHudObject(c.hud);
    // Recorded draws pile up from one rendering to the next, so they are dropped before each case
    // is counted.
    renderer->draws.clear();
    UpdateAndRender(camera);
    EXPECT_EQ(SheetDraws(), c.draws) << "x " << c.x << " hud " << c.hud;
    // The sprite stays in the scene after its case; left visible, the one at x = 0 would be
    // counted in the cases that follow.
    sprite->SetVisible(false, false);
  }
}

TEST_F(SpriteDrawing, TheWorldBoundingVolumeFollowsTheParentAndTheFrame) {
  const auto sprite = Place(OnCell(0, 0), 100, 0, 0);
  Math::Frustum box;
  sprite->GetWorldBoundingVolume(box);  // before any update: the parent's transform is computed afresh
  float left = box.corners[0].x;
  float right = box.corners[0].x;
  // The extremes are searched over all corners, so the test doesn't depend on their order. The
  // 64-wide frame is centred on its parent at x = 100, giving 100 - 32 = 68 and 100 + 32 = 132.
  for (const auto& corner : box.corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
  }
  EXPECT_EQ(left, 68.0f);
  EXPECT_EQ(right, 132.0f);
}

TEST_F(SpriteDrawing, ASpriteWithoutAnimationsOrFramesDoesNothing) {
  const auto empty = Core::SmartPtr<SpriteAnimation>(
      ENGINE_NEW SpriteAnimation(sheet, 64, 64, std::vector<AnimationFrame>()));
  // There are two ways to have nothing to show, no animation at all and an animation without
  // frames, and every control must cope with both.
  for (const auto& sprite : {SpriteOf({}), SpriteOf({empty})}) {
    Place(sprite, 0, 0, 0);
    sprite->SetPlaying(true);
    sprite->SetCurrentAnimationIndex(0, true);
    sprite->SetCurrentFrameIndex(0, true);
    sprite->GoToFirstFrame(true);
    sprite->GoToLastFrame(true);
    sprite->SetCurrentAnimationByName("walk", true);
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetCurrentFrame(), nullptr);
    // The index is 0 even though no frame exists, so only the pointer from GetCurrentFrame tells
    // whether there is something to show.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(sprite->IsEndOfAnimation());
    Math::Frustum box;
    sprite->GetWorldBoundingVolume(box);
  }
  // Both sprites are still in the scene, so this one check covers them together.
  EXPECT_TRUE(QueueTree().empty());
}

using Bytes = Testing::ByteImage;

// Reads one object from the start of the written bytes through a second file object, leaving the
// first as it was, so the same record can be read more than once. The failure flag is taken after
// the read because the read is what sets it.
Core::SmartPtr<Core::Object> Reread(const Core::MemoryFile& written, bool* failed = nullptr) {
  Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
  Core::SmartPtr<Core::Object> read(file.ReadObject());
  if (failed) *failed = file.HasFailed();
  return read;
}

TEST(SpriteFiles, AnAnimationIsWrittenFieldByFieldWithTheSheetWithoutItsFolder) {
  const auto animation = Row(2, 0.25f);
  animation->SetName("walk");
  animation->SetLoopStartingFrame(1);
  Core::MemoryFile file;
  animation->Save(file);
  Bytes expected;
  // The order is the format: the frame count, then column, row and duration per frame, the name,
  // the sheet, the loop's start and end, and the cell size. The loop end was not set, and its 1 is
  // the last of the two frames.
  expected << std::int32_t{2} << std::int32_t{0} << std::int32_t{0} << 0.25f << std::int32_t{1} << std::int32_t{0}
           << 0.25f << "walk" << "sheet.png" << std::int32_t{1} << std::int32_t{1} << std::int32_t{64}
           << std::int32_t{64};
  EXPECT_EQ(file.GetBuffer().bytes, expected.bytes);
}

// The renderer keeps the texture registry; this stands in for it when no renderer does.
struct TextureRegistry {
  TextureRegistry() {
    if (own) Renderer::TextureManager::Create();
  }
  ~TextureRegistry() {
    if (own) Renderer::TextureManager::Destroy();
  }
  // This initialiser runs before the constructor's body, so the question is asked before Create
  // could change the answer. The stored result makes the destructor remove only a registry made
  // here and leave an existing one in place.
  const bool own = !Renderer::TextureManager::Exists();
};

TEST(SpriteFiles, AnAnimationComesBackWithItsSheetFromTheCacheUnderTheTextureFolder) {
  // Declared first and so destroyed last, after the animations that hold textures have let go of
  // them.
  const TextureRegistry registry;
  const auto animation = Row(3, 0.125f);
  animation->SetName("walk");
  animation->SetLoopStartingFrame(1);
  animation->SetLoopEndingFrame(2);
  Core::MemoryFile file;
  file.WriteObject(animation.Get());
  // The temporary returned by Reread lives to the end of this declaration, so the object still
  // exists when `read` takes hold of it.
  const Core::SmartPtr<SpriteAnimation> read(dynamic_cast<SpriteAnimation*>(Reread(file).Get()));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetFramesCount(), 3);
  EXPECT_EQ(read->GetFrame(2)->column, 2);
  EXPECT_EQ(read->GetFrame(2)->duration, 0.125f);
  EXPECT_EQ(read->GetName(), "walk");
  EXPECT_EQ(read->GetLoopStartingFrame(), 1);
  EXPECT_EQ(read->GetLoopEndingFrame(), 2);
  EXPECT_EQ(read->GetFrameWidth(), 64);
  EXPECT_EQ(read->GetFrameHeight(), 64);
  ASSERT_TRUE(read->GetTexture());
  // No application sets a texture folder here, so the path starts at the separator.
  EXPECT_EQ(read->GetTexture()->GetFileName(), "\\sheet.png");
  // A second reading makes a new animation, yet its texture must be the same object, which shows
  // that the sheet came from the cache. `read` still holds its texture here, so equal pointers
  // can't come from reused memory.
  const auto again = Reread(file);
  EXPECT_EQ(dynamic_cast<SpriteAnimation*>(again.Get())->GetTexture().Get(), read->GetTexture().Get());
}

// An animation of one frame whose record names `sheet`, read back.
Core::SmartPtr<SpriteAnimation> AnimationWithSheet(const char* sheet) {
  Core::MemoryFile file;
  // The record is written by hand in the order that Save uses, because Save would strip the folder
  // from the sheet's name and these tests need it in the record.
  file.WriteValue(std::int32_t{1});
  for (const std::int32_t value : {0, 0}) file.WriteValue(value);
  file.WriteValue(0.1f);
  file << Core::String("walk") << Core::String(sheet);
  for (const std::int32_t value : {0, 0, 64, 64}) file.WriteValue(value);
  Core::MemoryFile in(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  const Core::SmartPtr<SpriteAnimation> read(ENGINE_NEW SpriteAnimation());
  // Load takes the bare fields; ReadObject would expect the head with flag, class name and id that
  // WriteObject puts in front.
  read->Load(in);
  EXPECT_FALSE(in.HasFailed());
  // No byte left over means that the hand-written record still matches the fields Load reads.
  // These are EXPECT checks because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(in.GetRemaining(), 0);
  return read;
}

// A record is outside input: only a sheet name's last component is looked
// for, in the texture folder (here the folder is ""), so no name leads out of
// it; a name with no file name left is a missing sheet (the cache's
// checkerboard, ""), and no path is made from it. "dev\\stdin" once blocked
// the loading on a terminal.
TEST(SpriteFiles, ASheetNameKeepsOnlyItsLastComponent) {
  const TextureRegistry registry;
  // Both kinds of slash separate components. Two dots inside a name, as in "sheet..png", are kept;
  // only a component that is nothing but dots, or an empty one as after "art/", counts as no file
  // name.
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"sheet.png", "\\sheet.png"},   {"..\\sheet.png", "\\sheet.png"}, {"art/sheet.png", "\\sheet.png"},
      {"art\\sheet.png", "\\sheet.png"}, {"dev\\stdin", "\\stdin"},         {"/dev/stdin", "\\stdin"},
      {"sheet..png", "\\sheet..png"}, {"..", ""},                       {".", ""},
      {"art/..", ""},                 {"art/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = AnimationWithSheet(c.name);
    ASSERT_TRUE(read->GetTexture());
    EXPECT_EQ(read->GetTexture()->GetFileName(), c.file);
  }
}

TEST(SpriteFiles, ASpriteKeepsItsPlayingStateAndSharesItsAnimations) {
  const auto shared = Row(3);
  const auto first = SpriteOf({Row(2), shared});
  first->SetCurrentAnimationIndex(1, false);
  first->SetPlaying(true);
  first->Update(0.2f);
  first->Update(0.05f);
  // Set after the updates, because the speed scales the time added: at 1.5 the last step would
  // have left 0.075 on the timer instead of 0.05.
  first->SetAnimationSpeed(1.5f);
  first->SetLoop(false);
  first->SetFlipVertical(true);
  first->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  first->SetOpacity(0.75f);
  first->SetName("pusher");
  // The shared animation is second in one sprite and first in the other, so the pointer comparison
  // at the end can't pass by position.
  const auto second = SpriteOf({shared});

  Core::MemoryFile file;
  file.WriteObject(first.Get());
  file.WriteObject(second.Get());
  // Both sprites are read through one reader, which is what allows the second to receive the
  // animation already read for the first; separate readers would each build their own.
  Core::MemoryFile in(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  Core::SmartPtr<Sprite> a;
  Core::SmartPtr<Sprite> b;
  Core::ReadSmartPtr(in, a);
  Core::ReadSmartPtr(in, b);
  ASSERT_FALSE(in.HasFailed());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetName(), "pusher");
  EXPECT_EQ(a->GetAnimationsCount(), 2);
  EXPECT_EQ(a->GetCurrentAnimationIndex(), 1);
  EXPECT_EQ(a->GetCurrentFrameIndex(), 1);
  EXPECT_EQ(a->GetFrameTimer(), 0.05f);
  EXPECT_EQ(a->GetAnimationSpeed(), 1.5f);
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_FALSE(a->IsPaused());
  EXPECT_FALSE(a->GetLoop());
  EXPECT_FALSE(a->GetFlipHorizontal());
  EXPECT_TRUE(a->GetFlipVertical());
  // The alpha of 0.4 comes back beside the opacity of 0.75: the file keeps the two apart, although
  // drawing uses only the opacity.
  EXPECT_EQ(a->GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(a->GetOpacity(), 0.75f);
  EXPECT_EQ(a->GetAnimation(1).Get(), b->GetAnimation(0).Get()) << "one animation object read for both";
}

TEST(SpriteFiles, CountsBeyondTheBytesLeftFailTheStream) {
  // The frame count is the animation's first field; the animation count follows
  // the node part of a sprite, which for a parentless unnamed node is 64 + 1 + 5 + 4 bytes.
  struct Case {
    Core::SmartPtr<Core::Object> object;
    std::size_t countAt;
  };
  Core::SmartPtr<Sprite> sprite = SpriteOf({});
  // The second number is where the count sits behind the object's head: 0 for the animation, 64 +
  // 1 + 5 + 4 = 74 for the sprite. A longer node part or a name would move the latter.
  const Case cases[] = {{Row(2), 0}, {sprite, 74}};
  for (const Case& c : cases) {
    Core::MemoryFile file;
    file.WriteObject(c.object.Get());
    // Past the reference head: flag byte, class name, id.
    const std::size_t head = 1 + 4 + std::strlen(c.object->GetClassName()) + 4;
    const std::int32_t huge = 100000;
    auto& bytes = file.GetBuffer().bytes;
    // Keeps the copies below inside the buffer if the record turns out shorter than the offsets
    // assume.
    ASSERT_GE(bytes.size(), head + c.countAt + sizeof(huge));
    std::int32_t before;
    std::memcpy(&before, bytes.data() + head + c.countAt, sizeof(before));
    // Confirms that the offset really hits the count, 2 frames or 0 animations, before it is
    // overwritten. Without this a change of format could damage another field, and the test might
    // pass for the wrong reason. The bytes are copied with memcpy because the offset need not be
    // aligned for an integer.
    EXPECT_EQ(before, c.countAt == 0 ? 2 : 0) << c.object->GetClassName();
    std::memcpy(bytes.data() + head + c.countAt, &huge, sizeof(huge));
    bool failed = false;
    const auto read = Reread(file, &failed);
    EXPECT_TRUE(failed) << c.object->GetClassName();
    // Only the animation is looked at further, and only if the failed read still returned one; for
    // the sprite the failure flag is the whole check.
    if (const auto* animation = dynamic_cast<SpriteAnimation*>(read.Get())) {
      EXPECT_EQ(animation->GetFramesCount(), 0) << "no frame is read for a count that cannot be there";
    }
  }
}

}  // namespace
