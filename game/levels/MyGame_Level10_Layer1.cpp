/*
 * Builds the table from which the play layer of level 10 is made. Sheets are described first;
 * sprite rows then tie a sheet to a name, an actor number and a place, and wrappers add thickness,
 * a body or a scale. Rows fixes the order of creation: texts and the title's cursor, then sprites
 * from the sky forward by depth that never falls, then CrushedEdge and the emitters. Table takes
 * that array at the end, so a row that is declared but left out of Rows never reaches the layer.
 */
#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_10", "layer1": the last chamber, whose switch lowers a bridge (the
// pillar, of thickness 1). The level's title, its cursor and its sign stand
// here, not in the HUD layer; the photo plays its frames once, and the door
// light stands past the view's right edge, drawn wider than its sheet.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"LEVEL10BG", 1, 1, {One}}};
constexpr Animation Switch[] = {{"LVL10SWITCH", 3, 3, {{7, 0.05f}}}};
// The Z number in these sheet names is not the depth. The rows below put Z1 at 0.0, Z4 at 1.0, Z3
// at 3.0 and Z2 at 4.0, so go by a row's last coordinate when something has to fit between them.
constexpr Animation Decorations1[] = {{"LEVEL10Z1", 1, 1, {One}}};
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
constexpr Animation Light[] = {{"DOORLIGHT", 1, 1, {One}}};
// The runs come to 1 + 13 = 14 frames, two fewer than the 4 by 4 grid has cells. Longer runs have
// to stay within 16.
constexpr Animation Bridge[] = {{"LEVEL10BRIGE", 4, 4, {{1, 2.0f}, {13, 0.025f}}}};
constexpr Animation Corner[] = {{"CORNER", 1, 1, {One}}};
constexpr Animation Corner2[] = {{"CORNER2", 1, 1, {One}}};
constexpr Animation Decorations4[] = {{"LEVEL10Z4", 1, 1, {One}}};
constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}, {"BOXCRUSH", 2, 2, {{4, 0.025f}}}};
constexpr Animation Lights[] = {{"LEVEL10LIGHT", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"LEVEL10PLATFORM", 1, 1, {One}}};
constexpr Animation Fan[] = {{"level10fan", 1, 1, {One}}};
constexpr Animation Decorations3[] = {{"LEVEL10Z3", 1, 1, {One}}};
constexpr Animation Decorations2[] = {{"LEVEL10Z2", 1, 1, {One}}};
constexpr Animation Border[] = {{"LEVEL10BORDER", 1, 1, {One}}};

// Level_2's table takes its BoxBody from the shared headers; this nearer declaration hides that
// one here. A change to either does not reach the other level. The last figure is the box's
// gravity.
constexpr Body BoxBody{1.0f, 200.0f, 0.0f, 0.0f, 25.8f};

constexpr TextRow Printer10{"printer_1", "", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};
// Depth 6.0 keeps the title in front of the black border, which lies at 5.0. The cursor below
// copies y and z from here, so moving the title's line or depth carries the cursor along, but its
// x of -348 has to be changed by hand.
constexpr TextRow Title{"gameLevel_txt", "", "GameLevelFont0", -354.0f, -295.9f, 6.0f};
// The title's cursor on its capitals' rows, 13 units over its line, and at
// its depth: the view draws a layer's depth in perspective, so a cursor at
// another depth than its letters would stand off their rows and drift along
// them. Nothing here touches it.
constexpr SpriteRow TitleCursorRow =
    WithoutCollision(AtZ(At(Hud::LevelTextSquare, -348.0f, Title.y + 13.0f), Title.z));

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 165, 0.0f, 0.0f, -0.2f);
constexpr SpriteRow PhotoRow = Once(PhotoAt(52.0f, 162.0f, 0.0f));
constexpr SpriteRow SwitchRow =
    Idle(Geometry(Of(SpriteClass::Switch, "switch", Switch, 166, 259.0f, -30.0f, 0.0f), 4.0f));
constexpr SpriteRow Decorations1Row = Plain("level10deco1", Decorations1, 167, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, 255.0f, 16.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(456.0f, -126.0f, 0.0f);
constexpr SpriteRow LightRow = Scaled(Plain("doorLightFlicker", Light, 168, 599.0f, -95.0f, 0.0f), 1.345f, 1.0f);
// The wrappers work from the inside out: Of makes a Pillar row, Geometry gives it its thickness,
// and Physical adds the body last. The class is Pillar because the switch of this level drives the
// bridge as Level_2's switch drives its pillar.
constexpr SpriteRow BridgeRow =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar", Bridge, 169, 303.0f, -163.0f, 0.0f), 1.0f)), AtOrigin);
constexpr SpriteRow Corner1Row = Idle(Geometry(Plain("corner", Corner, 48, -367.0f, -137.0f, 0.1f), 4.0f));
// Shares the name "corner" with the row before it, though sheet and actor differ. Where a look-up
// by name takes the first match, it reaches Corner1Row, so the order of the two in Rows matters.
constexpr SpriteRow Corner2Row = Idle(Geometry(Plain("corner", Corner2, 123, 316.0f, -25.0f, 0.1f), 4.0f));
constexpr SpriteRow Decorations4Row = Plain("level10deco4", Decorations4, 170, 0.0f, 0.0f, 1.0f);
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 47, -40.0f, 325.0f, 1.8f), 20.0f)), BoxBody);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 137.0f, -217.0f, 1.9f);
constexpr SpriteRow LightsRow = Plain("lights", Lights, 171, 0.0f, 0.0f, 1.9f);
constexpr SpriteRow PlatformsRow = Plain("level10platforms", Platforms, 172, -0.5f, 0.0f, 2.0f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 173, 170.0f, 221.0f, 2.0f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 91.0f, -237.0f, 2.6f);
// Arm, head and pusher are placed separately but form one figure. The arm starts 2 right of and 12
// below the pusher: -281 + 2 = -279 and -66 - 12 = -78. Move the three rows together.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -279.0f, -78.0f, 2.7f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -283.0f, -70.0f, 2.8f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, -281.0f, -66.0f, 2.9f), 6.0f);
constexpr SpriteRow Decorations3Row = Plain("level10deco3", Decorations3, 174, 0.0f, 0.0f, 3.0f);
// The object's name is "level2deco2" even here, while the sheet is this level's own LEVEL10Z2. A
// look-up has to use the name as written.
constexpr SpriteRow Decorations2Row = Plain("level2deco2", Decorations2, 175, 0.0f, 0.0f, 4.0f);
constexpr SpriteRow ShellRow = ShellAt(-472.0f, -340.0f, 5.0f, 20.0f);
constexpr SpriteRow Level1TextRow = Stopped(Plain("level1Text", Level1Text, 39, -133.0f, -282.0f, 5.0f));
constexpr SpriteRow BorderRow = Plain("blackBorder", Border, 176, 0.0f, 0.0f, 5.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur00.png", -319.0f, -304.0f, -0.21f);
constexpr ParticleRow PipeSteam = WhiteSteam(190.0f, 230.0f, 219.0f, 122.0f, 0.0f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur5.png", -319.0f, -304.0f, 0.05f);
constexpr ParticleRow Chasm = ChasmHaze(800.0f, -387.0f, -314.0f);

constexpr LayerRow Rows[] = {
    Row(Printer10),       Row(OrbNumber),       Row(PhotosText),      Row(Title),           Row(TitleCursorRow),
    Row(SkyRow),          Row(BackgroundRow),   Row(PhotoRow),        Row(SwitchRow),       Row(Decorations1Row),
    Row(WallArrowRow),    Row(ExitRow),         Row(LightRow),        Row(BridgeRow),       Row(Corner1Row),
    Row(Corner2Row),      Row(Decorations4Row), Row(BoxRow),          Row(MouseTargetRow),  Row(LightsRow),
    Row(PlatformsRow),    Row(FanRow),          Row(TrackLineRow),    Row(ArmRow),          Row(HeadRow),
    Row(PusherRow),       Row(Decorations3Row), Row(Decorations2Row), Row(ShellRow),        Row(Level1TextRow),
    Row(BorderRow),       Row(CrushedEdge),     Row(PusherTrail),     Row(PipeSteam),       Row(BoxTrail),
    Row(Chasm),
};
// 4 texts, 27 sprites, CrushedEdge and 4 emitters make 36. The array takes its size from its list,
// so without this check a dropped or doubled row would still compile.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 36);

}  // namespace

const LayerTable Level10::Layer1 = Table(Rows);

}  // namespace Content
