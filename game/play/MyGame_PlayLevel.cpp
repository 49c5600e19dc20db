#include "MyGame_PlayLevel.h"

#include "Engine_BitmapFont.h"
#include "Engine_Text.h"
#include "MyGame_BoxFreeze.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_TitleCursor.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

using GameObjects::Find;
using PlayLevels::UpdateStage;

namespace {

using GameObjects::SetVisible;

MyGame* Game() { return MyGame::GetInstance(); }

bool IsPaused() {
  const MyGame* game = Game();
  return game && game->paused;
}

// The last occurrence of `character`, moved by `offset` and kept inside the
// title; -1 (nothing typed) when the title has none.
std::int32_t TitleEnd(const Core::String& title, char character, std::int32_t offset) {
  const Core::String::size_type at = title.rfind(character);
  if (at == Core::String::npos) return -1;
  const std::int32_t last = static_cast<std::int32_t>(title.size()) - 1;
  const std::int32_t end = static_cast<std::int32_t>(at) + offset;
  return end < -1 ? -1 : (end > last ? last : end);
}

}  // namespace

PlayLevel::PlayLevel(LevelSM::Kind machine, const PlayLevels::PlayLevelRow* row)
    : row(row), levelSM(LevelSM::CreateLevelSM(this, machine)) {
  ResetMembers();
}

auto PlayLevel::OwnFields() {
  return std::tie(typeIndex, typeDelay, titleText, typedText, firstFrame, titleHold, titleEnd, musicVolume,
                  pauseMenu.selection, pauseMenu.keysEnabled, pauseMenu.keyboardSelecting, fadingIn, savedVelocity,
                  savedAngularVelocity, savedVelocityDirection, savedPosition, boxHasGravity);
}

void PlayLevel::Save(Core::File& file) {
  Vantrel::Level::Save(file);
  levelSM->Save(file);
  SavedFields::Save(file, OwnFields());
}

void PlayLevel::Load(Core::File& file) {
  Vantrel::Level::Load(file);
  levelSM->Load(file);
  SavedFields::Load(file, OwnFields());
}

void PlayLevel::ResetMembers() {
  typeIndex = 0;
  typeDelay = -1;
  titleText = row ? Core::String(row->title) : Core::String();
  typedText.clear();
  firstFrame = true;
  titleHold = 0;
  titleEnd = row ? TitleEnd(titleText, row->titleEndCharacter, row->titleEndOffset) : -1;
  musicVolume = 0.0f;
  pauseMenu = PauseMenu();
  fadingIn = true;
  savedVelocity = Math::Vector2D(0.0f, 0.0f);
  savedAngularVelocity = 0.0f;
  savedVelocityDirection = Math::Vector2D(0.0f, 0.0f);
  savedPosition = Math::Point2D(0.0f, 0.0f);
  boxHasGravity = true;
}

void PlayLevel::OnStart() {
  if (!row) return;
  ResetMembers();
  pauseMenu.SetUp();
  StartObjects();
  StartBox();
  CreateSounds();
  if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) {
    if (row->musicFromStart) music->Play(false);
    music->SetLooping(true);
  }
  for (const char* name : row->loopingSounds) {
    if (!name) break;
    if (Vantrel::Sound* sound = Find<Vantrel::Sound>(name)) {
      sound->Play(false);
      sound->SetLooping(true);
    }
  }
  musicVolume = 0.0f;
}

void PlayLevel::StartBox() {
  Vantrel::Sprite* box = Find<Vantrel::Sprite>("box1");
  if (!box) return;
  switch (row->boxStart) {
    case PlayLevels::BoxStart::None:
      break;
    case PlayLevels::BoxStart::Upright:
      box->SetRotationAngle(0.0f);
      box->SetAngularVelocity(0.0f);
      break;
    case PlayLevels::BoxStart::RecordMotion:
      box->GetVelocity(&savedVelocity);
      box->GetVelocityDirection(&savedVelocityDirection);
      box->SetAngularVelocity(0.0f);
      break;
  }
}

void PlayLevel::StartObjects() { SetVisible(Find<Vantrel::Sprite>("levelTextSquare"), true); }

void PlayLevel::CreateSounds() {
  SoundFXClass maker;
  for (const PlayLevels::StartSoundGroup group : row->startSounds) {
    switch (group) {
      case PlayLevels::StartSoundGroup::None:
        return;
      case PlayLevels::StartSoundGroup::LevelSounds:
        maker.CreateLevelSounds(row->musicKind);
        break;
      case PlayLevels::StartSoundGroup::BoxSounds:
        maker.CreateBoxSounds();
        break;
      case PlayLevels::StartSoundGroup::ElectricSounds:
        maker.CreateElectricSounds();
        break;
      case PlayLevels::StartSoundGroup::HingeSounds:
        maker.CreateHingeSounds();
        break;
      case PlayLevels::StartSoundGroup::ChainSound:
        maker.CreateChainSound();
        if (Vantrel::Sound* chain = Find<Vantrel::Sound>("chainFX")) {
          chain->SetLooping(false);
          chain->Pause();
        }
        break;
      case PlayLevels::StartSoundGroup::WeightPlatformSound:
        maker.CreateWeightPlatformSound();
        break;
    }
  }
}

void PlayLevel::Update(float dt) {
  if (!row) return;
  for (const UpdateStage stage : row->update) {
    if (stage == UpdateStage::None) return;
    RunStage(stage, dt);
  }
}

void PlayLevel::RunStage(UpdateStage stage, float dt) {
  switch (stage) {
    case UpdateStage::None:
      break;
    case UpdateStage::StartSequence:
      RunStartSequence();
      break;
    case UpdateStage::FadeIn:
      FadeIn();
      break;
    case UpdateStage::Machine:
      // Paused or not: the completion goes on behind the menu.
      levelSM->Update(dt);
      break;
    case UpdateStage::Sounds:
      UpdateSounds();
      break;
    case UpdateStage::TitleOrPause:
      UpdateTitleOrPause();
      break;
    case UpdateStage::PauseMenuFade:
      pauseMenu.UpdateLook();
      break;
    case UpdateStage::BoxFreeze:
      UpdateBoxFreeze();
      break;
    case UpdateStage::Electric:
      UpdateElectric();
      break;
    case UpdateStage::LevelStage:
      RunLevelStage();
      break;
  }
}

// The music rises only while "fadeBlack" is above 0; once it is clear the
// sound objects hold their own volumes. Typing is armed in every step of the
// fade, so it starts TitleWait steps after the fade's last step.
void PlayLevel::FadeIn() {
  Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX");
  if (music && !row->musicFromStart) music->Play(false);
  if (!fadingIn) return;
  Vantrel::Sprite* fade = Find<Vantrel::Sprite>("fadeBlack");
  if (fade && fade->GetOpacity() > 0.0f) {
    RaiseMusic();
    fade->SetOpacity(fade->GetOpacity() - PlayLevels::FadeInPerStep);
  } else {
    SetVisible(fade, false);
    fadingIn = false;
  }
  if (Vantrel::Sprite* sign = Find<Vantrel::Sprite>("level1Text")) {
    sign->SetVisible(true);
    sign->SetLoop(false);
  }
  typeDelay = PlayLevels::TitleWait;
  SetVisible(Find<Vantrel::Sprite>("levelTextSquare"), true);
}

void PlayLevel::RaiseMusic() {
  if (musicVolume >= PlayLevels::MusicTop) return;
  musicVolume += PlayLevels::MusicRisePerStep;
  GiveMusicVolume();
}

void PlayLevel::GiveMusicVolume() {
  if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) music->SetVolume(musicVolume);
  if (!row->completion.alsoElectric) return;
  if (Vantrel::Sound* hum = Find<Vantrel::Sound>("electric2FX")) hum->SetVolume(musicVolume);
}

void PlayLevel::UpdateTitleOrPause() {
  Vantrel::Sprite* cursor = Find<Vantrel::Sprite>("levelTextSquare");
  if (!IsPaused()) {
    TypeTitle();
    if (cursor) cursor->SetPlaying(true);
    return;
  }
  if (cursor) cursor->Pause();
  if (row->pauseMouseFirst) {
    pauseMenu.UpdateMouse();
    pauseMenu.UpdateKeys();
  } else {
    pauseMenu.UpdateKeys();
    pauseMenu.UpdateMouse();
  }
}

void PlayLevel::TypeTitle() {
  Vantrel::Text* text = Find<Vantrel::Text>("gameLevel_txt");
  if (!text) return;
  Vantrel::Sprite* cursor = Find<Vantrel::Sprite>("levelTextSquare");
  if (typeDelay > 0) {
    --typeDelay;
    return;
  }
  if (typeDelay == -1 || typeIndex > titleEnd) {
    typeDelay = -1;
    if (titleHold > 0) {
      --titleHold;
    } else {
      SetVisible(cursor, false);
    }
    return;
  }
  typedText += titleText[static_cast<Core::String::size_type>(typeIndex)];
  text->SetText(typedText);
  ++typeIndex;
  typeDelay = PlayLevels::TypeGap;
  titleHold = PlayLevels::TitleHold;
  PlaceTitleCursor(*text, cursor);
}

// The cursor's block stands just past the ink of the last typed letter, as
// the title's font lays it out; a space inks nothing, so over a space the
// cursor waits where the letter before it left it.
void PlayLevel::PlaceTitleCursor(Vantrel::Text& text, Vantrel::Sprite* cursor) {
  const Core::SmartPtr<Engine::BitmapFont> font = text.GetEngineText()->GetFont();
  if (!cursor || !font || typedText.empty() || typedText[typedText.size() - 1] == ' ') return;
  float width = 0.0f, height = 0.0f;
  font->MeasureText(typedText, width, height);
  using Block = GameAssets::TitleCursor;
  cursor->SetPositionX(text.GetPositionX() + width * text.GetScaleX() + Block::Clearance + Block::HalfWidth);
}

void PlayLevel::UpdateTypingSound() {
  Vantrel::Sound* typing = Find<Vantrel::Sound>("typeFX");
  if (!typing) return;
  if (typeIndex == 1) {
    typing->Play(false);
  } else if (typeIndex >= titleEnd) {
    typing->Pause();
  } else if (typeIndex >= 1) {
    if (IsPaused()) {
      typing->Pause();
    } else {
      typing->Play(false);
    }
  }
}

void PlayLevel::UpdateBoxFreeze() { BoxFreeze::Update(*this, IsPaused()); }

// The hazards and their hum stand still only when all of them are there; a
// level missing one keeps them running, paused or not.
void PlayLevel::UpdateElectric() {
  Vantrel::Sound* hum = Find<Vantrel::Sound>("electric2FX");
  Vantrel::Sprite* sprites[3] = {};
  bool complete = hum != nullptr;
  for (std::size_t i = 0; i < 3 && row->electricSprites[i]; ++i) {
    sprites[i] = Find<Vantrel::Sprite>(row->electricSprites[i]);
    complete = complete && sprites[i];
  }
  const bool hold = complete && IsPaused();
  if (hum) {
    if (hold) {
      hum->Pause();
    } else {
      hum->Play(false);
    }
  }
  for (Vantrel::Sprite* sprite : sprites) {
    if (!sprite) continue;
    if (hold) {
      sprite->Pause();
    } else {
      sprite->SetPlaying(true);
    }
  }
}

// --- "levelSM" -------------------------------------------------------------------

Vantrel::StateCallback<PlayLevel> PlayLevel::LevelSMAction(LevelSM::Hook hook) {
  switch (hook) {
    case LevelSM::Hook::OnEnterLevelComplete:
      return &PlayLevel::OnEnterLevelComplete;
    case LevelSM::Hook::UpdateLevelComplete:
      return &PlayLevel::UpdateLevelComplete;
    default:
      return nullptr;
  }
}

Vantrel::StateCondition<PlayLevel> PlayLevel::LevelSMCondition(LevelSM::Hook hook) {
  return hook == LevelSM::Hook::IsPusherAtExit ? &PlayLevel::IsPusherAtExit : nullptr;
}

bool PlayLevel::IsPusherAtExit(float) { return BoxFreeze::IsPusherAtExit(); }

// The start fade ends here. Left running, it would raise the stored music
// volume by as much a step as most completion fades lower it, and a level
// that waits for the music to reach 0 would never end.
void PlayLevel::OnEnterLevelComplete(float) {
  if (!row) return;
  fadingIn = false;
  if (row->completion.onEnter == PlayLevels::CompletionEnter::ZeroFadeAndMark) {
    if (Vantrel::Sprite* fade = Find<Vantrel::Sprite>("fadeBlack")) fade->SetOpacity(0.0f);
  }
  MyGame* game = Game();
  if (!game || row->number < 1 || row->number > MyGame::PlayLevelCount) return;
  game->completedLevels[row->number - 1] = 1;
  // Written at the touch, not when the fade ends: a close, a signal or a
  // lost display during the fade ends the game before FinishLevel runs.
  game->WriteCompletedLevels();
}

// Locks the player again every step (the step hook clears the locks at
// each step's start) while the screen and the music fade out. The music
// falls from the stored volume the start fade left, not from the 0.7 the
// sound objects held during play; a sound keeps its last volume once the
// stored one goes negative.
void PlayLevel::UpdateLevelComplete(float) {
  if (!row) return;
  const PlayLevels::CompletionRow& completion = row->completion;
  MyGame* game = Game();
  if (game) {
    game->inputLocked = 1;
    game->fireLocked = 1;
  }
  Vantrel::Sprite* fade = Find<Vantrel::Sprite>("fadeBlack");
  Vantrel::Sprite* flicker = Find<Vantrel::Sprite>("doorLightFlicker");
  SetVisible(fade, true);
  if (completion.showFlicker) SetVisible(flicker, true);
  if (!completion.musicOnlyWhileNonNegative || musicVolume >= 0.0f) {
    musicVolume -= completion.musicPerStep;
    GiveMusicVolume();
  }
  if (fade) fade->SetOpacity(fade->GetOpacity() + completion.fadePerStep);
  if (flicker && completion.flickerPerStep != 0.0f) flicker->SetOpacity(flicker->GetOpacity() - completion.flickerPerStep);
  if (!IsCompletionOver()) return;
  SetVisible(Find<Vantrel::Sprite>("loadScreen"), true);
  if (game) game->FinishLevel(row->nextLevel);
}

// A missing "fadeBlack" counts as opaque, a missing "doorLightFlicker" as
// transparent: neither can hold the level back.
bool PlayLevel::IsCompletionOver() const {
  const PlayLevels::CompletionRow& completion = row->completion;
  const Vantrel::Sprite* fade = Find<Vantrel::Sprite>("fadeBlack");
  if (fade && fade->GetOpacity() < 1.0f) return false;
  if (completion.waitForFlicker) {
    const Vantrel::Sprite* flicker = Find<Vantrel::Sprite>("doorLightFlicker");
    if (flicker && flicker->GetOpacity() > 0.0f) return false;
  }
  return !completion.waitForMusic || musicVolume <= 0.0f;
}
