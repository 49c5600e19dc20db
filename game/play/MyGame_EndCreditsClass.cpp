/*
 * Runs a playable room whose way out is a state machine: the machine is given IsPusherAtExit as
 * its condition and the two ReturnToMenu methods as its actions, through LevelSMCondition and
 * LevelSMAction. Each update lowers the opening cover, steps the machine, serves the pause menu,
 * and then pins or releases the box. The opening fade and the exit fade share the sprite
 * "fadeBlack".
 */
#include "MyGame_EndCreditsClass.h"

#include <string>

#include "MyGame_BoxFreeze.h"
#include "MyGame_FindObject.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_PauseButtons.h"
#include "MyGame_PauseMenu.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

CORE_REGISTER_CLASS(EndCreditsClass, "EndCreditsClass")

using GameObjects::Find;
using namespace MenuControls;

namespace {

constexpr float FadeInPerStep = 0.01f;
constexpr float ExitFadePerStep = 0.05f;
constexpr float MenuFadePerStep = 0.05f;

using GameAssets::ForEachPausePanelSprite;
using GameAssets::PauseButtons;
using GameAssets::PausePanel;

}  // namespace

// The machine is made in the constructor because Save, Load and Update use levelSM without a null
// test.
EndCreditsClass::EndCreditsClass() : levelSM(LevelSM::CreateLevelSM(this, LevelSM::Kind::EndCredits)) {}

// The tuple holds references, so one list serves both writing and reading, and its order is the
// record's order. The return type is deduced, so this definition must stand before Save and Load.
auto EndCreditsClass::OwnFields() {
  return std::tie(fadingIn, savedVelocity, savedAngularVelocity, savedVelocityDirection, savedPosition, boxHasGravity);
}

void EndCreditsClass::Save(Core::File& file) {
  Vantrel::Level::Save(file);
  levelSM->Save(file);
  SavedFields::Save(file, OwnFields());
}

// Reads in the order Save wrote: level, machine, own fields. Swapping two of the calls would hand
// each the other's data.
void EndCreditsClass::Load(Core::File& file) {
  Vantrel::Level::Load(file);
  levelSM->Load(file);
  SavedFields::Load(file, OwnFields());
}

void EndCreditsClass::OnStart() {
  BoxFreeze::Start(*this);
  fadingIn = true;
  Show("levelTextSquare", false);
  PauseMenu().SetUp();
  SoundFXClass maker;
  maker.CreateBoxSounds();
  maker.CreateLevelSounds(SoundFXClass::OddLevelsMusic);
  // Its volume is left to the sound's own rule: 0 until the screen is clear.
  if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) {
    music->Play(false);
    music->SetLooping(true);
  }
}

void EndCreditsClass::Update(float dt) {
  FadeIn();
  levelSM->Update(dt);
  UpdatePauseMenuMouse();
  if (Vantrel::Sprite* menu = FindSprite(PausePanel)) {
    if (menu->GetVisible()) {
      FadeInPauseMenu();
    } else {
      // A hidden menu is kept at opacity 0 so that FadeInPauseMenu starts from clear once it is
      // shown; at 0.05 a step that takes about 20 steps.
      ForEachPausePanelSprite([](const char* name) {
        if (Vantrel::Sprite* sprite = FindSprite(name)) sprite->SetOpacity(0.0f);
      });
    }
  }
  UpdateBoxFreeze();
  BoxFreeze::ResetJuggleOnFloor();
}

void EndCreditsClass::FadeIn() {
  if (!fadingIn) return;
  if (!LowerCover(FindSprite("fadeBlack"), FadeInPerStep)) fadingIn = false;
}

void EndCreditsClass::UpdatePauseMenuMouse() {
  const Vantrel::Sprite* cursor = FindSprite("mouseCursor");
  if (!cursor) return;
  MyGame* game = MyGame::GetInstance();
  for (const GameAssets::PauseButton& pauseButton : PauseButtons) {
    const char* const name = pauseButton.sprite;
    Vantrel::Sprite* button = FindSprite(name);
    if (!button) continue;
    // The cursor can lie over a button that is hidden, so visibility is tested as well; in either
    // case no click is looked at.
    if (!IsCursorOver(cursor, name) || !button->GetVisible()) {
      SetLook(button, false);
      continue;
    }
    SetLook(button, true);
    if (!IsClickTriggered() || !game || !game->IsMouseCursorOverClicked(Core::String(name))) continue;
    const std::string which(name);
    if (which == "restart") {
      game->RestartLevelBehindLoadScreen();
    } else if (which == "creditsToggle") {
      if (Vantrel::Sprite* menu = FindSprite(PausePanel)) {
        // Frame 0 goes to 1, and any other frame goes back to 0.
        menu->SetCurrentFrameIndex(menu->GetCurrentFrameIndex() == 0 ? 1 : 0, false);
      }
    } else if (which == "returnToMain") {
      game->GoToLevel(Core::String(LevelNames::Menu));
    } else {
      // Every name not matched above ends here, so a new entry in PauseButtons needs its own
      // branch or it opens the level selection.
      game->GoToLevel(Core::String(LevelNames::LevelSelect));
    }
  }
}

void EndCreditsClass::FadeInPauseMenu() {
  ForEachPausePanelSprite([](const char* name) {
    if (Vantrel::Sprite* sprite = FindSprite(name)) sprite->SetOpacity(sprite->GetOpacity() + MenuFadePerStep);
  });
}

void EndCreditsClass::UpdateBoxFreeze() {
  const MyGame* game = MyGame::GetInstance();
  // Without a game object the level counts as unpaused, so the box keeps its motion.
  BoxFreeze::Update(*this, game && game->paused);
}

// Clears the cover before UpdateReturnToMenu shows it, so the exit fade starts from a clear
// screen.
void EndCreditsClass::OnEnterReturnToMenu(float) {
  if (Vantrel::Sprite* cover = FindSprite("fadeBlack")) cover->SetOpacity(0.0f);
}

// Locks the player again every step: the step hook clears the locks at
// each step's start outside the intro.
void EndCreditsClass::UpdateReturnToMenu(float) {
  Show("fadeBlack", true);
  if (MyGame* game = MyGame::GetInstance()) {
    game->inputLocked = 1;
    game->fireLocked = 1;
  }
  // At 0.05 a step from 0 the cover is full after about 20 steps, and the level is kept until
  // then.
  if (RaiseCover(FindSprite("fadeBlack"), ExitFadePerStep) < 1.0f) return;
  Show("loadScreen", true);
  if (MyGame* game = MyGame::GetInstance()) game->GoToLevel(Core::String(LevelNames::Menu));
}

bool EndCreditsClass::IsPusherAtExit(float) { return BoxFreeze::IsPusherAtExit(); }

Vantrel::StateCallback<EndCreditsClass> EndCreditsClass::LevelSMAction(LevelSM::Hook hook) {
  switch (hook) {
    case LevelSM::Hook::OnEnterReturnToMenu:
      return &EndCreditsClass::OnEnterReturnToMenu;
    case LevelSM::Hook::UpdateReturnToMenu:
      return &EndCreditsClass::UpdateReturnToMenu;
    // A hook this level does not serve gets no action.
    default:
      return nullptr;
  }
}

Vantrel::StateCondition<EndCreditsClass> EndCreditsClass::LevelSMCondition(LevelSM::Hook hook) {
  return hook == LevelSM::Hook::IsPusherAtExit ? &EndCreditsClass::IsPusherAtExit : nullptr;
}
