#pragma once

#include <cstdint>

#include "Core_File.h"
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_LevelSM_StateMachine.h"
#include "MyGame_PauseMenu.h"
#include "MyGame_PlayLevelTable.h"
#include "Vantrel_Level.h"
#include "Vantrel_StateMachine.h"

namespace Vantrel {
class Sprite;
class Text;
}  // namespace Vantrel

// A test chamber's script, run from its row of the play-level table: the
// fade from black, the typed title with its cursor block, the level music,
// "levelSM" up to the exit and the completion fade, the pause menu and the
// freeze of "box1" while paused. A level class derived from it gives its row
// and fills the hooks where its level does something of its own.
//
// Counts are steps of 1/60 s; dt goes only to the machine.
// Every object is looked up by name when it is used; a missing object skips
// only its own action. Fades change opacities without clamping and end by
// comparing with 0 or 1.
//
// A level without a row (its script not written yet) is a plain level that
// still carries its machine and saves it.
class PlayLevel : public Vantrel::Level {
 public:
  PlayLevel(LevelSM::Kind machine, const PlayLevels::PlayLevelRow* row);
  ~PlayLevel() override = default;

  // The level's record, the machine's, then the members here.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  // --- "levelSM" ---------------------------------------------------------------
  static Vantrel::StateCallback<PlayLevel> LevelSMAction(LevelSM::Hook hook);
  static Vantrel::StateCondition<PlayLevel> LevelSMCondition(LevelSM::Hook hook);
  // The "pusher" touched "exit" in the last step's collision stage (bounding
  // rectangles) and shows no death animation. False without a pusher.
  bool IsPusherAtExit(float dt);
  void OnEnterLevelComplete(float dt);
  void UpdateLevelComplete(float dt);
  Vantrel::StateMachine<PlayLevel>* GetLevelSM() const { return levelSM.Get(); }
  const PlayLevels::PlayLevelRow* GetRow() const { return row; }

  // --- Stages --------------------------------------------------------------------
  void FadeIn();
  void TypeTitle();
  // "typeFX" plays while characters are being typed and the game runs.
  void UpdateTypingSound();
  void UpdateBoxFreeze();
  // "electric2FX" and the row's electric sprites pause with the game.
  void UpdateElectric();

  std::int32_t typeIndex = 0;
  // Steps until the next character is typed; -1: typing is over or not armed.
  std::int32_t typeDelay = -1;
  Core::String titleText;
  Core::String typedText;
  bool firstFrame = true;
  std::int32_t titleHold = 0;
  // Index of the last character typed; -1 types nothing.
  std::int32_t titleEnd = -1;
  // The volume last given to "lvlFX" by the fades.
  float musicVolume = 0.0f;
  PauseMenu pauseMenu;
  bool fadingIn = true;
  // "box1" at the end of the last unpaused step.
  Math::Vector2D savedVelocity{0.0f, 0.0f};
  float savedAngularVelocity = 0.0f;
  Math::Vector2D savedVelocityDirection{0.0f, 0.0f};
  Math::Point2D savedPosition{0.0f, 0.0f};
  // False from a paused step, which took the box's forces away, until the
  // first unpaused one gives its gravity back.
  bool boxHasGravity = true;

 protected:
  // Hooks. OnStart's objects after the pause menu's set-up: by default the
  // cursor block is shown.
  virtual void StartObjects();
  // A step's rise of the music while the screen is not clear, up to 0.7.
  void RaiseMusic();
  // The StartSequence stage; nothing by default.
  virtual void RunStartSequence() {}
  // The Sounds stage; the typing sound by default.
  virtual void UpdateSounds() { UpdateTypingSound(); }
  // The LevelStage stage; nothing by default.
  virtual void RunLevelStage() {}
  // One stage of the row's Update order.
  virtual void RunStage(PlayLevels::UpdateStage stage, float dt);

 private:
  // Every member's OnStart value.
  void ResetMembers();
  // What the row's OnStart does to "box1"; nothing without it.
  void StartBox();
  void CreateSounds();
  // The stored music volume to "lvlFX", and to the hum where the row says.
  void GiveMusicVolume();
  void UpdateTitleOrPause();
  // The cursor block moved to follow the typed title.
  void PlaceTitleCursor(Vantrel::Text& text, Vantrel::Sprite* cursor);
  bool IsCompletionOver() const;

  const PlayLevels::PlayLevelRow* row;
  Core::SmartPtr<Vantrel::StateMachine<PlayLevel>> levelSM;
  // The fields its record carries after the level's and the machine's.
  auto OwnFields();
};
