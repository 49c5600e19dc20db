#pragma once

namespace GameAssets {

// Resources the game opens by name, as engine paths below the executable's
// folder; the asset generator writes them from these very names.
struct Resources {
  // The window icon: an icon file holding PNG pictures of 64 and 32 pixels.
  static constexpr const char* GameIcon = "\\Resources\\GameIcon\\GameIcon.ico";
  // The picture of the form "MyForm0", below the forms folder ("\Resources\Forms"),
  // the size of the form.
  static constexpr const char* MyForm0Picture = "\\MyForm0\\MyForm0.png";
  static constexpr int MyForm0Width = 316;
  static constexpr int MyForm0Height = 340;
};

}  // namespace GameAssets
