#include <initializer_list>

#include "Gui_HUD.h"
#include "Input_KeyTable.h"
#include "MyGame_ArmClass.h"
#include "MyGame_MyGame.h"
#include "MyGame_OpeningClass.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

namespace Key = Input::KeyCode;

constexpr int MuteKey = Key::Letter('M');
constexpr int RestartKey = Key::Letter('R');
constexpr int FullScreenKey = Key::F12;
constexpr int PauseKey = Key::Escape;
constexpr int OpeningStepKey = Key::Space;

// The sprites of the pause menu, shown and hidden together.
constexpr const char* PauseMenuSprites[] = {"menu", "restart", "returnToMain", "levelSelect", "creditsToggle"};

Vantrel::Sprite* FindSprite(const char* name) { return Vantrel::FindObjectByName<Vantrel::Sprite>(name); }

void SetVisible(Vantrel::Sprite* sprite, bool visible) {
  if (sprite) sprite->SetVisible(visible);
}

bool IsOneOf(const Core::String& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

}  // namespace

// The starting level ("Menu") is built and started around this hook and
// drawn once before the opening replaces it; the ending flags start clear
// whatever the files hold, so no ending comes before a level is finished.
void MyGame::OnInitialize() {
  SetVisible(FindSprite("loadScreen"), true);
  GoToLevel("Opening");
  openingStep = &OpeningClass::sequenceStep;
  openingStepEntry = &OpeningClass::stepChanged;
  inputLocked = 1;
  fireLocked = 1;
  paused = 0;
  BuildProgressPaths();
  levelCount = PlayLevelCount;
  ClearProgress();
  ReadProgress();
  ToggleFullScreen();
  ClearEndingFlags();
  muted = 0;
  timeTrialLevel = 0;
  juggleCounter = 0;
}

// Every key acts on the frame it goes down. Without a current level (a
// factory that made none) only mute and full screen work: the rest is about
// the level.
void MyGame::OnUpdate(float) {
  if (GUI::HUD* hud = GUI::HUD::GetInstance()) hud->ShowCursor(false);
  Input::Keyboard& keyboard = *GetKeyboard();
  if (keyboard.IsTriggered(MuteKey)) muted = muted ? 0 : 1;
  const Vantrel::Level* level = GetCurrentLevel();
  if (!level) {
    if (keyboard.IsTriggered(FullScreenKey)) ToggleFullScreen();
    return;
  }
  const Core::String name = level->GetName();

  if (keyboard.IsTriggered(PauseKey)) HandleEscape(name);
  if (keyboard.IsTriggered(FullScreenKey)) ToggleFullScreen();
  if (keyboard.IsTriggered(RestartKey) && !IsOneOf(name, {"Menu", "LevelSelect", "End", "EndCredits"})) {
    RestartLevelBehindLoadScreen();
  }
  // The intro unlocks the player step by step, and the menu has no player.
  if (!IsOneOf(name, {"Intro", "Menu"})) {
    inputLocked = 0;
    fireLocked = 0;
    const auto* arm = Vantrel::FindObjectByName<ArmClass>("arm");
    if (arm && arm->GetVisible()) SetVisible(FindSprite("trackLine"), true);
  }
  timeTrialLevel = name == "TimeTrialLevel" ? 1 : 0;
  if (keyboard.IsTriggered(OpeningStepKey) && name == "Opening" && openingStep && openingStepEntry) {
    ++*openingStep;
    *openingStepEntry = 1;
  }
  if (allLevelsCompleted) RequestEnding(name);
}

void MyGame::HandleEscape(const Core::String& levelName) {
  if (IsOneOf(levelName, {"Menu", "MainCredits"})) {
    paused = 0;
  } else if (IsOneOf(levelName, {"LevelSelect", "Opening", "End", "EndCredits"})) {
    SetVisible(FindSprite("loadScreen"), true);
    paused = 0;
    GoToLevel("Menu");
  } else if (levelName == "AltEnd") {
    SetVisible(FindSprite("loadScreen"), true);
    paused = 0;
    GoToLevel("EndCredits");
  } else {
    TogglePauseMenu();
  }
}

// Refused while the level fades in or out under "fadeBlack".
void MyGame::TogglePauseMenu() {
  const Vantrel::Sprite* fadeBlack = FindSprite("fadeBlack");
  if (fadeBlack && fadeBlack->GetVisible()) return;
  const bool open = !paused;
  for (const char* name : PauseMenuSprites) SetVisible(FindSprite(name), open);
  if (open) {
    if (Vantrel::Sprite* menu = FindSprite("menu")) menu->SetCurrentFrameIndex(0, false);
  }
  paused = open ? 1 : 0;
}

// Once per run each: the alternative ending for a player with every photo,
// then never the ordinary one; the ordinary one otherwise. The request is
// made from inside the level that finishing the last level asked for.
void MyGame::RequestEnding(const Core::String& levelName) {
  if (allPhotosCollected && levelName != "AltEnd" && !altEndingShown) {
    GoToLevel("AltEnd");
    altEndingShown = 1;
    endingShown = 1;
  } else if (levelName != "End" && levelName != "AltEnd" && !endingShown) {
    GoToLevel("End");
    endingShown = 1;
  }
}
