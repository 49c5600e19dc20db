/*
 * Teaches the controls through four typed pages, moving on as the player does what each one asks.
 * The counter page runs one ahead of the text: in state 1 to 3 the previous text stays until its
 * keys, clicks or waiting time are done, fades out, and the text with the state's own number is
 * typed in its place. TypePage, FadeOutPage and SetPage do this work for all the states and share
 * typeIndex, typeEnd, typeDelay, pageFading and pageShown. The pages advance only while the text
 * "gameLevel_txt" exists.
 */
#include "MyGame_IntroClass.h"

#include "Input_KeyTable.h"
#include "Input_Mouse.h"
#include "MyGame_BoxFreeze.h"
#include "MyGame_FindObject.h"
#include "MyGame_LevelRequests.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_PauseButtons.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

CORE_REGISTER_CLASS(IntroClass, "IntroClass")

using GameObjects::Find;
using namespace MenuControls;

namespace {

namespace Key = Input::KeyCode;

// A page's text and the character that closes it. Typing stops at the last occurrence of the
// terminator, so anything after it would never appear.
struct Page {
  const char* text;
  char terminator;
};

const Page Pages[] = {
    {"> USE 'W','A','D' TO MOVE\n> USE THE MOUSE TO LOOK AROUND.", '.'},
    {"> LEFT CLICK TO FIRE A VOVO SHELL\n> RIGHT CLICK TO DETONATE\n> MIDDLE MOUSE CLICK TO DISSIPATE\n   ALL VOVO "
     "SHELLS, DISARMING THEM.",
     '.'},
    {"> YOU CAN FIRE MULTIPLE SHELLS\n> MAXIMUM OF 5 SHELLS AT ONCE\n> DETONATING A SHELL TOO CLOSE TO\n   ANOTHER "
     "SHELL WILL CANCEL IT OUT!",
     '!'},
    {"> YOU CAN SKIP LEVELS BY\n\tACCESSING THE PAUSE MENU\n> PRESS 'R' TO RESTART\n> PRESS ENTER TO BEGIN THE TEST.",
     '.'},
};

// Steps between the end of the fade and the first page's first character.
constexpr std::int32_t FirstPageDelay = 180;
// From full opacity a page is gone after about 143 steps (1 / 0.007).
constexpr float PageFadePerStep = 0.007f;
constexpr float MoveBGPerStep = 0.01f;
constexpr float ShootBGPerStep = 0.005f;
constexpr float JugglePerStep = 0.002f;
constexpr std::int32_t LastPageSteps = 240;

// Pusher animations.
constexpr std::int32_t PusherIdle = 0;
constexpr std::int32_t IntroIdle = 9;
constexpr std::int32_t LookAround = 10;

// Mouse buttons.
constexpr int LeftButton = 0;
constexpr int MiddleButton = 1;
constexpr int RightButton = 2;

// Gives typeEnd, the index of the last character to type. Page 0 has 57 characters with its only
// '.' at the end, so the result is 56. Without the terminator it is the text's last index, and for
// an empty text -1, which makes TypePage type nothing.
std::int32_t LastIndexOf(const Core::String& text, char terminator) {
  const std::size_t at = text.rfind(terminator);
  return at == Core::String::npos ? static_cast<std::int32_t>(text.size()) - 1 : static_cast<std::int32_t>(at);
}

bool IsButtonHeld(int button) {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  return mouse && mouse->IsPressed(button);
}

// The hints are texts of the HUD.
void ShowHints(bool visible) {
  for (const char* name : {"escToPause", "enterToSkip"}) {
    if (Vantrel::Text* hint = Find<Vantrel::Text>(name)) hint->SetVisible(visible);
  }
}

// The player's freedom on the pages after the first.
void UnlockFiring() {
  if (MyGame* game = MyGame::GetInstance()) game->fireLocked = 0;
  Show("mouseTarget", true);
  Show("trackLine", true);
}

}  // namespace

IntroClass::IntroClass() : levelSM(LevelSM::CreateLevelSM(this, LevelSM::Kind::Intro)) {}

// The order here is the record's order for both Save and Load. Since pageText and typeEnd are
// stored along with typeIndex, a loaded level goes on in the middle of a page without calling
// SetPage.
auto IntroClass::OwnFields() {
  return std::tie(fadingIn, lookStarted, pageText, typeIndex, typeDelay, typedText, page, pageFading, typeEnd,
                  leftClicked, rightClicked, middleClicked, aPressed, dPressed, wPressed, pageShown, page3Frames,
                  savedVelocity, savedAngularVelocity, savedVelocityDirection, savedPosition, boxHasGravity,
                  musicVolume, pauseMenu.selection, pauseMenu.keysEnabled, pauseMenu.keyboardSelecting);
}

void IntroClass::Save(Core::File& file) {
  Vantrel::Level::Save(file);
  levelSM->Save(file);
  SavedFields::Save(file, OwnFields());
}

void IntroClass::Load(Core::File& file) {
  Vantrel::Level::Load(file);
  levelSM->Load(file);
  SavedFields::Load(file, OwnFields());
}

void IntroClass::OnStart() {
  for (const char* name : {"juggleText", "juggles", "moveBG", "shootBG"}) SetOpacity(name, 0.0f);
  BoxFreeze::Start(*this);
  if (Vantrel::Sprite* pusher = FindSprite("pusher")) pusher->SetCurrentAnimationIndex(IntroIdle, false);
  Show("head", false);
  MyGame* game = MyGame::GetInstance();
  if (game) {
    // Case 0 of Update sets both locks again on each step, so they hold until UpdatePage0 ends the
    // page.
    game->inputLocked = 1;
    game->fireLocked = 1;
  }
  pageFading = 0;
  fadingIn = 1;
  lookStarted = 0;
  leftClicked = rightClicked = middleClicked = 0;
  aPressed = dPressed = wPressed = 0;
  pageShown = 0;
  page = 0;
  pageText = Core::String(Pages[0].text);
  typeEnd = LastIndexOf(pageText, Pages[0].terminator);
  typedText.clear();
  typeIndex = 0;
  typeDelay = 1;
  Show("levelTextSquare", false);
  page3Frames = 0;
  // A fresh menu object drops the selection and key state of an earlier run before SetUp works on
  // it.
  pauseMenu = PauseMenu();
  pauseMenu.SetUp();
  if (Vantrel::Sprite* photo = FindSprite("photo")) {
    photo->SetCurrentFrameIndex(0, false);
    photo->Pause();
  }
  SoundFXClass maker;
  maker.CreateBoxSounds();
  maker.CreateLevelSounds(SoundFXClass::OddLevelsMusic);
  if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) {
    music->Play(false);
    music->SetLooping(true);
  }
  musicVolume = 0.0f;
}

void IntroClass::Update(float) {
  FadeIn();
  MyGame* game = MyGame::GetInstance();
  switch (page) {
    case 0:
      Show("mouseTarget", false);
      Show("trackLine", false);
      if (game) {
        // The locks are set before UpdatePage0 runs, because on its last step that method clears
        // inputLocked; in the other order the player would be locked again.
        game->inputLocked = 1;
        game->fireLocked = 1;
      }
      UpdatePage0();
      pageShown = 0;
      break;
    case 1:
      UpdatePage1();
      break;
    case 2:
      UpdatePage2();
      break;
    case 3:
      // Counts updates whether paused or not, so the last wait also runs down behind the pause
      // menu.
      ++page3Frames;
      UpdatePage3();
      break;
    default:
      break;
  }
  const Vantrel::Sprite* menu = FindSprite(GameAssets::PausePanel);
  if (menu) {
    if (menu->GetVisible()) {
      FadeInPauseMenu();
    } else {
      pauseMenu.UpdateLook();
      ShowHints(true);
    }
  }
  // Return leaves the intro from any page, but not while the pause panel is visible. The key only
  // needs to be held, not newly pressed.
  if (IsKeyPressed(Key::Return) && !IsVisible(menu) && game) {
    game->level1TitlePending = 1;
    game->paused = 0;
    game->GoToLevel(Core::String(LevelNames::LevelSelect));
  }
  // The pause menu works without the box; only the freeze and the juggle
  // reset need it.
  const bool paused = game && game->paused;
  BoxFreeze::Update(*this, paused);
  if (paused) {
    UpdatePauseMenuMouse();
    UpdatePauseMenuKeys();
  }
  BoxFreeze::ResetJuggleOnFloor();
}

// Raises the music only while the cover still has some opacity, and stops at the ceiling. The page
// 0 typing delay is set again on each step of the fade, so its countdown really begins when the
// fade is over.
void IntroClass::FadeIn() {
  if (!fadingIn) return;
  Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover && cover->GetOpacity() > 0.0f && musicVolume < MusicCeiling) {
    musicVolume += MusicPerStep;
    if (Vantrel::Sound* music = Find<Vantrel::Sound>("lvlFX")) music->SetVolume(musicVolume);
  }
  if (!LowerCover(cover, CoverPerStep)) fadingIn = 0;
  if (Vantrel::Sprite* title = FindSprite("level1Text")) {
    title->SetVisible(true);
    title->SetLoop(false);
  }
  typeDelay = FirstPageDelay;
}

// Types at most one character a call and returns false only when the text object is missing; true
// also covers waiting and finished. A typed character sets the delay to 2, and the next two calls
// count it down, so one character appears every third step. A delay of -1 means the page is
// finished, and it is set by a later call than the one that types the last character.
bool IntroClass::TypePage() {
  Vantrel::Text* text = Find<Vantrel::Text>("gameLevel_txt");
  if (!text) return false;
  if (typeDelay > 0) {
    --typeDelay;
    return true;
  }
  if (typeDelay != -1 && typeIndex <= typeEnd) {
    typedText += pageText[static_cast<std::size_t>(typeIndex)];
    text->SetText(typedText);
    ++typeIndex;
    typeDelay = 2;
    // FadeOutPage left the text at opacity 0, so the first character of a new page has to make it
    // visible again.
    text->SetOpacity(1.0f);
    return true;
  }
  typeDelay = -1;
  return true;
}

// Restarts the typing with another text. The number must be a valid index of Pages, as it is not
// checked. Setting pageShown keeps the finished task, whose flags stay set, from starting a second
// fade.
void IntroClass::SetPage(std::int32_t number) {
  const Page& next = Pages[number];
  pageText = Core::String(next.text);
  typedText.clear();
  typeIndex = 0;
  typeDelay = 1;
  typeEnd = LastIndexOf(pageText, next.terminator);
  pageShown = 1;
}

void IntroClass::FadeOutPage(std::int32_t next, const char* alsoFading) {
  if (!pageFading) return;
  AddOpacity("gameLevel_txt", -PageFadePerStep);
  if (alsoFading) AddOpacity(alsoFading, -PageFadePerStep);
  const Vantrel::Text* text = Find<Vantrel::Text>("gameLevel_txt");
  // Without the text object there is nothing to wait for, and the next page is set at once.
  if (text && text->GetOpacity() > 0.0f) return;
  SetPage(next);
  if (next >= 2 && MyGame::GetInstance()) MyGame::GetInstance()->fireLocked = 0;
}

// Waits for the opening fade, then plays the look-around animation once while the page is typed.
// It ends only when both the animation and the typing are done, whichever takes longer. A pause
// returns before TypePage, so the delay and the text stand still.
void IntroClass::UpdatePage0() {
  Vantrel::Sprite* pusher = FindSprite("pusher");
  MyGame* game = MyGame::GetInstance();
  if (game && game->paused) {
    if (pusher) pusher->Pause();
    if (Vantrel::Sprite* square = FindSprite("levelTextSquare")) square->Pause();
    return;
  }
  if (!pusher) return;
  if (!fadingIn && !lookStarted) {
    pusher->SetCurrentAnimationIndex(LookAround, false);
    pusher->SetLoop(false);
    lookStarted = 1;
  }
  const bool looking = pusher->GetCurrentAnimationIndex() == LookAround;
  if (looking) {
    if (Vantrel::Sprite* title = FindSprite("level1Text")) {
      title->SetVisible(true);
      title->SetLoop(false);
    }
    TypePage();
    AddOpacity("moveBG", MoveBGPerStep);
  }
  pusher->SetPlaying(true);
  // typeIndex has already moved past the last typed character: with typeEnd 56 the page is
  // complete at 57.
  if (!looking || !pusher->IsEndOfAnimation() || typeIndex != typeEnd + 1) return;
  pusher->SetCurrentAnimationIndex(PusherIdle, false);
  pusher->SetLoop(true);
  Show("head", true);
  if (game) game->inputLocked = 0;
  // Marks the typing as finished at once. Otherwise UpdatePage1 would call TypePage, see this
  // page's complete typeIndex, and skip to state 2 before any key was pressed.
  typeDelay = -1;
  SetOpacity("moveBG", 1.0f);
  page = 1;
}

// Each key needs to be pressed only once, in any order, as the flags stay set. Until all three are
// set, typeDelay is -1 and the block that types is passed over; SetPage sets it to 1, and typing
// begins in that same step.
void IntroClass::UpdatePage1() {
  if (IsKeyTriggered(Key::Letter('W'))) wPressed = 1;
  if (IsKeyTriggered(Key::Letter('A'))) aPressed = 1;
  if (IsKeyTriggered(Key::Letter('D'))) dPressed = 1;
  if (wPressed && aPressed && dPressed && !pageShown) pageFading = 1;
  FadeOutPage(1, "moveBG");
  bool typed = false;
  if (typeDelay != -1) {
    typed = TypePage();
    // The new text is already being typed, so the fade must end here or FadeOutPage would go on
    // dimming it.
    pageFading = 0;
    AddOpacity("shootBG", ShootBGPerStep);
    AddOpacity("juggleText", JugglePerStep);
    AddOpacity("juggles", JugglePerStep);
  }
  if (!typed || typeIndex != typeEnd + 1) return;
  page = 2;
  pageShown = 0;
  SetOpacity("moveBG", 0.0f);
  Show("moveBG", false);
}

void IntroClass::UpdatePage2() {
  UnlockFiring();
  if (IsButtonHeld(LeftButton)) leftClicked = 1;
  // The middle and right buttons count only once the left one has been seen. As leftClicked is set
  // first, buttons held together in one step all count.
  if (leftClicked && IsButtonHeld(MiddleButton)) middleClicked = 1;
  if (leftClicked && IsButtonHeld(RightButton)) rightClicked = 1;
  if (leftClicked && middleClicked && rightClicked && !pageShown) pageFading = 1;
  FadeOutPage(2, nullptr);
  bool typed = false;
  if (typeDelay != -1) {
    typed = TypePage();
    pageFading = 0;
  }
  // The page's last character is typed on the next page.
  if (!typed || typeIndex != typeEnd) return;
  page = 3;
  pageShown = 0;
}

void IntroClass::UpdatePage3() {
  UnlockFiring();
  // The test is for equality so that the fade starts once. With a "from 240 on" test, the last
  // page would fade and be typed anew again and again.
  if (page3Frames == LastPageSteps) pageFading = 1;
  FadeOutPage(3, nullptr);
  if (typeDelay != -1) {
    TypePage();
    pageFading = 0;
  }
}

void IntroClass::FadeInPauseMenu() {
  pauseMenu.UpdateLook();
  ShowHints(false);
}

bool IntroClass::IsEnterTriggered(float) { return IsKeyTriggered(Key::Return); }

void IntroClass::StartLevel1(float) { LevelRequests::StartLevel1(); }

Vantrel::StateCallback<IntroClass> IntroClass::LevelSMAction(LevelSM::Hook hook) {
  return hook == LevelSM::Hook::StartLevel1 ? &IntroClass::StartLevel1 : nullptr;
}

Vantrel::StateCondition<IntroClass> IntroClass::LevelSMCondition(LevelSM::Hook hook) {
  return hook == LevelSM::Hook::IsEnterTriggered ? &IntroClass::IsEnterTriggered : nullptr;
}
