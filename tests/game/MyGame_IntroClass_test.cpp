#include "MyGame_IntroClass.h"

#include <gtest/gtest.h>

#include "Input_KeyTable.h"
#include "MyGame_LevelNames.h"
#include "PlayLevelTestSupport.h"
#include "PusherScene.h"
#include "Vantrel_StaticCollisionFile.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

constexpr std::uint32_t IntroIndex = LevelNames::IndexOf("Intro");
constexpr float FloorY = -300.0f;

// The intro over a fixture level: the Level_1 scene's HUD (cover, title
// sign, text, pause menu and cursor) without its pusher, a plain "pusher"
// with the intro's eleven animations, a floor of user id 0, "box1" lying
// on it, and the named pictures and texts of the intro's own layer. The
// game's own rows for the Intro come with its content.
class IntroTest : public PlayLevelTestBase {
 protected:
  void EnterIntro(bool withBox = true) {
    Boot([withBox](MyLevelFactory& factory, std::uint32_t index, int layer) {
      if (index != IntroIndex) return LoadScreenEverywhere(factory, index, layer);
      Level1Scene::Options options;
      options.levelIndex = IntroIndex;
      options.pusher = false;
      Level1Scene::AddContent(factory, index, layer, options);
      if (layer == 0) {
        for (const char* name : {"enterToSkip"}) AddText(*factory.hudLayer, name);
        return;
      }
      if (layer != 1) return;
      Collision2D::CollisionEngine& engine = *Vantrel::Game::GetInstance()->GetCollisionEngine();
      Vantrel::AddStaticLineSegment(engine, factory.layer1->GetCollisionLayerIndex(), {-700.0f, FloorY},
                                    {700.0f, FloorY}, 0, 0);
      Vantrel::Sprite::AnimationList animations = PusherScene::PusherAnimations();
      for (const auto& extra : PusherScene::ShellAnimations()) animations.push_back(extra);
      auto* pusher = ENGINE_NEW Vantrel::Sprite(animations);
      pusher->SetName(Core::String("pusher"));
      factory.layer1->AddGameObject(pusher);
      for (const char* name : {"moveBG", "shootBG", "trackLine", "head", "photo", "mouseTarget"}) {
        AddSprite(*factory.layer1, name, true);
      }
      for (const char* name : {"juggleText", "juggles"}) AddText(*factory.layer1, name);
      if (!withBox) return;
      // Lying across the floor, its outline meeting the floor's segment in every step.
      PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", -200.0f, FloorY + 15.0f,
                            16.0f, 16.0f, 1.0f, 1, 2);
    });
    GoTo("Intro");
    ASSERT_EQ(LevelName(), "Intro");
  }
  // The game gone, and a new harness for the next case.
  void FreshHarness() {
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetDocumentsDirectory(documents.string());
  }
  static void AddText(Vantrel::Layer& layer, const char* name) {
    auto* text = ENGINE_NEW Vantrel::Text();
    text->SetName(Core::String(name));
    layer.AddGameObject(text);
  }
  IntroClass& Intro() const { return *dynamic_cast<IntroClass*>(game->GetCurrentLevel()); }
  // Steps until the intro shows `page`; false at the limit.
  bool RunUntilPage(int page, int limit = 3000) {
    for (int step = 0; step < limit; ++step) {
      if (Intro().page == page) return true;
      harness->RunPass();
    }
    return Intro().page == page;
  }
  void TapKey(int key) {
    harness->PressKey(key);
    harness->RunPass();
    harness->ReleaseKey(key);
    harness->RunPass();
  }
  void TapButton(int button) {
    harness->PressMouseButton(button);
    harness->RunPass();
    harness->ReleaseMouseButton(button);
    harness->RunPass();
  }
  static Vantrel::Text& Text(const char* name) {
    auto* text = Vantrel::FindObjectByName<Vantrel::Text>(Core::String(name));
    EXPECT_NE(text, nullptr) << name;
    return *text;
  }
  Core::String Requested() const {
    if (!game->IsLevelChangePending()) return Core::String();
    const char* name = MyLevelFactory::LevelName(static_cast<std::uint32_t>(game->GetRequestedLevelIndex()));
    return name ? Core::String(name) : Core::String();
  }
};

// Page by page: movement unlocks after page 0, firing on page 2; keys before
// page 1 and a right click before a left one do not count.
TEST_F(IntroTest, EachPageWaitsForWhatItTeaches) {
  EnterIntro();
  EXPECT_TRUE(game->inputLocked);
  EXPECT_TRUE(game->fireLocked);
  TapKey(Key::Letter('W'));
  TapKey(Key::Letter('A'));
  TapKey(Key::Letter('D'));
  ASSERT_TRUE(RunUntilPage(1));
  EXPECT_FALSE(game->inputLocked);
  EXPECT_TRUE(game->fireLocked);
  EXPECT_EQ(Text("gameLevel_txt").GetText(),
            Core::String("> USE 'W','A','D' TO MOVE\n> USE THE MOUSE TO LOOK AROUND."));
  harness->RunPasses(100);
  EXPECT_EQ(Intro().page, 1) << "keys pressed before page 1 counted";
  EXPECT_FALSE(Intro().wPressed || Intro().aPressed || Intro().dPressed);

  // Any order, not held together.
  TapKey(Key::Letter('D'));
  TapKey(Key::Letter('W'));
  TapKey(Key::Letter('A'));
  ASSERT_TRUE(RunUntilPage(2));
  EXPECT_FALSE(game->inputLocked);
  harness->RunPass();
  EXPECT_FALSE(game->fireLocked);

  TapButton(2);
  TapButton(1);
  EXPECT_FALSE(Intro().rightClicked);
  EXPECT_FALSE(Intro().middleClicked);
  TapButton(0);
  TapButton(2);
  TapButton(1);
  EXPECT_TRUE(Intro().rightClicked && Intro().middleClicked);
  ASSERT_TRUE(RunUntilPage(3));
  // Page 2 stops one character short; the last one is typed on page 3.
  const Core::String page2 = Text("gameLevel_txt").GetText();
  EXPECT_EQ(page2.back(), 'T');
  for (int step = 0; step < 5; ++step) harness->RunPass();
  EXPECT_EQ(Text("gameLevel_txt").GetText().back(), '!');

  // At 240 steps the page fades, and the last page is typed once it is clear.
  while (Intro().page3Frames < 240) harness->RunPass();
  const float before = Text("gameLevel_txt").GetOpacity();
  harness->RunPass();
  EXPECT_LT(Text("gameLevel_txt").GetOpacity(), before);
  while (Text("gameLevel_txt").GetOpacity() > 0.0f && Intro().page3Frames < 800) harness->RunPass();
  EXPECT_EQ(Intro().pageText,
            Core::String("> YOU CAN SKIP LEVELS BY\n\tACCESSING THE PAUSE MENU\n> PRESS 'R' TO RESTART\n> PRESS ENTER "
                         "TO BEGIN THE TEST."));
  harness->RunPasses(400);
  EXPECT_EQ(Text("gameLevel_txt").GetText(), Intro().pageText);
}

// Enter held leaves for the level select only while the pause menu is closed.
TEST_F(IntroTest, EnterLeavesOnlyWithThePauseMenuClosed) {
  struct Case {
    const char* what;
    bool menuOpen;
    const char* requested;
  };
  const Case cases[] = {{"menu closed", false, "LevelSelect"}, {"menu open", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshHarness();
    EnterIntro();
    // Escape is refused while the cover is up.
    harness->RunPasses(60);
    if (c.menuOpen) {
      harness->PressKey(Key::Escape);
      harness->RunPass();
      harness->ReleaseKey(Key::Escape);
      harness->RunPass();
      ASSERT_TRUE(Sprite("menu").GetVisible());
    }
    game->level1TitlePending = 0;
    harness->PressKey(Key::Return);
    harness->RunPass();
    EXPECT_EQ(Requested(), Core::String(c.requested));
    if (!c.menuOpen) {
      EXPECT_EQ(game->level1TitlePending, 1);
      EXPECT_EQ(game->paused, 0);
    }
    harness->ReleaseKey(Key::Return);
  }
}

// The count returns to "0" while the box lies on the floor, paused or not;
// without a box the pause menu still works.
TEST_F(IntroTest, TheJuggleCountResetsOnTheFloorPausedOrNot) {
  EnterIntro();
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    game->paused = paused ? 1 : 0;
    game->juggleCounter = 3;
    Text("juggleText").SetText(Core::String("3"));
    harness->RunPass();
    EXPECT_EQ(game->juggleCounter, 0);
    EXPECT_EQ(Text("juggleText").GetText(), Core::String("0"));
  }

  FreshHarness();
  EnterIntro(false);
  harness->RunPasses(60);
  harness->PressKey(Key::Escape);
  harness->RunPass();
  harness->ReleaseKey(Key::Escape);
  harness->RunPasses(10);
  ASSERT_TRUE(game->paused);
  EXPECT_GT(Sprite("menu").GetOpacity(), 0.0f);
  // The pause menu's keys still answer.
  const std::int32_t selection = Intro().pauseMenu.selection;
  harness->PressKey(Key::Right);
  harness->RunPass();
  EXPECT_NE(Intro().pauseMenu.selection, selection);
}

}  // namespace
}  // namespace MyGameTest
