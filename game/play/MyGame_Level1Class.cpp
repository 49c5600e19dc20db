#include "MyGame_Level1Class.h"

#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(Level1Class, "Level1Class")

using GameObjects::Find;

namespace {

using GameObjects::SetVisible;

void ShowTitleSign() {
  if (Vantrel::Sprite* sign = Find<Vantrel::Sprite>("level1Text")) {
    sign->SetVisible(true);
    sign->SetLoop(false);
  }
}

}  // namespace

Level1Class::Level1Class() : PlayLevel(LevelSM::Kind::Level1, &PlayLevels::level1Row) {}

void Level1Class::StartObjects() {
  SetVisible(Find<Vantrel::Sprite>("doorLight"), true);
  if (Vantrel::Sprite* sign = Find<Vantrel::Sprite>("level1Text")) {
    sign->Pause();
    sign->SetVisible(false);
  }
  SetVisible(Find<Vantrel::Sprite>("levelTextSquare"), false);
}

// The flag can clear inside the entry sequence, and then the plain fade-in
// runs in the same step.
void Level1Class::RunStartSequence() {
  MyGame* game = MyGame::GetInstance();
  if (game && game->level1TitlePending) {
    PlayEntrySequence();
  } else if (firstFrame) {
    SetUpFirstStep();
  }
  if (!game || !game->level1TitlePending) FadeIn();
}

// "fadeBlack" goes at once: a level started without the entry sequence
// shows no fade, though the fade still runs hidden.
void Level1Class::SetUpFirstStep() {
  SetVisible(Find<Vantrel::Sprite>("fadeBlack"), false);
  SetVisible(Find<Vantrel::Sprite>("doorLightFlicker"), false);
  SetVisible(Find<Vantrel::Sprite>("doorLight"), true);
  ShowTitleSign();
  SetVisible(Find<Vantrel::Sprite>("blackBorderHUD"), false);
  firstFrame = false;
  typeDelay = PlayLevels::TitleWait;
  SetVisible(Find<Vantrel::Sprite>("levelTextSquare"), true);
}

// A missing door light counts as a flicker that has ended, a missing
// "fadeBlack" as one already clear.
void Level1Class::PlayEntrySequence() {
  Vantrel::Sprite* flicker = Find<Vantrel::Sprite>("doorLightFlicker");
  if (flicker) flicker->SetLoop(false);
  UpdateLevelSounds();
  if (flicker && !flicker->IsEndOfAnimation()) return;
  if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) music->Play(false);
  RaiseMusic();
  Vantrel::Sprite* fade = Find<Vantrel::Sprite>("fadeBlack");
  if (fade) fade->SetOpacity(fade->GetOpacity() - EntryFadePerStep);
  if (Vantrel::Sprite* border = Find<Vantrel::Sprite>("blackBorderHUD")) {
    border->SetOpacity(border->GetOpacity() - EntryFadePerStep);
  }
  SetVisible(flicker, false);
  if (fade && fade->GetOpacity() > 0.0f) return;
  SetVisible(fade, false);
  ShowTitleSign();
  typeDelay = PlayLevels::TitleWait;
  SetVisible(Find<Vantrel::Sprite>("levelTextSquare"), true);
  if (MyGame* game = MyGame::GetInstance()) game->level1TitlePending = 0;
}

void Level1Class::UpdateLevelSounds() {
  UpdateTypingSound();
  const Vantrel::Sprite* flicker = Find<Vantrel::Sprite>("doorLightFlicker");
  if (!flicker || !flicker->GetVisible() || flicker->GetCurrentAnimationIndex() != 0 ||
      flicker->GetCurrentFrameIndex() != 1) {
    return;
  }
  if (Vantrel::Sound* sound = Find<Vantrel::Sound>("lightFlickerSound")) {
    sound->SetLooping(false);
    sound->Play(false);
  }
}
