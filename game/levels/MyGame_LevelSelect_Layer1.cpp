/*
 * Lays out the level select screen as constant data, with no behaviour of its own. Picture arrays
 * feed sprite rows, the rows are gathered in one ordered array, and that array is published as the
 * layer's table. LevelLayers and the level table both point at it under index 7. A row's place in
 * the array decides its content slot, so order matters as well as values.
 */
#include "MyGame_LevelTables.h"

// "LevelSelect", "layer1": the whole screen, seen through the level's camera
// with no HUD flag. Thirteen buttons, each its normal picture at 0 and its
// hover picture at 1, tested while idle so a resting cursor still hovers;
// they come out of numeric order. "tick" and "photo" are templates left of
// the view.
namespace Content {
namespace {

constexpr Animation Background[] = {{"LevelSelectBack", 1, 1, {One}}};
// Content also has namespaces called Level1 to Level10. Inside this unnamed namespace the arrays
// are found first, so the rows below get pictures. The picture names follow no single pattern
// (Level3BNOVER, but LevelBN4OVER) and cannot be built from the level number.
constexpr Animation Level1[] = {{"Level1Bn", 1, 1, {One}}, {"Level1BNOVER", 1, 1, {One}}};
constexpr Animation Level2[] = {{"Level2BN", 1, 1, {One}}, {"Level2BNOVER", 1, 1, {One}}};
constexpr Animation Level3[] = {{"Level3BN", 1, 1, {One}}, {"Level3BNOVER", 1, 1, {One}}};
constexpr Animation Level4[] = {{"Level4BN", 1, 1, {One}}, {"LevelBN4OVER", 1, 1, {One}}};
constexpr Animation Level5[] = {{"Level5BN", 1, 1, {One}}, {"Level5BNOVER", 1, 1, {One}}};
constexpr Animation Level6[] = {{"Level6BN", 1, 1, {One}}, {"Level6BNOVER", 1, 1, {One}}};
constexpr Animation Reset[] = {{"btnRG", 1, 1, {One}}, {"btnRGover", 1, 1, {One}}};
constexpr Animation Back[] = {{"btnLSback", 1, 1, {One}}, {"btnLSbackOver", 1, 1, {One}}};
constexpr Animation Level7[] = {{"Level7BN", 1, 1, {One}}, {"Level7BNOVER", 1, 1, {One}}};
constexpr Animation Level8[] = {{"Level8BN", 1, 1, {One}}, {"Level8BNOVER", 1, 1, {One}}};
constexpr Animation Level9[] = {{"Level9BN", 1, 1, {One}}, {"Level9BNOVER", 1, 1, {One}}};
constexpr Animation Tutorial[] = {{"LevelINTROBN", 1, 1, {One}}, {"LevelINTROBNOVER", 1, 1, {One}}};
constexpr Animation Level10[] = {{"level10BN", 1, 1, {One}}, {"level10BNOver", 1, 1, {One}}};
constexpr Animation Tick[] = {{"Completed", 1, 1, {One}}};
constexpr Animation Photo[] = {{"PHOTO", 4, 3, {{12, 1.0f}}}};
constexpr Animation Numbers[] = {{"LevelSelectNum", 1, 1, {One}}};
constexpr Animation MouseCursor[] = {{"MOUSECURSOR", 3, 2, {{5, 0.08f}}}};
constexpr Animation FadeBlack[] = {{"FADE_BLACK", 1, 1, {One}}};
constexpr Animation LoadScreen[] = {{"LOADSCREEN", 1, 1, {One}}};

// Taking the pictures by reference keeps the array's length N, which a pointer would lose. z is
// fixed at 0, level with the background.
template <std::size_t N>
constexpr SpriteRow Button(const char* name, const Animation (&pictures)[N], int actor, float x, float y) {
  return Idle(Plain(name, pictures, actor, x, y, 0.0f));
}

constexpr SpriteRow BackgroundRow = Plain("background", Background, 93, 0.0f, 0.0f, 0.0f);
// The levels fill a grid with columns near x -285, -122, 45 and 209 and lines at y 204, 58 and
// -85; level 7, third in the second line, is at (45, 58).
constexpr SpriteRow Level1Row = Button("level1", Level1, 94, -285.0f, 204.0f);
constexpr SpriteRow Level2Row = Button("level2", Level2, 95, -122.0f, 204.0f);
constexpr SpriteRow Level3Row = Button("level3", Level3, 96, 45.0f, 204.0f);
constexpr SpriteRow Level4Row = Button("level4", Level4, 97, 209.0f, 204.0f);
constexpr SpriteRow Level5Row = Button("level5", Level5, 98, -285.0f, 58.0f);
constexpr SpriteRow Level6Row = Button("level6", Level6, 99, -122.0f, 58.0f);
constexpr SpriteRow ResetRow = Button("btnRG", Reset, 100, -323.0f, -239.0f);
constexpr SpriteRow BackRow = Button("btnBack", Back, 101, -6.0f, -249.0f);
constexpr SpriteRow Level7Row = Button("level7", Level7, 102, 45.0f, 58.0f);
constexpr SpriteRow Level8Row = Button("level8", Level8, 103, 209.0f, 58.0f);
constexpr SpriteRow Level9Row = Button("level9", Level9, 104, -285.0f, -85.0f);
constexpr SpriteRow TutorialRow = Button("tutorial", Tutorial, 105, 216.0f, -89.0f);
constexpr SpriteRow Level10Row = Button("level10", Level10, 106, -119.0f, -85.0f);
constexpr SpriteRow TickRow = Plain("tick", Tick, 107, -571.0f, 2.0f, 0.4f);
constexpr SpriteRow PhotoRow = Plain("photo", Photo, 27, -496.0f, 118.0f, 0.5f);
constexpr SpriteRow NumbersRow = Plain("numbers", Numbers, 108, 0.0f, 0.0f, 1.0f);
constexpr SpriteRow CursorRow = Of(SpriteClass::MouseMenu, "mouseCursor", MouseCursor, 9, -94.0f, -156.0f, 5.0f);
// At 11 the fade lies over the cursor at 5 but under the load screen at 12; the menu's fade, at 1,
// stays below its cursor.
constexpr SpriteRow FadeRow = Plain("fadeBlack", FadeBlack, 5, 0.0f, 0.0f, 11.0f);
constexpr SpriteRow LoadRow = Hidden(Plain("loadScreen", LoadScreen, 10, 0.0f, 0.0f, 12.0f));

// Slots count from 0 in this order: btnRG is 7, level7 is 9 and level10 is 13. A row inserted
// earlier shifts those after it.
constexpr LayerRow Rows[] = {
    Row(BackgroundRow), Row(Level1Row), Row(Level2Row),  Row(Level3Row),   Row(Level4Row),
    Row(Level5Row),     Row(Level6Row), Row(ResetRow),   Row(BackRow),     Row(Level7Row),
    Row(Level8Row),     Row(Level9Row), Row(TutorialRow), Row(Level10Row), Row(TickRow),
    Row(PhotoRow),      Row(NumbersRow), Row(CursorRow), Row(FadeRow),     Row(LoadRow),
};
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 20);

}  // namespace

// The extern declaration in MyGame_LevelTables.h gives this const object external linkage, which
// the tables that take its address need.
const LayerTable LevelSelect::Layer1 = Table(Rows);

}  // namespace Content
