#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ContentBuildTestSupport.h"
#include "MyGameTestSupport.h"
#include "MyGame_ContentRecipe.h"
#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_Allocator.h"
#include "Core_Random.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_CollectClass.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MouseMenuClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_TrackerClass.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Physics_RigidBody.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

namespace {

constexpr std::uint32_t Level1Index = LevelNames::IndexOf("Level_1");
constexpr std::uint32_t MenuIndex = LevelNames::IndexOf("Menu");
constexpr std::uint32_t Level4Index = LevelNames::IndexOf("Level_4");
constexpr std::uint32_t EndCreditsIndex = LevelNames::IndexOf("EndCredits");

using MyGameTest::LiveParticles;
using MyGameTest::MyGameTestBase;

std::vector<Vantrel::GameObject*> ObjectsInIdOrder(const Vantrel::Layer& layer) {
  Vantrel::Layer::GameObjectList objects;
  layer.GetGameObjects(objects);
  return objects;
}

std::vector<std::string> Names(const std::vector<Vantrel::GameObject*>& objects) {
  std::vector<std::string> names;
  for (const Vantrel::GameObject* object : objects) {
    if (object->GetNameRef() != "camera0") names.emplace_back(object->GetNameRef().c_str());
  }
  return names;
}

class LevelContentTest : public MyGameTest::ContentBuildTestBase {
 protected:
  Vantrel::Layer& Layer(std::uint32_t index) { return *game->GetCurrentLevel()->GetLayer(index); }
};

TEST_F(LevelContentTest, Level1LayersHoldTheirRowsInCreationOrder) {
  GoTo("Level_1");
  const std::vector<std::string> hud = {"gameLevel_txt", "lightFlickerSound", "fadeBlack", "escToPause",
                                        "doorLightFlicker", "blackBorderHUD", "levelTextSquare", "menu",
                                        "restart", "levelSelect", "returnToMain", "creditsToggle",
                                        "mouseCursor", "loadScreen"};
  const std::vector<std::string> play = {
      "orbNum_txt", "photos_txt", "printer_1", "sky",        "background",  "doodads1", "trackLine",
      "arm",        "head",       "pusher",    "photo",      "tutOrb1",     "tutOrb2",  "collplats",
      "exit",       "doodads2",   "doodads3",  "fan",        "plats",       "doorLight", "goldborder",
      "mouseTarget", "vovoOrb",   "blackborder", "level1Text", "pusherEff", "acSteam",  "pipeSteam",
      "shellPS",    "forceField"};
  // The level's start adds its sounds after the content.
  std::vector<Vantrel::GameObject*> hudObjects = ObjectsInIdOrder(Layer(0));
  ASSERT_GE(hudObjects.size(), hud.size());
  hudObjects.resize(hud.size());
  EXPECT_EQ(Names(hudObjects), hud);
  EXPECT_EQ(Names(ObjectsInIdOrder(Layer(1))), play);
  // The HUD's objects took their ids before the play layer's.
  EXPECT_LT(hudObjects.back()->GetID(), ObjectsInIdOrder(Layer(1)).front()->GetID());

  // Screen furniture draws in screen units; nothing in the play layer does.
  for (Vantrel::GameObject* object : hudObjects) {
    const char* name = object->GetNameRef().c_str();
    if (auto* sprite = dynamic_cast<Vantrel::Sprite*>(object)) {
      EXPECT_TRUE(sprite->IsHUDObject()) << name;
    } else if (auto* text = dynamic_cast<Vantrel::Text*>(object)) {
      EXPECT_TRUE(text->IsHUDObject()) << name;
    } else if (auto* sound = dynamic_cast<Vantrel::Sound*>(object)) {
      EXPECT_FALSE(sound->IsPlaying()) << name;
    }
  }
  for (Vantrel::GameObject* object : ObjectsInIdOrder(Layer(1))) {
    if (auto* sprite = dynamic_cast<Vantrel::Sprite*>(object)) {
      EXPECT_FALSE(sprite->IsHUDObject()) << object->GetNameRef().c_str();
    }
  }

  struct Expected {
    const char* name;
    const char* className;
    int animations;
    bool body;
  };
  const Expected rows[] = {
      {"pusher", "PusherClass", 8, true},       {"photo", "CollectClass", 1, true},
      {"vovoOrb", "BulletClass", 8, true},      {"arm", "ArmClass", 2, false},
      {"mouseTarget", "TrackerClass", 1, false}, {"doorLight", "Sprite", 2, false},
  };
  for (const Expected& row : rows) {
    auto* sprite = Layer(1).FindObjectByName<Vantrel::Sprite>(row.name);
    ASSERT_NE(sprite, nullptr) << row.name;
    EXPECT_NE(std::string(sprite->GetClassName()).find(row.className), std::string::npos) << row.name;
    EXPECT_EQ(sprite->GetAnimationsCount(), row.animations) << row.name;
    EXPECT_EQ(sprite->GetPhysicsId() != 0, row.body) << row.name;
  }
  EXPECT_EQ(Layer(1).FindObjectByName<Vantrel::Sprite>("photo")->GetCenter().x, 1.0f);
  EXPECT_EQ(Layer(1).FindObjectByName<Vantrel::Sprite>("tutOrb2")->GetOpacity(), 0.4f);
  EXPECT_EQ(Layer(1).FindObjectByName<Vantrel::Text>("orbNum_txt")->GetCollisionId(), 0u);
}

TEST_F(LevelContentTest, SlotsFollowTheirObjectsAndClearAtEveryChange) {
  GoTo("Level_1");
  const int first = ContentSlots::FirstSlot(Level1Index, 1);
  EXPECT_EQ(ContentSlots::Read(first + 9), Layer(1).FindObjectByName<Vantrel::Sprite>("pusher"));
  EXPECT_EQ(ContentSlots::Read(ContentSlots::FirstSlot(Level1Index, 0)),
            Layer(0).FindObjectByName<Vantrel::Text>("gameLevel_txt"));
  EXPECT_EQ(ContentSlots::CountFilled(), 44);

  game->RestartLevel();
  harness->RunPasses(2);
  EXPECT_EQ(ContentSlots::Read(first + 9), Layer(1).FindObjectByName<Vantrel::Sprite>("pusher"));

  GoTo("Menu");
  EXPECT_EQ(ContentSlots::Read(first + 9), nullptr);
  EXPECT_EQ(ContentSlots::CountFilled(), 12);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::FirstSlot(MenuIndex, 1) + 11),
            Layer(1).FindObjectByName<Vantrel::Sprite>("loadScreen"));
}

// Right after the build, before any update: warmed-up steam already shows,
// the trail nothing; the flash lives one particle and leaves within 20 steps.
TEST_F(LevelContentTest, ParticleSystemsStartAsTheirWarmUpsLeaveThem) {
  game->GoToLevel(Core::String("Level_1"));
  harness->RunPass();
  auto* steam = Layer(1).FindObjectByName<Vantrel::ParticleSystem>("acSteam");
  auto* pipe = Layer(1).FindObjectByName<Vantrel::ParticleSystem>("pipeSteam");
  auto* trail = Layer(1).FindObjectByName<Vantrel::ParticleSystem>("pusherEff");
  ASSERT_NE(steam, nullptr);
  ASSERT_NE(pipe, nullptr);
  ASSERT_NE(trail, nullptr);
  EXPECT_GT(LiveParticles(*steam), 0);
  EXPECT_GT(LiveParticles(*pipe), 0);
  EXPECT_EQ(LiveParticles(*trail), 0);
  ASSERT_NE(ContentSlots::Read(ContentSlots::ForceField), nullptr);

  int steps = 0;
  while (Layer(1).FindObjectByName<Vantrel::ParticleSystem>("forceField") && steps < 20) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_LT(steps, 20);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), nullptr);
}

// Whichever allocation of a Level_1 build fails, the exception leaves
// CreateLevel, every slot is null (none names a released object) and a
// build after it is whole. Under AddressSanitizer this also shows that the
// half-built objects are freed.
// The pools' chunks of every kind a build allocates: a block lost at each
// failed build shows, after enough of them, as a further chunk.
std::vector<int> ContentChunkCounts() {
  const std::size_t sizes[] = {
      sizeof(Vantrel::Sprite),         sizeof(PusherClass),         sizeof(BulletClass),
      sizeof(ArmClass),                sizeof(CollectClass),        sizeof(TrackerClass),
      sizeof(MouseMenuClass),          sizeof(Vantrel::Text),       sizeof(Vantrel::Sound),
      sizeof(SoundFXClass),            sizeof(Vantrel::ParticleSystem), sizeof(Vantrel::PointEmitter),
      sizeof(Vantrel::LineEmitter),    sizeof(Collision2D::DynamicObject), sizeof(Vantrel::SpriteAnimation),
      sizeof(Physics2D::GravityForce),
  };
  std::vector<int> counts;
  for (const std::size_t size : sizes) counts.push_back(Core::MemoryPool::GetChunkCount(size));
  return counts;
}

TEST_F(LevelContentTest, AnAllocationFailingAnywhereInLevel1LeavesNoSlotBehind) {
  ContentRecipe::FailAllocation(0);
  Core::SmartPtr<Vantrel::Level> whole(factory->CreateLevel(Level1Index));
  const long long total = ContentRecipe::Allocations();
  ASSERT_GT(total, 44);
  whole = nullptr;
  const auto failEveryAllocation = [&] {
    for (long long n = 1; n <= total; ++n) {
      SCOPED_TRACE(n);
      // As a level change does: the collision engine keeps each layer's
      // collision layer until it is cleared.
      game->GetCollisionEngine()->Clear();
      game->GetPhysicsEngine()->Reset();
      game->ClearCollisionAssets();
      ContentRecipe::FailAllocation(n);
      EXPECT_THROW(factory->CreateLevel(Level1Index), std::bad_alloc);
      ContentRecipe::FailAllocation(0);
      EXPECT_EQ(ContentSlots::CountFilled(), 0);
      for (int slot = 0; slot < ContentSlots::SlotCount; ++slot) ASSERT_EQ(ContentSlots::Peek(slot), nullptr);
    }
  };
  failEveryAllocation();
  // Two more rounds lose, if anything, more blocks than a chunk holds.
  const std::vector<int> chunks = ContentChunkCounts();
  ASSERT_GT(2 * total, Core::ElementsPerChunk);
  failEveryAllocation();
  failEveryAllocation();
  EXPECT_EQ(ContentChunkCounts(), chunks);
  game->ClearCollisionAssets();
  GoTo("Level_1");
  EXPECT_EQ(ContentSlots::CountFilled(), 44);
}


// The opening's caption rides on its pusher, which falls under its own
// gravity while "filler" floats.
TEST_F(LevelContentTest, OpeningCaptionFollowsItsPusher) {
  GoTo("Opening");
  EXPECT_EQ(Layer(0).GetGameObjectsCount(), 8);
  auto* pusher = Layer(1).FindObjectByName<Vantrel::Sprite>("pusher");
  auto* caption = Layer(1).FindObjectByName<Vantrel::Text>("pusher_txt");
  ASSERT_NE(pusher, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetMountSupport(), pusher);
  EXPECT_EQ(pusher->GetAnimationsCount(), 8);
  EXPECT_NE(pusher->GetPhysicsId(), 0);
  auto* ambient = Layer(0).FindObjectByName<Vantrel::Sound>("ambient");
  ASSERT_NE(ambient, nullptr);
  EXPECT_FALSE(ambient->IsPlaying());

  // Carried 100 units right, the pusher takes its caption along.
  const float captionX = caption->GetPositionX();
  pusher->SetPosition(pusher->GetPositionX() + 100.0f, pusher->GetPositionY());
  harness->RunPass();
  EXPECT_NEAR(caption->GetPositionX() - captionX, 100.0f, 1.0f);
}

TEST_F(LevelContentTest, MenuLayerHoldsItsTwelveRows) {
  GoTo("Menu");
  const std::vector<std::string> menu = {"printer_1", "background", "start",      "creditsMain",
                                         "levelSelect", "exit",     "fadeBlack",  "quitprompt",
                                         "yesBN",     "noBN",       "mouseCursor", "loadScreen"};
  EXPECT_EQ(Names(ObjectsInIdOrder(Layer(1))), menu);
  // The HUD layer has no rows: it holds only the sounds the menu makes as it starts.
  const std::vector<std::string> sounds = {"menuFX", "typeFX", "clickFX", "overFX"};
  EXPECT_EQ(Names(ObjectsInIdOrder(Layer(0))), sounds);
  auto* yes = Layer(1).FindObjectByName<Vantrel::Sprite>("yesBN");
  EXPECT_FALSE(yes->GetVisible());
  EXPECT_EQ(yes->GetAnimationsCount(), 2);
  EXPECT_FALSE(yes->IsHUDObject());
}

// Every object a build makes stands as its row says: in the row's order,
// with its class, actor, frames, exact position and z, flags, collision
// object and body.
class BuiltContentTest : public LevelContentTest {
 protected:

  Core::SmartPtr<Vantrel::Level> Build(std::uint32_t index) {
    game->ClearCollisionAssets();
    return Core::SmartPtr<Vantrel::Level>(factory->CreateLevel(index));
  }

  // The figures of Level_1's five particle systems right after a build from
  // a seed.
  std::vector<std::uint32_t> Level1ParticleFigures(std::uint32_t seed);

  const Collision2D::DynamicObject* CollisionOf(const Vantrel::GameObject& object) const {
    return object.GetCollisionId() ? game->GetCollisionEngine()->GetDynamicObject(object.GetCollisionId()) : nullptr;
  }

  void ExpectSprite(const Vantrel::Sprite& sprite, const Content::SpriteRow& row, bool hud) const {
    EXPECT_EQ(sprite.GetCollisionActorIndex(), row.actor);
    EXPECT_EQ(sprite.GetAnimationsCount(), row.animationCount);
    for (int a = 0; a < std::min(row.animationCount, sprite.GetAnimationsCount()); ++a) {
      const Content::Animation& animation = row.animations[a];
      ASSERT_EQ(sprite.GetFramesCount(a), animation.FrameCount()) << animation.name;
      int frame = 0;
      for (const Content::FrameRun& run : animation.runs)
        for (int f = 0; f < run.count; ++f) EXPECT_EQ(sprite.GetFrameDelay(a, frame++), run.seconds) << animation.name;
    }
    EXPECT_EQ(sprite.GetPositionX(), row.x);
    EXPECT_EQ(sprite.GetPositionY(), row.y);
    EXPECT_EQ(sprite.GetZOrder(), row.z);
    EXPECT_EQ(sprite.GetVisible(), row.visible);
    EXPECT_EQ(sprite.IsPlaying(), row.playing);
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), row.animationIndex);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0);
    EXPECT_EQ(sprite.GetLoop(), row.loop);
    EXPECT_EQ(sprite.GetOpacity(), row.opacity);
    EXPECT_EQ(sprite.GetScaleX(), row.scaleX);
    EXPECT_EQ(sprite.GetRotationAngle(), row.rotation);
    EXPECT_EQ(sprite.IsHUDObject(), hud);
    const Collision2D::DynamicObject* collision = CollisionOf(sprite);
    ASSERT_EQ(collision != nullptr, row.collides);
    if (collision) {
      // Registered before the object had its place, and moved there with it
      // (the shapes stand about the object's centre).
      EXPECT_EQ(collision->GetPosition().x + sprite.GetCenter().x, row.x);
      EXPECT_EQ(collision->GetPosition().y + sprite.GetCenter().y, row.y);
      EXPECT_EQ(collision->GetUpdateOnIdle(), row.testedWhenIdle);
      EXPECT_EQ(collision->GetCollisionType(), row.geometry ? 1 : 0);
      EXPECT_EQ(collision->GetCollisionThickness(), row.thickness);
    }
    EXPECT_EQ(sprite.GetPhysicsId() != 0, row.body != nullptr);
    if (row.body) {
      // Made after the object's place was set: the body starts there.
      const Core::SmartPtr<Physics2D::RigidBody> body = game->GetPhysicsEngine()->GetRigidBody(sprite.GetPhysicsId());
      ASSERT_NE(body.Get(), nullptr);
      EXPECT_EQ(body->GetPosition().x, row.x);
      EXPECT_EQ(body->GetPosition().y, row.y);
      EXPECT_EQ(sprite.GetCenter().x, row.body->centerX);
      EXPECT_EQ(sprite.GetCenter().y, row.body->centerY);
    }
  }
};

const char* ClassOf(Content::SpriteClass spriteClass) {
  using Content::SpriteClass;
  switch (spriteClass) {
    case SpriteClass::Sprite: return "Sprite";
    case SpriteClass::Arm: return "ArmClass";
    case SpriteClass::Pusher: return "PusherClass";
    case SpriteClass::Bullet: return "BulletClass";
    case SpriteClass::Collect: return "CollectClass";
    case SpriteClass::Tracker: return "TrackerClass";
    case SpriteClass::Pillar: return "PillarClass";
    case SpriteClass::Switch: return "SwitchClass";
    case SpriteClass::ChainPlatform: return "ChainPlatformClass";
    case SpriteClass::Hinge: return "HingeClass";
    case SpriteClass::WeightPlatform: return "WeightPlatformClass";
    case SpriteClass::MouseMenu: return "MouseMenuClass";
  }
  return "";
}

TEST_F(BuiltContentTest, EveryBuiltLayerHoldsItsRowsAsTheyStand) {
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    Core::SmartPtr<Vantrel::Level> level = Build(index);
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      const Content::LayerTable* table = Content::LevelLayers[index][layer];
      if (!table) continue;
      SCOPED_TRACE(std::string(MyLevelFactory::LevelName(index)) + " layer " + std::to_string(layer));
      // Before its first update a layer lists its new objects by name only;
      // the slots, which answer only for objects listed in their layer, give
      // them in row order.
      const int first = ContentSlots::FirstSlot(static_cast<int>(index), layer);
      for (int i = 0; i < table->count; ++i) {
        const Content::LayerRow& row = table->rows[i];
        SCOPED_TRACE(row.Name());
        Vantrel::GameObject* object = ContentSlots::Read(first + i);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetNameRef().c_str(), row.Name());
        if (i > 0) {
          EXPECT_LT(ContentSlots::Read(first + i - 1)->GetID(), object->GetID());
        }
        if (row.sprite) {
          auto* sprite = dynamic_cast<Vantrel::Sprite*>(object);
          ASSERT_NE(sprite, nullptr);
          const std::string className = sprite->GetClassName();
          EXPECT_EQ(className.substr(className.rfind(':') + 1), ClassOf(row.sprite->spriteClass));
          ExpectSprite(*sprite, *row.sprite, table->hud);
        } else if (row.text) {
          auto* text = dynamic_cast<Vantrel::Text*>(object);
          ASSERT_NE(text, nullptr);
          EXPECT_STREQ(text->GetText().c_str(), row.text->text);
          EXPECT_EQ(text->GetPositionX(), row.text->x);
          EXPECT_EQ(text->GetPositionY(), row.text->y);
          EXPECT_EQ(text->GetZOrder(), row.text->z);
          EXPECT_EQ(text->GetScaleX(), row.text->scaleX);
          EXPECT_EQ(text->IsHUDObject(), table->hud);
          EXPECT_EQ(text->GetCollisionId(), 0u);
        } else if (row.sound) {
          auto* sound = dynamic_cast<Vantrel::Sound*>(object);
          ASSERT_NE(sound, nullptr);
          EXPECT_EQ(sound->GetLooping(), row.sound->looping);
          EXPECT_FALSE(sound->IsPlaying());
          EXPECT_EQ(dynamic_cast<SoundFXClass*>(sound) != nullptr,
                    row.sound->soundClass == Content::SoundClass::SoundFX);
        } else {
          EXPECT_NE(dynamic_cast<Vantrel::ParticleSystem*>(object), nullptr);
        }
      }
    }
    level = nullptr;
  }
}

// A network stand-in that answers per test and keeps the questions in order.
class NetworkStandIn : public ContentRecipe::NetworkQuestions {
 public:
  NetworkStandIn(bool networkGame, bool server) : networkGame(networkGame), server(server) {
    ContentRecipe::SetNetworkQuestions(this);
  }
  ~NetworkStandIn() override { ContentRecipe::SetNetworkQuestions(nullptr); }
  bool IsNetworkGame() override {
    asked += 'N';
    return networkGame;
  }
  bool IsServer() override {
    asked += 'S';
    return server;
  }
  std::string asked;

 private:
  bool networkGame;
  bool server;
};

// Without content every builder still asks the joint question, once: 54
// questions over the eighteen levels, "is it the server" only after "is it a
// network game" said yes.
TEST_F(BuiltContentTest, EveryBuilderAsksItsJointQuestionOnce) {
  factory->gameContent = false;
  for (const bool networkGame : {false, true}) {
    NetworkStandIn network(networkGame, false);
    for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) Build(index);
    std::string expected;
    for (int i = 0; i < 54; ++i) expected += networkGame ? "NS" : "N";
    EXPECT_EQ(network.asked, expected);
  }
}

// The questions a layer's rows ask: one per collision object and one per
// body, each where the recipe makes it, then the layer's joint question.
int QuestionsOf(const Content::LayerTable& table) {
  int questions = 1;
  for (int i = 0; i < table.count; ++i) {
    if (const Content::SpriteRow* sprite = table.rows[i].sprite) questions += sprite->collides + (sprite->body != nullptr);
  }
  return questions;
}

// A client gets every object with its values but without collision objects
// and bodies; a server builds as a single game does.
TEST_F(BuiltContentTest, AClientBuildsEveryObjectWithoutCollisionOrBody) {
  for (const bool server : {false, true}) {
    SCOPED_TRACE(server ? "server" : "client");
    for (const std::uint32_t index : {1u, 8u}) {
      NetworkStandIn network(true, server);
      Core::SmartPtr<Vantrel::Level> level = Build(index);
      int questions = 0;
      for (int layer = 0; layer < Content::LayerCount; ++layer) {
        const Content::LayerTable* table = Content::LevelLayers[index][layer];
        questions += table ? QuestionsOf(*table) : 1;
        if (!table) continue;
        for (int i = 0; i < table->count; ++i) {
          const Content::SpriteRow* row = table->rows[i].sprite;
          if (!row) continue;
          SCOPED_TRACE(row->name);
          auto* sprite = static_cast<Vantrel::Sprite*>(ContentSlots::Read(ContentSlots::FirstSlot(index, layer) + i));
          ASSERT_NE(sprite, nullptr);
          EXPECT_EQ(sprite->GetCollisionActorIndex(), row->actor);
          EXPECT_EQ(sprite->GetPositionX(), row->x);
          EXPECT_EQ(sprite->GetVisible(), row->visible);
          EXPECT_EQ(sprite->GetCollisionId() != 0, server && row->collides);
          EXPECT_EQ(sprite->GetPhysicsId() != 0, server && row->body);
          if (row->body && !server) {
            EXPECT_EQ(sprite->GetCenter().x, 0.0f);
            EXPECT_EQ(sprite->GetCenter().y, 0.0f);
          }
        }
      }
      std::string expected;
      for (int i = 0; i < questions; ++i) expected += "NS";
      EXPECT_EQ(network.asked, expected);
      level = nullptr;
    }
  }
}

// A layer of chain pieces: a link without a body, the anchor and the
// platform with bodies, joined by a refused nail, the anchor's nail to the
// world, a hinge of the platform on the world and a nail on two bodies.
namespace chain {

constexpr Content::Animation Sheet[] = {{"CHAIN", 1, 1, {Content::One}}};
constexpr Content::Body Anchored{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
constexpr Content::Body Falling{100.0f, 30.0f, 0.0f, 0.0f, 9.8f};
constexpr Content::SpriteRow Link = Content::Of(Content::SpriteClass::ChainPlatform, "chainR1", Sheet, 73, -92, 140, 3.1f);
constexpr Content::SpriteRow Main = Content::Physical(
    Content::Of(Content::SpriteClass::ChainPlatform, "chainMain", Sheet, 74, -107, 154, 3.1f), Anchored);
constexpr Content::SpriteRow Plat = Content::Physical(
    Content::Of(Content::SpriteClass::ChainPlatform, "chainPlat", Sheet, 75, -124, 24, 3.2f), Falling);
constexpr Content::LayerRow Rows[] = {Content::Row(Link), Content::Row(Main), Content::Row(Plat)};

constexpr Content::RowRef LinkRow = Content::SpriteAt(0, "chainR1", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef MainRow = Content::SpriteAt(1, "chainMain", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef PlatRow = Content::SpriteAt(2, "chainPlat", Content::SpriteClass::ChainPlatform);
constexpr Content::JointRow Joints[] = {
    {Content::JointKind::Nail, LinkRow, Content::StaticBody, -93.0f, 59.0f, 0.0f, 1.0f},
    {Content::JointKind::Nail, MainRow, Content::StaticBody, -109.0f, 155.0f, 0.0f, 1.0f},
    {Content::JointKind::Hinge, PlatRow, Content::StaticBody, -15.0f, -73.0f, 45.0f, 1.0f},
    {Content::JointKind::Nail, MainRow, PlatRow, -115.0f, 90.0f, 0.0f, 1.0f},
};
constexpr Content::LayerTable Layer = Content::Table(Rows, Joints);
static_assert(Content::JointsNameTheirRows(Layer), "the fixture's joints name their rows");

}  // namespace chain

TEST_F(BuiltContentTest, JointsJoinTheBodiesOfTheirRowsAndAClientMakesNone) {
  factory->gameContent = false;
  factory->rows = [](std::uint32_t index, int layer) { return index == Level4Index && layer == 1 ? &chain::Layer : nullptr; };
  Physics2D::PhysicsEngine& physics = *game->GetPhysicsEngine();
  const int first = ContentSlots::FirstSlot(Level4Index, 1);
  {
    Core::SmartPtr<Vantrel::Level> level = Build(Level4Index);
    const int main = ContentSlots::Read(first + 1)->GetPhysicsId();
    const int plat = ContentSlots::Read(first + 2)->GetPhysicsId();
    ASSERT_NE(main, 0);
    ASSERT_NE(plat, 0);
    // The link has no body: its nail has no side to hold and is refused.
    ASSERT_EQ(physics.GetJoints().size(), 3u);
    auto* nail = dynamic_cast<Physics2D::JointNail*>(physics.GetJoints()[0].Get());
    auto* hinge = dynamic_cast<Physics2D::JointHinge*>(physics.GetJoints()[1].Get());
    ASSERT_NE(nail, nullptr);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(dynamic_cast<Physics2D::JointHinge*>(nail), nullptr);
    EXPECT_EQ(nail->GetWorldAnchor1().x, -109.0f);
    EXPECT_EQ(nail->GetWorldAnchor1().y, 155.0f);
    EXPECT_EQ(hinge->GetAngleLimit(), 45.0f);
    EXPECT_NE(dynamic_cast<Physics2D::JointNail*>(physics.GetJoints()[2].Get()), nullptr);
    level = nullptr;
  }
  physics.Reset();
  NetworkStandIn client(true, false);
  Core::SmartPtr<Vantrel::Level> level = Build(Level4Index);
  EXPECT_TRUE(physics.GetJoints().empty());
  EXPECT_EQ(ContentSlots::Read(first + 1)->GetPhysicsId(), 0);
}

// Play-time effects take the slots set aside for them: the shell's trail and
// flash those of Level_1's "shellPS" and "forceField", the hinge blur
// Level_9's "hingeEff", whatever level runs. A slot answers while its
// effect lives and is cleared at the next change.
TEST_F(BuiltContentTest, PlayTimeEffectsLiveInTheirSlotsUntilTheyGoOrTheLevelChanges) {
  GoTo("Level_2");
  Core::SmartPtr<BulletClass> shell(BulletClass::BulletClassFromAnimations({}));
  shell->SetPosition(40.0f, 20.0f);
  shell->CreateBlastEffect();
  shell->CreateTrail();
  Core::SmartPtr<PusherClass> pusher(PusherClass::PusherClassFromAnimations({}));
  pusher->SpawnHingeEffect(0.0f);
  Vantrel::Layer& play = *game->GetCurrentLevel()->GetLayer(1);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), play.FindObjectByName<Vantrel::ParticleSystem>("forceField"));
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ShellPS), play.FindObjectByName<Vantrel::ParticleSystem>("shellPSCopy"));
  EXPECT_EQ(ContentSlots::Read(ContentSlots::HingeEff), play.FindObjectByName<Vantrel::ParticleSystem>("hingeEff"));
  ASSERT_NE(ContentSlots::Read(ContentSlots::ForceField), nullptr);

  // The flash spends its one particle and removes itself.
  int steps = 0;
  while (ContentSlots::Read(ContentSlots::ForceField) && steps < 40) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_LT(steps, 40);
  EXPECT_EQ(play.FindObjectByName<Vantrel::ParticleSystem>("forceField"), nullptr);

  shell->CreateBlastEffect();
  ASSERT_NE(ContentSlots::Read(ContentSlots::ForceField), nullptr);
  GoTo("Level_3");
  EXPECT_EQ(ContentSlots::Peek(ContentSlots::ForceField), nullptr);
  EXPECT_EQ(ContentSlots::Peek(ContentSlots::HingeEff), nullptr);
}

// A row may start its object in a later animation: at its first frame, with
// the row's playing and loop; and a row may name an actor without a
// collision object and still have a body.
namespace tenth {

constexpr Content::Animation Sheets[] = {
    {"IDLE", 1, 1, {Content::One}},   {"WALK", 2, 1, {{2, 0.1f}}}, {"A2", 1, 1, {Content::One}},
    {"A3", 1, 1, {Content::One}},     {"A4", 1, 1, {Content::One}}, {"A5", 1, 1, {Content::One}},
    {"A6", 1, 1, {Content::One}},     {"A7", 1, 1, {Content::One}}, {"A8", 1, 1, {Content::One}},
    {"idleIntro", 3, 1, {{3, 0.2f}}},
};
constexpr Content::SpriteRow Pusher =
    Content::StartingIn(Content::Of(Content::SpriteClass::Pusher, "pusher", Sheets, 80, 10.0f, 20.0f, 0.1f), 9);
constexpr Content::SpriteRow Still = Content::Stopped(Content::StartingIn(Content::Plain("still", Sheets, 80, 0, 0, 0), 1));
constexpr Content::Body Swinging{5.0f, 30.0f, 0.0f, 0.0f, 0.0f};
constexpr Content::SpriteRow Unseen = Content::Physical(
    Content::Hidden(Content::WithoutCollision(Content::Of(Content::SpriteClass::Hinge, "hingeTemp", Sheets, 80, -15.0f,
                                                          -73.0f, -0.2f))),
    Swinging);
constexpr Content::LayerRow Rows[] = {Content::Row(Pusher), Content::Row(Still), Content::Row(Unseen)};
constexpr Content::LayerTable Layer = Content::Table(Rows);

}  // namespace tenth

TEST_F(BuiltContentTest, LaterAnimationsAndRowsWithoutCollisionBuildAsTheyStand) {
  factory->gameContent = false;
  factory->rows = [](std::uint32_t index, int layer) { return index == EndCreditsIndex && layer == 1 ? &tenth::Layer : nullptr; };
  Core::SmartPtr<Vantrel::Level> level = Build(EndCreditsIndex);
  const int first = ContentSlots::FirstSlot(EndCreditsIndex, 1);
  for (int i = 0; i < tenth::Layer.count; ++i) {
    auto* sprite = static_cast<Vantrel::Sprite*>(ContentSlots::Read(first + i));
    ASSERT_NE(sprite, nullptr);
    ExpectSprite(*sprite, *tenth::Rows[i].sprite, false);
  }
  EXPECT_STREQ(static_cast<Vantrel::Sprite*>(ContentSlots::Read(first))->GetCurrentAnimationName().c_str(), "idleIntro");
}

std::uint32_t ParticleFigure(const Vantrel::ParticleSystem& system) {
  std::uint32_t hash = 0x811c9dc5u;
  auto put = [&hash](float value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char b : bytes) hash = (hash ^ b) * 0x01000193u;
  };
  for (const auto& p : system.GetParticles()) {
    for (float v : {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.startingColor.r, p.startingColor.a,
                    p.endingColor.g, p.startingScale.x, p.endingScale.y, p.rotation, p.rotationSpeed, p.lifetime,
                    p.age})
      put(v);
    put(p.alive ? 1.0f : 0.0f);
  }
  return hash;
}

std::vector<std::uint32_t> BuiltContentTest::Level1ParticleFigures(std::uint32_t seed) {
  Core::SeedRand(seed);
  Core::SmartPtr<Vantrel::Level> level = Build(Level1Index);
  std::vector<std::uint32_t> figures;
  for (int row = 25; row < 30; ++row) {
    auto* system = dynamic_cast<Vantrel::ParticleSystem*>(ContentSlots::Read(ContentSlots::FirstSlot(Level1Index, 1) + row));
    figures.push_back(system ? ParticleFigure(*system) : 0u);
  }
  return figures;
}

TEST_F(BuiltContentTest, TwoBuildsFromOneSeedGiveTheSameParticles) {
  const std::vector<std::uint32_t> first = Level1ParticleFigures(1);
  EXPECT_EQ(Level1ParticleFigures(1), first);
  // The steam is warmed up from the generator, so another seed shows.
  EXPECT_NE(Level1ParticleFigures(2)[1], first[1]);
}

}  // namespace
