#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"

// "Level_10_HUD": a typing sound nothing plays comes first, and neither the
// title text, its cursor nor the level sign, which the level keeps in
// "layer1"; the buttons made in "Level_2"'s order.
namespace Content {
namespace {

constexpr SoundRow TypingSound = [] {
  SoundRow row = Hud::LevelTextSound;
  row.file = "Laptop Keyboard short_2_0.wav";
  return row;
}();

constexpr LayerRow Rows[] = {
    Row(TypingSound),        Row(Hud::FadeBlack),   Row(Hud::EscToPause),    Row(Hud::Menu),
    Row(Hud::Restart),       Row(Hud::LevelSelect), Row(Hud::ReturnToMain),  Row(Hud::CreditsToggle),
    Row(Hud::MouseCursor),   Row(Hud::LoadScreen),
};

}  // namespace

const LayerTable Level10::Layer0 = Table(Rows, true);

}  // namespace Content
