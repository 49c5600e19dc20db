/*
 * Holds the ten-level game's play level rows against expected tables, one level at a time. Each
 * test enters a level through the fixture, drives it with single passes and reads the result from
 * its sounds, sprites, title, state machine and update stages. Most loops end by replacing the
 * harness, so that every level starts in a fresh game. Expected step counts depend on the state in
 * which a phase begins, which is why the start fade is finished before a completion is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MyGame_Level10Class.h"
#include "MyGame_Level2Class.h"
#include "MyGame_Level3Class.h"
#include "MyGame_Level4Class.h"
#include "MyGame_Level5Class.h"
#include "MyGame_Level6Class.h"
#include "MyGame_Level7Class.h"
#include "MyGame_Level8Class.h"
#include "MyGame_Level9Class.h"
#include "MyGame_LevelNames.h"
#include "PlayLevelsFixture.h"

// What every play level's row makes of it: its sounds, its title, the order
// of its update stages, its completion, and the box and hazards a pause holds.
namespace MyGameTest {
namespace {

using namespace PlayLevels;

// One level's expected results. The sounds are compared as a whole list, so their order matters
// too, and a sound missing from the looping list must not loop.
struct LevelCase {
  const PlayLevelRow* row;
  std::size_t typedLength;
  std::vector<std::string> sounds;
  std::vector<std::string> looping;
  // Steps of the completion, and the step that finds "fadeBlack" opaque.
  int completionSteps;
  // Equal numbers, as in 21 and 21, describe a level that ends as soon as its screen is black.
  // With 35 and 52 the level runs on for 17 more steps after black.
  int blackAt;
  const char* next;
};

const std::vector<LevelCase>& Levels() {
  static const std::vector<LevelCase> cases = {
      {&level2Row, 51, {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX"},
       {"lvlFX"}, 21, 21, "Level_3"},
      {&level3Row, 59, {"lvlFX", "typeFX", "electric2FX", "electric3FX"}, {"lvlFX", "electric3FX"}, 52, 35, "Level_4"},
      {&level4Row, 33, {"lvlFX", "typeFX", "chainFX"}, {"lvlFX"}, 52, 35, "Level_5"},
      {&level5Row, 62, {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX"},
       {"lvlFX"}, 52, 21, "Level_6"},
      {&level6Row, 32,
       {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX", "electric2FX",
        "electric3FX"},
       {"lvlFX", "electric2FX"}, 52, 35, "Level_7"},
      {&level7Row, 31,
       {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX", "WeightPlatFX"},
       {"lvlFX"}, 52, 35, "Level_8"},
      {&level8Row, 57, {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX"},
       {"lvlFX"}, 52, 35, "Level_9"},
      {&level9Row, 46,
       {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX", "hinge1FX", "hinge2FX",
        "hinge3FX", "hinge4FX", "electric2FX", "electric3FX"},
       {"lvlFX", "electric2FX"}, 52, 35, "Level_10"},
      {&level10Row, 54, {"box1FX", "box2FX", "box3FX", "box4FX", "boxVovoFX", "boxCrushFX", "lvlFX", "typeFX"},
       {"lvlFX"}, 21, 21, "LevelSelect"},
  };
  return cases;
}

TEST_F(PlayLevelsTest, EachLevelMakesItsSoundsFadesInAndTypesItsTitle) {
  for (const LevelCase& c : Levels()) {
    SCOPED_TRACE(c.row->levelName);
    Enter(*c.row);
    EXPECT_EQ(SoundNames(), c.sounds);
    for (const std::string& name : c.sounds) {
      Vantrel::Sound* sound = Sound(name.c_str());
      ASSERT_NE(sound, nullptr) << name;
      // The result is compared both ways: a listed sound has to loop, and an unlisted one must
      // not.
      const bool loops = std::find(c.looping.begin(), c.looping.end(), name) != c.looping.end();
      EXPECT_EQ(sound->GetLooping(), loops) << name;
    }
    FinishStartFade();
    EXPECT_NEAR(Level().musicVolume, 0.51f, 1e-5f);
    // The typewriter is done once its index has passed the title's end. The limit of 400 steps
    // turns a stuck one into a failed check instead of an endless loop.
    for (int step = 0; step < 400 && Level().typeIndex <= Level().titleEnd; ++step) harness->RunPass();
    EXPECT_EQ(TypedTitle().size(), c.typedLength);
    // Only the typed part is compared, because a row may end its typing before the title's last
    // character.
    EXPECT_EQ(std::string(TypedTitle().c_str()), std::string(c.row->title).substr(0, c.typedLength));
    // The old game is destroyed before the new one is made. Assigning directly would construct the
    // second while the first still exists.
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// A level class that writes down each stage of its Update.
struct StageLog {
  // This base is no template, so a test can reach the log with a dynamic_cast without knowing the
  // level class. The cast needs a polymorphic type, which the virtual destructor provides.
  virtual ~StageLog() = default;
  std::vector<UpdateStage> log;
};

// Notes the stage first and then runs the real one, so the level behaves as usual while the log
// keeps the order of the calls.
template <typename LevelClass>
class Logged : public LevelClass, public StageLog {
 protected:
  void RunStage(UpdateStage stage, float dt) override {
    log.push_back(stage);
    LevelClass::RunStage(stage, dt);
  }
};

// Gives every level class a maker with the same signature, so the table below can store them as
// plain function pointers.
template <typename LevelClass>
Vantrel::Level* MakeLogged() {
  return ENGINE_NEW Logged<LevelClass>();
}

TEST_F(PlayLevelsTest, EachLevelRunsItsUpdateStagesInItsOwnOrder) {
  using S = UpdateStage;
  // Levels 5, 8 and 10 share this order; the others spell out their own.
  const std::vector<S> boxLevel = {S::FadeIn, S::Machine, S::PauseMenuFade, S::TitleOrPause, S::BoxFreeze, S::Sounds};
  struct Case {
    const PlayLevelRow* row;
    Vantrel::Level* (*make)();
    std::vector<S> stages;
  };
  const Case cases[] = {
      {&level2Row, &MakeLogged<Level2Class>,
       {S::LevelStage, S::FadeIn, S::Machine, S::PauseMenuFade, S::TitleOrPause, S::BoxFreeze, S::Sounds}},
      {&level3Row, &MakeLogged<Level3Class>, {S::FadeIn, S::Machine, S::PauseMenuFade, S::TitleOrPause, S::Sounds}},
      {&level4Row, &MakeLogged<Level4Class>, {S::PauseMenuFade, S::Machine, S::TitleOrPause, S::FadeIn, S::Sounds}},
      {&level5Row, &MakeLogged<Level5Class>, boxLevel},
      {&level6Row, &MakeLogged<Level6Class>,
       {S::PauseMenuFade, S::Machine, S::FadeIn, S::TitleOrPause, S::BoxFreeze, S::Electric, S::Sounds}},
      {&level7Row, &MakeLogged<Level7Class>,
       {S::PauseMenuFade, S::Machine, S::FadeIn, S::TitleOrPause, S::BoxFreeze, S::Sounds}},
      {&level8Row, &MakeLogged<Level8Class>, boxLevel},
      {&level9Row, &MakeLogged<Level9Class>,
       {S::FadeIn, S::Machine, S::PauseMenuFade, S::TitleOrPause, S::BoxFreeze, S::Electric, S::Sounds}},
      {&level10Row, &MakeLogged<Level10Class>, boxLevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->levelName);
    Boot(&LoadScreenEverywhere);
    const std::uint32_t wanted = LevelNames::IndexOf(c.row->levelName);
    auto make = c.make;
    // Returns the logging class for the wanted level and null for every other index.
    factory->levelObject = [wanted, make](std::uint32_t index) { return index == wanted ? make() : nullptr; };
    GoTo(c.row->levelName);
    auto* level = dynamic_cast<PlayLevel*>(game->GetCurrentLevel());
    ASSERT_NE(level, nullptr);
    // Compares addresses, so the class has to use the table's own row and not a copy with the same
    // values.
    EXPECT_EQ(level->GetRow(), c.row);
    auto* stages = dynamic_cast<StageLog*>(level);
    ASSERT_NE(stages, nullptr);
    std::vector<S>& log = stages->log;
    // Drops the stages logged while the level was entered, leaving exactly those of the one pass
    // that follows.
    log.clear();
    harness->RunPass();
    EXPECT_EQ(log, c.stages);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// On its first step "Level_4" types before it fades in: the cursor block the
// unarmed typewriter hides is shown again in the same step.
TEST_F(PlayLevelsTest, Level4ShowsItsCursorOnTheFirstStep) {
  // No pass follows here, since a further step could hide what the first one left behind.
  Enter(level4Row);
  EXPECT_TRUE(Sprite("levelTextSquare").GetVisible());
  EXPECT_EQ(Level().typeDelay, PlayLevels::TitleWait);
}

TEST_F(PlayLevelsTest, EachLevelFinishesOnceAndRequestsTheNext) {
  for (const LevelCase& c : Levels()) {
    SCOPED_TRACE(c.row->levelName);
    Enter(*c.row);
    // The completion has to start from the volume the finished start fade leaves, or the step
    // counts of levels that wait for the music would differ.
    FinishStartFade();
    ReachExit();
    ASSERT_EQ(Machine().currentState, 1);
    // Level numbers start at 1 and the entries at 0, so level 2 marks entry 1.
    EXPECT_EQ(game->completedLevels[c.row->number - 1], 1);
    const bool electric = c.row->completion.alsoElectric;
    int step = 1;
    int blackAt = -1;
    while (!game->IsLevelChangePending() && step < 200) {
      // Looks at the screen before the pass, so the number is that of the step that finds it
      // opaque.
      if (blackAt < 0 && Sprite("fadeBlack").GetOpacity() >= 1.0f) blackAt = step;
      if (electric) {
        ASSERT_EQ(Sound("electric2FX")->GetVolume(), Sound("lvlFX")->GetVolume()) << step;
      }
      harness->RunPass();
      ++step;
    }
    // When the last pass both blackens the screen and requests the change, the loop ends before it
    // can look again. The current step is then the right answer, as in the levels with 21 and 21.
    if (blackAt < 0) blackAt = step;
    EXPECT_EQ(step, c.completionSteps);
    EXPECT_EQ(blackAt, c.blackAt);
    // The level change is only pending so far; it takes one more pass to carry it out.
    harness->RunPass();
    EXPECT_EQ(LevelName(), c.next);
    for (int entry = 0; entry < MyGame::PlayLevelCount; ++entry) {
      // Checks the other entries as well, so finishing a level must not mark any of its
      // neighbours.
      EXPECT_EQ(game->completedLevels[entry], entry == c.row->number - 1 ? 1 : 0) << entry;
    }
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// A falling box stands still while paused, falls on with its motion after,
// and never carries more than one gravity, in every level that holds it.
TEST_F(PlayLevelsTest, ThePausedBoxHangsInEveryLevelThatHoldsIt) {
  for (const PlayLevelRow* row : {&level2Row, &level5Row, &level6Row, &level7Row, &level8Row, &level9Row,
                                  &level10Row}) {
    SCOPED_TRACE(row->levelName);
    Extras extras;
    extras.orb = false;
    Enter(*row, extras);
    Steps(20);
    // A spin too, for the resume to give back.
    Box().SetAngularVelocity(45.0f);
    // One unpaused pass after the spin is set lets the level record it before the pause begins.
    harness->RunPass();
    ASSERT_LT(BoxVelocity().y, -1.0f);
    // The saved position, not the box's current one, is where the pause has to hold the box.
    const Math::Point2D held = Level().savedPosition;
    const Math::Vector2D motion = BoxVelocity();
    float spin = 0.0f;
    Box().GetAngularVelocity(&spin);
    ASSERT_NE(spin, 0.0f);
    SetPaused(true);
    for (int step = 0; step < 10; ++step) {
      harness->RunPass();
      ASSERT_EQ(Box().GetPositionY(), held.y) << step;
      ASSERT_EQ(BoxVelocity().y, 0.0f) << step;
    }
    SetPaused(false);
    harness->RunPass();
    // The tolerance of a tenth leaves room for the gravity of the step that has already run since
    // the resume.
    EXPECT_NEAR(BoxVelocity().y, motion.y, std::fabs(motion.y) * 0.1f);
    float resumedSpin = 0.0f;
    Box().GetAngularVelocity(&resumedSpin);
    EXPECT_NEAR(resumedSpin, spin, std::fabs(spin) * 0.1f);
    // With the resume above, the box goes through four resumes. If each added a gravity without
    // the pause removing one, the count below would be more than 1.
    for (int round = 0; round < 3; ++round) {
      SetPaused(true);
      Steps(2);
      SetPaused(false);
      Steps(2);
    }
    EXPECT_EQ(ForcesOf(Box()), 1);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// The hazards stop on their frames while paused and go on from them after;
// without all of them nothing is held.
TEST_F(PlayLevelsTest, PausingLevel6HoldsItsElectricHazards) {
  Enter(level6Row);
  Steps(7);
  SetPaused(true);
  // One paused pass runs before the frames are read, so the hold is already in effect when they
  // are noted.
  harness->RunPass();
  std::vector<int> held;
  for (const char* name : {"electric1", "electric2", "electric3"}) held.push_back(Sprite(name).GetCurrentFrameIndex());
  Steps(12);
  for (int i = 0; i < 3; ++i) {
    // The row's sprite order has to match the names used to fill the list, since both are read
    // with the same index.
    EXPECT_EQ(Sprite(level6Row.electricSprites[i]).GetCurrentFrameIndex(), held[static_cast<std::size_t>(i)]);
  }
  SetPaused(false);
  Steps(12);
  EXPECT_NE(Sprite("electric1").GetCurrentFrameIndex(), held[0]);

  harness.reset();
  harness = std::make_unique<Harness::GameHarness>();
  Extras extras;
  // With one of the three hazards missing, the others are expected to keep animating during the
  // pause: the level holds all of them or none.
  extras.scene.omit = {"electric3"};
  Enter(level6Row, extras);
  Steps(7);
  SetPaused(true);
  harness->RunPass();
  const int frame = Sprite("electric1").GetCurrentFrameIndex();
  Steps(12);
  // The game is still paused here, so a changed frame proves that "electric1" was not held.
  EXPECT_NE(Sprite("electric1").GetCurrentFrameIndex(), frame);
}

}  // namespace
}  // namespace MyGameTest
