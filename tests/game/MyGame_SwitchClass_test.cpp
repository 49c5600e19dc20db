/*
 * Plays whole levels holding a switch plate and the pillars it drives, one update at a time, and
 * checks flags, frames, positions and velocities after a given number of steps. Two tables feed
 * the parameterized tests: contact strings with the flag expected after each step, and pillar
 * scenes with a function that acts them out. Both run on one fixture, which builds the level
 * without a pusher and leaves contact to Touch and time to Steps. A contact set before a step is
 * read by the switch in the step after, so the step counts in the cases include that delay.
 */
#include "MyGame_SwitchClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core_File.h"
#include "LevelMachineryTestSupport.h"
#include "MyGame_PillarClass.h"
#include "SwitchSceneTestSupport.h"

namespace MyGameTest {
namespace {

using SwitchScene::PillarSpec;

// A level with its switch "switch", the box "box1" off the plate, and its
// pillars with bodies; no pusher.
class SwitchTest : public LevelMachineryTest {
 public:
  // Call this before Switch, Pillar or SparksShown, which look their objects up in the running
  // level.
  void PlayWith(const char* level, std::vector<PillarSpec> pillars) {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        level, [pillars](MyLevelFactory& factory, int layer) { SwitchScene::Add(factory, layer, pillars); }, options);
    // The machine's first update has entered "UP".
    Steps(2);
  }

  // The result of Find is dereferenced at once, so the object must exist by that name. PillarTest
  // asserts this for its pillars before it runs a case.
  SwitchClass& Switch() const { return *Find<SwitchClass>("switch"); }
  PillarClass& Pillar(const char* name) const { return *Find<PillarClass>(name); }
  bool SparksShown() const { return Find<Vantrel::ParticleSystem>("sparks")->GetVisible(); }

  // The box on the plate (or off it) for the next collision stage, which the
  // switch reads in the step after.
  void Touch(bool on) { SwitchScene::Touch(on); }
  // Returns with the contact off but no step run since, so the switch has not noticed yet and
  // still drives its pillars as pressed. UntilReleased runs the updates that let it go. A press
  // needs held to be at least 2: one step to make the contact, one to read it.
  void HoldThenRelease(int held) {
    Touch(true);
    Steps(held);
    Touch(false);
  }
  // The case functions are lambdas outside the fixture, so the game and Steps are made public for
  // them.
  MyGame& Game() const { return *game; }
  using LevelMachineryTest::Steps;
  // Updates until the switch has let go.
  void UntilReleased() {
    Touch(false);
    // Release takes nine contact-free updates at dt 1/60, so 20 leave room, and a switch that
    // sticks fails the assertion instead of looping forever. The loop stops right after the update
    // that let go, so callers see the state of that very update.
    for (int i = 0; i < 20 && Switch().pressed; ++i) Steps(1);
    ASSERT_FALSE(Switch().pressed);
  }
};

// ---- the switch ----

// touches[i]: the box is on the plate in step i's collision stage;
// pressed[i]: the flag after step i's update.
struct SwitchCase {
  const char* name;
  std::string touches;
  // As long as touches, since the test adds one character per step and compares whole strings. It
  // starts with 0 because the first contact is read in the second step.
  std::string pressed;
};

// In the third row the contact of step 0 is read in step 1, steps 2 to 10 are the nine free
// updates, and the flag falls in step 10. In the fourth, the contact of step 9 is read in step 10,
// just in time to keep the flag up.
const SwitchCase SwitchCases[] = {
    {"a press is taken at once", "111", "011"},
    {"one step without contact keeps it pressed", "11011", "01111"},
    {"released in the ninth contact-free update at dt 1/60", "10000000000", "01111111110"},
    {"a contact after eight free updates keeps it pressed", "10000000011", "01111111111"},
    {"pressed again after a release", "10000000000111", "01111111110011"},
};

class SwitchTimingTest : public SwitchTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTimingTest, PressedFollowsTheContacts) {
  const SwitchCase& c = GetParam();
  PlayWith("Level_2", {});
  ASSERT_FALSE(Switch().pressed);
  std::string seen;
  for (const char touch : c.touches) {
    Touch(touch == '1');
    Steps(1);
    seen.push_back(Switch().pressed ? '1' : '0');
  }
  EXPECT_EQ(seen, c.pressed);
}

INSTANTIATE_TEST_SUITE_P(Table, SwitchTimingTest, ::testing::ValuesIn(SwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, and the names must be unique. Two cases that differ
                           // only in punctuation or spaces would collide here.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The plate's picture holds on frame 3 while pressed; released, it runs on
// from frame 3 to its last frame and stops there.
TEST_F(SwitchTest, ThePlateHoldsItsPressedFrameAndRisesOnRelease) {
  PlayWith("Level_2", {});
  Touch(true);
  Steps(60);
  EXPECT_EQ(Switch().GetCurrentFrameIndex(), SwitchClass::PressedFrame);
  EXPECT_TRUE(Switch().IsPaused());
  UntilReleased();
  Steps(60);
  EXPECT_EQ(Switch().GetCurrentFrameIndex(), Switch().GetFramesCount(0) - 1);
  EXPECT_FALSE(Switch().IsPlaying());
}

// ---- the pillars, driven by the switch ----

struct PillarCase {
  const char* name;
  const char* level;
  // Where each pillar starts. A start away from the level's own value shows that the level imposes
  // it: Level_10 starts at x 303 and comes back to 309.
  std::vector<PillarSpec> pillars;
  std::function<void(SwitchTest& test)> run;
};

const PillarCase PillarCases[] = {
    {"Level_2 eases up to home plus 110 with sparks while busy, and back home",
     "Level_2",
     {{"pillar", -500.0f, -300.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       s.Touch(true);
       s.Steps(1);
       EXPECT_FALSE(s.Switch().pressed);
       s.Steps(1);
       ASSERT_TRUE(s.Switch().pressed);
       // A tenth of the way in the update that takes the press.
       EXPECT_EQ(s.Pillar("pillar").GetPositionY(), -289.0f);
       EXPECT_TRUE(s.SparksShown());
       s.Steps(80);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionY(), -190.0f, 0.05f);
       EXPECT_FALSE(s.SparksShown());
       s.UntilReleased();
       // Here the pillar already moves in the update that releases the switch, with no wait as in
       // Level_8.
       EXPECT_LT(s.Pillar("pillar").GetPositionY(), -190.0f);
       EXPECT_TRUE(s.SparksShown());
       s.Steps(80);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionY(), -300.0f, 0.05f);
       EXPECT_FALSE(s.SparksShown());
     }},
    {"Level_2 smoke puffs only between 1.5 and 8 above home",
     "Level_2",
     {{"pillar", -500.0f, -300.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       const auto rate = [] { return Find<Vantrel::ParticleSystem>("pillarSmoke2")->GetSettings().emissionRate[1]; };
       s.Touch(true);
       s.Steps(2);
       // Decided before the step that lifted it to 11 above home.
       EXPECT_EQ(rate(), 0.0f);
       s.Steps(1);
       EXPECT_EQ(rate(), 0.0f);
       // Puts the pillar 4 above its home of -300, inside the band, so the next update must turn
       // the smoke on.
       s.Pillar("pillar").SetPositionY(-296.0f);
       s.Steps(1);
       EXPECT_EQ(rate(), 70.0f);
       EXPECT_EQ(Find<Vantrel::ParticleSystem>("pillarSmoke1")->GetSettings().emissionRate[0], 50.0f);
     }},
    {"Level_8 pillars stand nine updates after the release and move on the tenth",
     "Level_8",
     {{"pillar", -207.5f, 0.0f}, {"pillar2", 207.5f, 0.0f}, {"pillar3", 0.0f, 203.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       s.HoldThenRelease(40);
       s.UntilReleased();
       const float x1 = s.Pillar("pillar").GetPositionX();
       const float x2 = s.Pillar("pillar2").GetPositionX();
       const float y3 = s.Pillar("pillar3").GetPositionY();
       EXPECT_LT(x1, -500.0f);
       EXPECT_GT(x2, 500.0f);
       EXPECT_GT(y3, 300.0f);
       // The last step of UntilReleased was update 1, so the count goes on from 2. The comparisons
       // are exact because a waiting pillar must not move at all.
       for (int update = 2; update <= 9; ++update) {
         s.Steps(1);
         ASSERT_EQ(s.Pillar("pillar").GetPositionX(), x1) << update;
         ASSERT_EQ(s.Pillar("pillar2").GetPositionX(), x2) << update;
         ASSERT_EQ(s.Pillar("pillar3").GetPositionY(), y3) << update;
       }
       s.Steps(1);
       EXPECT_GT(s.Pillar("pillar").GetPositionX(), x1);
       EXPECT_LT(s.Pillar("pillar2").GetPositionX(), x2);
       EXPECT_LT(s.Pillar("pillar3").GetPositionY(), y3);
       s.Steps(120);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionX(), -207.5f, 0.05f);
       EXPECT_NEAR(s.Pillar("pillar3").GetPositionY(), 203.0f, 0.05f);
     }},
    {"Level_6 gives one stroke per press",
     "Level_6",
     {{"pillar", 0.0f, 168.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       PillarClass& piston = s.Pillar("pillar");
       s.Touch(true);
       s.Steps(1);
       float top = piston.GetPositionY();
       int rise = 0;
       // The first pass reads the press made by the step above. The limit of 20 ends the loop if
       // the rise never does, and the count of 6 then fails.
       while (piston.riseArmed && rise < 20) {
         s.Steps(1);
         top = std::fmax(top, piston.GetPositionY());
         ++rise;
       }
       EXPECT_GT(top, 315.0f);
       EXPECT_EQ(rise, 6);
       EXPECT_EQ(VelocityOf(piston).y, -2.0f);
       int sink = 0;
       while (!piston.finished && sink < 600) {
         s.Steps(1);
         ++sink;
       }
       ASSERT_TRUE(piston.finished);
       // The stroke ends just past home, less than one unit below 168, not exactly on it.
       EXPECT_LT(piston.GetPositionY(), 168.0f);
       EXPECT_GT(piston.GetPositionY(), 167.0f);
       EXPECT_EQ(VelocityOf(piston).y, 0.0f);
       // Still held: nothing more.
       const float rest = piston.GetPositionY();
       s.Steps(30);
       EXPECT_EQ(piston.GetPositionY(), rest);
       EXPECT_TRUE(piston.finished);
       // Released and pressed again: the next stroke.
       s.UntilReleased();
       // Letting go clears finished and arms the rise again; without both, the next press would
       // give no stroke.
       EXPECT_FALSE(piston.finished);
       EXPECT_TRUE(piston.riseArmed);
       s.Touch(true);
       s.Steps(3);
       EXPECT_GT(piston.GetPositionY(), 200.0f);
     }},
    {"Level_6 paused: no velocity, then the held one again",
     "Level_6",
     {{"pillar", 0.0f, 168.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       PillarClass& piston = s.Pillar("pillar");
       s.Touch(true);
       // Long enough to be past the rise and into the steady sinking at -2.
       s.Steps(20);
       ASSERT_FALSE(piston.riseArmed);
       ASSERT_EQ(VelocityOf(piston).y, -2.0f);
       s.Game().paused = 1;
       s.Steps(1);
       const float held = piston.GetPositionY();
       EXPECT_EQ(VelocityOf(piston).y, 0.0f);
       s.Steps(5);
       EXPECT_EQ(piston.GetPositionY(), held);
       // Six paused updates have run, yet the saved velocity is still -2. Were it saved anew in
       // each of them, the zero of the pause would replace it and the piston could not go on.
       EXPECT_EQ(piston.heldVelocity.y, -2.0f);
       s.Game().paused = 0;
       s.Steps(1);
       EXPECT_EQ(VelocityOf(piston).y, -2.0f);
       EXPECT_LT(piston.GetPositionY(), held);
     }},
    {"Level_5 pillar rises to 62 from the start, pillar2 stays",
     "Level_5",
     {{"pillar", 0.0f, -30.0f}, {"pillar2", 100.0f, -30.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       // The two steps in PlayWith have already lifted it, since this pillar is up while the
       // switch is not pressed. A press swaps the two pillars.
       EXPECT_GT(s.Pillar("pillar").GetPositionY(), -30.0f);
       s.Steps(120);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionY(), 62.0f, 0.05f);
       EXPECT_EQ(s.Pillar("pillar2").GetPositionY(), -30.0f);
       s.Touch(true);
       s.Steps(120);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionY(), -30.0f, 0.05f);
       EXPECT_NEAR(s.Pillar("pillar2").GetPositionY(), 62.0f, 0.05f);
     }},
    {"Level_10 bridge returns to x 309",
     "Level_10",
     {{"pillar", 303.0f, 0.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       s.HoldThenRelease(90);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionX(), 130.0f, 0.05f);
       s.UntilReleased();
       s.Steps(150);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionX(), 309.0f, 0.05f);
     }},
    {"Level_9 pillar slides to 465 held at y -81",
     "Level_9",
     {{"pillar", 200.0f, -50.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       s.Steps(1);
       EXPECT_EQ(s.Pillar("pillar").GetPositionY(), -81.0f);
       s.Touch(true);
       s.Steps(120);
       EXPECT_NEAR(s.Pillar("pillar").GetPositionX(), 465.0f, 0.05f);
       EXPECT_EQ(s.Pillar("pillar").GetPositionY(), -81.0f);
     }},
    {"pillars not found at the start or gone are not driven",
     "Level_8",
     {{"pillar", -207.5f, 0.0f}, {"pillar3", 0.0f, 203.0f}},
     [](SwitchTest& test) {
       SwitchTest& s = test;
       // Added once the level is running, after the switch has looked for its pillars, so a
       // matching name is not enough to get it driven.
       PillarClass* late = AddBody(*s.Pillar("pillar").GetLayer(), ENGINE_NEW PillarClass(), "pillar2", 207.5f, 0.0f);
       // Holds a reference so that the position can still be read after Destroy.
       const Core::SmartPtr<PillarClass> gone(&s.Pillar("pillar"));
       gone->Destroy();
       s.Touch(true);
       s.Steps(30);
       EXPECT_EQ(late->GetPositionX(), 207.5f);
       EXPECT_EQ(gone->GetPositionX(), -207.5f);
       EXPECT_GT(s.Pillar("pillar3").GetPositionY(), 300.0f);
     }},
};

class PillarTest : public SwitchTest, public ::testing::WithParamInterface<PillarCase> {};

TEST_P(PillarTest, MovesByTheRulesOfItsLevel) {
  const PillarCase& c = GetParam();
  PlayWith(c.level, c.pillars);
  // The cases dereference these pillars unchecked, so a missing one must stop the test here.
  for (const PillarSpec& spec : c.pillars) ASSERT_NE(Find<PillarClass>(spec.name), nullptr) << spec.name;
  c.run(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, PillarTest, ::testing::ValuesIn(PillarCases),
                         [](const ::testing::TestParamInfo<PillarCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace MyGameTest
