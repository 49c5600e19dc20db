#pragma once

namespace GameAssets {

// Resources the game opens by name, as engine paths below the executable's
// folder; the asset generator writes them from these very names.
struct Resources {
  // The window icon: an icon file holding PNG pictures of 64 and 32 pixels.
  static constexpr const char* GameIcon = "\\Resources\\GameIcon\\GameIcon.ico";
};

}  // namespace GameAssets
