/*
 * Renders buttons, text and the arrow cursor on a real display and checks single pixels of the
 * result. Draw calls only fill the render queue; Finish() then draws it over the cleared
 * background and reads the picture back, so At() is meaningful only after it. Coordinates are
 * pixels with y up, the same for placing and for sampling. Images are spaced apart so that each
 * check sees one of them, except the cursor, which lies over a button on purpose.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine_FontCache.h"
#include "GuiDisplayTest.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_GuiImage.h"
#include "Gui_SkinNames.h"
#include "Internal_RenderQueue.h"
#include "OS_Backend.h"
#include "PAL_Window.h"

namespace {

namespace Names = GUI::SkinNames;
using Rgb = GuiDisplayTest::Rgb;

// The GUI foundation on a real display: skins, text and the cursor through
// the render queue's screen-object pass.
class GuiDrawing : public GuiDisplayTest {
 protected:
  void SetUp() override {
    GuiDisplayTest::SetUp();
    // A failed assertion in the base SetUp() leaves only that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    graphics = std::make_unique<GUI::Graphics>();
    GUI::Graphics::SetInstance(graphics.get());
  }

  void TearDown() override {
    // The global pointer is cleared first, so that it does not outlive the object it points to.
    GUI::Graphics::SetInstance(nullptr);
    graphics.reset();
    GuiDisplayTest::TearDown();
  }

  Core::SmartPtr<GUI::GuiImage> Button(float x, float y, float width, float height) {
    Core::SmartPtr<GUI::GuiImage> image(
        ENGINE_NEW GUI::GuiImage(GUI::GetSkinPath(Names::DefaultButtonSkin), Math::Point2D(width, height)));
    image->SetPosition(Math::Point2D(x, y));
    return image;
  }

  // Draws the queued screen objects over the background and reads the picture
  // back as RGB rows, bottom row first.
  void Finish() {
    queue->DrawScreenObjects();
    ReadPicture();
  }
  void ClearTo(const Math::Color& colour) { renderer->ClearBuffers(colour, 1.0f, 0); }

  std::unique_ptr<GUI::Graphics> graphics;
  const GUI::NRectangle screen{0, 0, Width, Height};
  const Rgb backgroundRgb{0, 128, 0};
};

TEST_F(GuiDrawing, SkinsTextAndCursorReachTheScreen) {
  ClearTo(background);
  const auto small = Button(40, 400, 75, 25);
  const auto large = Button(200, 380, 300, 90);
  const auto tinted = Button(40, 250, 120, 40);
  tinted->SetColor(Math::Color(1, 0, 0, 1));
  const auto invisible = Button(40, 100, 120, 40);
  invisible->SetOpacity(0);
  const auto under = Button(560, 100, 200, 150);
  for (const auto& image : {small, large, tinted, invisible, under}) image->Draw(screen);

  const Core::SmartPtr<Engine::StringRenderContext> text(ENGINE_NEW Engine::StringRenderContext());
  // Starts the text from default state, whatever tint or opacity the images drawn before it used.
  graphics->Reset();
  graphics->SetColor(Math::Color(1, 1, 1, 1));
  graphics->DrawText(text, 300, 200, "Hello", fonts.GetFont(GUI::GetFontPath(Names::DefaultFont)));
  graphics->SubmitText(text);

  const Core::SmartPtr<GUI::Cursor> cursor(ENGINE_NEW GUI::Cursor(GUI::GetCursorPath(Names::ArrowCursor)));
  cursor->SetHotSpot(Math::Point2D(0, 32));
  cursor->Draw(Math::Point2D(600, 200), 0);
  Finish();

  // The rounded corner's transparent texels keep the background; both sizes
  // show the same 6 x 6 corners at their four ends.
  EXPECT_TRUE(Near(At(40, 400), backgroundRgb)) << "transparent corner texel";
  // Lower left corners of the 6 x 6 blocks to compare, in the small and the large button. The
  // lower right pair, for example, starts at x 40 + 75 - 6 = 109 and 200 + 300 - 6 = 494.
  const struct {
    int smallX, smallY, largeX, largeY;
  } corners[] = {{40, 400, 200, 380}, {40 + 75 - 6, 400, 200 + 300 - 6, 380},
                 {40, 400 + 25 - 6, 200, 380 + 90 - 6}, {40 + 75 - 6, 400 + 25 - 6, 200 + 300 - 6, 380 + 90 - 6}};
  for (const auto& corner : corners) {
    for (int dy = 0; dy < 6; ++dy) {
      for (int dx = 0; dx < 6; ++dx) {
        EXPECT_EQ(At(corner.smallX + dx, corner.smallY + dy), At(corner.largeX + dx, corner.largeY + dy))
            << "corner at " << corner.smallX << ", " << corner.smallY << " + " << dx << ", " << dy;
      }
    }
  }
  // The middle of the large button serves as the reference colour for the small and the tinted
  // one.
  const Rgb fill = At(200 + 150, 380 + 45);
  EXPECT_FALSE(Near(fill, backgroundRgb)) << "the button body is drawn";
  EXPECT_TRUE(Near(At(40 + 37, 400 + 12), fill)) << "the centre stretches the same texels";

  const Rgb red = At(40 + 60, 250 + 20);
  EXPECT_TRUE(Near(red, Rgb{fill[0], 0, 0})) << "a red tint keeps the red channel only";

  for (const auto& [x, y] : {std::pair{41, 101}, {100, 120}, {158, 138}}) {
    EXPECT_TRUE(Near(At(x, y), backgroundRgb)) << "opacity 0 draws nothing at " << x << ", " << y;
  }

  // Counts pixels that differ from the background in a 60 x 30 box at the text's origin. More than
  // 20 of 1800 is enough, so the check does not hang on exact glyph shapes.
  int inked = 0;
  for (int y = 200; y < 230; ++y)
    for (int x = 300; x < 360; ++x) inked += At(x, y) != backgroundRgb;
  EXPECT_GT(inked, 20) << "the text is drawn";

  // The arrow's tip lies on the mouse, on top of the button beneath it.
  EXPECT_TRUE(Near(At(600, 199), Rgb{0, 0, 0})) << "outline at the tip";
  // The cursor covers x 600 to 632 and y 168 to 200, well inside the button beneath; this point is
  // 3 right of the tip and 10 below it.
  EXPECT_TRUE(Near(At(603, 190), Rgb{255, 255, 255})) << "white body over the button";
  // Both points lie in the same row, the second outside the cursor's square, so shading from top
  // to bottom of the button cannot make them differ.
  EXPECT_TRUE(Near(At(625, 196), At(700, 196))) << "transparent around the arrow shows the button";
}

}  // namespace
