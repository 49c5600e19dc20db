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
// frame builds "Opening" and nothing is pressed unless a case says so.
class OpeningTest : public MenuScreenTest {
 protected:
  void StartGame() {
    Start();
    factory->gameContent = true;
  }
  static int Step() { return OpeningClass::sequenceStep; }
  // Frames until the step that runs next is `step`; false at the limit.
  bool RunUntilStep(int step) {
    for (int frames = 0; frames < Limit; ++frames) {
      if (LevelName() == "Opening" && Step() == step) return true;
      harness->RunPass();
    }
    return false;
  }
  // Space down for the next frame (the one that runs), up afterwards.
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
  void Frame() { harness->RunPass(); }
};

struct StepRun {
  int step;
  int frames;
};

// The steps in the order they ran, each with the frames it ran for.
std::vector<StepRun> Runs(const std::vector<int>& steps) {
  std::vector<StepRun> runs;
  for (const int step : steps) {
    if (runs.empty() || runs.back().step != step) runs.push_back({step, 0});
    ++runs.back().frames;
  }
  return runs;
}

TEST_F(OpeningTest, WithoutInputTheWholeSequenceRunsOnceAndEndsInMenu) {
  StartGame();
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Menu");
  harness->RunPasses(2);
  ASSERT_EQ(LevelName(), "Opening");

  std::vector<int> steps;
  std::vector<float> marrowickX;
  std::vector<float> vantrelX;
  std::vector<std::pair<int, std::string>> lines;  // step, its text object's last words
  float teamLogoPeak = 0.0f;
  int frames = 0;
  int finaleFrames = 0;
  int frameOfMenu = 0;
  while (frames < Limit) {
    const int step = Step();
    steps.push_back(step);
    harness->RunPass();
    ++frames;
    if (LevelName() == "Menu") {
      frameOfMenu = frames;
      break;
    }
    if (step == 0) marrowickX.push_back(X("marrowickLogo"));
    if (step == 3) vantrelX.push_back(X("vantrelLogo"));
    if (step == 5) teamLogoPeak = Sprite("team_logo").GetOpacity();
    if (step >= 17) ++finaleFrames;
    if (step >= 7 && step <= 16 && Step() != step) {
      const bool speaker = step == 8 || (step >= 10 && step <= 12);
      lines.emplace_back(step, std::string(Text(speaker ? "speaker_txt" : "pusher_txt").GetText()));
    }
  }
  ASSERT_GT(frameOfMenu, 0) << "the opening never ended";
  std::printf("opening without input: %d frames\n", frames);

  const std::vector<StepRun> runs = Runs(steps);
  ASSERT_EQ(runs.size(), 19u);
  const int expectedSteps[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (std::size_t i = 0; i < 19; ++i) EXPECT_EQ(runs[i].step, expectedSteps[i]) << i;
  EXPECT_EQ(runs[0].frames, 65);
  EXPECT_EQ(runs[1].frames, 111);
  EXPECT_EQ(runs[2].frames, 64);
  EXPECT_EQ(runs[3].frames, 130);
  EXPECT_EQ(runs[6].frames, 143);  // team logo in
  EXPECT_EQ(runs[7].frames, 143);  // and out
  EXPECT_GT(teamLogoPeak, 1.0f);

  // The maker's logo from -800, a tenth of the way each frame, then snapped home.
  ASSERT_EQ(marrowickX.size(), 111u);
  EXPECT_EQ(marrowickX.back(), 0.0f);
  EXPECT_LT(marrowickX[109], -0.007f);
  // The engine's logo reaches 800 after 64 frames; then "logoBG" fades 0.01 a frame.
  ASSERT_GE(vantrelX.size(), 65u);
  EXPECT_LT(vantrelX[62], 800.0f);
  EXPECT_EQ(vantrelX[63], 800.0f);
  EXPECT_EQ(static_cast<int>(vantrelX.size()), runs[4].frames);
  EXPECT_GE(runs[4].frames - 64, 99);
  EXPECT_LE(runs[4].frames - 64, 101);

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

  // The finale: 0.028 a frame from 0 reaches 1 in the 36th frame; "Menu" comes in the next.
  EXPECT_EQ(runs.back().step, 17);
  EXPECT_EQ(finaleFrames, 36);
  EXPECT_EQ(runs.back().frames, 37);
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

// Space in each kind of step: the step number goes up in that frame and the
// new step's entry has run by its end.
TEST_F(OpeningTest, SpaceEndsTheCurrentStepInTheFrameOfItsPress) {
  struct Case {
    const char* what;
    int pressIn;
    int framesIntoStep;
    void (*check)(OpeningTest& test, float before);
  };
  const Case cases[] = {
      {"the start delay", -1, 10,
       [](OpeningTest&, float) {
         EXPECT_EQ(Step(), 0);
         EXPECT_LT(X("marrowickLogo"), -700.0f);
       }},
      {"a slide in", 0, 5,
       [](OpeningTest& test, float before) {
         EXPECT_EQ(Step(), 1);
         // Stays where it was; the next frame slides it out from there.
         const float after = X("marrowickLogo");
         EXPECT_LT(after, before + (800.0f - before) / 10.0f + 1.0f);
         test.Frame();
         EXPECT_FLOAT_EQ(X("marrowickLogo"), after + (800.0f - after) / 10.0f);
       }},
      {"a line", 8, 100,
       [](OpeningTest&, float) {
         EXPECT_EQ(Step(), 9);
         EXPECT_EQ(Text("speaker_txt").GetText(),
                   Core::String("\tNow, my little plaything. Hold on just a little longer, hmm?\n\t\t\t\tYour execution "
                                "for today... Can be dissuaded.\n\t\t\t\t\t\t\t\tIF you listen to us, that is."));
         EXPECT_TRUE(Text("speaker_txt").GetVisible());
       }},
      {"the run", 15, 5,
       [](OpeningTest&, float before) {
         EXPECT_EQ(Step(), 16);
         EXPECT_EQ(X("pusher"), before + 120.0f);
       }},
      {"the last line", 16, 3, [](OpeningTest&, float) { EXPECT_EQ(Step(), 17); }},
      {"the finale", 17, 10,
       [](OpeningTest&, float) {
         EXPECT_EQ(Step(), 18);
         EXPECT_EQ(X("pusher"), 232.0f);
         // The entry cleared the cover; the finale's first frame raised it once.
         EXPECT_FLOAT_EQ(Sprite("fadeBlack").GetOpacity(), 0.028f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshHarness();
    StartGame();
    ASSERT_TRUE(RunUntilStep(c.pressIn));
    // The pusher's home: the first frame of step 15 has not moved it yet.
    const float home = c.pressIn == 15 ? X("pusher") : 0.0f;
    harness->RunPasses(c.framesIntoStep);
    ASSERT_EQ(Step(), c.pressIn);
    const float before = c.pressIn == 0 ? X("marrowickLogo") : home;
    Space();
    c.check(*this, before);
  }
}

TEST_F(OpeningTest, TheDetonationFlashesOnceAtTheShellAndGoes) {
  StartGame();
  ASSERT_TRUE(RunUntilStep(16));
  Space();
  ASSERT_EQ(Step(), 17);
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
  int frames = 0;
  while (ContentSlots::Read(ContentSlots::ForceField) && frames < 20) {
    harness->RunPass();
    ++frames;
  }
  EXPECT_LT(frames, 20);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), nullptr);
  // The jump has one gravity pulling it down, however many rising frames called for it.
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
  std::vector<int> steps;
  int frames = 0;
  while (LevelName() == "Opening" && frames < Limit) {
    steps.push_back(Step());
    harness->RunPass();
    ++frames;
  }
  EXPECT_EQ(LevelName(), "Menu");
  const std::vector<StepRun> runs = Runs(steps);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().step, -1);
  EXPECT_EQ(runs.front().frames, 65);
  // The first finale frame asks; the next frame changes the level.
  EXPECT_EQ(runs.back().step, 17);
  EXPECT_EQ(runs.back().frames, 2);
}

}  // namespace
}  // namespace MyGameTest
