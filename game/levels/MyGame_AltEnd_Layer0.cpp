#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "AltEnd_HUD": the closing line the camera types, the fade, the frame the
// camera stretches and a load screen the level's start hides again.
namespace Content {
namespace {

constexpr Animation Frame[] = {{"frame", 1, 1, {One}}};

// Both its lines inside the frame the play levels keep clear.
constexpr TextRow ClosingLine{"gameLevel_txt", "", "EndFont", -207.0f, -250.0f, 3.0f};
constexpr SpriteRow FrameRow = Plain("frame", Frame, 135, 0.0f, 0.0f, 0.0f);

constexpr LayerRow Rows[] = {Row(ClosingLine), Row(Hud::FadeBlack), Row(FrameRow), Row(Hud::LoadScreen)};

}  // namespace

const LayerTable AltEnd::Layer0 = Table(Rows, true);

}  // namespace Content
