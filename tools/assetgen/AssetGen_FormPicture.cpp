#include "AssetGen_FormPicture.h"


#include "AssetGen_Canvas.h"
#include "Gui_Graphics.h"
#include "MyGame_Resources.h"

namespace AssetGen {
namespace {

// The form's buttons: 260 x 48 at x 20, y from the top of the form's client
// area, which is 300 x 300: the picture is stretched over it, so the words
// are placed in the picture's own pixels.
struct ButtonPlace {
  const char* words;
  float y;
};
constexpr ButtonPlace Buttons[] = {{"Quit", 32}, {"Credits", 102}, {"Instructions", 172}, {"Start", 232}};
constexpr float ButtonX = 20;
constexpr float ButtonWidth = 260;
constexpr float ButtonHeight = 48;
constexpr float ClientSide = 300;

}  // namespace

bool GenerateFormPicture(const Context& context) {
  using GameAssets::Resources;
  SetTypeFolder(context.fontFolder);
  const float w = Resources::MyForm0Width;
  const float h = Resources::MyForm0Height;
  Canvas canvas(Resources::MyForm0Width, Resources::MyForm0Height);
  // A light panel: the form's blue modulation tints it.
  canvas.VerticalGradient(0, 0, w, h, Rgb(226, 232, 240), Rgb(188, 198, 214));
  canvas.Rect(0, 0, w, 2, Rgb(100, 110, 130));
  canvas.Rect(0, h - 2, w, h, Rgb(100, 110, 130));
  canvas.Rect(0, 0, 2, h, Rgb(100, 110, 130));
  canvas.Rect(w - 2, 0, w, h, Rgb(100, 110, 130));
  const float sx = w / ClientSide;
  const float sy = h / ClientSide;
  for (const ButtonPlace& button : Buttons) {
    const float x0 = ButtonX * sx, x1 = (ButtonX + ButtonWidth) * sx;
    const float y0 = button.y * sy, y1 = (button.y + ButtonHeight) * sy;
    canvas.RoundRect(x0, y0, x1, y1, 8, Rgb(60, 72, 96));
    canvas.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 6, Rgb(92, 110, 146));
    canvas.Text(button.words, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 26, Rgb(255, 255, 255));
  }
  const Core::String path = GUI::GetFormsDirectory(Core::String(context.binFolder)) + Resources::MyForm0Picture;
  return WriteTexture(path.ToStdString(), canvas.ToBitmap());
}

}  // namespace AssetGen
