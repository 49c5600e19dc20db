#pragma once

#include "MyGame_PlayLevel.h"

// The first tutorial chamber, level "Level_1". Entered from a menu
// (MyGame::level1TitlePending set), it first plays the door light's flicker
// and then fades the screen and its black border out; otherwise it starts
// at once behind a hidden fade that still times the music and the title.
// The only level class that reads or clears level1TitlePending.
class Level1Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level1Class)

 public:
  // The entry fade's opacity per step, for "fadeBlack" and "blackBorderHUD".
  static constexpr float EntryFadePerStep = 0.008f;

  Level1Class();

  // While level1TitlePending is set, each step.
  void PlayEntrySequence();
  // The typing sound, and the flicker sound as the door light starts over.
  void UpdateLevelSounds();

 protected:
  void StartObjects() override;
  void RunStartSequence() override;
  void UpdateSounds() override { UpdateLevelSounds(); }

 private:
  void SetUpFirstStep();
};
