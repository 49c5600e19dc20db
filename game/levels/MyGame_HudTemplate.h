#pragma once

#include "MyGame_ContentRows.h"

// The screen furniture every play level's HUD layer draws from: the fade,
// the pause hint, the level title, the pause menu with its four buttons and
// cursor, the load screen, a door-light flicker, a border and two sounds.
// Positions are screen units, origin at the centre, y upward. A level lists
// which of these it holds, in its own order, and overrides a few values.
namespace Content {
namespace Hud {

inline constexpr Animation FadeBlackSheet[] = {{"FADE_BLACK", 1, 1, {One}}};
inline constexpr Animation EscToPauseSheet[] = {{"escToPause", 1, 1, {One}}};
inline constexpr Animation FlickerSheet[] = {{"Flicker", 3, 3, {{1, 1.0f}, {5, 0.07f}, {1, 0.7f}, {1, 0.1f}, {1, 1.0f}}}};
inline constexpr Animation BlackBorderSheet[] = {{"BLACKBORDER", 1, 1, {One}}};
inline constexpr Animation Level1TextSheet[] = {{"LEVEL1TEXT", 4, 5, {{6, 0.5f}, {6, 0.1f}, {6, 0.5f}}}};
inline constexpr Animation LevelTextSquareSheet[] = {{"LEVELTEXTSQUARE", 2, 1, {{2, 0.5f}}}};
inline constexpr Animation MenuSheet[] = {{"MENU", 2, 1, {{2, 1.0f}}}};
inline constexpr Animation RestartSheets[] = {{"RESTART", 1, 1, {One}}, {"RESTARTOVER", 1, 1, {One}}};
inline constexpr Animation LevelSelectSheets[] = {{"LS", 1, 1, {One}}, {"LSOVER", 1, 1, {One}}};
inline constexpr Animation ReturnToMainSheets[] = {{"returnToMain", 1, 1, {One}},
                                                   {"returnToMainOVER", 1, 1, {One}}};
inline constexpr Animation CreditsToggleSheets[] = {{"toggleCredits", 1, 1, {One}},
                                                    {"toggleCreditsOver", 1, 1, {One}}};
inline constexpr Animation MouseCursorSheet[] = {{"MOUSECURSOR", 3, 2, {{5, 0.08f}}}};
inline constexpr Animation LoadScreenSheet[] = {{"LOADSCREEN", 1, 1, {One}}};

inline constexpr TextRow GameLevelText{"gameLevel_txt", "", "GameLevelFont0", -354.0f, -295.0f, 3.0f};
inline constexpr SoundRow LightFlickerSound{"lightFlickerSound", SoundClass::SoundFX, "lightFlicker1.wav", 0.0f, 0.0f};
inline constexpr SoundRow LevelTextSound = [] {
  SoundRow row{"levelTextSound", SoundClass::Sound, "Laptop Keyboard short_2.wav", -431.0f, -279.0f};
  row.looping = true;
  return row;
}();
inline constexpr SpriteRow FadeBlack = Plain("fadeBlack", FadeBlackSheet, 5, 0.0f, 0.0f, 0.0f);
// Inside the frame the bordered rooms draw over the screen's edges (its
// picture is 136 x 26).
inline constexpr SpriteRow EscToPause = Plain("escToPause", EscToPauseSheet, 11, -306.0f, 261.0f, 0.0f);
inline constexpr SpriteRow DoorLightFlicker = Plain("doorLightFlicker", FlickerSheet, 12, 341.0f, -297.0f, 1.0f);
inline constexpr SpriteRow BlackBorder = Plain("blackBorderHUD", BlackBorderSheet, 13, 0.0f, 0.0f, 2.0f);
inline constexpr SpriteRow Level1Text = Stopped(Plain("level1Text", Level1TextSheet, 39, -133.0f, -282.0f, 2.1f));
inline constexpr SpriteRow LevelTextSquare =
    Plain("levelTextSquare", LevelTextSquareSheet, 14, -348.0f, -282.0f, 3.0f);
inline constexpr SpriteRow Menu = Plain("menu", MenuSheet, 15, 0.0f, 0.0f, 5.0f);
inline constexpr SpriteRow Restart = Idle(Plain("restart", RestartSheets, 16, 134.0f, 138.0f, 5.1f));
inline constexpr SpriteRow LevelSelect = Idle(Plain("levelSelect", LevelSelectSheets, 17, 6.0f, 133.0f, 5.1f));
inline constexpr SpriteRow ReturnToMain = Idle(Plain("returnToMain", ReturnToMainSheets, 18, -124.0f, 134.0f, 5.1f));
inline constexpr SpriteRow CreditsToggle =
    Idle(Plain("creditsToggle", CreditsToggleSheets, 19, -176.0f, 150.0f, 5.1f));
inline constexpr SpriteRow MouseCursor =
    Of(SpriteClass::MouseMenu, "mouseCursor", MouseCursorSheet, 9, -94.0f, -156.0f, 5.2f);
inline constexpr SpriteRow LoadScreen = Hidden(Plain("loadScreen", LoadScreenSheet, 10, 0.0f, 0.0f, 12.0f));

constexpr TextRow MovedText(TextRow row, float x, float y, float z) {
  row.x = x;
  row.y = y;
  row.z = z;
  return row;
}

// Places several levels share where they leave the template.
inline constexpr TextRow GameLevelTextRight = MovedText(GameLevelText, -350.0f, -295.0f, 3.0f);
inline constexpr SpriteRow MenuRaised = At(Menu, 0.0f, 1.0f);
inline constexpr SpriteRow MenuRaisedLeft = At(Menu, -1.0f, 1.0f);
inline constexpr SpriteRow CreditsToggleRight = At(CreditsToggle, -36.0f, 150.0f);
// The rooms without a typed title: the cursor off to the left, the level
// sign low on the screen, above the cursor and playing.
inline constexpr SpriteRow LevelTextSquareLow = At(LevelTextSquare, -135.0f, -220.0f);
inline constexpr SpriteRow Level1TextLow = Playing(AtZ(At(Level1Text, -28.0f, -335.0f), 11.0f));

}  // namespace Hud
}  // namespace Content
