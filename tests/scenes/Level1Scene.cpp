/*
 * Fills a test level one layer at a time: AddContent acts only on the level its options name, and
 * there only on layer 0, the HUD, or layer 1. The sprites come mostly from tables of SpriteRow.
 * AddSprites walks a table, skips omitted names and builds the animations, then AddSprite attaches
 * a collision shape and hands the sprite to its layer. The pusher and its floor come from
 * PusherScene, which runs before the layer 1 table and clears that layer's static collision
 * objects.
 */
#include "GamePhysicsSettings.h"
#include "Level1Scene.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Core_String.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_MouseMenuClass.h"
#include "Physics_GravityForce.h"
#include "Physics_MassProperties.h"
#include "PusherScene.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_SpriteAnimation.h"
#include "Vantrel_Text.h"

namespace Level1Scene {
namespace {

// One sprite as data. The initializer_list only refers to its numbers and doesn't own them: they
// live as long as the row when the row is brace-initialised as a named variable, as the tables and
// the cursor row are. Assigning a new list to an existing row would leave it dangling.
struct SpriteRow {
  const char* name;
  int actor;
  // Frames of each animation.
  std::initializer_list<int> animations;
  float x;
  float y;
  bool visible;
  float opacity;
};

// The HUD layer's sprites, in the order a builder adds them.
const SpriteRow HudSprites[] = {
    {"fadeBlack", 5, {1}, 0.0f, 0.0f, true, 1.0f},
    {"blackBorderHUD", 13, {1}, 0.0f, 0.0f, true, 1.0f},
    {"doorLightFlicker", 12, {FlickerFrames}, 0.0f, 0.0f, true, 1.0f},
    {"levelTextSquare", 14, {2}, -270.0f, 250.0f, true, 1.0f},
    {"loadScreen", 10, {1}, 0.0f, 0.0f, false, 1.0f},
    {"escToPause", 11, {1}, 300.0f, -270.0f, true, 1.0f},
    {"menu", 15, {2}, 0.0f, 0.0f, true, 1.0f},
    {"restart", 16, {1, 1}, 0.0f, 0.0f, true, 1.0f},
    {"levelSelect", 17, {1, 1}, 0.0f, 0.0f, true, 1.0f},
    {"returnToMain", 18, {1, 1}, 0.0f, 0.0f, true, 1.0f},
    {"creditsToggle", 19, {1, 1}, 0.0f, 0.0f, true, 1.0f},
};

// The door light shares the exit's position and starts hidden. Its list {FlickerFrames, 1} makes
// two animations, number 0 with nine frames and number 1 with a single frame.
const SpriteRow Layer1Sprites[] = {
    {"doorLight", 35, {FlickerFrames, 1}, ExitX, ExitY, false, 1.0f},
    {"level1Text", 39, {18}, 0.0f, 200.0f, true, 1.0f},
    {"exit", 30, {1}, ExitX, ExitY, true, 1.0f},
};

constexpr int CursorActor = 9;
constexpr int BoxActor = 79;
constexpr float CollisionThickness = GamePhysics::Thickness;

// Makes one animation per entry, in list order, so an entry's place is the animation's index. The
// frame count is passed on only as the length of the times list: 9 gives nine times of 0.1 s, a
// cycle of 0.9 s.
Vantrel::Sprite::AnimationList Animations(std::initializer_list<int> frameCounts) {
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

// Rectangle tests against everything at depth 0, as the menus' sprites have.
// An object tested on idle meets the others in every step, moved or not.
void AddSprite(MyLevelFactory& factory, Vantrel::Layer& layer, Vantrel::Sprite* sprite, const SpriteRow& row,
               bool updateOnIdle = false) {
  sprite->SetName(Core::String(row.name));
  sprite->SetLoop(true);
  sprite->SetPlaying(true);
  auto* shape = ENGINE_NEW Collision2D::DynamicObject();
  shape->AddCollisionData(factory.collisionActors[row.actor], 0, 0);
  shape->SetCollisionType(0);
  shape->SetCanCollid(0, 1);
  shape->SetCollisionThickness(CollisionThickness);
  shape->SetUpdateOnIdle(updateOnIdle);
  // The same index that picked the shape's actor above; the two must stay in step.
  sprite->SetCollisionActorIndex(row.actor);
  sprite->SetPosition(row.x, row.y);
  sprite->AddCollision(shape, layer.GetCollisionLayerIndex());
  sprite->SetVisible(row.visible);
  sprite->SetOpacity(row.opacity);
  // The layer gets the sprite last, when its name, shape, position and visibility are already set.
  layer.AddGameObject(sprite);
}

void AddSprites(MyLevelFactory& factory, Vantrel::Layer& layer, const SpriteRow* rows, std::size_t count,
                const Options& options) {
  for (std::size_t i = 0; i < count; ++i) {
    // The set holds std::string, so names are compared by their text and not by pointer. An
    // omitted row costs nothing, as its animations are built only after this test.
    if (options.omit.count(rows[i].name)) continue;
    AddSprite(factory, layer, ENGINE_NEW Vantrel::Sprite(Animations(rows[i].animations)), rows[i]);
  }
}

void AddHud(MyLevelFactory& factory, const Options& options) {
  Vantrel::Layer& hud = *factory.hudLayer;
  AddSprites(factory, hud, HudSprites, std::size(HudSprites), options);
  if (!options.omit.count("gameLevel_txt")) {
    auto* title = ENGINE_NEW Vantrel::Text();
    title->SetName(Core::String("gameLevel_txt"));
    hud.AddGameObject(title);
  }
  if (!options.omit.count("lightFlickerSound")) {
    auto* flickerSound = ENGINE_NEW Vantrel::Sound();
    flickerSound->SetName(Core::String("lightFlickerSound"));
    hud.AddGameObject(flickerSound);
  }
  if (!options.omit.count("mouseCursor")) {
    const SpriteRow cursor{"mouseCursor", CursorActor, {CursorFrames}, CursorStartX, 0.0f, true, 1.0f};
    // A pointer standing still over a button keeps it hovered.
    AddSprite(factory, hud, MouseMenuClass::MouseMenuClassFromAnimations(Animations(cursor.animations)), cursor,
              true);
  }
}

void AddBox(MyLevelFactory& factory) {
  const SpriteRow row{"box1", BoxActor, {1}, BoxX, BoxY, true, 1.0f};
  auto* box = ENGINE_NEW Vantrel::Sprite(Animations(row.animations));
  // This already puts the box in the layer; its body and then its force are added afterwards. The
  // inertia of 1 differs from the 0 that the pusher scene gives its bodies.
  AddSprite(factory, *factory.layer1, box, row);
  Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D(0.0f, 0.0f));
  box->AddPhysicalProperties(&mass, 0);
  const Core::SmartPtr<Physics2D::GravityForce> gravity(
      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), BoxGravity));
  box->AddForce(gravity.Get());
}

}  // namespace

void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options) {
  if (index != options.levelIndex) return;
  if (layer == 0) {
    AddHud(factory, options);
    return;
  }
  if (layer != 1) return;
  // Without the pusher the other scene isn't called at all, so the layer keeps its static objects.
  // Only layer 1 is ever passed on, so that scene's clear "fadeBlack" never joins the opaque one
  // from the HUD table.
  if (options.pusher) {
    PusherScene::Options pusher;
    pusher.extraSprites = options.extraSprites;
    // The pusher scene fills only its own level's index: this one's level
    // stands in for it.
    PusherScene::AddContent(factory, PusherScene::LevelIndex, layer, pusher);
  }
  // The omit names reach only these rows and the HUD's objects; the pusher and the box have their
  // own switches.
  AddSprites(factory, *factory.layer1, Layer1Sprites, std::size(Layer1Sprites), options);
  if (options.box) AddBox(factory);
}

}  // namespace Level1Scene
