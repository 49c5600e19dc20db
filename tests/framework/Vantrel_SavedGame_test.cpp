#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CollisionLayerTestSupport.h"
#include "FrameworkTestGame.h"
#include "OS_Headless.h"
#include "Physics_GravityForce.h"
#include "Physics_RigidBody.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace FrameworkTest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Vantrel::GameObject;
using Vantrel::Layer;

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Collision2D::CollisionActor& BoxActor() {
  static std::unique_ptr<Collision2D::CollisionActor> actor =
      CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(20.0f));
  return *actor;
}

// A pile of boxes under gravity on one layer, in the order their ids run.
Vantrel::Level* BuildPile(std::uint32_t index) {
  Log("CreateLevel " + std::to_string(index));
  Vantrel::Game::GetInstance()->GetPhysicsEngine()->SetScale(15.0f);
  auto* level = ENGINE_NEW LoggingLevel(index);
  auto* layer = ENGINE_NEW Layer(0.0f);
  level->AddLayer(layer);
  layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);
  for (int i = 0; i < 5; ++i) {
    auto* box = ENGINE_NEW GameObject();
    box->SetName("box" + std::to_string(i));
    box->SetPosition(static_cast<float>(i) * 7.0f, static_cast<float>(i) * 45.0f);
    box->AddCollision(CollisionTest::NewBox(BoxActor(), 1), layer->GetCollisionLayerIndex());
    Physics2D::MassProperties mass(1.0f, 266.0f, {0.0f, 0.0f});
    box->AddPhysicalProperties(&mass, 0);
    box->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
    layer->AddGameObject(box);
  }
  return level;
}

class SavedGameTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    saves = fs::temp_directory_path() / ("zept saves " + std::to_string(::getpid()));
    data = saves.string() + " data";
    fs::remove_all(saves);
    fs::remove_all(data);
    fs::create_directories(saves);
    OS::Headless::SetExecutableSaveFolder(saves.string());
    OS::Headless::SetDataHomeDirectory(data.string());
  }
  void TearDown() override {
    harness.reset();
    OS::Headless::Reset();
    fs::remove_all(saves);
    fs::remove_all(data);
    FrameworkTest::TearDown();
  }

  LoggingGame& StartPile() {
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Pile", BuildPile}, {"Pile", BuildPile}};
    LoggingGame& game = StartLogging(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
    harness->Boot();
    harness->ClearReports();
    return game;
  }

  fs::path saves;
  fs::path data;
};

TEST_F(SavedGameTest, ASavedGameLoadsBackIntoTheSameGameAndRunsOnAsItWouldHave) {
  LoggingGame& game = StartPile();
  game.SetTitle("before the save");
  harness->StepFrames(10);
  game.RequestSave("s1");
  harness->StepFrame();
  ASSERT_TRUE(fs::exists(saves / "s1"));
  const std::uint32_t savedIds = GameObject::GetIdCounter();

  harness->StepFrames(119);
  auto* later = ENGINE_NEW GameObject();
  game.GetCurrentLevel()->GetLayer(0)->AddGameObject(later);
  game.SetTitle("after the save");
  CallLog().clear();

  game.RequestLoad("s1");
  harness->StepFrame();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnStart 0"), 0);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 0"), 0);
  EXPECT_EQ(game.GetTitle(), "before the save");
  EXPECT_EQ(Vantrel::FindObjectByName<GameObject>(""), nullptr);

  harness->StepFrames(2);

  GameObject* box = Vantrel::FindObjectByName<GameObject>("box4");
  ASSERT_NE(box, nullptr);
  const Physics2D::RigidBody* body = game.GetPhysicsEngine()->GetRigidBody(box->GetPhysicsId()).Get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetCallbackData(), box);
  const float y = box->GetPositionY();
  box->SetVelocity({0.0f, 30.0f});
  harness->StepFrame();
  EXPECT_NE(box->GetPositionY(), y);

  game.RequestLoad("s1");
  harness->StepFrame();
  auto* added = ENGINE_NEW GameObject();
  game.GetCurrentLevel()->GetLayer(0)->AddGameObject(added);
  EXPECT_EQ(added->GetID(), savedIds);

  game.RequestLoad("s1");
  harness->StepFrame();
  game.RequestSave("s2");
  harness->StepFrame();
  EXPECT_FALSE(ReadAll(saves / "s2").empty());
}

TEST_F(SavedGameTest, ASaveThenALoadOfTheSameFrameOnlyLoads) {
  LoggingGame& game = StartPile();
  game.RequestSave("s");
  harness->StepFrame();
  const Bytes saved = ReadAll(saves / "s");
  harness->StepFrames(5);
  game.RequestSave("s");
  game.RequestLoad("s");
  harness->StepFrame();
  EXPECT_EQ(ReadAll(saves / "s"), saved);
}

TEST_F(SavedGameTest, RequestsThatFindNoFileOrFolderChangeNothing) {
  LoggingGame& game = StartPile();
  Vantrel::Level* level = game.GetCurrentLevel();
  game.RequestLoad("missing");
  harness->StepFrame();
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_TRUE(harness->GetReports().empty());

  // A write that cannot land (here the name is taken by a folder) leaves
  // what was there and no temporary file.
  fs::create_directories(saves / "taken" / "inside");
  game.RequestSave("taken");
  harness->StepFrame();
  EXPECT_EQ(harness->GetReports().size(), 1u);
  EXPECT_TRUE(fs::exists(saves / "taken" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);

  // Without the folder beside the executable saves go to the data home,
  // made on the first save; with neither a save does nothing.
  harness->ClearReports();
  OS::Headless::SetExecutableSaveFolder((saves / "missing").string());
  game.RequestSave("elsewhere");
  harness->StepFrame();
  EXPECT_TRUE(fs::exists(data / "zept" / "Saves" / "elsewhere"));
  EXPECT_EQ(game.GetSavedGameNames(), std::vector<Core::String>{"elsewhere"});
  EXPECT_TRUE(harness->GetReports().empty());
  OS::Headless::SetDataHomeDirectory("");
  game.RequestSave("nowhere");
  harness->StepFrame();
  EXPECT_EQ(harness->GetReports().size(), 1u);
  EXPECT_EQ(game.GetCurrentLevel(), level);
}

TEST_F(SavedGameTest, TheSaveFolderListsSavedGamesAndReplaysByTheirSuffixes) {
  LoggingGame& game = StartPile();
  for (const char* name : {"test", "test_gameSaved", "test_replayData", "Other_REPLAYDATA", "a_replaydata_replayData"}) {
    WriteAll(saves / name, {0});
  }
  fs::create_directories(saves / "folder");
  EXPECT_EQ(game.GetSavedGameNames(), std::vector<Core::String>{"test"});
  EXPECT_EQ(game.GetReplayNames(), (std::vector<Core::String>{"Other", "a_replaydata", "test"}));
}

// Each file is the round-trip save cut or altered; each load is refused with
// one report, leaving the level of the current index running from its start
// and both engines whole.
TEST_F(SavedGameTest, DamagedSavesLeaveTheCurrentLevelRebuiltWithOneReport) {
  LoggingGame& game = StartPile();
  game.GoToNextLevel();
  // The frame after a level change starts the clock again and runs nothing.
  harness->StepFrames(2);
  game.RequestSave("good");
  harness->StepFrame();
  const Bytes good = ReadAll(saves / "good");
  ASSERT_GT(good.size(), 200u);

  struct Damage {
    const char* what;
    Bytes bytes;
  };
  std::vector<Damage> damages;
  for (std::size_t cut : {std::size_t{2}, std::size_t{40}, good.size() / 3, good.size() / 2, good.size() - 1}) {
    damages.push_back({"cut", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  Bytes huge = good;
  huge[3] = 0x80;
  damages.push_back({"asset count 2^31", huge});
  // The level's class name, "Vantrel::Level" as the file holds it, renamed.
  for (const char* replacement : {"Vantrel::Lovel", "Vantrel::Layer"}) {
    Bytes renamed = good;
    const std::string name = "Vantrel::Level";
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    std::copy(replacement, replacement + name.size(), at);
    damages.push_back({replacement, renamed});
  }
  for (const Damage& damage : damages) {
    WriteAll(saves / "bad", damage.bytes);
    harness->ClearReports();
    CallLog().clear();
    game.RequestLoad("bad");
    harness->StepFrames(2);
    EXPECT_EQ(harness->GetReports().size(), 1u) << damage.what;
    EXPECT_EQ(game.GetCurrentLevelIndex(), 1) << damage.what;
    ASSERT_NE(game.GetCurrentLevel(), nullptr) << damage.what;
    std::string reason;
    EXPECT_TRUE(game.GetPhysicsEngine()->Validate(&reason)) << damage.what << ": " << reason;
    EXPECT_EQ(game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount(), 5) << damage.what;
  }
}

}  // namespace
}  // namespace FrameworkTest
