#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_4_HUD": its border is a sheet of its own on an actor of its own.
namespace Content {
namespace {

constexpr Animation BorderSheet[] = {{"level4HUDblack", 1, 1, {One}}};

constexpr SpriteRow EscToPause = At(Hud::EscToPause, -288.0f, 261.0f);
constexpr SpriteRow BlackBorder = Plain("blackBorderHUD", BorderSheet, 64, 0.0f, 0.0f, 2.0f);
constexpr SpriteRow Menu = At(Hud::Menu, -1.0f, 0.0f);

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelText),     Row(Hud::FadeBlack),    Row(EscToPause),          Row(BlackBorder),
    Row(Hud::Level1Text),        Row(Hud::LevelTextSquare), Row(Menu),             Row(Hud::Restart),
    Row(Hud::ReturnToMain),      Row(Hud::LevelSelect),  Row(Hud::CreditsToggleRight), Row(Hud::MouseCursor),
    Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level4::Layer0 = Table(Rows, true);

}  // namespace Content
