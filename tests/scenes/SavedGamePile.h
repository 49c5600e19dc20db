#pragma once

#include <fstream>
#include <string>

#include "CollisionLayerTestSupport.h"
#include "GamePhysicsSettings.h"
#include "MyGame_AnimationSheets.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_StateMachine.h"

namespace Scenes {

// An object that walks out and back by a state machine: out for half a
// second, then back for at least 0.3 s, over and over. Its record is the
// game object's and the machine's.
class Pacer : public Vantrel::GameObject {
  CORE_DECLARE_CLASS(Pacer)

 public:
  Pacer();
  ~Pacer() override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void ClassUpdate(float dt) override;
  const Vantrel::StateMachine<Pacer>& GetMachine() const { return *machine; }

 private:
  bool Always(float) { return true; }
  void WalkOut(float dt);
  void WalkBack(float dt);

  Core::SmartPtr<Vantrel::StateMachine<Pacer>> machine;
};

// A level for saved games to carry, and for a loaded one to go on with: a
// floor and a circle from a static-collision file, a pile of five animated
// box sprites dropping onto the floor, a bar hinged to the world and a box
// nailed to the bar's end. Every sprite moves by its body under gravity and
// takes its collision frames from the game's collision asset 0, which the
// builder adds; its animation has as many frames as the asset. Beside the
// pile, whatever else a game saves (FillStage): a particle system emitting,
// a text, the camera "camera0" as the sound listener with a viewport through
// it, a looping sound, a jukebox shuffling two tracks, a menu form with a
// button in the HUD and a Pacer.
struct SavedGamePile {
  static constexpr float HalfBox = 20.0f;
  static constexpr const char* FloorFileName = "floor.txt";

  // The static-collision file, written into `folder`.
  static void WriteFloor(const std::string& folder) {
    std::ofstream(folder + "/" + FloorFileName) << "w 1 -400,-290,400,-290,0,7 c 1 300,-200,20,0,3";
  }

  static Vantrel::Sprite* AddBox(Vantrel::Layer& layer, const std::string& name, float x, float y) {
    const Core::SmartPtr<Vantrel::SpriteAnimation> animation(ENGINE_NEW Vantrel::SpriteAnimation(
        Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + GameAssets::FrameGridSheet::FileName,
        GameAssets::FrameGridSheet::Columns, GameAssets::FrameGridSheet::Rows, {0.1f, 0.2f, 0.1f}));
    auto* box = ENGINE_NEW Vantrel::Sprite({animation});
    box->SetName(name.c_str());
    box->SetPosition(x, y);
    layer.AddGameObject(box);
    const Collision2D::CollisionActor& actor = *Vantrel::Game::GetInstance()->GetCollisionAssets().front();
    Collision2D::DynamicObject* shape = CollisionTest::NewBox(actor);
    shape->SetCollisionThickness(GamePhysics::Thickness);
    box->AddCollision(shape, layer.GetCollisionLayerIndex());
    box->SetCollisionActorIndex(0);
    Physics2D::MassProperties mass(1.0f, 8.0f * HalfBox * HalfBox / 12.0f, {0.0f, 0.0f});
    box->AddPhysicalProperties(&mass, 0);
    box->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
    box->SetPlaying(true);
    return box;
  }

  static void FillStage(Vantrel::Level& level, Vantrel::Layer& layer);

  // Fills `level` inside the running game; the floor file lies in `folder`.
  static void Fill(Vantrel::Level& level, const std::string& folder) {
    Vantrel::Game* game = Vantrel::Game::GetInstance();
    Physics2D::PhysicsEngine& physics = *game->GetPhysicsEngine();
    GamePhysics::Apply(physics);
    const CollisionTest::FrameSpec box = CollisionTest::SolidBoxFrame(HalfBox);
    game->AddCollisionAssets(CollisionTest::MakeActor({{box, box, box}}).release());
    auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
    level.AddLayer(layer);
    layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);
    layer->ReadInformation_StaticCollision((folder + "\\" + FloorFileName).c_str());
    for (int i = 0; i < 5; ++i) {
      AddBox(*layer, "box" + std::to_string(i), static_cast<float>(i) * 7.0f - 100.0f,
             -270.0f + static_cast<float>(i) * 45.0f);
    }
    Vantrel::Sprite* bar = AddBox(*layer, "bar", 150.0f, 0.0f);
    physics.AddJoint(0, bar->GetPhysicsId(), ENGINE_NEW Physics2D::JointHinge({130.0f, 0.0f}, 60.0f, 0.5f));
    Vantrel::Sprite* nailed = AddBox(*layer, "nailed", 190.0f, 0.0f);
    physics.AddJoint(bar->GetPhysicsId(), nailed->GetPhysicsId(),
                     ENGINE_NEW Physics2D::JointNail({170.0f, 0.0f}, 0.5f));
    FillStage(level, *layer);
  }
};

}  // namespace Scenes
