#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Vantrel_Level.h"

// The credits reached from the menu, level "MainCredits": it fades in from
// black with the menu music, cross-fades the backgrounds "bg1" and "bg2",
// each showing a picture drawn at random, and on Escape fades out to "Menu".
// The credits text and decorations are the level's content, untouched here.
// Nothing here is saved.
class MainCredits : public Vantrel::Level {
  CORE_DECLARE_CLASS(MainCredits)

 public:
  static constexpr float FadeInPerStep = 0.01f;
  static constexpr float FadeOutPerStep = 0.02f;
  // The fade-in raises the music while it is below this.
  static constexpr float MusicCeiling = 0.4f;

  MainCredits() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  void FadeIn();
  void FadeOut(const Core::String& levelName);
  void CrossfadeBackgrounds();

  // The music's rise each step of the fade-in (twice that in the fade-out).
  float musicStep = 0.01f;
  std::uint8_t leaving = 0;
  // The volume last given to "menuFX".
  float musicVolume = 0.0f;
  // 1: "bg1" is on show and "bg2" fades in over it next; 2: the other way.
  std::int32_t shownBackground = 1;
  std::int32_t holdCountdown = 120;
  // Steps a picture stays before the next cross-fade.
  std::int32_t holdFrames = 120;
  // The opacity a cross-fade moves each step.
  float crossfadeStep = 0.005f;
  // Pictures are drawn from 0 to this, both included.
  std::int32_t frameRange = 8;

 private:
  // A new random picture, held still.
  void DrawPicture(const char* background) const;
  // The fields its record carries after the level's.
  auto OwnFields();
};
