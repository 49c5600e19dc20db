// The HUD's pictures against the game's passes: a pass may run several
// steps, each updating the HUD, or none, and draws once either way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "Gui_HUD.h"

namespace {

class HudPassesTest : public GuiDrawingTest {
 protected:
  void SetUp() override {
    GuiDrawingTest::SetUp();
    mouse->SetPosition(400, 300);
    mouse->Update();
    mouse->Update();
    hud = std::make_unique<GUI::HUD>();
  }
  void TearDown() override {
    hud.reset();
    GuiDrawingTest::TearDown();
  }
  // The renderer's calls of one Render.
  std::vector<std::string> Drawn() {
    renderer->ClearCalls();
    hud->Render();
    return renderer->GetCalls();
  }
  std::unique_ptr<GUI::HUD> hud;
};

// Two updates before a Render submit the pointer once, not twice; a Render
// with no update before it draws what the last update submitted, as the
// Render after that update drew it.
TEST_F(HudPassesTest, ARenderDrawsWhatTheLastUpdateSubmittedOnce) {
  hud->Update(1.0f / 60.0f);
  hud->Update(1.0f / 60.0f);
  ASSERT_EQ(Queued().size(), 1u) << "the pointer is submitted by every update";
  const std::vector<std::string> afterUpdates = Drawn();
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(afterUpdates.empty());
  EXPECT_EQ(Drawn(), afterUpdates);
  EXPECT_EQ(Drawn(), afterUpdates);
  // A reset forgets it: nothing of the old GUI is drawn again.
  hud->Reset();
  const std::vector<std::string> afterReset = Drawn();
  EXPECT_NE(afterReset, afterUpdates);
}

}  // namespace
