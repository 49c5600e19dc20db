#include "PusherScene.h"

#include <vector>

#include "Collision_DynamicObject.h"
#include "Core_String.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ArmClass.h"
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

template <typename SpriteClass>
SpriteClass* AddNamed(Vantrel::Layer& layer, SpriteClass* sprite, const char* name, float x, float y) {
  sprite->SetName(Core::String(name));
  sprite->SetPosition(x, y);
  layer.AddGameObject(sprite);
  return sprite;
}

void AddWalls(MyLevelFactory& factory) {
  Collision2D::CollisionEngine& engine = *Vantrel::Game::GetInstance()->GetCollisionEngine();
  const std::uint8_t layer = factory.layer1->GetCollisionLayerIndex();
  // Outlines run with the solid on their right: the floor faces up, the walls inwards.
  Vantrel::AddStaticLineSegment(engine, layer, {-WallX, FloorY}, {WallX, FloorY}, 0, FloorUserId);
  Vantrel::AddStaticLineSegment(engine, layer, {-WallX, 400.0f}, {-WallX, FloorY}, 0, WallUserId);
  Vantrel::AddStaticLineSegment(engine, layer, {WallX, FloorY}, {WallX, 400.0f}, 0, WallUserId);
}

}  // namespace

Vantrel::Sprite::AnimationList PusherAnimations() {
  using GameAssets::FrameGridSheet;
  const Core::String sheet = Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName;
  Vantrel::Sprite::AnimationList animations;
  for (const int frames : FrameCounts) {
    const std::vector<float> times(static_cast<std::size_t>(frames), FrameSeconds);
    animations.emplace_back(
        ENGINE_NEW Vantrel::SpriteAnimation(sheet, FrameGridSheet::Columns, FrameGridSheet::Rows, times));
  }
  return animations;
}

PusherClass* AddPusher(MyLevelFactory& factory, float x, float y) {
  auto* pusher = PusherClass::PusherClassFromAnimations(PusherAnimations());
  pusher->SetLoop(true);
  pusher->SetPlaying(true);
  auto* shape = ENGINE_NEW Collision2D::DynamicObject();
  shape->AddCollisionData(factory.collisionActors[PusherActor], 0, 0);
  shape->SetCollisionType(1);
  shape->SetCanCollid(0, 1);
  shape->SetCollisionThickness(CollisionThickness);
  pusher->SetCollisionActorIndex(PusherActor);
  pusher->SetPosition(x, y);
  pusher->AddCollision(shape, factory.layer1->GetCollisionLayerIndex());
  Physics2D::MassProperties mass(1.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
  pusher->AddPhysicalProperties(&mass, 0);
  return AddNamed(*factory.layer1, pusher, "pusher", x, y);
}

void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options) {
  if (index != LevelIndex) return;
  if (layer == 0) {
    auto* fade = AddNamed(*factory.hudLayer, ENGINE_NEW Vantrel::Sprite(), "fadeBlack", 0.0f, 0.0f);
    fade->SetOpacity(0.0f);
    fade->SetVisible(false);
    return;
  }
  if (layer != 1) return;
  AddWalls(factory);
  if (options.companions) {
    AddNamed(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "head", 0.0f, StandingY + 20.0f);
    AddNamed(*factory.layer1, ENGINE_NEW ArmClass(), "arm", 0.0f, StandingY);
  }
  AddPusher(factory, 0.0f, options.pusherY);
  for (int i = 0; i < options.extraSprites; ++i) {
    const float x = -600.0f + 1200.0f * static_cast<float>(i) / static_cast<float>(options.extraSprites);
    AddNamed(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "doodad", x, 300.0f);
  }
}

}  // namespace PusherScene
