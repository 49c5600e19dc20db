/*
 * Checks a sprite from the sheet it is cut from to the records it writes: grid cutting, playback,
 * the collision frame it drives, the debug lines drawn over it, cloning, save and load, and
 * network sync. Most tests boot a headless game through Start, which registers one collision actor
 * and lets a callback fill the only layer; they then step the game with RunPass and read state
 * back. Several effects arrive one or more passes after the call that asks for them, so the number
 * of passes is part of what is tested. Tests that load a copy share live collision objects with it
 * and hand them back before the copy dies.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ByteImage.h"
#include "CollisionLayerTestSupport.h"
#include "Core_File.h"
#include "DrawablesTestLevel.h"
#include "Engine_SceneGraph.h"
#include "MyGame_AnimationSheets.h"
#include "NetworkRecordTest.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Game.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using GameAssets::FrameGridSheet;
using Vantrel::Sprite;
using Vantrel::SpriteAnimation;

// The same path a loaded animation must find again: the round-trip test compares a reloaded
// texture's file name with this string.
Core::String SheetPath(const char* fileName) {
  return Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + fileName;
}

// Each call makes a new animation, even for the same sheet, so two calls can show what is shared
// below them. The number of durations sets the number of frames: six durations on the default grid
// give six frames, not one for each cell.
SmartPtr<SpriteAnimation> GridAnimation(const std::vector<float>& durations, int columns = FrameGridSheet::Columns,
                                        int rows = FrameGridSheet::Rows) {
  return SmartPtr<SpriteAnimation>(
      ENGINE_NEW SpriteAnimation(SheetPath(FrameGridSheet::FileName), columns, rows, durations));
}

// Flattens the frames to column, row and duration so that a whole animation can be compared in one
// assertion.
std::vector<std::tuple<int, int, float>> FramesOf(const SpriteAnimation& animation) {
  std::vector<std::tuple<int, int, float>> out;
  for (const Engine::AnimationFrame& f : animation.GetFrames()) out.emplace_back(f.column, f.row, f.duration);
  return out;
}

// Collision frames of the sprites below: animation 0 a box of four sides,
// animation 1 a bar of two segments with a circle at its end.
CollisionTest::FrameSpec BarFrame() {
  CollisionTest::FrameSpec bar;
  // The 20s match the ends of the bar and the 3s the radius of the circle in the middle of its
  // height.
  bar.bounds = Collision2D::QelRect(3, -20, 20, -3);
  bar.segments = {{{-20, 0}, {0, 0}, 1}, {{0, 0}, {20, 0}, 2}};
  bar.circles = {{{20, 0}, 3.0f, 3}};
  return bar;
}

// Sprites inside a running headless game (texture cache, collision engine,
// the frame's order); the game owns the collision actor as asset 0.
class SpriteTest : public FrameworkTest {
 protected:
  void SetUp() override { FrameworkTest::SetUp(); }

  // Registers the actor before running the callback, because AddSprite reads Actor(), which takes
  // the front of the game's asset list and needs that list to be non-empty. The release() gives
  // the raw pointer to the game, which owns it from then on.
  void Start(std::function<void(Vantrel::Level&, Vantrel::Layer&)> fill = {}) {
    // The callback is captured by value, so the factory holds its own copy and does not depend on
    // this function's parameter. What the callback itself captures by reference still has to
    // outlive the boot.
    StartLogging(OneLayerFactory("Sprites", 0.0f, [fill](Vantrel::Level& level, Vantrel::Layer& layer) {
      Vantrel::Game::GetInstance()->AddCollisionAssets(
          CollisionTest::MakeActor({{CollisionTest::BoxFrame(5.0f)}, {BarFrame()}}).release());
      if (fill) fill(level, layer);
    }));
    // The factory has run by the time this returns, so a test may use the sprite pointers its
    // callback filled straight afterwards.
    harness->Boot();
  }
  // Valid only after Start, since it dereferences the current level without a check. Layer()
  // builds on it and takes layer 0, the one the factory made.
  Vantrel::Level& Level() { return *harness->GetGame().GetCurrentLevel(); }
  Vantrel::Layer& Layer() { return *Level().GetLayer(0); }
  // Static so that lambdas without a capture and the static AddSprite can call it. The front
  // element is asset 0, the index AddSprite gives its sprites.
  static const Collision2D::CollisionActor* Actor() {
    return Vantrel::Game::GetInstance()->GetCollisionAssets().front();
  }
  // Two animations of the frame grid, two frames each; the actor's frames
  // in collision type `type` and asset index 0.
  static Sprite* AddSprite(Vantrel::Layer& layer, const char* name, std::uint8_t type = 1) {
    auto* sprite = ENGINE_NEW Sprite({GridAnimation({0.1f, 0.1f}), GridAnimation({0.1f, 0.1f})});
    sprite->SetName(name);
    layer.AddGameObject(sprite);
    sprite->AddCollision(CollisionTest::NewBox(*Actor(), type), layer.GetCollisionLayerIndex());
    sprite->SetCollisionActorIndex(0);
    return sprite;
  }
};

// Frames fill a row before going down to the next: with four columns, frame 5 is at column 5 % 4 =
// 1 and row 5 / 4 = 1. Without explicit loop bounds the loop runs over the whole animation, here 0
// to 5.
TEST_F(SpriteTest, ASheetIsCutIntoItsGridRowByRowAndTheTextureIsShared) {
  Start();
  const SmartPtr<SpriteAnimation> grid = GridAnimation({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
  grid->SetName("FrameGrid");
  EXPECT_EQ(grid->GetFrameWidth(), 64);
  EXPECT_EQ(grid->GetFrameHeight(), 64);
  EXPECT_EQ(FramesOf(*grid), (std::vector<std::tuple<int, int, float>>{
                                 {0, 0, 0.1f}, {1, 0, 0.2f}, {2, 0, 0.3f}, {3, 0, 0.4f}, {0, 1, 0.5f}, {1, 1, 0.6f}}));
  EXPECT_EQ(Core::GetFileName(grid->GetTextureName()), "FrameGrid.png");
  const Engine::SpriteAnimation* engine = grid->GetEngineAnimation();
  EXPECT_EQ(engine->GetName(), "FrameGrid");
  EXPECT_EQ(engine->GetFramesCount(), 6);
  EXPECT_EQ(std::make_tuple(engine->GetLoopStartingFrame(), engine->GetLoopEndingFrame()), std::make_tuple(0, 5));
  EXPECT_EQ(grid->GetFrameDelay(5), 0.6f);
  // The last valid index is 5, so 6 and -1 probe both sides of the range; each gives a delay of
  // zero instead of a read outside the list.
  EXPECT_EQ(grid->GetFrameDelay(6), 0.0f);
  EXPECT_EQ(grid->GetFrameDelay(-1), 0.0f);

  // A second animation built from the same path must end up with the same texture object, compared
  // by address. The null check comes first because two missing textures would compare equal as
  // well.
  const SmartPtr<SpriteAnimation> other = GridAnimation({0.1f});
  ASSERT_NE(engine->GetTexture().Get(), nullptr);
  EXPECT_EQ(other->GetEngineAnimation()->GetTexture().Get(), engine->GetTexture().Get());
}

// The sheet is 256 by 128, as the 0 by 0 case shows. Integer division gives 256 / 3 = 85 for three
// columns and 128 / 5 = 25 for five rows; a count of zero or below is taken as one.
TEST_F(SpriteTest, FrameSizesDropTheRemainderAndAGridOfNoCellsCountsOne) {
  Start();
  struct Case {
    int columns, rows, width, height;
  };
  const Case cases[] = {{4, 2, 64, 64}, {3, 2, 85, 64}, {0, 0, 256, 128}, {-2, 5, 256, 25}};
  for (const Case& c : cases) {
    const SmartPtr<SpriteAnimation> animation = GridAnimation({0.1f, 0.1f, 0.1f}, c.columns, c.rows);
    EXPECT_EQ(std::make_tuple(animation->GetFrameWidth(), animation->GetFrameHeight()),
              std::make_tuple(c.width, c.height))
        << c.columns << " x " << c.rows;
    const auto frames = FramesOf(*animation);
    // Repeats the clamp so that the expected cell can be computed: with -2 columns it becomes 1,
    // and frames 0, 1 and 2 fall in column 0 of rows 0, 1 and 2.
    const int columns = std::max(c.columns, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::get<0>(frames[static_cast<std::size_t>(i)]), i % columns);
      EXPECT_EQ(std::get<1>(frames[static_cast<std::size_t>(i)]), i / columns);
    }
  }
}

// The scene graph's update advances the engine sprite once per step by the
// step's dt; these drive it directly with the dt of each case.
TEST_F(SpriteTest, PlaybackAdvancesOneFramePerUpdateOnlyPastTheDelay) {
  Start();
  struct Case {
    const char* name;
    std::vector<float> delays;
    bool loop;
    int loopStart, loopEnd;  // -1: as made
    float speed;
    float dt;
    std::vector<int> frames;     // after each update
    std::vector<int> endsAt;     // updates (from 1) that report the end
    bool playingAfter;
  };
  // In the first case the timer reaches exactly 0.1 at update 2, which is not past the delay, and
  // 0.15 at update 3, which is. It then restarts from zero and drops the 0.05 left over, so the
  // next change comes at update 6 and the end at update 9. With a dt of 1.0 an update still moves
  // one frame, not ten.
  const Case cases[] = {
      {"three frames, not looping", {0.1f, 0.1f, 0.1f}, false, -1, -1, 1.0f, 0.05f,
       {0, 0, 1, 1, 1, 2, 2, 2, 2}, {9}, false},
      {"loop 2 to 4", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, true, 2, 4, 1.0f, 0.15f,
       {1, 2, 3, 4, 2, 3, 4, 2}, {5, 8}, true},
      {"dt past several delays", {0.1f, 0.1f, 0.1f}, true, -1, -1, 1.0f, 1.0f, {1, 2, 0, 1}, {3}, true},
      {"negative speed holds", {0.1f, 0.1f}, true, -1, -1, -1.0f, 1.0f, {0, 0, 0}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmartPtr<SpriteAnimation> animation = GridAnimation(c.delays);
    // A bound of -1 leaves the animation's own range alone. In the loop case playback enters from
    // frame 0, runs up to 4 and then returns to 2, so frames 0 and 1 are shown once at most.
    if (c.loopStart >= 0) animation->SetLoopStartingFrame(c.loopStart);
    if (c.loopEnd >= 0) animation->SetLoopEndingFrame(c.loopEnd);
    const SmartPtr<Sprite> sprite(ENGINE_NEW Sprite({animation}));
    sprite->SetLoop(c.loop);
    sprite->SetAnimationSpeed(c.speed);
    // A negative speed must not survive the setter; the last case then expects the sprite to stay
    // on frame 0 while still counting as playing.
    EXPECT_GE(sprite->GetAnimationSpeed(), 0.0f);
    sprite->SetPlaying(true);
    std::vector<int> frames;
    std::vector<int> ends;
    for (std::size_t u = 1; u <= c.frames.size(); ++u) {
      // Updates the engine sprite itself, since this sprite was never added to a layer and no pass
      // of the game would reach it.
      sprite->GetEngineSprite()->Update(c.dt);
      frames.push_back(sprite->GetCurrentFrameIndex());
      // The end is collected per update, which shows that it is reported for the one update that
      // passes the last frame: in the loop case at 5 and again at 8, not in between.
      if (sprite->IsEndOfAnimation()) ends.push_back(static_cast<int>(u));
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(ends, c.endsAt);
    EXPECT_EQ(sprite->IsPlaying(), c.playingAfter);
  }
}

TEST_F(SpriteTest, SwitchingToTheCurrentAnimationRestartsNothingEvenWhenForced) {
  Start();
  const SmartPtr<Sprite> sprite(
      ENGINE_NEW Sprite({GridAnimation({0.1f, 0.1f, 0.1f}), GridAnimation({0.2f, 0.2f})}));
  // Frame 2 is the starting point because it is neither the first frame nor one that animation 1
  // has, so both a restart and a frame carried over would be visible.
  sprite->SetCurrentFrameIndex(2, false);
  sprite->SetCurrentAnimationIndex(0, true);
  EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
  // An index past the last animation is ignored, forced or not, and the current one stays.
  sprite->SetCurrentAnimationIndex(7, true);
  EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);
  // A real change goes back to frame 0 even without force.
  sprite->SetCurrentAnimationIndex(1, false);
  EXPECT_EQ(std::make_tuple(sprite->GetCurrentAnimationIndex(), sprite->GetCurrentFrameIndex()),
            std::make_tuple(1, 0));
  sprite->SetFlipHorizontal(true);
  EXPECT_TRUE(sprite->GetFlipHorizontal());
}

// The size depends on the animation index alone and the delay on both. So {1, 1} still gives 128
// by 128, although animation 1 has a single frame, and only its delay falls to zero; an unknown
// animation gives zero for all three.
TEST_F(SpriteTest, FrameGettersAnswerZeroForIndexesThatNameNothing) {
  Start();
  const SmartPtr<Sprite> sprite(ENGINE_NEW Sprite({GridAnimation({0.1f, 0.25f}), GridAnimation({0.2f}, 2, 1)}));
  struct Case {
    int animation, frame;
    int width, height;
    float delay;
  };
  const Case cases[] = {{0, 1, 64, 64, 0.25f}, {1, 0, 128, 128, 0.2f}, {1, 1, 128, 128, 0.0f},
                        {2, 0, 0, 0, 0.0f},    {-1, 0, 0, 0, 0.0f},     {0, -1, 64, 64, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::make_tuple(sprite->GetFrameWidth(c.animation), sprite->GetFrameHeight(c.animation),
                              sprite->GetFrameDelay(c.animation, c.frame)),
              std::make_tuple(c.width, c.height, c.delay))
        << c.animation << ", " << c.frame;
  }
  // One made by the registry has nothing to answer with until it is loaded.
  SmartPtr<Core::Object> made = Core::CreateObjectByName("Vantrel::Sprite");
  auto* empty = dynamic_cast<Sprite*>(made.Get());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetEngineSprite(), nullptr);
  // These calls reach a sprite that has no engine sprite yet; they must do nothing, and IsPlaying
  // must not report a state that was never taken on.
  empty->SetPlaying(true);
  empty->SetCurrentAnimationIndex(1, true);
  EXPECT_FALSE(empty->IsPlaying());
  EXPECT_EQ(std::make_tuple(empty->GetAnimationsCount(), empty->GetFrameWidth(0), empty->GetFrameDelay(0, 0)),
            std::make_tuple(0, 0, 0.0f));
}

// A sprite whose OnUpdate switches to animation 1 in one chosen step.
class SwitchingSprite : public Sprite {
 public:
  explicit SwitchingSprite(const AnimationList& animations) : Sprite(animations) {}
  void OnUpdate(float) override {
    // Switching from inside the sprite's own update is what exposes the delay tested below. The
    // flag is cleared afterwards so that later passes leave the animation alone.
    if (switchNow) SetCurrentAnimationIndex(1, false);
    switchNow = false;
  }
  bool switchNow = false;
};

TEST_F(SpriteTest, TheCollisionObjectTakesANewAnimationOneStepLate) {
  SwitchingSprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) {
    sprite = ENGINE_NEW SwitchingSprite({GridAnimation({0.1f}), GridAnimation({0.1f})});
    layer.AddGameObject(sprite);
    sprite->AddCollision(CollisionTest::NewBox(*Actor()), layer.GetCollisionLayerIndex());
  });
  const Collision2D::DynamicObject* collision = sprite->GetCollisionObject();
  ASSERT_NE(collision, nullptr);
  // Frames are compared by pointer with the actor's own, so the collision object has to refer to
  // the frame stored in the actor and not to an equal one.
  const auto frameOf = [](int animation) { return Actor()->GetAnimation(animation)->GetFrame(0); };
  harness->RunPass();
  EXPECT_EQ(collision->GetCollisionFrame(), frameOf(0));

  sprite->switchNow = true;
  // The sprite reports animation 1 after this pass while the collision object still has the frame
  // of animation 0. Collision in this step therefore runs on the old shape, and the next pass
  // brings in the new one.
  harness->RunPass();
  EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1);
  EXPECT_EQ(collision->GetCollisionFrame(), frameOf(0));
  harness->RunPass();
  EXPECT_EQ(collision->GetCollisionFrame(), frameOf(1));
  EXPECT_EQ(collision->GetAnimationIndex(), 1);
}

// Keeps the order of the lines and of each line's ends, so a comparison also checks that line i
// was drawn from segment i and in the same direction.
std::vector<std::pair<Math::Point2D, Math::Point2D>> PointsOf(const std::vector<SmartPtr<Vantrel::Line>>& lines) {
  std::vector<std::pair<Math::Point2D, Math::Point2D>> out;
  for (const auto& line : lines) out.emplace_back(line->GetStartPoint(), line->GetEndPoint());
  return out;
}

// The caller must pass a count no larger than the number of current segments, because the index is
// not checked here.
std::vector<std::pair<Math::Point2D, Math::Point2D>> SegmentsOf(const Collision2D::DynamicObject& object,
                                                                std::size_t count) {
  std::vector<std::pair<Math::Point2D, Math::Point2D>> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.emplace_back(object.GetCurrentLineSegments()[i].pointA, object.GetCurrentLineSegments()[i].pointB);
  }
  return out;
}

TEST_F(SpriteTest, TheCollisionDisplayAppearsAtTheNextUpdateFollowsThePoseAndGoesWhenSwitchedOff) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "shown"); });
  harness->RunPass();
  const Math::Color green(0.0f, 1.0f, 0.0f, 1.0f);
  sprite->SetZOrder(2.0f);
  sprite->SetCollisionDataColor(green);
  sprite->SetVisibleCollisionData(true);
  // Switching the display on creates nothing by itself; the lines come with the sprite's next
  // update, which the following pass runs.
  EXPECT_TRUE(sprite->GetSegmentDisplayLines().empty());
  // Taken before the pass that makes the lines, so that the growth of the layer can be counted as
  // exactly the four sides of the box.
  const std::int32_t before = Layer().GetGameObjectsCount();
  harness->RunPass();
  const Collision2D::DynamicObject& collision = *sprite->GetCollisionObject();
  ASSERT_EQ(sprite->GetSegmentDisplayLines().size(), 4u);
  EXPECT_EQ(sprite->GetSegmentsShown(), 4);
  EXPECT_TRUE(sprite->GetCircleDisplayObjects().empty());
  harness->RunPass();
  EXPECT_EQ(Layer().GetGameObjectsCount(), before + 4);
  for (const auto& line : sprite->GetSegmentDisplayLines()) {
    EXPECT_EQ(line->GetLayer(), &Layer());
    // The lines get the sprite's z-order of 2.0 plus 0.1, which sets them apart from the sprite
    // itself.
    EXPECT_EQ(line->GetZOrder(), 2.1f);
    EXPECT_EQ(line->GetModulationColor(), green);
  }
  EXPECT_EQ(PointsOf(sprite->GetSegmentDisplayLines()), SegmentsOf(collision, 4));

  sprite->SetPosition(30.0f, -10.0f);
  // One pass moves the pose on and a second lets the lines catch up with it. The box reaches 5
  // units from its centre, so the first corner is at 30 - 5 = 25 and -10 - 5 = -15.
  harness->RunPasses(2);
  EXPECT_EQ(PointsOf(sprite->GetSegmentDisplayLines()), SegmentsOf(collision, 4));
  EXPECT_EQ(sprite->GetSegmentDisplayLines()[0]->GetStartPoint(), Math::Point2D(25.0f, -15.0f));

  // Animation 1 has two segments and a circle: the other two lines stay where they were.
  const auto lastOfBox = PointsOf(sprite->GetSegmentDisplayLines());
  sprite->SetCurrentAnimationIndex(1, false);
  // The collision object takes the new animation late, and the display follows the collision
  // object, hence more passes than for a move.
  harness->RunPasses(3);
  // The number shown and the size of the list differ on purpose: the list keeps the four lines
  // already made, and the first two are reused for the bar. Code that walks the list must use the
  // count to know which lines are current.
  EXPECT_EQ(sprite->GetSegmentsShown(), 2);
  ASSERT_EQ(sprite->GetSegmentDisplayLines().size(), 4u);
  EXPECT_EQ(PointsOf(sprite->GetSegmentDisplayLines())[3], lastOfBox[3]);
  ASSERT_EQ(sprite->GetCircleDisplayObjects().size(), 1u);
  EXPECT_EQ(sprite->GetCircleDisplayObjects()[0]->GetRadius(), 3.0f);
  EXPECT_EQ(sprite->GetCircleDisplayObjects()[0]->GetPosition(), collision.GetCurrentCircles()[0].center);

  // Holds references of its own, because the sprite lets go of its lists when the display is
  // switched off and the objects must still be there to be asked whether they were destroyed.
  std::vector<SmartPtr<Vantrel::GameObject>> shown(sprite->GetSegmentDisplayLines().begin(),
                                                   sprite->GetSegmentDisplayLines().end());
  shown.emplace_back(sprite->GetCircleDisplayObjects()[0].Get());
  sprite->SetVisibleCollisionData(false);
  // The sprite's lists and counts are cleared inside the call itself, while the objects leave the
  // layer with the next pass.
  EXPECT_TRUE(sprite->GetSegmentDisplayLines().empty());
  EXPECT_TRUE(sprite->GetCircleDisplayObjects().empty());
  EXPECT_EQ(std::make_tuple(sprite->GetSegmentsShown(), sprite->GetCirclesShown()), std::make_tuple(0, 0));
  harness->RunPass();
  for (const auto& object : shown) EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(Layer().GetGameObjectsCount(), before);
}

TEST_F(SpriteTest, TheBoundingRectangleShowsAsFourLinesCornerToCorner) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "boxed"); });
  sprite->SetPosition(100.0f, 50.0f);
  sprite->SetBoundingRectangleColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  sprite->SetVisibleBoundingRectangle(true);
  harness->RunPasses(2);
  const Collision2D::QelRect r = sprite->GetCollisionObject()->GetCurrentBoundingRectangle();
  // The y axis points up: centre 50 plus a half height of 5 gives a top of 55, so the bottom is 45
  // and the sides are at 95 and 105.
  EXPECT_EQ(r.top, 55.0f);
  // Starts at the top left and goes round by the top right, each line beginning where the one
  // before it ended and the last closing the loop.
  const std::vector<std::pair<Math::Point2D, Math::Point2D>> expected = {
      {{r.left, r.top}, {r.right, r.top}},
      {{r.right, r.top}, {r.right, r.bottom}},
      {{r.right, r.bottom}, {r.left, r.bottom}},
      {{r.left, r.bottom}, {r.left, r.top}}};
  // These references keep the lines alive after the sprite drops them, so that IsDestroyed can be
  // checked at the end.
  std::vector<SmartPtr<Vantrel::Line>> lines;
  for (int side = 0; side < 4; ++side) lines.emplace_back(sprite->GetBoundingRectangleLine(side));
  EXPECT_EQ(PointsOf(lines), expected);
  EXPECT_EQ(lines[0]->GetModulationColor(), Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(lines[0]->GetLayer(), &Layer());

  sprite->SetVisibleBoundingRectangle(false);
  for (int side = 0; side < 4; ++side) EXPECT_EQ(sprite->GetBoundingRectangleLine(side), nullptr);
  harness->RunPass();
  for (const auto& line : lines) EXPECT_TRUE(line->IsDestroyed());
}

// Each sprite lacks a different half of what the display needs: one has an actor index but no
// collision object, the other a collision object but index -1. Either gap alone is enough to keep
// both displays away.
TEST_F(SpriteTest, NoDisplayWithoutACollisionObjectOrActorIndex) {
  Sprite* bare = nullptr;
  Sprite* unnamed = nullptr;
  Start([&](Vantrel::Level&, Vantrel::Layer& layer) {
    bare = ENGINE_NEW Sprite({GridAnimation({0.1f})});
    layer.AddGameObject(bare);
    bare->SetCollisionActorIndex(0);
    unnamed = AddSprite(layer, "unnamed");
    unnamed->SetCollisionActorIndex(-1);
  });
  harness->RunPass();
  for (Sprite* sprite : {bare, unnamed}) {
    sprite->SetVisibleCollisionData(true);
    sprite->SetVisibleBoundingRectangle(true);
  }
  // Read after the switches are set, so it also serves to show that the passes which would have
  // built a display add nothing to the layer.
  const std::int32_t before = Layer().GetGameObjectsCount();
  harness->RunPasses(2);
  for (Sprite* sprite : {bare, unnamed}) {
    EXPECT_TRUE(sprite->GetSegmentDisplayLines().empty());
    EXPECT_EQ(sprite->GetBoundingRectangleLine(0), nullptr);
  }
  EXPECT_EQ(Layer().GetGameObjectsCount(), before);
}

TEST_F(SpriteTest, ASpriteLeavingTheWorldTakesItsDisplayWithIt) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "leaving"); });
  harness->RunPass();
  const std::int32_t before = Layer().GetGameObjectsCount();
  sprite->SetVisibleCollisionData(true);
  sprite->SetVisibleBoundingRectangle(true);
  harness->RunPasses(2);
  // Four lines for the sides of the collision box and four for the bounding rectangle.
  EXPECT_EQ(Layer().GetGameObjectsCount(), before + 8);
  sprite->Destroy();
  harness->RunPasses(2);
  // The earlier count included the sprite, so losing it together with all eight lines leaves one
  // less than before.
  EXPECT_EQ(Layer().GetGameObjectsCount(), before - 1);
}

TEST_F(SpriteTest, ACopyKeepsTheSwitchesButStartsWithoutDisplayObjects) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "original"); });
  sprite->SetVisibleCollisionData(true);
  sprite->SetCollisionDataColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  sprite->SetCurrentAnimationIndex(1, false);
  sprite->SetLoop(false);
  // Lets the original build its lines first; otherwise the empty list of the copy would prove
  // nothing.
  harness->RunPass();
  ASSERT_FALSE(sprite->GetSegmentDisplayLines().empty());
  const SmartPtr<Sprite> copy(sprite->Clone());
  // The copy needs an engine sprite of its own, hanging under its own scene node, or moving or
  // animating one would affect the other.
  EXPECT_NE(copy->GetEngineSprite(), sprite->GetEngineSprite());
  EXPECT_EQ(copy->GetEngineSprite()->GetParent(), copy->GetSceneNode());
  EXPECT_EQ(copy->GetCurrentAnimationIndex(), 1);
  EXPECT_FALSE(copy->GetLoop());
  EXPECT_TRUE(copy->GetVisibleCollisionData());
  EXPECT_EQ(copy->GetCollisionDataColor(), Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(copy->GetCollisionActorIndex(), 0);
  EXPECT_TRUE(copy->GetSegmentDisplayLines().empty());
  EXPECT_EQ(copy->GetSegmentsShown(), 0);
}

TEST_F(SpriteTest, ColourAndOpacityReachTheEngineSpriteAtTheNextUpdate) {
  Start();
  const SmartPtr<Sprite> sprite(ENGINE_NEW Sprite({GridAnimation({0.1f})}));
  sprite->SetModulationColor(Math::Color(1.0f, 0.5f, 0.0f, 1.0f));
  sprite->SetOpacity(0.5f);
  // The setters only store the values; the engine sprite keeps its old opacity until Update passes
  // them on. Update is called by hand because this sprite is in no layer.
  EXPECT_EQ(sprite->GetEngineSprite()->GetOpacity(), 1.0f);
  sprite->Update(0.01f);
  EXPECT_EQ(sprite->GetEngineSprite()->GetColor(), Math::Color(1.0f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(sprite->GetEngineSprite()->GetOpacity(), 0.5f);
}

// The record's tail after the game-object record, for a sprite of no animations.
TEST_F(SpriteTest, TheRecordEndsWithPlaybackActorDisplayFieldsAndTheFrameClock) {
  Start();
  const SmartPtr<Sprite> sprite(ENGINE_NEW Sprite(Sprite::AnimationList{}));
  sprite->SetFlipVertical(true);
  sprite->SetLoop(false);
  sprite->SetAnimationSpeed(2.5f);
  sprite->Pause();
  sprite->SetHUDObject(true);
  sprite->SetCollisionActorIndex(7);
  sprite->SetVisibleBoundingRectangle(true);
  sprite->SetBoundingRectangleColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
  sprite->SetCollisionDataColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
  Core::MemoryFile file;
  sprite->Save(file);
  // The leading zero is the animation count, so no animation records follow it. The values set
  // above can be found by their order: flip and loop bytes, speed 2.5, actor index 7 and the four
  // floats of the collision colour. Any change to the order or width of a field breaks records
  // already saved.
  const std::vector<std::uint8_t> tail = Testing::ByteImage()
                                             .U32(0)
                                             .U8(0).U8(1).U8(0)
                                             .F32(2.5f)
                                             .U8(1).U8(0)
                                             .I32(0).I32(0)
                                             .U8(1)
                                             .I32(7)
                                             .U8(0).U8(1)
                                             .I32(0).I32(0)
                                             .F32s({0.25f, 0.5f, 0.75f, 1.0f})
                                             .I32(0)
                                             .I32(0)
                                             .F32(0.0f).U8(0)
                                             .bytes;
  const auto& bytes = file.GetBuffer().bytes;
  ASSERT_GE(bytes.size(), tail.size());
  // Compares from the end, so the game-object record in front may have any length.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

// Saved with its layer, which holds it as a saved level does.
TEST_F(SpriteTest, ARecordRoundTripsFindsItsSheetsAgainAndBindsItsActorByIndex) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "saved"); });
  sprite->SetCurrentAnimationIndex(1, false);
  sprite->SetCurrentFrameIndex(1, false);
  sprite->SetFlipHorizontal(true);
  sprite->SetPlaying(true);
  sprite->SetVisibleCollisionData(true);
  harness->RunPass();
  // Points the texture base somewhere else before loading, so that the sheets are found only if
  // loading sets the base again, which is checked below.
  Engine::RenderingApplication::GetInstance()->SetTexturePathBase("\\elsewhere");
  Core::MemoryFile first;
  first.WriteObject(&Layer());

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  const SmartPtr<Core::Object> object(reader.ReadObject());
  auto* loadedLayer = dynamic_cast<Vantrel::Layer*>(object.Get());
  ASSERT_NE(loadedLayer, nullptr);
  auto* loaded = loadedLayer->FindObjectByName<Sprite>("saved");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetLayer(), loadedLayer);
  // No failure and nothing left over together show that the reader took exactly what the writer
  // put in; a field read too narrow would leave bytes behind.
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(Engine::RenderingApplication::GetInstance()->GetTexturePathBase(),
            Vantrel::Game::GetDirectory() + "\\Resources\\Animations");
  ASSERT_EQ(loaded->GetAnimationsCount(), 2);
  const Renderer::ITexture* texture = loaded->GetEngineSprite()->GetAnimation(1)->GetTexture().Get();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetFileName(), SheetPath(FrameGridSheet::FileName));
  EXPECT_EQ(std::make_tuple(loaded->GetCurrentAnimationIndex(), loaded->GetCurrentFrameIndex(),
                            loaded->GetFlipHorizontal(), loaded->IsPlaying()),
            std::make_tuple(1, 1, true, true));
  // Partway through its frame, as the saved sprite was.
  EXPECT_GT(sprite->GetEngineSprite()->GetFrameTimer(), 0.0f);
  EXPECT_EQ(loaded->GetEngineSprite()->GetFrameTimer(), sprite->GetEngineSprite()->GetFrameTimer());
  EXPECT_EQ(loaded->GetEngineSprite()->GetParent(), loaded->GetSceneNode());
  EXPECT_EQ(loaded->GetSegmentDisplayLines().size(), 4u);
  // The collision object (still the running engine's) is the loaded sprite's
  // now, bound again to asset 0.
  Collision2D::DynamicObject* collision = loaded->GetCollisionObject();
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->GetOwner(), loaded);
  EXPECT_EQ(collision->GetCollisionActor(), Actor());

  Core::MemoryFile second;
  second.WriteObject(loadedLayer);
  // Writing the loaded layer again must give the same bytes, which covers the fields not compared
  // one by one above.
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
  // Loading moved the live collision object over to the loaded sprite. It goes back to the
  // original before the loaded layer is released at the end of the test, so that its owner is not
  // a destroyed sprite.
  collision->SetOwner(sprite);
}

// Saved alone, a sprite's record holds its layer whole, and the layer holds
// the sprite: once read, nothing holds that layer. It goes with the record
// (leaving the engines to the sprite), so the sprite comes without a layer
// and held by its reader alone.
TEST_F(SpriteTest, ASpriteSavedAloneComesBackWithoutTheLayerItsRecordHeld) {
  Sprite* sprite = nullptr;
  Start([&sprite](Vantrel::Level&, Vantrel::Layer& layer) { sprite = AddSprite(layer, "alone"); });
  Core::MemoryFile first;
  first.WriteObject(sprite);

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  const SmartPtr<Core::Object> object(reader.ReadObject());
  auto* loaded = dynamic_cast<Sprite*>(object.Get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetLayer(), nullptr);
  // The one reference is the smart pointer above; a higher count would mean that the dropped layer
  // still held on to the sprite.
  EXPECT_EQ(loaded->GetReferenceCount(), 1);
  EXPECT_FALSE(loaded->IsDestroyed());
  Collision2D::DynamicObject* collision = loaded->GetCollisionObject();
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->GetOwner(), loaded);
  // Gives the shared collision object back to the running sprite while the loaded one is still
  // alive.
  collision->SetOwner(sprite);
}

TEST_F(SpriteTest, ABadAnimationListFailsTheStream) {
  Start();
  struct Case {
    const char* name;
    std::function<void(Core::File&)> write;
  };
  // The first count promises far more entries than the stream has bytes for, the second is
  // -2147483648 when read as a signed 32-bit number, and the third is a valid count followed by an
  // object that exists but is not a sprite animation.
  const Case cases[] = {
      {"a count past the bytes left", [](Core::File& file) { file.WriteValue<std::uint32_t>(1000000); }},
      {"a negative count", [](Core::File& file) { file.WriteValue<std::uint32_t>(0x80000000u); }},
      {"a reference to another class",
       [](Core::File& file) {
         file.WriteValue<std::uint32_t>(1);
         const SmartPtr<Engine::Sprite> node(ENGINE_NEW Engine::Sprite());
         file.WriteObject(node.Get());
       }},
  };
  for (const Case& c : cases) {
    // A plain game object writes the part that a sprite's record starts with, so loading gets
    // through it and fails at the animation list and not earlier.
    const SmartPtr<Vantrel::GameObject> plain(ENGINE_NEW Vantrel::GameObject());
    Core::MemoryFile file;
    plain->Save(file);
    c.write(file);
    Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    const SmartPtr<Sprite> sprite(ENGINE_NEW Sprite());
    sprite->Load(reader);
    EXPECT_TRUE(reader.HasFailed()) << c.name;
    // A failed load must leave the sprite without an engine sprite, the same state as one that was
    // never loaded.
    EXPECT_EQ(sprite->GetEngineSprite(), nullptr) << c.name;
  }
}

// Two overlapping sprites: each has one rectangle and one geometry result
// naming the other.
class CollidedIdsTest : public SpriteTest {
 protected:
  // The boxes reach 5 units each way, so with centres at 0 and 4 they cover -5 to 5 and -1 to 9
  // and overlap. One pass is needed for the collision step to fill the results.
  void StartOverlapping() {
    Start([this](Vantrel::Level&, Vantrel::Layer& layer) {
      first = AddSprite(layer, "first");
      second = AddSprite(layer, "second");
      second->SetPosition(4.0f, 0.0f);
    });
    harness->RunPass();
  }
  // The ids are written back to back with no count in front, so their number follows from the size
  // of the buffer, four bytes each.
  static std::vector<std::uint32_t> IdsWritten(const Sprite& sprite) {
    Core::MemoryFile file;
    sprite.SaveCollidedSpriteIds(file);
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(file.GetBuffer().GetSize()) / 4);
    std::memcpy(ids.data(), file.GetBuffer().GetData(), ids.size() * 4);
    return ids;
  }
  Sprite* first = nullptr;
  Sprite* second = nullptr;
};

TEST_F(CollidedIdsTest, EachResultWritesTheOtherObjectsIdAndAGoneOneAsAllOnes) {
  StartOverlapping();
  const Vantrel::CollisionResults results = first->GetCollisionResults();
  // The flag chooses between the two kinds of result, and one result in total means that one id is
  // written for each sprite.
  ASSERT_EQ(results.GetNumberOfCollidedSprites(false) + results.GetNumberOfCollidedSprites(true), 1);
  // The level's first object has id 0, a valid id.
  EXPECT_EQ(first->GetID(), 0u);
  EXPECT_EQ(IdsWritten(*second), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(IdsWritten(*first), (std::vector<std::uint32_t>{second->GetID()}));

  // Until the next step the results stay; the object they name is gone.
  second->RemoveCollision();
  // An entry is still written for the missing object. Dropping it would shift the ids after it, as
  // the reader matches ids to results by position alone.
  EXPECT_EQ(IdsWritten(*first), (std::vector<std::uint32_t>{Sprite::GoneObjectId}));
}

TEST_F(CollidedIdsTest, LoadingPointsEachResultAtTheSpriteOfTheIdOrAtNothing) {
  StartOverlapping();
  Collision2D::CollisionResultStore& store = *first->GetCollisionObject()->GetCollisionResults();
  // The single result may be of either kind, so the kind is looked up once and used for reading
  // the owner.
  const bool geometry = store.GetNumberOfCollidedSprites(true) == 1;
  // Reads the store again at each call, because every load below overwrites the owner in place.
  const auto owner = [&store, geometry]() {
    const auto data = store.GetCollidedSpriteData(0, geometry);
    return geometry ? data.geometry->owner : data.rectangle->owner;
  };
  struct Case {
    std::uint32_t id;
    Vantrel::GameObject* expected;
  };
  // The id 0 resolves to first itself: zero is an ordinary id and not a mark for nothing. An id
  // that no object in the level has, such as 999, ends the same way as the all-ones value, with a
  // null owner and no stream failure.
  const Case cases[] = {{second->GetID(), second}, {Sprite::GoneObjectId, nullptr}, {0, first}, {999, nullptr}};
  for (const Case& c : cases) {
    Core::MemoryFile file;
    // One id is enough, as loading reads as many ids as the sprite has results; the check for
    // nothing remaining confirms it.
    file.WriteValue(c.id);
    Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    first->LoadCollidedSpriteIds(reader, &Level());
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0);
    EXPECT_EQ(owner(), c.expected) << c.id;
  }
}

TEST_F(CollidedIdsTest, TheLevelRecordEndsWithEverySpritesIds) {
  StartOverlapping();
  Core::MemoryFile file;
  Level().Save(file);
  const auto& bytes = file.GetBuffer().bytes;
  const std::vector<std::uint8_t> tail =
      Testing::ByteImage().I32(0).U32(second->GetID()).U32(first->GetID()).I32(0).bytes;
  ASSERT_GE(bytes.size(), tail.size());
  // The script name (empty without a script), then first's id list, then
  // second's, then the level's managed objects (none).
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST_F(CollidedIdsTest, ALoadedLevelReadsTheIdsBackIntoTheResults) {
  StartOverlapping();
  Core::MemoryFile file;
  file.WriteObject(&Level());
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  const SmartPtr<Core::Object> object(reader.ReadObject());
  auto* loaded = dynamic_cast<Vantrel::Level*>(object.Get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  // The loaded sprites carry the same collision ids; the results (the
  // running engine's, here) now name the loaded sprites.
  auto* loadedFirst = loaded->FindObjectByName<Sprite>("first");
  auto* loadedSecond = loaded->FindObjectByName<Sprite>("second");
  ASSERT_NE(loadedFirst, nullptr);
  ASSERT_NE(loadedSecond, nullptr);
  // Taken from the original sprite's collision object, since the loaded level refers to the same
  // live one and has no results of its own to look at.
  const Collision2D::CollisionResultStore& store = *first->GetCollisionObject()->GetCollisionResults();
  const bool geometry = store.GetNumberOfCollidedSprites(true) == 1;
  const auto data = store.GetCollidedSpriteData(0, geometry);
  // The ids can be resolved only once the loaded level's sprites exist, and the result must name
  // the loaded second sprite, not the original with the same id.
  EXPECT_EQ(geometry ? data.geometry->owner : data.rectangle->owner, loadedSecond);
  Core::MemoryFile again;
  again.WriteObject(loaded);
  EXPECT_EQ(again.GetBuffer().bytes, file.GetBuffer().bytes);
  // The originals own their collision objects again before the copy goes.
  first->GetCollisionObject()->SetOwner(first);
  // Both objects must be returned, since loading the level took over the collision object of each
  // sprite.
  second->GetCollisionObject()->SetOwner(second);
}

TEST_F(SpriteTest, ASpriteIsInAViewportUnlessItsBoxLiesWhollyOutsideTheCamerasView) {
  Sprite* sprite = nullptr;
  Vantrel::Viewport* viewport = nullptr;
  Start([&](Vantrel::Level& level, Vantrel::Layer& layer) {
    Vantrel::Camera* camera = AddCamera0(layer);
    camera->SetZOrder(500.0f);
    // The 800 by 600 size sets the aspect ratio: a half height of 500 * tan(22.5 degrees), about
    // 207, times 4 / 3 gives the half width of 276.
    viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
    viewport->SetCamera(camera);
    level.AddViewport(viewport);
    sprite = ENGINE_NEW Sprite({GridAnimation({0.1f})});
    layer.AddGameObject(sprite);
  });
  struct Case {
    float x, y;
    bool inside;
  };
  // At 500 units a 45-degree camera sees about 207 units either side of
  // its axis vertically and 276 horizontally; the sprite is 64 units wide.
  const Case cases[] = {{0, 0, true}, {300, 0, true}, {0, 230, true}, {400, 0, false}, {0, -400, false}};
  for (const Case& c : cases) {
    sprite->SetPosition(c.x, c.y);
    // The move takes effect for the test through a pass, so each position gets its own before the
    // question is asked.
    harness->RunPass();
    EXPECT_EQ(sprite->IsInViewport(viewport), c.inside) << c.x << "," << c.y;
  }
  // Without a viewport, or with one that has no camera, there is no view to be inside, so the
  // answer is false.
  EXPECT_FALSE(sprite->IsInViewport(nullptr));
  viewport->SetCamera(nullptr);
  EXPECT_FALSE(sprite->IsInViewport(viewport));
}

// The host's sprite is the truth; its copy was cloned from the same base and
// loaded from the host's full state, as a client makes one.
TEST_F(SpriteTest, ASyncCarriesAnimationFrameFlipsAndHudAndTheCopyShowsOnlyThose) {
  Start();
  const auto named = [](const char* name) {
    SmartPtr<SpriteAnimation> animation = GridAnimation({0.1f, 0.1f});
    animation->SetName(name);
    return animation;
  };
  SmartPtr<Sprite> host(ENGINE_NEW Sprite({named("walk"), named("jump")}));
  const SmartPtr<Sprite> copy(host->Clone());
  using namespace NetworkRecordTest;
  // Brings the copy to the host's full state first; the syncs that follow carry just the part that
  // changes.
  ASSERT_TRUE(ReadBack(Written([&](Core::File& f) { host->NetworkSave(f); }),
                       [&](Core::File& f) { copy->NetworkLoad(f); }));
  // Set so that the check after the sync has something to disprove: a copy that was never playing
  // would pass it anyway.
  copy->SetPlaying(true);
  host->SetPosition(40.0f, 8.0f);
  host->SetCurrentAnimationName("jump", false);
  host->SetCurrentFrameIndex(1, false);
  host->SetFlipHorizontal(true);
  host->SetHUDObject(true);
  const Bytes sync = Written([&](Core::File& f) { host->NetworkSyncSend(f); });
  Testing::ByteImage own;
  // The sprite's own part of the sync: name length and name, animation index, frame index,
  // horizontal flip, vertical flip and the HUD flag, 19 bytes in all.
  own.U32(4).Raw("jump", 4).I32(1).I32(1).U8(1).U8(0).U8(1);
  EXPECT_EQ(Tail(sync, own.bytes.size()), own.bytes);

  const auto receive = [&](Core::File& f) { copy->NetworkSyncReceive(f); };
  // One byte short cuts off just the HUD flag, the last field. The position was read long before
  // that, so the unmoved copy shows that values are applied only after the whole sync has been
  // read.
  EXPECT_FALSE(ReadBack(sync, receive, sync.size() - 1));
  EXPECT_EQ(copy->GetPosition(), Math::Point2D()) << "a sync cut in the sprite's fields moves nothing";
  EXPECT_EQ(copy->GetCurrentAnimationIndex(), 0);
  ASSERT_TRUE(ReadBack(sync, receive));
  EXPECT_FALSE(copy->IsPlaying()) << "frames come from the host only";
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(40.0f, 8.0f));
  EXPECT_EQ(std::make_tuple(copy->GetCurrentAnimationIndex(), copy->GetCurrentFrameIndex()), std::make_tuple(1, 1));
  EXPECT_TRUE(copy->GetFlipHorizontal());
  EXPECT_FALSE(copy->GetFlipVertical());
  EXPECT_TRUE(copy->IsHUDObject());

  // Indexes past the copy's animations name nothing here and are ignored;
  // the stop that opens every sync has put the copy on frame 0.
  Bytes outOfRange = sync;
  Testing::ByteImage wild;
  wild.U32(4).Raw("jump", 4).I32(7).I32(-3).U8(0).U8(1).U8(0);
  // Overwrites the sprite's part in place. Both tails are 19 bytes long, so the base record before
  // them stays intact and the position is still valid.
  std::copy(wild.bytes.begin(), wild.bytes.end(), outOfRange.end() - static_cast<std::ptrdiff_t>(wild.bytes.size()));
  ASSERT_TRUE(ReadBack(outOfRange, receive));
  // The copy keeps animation 1 from the sync before, and the flips and HUD flag of this one are
  // still applied: a bad index does not reject the whole message.
  EXPECT_EQ(std::make_tuple(copy->GetCurrentAnimationIndex(), copy->GetCurrentFrameIndex()), std::make_tuple(1, 0));
  EXPECT_TRUE(copy->GetFlipVertical());
  EXPECT_FALSE(copy->IsHUDObject());
}

}  // namespace
}  // namespace FrameworkTest
