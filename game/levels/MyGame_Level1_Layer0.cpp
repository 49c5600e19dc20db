#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_1_HUD": the template without the title animation (Level_1 keeps it
// in "layer1"), with the door-light flicker and its sound; the pause buttons
// stand where the level's start puts them, and the cursor lies above all
// but the load screen.
namespace Content {
namespace {

constexpr TextRow GameLevelText = Hud::MovedText(Hud::GameLevelText, -354.0f, -298.0f, 2.0f);
// The title's cursor at the title's depth: the view draws depth in
// perspective, and a cursor nearer than its letters drifts along them.
constexpr SpriteRow LevelTextSquare = AtZ(At(Hud::LevelTextSquare, -348.0f, -285.0f), GameLevelText.z);
constexpr SpriteRow Restart = At(Hud::Restart, 196.0f, 155.0f);
constexpr SpriteRow LevelSelect = At(Hud::LevelSelect, 78.0f, 155.0f);
constexpr SpriteRow ReturnToMain = At(Hud::ReturnToMain, -43.0f, 155.0f);
constexpr SpriteRow MouseCursor = Idle(AtZ(At(Hud::MouseCursor, -234.0f, -106.0f), 11.1f));

constexpr LayerRow Rows[] = {
    Row(GameLevelText), Row(Hud::LightFlickerSound), Row(Hud::FadeBlack),   Row(Hud::EscToPause),
    Row(Hud::DoorLightFlicker), Row(Hud::BlackBorder), Row(LevelTextSquare), Row(Hud::Menu),
    Row(Restart),       Row(LevelSelect),          Row(ReturnToMain),      Row(Hud::CreditsToggle),
    Row(MouseCursor),   Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level1::Layer0 = Table(Rows, true);

}  // namespace Content
