#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Intro_HUD": the title line lives in "layer1"; the pause hint is a text,
// beside a second one on skipping the tutorial, and the title animation
// plays low on the screen above the cursor.
namespace Content {
namespace {

constexpr TextRow EnterToSkip{"enterToSkip", "Press ENTER to Skip", "GameLevelFont0", -395.0f, -296.0f, 0.0f};
constexpr TextRow EscToPause{"escToPause", "Press ESC to Pause", "GameLevelFont0", -397.0f, 270.0f, 0.0f};

constexpr LayerRow Rows[] = {
    Row(EnterToSkip),         Row(EscToPause),         Row(Hud::FadeBlack),    Row(Hud::LevelTextSquareLow),
    Row(Hud::MenuRaised),     Row(Hud::Restart),       Row(Hud::ReturnToMain), Row(Hud::LevelSelect),
    Row(Hud::CreditsToggleRight), Row(Hud::MouseCursor), Row(Hud::Level1TextLow), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Intro::Layer0 = Table(Rows, true);

}  // namespace Content
