#pragma once

#include <cstdint>

#include "Vantrel_Level.h"

// The ending, level "End": a fade from black with the music rising under
// it; the camera "camera0" pans and types on its own.
class EndClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(EndClass)

 public:
  EndClass() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;
  void FadeIn();

  std::uint8_t fadingIn = 1;
  // The volume last given to "lvlFX".
  float musicVolume = 0.0f;

 private:
  // The fields its record carries after the level's.
  auto OwnFields();
};
