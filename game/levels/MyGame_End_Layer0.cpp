#include "MyGame_LevelTables.h"

// "End_HUD": the closing line, the fade and the frame the level's camera
// rides on. The fade stands at x -0.0, which draws as 0.
namespace Content {
namespace {

constexpr Animation FadeBlack[] = {{"FADE_BLACK", 1, 1, {One}}};
constexpr Animation Frame[] = {{"frame", 1, 1, {One}}};

// Both its lines inside the frame the play levels keep clear.
constexpr TextRow ClosingLine{"gameLevel_txt", "", "EndFont", -258.0f, -250.0f, 3.0f};
constexpr SpriteRow FadeRow = Plain("fadeBlack", FadeBlack, 5, -0.0f, 0.0f, 0.0f);
constexpr SpriteRow FrameRow = Plain("frame", Frame, 135, 0.0f, 0.0f, 0.0f);

constexpr LayerRow Rows[] = {Row(ClosingLine), Row(FadeRow), Row(FrameRow)};

}  // namespace

const LayerTable End::Layer0 = Table(Rows, true);

}  // namespace Content
