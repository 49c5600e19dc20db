#include <gtest/gtest.h>

#include "Core_Object.h"
#include "GuiDisplayTest.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "MyGame_MyForm0_FORM.h"
#include "OS_Image.h"

namespace {

using Rgb = GuiDisplayTest::Rgb;

// The game's form made by name and drawn by a HUD on the OpenGL renderer,
// read back after a pass: its generated picture fills the client area and
// its four buttons stand over it.
using MyForm0Drawing = HudDisplayTest;

// The texel of the picture, counted from its bottom-left corner.
Rgb Texel(const OS::Bitmap& picture, int x, int y) {
  const std::size_t at = 4 * (static_cast<std::size_t>(picture.height - 1 - y) * picture.width + x);
  return Rgb{picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

TEST_F(MyForm0Drawing, ThePictureAndTheFourButtonsReachTheScreen) {
  OS::Bitmap picture;
  const Core::String path(GUI::GetFormsDirectory() + "\\MyForm0\\MyForm0.png");
  ASSERT_TRUE(OS::DecodeImage(path.ToStdString(), picture));
  ASSERT_EQ(picture.width, 316);
  ASSERT_EQ(picture.height, 340);

  const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("MyForm0"));
  auto* form = dynamic_cast<MyForm0*>(made.Get());
  ASSERT_NE(form, nullptr);
  hud->AddForm(Core::SmartPtr<GUI::Control>(form));
  // The pointer rests clear of the form.
  RunPassesPointingAt(700, 500);

  // The client area (300 x 300 from the form's (8, 8)) shows the picture
  // stretched over it: a spot right of the buttons, and one between two.
  struct Spot {
    int clientX;
    int clientY;
  };
  for (const Spot& spot : {Spot{290, 150}, Spot{150, 91}}) {
    const int texelX = spot.clientX * picture.width / 300;
    const int texelY = spot.clientY * picture.height / 300;
    EXPECT_TRUE(Near(At(8 + spot.clientX, 8 + spot.clientY), Texel(picture, texelX, texelY), 4))
        << spot.clientX << ", " << spot.clientY;
  }
  const Rgb pictureColour = At(8 + 290, 8 + 150);

  // Each button's middle shows the button skin, the same for all four and
  // unlike the picture under them.
  const float ys[] = {32.0f, 102.0f, 172.0f, 232.0f};
  const Rgb first = At(8 + 20 + 130, 8 + 32 + 24);
  for (const float y : ys) {
    const Rgb middle = At(8 + 20 + 130, 8 + static_cast<int>(y) + 24);
    EXPECT_TRUE(Near(middle, first, 3)) << y;
    EXPECT_FALSE(Near(middle, pictureColour, 10)) << y;
  }
  // Outside the form, the cleared background.
  EXPECT_TRUE(Near(At(500, 100), Rgb{0, 128, 0}, 2));
}

}  // namespace
