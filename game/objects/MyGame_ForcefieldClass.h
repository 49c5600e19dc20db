#pragma once

#include "Vantrel_ParticleSystem.h"

// A particle system that never calls a script: its start, end and update
// hooks are empty, while it emits, simulates and draws like any other. No
// level makes one; it comes from the class registry or a clone.
class ForcefieldClass : public Vantrel::ParticleSystem {
  CORE_DECLARE_CLASS(ForcefieldClass)

 public:
  ForcefieldClass() = default;
  ForcefieldClass(const ForcefieldClass& source) : Vantrel::ParticleSystem(source) {}
  ForcefieldClass& operator=(const ForcefieldClass&) = delete;

  ForcefieldClass* Clone() const override { return ENGINE_NEW ForcefieldClass(*this); }
  void OnStart() override {}
  void OnEnd() override {}
  void OnUpdate(float) override {}
};
