#include "MyGame_LevelTables.h"

// "AltEnd", "layer1": the picture the level shakes, with a black backing
// behind it and 114 to the right.
namespace Content {
namespace {

constexpr Animation BlackBackground[] = {{"end2blackbg", 1, 1, {One}}};
constexpr Animation Background[] = {{"end2BACKGROUND", 1, 1, {One}}};

constexpr SpriteRow BlackBackgroundRow = Plain("blackbg", BlackBackground, 147, 114.0f, 0.0f, -0.3f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 148, 0.0f, 0.0f, 0.0f);

constexpr LayerRow Rows[] = {Row(BlackBackgroundRow), Row(BackgroundRow)};

}  // namespace

const LayerTable AltEnd::Layer1 = Table(Rows);

}  // namespace Content
