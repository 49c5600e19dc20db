#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_3_HUD": the template without the flicker and border, "returnToMain"
// made before "restart", the panel a unit lower.
namespace Content {
namespace {

constexpr SpriteRow Menu = At(Hud::Menu, 0.0f, -1.0f);

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelTextRight), Row(Hud::FadeBlack),   Row(Hud::EscToPause),    Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare),    Row(Menu),             Row(Hud::ReturnToMain),  Row(Hud::Restart),
    Row(Hud::LevelSelect),        Row(Hud::CreditsToggle), Row(Hud::MouseCursor), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level3::Layer0 = Table(Rows, true);

}  // namespace Content
