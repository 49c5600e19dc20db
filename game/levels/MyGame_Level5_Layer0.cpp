#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_5_HUD": the play levels' twelve objects as the later levels take
// them over, the panel a unit higher.
namespace Content {
namespace {

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelText),   Row(Hud::FadeBlack),   Row(Hud::EscToPause),    Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare), Row(Hud::MenuRaised),  Row(Hud::ReturnToMain),  Row(Hud::Restart),
    Row(Hud::LevelSelect),     Row(Hud::CreditsToggle), Row(Hud::MouseCursor), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level5::Layer0 = Table(Rows, true);

}  // namespace Content
