// The game's hooks in the main loop: OnInitialize, the start hook, once, in
// the first pass, and OnUpdate, the step hook, in every step, after the input
// stage and before the level's update.

#include "Gui_HUD.h"
#include "Input_KeyTable.h"
#include "MyGame_ArmClass.h"
#include "MyGame_MyGame.h"
#include "MyGame_OpeningClass.h"
#include "MyGame_PauseButtons.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

namespace Key = Input::KeyCode;

constexpr int MuteKey = Key::Letter('M');
constexpr int RestartKey = Key::Letter('R');
constexpr int FullScreenKey = Key::F12;
constexpr int PauseKey = Key::Escape;
constexpr int OpeningAdvanceKey = Key::Space;

Vantrel::Sprite* FindSprite(const char* name) { return Vantrel::FindObjectByName<Vantrel::Sprite>(name); }

void SetVisible(Vantrel::Sprite* sprite, bool visible) {
  if (sprite) sprite->SetVisible(visible);
}

}  // namespace

// The starting level (the menu) is built and started around this hook and
// drawn once before the opening replaces it; the ending flags start clear
// whatever the files hold, so no ending comes before a level is finished.
void MyGame::OnInitialize() {
  SetVisible(FindSprite("loadScreen"), true);
  GoToLevel(LevelNames::Opening);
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

// Every key acts in the step that sees it go down. Without a current level (a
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
  const LevelRules::Rules& rules = CurrentLevelRules();

  if (keyboard.IsTriggered(PauseKey)) HandleEscape(rules);
  if (keyboard.IsTriggered(FullScreenKey)) ToggleFullScreen();
  if (keyboard.IsTriggered(RestartKey) && rules.restartKey) RestartLevelBehindLoadScreen();
  // The intro unlocks the player step by step, and the menu has no player.
  if (rules.unlocksPlayer) {
    inputLocked = 0;
    fireLocked = 0;
    const auto* arm = Vantrel::FindObjectByName<ArmClass>("arm");
    if (arm && arm->GetVisible()) SetVisible(FindSprite("trackLine"), true);
  }
  timeTrialLevel = rules.timeTrial ? 1 : 0;
  if (keyboard.IsTriggered(OpeningAdvanceKey) && rules.spaceAdvancesCutscene && openingStep && openingStepEntry) {
    ++*openingStep;
    *openingStepEntry = 1;
  }
  if (allLevelsCompleted) RequestEnding(rules);
}

void MyGame::HandleEscape(const LevelRules::Rules& rules) {
  switch (rules.escape) {
    case LevelRules::Escape::Ignored:
      paused = 0;
      break;
    case LevelRules::Escape::Leaves:
      SetVisible(FindSprite("loadScreen"), true);
      paused = 0;
      GoToLevel(rules.escapeTo);
      break;
    case LevelRules::Escape::PauseMenu:
      TogglePauseMenu();
      break;
  }
}

// Refused while the level fades in or out under "fadeBlack".
void MyGame::TogglePauseMenu() {
  const Vantrel::Sprite* fadeBlack = FindSprite("fadeBlack");
  if (fadeBlack && fadeBlack->GetVisible()) return;
  const bool open = !paused;
  GameAssets::ForEachPausePanelSprite([open](const char* name) { SetVisible(FindSprite(name), open); });
  if (open) {
    if (Vantrel::Sprite* menu = FindSprite(GameAssets::PausePanel)) menu->SetCurrentFrameIndex(0, false);
  }
  paused = open ? 1 : 0;
}

// Once per run each: the alternative ending for a player with every photo,
// then never the ordinary one; the ordinary one otherwise. The request is
// made from inside the level that finishing the last level asked for.
void MyGame::RequestEnding(const LevelRules::Rules& rules) {
  if (allPhotosCollected && rules.ending != LevelRules::Ending::ForEveryPhoto && !altEndingShown) {
    GoToLevel(LevelNames::AltEnding);
    altEndingShown = 1;
    endingShown = 1;
  } else if (rules.ending == LevelRules::Ending::None && !endingShown) {
    GoToLevel(LevelNames::Ending);
    endingShown = 1;
  }
}
