#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_9_HUD": "restart" made after "levelSelect"; the panel centred, the
// credits button further right and the cursor starting right of centre.
namespace Content {
namespace {

constexpr SpriteRow MouseCursor = At(Hud::MouseCursor, 149.0f, -60.0f);

constexpr LayerRow Rows[] = {
    Row(Hud::GameLevelText),   Row(Hud::FadeBlack), Row(Hud::EscToPause),   Row(Hud::Level1Text),
    Row(Hud::LevelTextSquare), Row(Hud::Menu),      Row(Hud::ReturnToMain), Row(Hud::LevelSelect),
    Row(Hud::Restart),         Row(Hud::CreditsToggleRight), Row(MouseCursor), Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level9::Layer0 = Table(Rows, true);

}  // namespace Content
