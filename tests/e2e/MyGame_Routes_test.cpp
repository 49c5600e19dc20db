#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_CollectClass.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "OS_Path.h"
#include "RouteRunner.h"
#include "StaticGeometry.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace {

// Levels whose "layer1" places a pusher, with where it starts.
struct Start {
  std::string level;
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
        starts.push_back({MyLevelFactory::LevelName(index), sprite->x, sprite->y});
      }
    }
  }
  return starts;
}

// The level after each play level, as finishing it asks for.
const char* NextLevel(const std::string& level) {
  static const char* const Order[][2] = {
      {"Level_1", "Level_2"}, {"Level_2", "Level_3"}, {"Level_3", "Level_4"}, {"Level_4", "Level_5"},
      {"Level_5", "Level_6"}, {"Level_6", "Level_7"}, {"Level_7", "Level_8"}, {"Level_8", "Level_9"},
      {"Level_9", "Level_10"}, {"Level_10", "LevelSelect"}};
  for (const auto& pair : Order) {
    if (level == pair[0]) return pair[1];
  }
  return "";
}

// Where the pusher comes to rest: 64 above the floor under its start, but
// "Level_5"'s drops from its start onto the switch top at y 123.
float RestY(const Start& start) { return start.level == "Level_5" ? 123.0f + 64.0f : start.y; }

std::filesystem::path Documents(const std::string& tag) {
  return std::filesystem::path(::testing::TempDir()) / ("zept routes " + tag);
}

// Where each object of a name stands in the current level's "layer1".
std::vector<Math::Point2D> PlacesOf(const Route::Runner& runner, const char* name) {
  std::vector<Math::Point2D> places;
  const Vantrel::Level* level = runner.Game().GetCurrentLevel();
  const Vantrel::Layer* layer = level ? level->GetLayerByName(Core::String("layer1")) : nullptr;
  if (!layer) return places;
  Vantrel::Layer::GameObjectList objects;
  layer->GetGameObjectsByName(Core::String(name), objects);
  for (const Vantrel::GameObject* object : objects) places.push_back(object->GetPosition());
  return places;
}

class RouteTest : public HeadlessTest {};

TEST_F(RouteTest, EveryPusherComesToRestOnItsStartFloorWithoutInput) {
  const std::vector<Start> starts = PusherStarts();
  ASSERT_FALSE(starts.empty());
  for (const Start& start : starts) {
    SCOPED_TRACE(start.level);
    Route::Runner runner(Documents("idle"));
    runner.Enter(start.level);
    // Photos keep their places: nothing of the statics touches them. They
    // bob between two heights of their own.
    const auto* photo = Vantrel::FindObjectByName<Vantrel::Sprite>("photo");
    const float photoX = photo ? photo->GetPositionX() : 0.0f, photoY = photo ? photo->GetPositionY() : 0.0f;
    // So do the corners, which some levels give bodies.
    const std::vector<Math::Point2D> corners = PlacesOf(runner, "corner");
    runner.Idle(270);
    const PusherClass* pusher = Route::FindPusher();
    ASSERT_NE(pusher, nullptr);
    const float before = pusher->GetPositionY();
    const std::vector<Math::Point2D> boxBefore = PlacesOf(runner, "box1");
    runner.Idle(30);
    // A box has come to rest on a floor: neither lost nor put back.
    const std::vector<Math::Point2D> boxAfter = PlacesOf(runner, "box1");
    ASSERT_EQ(boxAfter.size(), boxBefore.size());
    for (std::size_t i = 0; i < boxAfter.size(); ++i) {
      EXPECT_LT(boxAfter[i].DistanceTo(boxBefore[i]), 1.0f) << "box1";
      EXPECT_GT(boxAfter[i].y, -350.0f) << "box1";
    }
    const std::vector<Math::Point2D> cornersAfter = PlacesOf(runner, "corner");
    ASSERT_EQ(cornersAfter.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_LT(cornersAfter[i].DistanceTo(corners[i]), 2.0f) << "corner";
    pusher = Route::FindPusher();
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(runner.LevelName(), start.level);
    EXPECT_FALSE(pusher->IsDying());
    EXPECT_EQ(pusher->inAir, 0);
    EXPECT_NEAR(pusher->GetPositionY(), RestY(start), 2.0f);
    EXPECT_LT(std::fabs(pusher->GetPositionY() - before), 1.0f);
    if (photo) {
      const auto* bobbing = Vantrel::FindObjectByName<CollectClass>("photo");
      ASSERT_NE(bobbing, nullptr);
      EXPECT_LT(std::fabs(bobbing->GetPositionX() - photoX), 2.0f);
      EXPECT_GE(bobbing->GetPositionY(), std::fmin(bobbing->lowY, bobbing->baseY) - 2.0f);
      EXPECT_LE(bobbing->GetPositionY(), std::fmax(bobbing->lowY, bobbing->baseY) + 2.0f);
      EXPECT_LT(std::fabs(bobbing->baseY - photoY), 2.0f);
    }
  }
}

// Every route kept beside this test finishes its level as a player would.
TEST_F(RouteTest, EachRouteFinishesItsLevelWithItsPhotoAndTheSameHashesTwice) {
  const std::filesystem::path folder = ZEPT_ROUTES_DIR;
  int played = 0;
  for (const Start& start : PusherStarts()) {
    if (Route::PlayIndex(start.level) < 0) continue;
    const std::filesystem::path path = folder / (start.level + ".route");
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(path.string());
    std::string error;
    const auto events = Route::ReadFile(path.string(), &error);
    ASSERT_TRUE(events) << error;
    std::vector<std::uint64_t> firstHashes;
    for (int run = 0; run < 2; ++run) {
      Route::Runner runner(Documents("play"));
      const Route::Outcome outcome = runner.Play(start.level, *events);
      EXPECT_EQ(outcome.deaths, 0);
      ASSERT_GE(outcome.exitTouchFrame, 0) << "the exit was never reached";
      ASSERT_GE(outcome.changedAtFrame, 0) << "the level never ended";
      // The next level is current within 3 s of the touch.
      EXPECT_LE(outcome.changedAtFrame - outcome.exitTouchFrame, 180);
      EXPECT_EQ(outcome.endLevel, NextLevel(start.level));
      EXPECT_TRUE(outcome.photo);
      EXPECT_TRUE(outcome.completed);
      if (run == 0) firstHashes = outcome.hashes;
      else EXPECT_EQ(outcome.hashes, firstHashes);
    }
    ++played;
  }
  EXPECT_GT(played, 0);
}

// The intro's route throws the box with a shell: the juggle count shows 1
// while it flies and 0 once it lands on the floor again.
TEST_F(RouteTest, TheIntroRouteJugglesTheBoxOnceAndTheLandingClearsTheCount) {
  std::string error;
  const auto events = Route::ReadFile((std::filesystem::path(ZEPT_ROUTES_DIR) / "Intro.route").string(), &error);
  ASSERT_TRUE(events) << error;
  std::vector<std::uint64_t> firstHashes;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Route::Runner runner(Documents("intro"));
    // The count as the run goes, each change once.
    std::vector<std::string> counts;
    const Route::Outcome outcome = runner.Play("Intro", *events, [&counts](const Route::Pose&) {
      const auto* text = Vantrel::FindObjectByName<Vantrel::Text>("juggleText");
      const std::string count = text ? text->GetText().c_str() : "(none)";
      if (counts.empty() || counts.back() != count) counts.push_back(count);
    });
    EXPECT_EQ(outcome.endLevel, "Intro");
    EXPECT_EQ(outcome.deaths, 0);
    const auto one = std::find(counts.begin(), counts.end(), "1");
    ASSERT_NE(one, counts.end()) << "the box was never juggled";
    EXPECT_NE(std::find(one, counts.end(), "0"), counts.end()) << "the landing left the count standing";
    if (run == 0) firstHashes = outcome.hashes;
    else EXPECT_EQ(outcome.hashes, firstHashes);
  }
}

TEST(RouteFiles, TheReaderTakesEveryEventAndRefusesTheRest) {
  std::string error;
  const auto events = Route::Parse(
      "# a comment line\n\n0 down D   # walk\n12 up D\n12 point -100.5 40\n13 click right\n20 down W\n", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 5u);
  EXPECT_EQ((*events)[1].frame, 12);
  EXPECT_EQ((*events)[2].kind, Route::Event::Kind::Point);
  EXPECT_EQ((*events)[2].x, -100.5f);
  EXPECT_EQ((*events)[3].kind, Route::Event::Kind::Click);
  for (const char* bad : {"x down D", "5 hop D", "5 down", "5 down DD", "5 click side", "5 point 1", "9 up D\n5 up D",
                          "-1 up D", "5 down D extra"}) {
    EXPECT_FALSE(Route::Parse(bad, &error)) << bad;
  }
}

}  // namespace
