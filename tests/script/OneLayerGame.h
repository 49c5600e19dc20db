#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Core_String.h"
#include "FileGame.h"
#include "GameHarness.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace ScriptTest {

// Starts in `harness` the game of one level, `levelName`, that `build`
// makes, and boots it; its factory into `factory` when one is given.
template <typename GameClass = Vantrel::Game>
GameClass& StartOneLevelGame(Harness::GameHarness& harness, const char* levelName,
                             Harness::TestLevelFactory::Builder build, Harness::TestLevelFactory** factory = nullptr) {
  auto* made = ENGINE_NEW Harness::TestLevelFactory({{levelName, std::move(build)}});
  if (factory) *factory = made;
  GameClass& game = harness.Start<GameClass>(made, Harness::GameHarness::DefaultSettings(), 0);
  harness.Boot();
  return game;
}

// Adds to `layer` a sprite, named `name` unless that is null, whose script
// `script` runs.
inline Vantrel::Sprite* AddScriptedSprite(Vantrel::Layer& layer, const char* name, const Core::String& script) {
  auto* sprite = ENGINE_NEW Vantrel::Sprite();
  if (name) sprite->SetName(name);
  layer.AddGameObject(sprite);
  sprite->SetScript(script);
  sprite->SetScripted(true);
  sprite->RunScript(false);
  return sprite;
}

// A level of one layer holding one plain sprite, "seed", with the level's
// own script `script` run: the level a storm grows from the seed's copies.
inline Vantrel::Level* SeedLevel(const Core::String& script) {
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level->AddLayer(layer);
  auto* seed = ENGINE_NEW Vantrel::Sprite();
  seed->SetName("seed");
  layer->AddGameObject(seed);
  level->SetScriptName(script);
  level->RunScript();
  return level;
}

// A booted game whose one level, `levelName`, holds one layer: an unscripted
// sprite for each name of `plainNames`, then the sprite `scriptedName`, whose
// script `script` runs. What the hostile-script tests play their scripts in;
// the game saves and loads at once when asked (FileGame).
class OneLayerGame {
 public:
  OneLayerGame(const char* levelName, std::vector<std::string> plainNames, const char* scriptedName,
               const Core::String& script) {
    game = &StartOneLevelGame<Testing::FileGame>(
        harness, levelName, [plainNames = std::move(plainNames), scriptedName, script](std::uint32_t) {
          auto* level = ENGINE_NEW Vantrel::Level();
          auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
          level->AddLayer(layer);
          for (const std::string& name : plainNames) {
            auto* plain = ENGINE_NEW Vantrel::Sprite();
            plain->SetName(name.c_str());
            layer->AddGameObject(plain);
          }
          AddScriptedSprite(*layer, scriptedName, script);
          return level;
        });
  }
  OneLayerGame(const OneLayerGame&) = delete;
  OneLayerGame& operator=(const OneLayerGame&) = delete;

  // The objects of the layer named `name`: those made with the level and
  // their copies, in the layer or on their way to it.
  Vantrel::Layer::GameObjectList Named(const char* name) const {
    Vantrel::Layer::GameObjectList found;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String(name), found);
    return found;
  }
  std::size_t Count(const char* name) const { return Named(name).size(); }

  Harness::GameHarness harness;
  Testing::FileGame* game = nullptr;
};

}  // namespace ScriptTest
