#include "MyGame_PlayLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Input_KeyTable.h"
#include "MyGame_LevelNames.h"
#include "Physics_Engine.h"
#include "Physics_RigidBody.h"
#include "PlayLevelTestSupport.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;
using namespace PlayLevels;

// The reduced pattern of the later play levels, on "Level_3": the fade from
// black is seen, the music plays from the start, the cursor block shows from
// the start, the typing sound stands alone, the box is held while paused,
// and the completion waits for the music as well as the black screen.
constexpr PlayLevelRow ReducedRow =
    PlayRow(3, LevelSM::Kind::Level3)
        .NextLevel(4)
        .Title("TUTORIAL LEVEL 3 : JUMPING UP WALLS. BEWARE OF ELECTRICITY!", TypedToLast('!'), EndMovedBy(0))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::LevelSounds, StartSoundGroup::ElectricSounds})
        .MusicFromStart()
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .BoxAtStart(BoxStart::Upright)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .MusicPerStep(0.01f)
                       .MusicOnlyWhileNonNegative()
                       .WaitForMusic());
constexpr std::uint32_t ReducedIndex = LevelNames::IndexOf("Level_3");

class ReducedLevel : public PlayLevel {
 public:
  explicit ReducedLevel(const PlayLevelRow& row) : PlayLevel(row.machine, &row) {}
};

class ReducedLevelTest : public PlayLevelTestBase {
 protected:
  // "Level_3" as a level of the reduced row (or another row), with the
  // Level_1 scene's objects and the box.
  void Enter(const PlayLevelRow& row = ReducedRow, Level1Scene::Options options = {}) {
    options.levelIndex = ReducedIndex;
    options.box = true;
    Boot(Level1Content(options));
    factory->levelObject = [&row](std::uint32_t index) -> Vantrel::Level* {
      return index == ReducedIndex ? ENGINE_NEW ReducedLevel(row) : nullptr;
    };
    GoTo("Level_3");
  }
  static Vantrel::Sprite& Box() { return Sprite("box1"); }
  static Math::Vector2D Velocity() {
    Math::Vector2D v(0.0f, 0.0f);
    Box().GetVelocity(&v);
    return v;
  }
  int BoxForces() const {
    const auto body = game->GetPhysicsEngine()->GetRigidBody(Box().GetPhysicsId());
    const Physics2D::Forces& forces = body->GetForces();
    int count = 0;
    for (int id = 0; id < forces.GetSlotCount(); ++id) count += forces.GetForce(id) != nullptr;
    return count;
  }
  void SetPaused(bool paused) { game->paused = paused ? 1 : 0; }
};

TEST_F(ReducedLevelTest, StartsWithTheCursorShownAndFadesInVisibly) {
  Enter();
  EXPECT_TRUE(Sprite("levelTextSquare").GetVisible());
  ASSERT_NE(Sound("lvlFX"), nullptr);
  EXPECT_TRUE(Sound("lvlFX")->GetLooping());
  EXPECT_NE(Sound("electric3FX"), nullptr);
  EXPECT_NE(Sound("typeFX"), nullptr);
  // The first step ran with the change: the fade is seen falling.
  EXPECT_TRUE(Sprite("fadeBlack").GetVisible());
  EXPECT_EQ(Sprite("fadeBlack").GetOpacity(), 1.0f - FadeInPerStep);
  int steps = 1;
  while (Level().fadingIn && steps < 100) {
    harness->RunPass();
    ++steps;
  }
  // 51 steps above 0, then the step that finds it clear.
  EXPECT_EQ(steps, 52);
  EXPECT_FALSE(Sprite("fadeBlack").GetVisible());
  EXPECT_NEAR(Level().musicVolume, 0.51f, 1e-5f);
  while (TypedTitle().size() < std::string(ReducedRow.title).size() && steps < 1000) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_EQ(TypedTitle(), ReducedRow.title);
}

// The black screen comes after 35 steps, the end only once the music the
// start fade left (0.51) has fallen to 0.
TEST_F(ReducedLevelTest, TheCompletionWaitsForTheMusicAfterTheScreenIsBlack) {
  Enter();
  Steps(60);
  ReachExit();
  ASSERT_EQ(Machine().currentState, 1);
  EXPECT_EQ(game->completedLevels[2], 1);
  int step = 1;
  int blackAt = -1;
  while (!game->IsLevelChangePending() && step < 200) {
    if (blackAt < 0 && Sprite("fadeBlack").GetOpacity() >= 1.0f) blackAt = step;
    harness->RunPass();
    ++step;
  }
  EXPECT_EQ(blackAt, 35);
  EXPECT_EQ(step, 52);
  EXPECT_LE(Level().musicVolume, 0.0f);
  std::vector<std::uint8_t> file(40, 0);
  file[8] = 1;
  EXPECT_EQ(LevelsFileBytes(), file);
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_4");
}

// Where the row says so, the hum fades with the music.
TEST_F(ReducedLevelTest, TheElectricHumFadesWithTheMusicWhereTheRowSaysSo) {
  static constexpr PlayLevelRow Electric = ReducedRow.Completes(ReducedRow.completion.AlsoElectric());
  for (const PlayLevelRow* row : {&ReducedRow, &Electric}) {
    SCOPED_TRACE(row->completion.alsoElectric ? "electric" : "plain");
    Enter(*row);
    Steps(60);
    Vantrel::Sound* hum = Sound("electric2FX");
    ASSERT_NE(hum, nullptr);
    const float before = hum->GetVolume();
    ReachExit();
    Steps(5);
    EXPECT_EQ(Sound("lvlFX")->GetVolume(), Level().musicVolume);
    EXPECT_EQ(hum->GetVolume(), row->completion.alsoElectric ? Level().musicVolume : before);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// A missing door light counts as transparent where a row waits for it.
TEST_F(ReducedLevelTest, AMissingDoorLightDoesNotHoldTheCompletionBack) {
  static constexpr PlayLevelRow WaitsForTheLight =
      ReducedRow.Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.05f))
                               .FlickerPerStep(0.05f)
                               .MusicPerStep(0.01f)
                               .MusicOnlyWhileNonNegative()
                               .WaitForFlicker());
  Level1Scene::Options options;
  options.omit = {"doorLightFlicker"};
  Enter(WaitsForTheLight, options);
  Steps(60);
  ReachExit();
  int step = 1;
  while (!game->IsLevelChangePending() && step < 200) {
    harness->RunPass();
    ++step;
  }
  EXPECT_EQ(step, 21);
}

// A row numbered outside the ten play levels marks no entry.
TEST_F(ReducedLevelTest, ARowOutsideThePlayLevelsMarksNothing) {
  static constexpr PlayLevelRow Unnumbered = [] {
    PlayLevelRow row = ReducedRow;
    row.number = 0;
    return row;
  }();
  Enter(Unnumbered);
  Steps(60);
  ReachExit();
  ASSERT_EQ(Machine().currentState, 1);
  for (const std::int32_t entry : game->completedLevels) EXPECT_EQ(entry, 0);
}

// While paused the box hangs where the level found it in the last unpaused
// step, whatever the physics does; afterwards it goes on with its motion and
// one gravity.
TEST_F(ReducedLevelTest, ThePausedBoxHangsStillAndFallsOnAfterwards) {
  Enter();
  Steps(20);
  ASSERT_LT(Velocity().y, -1.0f);
  const Math::Point2D held = Level().savedPosition;
  ASSERT_GT(held.y, Box().GetPositionY());
  const Math::Vector2D motion = Velocity();
  SetPaused(true);
  for (int step = 0; step < 30; ++step) {
    harness->RunPass();
    ASSERT_EQ(Box().GetPositionY(), held.y) << step;
    ASSERT_EQ(Velocity().y, 0.0f) << step;
    ASSERT_EQ(BoxForces(), 0) << step;
    ASSERT_FALSE(Level().boxHasGravity);
  }
  SetPaused(false);
  harness->RunPass();
  EXPECT_TRUE(Level().boxHasGravity);
  EXPECT_EQ(BoxForces(), 1);
  // Given back its speed, then one more physics stage of gravity.
  EXPECT_NEAR(Velocity().y, motion.y, std::fabs(motion.y) * 0.1f);
  EXPECT_LT(Box().GetPositionY(), held.y);
  // Pauses and resumes never stack forces.
  for (int round = 0; round < 3; ++round) {
    SetPaused(true);
    Steps(2);
    SetPaused(false);
    Steps(2);
  }
  EXPECT_EQ(BoxForces(), 1);
}

TEST_F(ReducedLevelTest, ASpinningBoxSpinsOnAfterThePause) {
  Enter();
  harness->RunPass();
  Box().SetAngularVelocity(90.0f);
  harness->RunPass();
  const float spin = Box().GetAngularVelocity();
  ASSERT_NE(spin, 0.0f);
  SetPaused(true);
  Steps(5);
  EXPECT_EQ(Box().GetAngularVelocity(), 0.0f);
  SetPaused(false);
  harness->RunPass();
  EXPECT_NEAR(Box().GetAngularVelocity(), spin, std::fabs(spin) * 0.05f);
}

TEST_F(ReducedLevelTest, WithoutABoxTheLevelRunsOn) {
  Level1Scene::Options options;
  options.omit = {"box1"};
  Enter(ReducedRow, options);
  SetPaused(true);
  Steps(3);
  SetPaused(false);
  Steps(3);
  EXPECT_TRUE(Level().boxHasGravity);
}

// The last character typed: the last occurrence of the row's character,
// moved by its offset; a title without it types nothing.
TEST(PlayLevelRows, TheTitleEndsWhereItsRowSays) {
  struct Case {
    const char* title;
    char character;
    std::int32_t offset;
    std::int32_t end;
  };
  const Case cases[] = {
      {"LEVEL 4 : PLATFORMS WITH A TWIST.", '.', 0, 32},
      {"TUTORIAL LEVEL 2 : SOMETHING CONTROLS THE PISTON...,", ',', -1, 50},
      {"A. B. C", '.', 0, 4},
      {"NO END", '!', 0, -1},
      {"PAST THE END.", '.', 5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const PlayLevelRow row = ReducedRow.Title(c.title, TypedToLast(c.character), EndMovedBy(c.offset));
    const Core::SmartPtr<ReducedLevel> level(ENGINE_NEW ReducedLevel(row));
    EXPECT_EQ(level->titleEnd, c.end);
  }
}

}  // namespace
}  // namespace MyGameTest
