#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "EndCredits_HUD": the template without the title line and the pause hint,
// as the Intro's HUD stands: the cursor and the playing level sign low on
// the screen, the panel a unit up, the credits button further right.
namespace Content {
namespace {

constexpr LayerRow Rows[] = {
    Row(Hud::FadeBlack),      Row(Hud::LevelTextSquareLow), Row(Hud::MenuRaised),  Row(Hud::Restart),
    Row(Hud::ReturnToMain),   Row(Hud::LevelSelect),        Row(Hud::CreditsToggleRight),
    Row(Hud::MouseCursor),    Row(Hud::Level1TextLow),      Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable EndCredits::Layer0 = Table(Rows, true);

}  // namespace Content
