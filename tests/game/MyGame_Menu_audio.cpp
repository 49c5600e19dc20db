#include <gtest/gtest.h>

#include "MenuScreenTestSupport.h"
#include "MyGame_Menu.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"

namespace MyGameTest {
namespace {

// The menu's hover and click sounds on OpenAL Soft's null driver.
class MenuSoundTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
};

// "overFX" plays as a button becomes highlighted, not again while it stays
// so, and anew for the next highlight; "clickFX" plays on a click.
TEST_F(MenuSoundTest, TheHoverSoundPlaysOncePerHighlightAndTheClickSoundOnAClick) {
  Enter("Menu");
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  Vantrel::Sound& over = Sound("overFX");
  Vantrel::Sound& click = Sound("clickFX");
  EXPECT_FALSE(over.IsPlaying());
  EXPECT_FALSE(click.IsPlaying());
  EXPECT_FALSE(over.GetLooping());
  EXPECT_TRUE(Sound("menuFX").IsPlaying());

  HoverAt(-185.0f, 101.0f);
  ASSERT_EQ(Look("start"), 1);
  EXPECT_TRUE(over.IsPlaying());
  // Held still on the button: the sound is not started again.
  over.Pause();
  Steps(10);
  EXPECT_EQ(Look("start"), 1);
  EXPECT_FALSE(over.IsPlaying());

  HoverAt(300.0f, 250.0f);
  EXPECT_EQ(Look("start"), 0);
  EXPECT_FALSE(over.IsPlaying());
  HoverAt(-186.0f, -6.0f);
  ASSERT_EQ(Look("creditsMain"), 1);
  EXPECT_TRUE(over.IsPlaying());

  EXPECT_FALSE(click.IsPlaying());
  Click();
  EXPECT_TRUE(click.IsPlaying());
  EXPECT_EQ(dynamic_cast<Menu*>(game->GetCurrentLevel())->creditsChosen, 1);
}

}  // namespace
}  // namespace MyGameTest
