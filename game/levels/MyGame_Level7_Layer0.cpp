#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_7_HUD": "restart" made before "returnToMain", the credits button
// higher on the panel.
namespace Content {
namespace {

constexpr SpriteRow CreditsToggle = At(Hud::CreditsToggle, -176.0f, 204.0f);

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelTextRight), Row(Hud::FadeBlack),    Row(Hud::EscToPause),    Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare),    Row(Hud::MenuRaisedLeft), Row(Hud::Restart),     Row(Hud::ReturnToMain),
    Row(Hud::LevelSelect),        Row(CreditsToggle),     Row(Hud::MouseCursor),   Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level7::Layer0 = Table(Rows, true);

}  // namespace Content
