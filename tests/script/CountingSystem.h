#pragma once

#include "Core_String.h"
#include "Math_Vector2D.h"
#include "PAL_FileSystem.h"
#include "Vantrel_ParticleSystem.h"

namespace ScriptTest {

// A particle system of `pool` particles whose updates are counted: those a
// warm-up makes.
class CountingSystem : public Vantrel::ParticleSystem {
 public:
  explicit CountingSystem(int pool)
      : ParticleSystem(Core::String(PAL::GetExecutableDirectory()) + TextureFolder + "Particle_Texture.png", pool,
                       64.0f, Math::Vector2D()) {}
  void Update(float dt) override {
    ++updates;
    ParticleSystem::Update(dt);
  }
  int updates = 0;
};

}  // namespace ScriptTest
