// The same game at any frame rate: the game advances in steps of 1/60 s
// however long its passes take, so a route plays step for step alike on a
// machine that draws 60 frames a second, one that draws 36 and one whose
// passes stutter, and the puzzles that hang on a throw's landing or a
// platform's pace come out as they do at 60.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "MyGame_SwitchClass.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

std::filesystem::path FrameRateDocuments(const std::string& tag) {
  return std::filesystem::path(::testing::TempDir()) / ("zept frame rates " + tag);
}

std::vector<Route::Event> ReadRoute(const std::filesystem::path& path) {
  std::string error;
  const auto events = Route::ReadFile(path.string(), &error);
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<Route::Event>{};
}

std::vector<Route::Event> ReadLevelRoute(const std::string& level) {
  return ReadRoute(std::filesystem::path(ZEPT_ROUTES_DIR) / (level + ".route"));
}

std::function<double()> EveryPass(double ms) {
  return [ms] { return ms; };
}

struct Timing {
  const char* name;
  std::function<double()> passLength;
};

// Machines that hold 45, 36 and 30 frames a second, and two that stutter.
std::vector<Timing> SlowTimings() {
  return {{"1/45 s", EveryPass(1000.0 / 45.0)},
          {"1/36 s", EveryPass(1000.0 / 36.0)},
          {"1/30 s", EveryPass(1000.0 / 30.0)},
          {"jittered 1", Route::JitteredPasses(1)},
          {"jittered 2", Route::JitteredPasses(2)}};
}

// A pose seen by the route as it runs, with the objects a test watches.
struct Watched {
  int step;
  float pusherX;
  float x, y;
  // The level's switch plate, where it has one.
  float plateX;
  bool pressed;
};

Route::Outcome PlayWatching(const std::string& level, const std::function<double()>& passLength,
                            const char* watchedName, std::vector<Watched>* seen) {
  Route::Runner runner(FrameRateDocuments(level));
  if (passLength) runner.SetPassLength(passLength, Route::Runner::Timing::ByPass);
  return runner.Play(level, ReadLevelRoute(level), [&](const Route::Pose& pose) {
    const auto* watched = Vantrel::FindObjectByName<Vantrel::Sprite>(watchedName);
    const auto* plate = Vantrel::FindObjectByName<SwitchClass>("switch");
    if (!watched) return;
    seen->push_back({pose.step, pose.x, watched->GetPositionX(), watched->GetPositionY(),
                     plate ? plate->GetPositionX() : NAN, plate && plate->pressed});
  });
}

class FrameRateTest : public HeadlessTest {};

// Handed to the very steps they name, a route's events make every route
// run step for step as at 60 passes a second: the same determinism hashes,
// the same steps, the same ending.
TEST_F(FrameRateTest, EveryRouteRunsStepForStepOnPassesOfAnyLength) {
  int played = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZEPT_ROUTES_DIR)) {
    if (entry.path().extension() != ".route") continue;
    const std::string level = Route::LevelOfRouteFile(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<Route::Event> events = ReadRoute(entry.path());
    Route::Outcome atSixty;
    {
      Route::Runner runner(FrameRateDocuments("60"));
      atSixty = runner.Play(level, events);
    }
    ASSERT_FALSE(atSixty.hashes.empty());
    for (const Timing& timing : {Timing{"1/36 s", EveryPass(1000.0 / 36.0)},
                                 Timing{"jittered", Route::JitteredPasses(static_cast<std::uint32_t>(played + 7))}}) {
      SCOPED_TRACE(timing.name);
      Route::Runner runner(FrameRateDocuments("stepped"));
      runner.SetPassLength(timing.passLength, Route::Runner::Timing::ByStep);
      const Route::Outcome outcome = runner.Play(level, events);
      EXPECT_EQ(outcome.hashes, atSixty.hashes);
      EXPECT_EQ(outcome.steps, atSixty.steps);
      EXPECT_EQ(outcome.changedAtStep, atSixty.changedAtStep);
      EXPECT_EQ(outcome.exitTouchStep, atSixty.exitTouchStep);
      EXPECT_EQ(outcome.endLevel, atSixty.endLevel);
      EXPECT_EQ(outcome.deaths, atSixty.deaths);
    }
    ++played;
  }
  EXPECT_GE(played, 10);
}

// "Level_10"'s opening shot throws the box across the chasm onto the switch
// plate; with no box there the bridge never comes out. Given as a player
// gives it, each input before the first pass at or after its moment, the
// throw lands on the plate at every frame rate.
TEST_F(FrameRateTest, LevelTensOpeningThrowLandsOnTheSwitchPlateAtAnyFrameRate) {
  std::vector<Timing> timings = SlowTimings();
  timings.insert(timings.begin(), Timing{"1/60 s", nullptr});
  for (const std::uint32_t seed : {3u, 4u}) timings.push_back({"jittered", Route::JitteredPasses(seed)});
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.name);
    std::vector<Watched> box;
    const Route::Outcome outcome = PlayWatching("Level_10", timing.passLength, "box1", &box);
    // The throw is over and the box at rest five seconds into the level.
    const auto rest = std::find_if(box.begin(), box.end(), [](const Watched& w) { return w.step == 300; });
    ASSERT_NE(rest, box.end());
    EXPECT_TRUE(rest->pressed) << "the box came to rest at x " << rest->x << ", off the plate";
    // The plate's half width: the box's middle lies over the plate.
    EXPECT_LT(std::fabs(rest->x - rest->plateX), 20.0f) << "box at x " << rest->x;
    EXPECT_TRUE(outcome.completed) << "the level was not finished";
  }
}

// "Level_7"'s route walks the pusher onto the first weight platform for
// 0.93 s and rides it down. At any frame rate he walks as far, give or take
// the steps a pass may hold an input back, and the platform sinks under him
// as fast as at 60.
TEST_F(FrameRateTest, LevelSevensWalkAndPlatformKeepTheirPaceAtAnyFrameRate) {
  // The steps between which the platform sinks under the standing pusher.
  constexpr int SinkFrom = 70;
  constexpr int SinkTo = 100;
  const auto sinkRate = [](const std::vector<Watched>& seen) {
    float from = NAN;
    float to = NAN;
    for (const Watched& w : seen) {
      if (w.step == SinkFrom) from = w.y;
      if (w.step == SinkTo) to = w.y;
    }
    return (from - to) / ((SinkTo - SinkFrom) / 60.0f);
  };
  const auto walkedTo = [](const std::vector<Watched>& seen) {
    for (const Watched& w : seen) {
      if (w.step == SinkFrom) return w.pusherX;
    }
    return NAN;
  };
  std::vector<Watched> atSixty;
  PlayWatching("Level_7", nullptr, "weightPlat1", &atSixty);
  const float rateAtSixty = sinkRate(atSixty);
  ASSERT_GT(rateAtSixty, 60.0f) << "the platform does not sink under the pusher";
  // A pass may hold an input back by a step or two at either end of the
  // walk, which moves its end by up to 3.5 units here; a pace tied to the
  // pass rate instead of the step leaves it over 20 units short.
  constexpr float WalkSlack = 6.0f;
  for (const Timing& timing : SlowTimings()) {
    SCOPED_TRACE(timing.name);
    std::vector<Watched> seen;
    PlayWatching("Level_7", timing.passLength, "weightPlat1", &seen);
    EXPECT_NEAR(walkedTo(seen), walkedTo(atSixty), WalkSlack);
    EXPECT_NEAR(sinkRate(seen), rateAtSixty, 1.0f);
  }
}

}  // namespace
