#pragma once

#include <cstdint>

#include "Vantrel_Level.h"

// The alternative ending for a player with every photo, level "AltEnd": a
// fade from black while the background shakes and settles at its origin;
// then the camera "camera0" is allowed to pan.
class AltEndClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(AltEndClass)

 public:
  AltEndClass() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;
  void FadeIn();
  void ShakeBackground();

  std::uint8_t fadingIn = 1;
  // The shake's stroke: 0 to 8 rock the background, 9 settles it.
  std::int32_t shakeStep = 0;
  // Units a full-speed stroke moves per step.
  std::int32_t shakeSpeed = 3;
  // The x at which a full-speed stroke turns back (and its negative).
  std::int32_t shakeRange = 5;

 private:
  // The fields its record carries after the level's.
  auto OwnFields();
};
