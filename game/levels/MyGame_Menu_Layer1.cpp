/*
 * Describes the main menu's objects as constant data: pictures go into rows, rows into one ordered
 * array, and the array into the table that LevelLayers holds for index 0. Higher z lies in front,
 * while a row's place in the array sets its content slot.
 */
#include "MyGame_LevelTables.h"

// "Menu", "layer1": the backdrop, four buttons, the fade, the quit prompt with
// its two buttons, the cursor and the load screen. Buttons show their normal
// image as animation 0 and the hovered one as 1.
namespace Content {
namespace {

constexpr Animation Background[] = {{"menuBaclground0", 1, 1, {One}}};
constexpr Animation Start[] = {{"STARTbn", 1, 1, {One}}, {"STARTbnOVER", 1, 1, {One}}};
constexpr Animation CreditsMain[] = {{"creditsMain", 1, 1, {One}}, {"creditsMainover", 1, 1, {One}}};
constexpr Animation LevelSelect[] = {{"btnLS", 1, 1, {One}}, {"btnLSover", 1, 1, {One}}};
constexpr Animation Exit[] = {{"EXITBN", 1, 1, {One}}, {"EXITbnOVER", 1, 1, {One}}};
constexpr Animation FadeBlack[] = {{"FADE_BLACK", 1, 1, {One}}};
constexpr Animation QuitPrompt[] = {{"QUITPROMPT", 1, 1, {One}}};
constexpr Animation YesButton[] = {{"YES BUTTON", 1, 1, {One}}, {"YES MOUSEOVER", 1, 1, {One}}};
constexpr Animation NoButton[] = {{"NOBN", 1, 1, {One}}, {"NOBNOVER", 1, 1, {One}}};
constexpr Animation MouseCursor[] = {{"MOUSECURSOR", 3, 2, {{5, 0.08f}}}};
constexpr Animation LoadScreen[] = {{"LOADSCREEN", 1, 1, {One}}};

constexpr TextRow Printer{"printer_1", "\n", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};
constexpr SpriteRow BackgroundRow = Plain("background", Background, 0, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow StartRow = Idle(Plain("start", Start, 1, -185.0f, 101.0f, 0.0f));
// Rows are not in screen order: from the top the buttons run start (y 101), levelSelect (47),
// creditsMain (-6), exit (-57).
constexpr SpriteRow CreditsRow = Idle(Plain("creditsMain", CreditsMain, 2, -186.0f, -6.0f, 0.0f));
constexpr SpriteRow LevelSelectRow = Idle(Plain("levelSelect", LevelSelect, 3, -186.0f, 47.0f, 0.0f));
constexpr SpriteRow ExitRow = Idle(Plain("exit", Exit, 4, -186.0f, -57.0f, 0.0f));
constexpr SpriteRow FadeRow = Plain("fadeBlack", FadeBlack, 5, 0.0f, 0.0f, 1.0f);
// The prompt at 1.1 and its buttons at 1.2 lie over the fade at 1, so the fade can cover the four
// menu buttons at 0 and leave the prompt clear. All three start hidden.
constexpr SpriteRow QuitRow = Hidden(Plain("quitprompt", QuitPrompt, 6, 0.0f, 0.0f, 1.1f));
constexpr SpriteRow YesRow = Hidden(Idle(Plain("yesBN", YesButton, 7, -67.0f, -56.0f, 1.2f)));
constexpr SpriteRow NoRow = Hidden(Idle(Plain("noBN", NoButton, 8, 46.0f, -56.0f, 1.2f)));
constexpr SpriteRow CursorRow = Of(SpriteClass::MouseMenu, "mouseCursor", MouseCursor, 9, -94.0f, -156.0f, 5.0f);
constexpr SpriteRow LoadRow = Hidden(Plain("loadScreen", LoadScreen, 10, 0.0f, 0.0f, 12.0f));

// The printer takes slot 0, so the background is 1 and start is 2; moving a row changes the slots
// of its neighbours.
constexpr LayerRow Rows[] = {
    Row(Printer), Row(BackgroundRow), Row(StartRow), Row(CreditsRow), Row(LevelSelectRow), Row(ExitRow),
    Row(FadeRow), Row(QuitRow),       Row(YesRow),   Row(NoRow),      Row(CursorRow),      Row(LoadRow),
};

}  // namespace

const LayerTable Menu::Layer1 = Table(Rows);

}  // namespace Content
