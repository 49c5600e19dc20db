#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Collision_Engine.h"
#include "ContentBuildTestSupport.h"
#include "Collision_Layer.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Input_KeyTable.h"
#include "MenuScreenTestSupport.h"
#include "MyGame_EndCreditsClass.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "Physics_Engine.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"

namespace MyGameTest {
namespace {

constexpr std::uint32_t AltEndIndex = LevelNames::IndexOf("AltEnd");
constexpr std::uint32_t EndCreditsIndex = LevelNames::IndexOf("EndCredits");
constexpr std::uint32_t MainCreditsIndex = LevelNames::IndexOf("MainCredits");

// The two endings' rooms and the credits screen on the game's own rows.
class CreditsContentTest : public MenuScreenTest {
 protected:
  // A build of the level alone, as a level change makes it, not started.
  Core::SmartPtr<Vantrel::Level> Build(std::uint32_t index) {
    game->GetCollisionEngine()->Clear();
    game->GetPhysicsEngine()->Reset();
    game->ClearCollisionAssets();
    return Core::SmartPtr<Vantrel::Level>(factory->CreateLevel(index));
  }
  void StartWithContent() {
    Start(nullptr);
    factory->gameContent = true;
    harness->RunPasses(4);
  }
  Collision2D::CollisionLayer* CollisionLayerOf(const Vantrel::Layer& layer) const {
    return game->GetCollisionEngine()->GetLayer(layer.GetCollisionLayerIndex());
  }
  // The collision objects the engine holds for the layer.
  int CollisionObjects(const Vantrel::Layer& layer) const {
    const Collision2D::CollisionLayer* collision = CollisionLayerOf(layer);
    if (!collision) return 0;
    int count = 0;
    for (int slot = 1; slot < collision->GetDynamicObjectsNumber(); ++slot)
      count += collision->GetDynamicObject(slot) != nullptr;
    return count;
  }
  int StaticSegments(const Vantrel::Layer& layer) const {
    const Collision2D::CollisionLayer* collision = CollisionLayerOf(layer);
    if (!collision) return 0;
    int count = 0;
    for (int slot = 1; slot < collision->GetLineSegmentsNumber(); ++slot)
      count += collision->GetStaticLineSegment(slot) != nullptr;
    return count;
  }
  // The layer's objects as built: the slots give them in row order before
  // the layer's first update lists them.
  static std::vector<Vantrel::GameObject*> Built(std::uint32_t index, int layer) {
    std::vector<Vantrel::GameObject*> objects;
    const Content::LayerTable* table = Content::LevelLayers[index][layer];
    for (int i = 0; table && i < table->count; ++i) {
      objects.push_back(ContentSlots::Read(ContentSlots::FirstSlot(static_cast<int>(index), layer) + i));
    }
    return objects;
  }
  static std::vector<std::string> HiddenSprites(const Vantrel::Level& level) {
    std::vector<std::string> hidden;
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      Vantrel::Layer::GameObjectList objects;
      level.GetLayer(layer)->GetGameObjects(objects);
      for (const Vantrel::GameObject* object : objects) {
        const auto* sprite = dynamic_cast<const Vantrel::Sprite*>(object);
        if (sprite && !sprite->GetVisible()) hidden.emplace_back(sprite->GetNameRef().c_str());
      }
    }
    return hidden;
  }
};

// Collision objects per layer (HUD, "layer1", "layer2") and bodies, built
// single player and as a network's server and client: the client makes the
// same objects without any, and still reads every static file.
TEST_F(CreditsContentTest, CollisionObjectsAndBodiesAsSingleServerAndClient) {
  StartWithContent();
  struct Case {
    std::uint32_t index;
    int collisions[Content::LayerCount];
    std::size_t bodies;
  };
  const Case cases[] = {
      {AltEndIndex, {3, 2, 0}, 0},
      {EndCreditsIndex, {10, 14, 0}, 5},
      {MainCreditsIndex, {0, 7, 0}, 0},
  };
  struct Side {
    const char* label;
    bool networkGame;
    bool server;
  };
  for (const Side side : {Side{"single", false, false}, Side{"server", true, true}, Side{"client", true, false}}) {
    NetworkAnswers network(side.networkGame, side.server);
    const bool makes = !side.networkGame || side.server;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(side.label) + " " + MyLevelFactory::LevelName(c.index));
      Core::SmartPtr<Vantrel::Level> level = Build(c.index);
      for (int layer = 0; layer < Content::LayerCount; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(CollisionObjects(*level->GetLayer(layer)), makes ? c.collisions[layer] : 0);
        for (const Vantrel::GameObject* object : Built(c.index, layer)) {
          ASSERT_NE(object, nullptr);
          if (!makes) {
            EXPECT_EQ(object->GetCollisionId(), 0u) << object->GetNameRef().c_str();
            EXPECT_EQ(object->GetPhysicsId(), 0) << object->GetNameRef().c_str();
          }
        }
      }
      EXPECT_EQ(game->GetPhysicsEngine()->GetRigidBodyList().size(), makes ? c.bodies : 0u);
      EXPECT_TRUE(game->GetPhysicsEngine()->GetJoints().empty());
      // The room's floor and walls are read on every side.
      if (c.index == EndCreditsIndex) {
        EXPECT_EQ(StaticSegments(*level->GetLayer(1)), 4);
      }
      level = nullptr;
    }
  }
}

// The two trails start empty: they emit only once the pusher's start has
// moved them onto the pusher and the box.
TEST_F(CreditsContentTest, EndCreditsTrailsStartEmptyAndThePusherIdles) {
  StartWithContent();
  Core::SmartPtr<Vantrel::Level> level = Build(EndCreditsIndex);
  for (const char* name : {"pusherEff", "boxEff"}) {
    auto* trail = level->GetLayer(1)->FindObjectByName<Vantrel::ParticleSystem>(name);
    ASSERT_NE(trail, nullptr) << name;
    int live = 0;
    for (const auto& particle : trail->GetParticles()) live += particle.alive != 0;
    EXPECT_EQ(live, 0) << name;
  }
  auto* pusher = level->GetLayer(1)->FindObjectByName<Vantrel::Sprite>("pusher");
  ASSERT_NE(pusher, nullptr);
  EXPECT_EQ(pusher->GetCurrentAnimationName(), Core::String("idleIntro"));
}

// Started, the room keeps only the cover, the level sign and (as the
// pointer decides) the cursor on the HUD; Escape shows no pause panel but
// the load screen, and leaves for the menu.
TEST_F(CreditsContentTest, EndCreditsHudAfterTheStartAndEscapeLeavesForTheMenu) {
  Enter("EndCredits");
  ASSERT_EQ(LevelName(), "EndCredits");
  Vantrel::Layer::GameObjectList hud;
  game->GetCurrentLevel()->GetLayer(0)->GetGameObjects(hud);
  std::vector<std::string> shown;
  for (const Vantrel::GameObject* object : hud) {
    const auto* sprite = dynamic_cast<const Vantrel::Sprite*>(object);
    if (sprite && sprite->GetVisible() && sprite->GetNameRef() != "mouseCursor") {
      shown.emplace_back(sprite->GetNameRef().c_str());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"fadeBlack", "level1Text"}));
  EXPECT_TRUE(Sprite("level1Text").IsPlaying());
  EXPECT_TRUE(Sprite("level1Text").GetLoop());

  Press(Input::KeyCode::Escape);
  EXPECT_FALSE(Sprite("menu").GetVisible());
  EXPECT_FALSE(game->paused);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  EXPECT_EQ(Requested(), "Menu");
}

// "pusher" moved onto "exit" ends the room: the state machine fades to
// black and asks for the menu.
TEST_F(CreditsContentTest, EndCreditsPusherOnTheExitLeadsToTheMenu) {
  Enter("EndCredits");
  Steps(120);
  // Standing on the room's floor, where it started.
  EXPECT_NEAR(Sprite("pusher").GetPositionX(), -22.0f, 1.0f);
  EXPECT_NEAR(Sprite("pusher").GetPositionY(), -203.0f, 1.0f);
  const Vantrel::Sprite& exit = Sprite("exit");
  EXPECT_FALSE(exit.GetVisible());
  EXPECT_GT(exit.GetPositionX(), 400.0f);
  Sprite("pusher").SetPosition(exit.GetPosition());
  const int steps = StepsUntilRequest(120);
  EXPECT_GT(steps, 0);
  EXPECT_EQ(Requested(), "Menu");
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  Steps(2);
  EXPECT_EQ(LevelName(), "Menu");
}

// Escape in the alternative ending shows its load screen and goes on to the
// end credits, which come with their own room.
TEST_F(CreditsContentTest, EscapeLeadsAltEndToEndCredits) {
  Enter("AltEnd");
  ASSERT_EQ(LevelName(), "AltEnd");
  EXPECT_FALSE(Sprite("loadScreen").GetVisible());
  Steps(30);
  Press(Input::KeyCode::Escape);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  EXPECT_EQ(Requested(), "EndCredits");
  Steps(2);
  EXPECT_EQ(LevelName(), "EndCredits");
  EXPECT_NE(dynamic_cast<EndCreditsClass*>(game->GetCurrentLevel()), nullptr);
  EXPECT_TRUE(Exists("pusher"));
  EXPECT_TRUE(Exists("juggleText"));
}

// The credits screen as built: nine objects in "layer1" and none in the
// other two, "loadScreen" the only hidden one, the notice naming the
// project alone.
TEST_F(CreditsContentTest, MainCreditsHoldsItsNineObjectsAndTheNotice) {
  StartWithContent();
  {
    Core::SmartPtr<Vantrel::Level> level = Build(MainCreditsIndex);
    std::vector<std::string> hidden;
    for (const Vantrel::GameObject* object : Built(MainCreditsIndex, 1)) {
      ASSERT_NE(object, nullptr);
      const auto* sprite = dynamic_cast<const Vantrel::Sprite*>(object);
      if (sprite && !sprite->GetVisible()) hidden.emplace_back(sprite->GetNameRef().c_str());
    }
    EXPECT_EQ(hidden, std::vector<std::string>{"loadScreen"});
    const auto* notice = level->GetLayer(1)->FindObjectByName<Vantrel::Text>("credits_txt");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetText(), Core::String("\n\n(c) 2026 the Z.E.P.T. developers"));
    level = nullptr;
  }

  GoTo("MainCredits");
  ASSERT_EQ(LevelName(), "MainCredits");
  // The HUD layer holds only the sounds the level makes as it starts, and
  // "layer2" only the camera.
  const Vantrel::Level& level = *game->GetCurrentLevel();
  Vantrel::Layer::GameObjectList objects;
  level.GetLayer(0)->GetGameObjects(objects);
  EXPECT_FALSE(objects.empty());
  for (const Vantrel::GameObject* object : objects) {
    EXPECT_NE(dynamic_cast<const Vantrel::Sound*>(object), nullptr) << object->GetNameRef().c_str();
  }
  objects.clear();
  level.GetLayer(2)->GetGameObjects(objects);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->GetNameRef(), Core::String("camera0"));
  objects.clear();
  level.GetLayer(1)->GetGameObjects(objects);
  EXPECT_EQ(objects.size(), 9u);
  // The pointer hides itself on this screen.
  EXPECT_EQ(HiddenSprites(*game->GetCurrentLevel()), (std::vector<std::string>{"mouseCursor", "loadScreen"}));
}

// Both pictures cut nine frames from the 2 x 5 sheet, row by row; however
// long the screen runs, neither shows the tenth cell.
TEST_F(CreditsContentTest, MainCreditsPicturesNeverShowTheTenthCell) {
  Enter("MainCredits");
  ASSERT_EQ(LevelName(), "MainCredits");
  for (const char* name : {"bg1", "bg2"}) {
    const Vantrel::Sprite& picture = Sprite(name);
    ASSERT_EQ(picture.GetFramesCount(0), 9) << name;
    const Core::SmartPtr<Engine::SpriteAnimation> sheet = picture.GetEngineSprite()->GetAnimation(0);
    for (int frame = 0; frame < 9; ++frame) {
      EXPECT_EQ(sheet->GetFrame(frame)->column, frame % 2) << name << " " << frame;
      EXPECT_EQ(sheet->GetFrame(frame)->row, frame / 2) << name << " " << frame;
    }
  }
  // Some five draws of each picture.
  for (int step = 0; step < 3000; ++step) {
    harness->RunPass();
    for (const char* name : {"bg1", "bg2"}) {
      const Engine::AnimationFrame* shown = Sprite(name).GetEngineSprite()->GetCurrentFrame();
      ASSERT_NE(shown, nullptr);
      ASSERT_FALSE(shown->column == 1 && shown->row == 4) << name << " at step " << step;
      ASSERT_LT(Sprite(name).GetCurrentFrameIndex(), 9) << name;
    }
  }
}

}  // namespace
}  // namespace MyGameTest
