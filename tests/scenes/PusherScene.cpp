/*
 * Builds a small room with a floor, two walls and the pusher, and offers the pieces singly for
 * tests that place their own. AddContent works per layer: the HUD call adds a clear fade, and the
 * layer 1 call first clears the static collision objects, then adds walls, companions, pusher and
 * extras as the options ask. GiveBody and AttachBlock attach collision shapes and bodies, while
 * AddNamed names an object, places it and adds it to a layer. The running game must exist, since
 * its directory, collision engine and assets are used throughout.
 */
#include "PusherScene.h"

#include <vector>

#include "Collision_CollisionActor.h"
#include "Collision_DynamicObject.h"
#include "DynamicObjectTestSupport.h"
#include "Core_String.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ArmClass.h"
#include "MyGame_TrackerClass.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_SpriteAnimation.h"
#include "Vantrel_StaticCollisionFile.h"

namespace PusherScene {
namespace {

// "IDLE", "RUN", "BACKPEDAL", "JUMPFORWARD", "JUMPBACK", "DEATH", "VOVO",
// "ELECTROCUTED", "CRUSHED".
constexpr int FrameCounts[] = {6, 6, 6, 1, 1, 4, 5, 4, 4};
constexpr int ShellFrameCounts[] = {5, 4, 6, 4, 4, 4, 4, 7};
// The head's one picture; the arm's "ARM" and its recoil "ARM_SHOT".
constexpr int HeadFrameCounts[] = {1};
constexpr int ArmFrameCounts[] = {1, 3};

// Returns the sprite under its own class, so callers can go on using a PusherClass or BulletClass
// without a cast.
template <typename SpriteClass>
SpriteClass* AddNamed(Vantrel::Layer& layer, SpriteClass* sprite, const char* name, float x, float y) {
  sprite->SetName(Core::String(name));
  sprite->SetPosition(x, y);
  layer.AddGameObject(sprite);
  return sprite;
}

// Direction decides which side is solid. The floor runs from x = -700 to 700, so its right-hand
// side lies below it; the left wall runs down and the right wall up, which puts their solid sides
// outside the room. Swapping two end points would turn a surface round. The floor keeps its full
// width even when rightWallX is smaller.
void AddWalls(MyLevelFactory& factory, float rightWallX) {
  Collision2D::CollisionEngine& engine = *Vantrel::Game::GetInstance()->GetCollisionEngine();
  const std::uint8_t layer = factory.layer1->GetCollisionLayerIndex();
  // Outlines run with the solid on their right: the floor faces up, the walls inwards.
  Vantrel::AddStaticLineSegment(engine, layer, {-WallX, FloorY}, {WallX, FloorY}, 0, FloorUserId);
  Vantrel::AddStaticLineSegment(engine, layer, {-WallX, 400.0f}, {-WallX, FloorY}, 0, WallUserId);
  Vantrel::AddStaticLineSegment(engine, layer, {rightWallX, FloorY}, {rightWallX, 400.0f}, 0, WallUserId);
}

// The array's length is deduced, so adding a frame count adds an animation. The order of the
// counts is the order of the animation indices.
template <std::size_t N>
Vantrel::Sprite::AnimationList GridAnimations(const int (&frameCounts)[N]) {
  using GameAssets::FrameGridSheet;
  const Core::String sheet = Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName;
  Vantrel::Sprite::AnimationList animations;
  for (const int frames : frameCounts) {
    const std::vector<float> times(static_cast<std::size_t>(frames), FrameSeconds);
    animations.emplace_back(
        ENGINE_NEW Vantrel::SpriteAnimation(sheet, FrameGridSheet::Columns, FrameGridSheet::Rows, times));
  }
  return animations;
}

// As the game's object recipe gives a sprite its shape and body: the library
// actor in geometry mode at `depth`, seeing depth 0, mass 1 and no inertia.
void GiveBody(MyLevelFactory& factory, Vantrel::Sprite& sprite, int actor, std::uint8_t depth, float x, float y) {
  auto* shape = ENGINE_NEW Collision2D::DynamicObject();
  shape->AddCollisionData(factory.collisionActors[actor], 0, 0);
  shape->SetCollisionType(1);
  shape->SetZCollision(depth);
  shape->SetCanCollid(0, 1);
  shape->SetCollisionThickness(CollisionThickness);
  sprite.SetCollisionActorIndex(actor);
  sprite.SetPosition(x, y);
  sprite.AddCollision(shape, factory.layer1->GetCollisionLayerIndex());
  // A local passed by address, so the pointer is good only during the call below.
  Physics2D::MassProperties mass(1.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
  sprite.AddPhysicalProperties(&mass, 0);
}

}  // namespace

Vantrel::Sprite::AnimationList PusherAnimations() { return GridAnimations(FrameCounts); }

Vantrel::Sprite::AnimationList ShellAnimations() { return GridAnimations(ShellFrameCounts); }

BulletClass* AddShellTemplate(MyLevelFactory& factory, float x, float y) {
  auto* shell = BulletClass::BulletClassFromAnimations(ShellAnimations());
  GiveBody(factory, *shell, ShellActor, ShellDepth, x, y);
  // Shape and body are attached before the layer gets the shell. The position is set again here to
  // the same values, so both calls must be given the same x and y.
  return AddNamed(*factory.layer1, shell, "vovoOrb", x, y);
}

PusherClass* AddPusher(MyLevelFactory& factory, float x, float y) {
  auto* pusher = PusherClass::PusherClassFromAnimations(PusherAnimations());
  pusher->SetLoop(true);
  pusher->SetPlaying(true);
  GiveBody(factory, *pusher, PusherActor, 0, x, y);
  return AddNamed(*factory.layer1, pusher, "pusher", x, y);
}

// The sizes are halves: 20 by 10 gives a block 40 wide and 20 high, centred on the sprite. The
// bounds go in as top, left, right, bottom, and the four segments run clockwise from the top left
// corner, which keeps the solid inside.
Collision2D::CollisionActor* BlockActor(float halfWidth, float halfHeight, int frames, std::uint32_t userId) {
  const float w = halfWidth;
  const float h = halfHeight;
  CollisionTest::FrameSpec frame;
  frame.bounds = Collision2D::QelRect(h, -w, w, -h);
  // Round with the solid on the right, as the static outlines run.
  frame.segments = {{{-w, h}, {w, h}, userId}, {{w, h}, {w, -h}, userId}, {{w, -h}, {-w, -h}, userId},
                    {{-w, -h}, {-w, h}, userId}};
  const std::vector<CollisionTest::FrameSpec> animation(static_cast<std::size_t>(frames), frame);
  // The actor is released from its local owner and handed to the game's collision assets, so the
  // returned pointer is borrowed and callers mustn't delete it.
  Collision2D::CollisionActor* actor = CollisionTest::MakeActor({animation}).release();
  Vantrel::Game::GetInstance()->AddCollisionAssets(actor);
  return actor;
}

void AttachBlock(MyLevelFactory& factory, Vantrel::GameObject& object, float halfWidth, float halfHeight, float mass,
                 int frames, std::uint32_t userId) {
  auto* shape = ENGINE_NEW Collision2D::DynamicObject();
  // Each call makes an actor of its own, even for blocks of equal size.
  shape->AddCollisionData(BlockActor(halfWidth, halfHeight, frames, userId), 0, 0);
  shape->SetCollisionType(1);
  shape->SetCanCollid(0, 1);
  shape->SetCollisionThickness(CollisionThickness);
  // Tested at rest too: a box resting on a plate keeps touching it.
  shape->SetUpdateOnIdle(true);
  // The shape joins layer1's collision layer, whichever layer AddBlock adds the sprite to.
  object.AddCollision(shape, factory.layer1->GetCollisionLayerIndex());
  // Zero or negative mass leaves the object with a shape but no rigid body.
  if (mass <= 0.0f) return;
  Physics2D::MassProperties properties(mass, 0.0f, Math::Point2D(0.0f, 0.0f));
  object.AddPhysicalProperties(&properties, 0);
}

void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options) {
  if (index != options.levelIndex) return;
  if (layer == 0) {
    auto* fade = AddNamed(*factory.hudLayer, ENGINE_NEW Vantrel::Sprite(), "fadeBlack", 0.0f, 0.0f);
    fade->SetOpacity(0.0f);
    fade->SetVisible(false);
    // The aim line is split over both layers, so the HUD call and the layer 1 call need the same
    // options for it to be complete.
    if (options.aimLine) AddNamed(*factory.hudLayer, ENGINE_NEW Vantrel::Sprite(), "mouseCursor", 0.0f, 0.0f);
    return;
  }
  if (layer != 1) return;
  // The scene stands in place of the level's own walls and floors: its tests
  // meet only the statics they place, with the room or without it.
  Vantrel::Game::GetInstance()->GetCollisionEngine()->ClearStaticObjects(factory.layer1->GetCollisionLayerIndex());
  // This switch turns off more than the pusher: walls, companions, shell, aim line and extra
  // sprites are skipped too, leaving the layer cleared of statics.
  if (!options.pusher) return;
  AddWalls(factory, options.rightWallX);
  // Both are placed from StandingY, the head at -216 and the arm at -236, and don't follow pusherY
  // when the pusher starts elsewhere.
  if (options.companions) {
    AddNamed(*factory.layer1, ENGINE_NEW Vantrel::Sprite(GridAnimations(HeadFrameCounts)), "head", 0.0f,
             StandingY + 20.0f);
    AddNamed(*factory.layer1, ArmClass::ArmClassFromAnimations(GridAnimations(ArmFrameCounts)), "arm", 0.0f,
             StandingY);
  }
  AddPusher(factory, 0.0f, options.pusherY);
  if (options.shellTemplate) AddShellTemplate(factory);
  if (options.aimLine) {
    AddNamed(*factory.layer1, ENGINE_NEW TrackerClass(), "mouseTarget", 0.0f, 0.0f);
    AddNamed(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "trackLine", 0.0f, 0.0f);
  }
  for (int i = 0; i < options.extraSprites; ++i) {
    // Even steps from -600 that stop short of 600: four sprites stand at -600, -300, 0 and 300.
    // With a count of zero the loop never runs, so nothing is divided by zero.
    const float x = -600.0f + 1200.0f * static_cast<float>(i) / static_cast<float>(options.extraSprites);
    AddNamed(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "doodad", x, 300.0f);
  }
}

}  // namespace PusherScene
