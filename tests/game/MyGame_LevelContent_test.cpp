#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyGameTestSupport.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

namespace {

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

int LiveParticles(const Vantrel::ParticleSystem& system) {
  int live = 0;
  for (const auto& particle : system.GetParticles()) live += particle.alive != 0;
  return live;
}

class LevelContentTest : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    Start(nullptr);
    factory->gameContent = true;
    harness->StepFrames(4);
  }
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
  const int first = ContentSlots::FirstSlot(1, 1);
  EXPECT_EQ(ContentSlots::Read(first + 9), Layer(1).FindObjectByName<Vantrel::Sprite>("pusher"));
  EXPECT_EQ(ContentSlots::Read(ContentSlots::FirstSlot(1, 0)),
            Layer(0).FindObjectByName<Vantrel::Text>("gameLevel_txt"));
  EXPECT_EQ(ContentSlots::CountFilled(), 44);

  game->RestartLevel();
  harness->StepFrames(2);
  EXPECT_EQ(ContentSlots::Read(first + 9), Layer(1).FindObjectByName<Vantrel::Sprite>("pusher"));

  GoTo("Menu");
  EXPECT_EQ(ContentSlots::Read(first + 9), nullptr);
  EXPECT_EQ(ContentSlots::CountFilled(), 12);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::FirstSlot(0, 1) + 11),
            Layer(1).FindObjectByName<Vantrel::Sprite>("loadScreen"));
}

// Right after the build, before any update: warmed-up steam already shows,
// the trail nothing; the flash lives one particle and leaves within 20 frames.
TEST_F(LevelContentTest, ParticleSystemsStartAsTheirWarmUpsLeaveThem) {
  game->GoToLevel(Core::String("Level_1"));
  harness->StepFrame();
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

  int frames = 0;
  while (Layer(1).FindObjectByName<Vantrel::ParticleSystem>("forceField") && frames < 20) {
    harness->StepFrame();
    ++frames;
  }
  EXPECT_LT(frames, 20);
  EXPECT_EQ(ContentSlots::Read(ContentSlots::ForceField), nullptr);
}

// Whichever allocation of a Level_1 build fails, the exception leaves
// CreateLevel, every slot is null (none names a released object) and a
// build after it is whole. Under AddressSanitizer this also shows that the
// half-built objects are freed.
TEST_F(LevelContentTest, AnAllocationFailingAnywhereInLevel1LeavesNoSlotBehind) {
  ContentRecipe::FailAllocation(0);
  Core::SmartPtr<Vantrel::Level> whole(factory->CreateLevel(1));
  const long long total = ContentRecipe::Allocations();
  ASSERT_GT(total, 44);
  whole = nullptr;
  for (long long n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    game->ClearCollisionAssets();
    ContentRecipe::FailAllocation(n);
    EXPECT_THROW(factory->CreateLevel(1), std::bad_alloc);
    ContentRecipe::FailAllocation(0);
    EXPECT_EQ(ContentSlots::CountFilled(), 0);
    for (int slot = 0; slot < ContentSlots::SlotCount; ++slot) ASSERT_EQ(ContentSlots::Peek(slot), nullptr);
  }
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

}  // namespace
