/*
 * Checks how the level factory turns a level's index or name into a built level, and what it does
 * with the collision actors that go with it. The first fixture runs a plain engine game on a
 * factory that counts, so the tests can follow the actor set through builds, restarts and a failed
 * allocation. The second drives the running game and compares the levels with a table whose row
 * number is the level index. Both also call CreateLevel directly, outside a level change, to see
 * what a build leaves behind when it throws.
 */
#include "MyGame_LevelNames.h"
#include "MyGame_MyLevelFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CollisionShapeTestSupport.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "MyGameTestSupport.h"
#include "MyGame_CollisionShapeLibrary.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"
#include "Collision_Layer.h"

namespace {

constexpr std::uint32_t EndIndex = LevelNames::IndexOf("End");
constexpr std::uint32_t Level3Index = LevelNames::IndexOf("Level_3");

using CollisionShapes::ActorCount;

// Copies the pointers, not the actors, so that a test can index the list. The copy goes stale once
// the game clears its assets.
std::vector<Collision2D::CollisionActor*> AssetList(const Vantrel::Game& game) {
  const Vantrel::Game::CollisionAssetList list = game.GetCollisionAssets();
  return std::vector<Collision2D::CollisionActor*>(list.begin(), list.end());
}

// Notes what the game has left when it asks the factory to forget a level
// and to build the next one.
class WatchedFactory : public MyLevelFactory {
 public:
  // The base runs first, so the counts show what is left after its reset. They are sums of
  // unsigned values over the whole run: a final zero means that not one reset found anything.
  void ResetLevelObjects() override {
    MyLevelFactory::ResetLevelObjects();
    ++resets;
    // The comparison adds 1 for an entry that still points to an actor and 0 for a null one.
    for (const Collision2D::CollisionActor* entry : collisionActors) entriesLeftAtReset += entry != nullptr;
    assetsLeftAtReset += AssetList(*Vantrel::Game::GetInstance()).size();
  }
  // The game's list is measured before the base call, because that call fills it with the new
  // actors.
  Vantrel::Level* CreateLevel(std::uint32_t index) override {
    ++creates;
    assetsLeftAtCreate += AssetList(*Vantrel::Game::GetInstance()).size();
    return MyLevelFactory::CreateLevel(index);
  }

  int resets = 0;
  int creates = 0;
  std::size_t entriesLeftAtReset = 0;
  std::size_t assetsLeftAtReset = 0;
  std::size_t assetsLeftAtCreate = 0;
};

class MyLevelFactoryTest : public HeadlessTest {
 protected:
  // Starting the game builds no level yet; the first build comes with Boot. A test can therefore
  // read the allocation counter in between and see the whole first build.
  void SetUp() override {
    HeadlessTest::SetUp();
    harness = std::make_unique<Harness::GameHarness>();
    factory = ENGINE_NEW WatchedFactory();
    game = &harness->Start<Vantrel::Game>(factory, Harness::GameHarness::DefaultSettings(),
                                          LevelNames::IndexOf("Menu"));
  }
  // The allocation failure is disarmed first, so one left armed by a test that ended early cannot
  // reach the next test. The rest is undone in the reverse order of SetUp.
  void TearDown() override {
    CollisionShapes::FailBuilderAllocation(0);
    harness.reset();
    HeadlessTest::TearDown();
  }

  // The pass that carries the change out, then the quiet pass after it.
  void ChangeLevel() { harness->RunPasses(2); }

  // Position k of the list must hold the very actor that entry k of the table points to. The null
  // check stands by itself because two nulls would compare equal. The size is asserted before the
  // loop indexes the list; a failure there leaves this helper, not the calling test.
  void ExpectTheListIsTheTable() {
    const std::vector<Collision2D::CollisionActor*> list = AssetList(*game);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(ActorCount));
    for (int k = 0; k < ActorCount; ++k) {
      EXPECT_NE(list[static_cast<std::size_t>(k)], nullptr) << k;
      EXPECT_EQ(list[static_cast<std::size_t>(k)], factory->collisionActors[k]) << k;
    }
  }

  std::unique_ptr<Harness::GameHarness> harness;
  // Neither pointer owns its object, and both are used only while the harness lives.
  WatchedFactory* factory = nullptr;
  Vantrel::Game* game = nullptr;
};

// Two level builds and a restart: each finds the previous set deleted and
// the table forgotten, and leaves exactly one new set of 177 actors, at
// position k of the game's list what entry k of the table names.
TEST_F(MyLevelFactoryTest, EveryBuildMakesTheWholeSetAnew) {
  // Asked for the index one past the last actor, the helper gives the allocations of the whole
  // set.
  const long long perBuild = CollisionShapeTest::AllocationsBefore(ActorCount);
  long long allocations = CollisionShapes::GetBuilderAllocationCount();
  harness->Boot();
  ASSERT_NE(game->GetCurrentLevel(), nullptr);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Menu");
  ExpectTheListIsTheTable();
  EXPECT_EQ(CollisionShapes::GetBuilderAllocationCount() - allocations, perBuild);

  game->GoToLevel(Core::String("Level_1"));
  // Read after the request and before the passes, so the difference below holds just the build
  // those passes carry out.
  allocations = CollisionShapes::GetBuilderAllocationCount();
  ChangeLevel();
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Level_1");
  ExpectTheListIsTheTable();
  EXPECT_EQ(CollisionShapes::GetBuilderAllocationCount() - allocations, perBuild);

  game->RestartLevel();
  allocations = CollisionShapes::GetBuilderAllocationCount();
  ChangeLevel();
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Level_1");
  ExpectTheListIsTheTable();
  EXPECT_EQ(CollisionShapes::GetBuilderAllocationCount() - allocations, perBuild);

  // The creates are Boot, the change to "Level_1" and the restart. The resets number one fewer
  // because Boot has no earlier level to forget.
  EXPECT_EQ(factory->creates, 3);
  EXPECT_EQ(factory->resets, 2);
  EXPECT_EQ(factory->entriesLeftAtReset, 0u);
  EXPECT_EQ(factory->assetsLeftAtReset, 0u);
  EXPECT_EQ(factory->assetsLeftAtCreate, 0u);
  EXPECT_TRUE(harness->GetReports().empty());
}

// A restart gives the previous set back: restarted often enough, a set kept
// alive per restart would need fresh pool chunks.
TEST_F(MyLevelFactoryTest, RestartsGiveThePreviousSetBack) {
  harness->Boot();
  // One restart comes before the baseline, so chunks taken the first time a level is replaced do
  // not count as a loss.
  game->RestartLevel();
  ChangeLevel();
  const std::vector<int> chunks = CollisionShapeTest::PartChunks();
  for (int i = 0; i < CollisionShapeTest::RunsToShowALoss; ++i) {
    game->RestartLevel();
    ChangeLevel();
  }
  EXPECT_EQ(CollisionShapeTest::PartChunks(), chunks);
  ExpectTheListIsTheTable();
}

// An allocation failing inside actor k leaves the build and CreateLevel:
// the actors before k are in the game's list, entry k is null and the
// partial actor is freed.
TEST_F(MyLevelFactoryTest, FailedAllocationLeavesCreateLevel) {
  harness->Boot();
  const int failing = 80;
  // Actors 0 to 79 are complete by then, and the extra 50 allocations land inside actor 80. This
  // holds only while that actor is large enough to be still under construction at that point.
  const long long failAt = CollisionShapeTest::AllocationsBefore(failing) + 50;
  // The test calls CreateLevel itself, so it must also empty the list as a level change would;
  // otherwise the size check below would count older actors. The countdown starts anew at each
  // arming, which lets the same number fail every run at the same place.
  auto failOnce = [&] {
    game->ClearCollisionAssets();
    CollisionShapes::FailBuilderAllocation(failAt);
    EXPECT_THROW(factory->CreateLevel(LevelNames::IndexOf("Level_1")), std::bad_alloc);
    CollisionShapes::FailBuilderAllocation(0);
  };
  failOnce();
  const std::vector<Collision2D::CollisionActor*> list = AssetList(*game);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(failing));
  for (int k = 0; k < failing; ++k) EXPECT_EQ(list[static_cast<std::size_t>(k)], factory->collisionActors[k]) << k;
  // Boot had filled this entry, so null also shows that the pointer from the earlier set was not
  // left behind.
  EXPECT_EQ(factory->collisionActors[failing], nullptr);

  // Taken after one failure, so the loop shows whether further failures use up more chunks, as a
  // partial actor that was never freed would.
  const std::vector<int> chunks = CollisionShapeTest::PartChunks();
  for (int i = 0; i < CollisionShapeTest::RunsToShowALoss; ++i) failOnce();
  EXPECT_EQ(CollisionShapeTest::PartChunks(), chunks);
  game->ClearCollisionAssets();
}

// Every index builds its level under the table's name after the actors; an
// index outside the table builds the actors and no level.
TEST_F(MyLevelFactoryTest, CreateLevelBuildsTheActorsFirstWhateverTheIndex) {
  harness->Boot();
  // The bound is inclusive on purpose: the last turn uses the first index outside the table.
  for (std::uint32_t index = 0; index <= MyLevelFactory::LevelCount; ++index) {
    SCOPED_TRACE(index);
    game->ClearCollisionAssets();
    // The game never takes this level over, so the smart pointer releases it at the end of the
    // turn while the booted level stays current.
    const Core::SmartPtr<Vantrel::Level> level(factory->CreateLevel(index));
    ExpectTheListIsTheTable();
    if (index == MyLevelFactory::LevelCount) {
      EXPECT_EQ(level.Get(), nullptr);
    } else {
      ASSERT_NE(level.Get(), nullptr);
      EXPECT_EQ(level->GetName(), MyLevelFactory::LevelName(index));
    }
  }
}

TEST(MyLevelFactory, LevelIndexByExactName) {
  struct Case {
    const char* name;
    bool found;
    int index;
  };
  // The misses differ from real names by case, a trailing space or a cut-off end, or are empty or
  // unknown. They rule out matching by prefix or without regard to case.
  const Case cases[] = {
      {"Menu", true, 0},      {"Level_1", true, 1},   {"Intro", true, 5},      {"LevelSelect", true, 7},
      {"Opening", true, 8},   {"End", true, 11},      {"Level_6", true, 14},   {"MainCredits", true, 16},
      {"Level_10", true, 17}, {"level_6", false, -1}, {"Level_6 ", false, -1}, {"Level_", false, -1},
      {"", false, -1},        {"StandIn", false, -1},
  };
  // The lookup works on a factory alone, with no game started.
  const Core::SmartPtr<MyLevelFactory> factory(ENGINE_NEW MyLevelFactory());
  EXPECT_EQ(factory->GetLevelsCount(), 18u);
  for (const Case& c : cases) {
    // Starts at the value the misses expect, so a failed lookup must not leave some other index
    // here.
    int index = -1;
    EXPECT_EQ(factory->GetLevelIndex(Core::String(c.name), &index), c.found) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

// ---- the level table ----

struct GridRow {
  // The grid's lowest corner, followed by its extent. For "Level_1", layer1 starts at (-1100,
  // -1509) and measures 1900 x 2109, so it ends at (800, 600).
  float x;
  float y;
  int width;
  int height;
};

// What differs between levels. The grid of "layer2" has no field because it is the standard one in
// every level.
struct LevelRow {
  const char* name;
  const char* levelClass;
  GridRow layer1;
  GridRow hud;
  // The camera's y is 0 in every row, so only x is kept.
  float cameraX;
  bool clears;
};

// The 800 x 600 view centred on the origin: x from -400 to 400, y from -300 to 300.
constexpr GridRow Standard{-400, -300, 800, 600};

// The level table as the game's design gives it, index by index.
const LevelRow LevelTable[] = {
    {"Menu", "Menu", {-401, -307, 1474, 610}, Standard, 0, false},
    {"Level_1", "Level1Class", {-1100, -1509, 1900, 2109}, {-400, -438, 800, 738}, 0, false},
    {"Level_2", "Level2Class", {-1100, -790, 1672, 1200}, Standard, 0, false},
    {"Level_3", "Level3Class", {-1132, -828, 1865, 1394}, {-400, -318, 800, 618}, 0, false},
    {"Level_4", "Level4Class", {-938, -806, 1612, 1293}, Standard, 0, false},
    {"Intro", "IntroClass", {-572, -421, 1938, 721}, Standard, 0, false},
    {"Level_5", "Level5Class", {-1100, -790, 2132, 1200}, Standard, 0, false},
    {"LevelSelect", "LevelSelect", {-604, -300, 1144, 600}, Standard, 0, false},
    {"Opening", "OpeningClass", {-1493, -767, 2033, 1086}, Standard, 0, true},
    {"Level_7", "Level7Class", {-1100, -798, 1641, 1392}, Standard, 0, false},
    {"Level_8", "Level8Class", {-1100, -790, 1709, 1200}, Standard, 0, false},
    {"End", "EndClass", {-638, -300, 1276, 600}, Standard, -238, false},
    {"Level_9", "Level9Class", {-720, -790, 1600, 1200}, Standard, 0, false},
    {"AltEnd", "AltEndClass", {-638, -450, 1352, 900}, Standard, 238, false},
    {"Level_6", "Level6Class", {-1100, -790, 1652, 1317}, Standard, 0, false},
    {"EndCredits", "EndCreditsClass", {-1100, -790, 1843, 1200}, Standard, 0, false},
    {"MainCredits", "MainCredits", {-600, -450, 1200, 900}, Standard, 0, false},
    {"Level_10", "Level10Class", {-1100, -790, 1777, 1200}, Standard, 0, false},
};

::testing::AssertionResult HasGrid(const Vantrel::Layer& layer, const GridRow& expected) {
  const Collision2D::CollisionGrid& grid = layer.GetLayerCollision()->GetGrid();
  // Exact comparison works here because the expected values are whole numbers, which a float holds
  // exactly at this size. The cell size is the same for all layers, so it is not part of the row.
  if (grid.GetOrigin() == Math::Point2D(expected.x, expected.y) && grid.GetWidth() == expected.width &&
      grid.GetHeight() == expected.height && grid.GetCellSize() == 100.0f) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << layer.GetNameRef() << ": origin (" << grid.GetOrigin().x << ", "
                                       << grid.GetOrigin().y << "), " << grid.GetWidth() << " x "
                                       << grid.GetHeight() << ", cell " << grid.GetCellSize();
}

class LevelTableTest : public MyGameTest::MyGameTestBase {};

// Every index, reached by name through the running game: the level's class
// and name, its three layers with their grids, "camera0" in "layer2", the one
// viewport through it, and only what this level made left in the factory.
TEST_F(LevelTableTest, EveryLevelIsBuiltToItsRow) {
  Boot(nullptr);
  // 64 / 255 in each colour channel, rounded to a float.
  const Math::Color grey(0.2509804f, 0.2509804f, 0.2509804f, 1.0f);
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    const LevelRow& row = LevelTable[index];
    SCOPED_TRACE(row.name);
    GoTo(row.name);
    // Fatal, because with the wrong level current all the checks below would be made against
    // another level's row.
    ASSERT_EQ(game->GetCurrentLevelIndex(), static_cast<std::int32_t>(index));
    Vantrel::Level* level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), row.name);
    EXPECT_STREQ(level->GetClassName(), row.levelClass);
    EXPECT_EQ(level->GetClearBackBuffer(), row.clears);
    if (row.clears) {
      EXPECT_EQ(level->GetClearColor(), Math::Color(0.5960785f, 0.2823529f, 1.0f, 1.0f));
    }

    // Fatal, because the three layers are fetched by index next. Layer 0 is the HUD, named after
    // its level, as in "Level_1_HUD".
    ASSERT_EQ(level->GetLayersCount(), 3u);
    const Vantrel::Layer* hud = level->GetLayer(0);
    const Vantrel::Layer* first = level->GetLayer(1);
    const Vantrel::Layer* second = level->GetLayer(2);
    EXPECT_EQ(hud->GetName(), Core::String(row.name) + "_HUD");
    EXPECT_EQ(first->GetName(), "layer1");
    EXPECT_EQ(second->GetName(), "layer2");
    EXPECT_EQ(hud->GetZOrder(), 0.0f);
    EXPECT_EQ(first->GetZOrder(), 0.0f);
    // Agrees with the camera and viewport checked below: half the height of 600 over the tangent
    // of half of 45 degrees is 300 / 0.41421 = 724.264.
    EXPECT_EQ(second->GetZOrder(), 724.264f);
    EXPECT_TRUE(HasGrid(*hud, row.hud));
    EXPECT_TRUE(HasGrid(*first, row.layer1));
    EXPECT_TRUE(HasGrid(*second, Standard));

    auto* camera = second->FindObjectByName<Vantrel::Camera>("camera0");
    ASSERT_NE(camera, nullptr);
    // A search through the whole level must end at the same object as the search in "layer2"
    // alone.
    EXPECT_EQ(level->FindObjectByName<Vantrel::Camera>("camera0"), camera);
    EXPECT_EQ(camera->GetFOV(), 45.0f);
    EXPECT_EQ(camera->GetPosition(), Math::Point2D(row.cameraX, 0.0f));
    ASSERT_EQ(level->GetViewportsCount(), 1u);
    const Vantrel::Viewport* viewport = level->GetViewport(0);
    EXPECT_EQ(viewport->GetX(), 0);
    EXPECT_EQ(viewport->GetY(), 0);
    EXPECT_EQ(viewport->GetWidth(), 800);
    EXPECT_EQ(viewport->GetHeight(), 600);
    EXPECT_EQ(viewport->GetClearColor(), grey);
    EXPECT_EQ(viewport->GetCamera(), camera);

    // All slots are checked on each turn, not just the current one: when "Level_1" is current, the
    // slot "Menu" filled one turn earlier must be null again.
    for (std::uint32_t other = 0; other < MyLevelFactory::LevelCount; ++other) {
      EXPECT_EQ(factory->levels[other], other == index ? level : nullptr) << other;
      EXPECT_EQ(factory->levelCameras[other], other == index ? camera : nullptr) << other;
    }
    EXPECT_EQ(factory->hudLayer, hud);
    EXPECT_EQ(factory->layer1, first);
    EXPECT_EQ(factory->layer2, second);
    EXPECT_EQ(factory->viewport, viewport);
  }
  // Every static-collision file was there and read whole.
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

TEST_F(LevelTableTest, StaticCollisionFilesAreNamedByIndexAndLayer) {
  // The number in the file name is the level's index, not the number in its name: index 17 is
  // "Level_10", yet its files begin with "level17".
  EXPECT_EQ(MyLevelFactory::StaticCollisionPath(0, 0),
            Vantrel::Game::GetDirectory() + "\\Resources\\Layers Collisions\\level0_layer0.txt");
  EXPECT_EQ(MyLevelFactory::StaticCollisionPath(17, 2),
            Vantrel::Game::GetDirectory() + "\\Resources\\Layers Collisions\\level17_layer2.txt");
}

// The opening's caption rides on its pusher, the ending's camera on its
// frame, once the content has made them.
TEST_F(LevelTableTest, TheOpeningAndTheEndingLinkTheirContent) {
  Start([](MyLevelFactory& made, std::uint32_t index, int layer) {
    if (index == EndIndex && layer == 0) MyGameTest::AddSprite(*made.hudLayer, "frame", true);
  });
  // Set after the start and before the first pass, so it is in force when the first level is
  // built.
  factory->gameContent = true;
  // "Menu" is built in the first pass and "Opening" replaces it in the third; the fourth is the
  // quiet pass after the change.
  harness->RunPasses(4);
  ASSERT_EQ(LevelName(), "Opening");
  const auto* caption = game->GetCurrentLevel()->FindObjectByName<Vantrel::Text>("pusher_txt");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetMountSupport(), game->GetCurrentLevel()->FindObjectByName<Vantrel::Sprite>("pusher"));

  GoTo("End");
  const auto* camera = game->GetCurrentLevel()->FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetMountSupport(), game->GetCurrentLevel()->FindObjectByName<Vantrel::Sprite>("frame"));
  // Riding on the frame must not shift the camera: it still reads the position from its row in the
  // table.
  EXPECT_EQ(camera->GetPosition(), Math::Point2D(-238.0f, 0.0f));
}

// A sprite that says when it is gone.
class WatchedSprite : public Vantrel::Sprite {
 public:
  // The flag belongs to the test and must outlive the sprite, whose destructor writes to it.
  explicit WatchedSprite(bool* gone) : gone(gone) {}
  ~WatchedSprite() override { *gone = true; }

 private:
  bool* gone;
};

// A build that fails part-way releases the level with everything in it, and
// leaves the factory holding nothing of it.
TEST_F(LevelTableTest, ABuildThatThrowsReleasesWhatItMadeAndForgetsIt) {
  bool spriteGone = false;
  Boot([&spriteGone](MyLevelFactory& made, std::uint32_t index, int layer) {
    // Other levels get nothing from this callback, so Boot reaches "Opening" undisturbed and only
    // the direct call below fails.
    if (index != Level3Index) return;
    if (layer == 0) {
      auto* sprite = ENGINE_NEW WatchedSprite(&spriteGone);
      sprite->SetName("watched");
      made.hudLayer->AddGameObject(sprite);
    }
    // By now the HUD layer holds the watched sprite, so the failure hits a level that already has
    // content to release.
    if (layer == 1) throw std::runtime_error("content failed");
  });
  EXPECT_THROW(factory->CreateLevel(Level3Index), std::runtime_error);
  EXPECT_TRUE(spriteGone);
  // This includes the slot of "Opening", which is still running: the factory forgets its pointers,
  // while the game keeps the level itself.
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    EXPECT_EQ(factory->levels[index], nullptr) << index;
    EXPECT_EQ(factory->levelCameras[index], nullptr) << index;
  }
  EXPECT_EQ(factory->hudLayer, nullptr);
  EXPECT_EQ(factory->layer1, nullptr);
  EXPECT_EQ(factory->layer2, nullptr);
  EXPECT_EQ(factory->viewport, nullptr);
  // The actors the build made stay listed, as the game holds them.
  EXPECT_NE(factory->collisionActors[0], nullptr);
  // The running level is untouched.
  EXPECT_EQ(LevelName(), "Opening");
  // Further passes show that the game can go on running its level after the factory has let go of
  // it.
  harness->RunPasses(3);
  EXPECT_EQ(LevelName(), "Opening");
}

}  // namespace
