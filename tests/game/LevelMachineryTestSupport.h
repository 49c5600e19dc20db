#pragma once

// The level machinery on the pusher's scene: a level of the game chosen by
// name, with a test's own objects added to its layers, and helpers to make
// the objects as the level builders would.

#include <cstdint>
#include <functional>
#include <utility>

#include "Core_String.h"
#include "MyGameTestSupport.h"
#include "MyGame_ParticleTextures.h"
#include "Physics_MassProperties.h"
#include "PusherScene.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"

namespace MyGameTest {

inline std::uint32_t LevelIndexOf(const char* name) {
  for (std::uint32_t i = 0; i < MyLevelFactory::LevelCount; ++i) {
    if (Core::String(MyLevelFactory::LevelName(i)) == name) return i;
  }
  ADD_FAILURE() << "no level " << name;
  return 0;
}

// A sprite (or sprite class) named and placed in `layer`, with a rigid body
// of that mass and no collision object.
template <typename SpriteClass>
SpriteClass* AddBody(Vantrel::Layer& layer, SpriteClass* sprite, const char* name, float x, float y,
                     float mass = 1.0f) {
  sprite->SetName(name);
  sprite->SetPosition(x, y);
  Physics2D::MassProperties properties(mass, 0.0f, Math::Point2D(0.0f, 0.0f));
  sprite->AddPhysicalProperties(&properties, 0);
  layer.AddGameObject(sprite);
  return sprite;
}

inline Vantrel::ParticleSystem* AddEffect(Vantrel::Layer& layer, const char* name) {
  auto* effect = Vantrel::ParticleSystem::ParticleSystemFromTexture(
      Vantrel::Game::GetDirectory() + GameAssets::ParticleTextureFolder + "Particle_Texture.png", 10, 64.0f,
      Math::Vector2D(0.0f, 0.0f));
  effect->SetName(name);
  effect->SetEmissionRate(0.0f, 0.0f);
  layer.AddGameObject(effect);
  return effect;
}

inline Vantrel::Text* AddText(Vantrel::Layer& layer, const char* name) {
  auto* text = ENGINE_NEW Vantrel::Text(Core::String("\n"));
  text->SetName(name);
  layer.AddGameObject(text);
  return text;
}

template <typename T>
T* Find(const char* name) {
  return Vantrel::FindObjectByName<T>(Core::String(name));
}

inline Math::Vector2D VelocityOf(const Vantrel::GameObject& object) {
  Math::Vector2D v(0.0f, 0.0f);
  object.GetVelocity(&v);
  return v;
}

// Puts `object` at (x, y) for the next collision stage, with no sweep from
// where it was.
inline void Place(Vantrel::GameObject& object, float x, float y) {
  object.SetOldPosition(Math::Point2D(x, y));
  // A step to the same place: the collision grid takes the object where it
  // now stands.
  object.SetPosition(Math::Point2D(x, y));
}

class LevelMachineryTest : public MyGameTestBase {
 protected:
  using Content = std::function<void(MyLevelFactory& factory, int layer)>;

  // The game in `level` with the test's objects (and, unless the options
  // say otherwise, the pusher standing on its floor); the next pass runs a
  // whole step. `beforeEntering` sees the running game before the level
  // is built.
  void Play(const char* level, Content content, PusherScene::Options options = {},
            const std::function<void(MyGame&)>& beforeEntering = nullptr) {
    options.levelIndex = LevelIndexOf(level);
    const std::uint32_t index = options.levelIndex;
    Boot([index, options, content](MyLevelFactory& factory, std::uint32_t built, int layer) {
      LoadScreenEverywhere(factory, built, layer);
      PusherScene::AddContent(factory, built, layer, options);
      if (built == index && content) content(factory, layer);
    });
    if (beforeEntering) beforeEntering(*game);
    GoTo(level);
    ASSERT_EQ(LevelName(), level);
  }

  // `count` passes of 1/60 s, one step each.
  void Steps(int count) { harness->RunPasses(count); }
};

}  // namespace MyGameTest
