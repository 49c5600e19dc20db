#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_2_HUD": no title text, title animation or border (the level keeps
// them in "layer1"), and a typing sound nothing plays.
namespace Content {
namespace {

constexpr LayerRow Rows[] = {
    Row(Hud::LevelTextSound), Row(Hud::FadeBlack),   Row(Hud::EscToPause),    Row(Hud::LevelTextSquare),
    Row(Hud::Menu),           Row(Hud::Restart),     Row(Hud::LevelSelect),   Row(Hud::ReturnToMain),
    Row(Hud::CreditsToggle),  Row(Hud::MouseCursor), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level2::Layer0 = Table(Rows, true);

}  // namespace Content
