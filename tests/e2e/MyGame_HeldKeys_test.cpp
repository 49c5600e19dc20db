// A play level asks more of the player than holding a key: walking right or
// left for 15 s from its start, alone or with a jump now and then, reaches
// none of their exits. A death only starts the level again, and the key is
// held on through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "OS_Headless.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

// The play levels whose way takes more than walking and jumping. Right held
// and a jump now and then climb "Level_1"'s stairs and "Level_8"'s second
// stairs: those are the levels' own ways, and they are left out.
constexpr const char* Levels[] = {"Level_2", "Level_3", "Level_4", "Level_5",
                                  "Level_6", "Level_7", "Level_9", "Level_10"};

// The keys held from the level's first step.
constexpr char Held[] = {'D', 'A'};
// How long the key is held: 15 s of game time.
constexpr int Steps = 900;
// Steps between jumps, 0 for none: a spread over 12 to 60 steps (a fifth of
// a second to a second), each about half again the one before, from taps
// that come while he is still in the air from the last jump to taps that
// each wait for him to stand a while.
constexpr int JumpEvery[] = {0, 12, 17, 25, 38, 60};
// A jump is a tap of W held this many steps.
constexpr int TapHeld = 2;

// `key` held from step 0 to the last, and W tapped every `every` steps from
// step `every` on.
std::string HeldKeyRoute(char key, int every) {
  std::string text = std::string("0 down ") + key + "\n";
  for (int step = every; every > 0 && step + TapHeld < Steps; step += every) {
    text += std::to_string(step) + " down W\n" + std::to_string(step + TapHeld) + " up W\n";
  }
  return text + std::to_string(Steps) + " up " + key + "\n";
}

class HeldKeyTest : public HeadlessTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldKeyTest, NoKeyHeldAloneOrWithJumpsEndsTheLevel) {
  const std::string level = GetParam();
  Route::Runner runner(std::filesystem::path(::testing::TempDir()) / ("zept held keys " + level));
  runner.SetStepLimit(Steps);
  for (const char key : Held) {
    for (const int every : JumpEvery) {
      const std::string how = std::string(1, key) + " held" +
                              (every > 0 ? ", a jump every " + std::to_string(every) + " steps" : ", no jump");
      SCOPED_TRACE(how);
      std::string error;
      const auto events = Route::Parse(HeldKeyRoute(key, every), &error);
      ASSERT_TRUE(events) << error;
      const Route::Outcome outcome = runner.Play(level, *events);
      EXPECT_EQ(outcome.steps, Steps) << level << " gave way to " << outcome.endLevel << " at step "
                                      << outcome.changedAtStep;
      EXPECT_LT(outcome.exitTouchStep, 0) << "the exit touched at step " << outcome.exitTouchStep;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlayLevels, HeldKeyTest, ::testing::ValuesIn(Levels),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- Level_9, set out at any step ------------------------------------------
//
// Level_9's box drops off its shelf onto the start floor in the level's
// fourth second, and where the pusher meets it (under it as it falls, on the
// floor, against the wall by the slab) hangs on the step he sets out at. So
// D is held from each of the level's first 401 steps, each run for 7 s:
// alone and with a jump every 12 to 60 steps on passes of four steps, and on
// passes that stutter (alone from even steps, with jumps from odd ones). The
// only way down holding D is the hole that the box on the switch opens: in
// no run does the pusher stay sunk in the start floor or its slab while the
// slab lies at home, nor reach the exit but through that hole, and none
// ends with the box come to rest standing in him.
//
// The runs share the steps before their start: one game plays the level
// untouched and saves itself before each start, and each run loads that
// save, holds D from there, and the untouched game goes on from the save. A
// saved game holds all that a replay starts from, so a run plays as a game
// played straight through to its start does; three runs check that against
// whole routes. The starts are dealt in four shards, a game each.
namespace EveryStart {

namespace fs = std::filesystem;

constexpr const char* Level = "Level_9";
constexpr int LastStart = 400;
constexpr int Shards = 4;
constexpr int StartsAShard = (LastStart + Shards) / Shards;
constexpr int RunSteps = 420;
// Steady passes hold four steps each: the game's course is the same on
// passes of any length, and fewer passes draw less often.
constexpr double SteadyPassMs = 4 * Harness::GameHarness::PassMs;
constexpr int Spreads[] = {12, 17, 25, 38, 60};
// Starts whose runs whole routes check.
constexpr int Checked[] = {1, 150, 400};

// Level_9's start floor, from its static-collision file and its rows: where
// the pusher stands on it, how deep his foot may press into a surface (his
// collision thickness), the stretch his foot circle covers whole, where his
// middle lies over the hole under the slab, and how far the slab slides
// from home before the hole is open.
constexpr float StandingY = 12.0f;
constexpr float FootThickness = 6.0f;
constexpr float FloorFromX = 14.0f;
constexpr float FloorToX = 330.0f;
constexpr float OverHoleX = 290.0f;
constexpr float SlabAway = 40.0f;
// A squeeze may press him deeper for the step the physics takes to push
// him back out; one sunk longer is going through.
constexpr int SunkStepsAllowed = 1;
// His middle line, from the top of his foot circle to his head, below and
// above his position; the box stands in him where its square, a foot's
// thickness in from its sides, holds a point of that line. One that stands
// in him the last second of a run has come to rest there. (A box that falls
// on him passes through his middle, which his collision outline, a foot
// circle and a head line, leaves open, and may stay a while.)
constexpr float MiddleFrom = -44.0f;
constexpr float MiddleTo = 8.0f;
constexpr float BoxHalfSide = 22.0f;
constexpr int BoxInPusherSteps = 60;

enum class Way { Alone, WithJumps, Stuttering };
constexpr Way Ways[] = {Way::Alone, Way::WithJumps, Way::Stuttering};

const char* NameOf(Way way) {
  switch (way) {
    case Way::Alone: return "alone";
    case Way::WithJumps: return "with jumps";
    case Way::Stuttering: return "on stuttering passes";
  }
  return "";
}

struct KeyEvent {
  int at;  // steps into the run
  int key;
  bool down;
};

std::vector<KeyEvent> RunKeys(Way way, int start) {
  std::vector<KeyEvent> keys{{0, Input::KeyCode::Letter('D'), true}};
  const bool jumps = way == Way::WithJumps || (way == Way::Stuttering && start % 2 == 1);
  const int every = jumps ? Spreads[start % 5] : 0;
  for (int at = every; every > 0 && at + TapHeld < RunSteps; at += every) {
    keys.push_back({at, Input::KeyCode::Letter('W'), true});
    keys.push_back({at + TapHeld, Input::KeyCode::Letter('W'), false});
  }
  return keys;
}

// Where the pusher and the box stand at a step of the level.
struct Pose {
  int step;
  float pusherX, pusherY, boxX, boxY;
  bool operator==(const Pose& other) const {
    return step == other.step && pusherX == other.pusherX && pusherY == other.pusherY && boxX == other.boxX &&
           boxY == other.boxY;
  }
};

void PrintTo(const Pose& pose, std::ostream* out) {
  *out << "step " << pose.step << ": pusher (" << pose.pusherX << ", " << pose.pusherY << "), box (" << pose.boxX
       << ", " << pose.boxY << ")";
}

Pose PoseAt(int step) {
  const PusherClass* pusher = Route::FindPusher();
  const auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  return Pose{step, pusher ? pusher->GetPositionX() : 0.0f, pusher ? pusher->GetPositionY() : 0.0f,
              box ? box->GetPositionX() : 0.0f, box ? box->GetPositionY() : 0.0f};
}

// The box's square, turned as it lies, holds a point of the pusher's middle.
bool BoxStandsInPusher() {
  const PusherClass* pusher = Route::FindPusher();
  const auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  if (!pusher || !box) return false;
  const double turn = static_cast<double>(box->GetRotationAngle()) * 3.14159265358979323846 / 180.0;
  const double inner = BoxHalfSide - FootThickness;
  for (float up = MiddleFrom; up <= MiddleTo; up += 2.0f) {
    const double dx = pusher->GetPositionX() - box->GetPositionX();
    const double dy = pusher->GetPositionY() + up - box->GetPositionY();
    const double along = dx * std::cos(turn) + dy * std::sin(turn);
    const double across = -dx * std::sin(turn) + dy * std::cos(turn);
    if (std::fabs(along) < inner && std::fabs(across) < inner) return true;
  }
  return false;
}

// What a run came to, in steps from its start.
struct RunEnd {
  int sankAt = -1;
  int downTheHoleAt = -1;
  int exitAt = -1;
  int leftAt = -1;
  int boxInPusherAt = -1;
  std::vector<Pose> poses;  // every tenth step of the level
};

// The level untouched, saved before a start and put back after its runs.
class UntouchedLevel {
 public:
  explicit UntouchedLevel(const fs::path& folder) : runner(folder / "documents") {
    fs::create_directories(folder / "saves");
    OS::Headless::SetExecutableSaveFolder((folder / "saves").string());
    runner.Enter(Level);
    slabHome = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar")->GetPositionX();
  }

  // Each way's run from `start`: the level's first step on the entry's
  // heels, any other from the save before the step ahead of it (the load's
  // step is that untouched step).
  std::vector<RunEnd> RunsFrom(int start) {
    std::vector<RunEnd> ends;
    if (start == 0) {
      for (const Way way : Ways) {
        runner.Enter(Level);
        ends.push_back(Play(way, 0));
      }
      runner.Enter(Level);
      next = 0;
      return ends;
    }
    Advance(start - 1);
    Carry([&] { Game().RequestSave(Core::String(SaveName)); });
    for (const Way way : Ways) {
      Carry([&] { Game().RequestLoad(Core::String(SaveName)); });
      ends.push_back(Play(way, start));
    }
    Carry([&] { Game().RequestLoad(Core::String(SaveName)); });
    next = start;
    return ends;
  }

 private:
  static constexpr const char* SaveName = "untouched";

  MyGame& Game() { return runner.Game(); }
  Harness::GameHarness& Passes() { return runner.GetHarness(); }

  // Runs the untouched level until `step` is the one it runs next.
  void Advance(int step) {
    int ran = 0;
    Game().SetToolHooks({[&] { return next + ran < step; }, [&] { ++ran; }});
    Passes().SetPassLength([] { return SteadyPassMs; });
    while (next + ran < step) Passes().RunPass();
    Passes().SetPassLength(nullptr);
    Game().SetToolHooks({});
    next += ran;
  }
  // Asks for a save or a load, then runs passes until a step has carried it
  // out (each waits for a pass's first step) and the pass after a load,
  // which measures no time, has gone by.
  void Carry(const std::function<void()>& request) {
    request();
    int ran = 0;
    Game().SetToolHooks({[] { return true; }, [&] { ++ran; }});
    while (ran == 0 || !Game().GetPendingStep().IsEmpty()) Passes().RunPass();
    while (Game().IsStepClockRestarted()) Passes().RunPass();
    Game().SetToolHooks({});
    next += ran;
  }

  RunEnd Play(Way way, int start) {
    const std::vector<KeyEvent> keys = RunKeys(way, start);
    RunEnd end;
    std::size_t given = 0;
    int ran = 0;
    int sunk = 0;
    int boxInPusher = 0;
    const auto give = [&](int upTo) {
      for (; given < keys.size() && keys[given].at <= upTo; ++given) {
        if (keys[given].down) {
          Passes().PressKey(keys[given].key);
        } else {
          Passes().ReleaseKey(keys[given].key);
        }
      }
    };
    const auto afterStep = [&] {
      Watch(start + ran, ran, sunk, boxInPusher, end);
      ++ran;
    };
    if (way == Way::Stuttering) {
      Game().SetToolHooks({[&] { return ran < RunSteps; }, afterStep});
      Passes().SetPassLength(Route::JitteredPasses(static_cast<std::uint32_t>(start)));
      while (ran < RunSteps) {
        give(ran);
        Passes().RunPass();
      }
    } else {
      Game().SetToolHooks({[&] {
                             if (ran >= RunSteps) return false;
                             give(ran);
                             return true;
                           },
                           afterStep});
      Passes().SetPassLength([] { return SteadyPassMs; });
      while (ran < RunSteps) Passes().RunPass();
    }
    Game().SetToolHooks({});
    Passes().SetPassLength(nullptr);
    Passes().ReleaseAllKeys();
    if (boxInPusher >= BoxInPusherSteps) end.boxInPusherAt = ran - boxInPusher;
    return end;
  }

  void Watch(int step, int ran, int& sunk, int& boxInPusher, RunEnd& end) {
    if (end.leftAt < 0 && Game().IsLevelChangePending() &&
        Game().GetRequestedLevelIndex() != Game().GetCurrentLevelIndex()) {
      end.leftAt = ran;
    }
    if (step % 10 == 0) end.poses.push_back(PoseAt(step));
    boxInPusher = BoxStandsInPusher() ? boxInPusher + 1 : 0;
    const PusherClass* pusher = Route::FindPusher();
    const auto* slab = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar");
    if (!pusher || !slab) return;
    const float x = pusher->GetPositionX();
    const bool deep = pusher->GetPositionY() < StandingY - FootThickness;
    const float slabFromHome = slab->GetPositionX() - slabHome;
    sunk = deep && x > FloorFromX && x < FloorToX && std::fabs(slabFromHome) < 1.0f ? sunk + 1 : 0;
    if (end.sankAt < 0 && sunk > SunkStepsAllowed) end.sankAt = ran;
    if (end.downTheHoleAt < 0 && deep && x > OverHoleX && x < FloorToX && slabFromHome > SlabAway) {
      end.downTheHoleAt = ran;
    }
    if (end.exitAt < 0 && pusher->GetCollisionResults().IsCollidedWithSprite(Core::String("exit"), false)) {
      end.exitAt = ran;
    }
  }

  Route::Runner runner;
  float slabHome = 0.0f;
  // The level's step the untouched game runs next.
  int next = 0;
};

// The poses of D held from `start` on steady passes, in a whole route.
std::vector<Pose> WholeRoutePoses(const fs::path& folder, int start) {
  Route::Runner runner(folder);
  runner.SetStepLimit(start + RunSteps);
  runner.SetPassLength([] { return SteadyPassMs; }, Route::Runner::Timing::ByStep);
  std::string error;
  const auto events = Route::Parse(std::to_string(start) + " down D\n", &error);
  EXPECT_TRUE(events) << error;
  std::vector<Pose> poses;
  if (!events) return poses;
  runner.Play(Level, *events, [&](const Route::Pose& pose) {
    if (pose.step >= start) poses.push_back(PoseAt(pose.step));
  });
  return poses;
}

class HeldFromAnyStartTest : public HeadlessTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeldFromAnyStartTest, NoRunFindsAWayDownButTheHoleTheSwitchOpens) {
  const int first = GetParam() * StartsAShard;
  const int last = std::min(first + StartsAShard - 1, LastStart);
  const fs::path folder = fs::path(::testing::TempDir()) / ("zept held from any start " + std::to_string(first));
  fs::remove_all(folder);
  std::vector<std::pair<int, std::vector<Pose>>> whole;
  for (const int start : Checked) {
    if (start >= first && start <= last) {
      whole.emplace_back(start, WholeRoutePoses(folder / ("route " + std::to_string(start)), start));
    }
  }
  UntouchedLevel level(folder / "untouched");
  for (int start = first; start <= last; ++start) {
    const std::vector<RunEnd> ends = level.RunsFrom(start);
    for (std::size_t k = 0; k < ends.size(); ++k) {
      const RunEnd& end = ends[k];
      SCOPED_TRACE("D held from step " + std::to_string(start) + ", " + NameOf(Ways[k]));
      EXPECT_LT(end.sankAt, 0) << "sunk in the start floor " << end.sankAt << " steps in";
      if (end.downTheHoleAt < 0) {
        EXPECT_LT(end.exitAt, 0) << "the exit touched " << end.exitAt << " steps in";
        EXPECT_LT(end.leftAt, 0) << "the level left " << end.leftAt << " steps in";
      }
      EXPECT_LT(end.boxInPusherAt, 0) << "the box at rest in him from " << end.boxInPusherAt << " steps in, "
                                      << ::testing::PrintToString(end.poses.back());
    }
    for (const auto& [checked, poses] : whole) {
      if (checked == start) {
        EXPECT_EQ(ends.front().poses, poses) << "the run parted from its whole route";
      }
    }
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Level9, HeldFromAnyStartTest, ::testing::Range(0, Shards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "StartsFrom" + std::to_string(info.param * StartsAShard);
                         });

}  // namespace EveryStart

}  // namespace
