#include "StandInGame.h"

#include <cmath>
#include <vector>

#include "MyGame_AnimationSheets.h"
#include "StandInDemoForm.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace Scenes {

// Half the viewport's height over the tangent of half the view angle: 300 / tan(22.5 degrees) is
// about 724.3 units. Changing the field of view or the height moves the camera with it, so a unit
// stays a pixel.
float StandInLevel::PixelDepth() {
  const double halfAngle = FieldOfView * 0.5 * 3.14159265358979323846 / 180.0;
  return static_cast<float>(ViewportHeight * 0.5 / std::tan(halfAngle));
}

Vantrel::Level* StandInLevel::Build(const Core::String& name) {
  // One time for each frame of the sheet, which is cut as a single row of FrameCount columns.
  const std::vector<float> frameTimes(GameAssets::DemoBallSheet::FrameCount, BallFrameTime);
  Core::SmartPtr<Vantrel::SpriteAnimation> ball(ENGINE_NEW Vantrel::SpriteAnimation(
      Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + GameAssets::DemoBallSheet::FileName,
      GameAssets::DemoBallSheet::FrameCount, 1, frameTimes));
  ball->SetName("DemoBall");
  return Build(name, {ball});
}

Vantrel::Level* StandInLevel::Build(const Core::String& name, const Vantrel::Sprite::AnimationList& animations) {
  auto* level = ENGINE_NEW Vantrel::Level();
  level->SetName(name);
  level->SetClearColor(ClearColor());
  level->SetClearBackBuffer(true);
  auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
  layer->SetName(LayerName);
  level->AddLayer(layer);

  auto* camera = ENGINE_NEW Vantrel::Camera(FieldOfView);
  camera->SetName(CameraName);
  camera->SetPosition(0.0f, 0.0f);
  // The camera sits in the layer it looks at, raised above its plane.
  camera->SetZOrder(PixelDepth());
  layer->AddGameObject(camera);
  auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, ViewportWidth, ViewportHeight);
  viewport->SetClearColor(ClearColor());
  viewport->SetCamera(camera);
  level->AddViewport(viewport);

  auto* sprite = ENGINE_NEW Vantrel::Sprite(animations);
  sprite->SetName(SpriteName);
  sprite->SetPosition(SpritePosition());
  sprite->SetLoop(true);
  sprite->SetPlaying(true);
  layer->AddGameObject(sprite);

  auto* title = ENGINE_NEW Vantrel::Text(TitleText);
  title->SetName(TextName);
  title->SetPosition(TextPosition());
  layer->AddGameObject(title);
  return level;
}

namespace {

class StandInFactory : public Vantrel::LevelFactory {
 public:
  std::uint32_t GetLevelsCount() override { return 1; }
  Vantrel::Level* CreateLevel(std::uint32_t index) override {
    // Each call for index 0 builds a fresh level; any other index gives null, in keeping with the
    // count of 1.
    return index == 0 ? StandInLevel::Build(StandInGame::LevelName) : nullptr;
  }
  void ResetLevelObjects() override {}
  bool GetLevelIndex(const Core::String& name, int* index) override {
    // An unknown name leaves `*index` as it was, so it may be read only after true.
    if (name != StandInGame::LevelName) return false;
    *index = 0;
    return true;
  }
};

}  // namespace

StandInGame::StandInGame(const Settings& settings) : Vantrel::Game(ENGINE_NEW StandInFactory(), settings, 0) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
}

void StandInGame::OnInitialize() { AddDemoForm(GetHUD()); }

void StandInGame::Update() {
  // Has to come before the base's pass, which would otherwise start on the depths of the last one.
  GetRenderer()->ClearDepthBuffer(1.0f);
  Vantrel::Game::Update();
}

Core::SmartPtr<Engine::Application> CreateStandInApplication(const char*) {
  // The command line is ignored; the game starts with its default settings.
  return Core::SmartPtr<Engine::Application>(ENGINE_NEW StandInGame());
}

}  // namespace Scenes
