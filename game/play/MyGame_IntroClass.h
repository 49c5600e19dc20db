#pragma once

#include <cstdint>

#include "Core_File.h"
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_LevelSM_StateMachine.h"
#include "MyGame_PauseMenu.h"
#include "Vantrel_Level.h"
#include "Vantrel_StateMachine.h"

// The tutorial chamber, level "Intro": four instruction pages typed into
// "gameLevel_txt", each waiting for the player to do what it teaches, while
// the player's movement and then firing are unlocked. It fades in, pauses
// and freezes "box1" like a play level. Enter (with the pause menu closed)
// leaves for the level select at any moment.
//
// "levelSM" is built, saved and loaded with the level but never run.
class IntroClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(IntroClass)

 public:
  IntroClass();

  // The level's record, then the machine's.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  void FadeIn();
  // True in a step in which a character was due (typing not over).
  bool TypePage();
  void UpdatePage0();
  void UpdatePage1();
  void UpdatePage2();
  void UpdatePage3();
  void FadeInPauseMenu();
  void UpdatePauseMenuMouse() { pauseMenu.UpdateMouse(); }
  void UpdatePauseMenuKeys() { pauseMenu.UpdateKeys(); }
  bool IsEnterTriggered(float dt);
  void StartLevel1(float dt);

  static Vantrel::StateCallback<IntroClass> LevelSMAction(LevelSM::Hook hook);
  static Vantrel::StateCondition<IntroClass> LevelSMCondition(LevelSM::Hook hook);
  Vantrel::StateMachine<IntroClass>* GetLevelSM() const { return levelSM.Get(); }

  std::uint8_t fadingIn = 1;
  std::uint8_t lookStarted = 0;
  Core::String pageText;
  std::int32_t typeIndex = 0;
  // -1 once the page is fully typed.
  std::int32_t typeDelay = 1;
  Core::String typedText;
  std::int32_t page = 0;
  std::uint8_t pageFading = 0;
  std::int32_t typeEnd = 0;
  std::uint8_t leftClicked = 0;
  std::uint8_t rightClicked = 0;
  std::uint8_t middleClicked = 0;
  std::uint8_t aPressed = 0;
  std::uint8_t dPressed = 0;
  std::uint8_t wPressed = 0;
  // The next page's text is set; its fade-out does not start again.
  std::uint8_t pageShown = 0;
  // Steps spent on page 3.
  std::int32_t page3Frames = 0;
  Math::Vector2D savedVelocity{0.0f, 0.0f};
  float savedAngularVelocity = 0.0f;
  Math::Vector2D savedVelocityDirection{0.0f, 0.0f};
  Math::Point2D savedPosition{0.0f, 0.0f};
  bool boxHasGravity = true;
  float musicVolume = 0.0f;
  PauseMenu pauseMenu;

 private:
  // A new page once the old one has faded out.
  void SetPage(std::int32_t number);
  // The finished page fades out, and the next one is set once it is clear;
  // `alsoFading` fades alongside it.
  void FadeOutPage(std::int32_t next, const char* alsoFading);

  Core::SmartPtr<Vantrel::StateMachine<IntroClass>> levelSM;
  // The fields its record carries after the level's and the machine's.
  auto OwnFields();
};
