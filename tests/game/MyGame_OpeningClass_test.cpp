#include "MyGame_OpeningClass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Input_KeyTable.h"
#include "MenuScreenTestSupport.h"
#include "MyGame_ContentSlots.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"
#include "Physics_RigidBody.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

constexpr int Limit = 6000;

// The real game from its first pass, with the game's own content: the first
// step builds "Opening" and nothing is pressed unless a case says so.
class OpeningTest : public MenuScreenTest {
 protected:
  void StartGame() {
    Start();
    factory->gameContent = true;
  }
  static int Phase() { return OpeningClass::sequenceStep; }
  // Steps until the phase that runs next is `phase`; false at the limit.
  bool RunUntilPhase(int phase) {
    for (int steps = 0; steps < Limit; ++steps) {
      if (LevelName() == "Opening" && Phase() == phase) return true;
      harness->RunPass();
    }
    return false;
  }
  // Space down for the next step (the one that runs), up afterwards.
  void Space() {
    harness->PressKey(Key::Space);
    harness->RunPass();
    harness->ReleaseKey(Key::Space);
  }
  static Vantrel::Text& Text(const char* name) {
    auto* text = Vantrel::FindObjectByName<Vantrel::Text>(Core::String(name));
    EXPECT_NE(text, nullptr) << name;
    return *text;
  }
  static float X(const char* name) { return Sprite(name).GetPositionX(); }

 public:
  void Step() { harness->RunPass(); }
};

struct PhaseRun {
  int phase;
  int steps;
};

// The phases in the order they ran, each with the steps it ran for.
std::vector<PhaseRun> Runs(const std::vector<int>& phases) {
  std::vector<PhaseRun> runs;
  for (const int phase : phases) {
    if (runs.empty() || runs.back().phase != phase) runs.push_back({phase, 0});
    ++runs.back().steps;
  }
  return runs;
}

TEST_F(OpeningTest, WithoutInputTheWholeSequenceRunsOnceAndEndsInMenu) {
  StartGame();
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Menu");
  harness->RunPasses(2);
  ASSERT_EQ(LevelName(), "Opening");

  std::vector<int> phases;
  std::vector<float> marrowickX;
  std::vector<float> vantrelX;
  std::vector<std::pair<int, std::string>> lines;  // phase, its text object's last words
  float teamLogoPeak = 0.0f;
  int steps = 0;
  int finaleSteps = 0;
  int stepOfMenu = 0;
  while (steps < Limit) {
    const int phase = Phase();
    phases.push_back(phase);
    harness->RunPass();
    ++steps;
    if (LevelName() == "Menu") {
      stepOfMenu = steps;
      break;
    }
    if (phase == 0) marrowickX.push_back(X("marrowickLogo"));
    if (phase == 3) vantrelX.push_back(X("vantrelLogo"));
    if (phase == 5) teamLogoPeak = Sprite("team_logo").GetOpacity();
    if (phase >= 17) ++finaleSteps;
    if (phase >= 7 && phase <= 16 && Phase() != phase) {
      const bool speaker = phase == 8 || (phase >= 10 && phase <= 12);
      lines.emplace_back(phase, std::string(Text(speaker ? "speaker_txt" : "pusher_txt").GetText()));
    }
  }
  ASSERT_GT(stepOfMenu, 0) << "the opening never ended";
  std::printf("opening without input: %d steps\n", steps);

  const std::vector<PhaseRun> runs = Runs(phases);
  ASSERT_EQ(runs.size(), 19u);
  const int expectedPhases[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (std::size_t i = 0; i < 19; ++i) EXPECT_EQ(runs[i].phase, expectedPhases[i]) << i;
  EXPECT_EQ(runs[0].steps, 65);
  EXPECT_EQ(runs[1].steps, 111);
  EXPECT_EQ(runs[2].steps, 64);
  EXPECT_EQ(runs[3].steps, 130);
  EXPECT_EQ(runs[6].steps, 143);  // team logo in
  EXPECT_EQ(runs[7].steps, 143);  // and out
  EXPECT_GT(teamLogoPeak, 1.0f);

  // The maker's logo from -800, a tenth of the way each step, then snapped home.
  ASSERT_EQ(marrowickX.size(), 111u);
  EXPECT_EQ(marrowickX.back(), 0.0f);
  EXPECT_LT(marrowickX[109], -0.007f);
  // The engine's logo reaches 800 after 64 steps; then "logoBG" fades 0.01 a step.
  ASSERT_GE(vantrelX.size(), 65u);
  EXPECT_LT(vantrelX[62], 800.0f);
  EXPECT_EQ(vantrelX[63], 800.0f);
  EXPECT_EQ(static_cast<int>(vantrelX.size()), runs[4].steps);
  EXPECT_GE(runs[4].steps - 64, 99);
  EXPECT_LE(runs[4].steps - 64, 101);

  const std::pair<int, std::string> expectedLines[] = {
      {7, "\t\tLet's just get this over with.\n\t\t\tI don't have all day..."},
      {8,
       "\tNow, my little plaything. Hold on just a little longer, hmm?\n\t\t\t\tYour execution for today... Can be "
       "dissuaded.\n\t\t\t\t\t\t\t\tIF you listen to us, that is."},
      {9, "Is that the reason why you stuck\n\tyour pathetic toy on my arm?"},
      {10, "\t\t\tOh, how clever! That is our newest project, Z.E.P.T.\n\t\t\t\t\t\t\tWe'll have you play with it soon..."},
      {11,
       "\t\t\tMaybe, just maybe... We'll leave your family alone.\n\t\tIf you give me a jolly good show, we might even "
       "let you\n\t\t\t\t\t\t\t\t\t\t\tsee them again."},
      {12, "\t\t\t\tI guess you don't have much of a choice, do you?"},
      {13, "WAIT! Tell me what needs to be done!"},
      {14, "\t\t\t\t\t\t\tWhat the..."},
      {15, "These buttons... What are they?"},
      {16, "This button looks... different"},
  };
  ASSERT_EQ(lines.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(lines[i], expectedLines[i]) << i;

  // The finale: 0.028 a step from 0 reaches 1 in the 36th step; "Menu" comes in the next.
  EXPECT_EQ(runs.back().phase, 17);
  EXPECT_EQ(finaleSteps, 36);
  EXPECT_EQ(runs.back().steps, 37);
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

// Space in each kind of phase: the phase number goes up in that step and the
// new phase's entry has run by its end.
TEST_F(OpeningTest, SpaceEndsTheCurrentPhaseInTheStepOfItsPress) {
  struct Case {
    const char* what;
    int pressIn;
    int stepsIntoPhase;
    void (*check)(OpeningTest& test, float before);
  };
  const Case cases[] = {
      {"the start delay", -1, 10,
       [](OpeningTest&, float) {
         EXPECT_EQ(Phase(), 0);
         EXPECT_LT(X("marrowickLogo"), -700.0f);
       }},
      {"a slide in", 0, 5,
       [](OpeningTest& test, float before) {
         EXPECT_EQ(Phase(), 1);
         // Stays where it was; the next step slides it out from there.
         const float after = X("marrowickLogo");
         EXPECT_LT(after, before + (800.0f - before) / 10.0f + 1.0f);
         test.Step();
         EXPECT_FLOAT_EQ(X("marrowickLogo"), after + (800.0f - after) / 10.0f);
       }},
      {"a line", 8, 100,
       [](OpeningTest&, float) {
         EXPECT_EQ(Phase(), 9);
         EXPECT_EQ(Text("speaker_txt").GetText(),
                   Core::String("\tNow, my little plaything. Hold on just a little longer, hmm?\n\t\t\t\tYour execution "
                                "for today... Can be dissuaded.\n\t\t\t\t\t\t\t\tIF you listen to us, that is."));
         EXPECT_TRUE(Text("speaker_txt").GetVisible());
       }},
      {"the run", 15, 5,
       [](OpeningTest&, float before) {
         EXPECT_EQ(Phase(), 16);
         EXPECT_EQ(X("pusher"), before + 120.0f);
       }},
      {"the last line", 16, 3, [](OpeningTest&, float) { EXPECT_EQ(Phase(), 17); }},
      {"the finale", 17, 10,
       [](OpeningTest&, float) {
         EXPECT_EQ(Phase(), 18);
         EXPECT_EQ(X("pusher"), 232.0f);
         // The entry cleared the cover; the finale's first step raised it once.
         EXPECT_FLOAT_EQ(Sprite("fadeBlack").GetOpacity(), 0.028f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshHarness();
    StartGame();
    ASSERT_TRUE(RunUntilPhase(c.pressIn));
    // The pusher's home: the first step of phase 15 has not moved it yet.
    const float home = c.pressIn == 15 ? X("pusher") : 0.0f;
    harness->RunPasses(c.stepsIntoPhase);
    ASSERT_EQ(Phase(), c.pressIn);
    const float before = c.pressIn == 0 ? X("marrowickLogo") : home;
    Space();
    c.check(*this, before);
  }
}

TEST_F(OpeningTest, TheDetonationFlashesOnceAtTheShellAndGoes) {
  StartGame();
  ASSERT_TRUE(RunUntilPhase(16));
  Space();
  ASSERT_EQ(Phase(), 17);
  const Vantrel::GameObject* flash = ContentSlots::Read(ContentSlots::ForceField);
  ASSERT_NE(flash, nullptr);
  auto* effect = dynamic_cast<const Vantrel::ParticleSystem*>(flash);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetName(), Core::String("forceField"));
  EXPECT_EQ(effect->GetLayer(), game->GetCurrentLevel()->GetLayer(1));
  EXPECT_EQ(effect->GetPosition().x, Sprite("shell").GetPositionX());
  EXPECT_EQ(effect->GetPosition().y, Sprite("shell").GetPositionY());
  EXPECT_EQ(effect->GetMaxParticles(), 1u);
  EXPECT_EQ(effect->GetSrcBlendFactor(), 6);
  EXPECT_EQ(effect->GetDstBlendFactor(), 1);
  int steps = 0;
  while (ContentSlots::Read(ContentSlots::ForceField) && steps < 20) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_LT(steps, 20);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), nullptr);
  // The jump has one gravity pulling it down, however many rising steps called for it.
  harness->RunPasses(5);
  const auto body = game->GetPhysicsEngine()->GetRigidBody(Sprite("pusher").GetPhysicsId());
  ASSERT_NE(body.Get(), nullptr);
  const Physics2D::Forces& forces = body->GetForces();
  int count = 0;
  for (int id = 0; id < forces.GetSlotCount(); ++id) count += forces.GetForce(id) != nullptr;
  EXPECT_EQ(count, 1);
}

// Without any of its objects the sequence still moves on: every wait on a
// missing object counts as over, a line without its text still waits its
// delay and hold, and the finale without "fadeBlack" asks for "Menu" at once.
TEST_F(OpeningTest, WithoutItsObjectsTheSequenceStillEndsInMenu) {
  Start();
  harness->RunPasses(3);
  ASSERT_EQ(LevelName(), "Opening");
  std::vector<int> phases;
  int steps = 0;
  while (LevelName() == "Opening" && steps < Limit) {
    phases.push_back(Phase());
    harness->RunPass();
    ++steps;
  }
  EXPECT_EQ(LevelName(), "Menu");
  const std::vector<PhaseRun> runs = Runs(phases);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().phase, -1);
  EXPECT_EQ(runs.front().steps, 65);
  // The first finale step asks; the next step changes the level.
  EXPECT_EQ(runs.back().phase, 17);
  EXPECT_EQ(runs.back().steps, 2);
}

}  // namespace
}  // namespace MyGameTest
