#include "MyGame_LevelNames.h"
#include "MyGame_MyGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Engine_Main.h"
#include "GamePhysicsSettings.h"
#include "Gui_HUD.h"
#include "Input_KeyTable.h"
#include "MyGameTestSupport.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ArmClass.h"
#include "MyGame_OpeningClass.h"
#include "OS_Backend.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Game.h"

namespace MyGameTest {
namespace {

constexpr std::uint32_t OpeningIndex = LevelNames::IndexOf("Opening");

namespace Key = Input::KeyCode;

constexpr int M = Key::Letter('M');
constexpr int R = Key::Letter('R');

const char* const PauseMenuObjects[] = {"menu", "restart", "returnToMain", "levelSelect", "creditsToggle"};

class MyGameTest : public MyGameTestBase {
 protected:
  bool Visible(const char* name) const {
    const auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(name);
    return sprite && sprite->GetVisible();
  }
  Vantrel::Sprite* Sprite(const char* name) const { return Vantrel::FindObjectByName<Vantrel::Sprite>(name); }
};

// The pause menu's animation: eight frames, so a jump back to frame 0 shows.
Vantrel::Sprite::AnimationList MenuAnimation() {
  using GameAssets::FrameGridSheet;
  const std::vector<float> times(FrameGridSheet::Columns * FrameGridSheet::Rows, 1.0f);
  Core::SmartPtr<Vantrel::SpriteAnimation> grid(ENGINE_NEW Vantrel::SpriteAnimation(
      Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName, FrameGridSheet::Columns,
      FrameGridSheet::Rows, times));
  return {grid};
}

// What the game's step hook finds in a play level: the load screen, the fade, the
// pause menu (all hidden), the aim line and a visible arm.
void PlayLevelFixture(MyLevelFactory& factory, std::uint32_t index, int layer) {
  LoadScreenEverywhere(factory, index, layer);
  if (layer == 0) {
    AddSprite(*factory.hudLayer, "fadeBlack", false);
    auto* menu = ENGINE_NEW Vantrel::Sprite(MenuAnimation());
    menu->SetName("menu");
    menu->SetVisible(false);
    factory.hudLayer->AddGameObject(menu);
    for (const char* name : PauseMenuObjects) {
      if (std::string(name) != "menu") AddSprite(*factory.hudLayer, name, false);
    }
  }
  if (layer == 1) {
    AddSprite(*factory.layer1, "trackLine", false);
    AddSprite<ArmClass>(*factory.layer1, "arm", true);
  }
}

// ---- start-up ----

TEST_F(MyGameTest, TheFirstPassShowsMenuBehindItsLoadScreenAndTheFirstStepStartsOpening) {
  Start();
  EXPECT_TRUE(harness->RunPass());
  EXPECT_EQ(LevelName(), "Menu");
  EXPECT_TRUE(Visible("loadScreen"));
  EXPECT_TRUE(game->IsLevelChangePending());
  EXPECT_EQ(game->GetRequestedLevelIndex(), 8);
  EXPECT_TRUE(game->IsFullScreen());
  EXPECT_TRUE(game->inputLocked);
  EXPECT_TRUE(game->fireLocked);
  // The harness's second pass measures no time; the first step changes the level.
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Menu");
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Opening");
  EXPECT_FALSE(game->IsLevelChangePending());
  EXPECT_TRUE(game->IsStepClockRestarted());
  // Full screen was asked for once, and stays.
  harness->RunPasses(10);
  EXPECT_TRUE(game->IsFullScreen());
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

TEST_F(MyGameTest, SetsTheEngineUpForTheGame) {
  OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
  Vantrel::Game* running = harness->StartApplication(&CreateGameApplication, "ignored");
  game = dynamic_cast<MyGame*>(running);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(MyGame::GetInstance(), game);
  EXPECT_NE(dynamic_cast<MyLevelFactory*>(game->GetLevelFactory()), nullptr);
  EXPECT_EQ(game->GetStartingLevelIndex(), 0);
  EXPECT_EQ(game->GetDesiredFrameRate(), 60.0);
  EXPECT_TRUE(game->IsFrameRateLocked());
  EXPECT_EQ(game->GetMasterVolume(), 1.0f);
  EXPECT_EQ(game->GetPhysicsEngine()->GetScale(), GamePhysics::Scale);
  EXPECT_EQ(game->GetPhysicsEngine()->GetAccuracy(), GamePhysics::Accuracy);
  EXPECT_TRUE(game->GetRenderer()->IsVSync());

  const OS::WindowHandle window = game->GetWindow().GetHandle();
  EXPECT_EQ(game->GetTitle(), "Z.E.P.T.");
  EXPECT_EQ(OS::Headless::GetWindowTitle(window), "Z.E.P.T.");
  int iconWidth = 0;
  int iconHeight = 0;
  EXPECT_TRUE(OS::Headless::GetWindowIconSize(window, iconWidth, iconHeight));
  EXPECT_FALSE(game->IsFullScreen());

  harness->RunPass();
  EXPECT_TRUE(game->IsFullScreen());
  // The headless screen has no letterbox: the client stays the game's 800 x 600.
  int width = 0;
  int height = 0;
  ASSERT_TRUE(OS::GetWindowSystem().GetClientSize(window, width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  // Closing the window ends the run.
  OS::GetWindowSystem().RequestClose(window);
  EXPECT_FALSE(harness->RunPass());
}

TEST_F(MyGameTest, StepsReadTheInputDevices) {
  Boot();
  harness->PressKey(Key::Space);
  harness->RunPass();
  EXPECT_TRUE(game->GetKeyboard()->IsTriggered(Key::Space));
  harness->MoveMouse(100, 50);
  harness->RunPass();
  EXPECT_EQ(game->GetMouse()->GetPositionX(), 100);
  EXPECT_EQ(game->GetMouse()->GetPositionY(), 50);
}

// Fields no start-up step writes start clear, and start-up clears the rest
// whatever they held.
TEST_F(MyGameTest, StartUpClearsEveryFlag) {
  Start();
  EXPECT_EQ(game->level1TitlePending, 0);
  EXPECT_EQ(game->openingStep, nullptr);
  game->muted = 1;
  game->endingShown = 1;
  game->juggleCounter = 7;
  game->paused = 1;
  harness->RunPass();
  EXPECT_EQ(game->muted, 0);
  EXPECT_EQ(game->endingShown, 0);
  EXPECT_EQ(game->juggleCounter, 0);
  EXPECT_EQ(game->paused, 0);
  EXPECT_EQ(game->level1TitlePending, 0);
  EXPECT_EQ(game->openingStep, &OpeningClass::sequenceStep);
  EXPECT_EQ(game->openingStepEntry, &OpeningClass::stepChanged);
  EXPECT_EQ(game->levelCount, 10);
}

// ---- keys ----

// Escape by level: where it leads, and what it does to the pause flag. The
// credits screen leaves by its own fade-out, from the next step on (at once
// here, where it has no cover).
TEST_F(MyGameTest, EscapeByLevel) {
  struct Case {
    const char* level;
    const char* leadsTo;  // null: stays
    bool loadScreenShown;
    bool changeAtOnce;
  };
  const Case cases[] = {
      {"Menu", nullptr, false, false},       {"MainCredits", "Menu", false, false},
      {"LevelSelect", "Menu", true, true},   {"Opening", "Menu", true, true},
      {"End", "Menu", true, true},           {"EndCredits", "Menu", true, true},
      {"AltEnd", "EndCredits", true, true},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GoTo(c.level);
    ASSERT_EQ(LevelName(), c.level);
    game->paused = 1;
    harness->PressKey(Key::Escape);
    harness->RunPass();
    harness->ReleaseKey(Key::Escape);
    EXPECT_EQ(game->paused, 0);
    EXPECT_EQ(Visible("loadScreen"), c.loadScreenShown);
    EXPECT_EQ(game->IsLevelChangePending(), c.changeAtOnce);
    harness->RunPasses(2);
    EXPECT_EQ(LevelName(), c.leadsTo ? c.leadsTo : c.level);
    // A quiet pass follows a change.
    if (c.leadsTo) harness->RunPass();
  }
}

TEST_F(MyGameTest, EscapeOpensAndClosesThePauseMenuInThePlayLevelsAndIntro) {
  Boot(&PlayLevelFixture);
  for (const char* level : {"Level_3", "Intro", "Level_10"}) {
    SCOPED_TRACE(level);
    GoTo(level);
    Sprite("menu")->SetCurrentFrameIndex(5, false);
    Tap(Key::Escape);
    EXPECT_EQ(game->paused, 1);
    for (const char* name : PauseMenuObjects) EXPECT_TRUE(Visible(name)) << name;
    EXPECT_EQ(Sprite("menu")->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(game->IsLevelChangePending());
    Tap(Key::Escape);
    EXPECT_EQ(game->paused, 0);
    for (const char* name : PauseMenuObjects) EXPECT_FALSE(Visible(name)) << name;

    // Not while the level fades in or out.
    Sprite("fadeBlack")->SetVisible(true);
    Tap(Key::Escape);
    EXPECT_EQ(game->paused, 0);
    EXPECT_FALSE(Visible("menu"));
    game->paused = 1;
    Tap(Key::Escape);
    EXPECT_EQ(game->paused, 1);
    game->paused = 0;
  }
}

// The pause flag belongs to the level scripts across a level change.
TEST_F(MyGameTest, PausedAndMutedSurviveLevelChanges) {
  Boot(&PlayLevelFixture);
  GoTo("Level_2");
  Tap(Key::Escape);
  Tap(M);
  ASSERT_EQ(game->paused, 1);
  ASSERT_EQ(game->muted, 1);
  // A level without a script of its own: the game alone leaves the flag.
  factory->levelObject = &FixtureFactory::PlainLevel;
  GoTo("Level_4");
  EXPECT_EQ(game->paused, 1);
  EXPECT_EQ(game->muted, 1);
}

TEST_F(MyGameTest, MTogglesMuteOncePerPress) {
  Boot();
  harness->PressKey(M);
  harness->RunPasses(10);
  EXPECT_EQ(game->muted, 1);
  harness->ReleaseKey(M);
  harness->RunPass();
  Tap(M);
  EXPECT_EQ(game->muted, 0);
}

TEST_F(MyGameTest, F12TogglesFullScreen) {
  Boot();
  ASSERT_TRUE(game->IsFullScreen());
  Tap(Key::F12);
  EXPECT_FALSE(game->IsFullScreen());
  Tap(Key::F12);
  EXPECT_TRUE(game->IsFullScreen());
}

// R rebuilds the level behind its load screen, except where a restart would
// make no sense; the restarted "Level_1" skips its title sequence.
TEST_F(MyGameTest, RRestartsEveryLevelButTheMenusAndEndings) {
  struct Case {
    const char* level;
    bool restarts;
  };
  const Case cases[] = {
      {"Menu", false},  {"LevelSelect", false}, {"End", false},     {"EndCredits", false}, {"Opening", true},
      {"Intro", true},  {"AltEnd", true},       {"MainCredits", true}, {"Level_1", true},  {"Level_6", true},
  };
  int builds[MyLevelFactory::LevelCount] = {};
  Boot([&builds](MyLevelFactory& made, std::uint32_t index, int layer) {
    LoadScreenEverywhere(made, index, layer);
    if (layer == 0) ++builds[index];
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GoTo(c.level);
    const int index = game->GetCurrentLevelIndex();
    const int before = builds[index];
    game->level1TitlePending = 1;
    harness->PressKey(R);
    harness->RunPass();
    harness->ReleaseKey(R);
    EXPECT_EQ(game->IsLevelChangePending(), c.restarts);
    EXPECT_EQ(Visible("loadScreen"), c.restarts);
    EXPECT_EQ(game->level1TitlePending, c.restarts ? 0 : 1);
    harness->RunPasses(2);
    EXPECT_EQ(LevelName(), c.level);
    EXPECT_EQ(builds[index], before + (c.restarts ? 1 : 0));
  }
}

TEST_F(MyGameTest, SpaceAdvancesTheOpeningByOneStepAndNothingElsewhere) {
  // A plain level in the opening's place: only the step hook moves the step.
  Start();
  factory->levelObject = [](std::uint32_t index) -> Vantrel::Level* {
    return index == OpeningIndex ? FixtureFactory::PlainLevel(index) : nullptr;
  };
  harness->RunPasses(4);
  ASSERT_EQ(LevelName(), "Opening");
  OpeningClass::sequenceStep = 3;
  OpeningClass::stepChanged = 0;
  harness->PressKey(Key::Space);
  harness->RunPasses(5);
  harness->ReleaseKey(Key::Space);
  harness->RunPass();
  EXPECT_EQ(OpeningClass::sequenceStep, 4);
  EXPECT_EQ(OpeningClass::stepChanged, 1);

  OpeningClass::stepChanged = 0;
  GoTo("Level_1");
  Tap(Key::Space);
  EXPECT_EQ(OpeningClass::sequenceStep, 4);
  EXPECT_EQ(OpeningClass::stepChanged, 0);
}

// Every step unlocks the player but in "Intro" and "Menu", and shows the aim
// line while the arm is visible.
TEST_F(MyGameTest, LocksClearEachStepOutsideTheIntroAndMenu) {
  Boot(&PlayLevelFixture);
  for (const char* level : {"Intro", "Menu", "Level_5", "Opening"}) {
    SCOPED_TRACE(level);
    GoTo(level);
    const bool keeps = std::string(level) == "Intro" || std::string(level) == "Menu";
    game->inputLocked = 1;
    game->fireLocked = 1;
    harness->RunPass();
    EXPECT_EQ(game->inputLocked, keeps ? 1 : 0);
    EXPECT_EQ(game->fireLocked, keeps ? 1 : 0);
    EXPECT_EQ(Visible("trackLine"), !keeps);
  }
  GoTo("Level_5");
  Sprite("arm")->SetVisible(false);
  Sprite("trackLine")->SetVisible(false);
  harness->RunPass();
  EXPECT_FALSE(Visible("trackLine"));
}

TEST_F(MyGameTest, TheGameHidesTheHudCursorEveryStep) {
  Boot();
  GUI::HUD& hud = game->GetHUD();
  hud.ShowCursor(true);
  harness->RunPass();
  EXPECT_FALSE(hud.IsCursorVisible());
}

// ---- endings ----

class EndingTest : public MyGameTest {
 protected:
  void CompleteAllButLast(bool everyPhoto) {
    for (int k = 0; k < 10; ++k) {
      game->completedLevels[k] = k < 9 ? 1 : 0;
      game->photos[k] = everyPhoto ? 1 : (k == 4 ? 0 : 1);
    }
  }
  // The level script of "Level_10" finishing.
  void FinishTheLastLevel() {
    GoTo("Level_10");
    game->completedLevels[9] = 1;
    game->FinishLevel(99);
  }
};

TEST_F(EndingTest, EveryPhotoLeadsThroughTheNextLevelToAltEndOnceAndThenNoEnd) {
  Boot();
  CompleteAllButLast(true);
  FinishTheLastLevel();
  harness->RunPass();
  EXPECT_EQ(LevelName(), "LevelSelect");
  // One step after the next level starts, the ending is asked for.
  EXPECT_TRUE(game->IsLevelChangePending());
  EXPECT_EQ(game->GetRequestedLevelIndex(), 13);
  EXPECT_EQ(game->altEndingShown, 1);
  EXPECT_EQ(game->endingShown, 1);
  harness->RunPasses(3);
  EXPECT_EQ(LevelName(), "AltEnd");
  GoTo("EndCredits");
  GoTo("Menu");
  harness->RunPasses(5);
  EXPECT_EQ(LevelName(), "Menu");
  EXPECT_FALSE(game->IsLevelChangePending());
}

TEST_F(EndingTest, AMissingPhotoLeadsToEndOnce) {
  Boot();
  CompleteAllButLast(false);
  FinishTheLastLevel();
  harness->RunPass();
  EXPECT_EQ(LevelName(), "LevelSelect");
  EXPECT_EQ(game->GetRequestedLevelIndex(), 11);
  EXPECT_EQ(game->altEndingShown, 0);
  harness->RunPasses(3);
  EXPECT_EQ(LevelName(), "End");
  // Finishing another level later asks for no second ending.
  game->FinishLevel(3);
  harness->RunPasses(5);
  EXPECT_EQ(LevelName(), "Level_3");
  EXPECT_FALSE(game->IsLevelChangePending());
}

TEST_F(EndingTest, AProgressResetReArmsTheEndings) {
  Boot();
  CompleteAllButLast(false);
  FinishTheLastLevel();
  harness->RunPasses(4);
  ASSERT_EQ(LevelName(), "End");
  game->ResetProgress();
  EXPECT_EQ(game->endingShown, 0);
  CompleteAllButLast(false);
  FinishTheLastLevel();
  harness->RunPasses(4);
  EXPECT_EQ(LevelName(), "End");
}

// ---- services ----

// A cursor sprite and a button whose rectangles overlap.
void CursorOverButton(MyLevelFactory& factory, std::uint32_t index, int layer) {
  LoadScreenEverywhere(factory, index, layer);
  if (layer != 1) return;
  static const std::unique_ptr<Collision2D::CollisionActor> actor =
      CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(20.0f));
  for (const char* name : {"mouseCursor", "btnStart"}) {
    auto* sprite = ENGINE_NEW Vantrel::Sprite();
    sprite->SetName(name);
    sprite->SetPosition(std::string(name) == "btnStart" ? 10.0f : 0.0f, 0.0f);
    Collision2D::DynamicObject* shape = CollisionTest::NewBox(*actor, 0);
    // Tested while neither moves, as a cursor over a button at rest.
    shape->SetUpdateOnIdle(true);
    sprite->AddCollision(shape, factory.layer1->GetCollisionLayerIndex());
    factory.layer1->AddGameObject(sprite);
  }
}

TEST_F(MyGameTest, AClickCountsOnlyInThePressStepOverTheNamedSprite) {
  Boot(&CursorOverButton);
  // The pointer where the cursor sprite stands: the view's middle.
  harness->MoveMouse(400, 300);
  harness->RunPasses(2);
  ASSERT_TRUE(Sprite("mouseCursor")->GetCollisionResults().IsCollidedWithSprite("btnStart", false));
  EXPECT_FALSE(game->IsMouseCursorOverClicked("btnStart"));
  harness->PressMouseButton(0);
  harness->RunPass();
  EXPECT_TRUE(game->IsMouseCursorOverClicked("btnStart"));
  EXPECT_FALSE(game->IsMouseCursorOverClicked("btnOther"));
  harness->RunPass();
  EXPECT_FALSE(game->IsMouseCursorOverClicked("btnStart"));
  harness->ReleaseMouseButton(0);
  harness->RunPass();

  // Without a cursor sprite nothing is clicked.
  Sprite("mouseCursor")->SetName("cursorGone");
  harness->PressMouseButton(0);
  harness->RunPass();
  EXPECT_FALSE(game->IsMouseCursorOverClicked("btnStart"));
}

// ---- without a level ----

// A factory that makes no level for "Opening": the game runs on with no
// current level, where only mute and full screen act.
TEST_F(MyGameTest, WithoutALevelOnlyMuteAndFullScreenAct) {
  std::vector<Harness::TestLevelFactory::Entry> levels{
      {"Menu", [](std::uint32_t) { return ENGINE_NEW Vantrel::Level(); }},
      {"Opening", [](std::uint32_t) { return static_cast<Vantrel::Level*>(nullptr); }},
  };
  game = &harness->Start<MyGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
  harness->RunPasses(4);
  ASSERT_EQ(game->GetCurrentLevel(), nullptr);
  ASSERT_EQ(harness->GetReports().size(), 1u);
  game->allLevelsCompleted = 1;
  Tap(M);
  EXPECT_EQ(game->muted, 1);
  const bool fullScreen = game->IsFullScreen();
  Tap(Key::F12);
  EXPECT_NE(game->IsFullScreen(), fullScreen);
  game->paused = 1;
  game->inputLocked = 1;
  Tap(Key::Escape);
  Tap(R);
  EXPECT_EQ(game->paused, 1);
  EXPECT_EQ(game->inputLocked, 1);
  EXPECT_EQ(game->endingShown, 0);
  EXPECT_FALSE(game->IsLevelChangePending());
  EXPECT_FALSE(game->IsMouseCursorOverClicked("btnStart"));
}

}  // namespace
}  // namespace MyGameTest
