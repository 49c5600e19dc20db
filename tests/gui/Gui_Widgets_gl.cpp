#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine_FontCache.h"
#include "GuiDisplayTest.h"
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_RadioButton.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "OS_Backend.h"
#include "PAL_Window.h"

namespace {

using Rgb = GuiDisplayTest::Rgb;

// Two forms with a button and radio buttons, run and drawn by a HUD as the
// game runs it, on the OpenGL renderer of a visible 800 x 600 window. Each
// pass's picture is read from the back buffer before it would be presented.
using WidgetDrawing = HudDisplayTest;

// The pixel a tint gives over the caption skin, whose light grey is a touch
// bluer (0.84, 0.84, 0.86): the texel's grey is read from the green channel.
Rgb UnderTint(const Rgb& pixel, const Rgb& tint) {
  const float grey = static_cast<float>(pixel[1]) / static_cast<float>(tint[1]);
  return Rgb{static_cast<int>(grey * tint[0] + 0.5f), pixel[1], static_cast<int>(grey * tint[2] * 0.86f / 0.84f + 0.5f)};
}

TEST_F(WidgetDrawing, FormsButtonsAndRadioButtonsReachTheScreen) {
  const Core::SmartPtr<GUI::Form> back(ENGINE_NEW GUI::Form());
  back->SetPosition(30, 300);
  back->SetText("Back");
  hud->AddForm(back);
  const Core::SmartPtr<GUI::Form> front(ENGINE_NEW GUI::Form());
  front->SetControlSize(320, 280);
  front->SetPosition(400, 60);
  front->SetText("Front");
  const Core::SmartPtr<GUI::Button> ok(ENGINE_NEW GUI::Button());
  ok->SetControlSize(260, 48);
  ok->SetPosition(20, 20);
  ok->SetText("OK");
  ok->SetTextModulationColor(Math::Color(0, 0, 0, 1));
  front->AddControl(ok);
  std::vector<Core::SmartPtr<GUI::RadioButton>> radios;
  for (int i = 0; i < 3; ++i) {
    radios.emplace_back(ENGINE_NEW GUI::RadioButton());
    radios.back()->SetPosition(20.0f + 30.0f * i, 120.0f);
    front->AddControl(radios.back());
  }
  hud->AddForm(front);
  // The pointer rests on the back form's picture, clear of its text.
  RunPassesPointingAt(150, 400);
  ASSERT_EQ(hud->GetActiveForm(), front.Get());

  // The captions at the same place of the skin: the active one in the
  // form's tint, the other in the inactive tint, both over the light skin.
  const Rgb active = At(400 + 200, 60 + 280 - 16);
  const Rgb inactive = At(30 + 200, 300 + 256 - 16);
  EXPECT_GT(active[1] * 255 / 106, 180);
  EXPECT_TRUE(Near(active, UnderTint(active, Rgb{2, 106, 254}), 3)) << "active caption";
  EXPECT_TRUE(Near(inactive, UnderTint(inactive, Rgb{129, 169, 232}), 3)) << "inactive caption";
  // The same texel under both tints.
  EXPECT_NEAR(active[1] / 106.0, inactive[1] / 169.0, 0.02);

  // The picture fills the client areas.
  EXPECT_TRUE(Near(At(30 + 200, 300 + 100), Rgb{128, 128, 128}, 3)) << "back picture";
  EXPECT_TRUE(Near(At(400 + 250, 60 + 200), Rgb{128, 128, 128}, 3)) << "front picture";

  // The button: its body, and dark text within its middle third.
  const int left = 400 + 8 + 20, bottom = 60 + 8 + 20;
  int inked = 0;
  int strayInk = 0;
  for (int y = bottom + 4; y < bottom + 44; ++y) {
    for (int x = left + 4; x < left + 256; ++x) {
      const Rgb p = At(x, y);
      if (p[0] + p[1] + p[2] < 150) {
        const bool middle = x > left + 90 && x < left + 170;
        (middle ? inked : strayInk) += 1;
      }
    }
  }
  EXPECT_GT(inked, 20) << "the text is drawn in the button's middle";
  EXPECT_EQ(strayInk, 0);
  EXPECT_FALSE(Near(At(left + 30, bottom + 24), Rgb{128, 128, 128}, 10)) << "button body over the picture";

  // Radio buttons: drawn over the picture, the first checked by the group.
  EXPECT_TRUE(radios[0]->GetChecked());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Near(At(400 + 8 + 20 + 30 * i + 6, 60 + 8 + 120 + 6), Rgb{128, 128, 128}, 10)) << "radio " << i;
  }

  // The GUI arrow on top of the form, its tip on the pointer.
  const Rgb tip = At(150, 399);
  EXPECT_LT(tip[0] + tip[1] + tip[2], 60);
  const Rgb inside = At(152, 393);
  EXPECT_TRUE(inside[0] > 230 && inside[1] > 230 && inside[2] > 230);
}

}  // namespace
