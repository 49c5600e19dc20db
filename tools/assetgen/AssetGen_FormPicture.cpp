#include "AssetGen_FormPicture.h"

#include <cstdio>

#include "AssetGen_Canvas.h"
#include "Gui_Graphics.h"
#include "MyGame_Resources.h"

namespace AssetGen {
namespace {

// The form's buttons: 260 x 48 at x 20, y from the form's top.
struct ButtonPlace {
  const char* words;
  float y;
};
constexpr ButtonPlace Buttons[] = {{"Quit", 32}, {"Credits", 102}, {"Instructions", 172}, {"Start", 232}};
constexpr float ButtonX = 20;
constexpr float ButtonWidth = 260;
constexpr float ButtonHeight = 48;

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
  for (const ButtonPlace& button : Buttons) {
    canvas.RoundRect(ButtonX, button.y, ButtonX + ButtonWidth, button.y + ButtonHeight, 8, Rgb(60, 72, 96));
    canvas.RoundRect(ButtonX + 2, button.y + 2, ButtonX + ButtonWidth - 2, button.y + ButtonHeight - 2, 6,
                     Rgb(92, 110, 146));
    canvas.Text(button.words, ButtonX + ButtonWidth * 0.5f, button.y + ButtonHeight * 0.5f, 24, Rgb(255, 255, 255));
  }
  const Core::String path = GUI::GetFormsDirectory(Core::String(context.binFolder)) + Resources::MyForm0Picture;
  if (MakeParentFolders(path.ToStdString()) && OS::WritePng(path.ToStdString(), canvas.ToBitmap())) return true;
  std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace AssetGen
