#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_CollectClass.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SwitchClass.h"
#include "OS_Path.h"
#include "RouteRunner.h"
#include "StaticGeometry.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace {

// Levels whose "layer1" places a pusher, with where it starts.
struct Start {
  std::string level;
  std::uint32_t index;
  float x, y;
};

std::vector<Start> PusherStarts() {
  std::vector<Start> starts;
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    const Content::LayerTable* table = Content::LevelLayers[index][1];
    if (!table) continue;
    // A level whose rows came before its geometry waits for its file.
    std::string error;
    const std::optional<StaticGeometry::File> file = StaticGeometry::Read(
        OS::ExecutableFolder() + "/Resources/Layers Collisions/level" + std::to_string(index) + "_layer1.txt", &error);
    if (!file || file->segments.empty()) {
      std::printf("no geometry yet: %s\n", MyLevelFactory::LevelName(index));
      continue;
    }
    for (int i = 0; i < table->count; ++i) {
      const Content::SpriteRow* sprite = table->rows[i].sprite;
      if (sprite && std::string(sprite->name) == "pusher" && sprite->spriteClass == Content::SpriteClass::Pusher) {
        starts.push_back({MyLevelFactory::LevelName(index), index, sprite->x, sprite->y});
      }
    }
  }
  return starts;
}

// The play levels in the order finishing each asks for the next; the last
// asks for "LevelSelect".
constexpr const char* PlayOrder[] = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Level_6",
                                     "Level_7", "Level_8", "Level_9", "Level_10", "LevelSelect"};

const char* NextLevel(const std::string& level) {
  for (std::size_t i = 0; i + 1 < std::size(PlayOrder); ++i) {
    if (level == PlayOrder[i]) return PlayOrder[i + 1];
  }
  return "";
}

// Where the pusher comes to rest: 64 above the floor under its start, but
// "Level_5"'s drops from its start onto the switch top at y 123.
float RestY(const Start& start) { return start.level == "Level_5" ? 123.0f + 64.0f : start.y; }

std::filesystem::path RoutePath(const std::string& level) {
  return std::filesystem::path(ZEPT_ROUTES_DIR) / (level + ".route");
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

std::filesystem::path Documents(const std::string& tag) {
  return std::filesystem::path(::testing::TempDir()) / ("zept routes " + tag);
}

// A play level's route finished it as a player would: photo taken, no death,
// the exit touched, and the next level current within 3 s of the touch.
// Says the first way the run fell short, and is false then.
bool ExpectFinished(const Route::Outcome& outcome, const std::string& level) {
  std::string fault;
  if (outcome.deaths != 0) {
    fault = "the pusher died " + std::to_string(outcome.deaths) + " times";
  } else if (outcome.exitTouchStep < 0) {
    fault = "the exit was never reached";
  } else if (outcome.changedAtStep < 0) {
    fault = "the level never ended";
  } else if (outcome.changedAtStep - outcome.exitTouchStep > 180) {
    fault = "the next level came " + std::to_string(outcome.changedAtStep - outcome.exitTouchStep) +
            " steps after the exit's touch";
  } else if (outcome.endLevel != NextLevel(level)) {
    fault = "the run ended in " + outcome.endLevel + ", not " + NextLevel(level);
  } else if (!outcome.photo) {
    fault = "no photo was taken";
  } else if (!outcome.completed) {
    fault = "the level was not marked completed";
  }
  if (!fault.empty()) ADD_FAILURE() << fault;
  return fault.empty();
}

class RouteTest : public HeadlessTest {};

// Where the objects that nothing should move stand: photos, corners.
struct Placed {
  const Vantrel::GameObject* object;
  float x, y;
};

std::vector<Placed> Corners() {
  std::vector<Placed> placed;
  Vantrel::Layer::GameObjectList corners;
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  if (const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr) {
    level->GetGameObjectsByName(Core::String("corner"), corners);
  }
  for (const Vantrel::GameObject* corner : corners) placed.push_back({corner, corner->GetPositionX(), corner->GetPositionY()});
  return placed;
}

// Each level with a pusher and its geometry, left alone for 300 steps: the
// pusher rests on its start floor, the box comes to rest without being put
// back, and the statics disturb no photo or corner. Levels whose geometry is
// still to come are named and join the table when their file does.
TEST_F(RouteTest, EveryPusherComesToRestOnItsStartFloorWithoutInput) {
  std::vector<std::string> waiting;
  int checked = 0;
  for (const Start& start : PusherStarts()) {
    if (!StaticGeometry::HasShapes(start.index, 1)) {
      waiting.push_back(start.level);
      continue;
    }
    SCOPED_TRACE(start.level);
    Route::Runner runner(Documents("idle"));
    runner.Enter(start.level);
    // Photos keep their places: nothing of the statics touches them. They
    // bob between two heights of their own.
    const auto* photo = Vantrel::FindObjectByName<Vantrel::Sprite>("photo");
    const float photoX = photo ? photo->GetPositionX() : 0.0f, photoY = photo ? photo->GetPositionY() : 0.0f;
    const std::vector<Placed> corners = Corners();
    // A box put back jumps further in a step than any fall or push carries it.
    constexpr float ResetJump = 60.0f;
    const auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
    float boxX = box ? box->GetPositionX() : 0.0f, boxY = box ? box->GetPositionY() : 0.0f, boxYBefore = boxY;
    float before = 0.0f;
    for (int step = 0; step < 300; ++step) {
      runner.Idle(1);
      if (step == 269) {
        const PusherClass* pusher = Route::FindPusher();
        ASSERT_NE(pusher, nullptr);
        before = pusher->GetPositionY();
        boxYBefore = box ? box->GetPositionY() : 0.0f;
      }
      if (!box) continue;
      EXPECT_LT(std::hypot(box->GetPositionX() - boxX, box->GetPositionY() - boxY), ResetJump)
          << "box1 put back at step " << step;
      boxX = box->GetPositionX();
      boxY = box->GetPositionY();
    }
    const PusherClass* pusher = Route::FindPusher();
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(runner.LevelName(), start.level);
    EXPECT_FALSE(pusher->IsDying());
    EXPECT_EQ(pusher->inAir, 0);
    EXPECT_NEAR(pusher->GetPositionY(), RestY(start), 2.0f);
    EXPECT_LT(std::fabs(pusher->GetPositionY() - before), 1.0f);
    if (box) {
      EXPECT_LT(std::fabs(box->GetPositionY() - boxYBefore), 1.0f) << "box1 is still moving";
    }
    for (const Placed& corner : corners) {
      EXPECT_LT(std::hypot(corner.object->GetPositionX() - corner.x, corner.object->GetPositionY() - corner.y), 2.0f)
          << "a corner at (" << corner.x << ", " << corner.y << ") moved";
    }
    if (photo) {
      const auto* bobbing = Vantrel::FindObjectByName<CollectClass>("photo");
      ASSERT_NE(bobbing, nullptr);
      EXPECT_LT(std::fabs(bobbing->GetPositionX() - photoX), 2.0f);
      EXPECT_GE(bobbing->GetPositionY(), std::fmin(bobbing->lowY, bobbing->baseY) - 2.0f);
      EXPECT_LE(bobbing->GetPositionY(), std::fmax(bobbing->lowY, bobbing->baseY) + 2.0f);
      EXPECT_LT(std::fabs(bobbing->baseY - photoY), 2.0f);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
  if (!waiting.empty()) std::printf("geometry still to come for:%s\n", Listed(waiting).c_str());
}

// Every route kept beside this test, each level's own way and the others
// beside it, finishes its level as a player would.
TEST_F(RouteTest, EachRouteFinishesItsLevelWithItsPhotoAndTheSameHashesTwice) {
  int played = 0;
  for (const Start& start : PusherStarts()) {
    if (Route::PlayIndex(start.level) < 0) continue;
    for (const std::filesystem::path& path : Route::RouteFilesOf(ZEPT_ROUTES_DIR, start.level)) {
      SCOPED_TRACE(path.string());
      std::string error;
      const auto events = Route::ReadFile(path.string(), &error);
      ASSERT_TRUE(events) << error;
      std::vector<std::uint64_t> firstHashes;
      for (int run = 0; run < 2; ++run) {
        Route::Runner runner(Documents("play"));
        const Route::Outcome outcome = runner.Play(start.level, *events);
        if (!ExpectFinished(outcome, start.level)) return;
        if (run == 0) firstHashes = outcome.hashes;
        else EXPECT_EQ(outcome.hashes, firstHashes);
      }
      ++played;
    }
  }
  EXPECT_GT(played, 0);
}

// "Level_9"'s striped slab lies in the start floor over a way down to the
// low floor, which runs on to the exit: at home it is floor, and only while
// the box holds the switch does it lie out of the way. The pusher alone on
// the switch slides it out too, but it is home again before he can walk to
// it: the box is the key. Each row plays from the level's start for the
// same number of steps.
TEST_F(RouteTest, Level9sSlabIsFloorUntilTheBoxOnTheSwitchSlidesItOffTheWayDown) {
  // Where the pusher rests on the low floor under the start floor (y -250).
  constexpr float LowFloorRest = -250.0f + StaticGeometry::PusherRest;
  constexpr int Steps = 560;
  struct Case {
    const char* name;
    const char* route;
    bool down;
  };
  const Case cases[] = {
      // To the wall before the box falls, push it back onto the switch, then
      // right to where the slab lay, and let go.
      {"the box pushed onto the switch", "0 down D\n110 up D\n260 down A\n400 up A\n410 down D\n460 up D\n", true},
      {"the box left where it falls", "0 down D\n110 up D\n", false},
      // Stopped on the plate until the slab is wholly out, then right.
      {"the pusher alone on the switch", "0 down D\n22 up D\n100 down D\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto events = Route::Parse(c.route, &error);
    ASSERT_TRUE(events) << error;
    Route::Runner runner(Documents("level 9 slab"));
    runner.SetStepLimit(Steps);
    float homeX = 0.0f, halfWidth = 0.0f, startY = 0.0f;
    // The first pose he is seen below the start floor, with the slab's x and
    // the switch's state then.
    std::optional<Route::Pose> below;
    float slabXThen = 0.0f;
    bool pressedThen = false;
    const Route::Outcome outcome = runner.Play("Level_9", *events, [&](const Route::Pose& pose) {
      const auto* slab = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar");
      const auto* plate = Vantrel::FindObjectByName<SwitchClass>("switch");
      if (!slab || !plate) return;
      if (pose.step == 0) {
        homeX = slab->GetPositionX();
        halfWidth = 0.5f * static_cast<float>(slab->GetFrameWidth(0));
        startY = pose.y;
      }
      if (below || pose.y > startY - 20.0f) return;
      below = pose;
      slabXThen = slab->GetPositionX();
      pressedThen = plate->pressed;
    });
    ASSERT_EQ(outcome.steps, Steps);
    ASSERT_GT(halfWidth, 0.0f);
    const PusherClass* pusher = Route::FindPusher();
    const auto* slab = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar");
    ASSERT_TRUE(pusher && slab);
    const float x = pusher->GetPositionX(), y = pusher->GetPositionY();
    std::ostringstream fault;
    if (outcome.deaths != 0) {
      fault << "he died";
    } else if (pusher->inAir) {
      fault << "he is still in the air at (" << x << ", " << y << ")";
    } else if (c.down && !below) {
      fault << "he never went below the start floor; he stands at (" << x << ", " << y << ")";
    } else if (c.down && std::fabs(below->x - homeX) >= halfWidth) {
      fault << "he went down at x " << below->x << ", not where the slab lies at home";
    } else if (c.down && !pressedThen) {
      fault << "the switch was up as he went down";
    } else if (c.down && slabXThen <= homeX + 2.0f * halfWidth) {
      fault << "he went down with the slab at x " << slabXThen << ", over its place";
    } else if (c.down && std::fabs(y - LowFloorRest) > 2.0f) {
      fault << "he stands at (" << x << ", " << y << "), not on the low floor";
    } else if (!c.down && below) {
      fault << "he went below the start floor at (" << below->x << ", " << below->y << ") in step " << below->step;
    } else if (!c.down && (std::fabs(x - homeX) >= halfWidth || std::fabs(y - startY) > 6.0f)) {
      // The slab's top lies a few units under the floor's.
      fault << "he stands at (" << x << ", " << y << "), not on the slab";
    } else if (!c.down && std::fabs(slab->GetPositionX() - homeX) > 1.0f) {
      fault << "the slab stays at x " << slab->GetPositionX() << ", away from home";
    }
    if (!fault.str().empty()) {
      ADD_FAILURE() << fault.str();
      return;
    }
  }
}

// The juggle count as a run goes, each change once.
std::function<void(const Route::Pose&)> JuggleCounts(std::vector<std::string>* counts) {
  return [counts](const Route::Pose&) {
    const auto* text = Vantrel::FindObjectByName<Vantrel::Text>("juggleText");
    const std::string count = text ? text->GetText().c_str() : "(none)";
    if (counts->empty() || counts->back() != count) counts->push_back(count);
  };
}

void ExpectOneJuggleThenLanding(const std::vector<std::string>& counts) {
  const auto one = std::find(counts.begin(), counts.end(), "1");
  ASSERT_NE(one, counts.end()) << "the box was never juggled";
  EXPECT_NE(std::find(one, counts.end(), "0"), counts.end()) << "the landing left the count standing";
}

// The intro's route throws the box with a shell: the juggle count shows 1
// while it flies and 0 once it lands on the floor again. It runs the same
// in a fresh game, again in another, and in a game that has just played
// "Level_1" through to its exit.
TEST_F(RouteTest, TheIntroRouteJugglesTheBoxOnceAndTheLandingClearsTheCount) {
  std::string error;
  const auto events = Route::ReadFile((std::filesystem::path(ZEPT_ROUTES_DIR) / "Intro.route").string(), &error);
  ASSERT_TRUE(events) << error;
  const auto before = Route::ReadFile(RoutePath("Level_1").string(), &error);
  ASSERT_TRUE(before) << error;
  std::vector<std::uint64_t> firstHashes;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Route::Runner runner(Documents("intro"));
    if (run == 2) {
      ASSERT_GE(runner.Play("Level_1", *before).changedAtStep, 0);
    }
    std::vector<std::string> counts;
    const Route::Outcome outcome = runner.Play("Intro", *events, JuggleCounts(&counts));
    EXPECT_EQ(outcome.endLevel, "Intro");
    EXPECT_EQ(outcome.deaths, 0);
    ExpectOneJuggleThenLanding(counts);
    if (run == 0) firstHashes = outcome.hashes;
    else EXPECT_EQ(outcome.hashes, firstHashes);
  }
}

// The end credits' route juggles the box once on its way out: the count
// shows 1 while the box flies and 0 once it lands; the exit fades to black
// and brings the main menu, and finishing the credits marks no level done.
TEST_F(RouteTest, TheEndCreditsRouteJugglesTheBoxOnceAndLeavesForTheMenu) {
  std::string error;
  const auto events = Route::ReadFile(RoutePath("EndCredits").string(), &error);
  ASSERT_TRUE(events) << error;
  std::vector<std::uint64_t> firstHashes;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Route::Runner runner(Documents("end credits"));
    std::vector<std::string> counts;
    const Route::Outcome outcome = runner.Play("EndCredits", *events, JuggleCounts(&counts));
    EXPECT_EQ(outcome.deaths, 0);
    ExpectOneJuggleThenLanding(counts);
    ASSERT_GE(outcome.exitTouchStep, 0) << "the exit was never reached";
    ASSERT_GE(outcome.changedAtStep, 0) << "the level never ended";
    // The fade to black takes 20 steps; the menu comes the step after.
    EXPECT_LE(outcome.changedAtStep - outcome.exitTouchStep, 30);
    EXPECT_EQ(outcome.endLevel, "Menu");
    EXPECT_EQ(std::count(std::begin(runner.Game().completedLevels), std::end(runner.Game().completedLevels), 0),
              static_cast<std::ptrdiff_t>(std::size(runner.Game().completedLevels)));
    if (run == 0) firstHashes = outcome.hashes;
    else EXPECT_EQ(outcome.hashes, firstHashes);
  }
}

// "Level_1" as a player in a hurry plays it: D held from the start and W
// tapped all the way up the stairs, a tap every `period` steps (two steps
// down), D kept down some 6 s after the last tap. Whatever the rhythm, and so
// however high his last jump carries him off the pillar's top, the pusher
// comes down into the exit: he stands out of sight past the view's right
// edge only once he has touched it, and the level ends. (A rhythm may carry
// him past the photo untaken: only the exit is asked for here.)
TEST_F(RouteTest, TappingUpTheStairsWithRightHeldEndsLevel1InItsExit) {
  // In steps of 1/60 s: from 100 to 233 ms between taps.
  constexpr int Periods[] = {6, 7, 8, 9, 10, 11, 12, 13, 14};
  constexpr int TapHeld = 2, FirstTap = 20, LastTap = 420, RightReleased = 800;
  const float viewRight = StaticGeometry::View.x + StaticGeometry::View.width;
  for (const int period : Periods) {
    SCOPED_TRACE("a tap every " + std::to_string(period) + " steps");
    std::string text = "0 down D\n";
    for (int step = FirstTap; step < LastTap; step += period) {
      text += std::to_string(step) + " down W\n" + std::to_string(step + TapHeld) + " up W\n";
    }
    text += std::to_string(RightReleased) + " up D\n";
    std::string error;
    const auto events = Route::Parse(text, &error);
    ASSERT_TRUE(events) << error;
    Route::Runner runner(Documents("tapped stairs"));
    // The first step he is seen standing beyond the view's edge, and where.
    std::optional<Route::Pose> hidden;
    const Route::Outcome outcome = runner.Play("Level_1", *events, [&](const Route::Pose& pose) {
      if (!hidden && !pose.inAir && pose.x > viewRight) hidden = pose;
    });
    if (hidden) {
      EXPECT_TRUE(outcome.exitTouchStep >= 0 && outcome.exitTouchStep <= hidden->step)
          << "standing out of sight at x " << hidden->x << " from step " << hidden->step
          << ", the exit touched at step " << outcome.exitTouchStep;
    }
    EXPECT_EQ(outcome.deaths, 0);
    EXPECT_GE(outcome.exitTouchStep, 0) << "the exit was never reached";
    EXPECT_EQ(outcome.endLevel, NextLevel("Level_1"));
  }
}

// The levels of PlayOrder whose routes exist, in runs of consecutive levels.
std::vector<std::vector<std::string>> RunsOfRoutes(std::vector<std::string>* missing) {
  std::vector<std::vector<std::string>> runs(1);
  for (std::size_t i = 0; i + 1 < std::size(PlayOrder); ++i) {
    if (std::filesystem::exists(RoutePath(PlayOrder[i]))) {
      runs.back().push_back(PlayOrder[i]);
    } else {
      missing->push_back(PlayOrder[i]);
      if (!runs.back().empty()) runs.emplace_back();
    }
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// The ten play routes, one after another in one game from a fresh progress
// record: each level's finish brings on the next, which its route then plays
// just as it does from a fresh entry (the same hashes), and with every level
// and photo done the game turns from level select to the alternative ending.
// Until every route exists, each run of consecutive routes is played so in a
// game of its own (a lone route is the test above's), and those still to
// come are named.
TEST_F(RouteTest, TheTenPlayRoutesInOneGameEndInTheAlternativeEnding) {
  std::vector<std::string> missing;
  const std::vector<std::vector<std::string>> runs = RunsOfRoutes(&missing);
  int chained = 0;
  for (const std::vector<std::string>& run : runs) {
    if (run.size() < 2) continue;
    SCOPED_TRACE("the run from " + run.front());
    std::vector<std::vector<Route::Event>> routes;
    std::vector<std::vector<std::uint64_t>> freshHashes;
    for (const std::string& level : run) {
      std::string error;
      const auto events = Route::ReadFile(RoutePath(level).string(), &error);
      ASSERT_TRUE(events) << level << ": " << error;
      routes.push_back(*events);
      Route::Runner fresh(Documents("chain fresh"));
      freshHashes.push_back(fresh.Play(level, *events).hashes);
    }
    Route::Runner runner(Documents("chain"));
    runner.Enter(run.front());
    bool ended = true;
    for (std::size_t i = 0; i < run.size() && ended; ++i) {
      SCOPED_TRACE(run[i]);
      ASSERT_EQ(runner.LevelName(), run[i]);
      const Route::Outcome outcome = runner.PlayCurrent(routes[i]);
      ended = ExpectFinished(outcome, run[i]);
      if (ended && outcome.hashes != freshHashes[i]) {
        EXPECT_EQ(outcome.hashes, freshHashes[i]) << "played after the level before, the route ran otherwise";
        ended = false;
      }
      if (!ended) break;
      // The next level's second step, where a route's step 0 begins.
      runner.Idle(1);
      ++chained;
    }
    if (ended && missing.empty()) {
      // Level select asks for the ending as its first step runs.
      for (int step = 0; step < 10 && runner.LevelName() != "AltEnd"; ++step) runner.Idle(1);
      EXPECT_EQ(runner.LevelName(), "AltEnd");
    }
  }
  if (!missing.empty()) std::printf("routes still to come for:%s\n", Listed(missing).c_str());
  if (chained == 0) GTEST_SKIP() << "no two consecutive routes yet";
}

TEST(RouteFiles, TheReaderTakesEveryEventAndRefusesTheRest) {
  std::string error;
  const auto events = Route::Parse(
      "# a comment line\n\n0 down D   # walk\n12 up D\n12 point -100.5 40\n13 click right\n20 down W\n", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 5u);
  EXPECT_EQ((*events)[1].step, 12);
  EXPECT_EQ((*events)[2].kind, Route::Event::Kind::Point);
  EXPECT_EQ((*events)[2].x, -100.5f);
  EXPECT_EQ((*events)[3].kind, Route::Event::Kind::Click);
  for (const char* bad : {"x down D", "5 hop D", "5 down", "5 down DD", "5 click side", "5 point 1", "9 up D\n5 up D",
                          "-1 up D", "5 down D extra"}) {
    EXPECT_FALSE(Route::Parse(bad, &error)) << bad;
  }
}

}  // namespace
