#include "MyGame_MyLevelFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CollisionShapeTestSupport.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "MyGame_CollisionShapeLibrary.h"
#include "Vantrel_Game.h"
#include "Vantrel_Level.h"

namespace {

using CollisionShapes::ActorCount;

std::vector<Collision2D::CollisionActor*> AssetList(const Vantrel::Game& game) {
  const Vantrel::Game::CollisionAssetList list = game.GetCollisionAssets();
  return std::vector<Collision2D::CollisionActor*>(list.begin(), list.end());
}

// Notes what the game has left when it asks the factory to forget a level
// and to build the next one.
class WatchedFactory : public MyLevelFactory {
 public:
  void ResetLevelObjects() override {
    MyLevelFactory::ResetLevelObjects();
    ++resets;
    for (const Collision2D::CollisionActor* entry : collisionActors) entriesLeftAtReset += entry != nullptr;
    assetsLeftAtReset += AssetList(*Vantrel::Game::GetInstance()).size();
  }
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
  void SetUp() override {
    HeadlessTest::SetUp();
    harness = std::make_unique<Harness::GameHarness>();
    factory = ENGINE_NEW WatchedFactory();
    game = &harness->Start<Vantrel::Game>(factory, Harness::GameHarness::DefaultSettings(), 0);
  }
  void TearDown() override {
    CollisionShapes::FailBuilderAllocation(0);
    harness.reset();
    HeadlessTest::TearDown();
  }

  // The pass that carries the change out, then the quiet pass after it.
  void ChangeLevel() { harness->StepFrames(2); }

  void ExpectTheListIsTheTable() {
    const std::vector<Collision2D::CollisionActor*> list = AssetList(*game);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(ActorCount));
    for (int k = 0; k < ActorCount; ++k) {
      EXPECT_NE(list[static_cast<std::size_t>(k)], nullptr) << k;
      EXPECT_EQ(list[static_cast<std::size_t>(k)], factory->collisionActors[k]) << k;
    }
  }

  std::unique_ptr<Harness::GameHarness> harness;
  WatchedFactory* factory = nullptr;
  Vantrel::Game* game = nullptr;
};

// Two level builds and a restart: each finds the previous set deleted and
// the table forgotten, and leaves exactly one new set of 177 actors, at
// position k of the game's list what entry k of the table names.
TEST_F(MyLevelFactoryTest, EveryBuildMakesTheWholeSetAnew) {
  const long long perBuild = CollisionShapeTest::AllocationsBefore(ActorCount);
  long long allocations = CollisionShapes::GetBuilderAllocationCount();
  harness->Boot();
  ASSERT_NE(game->GetCurrentLevel(), nullptr);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Menu");
  ExpectTheListIsTheTable();
  EXPECT_EQ(CollisionShapes::GetBuilderAllocationCount() - allocations, perBuild);

  game->GoToLevel(Core::String("Level_1"));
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
  const long long failAt = CollisionShapeTest::AllocationsBefore(failing) + 50;
  auto failOnce = [&] {
    game->ClearCollisionAssets();
    CollisionShapes::FailBuilderAllocation(failAt);
    EXPECT_THROW(factory->CreateLevel(1), std::bad_alloc);
    CollisionShapes::FailBuilderAllocation(0);
  };
  failOnce();
  const std::vector<Collision2D::CollisionActor*> list = AssetList(*game);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(failing));
  for (int k = 0; k < failing; ++k) EXPECT_EQ(list[static_cast<std::size_t>(k)], factory->collisionActors[k]) << k;
  EXPECT_EQ(factory->collisionActors[failing], nullptr);

  const std::vector<int> chunks = CollisionShapeTest::PartChunks();
  for (int i = 0; i < CollisionShapeTest::RunsToShowALoss; ++i) failOnce();
  EXPECT_EQ(CollisionShapeTest::PartChunks(), chunks);
  game->ClearCollisionAssets();
}

// Every index builds its level under the table's name after the actors; an
// index outside the table builds the actors and no level.
TEST_F(MyLevelFactoryTest, CreateLevelBuildsTheActorsFirstWhateverTheIndex) {
  harness->Boot();
  for (std::uint32_t index = 0; index <= MyLevelFactory::LevelCount; ++index) {
    SCOPED_TRACE(index);
    game->ClearCollisionAssets();
    const Core::SmartPtr<Vantrel::Level> level(factory->CreateLevel(index));
    ExpectTheListIsTheTable();
    if (index == MyLevelFactory::LevelCount) {
      EXPECT_EQ(level.Get(), nullptr);
    } else {
      ASSERT_NE(level.Get(), nullptr);
      EXPECT_EQ(level->GetName(), MyLevelFactory::levelNames[index]);
    }
  }
}

TEST(MyLevelFactory, LevelIndexByExactName) {
  struct Case {
    const char* name;
    bool found;
    int index;
  };
  const Case cases[] = {
      {"Menu", true, 0},      {"Level_1", true, 1},   {"Intro", true, 5},      {"LevelSelect", true, 7},
      {"Opening", true, 8},   {"End", true, 11},      {"Level_6", true, 14},   {"MainCredits", true, 16},
      {"Level_10", true, 17}, {"level_6", false, -1}, {"Level_6 ", false, -1}, {"Level_", false, -1},
      {"", false, -1},        {"StandIn", false, -1},
  };
  const Core::SmartPtr<MyLevelFactory> factory(ENGINE_NEW MyLevelFactory());
  EXPECT_EQ(factory->GetLevelsCount(), 18u);
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(factory->GetLevelIndex(Core::String(c.name), &index), c.found) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

}  // namespace
