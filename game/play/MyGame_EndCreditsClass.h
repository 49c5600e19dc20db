#pragma once

#include <cstdint>

#include "Core_File.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_LevelSM_StateMachine.h"
#include "Vantrel_Level.h"
#include "Vantrel_StateMachine.h"

// The credits after an ending, level "EndCredits": a small room still to
// play in. "levelSM" waits for the pusher at "exit", then fades to black and
// goes to "Menu". The game never pauses this level (Escape leaves it), so
// its pause menu stays hidden; the box's juggle count is kept from earlier
// levels until the box lands on the room's floor.
class EndCreditsClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(EndCreditsClass)

 public:
  EndCreditsClass();

  // The level's record, then the machine's.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  void FadeIn();
  // Hover and click over the pause-menu buttons, mouse only; what a click
  // asks for leaves the paused flag as it is.
  void UpdatePauseMenuMouse();
  void FadeInPauseMenu();
  void UpdateBoxFreeze();
  void OnEnterReturnToMenu(float dt);
  void UpdateReturnToMenu(float dt);
  bool IsPusherAtExit(float dt);

  static Vantrel::StateCallback<EndCreditsClass> LevelSMAction(LevelSM::Hook hook);
  static Vantrel::StateCondition<EndCreditsClass> LevelSMCondition(LevelSM::Hook hook);
  Vantrel::StateMachine<EndCreditsClass>* GetLevelSM() const { return levelSM.Get(); }

  bool fadingIn = true;
  Math::Vector2D savedVelocity{0.0f, 0.0f};
  float savedAngularVelocity = 0.0f;
  Math::Vector2D savedVelocityDirection{0.0f, 0.0f};
  Math::Point2D savedPosition{0.0f, 0.0f};
  bool boxHasGravity = true;

 private:
  Core::SmartPtr<Vantrel::StateMachine<EndCreditsClass>> levelSM;
  // The fields its record carries after the level's and the machine's.
  auto OwnFields();
};
