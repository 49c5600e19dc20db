#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Engine_Camera.h"
#include "Engine_Circle.h"
#include "Engine_ParticleSystem.h"
#include "Engine_SceneGraph.h"
#include "Engine_Sprite.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Renderer_IRenderer.h"

namespace MyGame {

// What the stand-in shows until the game's levels exist: one scene through
// one camera and a viewport over the whole window, holding a title text, an
// animated ball ringed by a circle, a fountain of particles and a line of
// head-up-display text. It is built, moved and drawn the way the framework
// will drive a level: local transforms written each frame, one update of the
// scene, then each viewport rendered with the HUD after the last.
class DemoScene {
 public:
  explicit DemoScene(Renderer::IRenderer* renderer);
  ~DemoScene();
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;

  // Advances the fountain and the ball's bounce by dt seconds, then the scene.
  void Update(float dt);
  void Render();

  Engine::SceneGraph& GetSceneGraph() { return *scene; }
  const Core::SmartPtr<Engine::Sprite>& GetBall() const { return ball; }

 private:
  // The fountain's own record of each particle; the engine node draws
  // whatever its particle records say.
  struct Spark {
    float vx = 0.0f;
    float vy = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
  };

  Core::SmartPtr<Engine::TransformationGroup> AddGroup(float x, float y, float scale = 1.0f);
  void BuildTitle();
  void BuildBall();
  void BuildFountain();
  void BuildHudLine();
  void Respawn(std::size_t index);
  void MoveSparks(float dt);

  Core::SmartPtr<Engine::SceneGraph> scene;
  Core::SmartPtr<Engine::Camera> camera;
  Core::SmartPtr<Engine::Viewport> viewport;
  Core::SmartPtr<Engine::TransformationGroup> ballGroup;
  Core::SmartPtr<Engine::Sprite> ball;
  Core::SmartPtr<Engine::Circle> ring;
  Core::SmartPtr<Engine::ParticleSystem> fountain;
  std::vector<Spark> sparks;
  float time = 0.0f;
};

}  // namespace MyGame
