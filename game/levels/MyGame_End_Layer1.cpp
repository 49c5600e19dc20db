#include "MyGame_LevelTables.h"

// "End", "layer1": the picture the camera pans across.
namespace Content {
namespace {

constexpr Animation Ending[] = {{"ending", 1, 1, {One}}};
constexpr SpriteRow EndingRow = Plain("ending", Ending, 136, 0.0f, 0.0f, 0.0f);
constexpr LayerRow Rows[] = {Row(EndingRow)};

}  // namespace

const LayerTable End::Layer1 = Table(Rows);

}  // namespace Content
