#pragma once

#include <cstdint>

#include "MyGame_PlayLevel.h"

// The second tutorial chamber, "Level_2". "box1" drops from high up; once it
// is below y -200 the hint orb "tutOrb1" rides at its right side until the
// box lies still, and goes out for good once the box is pushed away from
// there or the orb would pass left of x -55.
class Level2Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level2Class)

 public:
  // 0: waiting for the box; 1: marking it at rest; 2: done, for good.
  enum HintStage : std::int32_t { WaitingForBox = 0, MarkingBox = 1, HintDone = 2 };

  Level2Class() : PlayLevel(LevelSM::Kind::Level2, &PlayLevels::level2Row) {}

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void UpdateHintOrb();

  std::int32_t hintStage = WaitingForBox;
  // The orb's x before its last move while waiting; then where it came to rest.
  float hintOrbLastX = 0.0f;

 protected:
  void StartObjects() override;
  void RunLevelStage() override { UpdateHintOrb(); }

 private:
  // The fields its record carries after the play level's.
  auto OwnFields();
};
