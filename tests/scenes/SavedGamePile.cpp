/*
 * Fills the part of a saved-game level that lies beside the box pile, and gives the Pacer its
 * behaviour. The constructor wires two states into a machine, ClassUpdate drives that machine with
 * each step's time, and the state that is current moves the object through WalkOut or WalkBack.
 * FillStage takes a layer that is already in the level and hands objects to the layer, the level
 * or the running game's HUD, naming those it places in the layer.
 */
#include "SavedGamePile.h"

#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"
#include "Vantrel_StateMachine.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace Scenes {
namespace {

// The game's own sounds: a saved sound is bound again from the sounds
// folder, and a jukebox's record names its music below the resources folder.
constexpr const char* SoundFolder = "\\Resources\\Sounds\\";
constexpr const char* MusicFolder = "\\Resources\\FX\\LevelFX\\";

}  // namespace

CORE_REGISTER_CLASS(Pacer, "Scenes::Pacer")

Pacer::Pacer() {
  // The transitions name their target by its place in the list handed to the machine: `out` is 0
  // and `back` is 1. Swapping the list's order without changing these numbers would make each
  // state lead to itself.
  auto* out = ENGINE_NEW Vantrel::State<Pacer>();
  out->SetUpdate(&Pacer::WalkOut);
  out->transitions.push_back({1, &Pacer::Always, 0.5f, 0.0f});
  auto* back = ENGINE_NEW Vantrel::State<Pacer>(0.2f);
  back->SetUpdate(&Pacer::WalkBack);
  back->transitions.push_back({0, &Pacer::Always, 0.3f, 0.0f});
  machine = ENGINE_NEW Vantrel::StateMachine<Pacer>({Core::SmartPtr<Vantrel::StateBase<Pacer>>(out),
                                                      Core::SmartPtr<Vantrel::StateBase<Pacer>>(back)},
                                                     0, 0.0f, this);
}

Pacer::~Pacer() = default;

// The base record comes first and the machine's after it. Load has to read in the same order, and
// it reads into the machine the constructor has already built.
void Pacer::Save(Core::File& file) {
  GameObject::Save(file);
  machine->Save(file);
}

void Pacer::Load(Core::File& file) {
  GameObject::Load(file);
  machine->Load(file);
}

void Pacer::ClassUpdate(float dt) { machine->Update(dt); }

// Speed times dt keeps the distance independent of the step length: half a second out at 60 units
// a second covers 30 units, whether in 30 steps or in 5.
void Pacer::WalkOut(float dt) { SetPosition(GetPositionX() + 60.0f * dt, GetPositionY()); }
void Pacer::WalkBack(float dt) { SetPosition(GetPositionX() - 90.0f * dt, GetPositionY()); }

// Needs a running game, since the HUD is reached through the game's instance.
void SavedGamePile::FillStage(Vantrel::Level& level, Vantrel::Layer& layer) {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  const Core::String directory = Vantrel::Game::GetDirectory();

  auto* sparks = Vantrel::ParticleSystem::ParticleSystemFromTexture(
      directory + Vantrel::ParticleSystemBase::TextureFolder + "Particle_Texture.png", 40, 256.0f, {0.0f, -20.0f});
  sparks->SetName("sparks");
  sparks->SetEmitter(ENGINE_NEW Vantrel::DiskEmitter());
  sparks->SetEmissionRate(30.0f, 60.0f);
  sparks->SetParticleLifeTime(0.3f, 1.1f);
  sparks->SetParticleSpeed(10.0f, 40.0f);
  sparks->SetPosition(-200.0f, 100.0f);
  layer.AddGameObject(sparks);

  auto* score = ENGINE_NEW Vantrel::Text("Score 0", directory + "\\Resources\\Fonts\\DefaultFont\\DefaultFont");
  score->SetName("score");
  score->SetPosition(-300.0f, 250.0f);
  layer.AddGameObject(score);

  auto* camera = ENGINE_NEW Vantrel::Camera(45.0f);
  camera->SetName("camera0");
  camera->SetPosition(0.0f, 0.0f);
  layer.AddGameObject(camera);
  camera->MakeActiveListener();
  auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
  viewport->SetName("main");
  viewport->SetCamera(camera);
  level.AddViewport(viewport);

  Vantrel::Sound* hum = Vantrel::Sound::SoundFromFile(directory + SoundFolder + "AmbientFX1loop.wav", 0,
                                                      1.0f, true, 0.0f, false);
  hum->SetName("hum");
  hum->SetPosition(50.0f, 50.0f);
  layer.AddGameObject(hum);
  hum->Play(false);

  auto* jukebox = ENGINE_NEW Vantrel::JukeBox();
  jukebox->SetMusic({directory + MusicFolder + "Odd Level FX.wav",
                     directory + MusicFolder + "Even Level FX.wav"});
  jukebox->SetShuffle(true);
  jukebox->SetRepeat(true);
  jukebox->PlayTrack(-1);
  level.SetJukeBox(jukebox);

  Core::SmartPtr<GUI::Form> form(ENGINE_NEW GUI::Form());
  form->SetName("menu");
  form->SetText("Menu");
  form->SetPosition(500, 40);
  Core::SmartPtr<GUI::Button> button(ENGINE_NEW GUI::Button());
  button->SetName("resume");
  button->SetControlSize(120, 30);
  button->SetPosition(20, 60);
  button->SetText("Resume");
  // The form gets its button before it goes to the HUD, which takes it as a plain Control.
  form->AddControl(button);
  game->GetHUD().AddForm(Core::SmartPtr<GUI::Control>(form.Get()));

  auto* pacer = ENGINE_NEW Pacer();
  pacer->SetName("pacer");
  pacer->SetPosition(-50.0f, 200.0f);
  layer.AddGameObject(pacer);
}

}  // namespace Scenes
