#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_6_HUD": the template the last levels' HUDs are told against; the
// title line further right, the panel a unit up and left.
namespace Content {
namespace {

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelTextRight), Row(Hud::FadeBlack),      Row(Hud::EscToPause),    Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare),    Row(Hud::MenuRaisedLeft), Row(Hud::ReturnToMain),  Row(Hud::Restart),
    Row(Hud::LevelSelect),        Row(Hud::CreditsToggle),  Row(Hud::MouseCursor),   Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level6::Layer0 = Table(Rows, true);

}  // namespace Content
