#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_8_HUD": Level_5's objects and values, "restart" made before
// "returnToMain".
namespace Content {
namespace {

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelText),   Row(Hud::FadeBlack),   Row(Hud::EscToPause),    Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare), Row(Hud::MenuRaised),  Row(Hud::Restart),       Row(Hud::ReturnToMain),
    Row(Hud::LevelSelect),     Row(Hud::CreditsToggle), Row(Hud::MouseCursor), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level8::Layer0 = Table(Rows, true);

}  // namespace Content
