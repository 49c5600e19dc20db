#pragma once

// The play levels' shared fixture: a play level of the game entered through
// its row, on the Level_1 scene with the box, the hint orb, the electric
// hazards and Level_4's chain (or its bridge) beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ChainScene.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_LevelNames.h"
#include "MyGame_SoundFXClass.h"
#include "Physics_Engine.h"
#include "Physics_RigidBody.h"
#include "PlayLevelTestSupport.h"
#include "Vantrel_SpriteAnimation.h"

namespace MyGameTest {

using ChainFixture = ChainScene::Options;

constexpr int ElectricFrames = 8;

struct Extras {
  Level1Scene::Options scene;
  bool orb = true;
  bool electric = true;
  ChainFixture chain;
  // Where the bridge's sheets lie: when set, Level_4's bridge as its builder
  // makes it in place of the chain fixture.
  std::string bridgeSheets;
};

class PlayLevelsTest : public PlayLevelTestBase {
 protected:
  // The level of the row, with the Level_1 scene's objects, the box, and the
  // objects the later levels use.
  void Enter(const PlayLevels::PlayLevelRow& row) { Enter(row, Extras()); }
  void Enter(const PlayLevels::PlayLevelRow& row, Extras extras) {
    extras.scene.levelIndex = LevelNames::IndexOf(row.levelName);
    extras.scene.box = true;
    Boot([extras](MyLevelFactory& factory, std::uint32_t index, int layer) {
      Level1Scene::AddContent(factory, index, layer, extras.scene);
      if (index != extras.scene.levelIndex) {
        LoadScreenEverywhere(factory, index, layer);
        return;
      }
      if (layer != 1) return;
      if (extras.orb) AddSprite(*factory.layer1, "tutOrb1", true)->SetPosition(53.0f, -226.0f);
      if (extras.electric) {
        for (const char* name : {"electric1", "electric2", "electric3"}) {
          if (extras.scene.omit.count(name)) continue;
          auto* sprite = ENGINE_NEW Vantrel::Sprite(Animations(ElectricFrames));
          sprite->SetName(Core::String(name));
          sprite->SetLoop(true);
          sprite->SetPlaying(true);
          factory.layer1->AddGameObject(sprite);
        }
      }
      if (extras.bridgeSheets.empty()) {
        ChainScene::AddContent(factory, extras.chain);
      } else {
        ChainScene::AddLevel4Bridge(factory, extras.bridgeSheets);
      }
    });
    GoTo(row.levelName);
  }

  // One animation of the frame-grid test sheet, a tenth of a second a frame.
 public:
  static Vantrel::Sprite::AnimationList Animations(int frames) {
    Vantrel::Sprite::AnimationList animations;
    const Core::String sheet = Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder +
                               GameAssets::FrameGridSheet::FileName;
    animations.emplace_back(ENGINE_NEW Vantrel::SpriteAnimation(sheet, GameAssets::FrameGridSheet::Columns,
                                                                GameAssets::FrameGridSheet::Rows,
                                                                std::vector<float>(static_cast<std::size_t>(frames),
                                                                                   0.1f)));
    return animations;
  }

 protected:
  // The SoundFXClass objects of the HUD layer, in the order they were made.
  std::vector<std::string> SoundNames() const {
    Vantrel::Layer::GameObjectList objects;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjects(objects);
    std::vector<std::string> names;
    for (Vantrel::GameObject* object : objects) {
      if (dynamic_cast<SoundFXClass*>(object)) names.emplace_back(object->GetName().c_str());
    }
    return names;
  }
  void SetPaused(bool paused) { game->paused = paused ? 1 : 0; }
  static Vantrel::Sprite& Box() { return Sprite("box1"); }
  static Math::Vector2D BoxVelocity() {
    Math::Vector2D v(0.0f, 0.0f);
    Box().GetVelocity(&v);
    return v;
  }
  int ForcesOf(const Vantrel::GameObject& object) const {
    const auto body = game->GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId());
    if (!body) return -1;
    const Physics2D::Forces& forces = body->GetForces();
    int count = 0;
    for (int id = 0; id < forces.GetSlotCount(); ++id) count += forces.GetForce(id) != nullptr;
    return count;
  }
  // Steps up to the end of the start fade: 51 above 0 and the one finding it clear.
  void FinishStartFade() {
    for (int step = 0; step < 100 && Level().fadingIn; ++step) harness->RunPass();
  }
};

}  // namespace MyGameTest
