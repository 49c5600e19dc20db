#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MyGameTestSupport.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "Vantrel_ParticleSystem.h"

namespace {

using MyGameTest::LiveParticles;
using MyGameTest::MyGameTestBase;
using Calls = std::vector<std::string>;

// Logs the recipe's calls, and the network questions among them, for as
// long as it lives; a network game answers "not the server".
class CallRecorder : public ContentRecipe::NetworkQuestions {
 public:
  explicit CallRecorder(bool networkGame) : networkGame(networkGame) {
    ContentRecipe::SetNetworkQuestions(this);
    ContentRecipe::SetCallLog(&calls);
  }
  ~CallRecorder() override {
    ContentRecipe::SetCallLog(nullptr);
    ContentRecipe::SetNetworkQuestions(nullptr);
  }
  bool IsNetworkGame() override {
    calls.push_back("IsNetworkGame");
    return networkGame;
  }
  bool IsServer() override {
    calls.push_back("IsServer");
    return false;
  }
  // The questions one step asks.
  Calls Question() const { return networkGame ? Calls{"IsNetworkGame", "IsServer"} : Calls{"IsNetworkGame"}; }

  Calls calls;

 private:
  bool networkGame;
};

class ContentCallOrderTest : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    Start(nullptr);
    harness->RunPasses(4);
  }
  Core::SmartPtr<Vantrel::Level> Build(std::uint32_t index) {
    game->ClearCollisionAssets();
    return Core::SmartPtr<Vantrel::Level>(factory->CreateLevel(index));
  }
};

// One row of each kind the recipe tells apart, each alone in its layer.
namespace rows {

using namespace Content;

constexpr Animation Sheet[] = {{"IDLE", 1, 1, {One}}};
constexpr Animation Sheets[] = {
    {"IDLE", 1, 1, {One}}, {"A1", 1, 1, {One}}, {"A2", 1, 1, {One}}, {"A3", 1, 1, {One}},
    {"A4", 1, 1, {One}},   {"A5", 1, 1, {One}}, {"A6", 1, 1, {One}}, {"A7", 1, 1, {One}},
    {"A8", 1, 1, {One}},   {"idleIntro", 3, 1, {{3, 0.2f}}},
};
constexpr Body Falling{5.0f, 30.0f, 4.0f, -2.0f, 9.8f};

constexpr SpriteRow PlainSprite = Plain("plain", Sheet, 80, 10.0f, 20.0f, 1.0f);
constexpr SpriteRow ClassSprite = Of(SpriteClass::Pusher, "pusher", Sheet, 80, 10.0f, 20.0f, 1.0f);
constexpr SpriteRow PhysicalSprite = Physical(Plain("box", Sheet, 80, 10.0f, 20.0f, 1.0f), Falling);
constexpr SpriteRow UnseenSprite = WithoutCollision(Plain("unseen", Sheet, 80, 10.0f, 20.0f, 1.0f));
constexpr SpriteRow TenthSprite = StartingIn(Of(SpriteClass::Pusher, "pusher", Sheets, 80, 10.0f, 20.0f, 0.1f), 9);

constexpr LayerRow PlainRow[] = {Row(PlainSprite)};
constexpr LayerRow ClassRow[] = {Row(ClassSprite)};
constexpr LayerRow PhysicalRow[] = {Row(PhysicalSprite)};
constexpr LayerRow UnseenRow[] = {Row(UnseenSprite)};
constexpr LayerRow TenthRow[] = {Row(TenthSprite)};

constexpr LayerTable Plain1 = Table(PlainRow);
constexpr LayerTable Class1 = Table(ClassRow);
constexpr LayerTable Physical1 = Table(PhysicalRow);
constexpr LayerTable Hud0 = Table(PlainRow, true);
constexpr LayerTable Unseen1 = Table(UnseenRow);
constexpr LayerTable Tenth1 = Table(TenthRow);

}  // namespace rows

struct SpriteCase {
  const char* what;
  const Content::LayerTable* table;
  int layer;
  bool networkClient;
};

// The calls that build one sprite row, in the recipe's order, where the
// network allows collision objects and bodies or not.
Calls SpriteCalls(const Content::SpriteRow& row, bool hud, const Calls& question, bool allowed) {
  static const char* const makers[] = {"Sprite", "ArmClassFromAnimations", "PusherClassFromAnimations"};
  Calls calls;
  for (int a = 0; a < row.animationCount; ++a) calls.insert(calls.end(), {"SpriteAnimation", "SetName"});
  calls.push_back(makers[static_cast<int>(row.spriteClass)]);
  calls.push_back("Write");
  if (row.collides) {
    calls.insert(calls.end(), question.begin(), question.end());
    if (allowed) {
      calls.insert(calls.end(), {"DynamicObject", "AddCollisionData", "SetCollisionType", "SetCollisionThickness",
                                 "SetBoundingRectangleCheckingTileMap", "SetZCollision", "SetCanCollid",
                                 "SetUpdateOnIdle", "AddCollision"});
    }
  }
  calls.insert(calls.end(), {"SetName", "SetCollisionActorIndex", "SetOpacity", "SetPlaying", "SetPosition",
                             "SetCurrentAnimationIndex", "SetCurrentFrameIndex", "SetLoop", "SetAnimationSpeed",
                             "SetFlipHorizontal", "SetFlipVertical", "SetLifeTime", "SetVisible", "SetRotationAngle",
                             "SetScale", "SetCenter", "SetZOrder"});
  if (hud) calls.push_back("SetHUDObject");
  if (row.body) {
    calls.insert(calls.end(), question.begin(), question.end());
    if (allowed) {
      calls.insert(calls.end(), {"SetCenter", "AddPhysicalProperties"});
      if (row.body->gravity != 0.0f) calls.insert(calls.end(), {"GravityForce", "AddForce"});
      calls.insert(calls.end(), {"SetVelocity", "SetAngularVelocity"});
    }
  }
  calls.push_back("AddGameObject");
  return calls;
}

// Every layer of the level, the row's among them, asks its joint question
// after its objects; a client gets no collision object and no body but
// every other call in the same place.
TEST_F(ContentCallOrderTest, SpriteRowsAreBuiltInRecipeOrder) {
  static_assert(static_cast<int>(Content::SpriteClass::Sprite) == 0 &&
                    static_cast<int>(Content::SpriteClass::Pusher) == 2,
                "the makers below are listed by class");
  const SpriteCase cases[] = {
      {"plain", &rows::Plain1, 1, false},       {"game class", &rows::Class1, 1, false},
      {"physical", &rows::Physical1, 1, false}, {"HUD", &rows::Hud0, 0, false},
      {"no collision", &rows::Unseen1, 1, false}, {"animation 9", &rows::Tenth1, 1, false},
      {"physical on a client", &rows::Physical1, 1, true},
  };
  constexpr std::uint32_t endCredits = LevelNames::IndexOf("EndCredits");
  for (const SpriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    factory->rows = [&c](std::uint32_t index, int layer) {
      return index == endCredits && layer == c.layer ? c.table : nullptr;
    };
    CallRecorder recorder(c.networkClient);
    Core::SmartPtr<Vantrel::Level> level = Build(endCredits);
    Calls expected;
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      if (layer == c.layer) {
        const Calls row = SpriteCalls(*c.table->rows[0].sprite, c.table->hud, recorder.Question(), !c.networkClient);
        expected.insert(expected.end(), row.begin(), row.end());
      }
      const Calls question = recorder.Question();
      expected.insert(expected.end(), question.begin(), question.end());
    }
    EXPECT_EQ(recorder.calls, expected);
    level = nullptr;
  }
}

// What one layer's build did after its last object and which file it read,
// in which of the level's layers.
struct LayerRead {
  Calls afterObjects;
  int objects = 0;
  std::string path;
  int layer = -1;
};

// All 54 builders of the game's content: each asks the joint question once,
// after its objects, then reads its own static-collision file into its own
// layer. A client asks as a single game does.
TEST_F(ContentCallOrderTest, EveryBuilderAsksOnceThenReadsItsFile) {
  factory->gameContent = true;
  for (const bool networkGame : {false, true}) {
    SCOPED_TRACE(networkGame ? "client" : "single game");
    CallRecorder recorder(networkGame);
    std::vector<LayerRead> reads;
    factory->collisionRead = [&](Vantrel::Layer& layer, const Core::String& path) {
      LayerRead read;
      const auto last = std::find(recorder.calls.rbegin(), recorder.calls.rend(), "AddGameObject").base();
      read.afterObjects.assign(last, recorder.calls.end());
      read.objects = static_cast<int>(std::count(recorder.calls.begin(), recorder.calls.end(), "AddGameObject"));
      read.path = path.ToStdString();
      for (int number = 0; number < Content::LayerCount; ++number) {
        if (MyGameTest::LayerOf(*factory, number) == &layer) read.layer = number;
      }
      reads.push_back(read);
      recorder.calls.clear();
    };
    for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
      reads.clear();
      Core::SmartPtr<Vantrel::Level> level = Build(index);
      ASSERT_EQ(reads.size(), static_cast<std::size_t>(Content::LayerCount)) << index;
      for (int layer = 0; layer < Content::LayerCount; ++layer) {
        SCOPED_TRACE(std::string(MyLevelFactory::LevelName(index)) + " layer " + std::to_string(layer));
        const Content::LayerTable* table = Content::LevelLayers[index][layer];
        EXPECT_EQ(reads[layer].objects, table ? table->count : 0);
        EXPECT_EQ(reads[layer].afterObjects, recorder.Question());
        EXPECT_EQ(reads[layer].path, MyLevelFactory::StaticCollisionPath(index, layer).ToStdString());
        EXPECT_EQ(reads[layer].layer, layer);
      }
      level = nullptr;
    }
    factory->collisionRead = nullptr;
  }
  // Every file was there and read whole.
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

class Level1StartTest : public ContentCallOrderTest {
 protected:
  void SetUp() override {
    ContentCallOrderTest::SetUp();
    factory->gameContent = true;
  }
  Vantrel::Layer& Play() { return *game->GetCurrentLevel()->GetLayer(1); }
};

// The flash is built without warm-up; the level's first step emits its
// single particle, which it holds for the particle's life, and the update
// after that removes it.
TEST_F(Level1StartTest, ForceFieldHoldsOneParticleFromItsFirstUpdateUntilItGoes) {
  GoTo("Level_1");
  const auto* built = Play().FindObjectByName<Vantrel::ParticleSystem>("forceField");
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(ContentSlots::Read(ContentSlots::ForceField), built);
  std::vector<int> live;
  for (int step = 0; step < 20; ++step) {
    const auto* flash = Play().FindObjectByName<Vantrel::ParticleSystem>("forceField");
    if (!flash) break;
    live.push_back(LiveParticles(*flash));
    harness->RunPass();
  }
  ASSERT_LT(live.size(), 20u);
  ASSERT_GT(live.size(), 2u);
  std::vector<int> expected(live.size() - 1, 1);
  expected.push_back(0);
  EXPECT_EQ(live, expected);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), nullptr);
}

// Ids are counted from 0 again at every build, so a restart makes each
// object under the id it had.
TEST_F(Level1StartTest, ARestartGivesEveryObjectItsId) {
  GoTo("Level_1");
  const auto ids = [] {
    constexpr std::uint32_t level1 = LevelNames::IndexOf("Level_1");
    std::vector<std::uint32_t> found;
    for (int layer = 0; layer < 2; ++layer) {
      const int first = ContentSlots::FirstSlot(level1, layer);
      for (int i = 0; i < Content::LevelLayers[level1][layer]->count; ++i) {
        const Vantrel::GameObject* object = ContentSlots::Read(first + i);
        found.push_back(object ? object->GetID() : ~0u);
      }
    }
    return found;
  };
  const std::vector<std::uint32_t> before = ids();
  ASSERT_EQ(before.size(), 44u);
  ASSERT_EQ(ContentSlots::CountFilled(), 44);
  // The level runs a while first, so play-time objects have drawn ids too.
  harness->RunPasses(30);
  game->RestartLevel();
  harness->RunPasses(2);
  EXPECT_EQ(ContentSlots::CountFilled(), 44);
  EXPECT_EQ(ids(), before);
}

}  // namespace
