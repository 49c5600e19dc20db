#include "MyGame_Level1Class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Input_KeyTable.h"
#include "PlayLevelTestSupport.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

constexpr const char* Title = "TUTORIAL LEVEL 1 : PROPEL YOURSELF TO THE FLICKERING EXIT.";
constexpr int TitleLength = 58;

class Level1Test : public PlayLevelTestBase {};

// ---- the start ----

// From a menu: the door light's flicker runs to its end with everything
// still black, then the fade and the border go together while the music
// rises, and the flag clears in the fade's last step.
TEST_F(Level1Test, FromAMenuTheFlickerEndsThenTheScreenFadesIn) {
  EnterLevel1(true);
  Vantrel::Sprite& fade = Sprite("fadeBlack");
  Vantrel::Sprite& border = Sprite("blackBorderHUD");
  Vantrel::Sprite& flicker = Sprite("doorLightFlicker");
  int flickerSteps = 0;
  bool endedBeforeStep = false;
  while (fade.GetOpacity() == 1.0f && flickerSteps < 200) {
    ASSERT_TRUE(flicker.GetVisible());
    endedBeforeStep = flicker.IsEndOfAnimation();
    harness->RunPass();
    ++flickerSteps;
  }
  // The fade starts in the first step that finds the flicker at its end.
  EXPECT_TRUE(endedBeforeStep);
  EXPECT_FALSE(flicker.GetLoop());
  EXPECT_FALSE(flicker.GetVisible());
  EXPECT_GE(flickerSteps, Level1Scene::FlickerFrames * 6);

  Vantrel::Sound* music = Sound("lvlFX");
  ASSERT_NE(music, nullptr);
  int fadeSteps = 1;
  int rises = 1;
  float expected = 1.0f - Level1Class::EntryFadePerStep;
  EXPECT_EQ(fade.GetOpacity(), expected);
  while (game->level1TitlePending && fadeSteps < 300) {
    const float before = Level().musicVolume;
    harness->RunPass();
    ++fadeSteps;
    expected -= Level1Class::EntryFadePerStep;
    ASSERT_EQ(border.GetOpacity(), expected) << fadeSteps;
    if (Level().musicVolume != before) ++rises;
    // Until the screen is clear the level sets the music's volume.
    if (fade.GetOpacity() > 0.0f) {
      ASSERT_EQ(music->GetVolume(), Level().musicVolume) << fadeSteps;
    }
  }
  EXPECT_EQ(fadeSteps, 125);
  EXPECT_FALSE(fade.GetVisible());
  EXPECT_EQ(rises, 71);
  EXPECT_EQ(Level().musicVolume, 0.70999962f);
  // From then on the sound objects hold it.
  EXPECT_EQ(music->GetVolume(), 0.7f);
  EXPECT_TRUE(Sprite("levelTextSquare").GetVisible());
  EXPECT_EQ(Level().typeDelay, 180 - 1);
}

// Typed one character every third step, the cursor block moving on past
// each letter and waiting over each space, and the block gone after its
// hold. Typing starts 180 steps after the step in which the (hidden) fade
// ended.
TEST_F(Level1Test, TheTitleIsTypedWholeOneCharacterEveryThirdStep) {
  EnterLevel1(false);
  Vantrel::Sprite& cursor = Sprite("levelTextSquare");
  int step = 0;
  int fadeEnd = -1;
  std::vector<int> typedAt;
  // The characters after which the cursor moved right, stayed, or went back.
  std::string movedOn, stayed, wentBack;
  int hiddenAt = -1;
  while (hiddenAt < 0 && step < 1000) {
    const std::size_t before = TypedTitle().size();
    const float cursorBefore = cursor.GetPositionX();
    harness->RunPass();
    ++step;
    if (fadeEnd < 0 && !Level().fadingIn) fadeEnd = step;
    if (TypedTitle().size() != before) {
      typedAt.push_back(step);
      const char typed = TypedTitle()[TypedTitle().size() - 1];
      const float moved = cursor.GetPositionX() - cursorBefore;
      (moved > 0.0f ? movedOn : moved == 0.0f ? stayed : wentBack) += typed;
    }
    if (!typedAt.empty() && !cursor.GetVisible()) hiddenAt = step;
  }
  ASSERT_EQ(typedAt.size(), static_cast<std::size_t>(TitleLength));
  EXPECT_EQ(TypedTitle(), Title);
  EXPECT_EQ(typedAt.front() - fadeEnd, 180);
  for (std::size_t i = 1; i < typedAt.size(); ++i) EXPECT_EQ(typedAt[i] - typedAt[i - 1], 3) << i;
  EXPECT_EQ(movedOn.size() + stayed.size(), static_cast<std::size_t>(TitleLength));
  EXPECT_EQ(movedOn.find(' '), std::string::npos) << movedOn;
  EXPECT_EQ(stayed, std::string(9, ' '));
  EXPECT_EQ(wentBack, "");
  // The two steps of the last gap, then 180 steps of hold.
  EXPECT_EQ(hiddenAt - typedAt.back(), 2 + 180 + 1);
}

// Without the entry sequence the screen is clear from the first step, yet
// the hidden fade still raises the music for 51 steps.
TEST_F(Level1Test, ARestartShowsNoFadeAndTheHiddenFadeTimesTheMusic) {
  EnterLevel1(true);
  Steps(10);
  ASSERT_EQ(game->level1TitlePending, 1);
  Tap(Key::Letter('R'));
  harness->RunPass();
  ASSERT_EQ(LevelName(), "Level_1");
  ASSERT_EQ(game->level1TitlePending, 0);
  harness->RunPass();
  EXPECT_FALSE(Sprite("fadeBlack").GetVisible());
  EXPECT_FALSE(Sprite("doorLightFlicker").GetVisible());
  EXPECT_FALSE(Sprite("blackBorderHUD").GetVisible());
  EXPECT_TRUE(Sprite("doorLight").GetVisible());
  EXPECT_TRUE(Sprite("level1Text").GetVisible());
  int rises = 1;
  while (Level().fadingIn && rises < 100) {
    harness->RunPass();
    ++rises;
  }
  EXPECT_EQ(rises, 51);
  EXPECT_NEAR(Level().musicVolume, 0.51f, 1e-5f);
  EXPECT_EQ(Level().typeDelay, 179);
}

TEST_F(Level1Test, TheEntrySequenceTakesAMissingDoorLightAsEnded) {
  Level1Scene::Options options;
  options.omit = {"doorLightFlicker"};
  EnterLevel1(true, options);
  // The level's first step ran with the change.
  EXPECT_EQ(Sprite("fadeBlack").GetOpacity(), 1.0f - Level1Class::EntryFadePerStep);
}

// Typing and its sound stop while paused and go on from the same character.
TEST_F(Level1Test, PausingHoldsTheTitleAndItsCursor) {
  EnterLevel1(false);
  while (TypedTitle().size() < 5) harness->RunPass();
  Tap(Key::Escape);
  ASSERT_EQ(game->paused, 1);
  const Core::String typed = TypedTitle();
  Steps(30);
  EXPECT_EQ(TypedTitle(), typed);
  EXPECT_TRUE(Sprite("levelTextSquare").IsPaused());
  Tap(Key::Escape);
  ASSERT_EQ(game->paused, 0);
  Steps(3);
  EXPECT_EQ(TypedTitle(), Core::String(Title).substr(0, typed.size() + 1));
}

// ---- the completion ----

TEST_F(Level1Test, TheExitCompletesTheLevelAndFinishesInStep34) {
  EnterLevel1(false);
  Steps(60);
  PutExitOnPusher();
  harness->RunPass();
  EXPECT_EQ(Machine().currentState, 0);
  harness->RunPass();
  ASSERT_EQ(Machine().currentState, 1);
  EXPECT_EQ(Machine().states[1]->name, "Level2");
  EXPECT_EQ(game->completedLevels[0], 1);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(game->completedLevels[k], 0);
  Vantrel::Sprite& fade = Sprite("fadeBlack");
  float expected = 0.03f;
  EXPECT_EQ(fade.GetOpacity(), expected);
  EXPECT_TRUE(fade.GetVisible());
  std::vector<std::uint8_t> file(40, 0);
  file[0] = 1;
  int step = 1;
  while (fade.GetOpacity() < 1.0f) {
    // Locked for the rest of each step, and the level already written
    // finished.
    ASSERT_EQ(game->inputLocked, 1) << step;
    ASSERT_EQ(game->fireLocked, 1) << step;
    ASSERT_EQ(LevelsFileBytes(), file) << step;
    ASSERT_FALSE(Sprite("loadScreen").GetVisible()) << step;
    harness->RunPass();
    ++step;
    expected += 0.03f;
    ASSERT_EQ(fade.GetOpacity(), expected) << step;
  }
  EXPECT_EQ(step, 34);
  // FinishLevel unlocked the player and wrote the file again in this step.
  EXPECT_EQ(game->inputLocked, 0);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  EXPECT_EQ(LevelsFileBytes(), file);
  EXPECT_TRUE(game->IsLevelChangePending());
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_2");
}

// The level is finished for good at the exit's touch: a game that ends
// during the fade (a close, a signal or a lost display end it before the
// fade does) starts next time with the level ticked.
TEST_F(Level1Test, AGameEndedDuringTheFadeStartsAgainWithTheLevelTicked) {
  EnterLevel1(false);
  Steps(60);
  ReachExit();
  Steps(10);
  ASSERT_LT(Sprite("fadeBlack").GetOpacity(), 1.0f);
  ASSERT_FALSE(game->IsLevelChangePending());
  harness->Shutdown();
  harness = std::make_unique<Harness::GameHarness>();
  OS::Headless::SetDocumentsDirectory(documents.string());
  Boot();
  EXPECT_EQ(game->completedLevels[0], 1);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(game->completedLevels[k], 0);
}

// The completion fade starts from the music volume the start fade left and
// stops at its last non-negative step; the door light comes back and fades.
TEST_F(Level1Test, TheCompletionFadesTheMusicFromItsStoredVolume) {
  EnterLevel1(false);
  Steps(60);
  ASSERT_NEAR(Level().musicVolume, 0.51f, 1e-5f);
  ReachExit();
  EXPECT_NEAR(Level().musicVolume, 0.48f, 1e-5f);
  EXPECT_EQ(Sound("lvlFX")->GetVolume(), Level().musicVolume);
  EXPECT_TRUE(Sprite("doorLightFlicker").GetVisible());
  EXPECT_EQ(Sprite("doorLightFlicker").GetOpacity(), 1.0f - 0.03f);
  Steps(20);
  const float last = Sound("lvlFX")->GetVolume();
  EXPECT_GE(last, 0.0f);
  EXPECT_LT(Level().musicVolume, 0.0f);
  Steps(5);
  EXPECT_EQ(Sound("lvlFX")->GetVolume(), last);
}

TEST_F(Level1Test, ADyingPusherAtTheExitDoesNotCompleteTheLevel) {
  struct Case {
    const char* name;
    std::int32_t animation;
    bool completes;
  };
  const Case cases[] = {
      {"alive", PusherClass::IdleAnimation, true},
      {"dead", PusherClass::DeathAnimation, false},
      {"electrocuted", PusherClass::ElectrocutedAnimation, false},
      {"crushed", PusherClass::CrushedAnimation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterLevel1(false);
    Steps(2);
    Pusher()->SetCurrentAnimationIndex(c.animation, true);
    ReachExit();
    Steps(2);
    EXPECT_EQ(Machine().currentState, c.completes ? 1 : 0);
    EXPECT_EQ(game->completedLevels[0], c.completes ? 1 : 0);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

TEST_F(Level1Test, WithoutAPusherTheExitIsNeverReached) {
  Level1Scene::Options options;
  options.pusher = false;
  EnterLevel1(false, options);
  Steps(5);
  EXPECT_FALSE(Level().IsPusherAtExit(0.0f));
  EXPECT_EQ(Machine().currentState, 0);
}

// A missing "fadeBlack" counts as opaque: the level finishes in the
// completion's first step.
TEST_F(Level1Test, WithoutTheBlackFadeTheCompletionFinishesAtOnce) {
  Level1Scene::Options options;
  options.omit = {"fadeBlack"};
  EnterLevel1(false, options);
  Steps(2);
  ReachExit();
  EXPECT_EQ(Machine().currentState, 1);
  EXPECT_TRUE(game->IsLevelChangePending());
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_2");
}

// ---- the record ----

// The level's record, the machine's and the level's own fields; a
// registry-made level reads it back to the same bytes and goes on with the
// completion.
TEST_F(Level1Test, ALevelSavedMidCompletionLoadsAndGoesOnFading) {
  EnterLevel1(false);
  Steps(60);
  ReachExit();
  Steps(10);
  Core::MemoryFile first;
  Level().Save(first);
  Core::MemoryFile machineOnly;
  Machine().Save(machineOnly);
  Core::MemoryFile levelOnly;
  Level().Vantrel::Level::Save(levelOnly);
  const std::vector<std::uint8_t>& bytes = first.GetBuffer().bytes;
  const auto machineAt = static_cast<std::ptrdiff_t>(levelOnly.GetBuffer().bytes.size());
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(machineAt) + 57u);
  EXPECT_EQ(machineOnly.GetBuffer().bytes.size(), 57u);
  EXPECT_TRUE(std::equal(machineOnly.GetBuffer().bytes.begin(), machineOnly.GetBuffer().bytes.end(),
                         bytes.begin() + machineAt));

  const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("Level1Class"));
  auto* loaded = dynamic_cast<Level1Class*>(made.Get());
  ASSERT_NE(loaded, nullptr);
  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  loaded->Load(reader);
  ASSERT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  Core::MemoryFile second;
  loaded->Save(second);
  EXPECT_EQ(second.GetBuffer().bytes, bytes);
  EXPECT_EQ(loaded->GetLevelSM()->currentState, 1);
  EXPECT_EQ(loaded->GetLevelSM()->firstUpdate, 0);

  // Its machine steps the completion on, not the wait for the exit.
  const float before = Sprite("fadeBlack").GetOpacity();
  loaded->GetLevelSM()->Update(1.0f / 60.0f);
  EXPECT_EQ(Sprite("fadeBlack").GetOpacity(), before + 0.03f);
  EXPECT_EQ(loaded->GetLevelSM()->currentState, 1);
}

// A level object has its start values before OnStart: a loaded one never
// reads anything undefined.
TEST(Level1Class, AFreshLevelHoldsItsStartValues) {
  const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("Level1Class"));
  const auto& level = dynamic_cast<const Level1Class&>(*made);
  EXPECT_STREQ(level.GetClassName(), "Level1Class");
  EXPECT_EQ(level.GetClassSize(), static_cast<int>(sizeof(Level1Class)));
  EXPECT_EQ(level.titleText, Title);
  EXPECT_EQ(level.titleEnd, TitleLength - 1);
  EXPECT_EQ(level.typeIndex, 0);
  EXPECT_EQ(level.typeDelay, -1);
  EXPECT_TRUE(level.typedText.empty());
  EXPECT_TRUE(level.firstFrame);
  EXPECT_TRUE(level.fadingIn);
  EXPECT_EQ(level.titleHold, 0);
  EXPECT_EQ(level.musicVolume, 0.0f);
  EXPECT_EQ(level.pauseMenu.selection, 1);
  EXPECT_FALSE(level.pauseMenu.keysEnabled);
  EXPECT_FALSE(level.pauseMenu.keyboardSelecting);
  EXPECT_TRUE(level.boxHasGravity);
  EXPECT_EQ(level.GetLevelSM()->name, "levelSM");
  EXPECT_EQ(level.GetLevelSM()->GetOwner(), &level);
}

}  // namespace
}  // namespace MyGameTest
