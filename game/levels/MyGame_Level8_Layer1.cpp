/*
 * Puts one chamber together from constant sheets, bodies and rows, and publishes it as a single
 * table for LevelLayers. A small template makes the pillars so that they share depth and body,
 * while the other sprites are written out one by one. The order of Rows matters beyond looks here,
 * because several objects answer to one name and a look-up takes the earliest.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_8", "layer1": the chamber of three pillars, the switch and the
// air-conditioner platform. Three rows are named "corner": a look-up finds
// the first, and only the third has a body. "pillar3" and the switch show
// "Level_5"'s and "Level_2"'s sheets.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"lev8Background", 1, 1, {One}}};
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
constexpr Animation Light[] = {{"level8lightTemp", 1, 1, {One}}};
// One timing for all three pillars, so a change here keeps them in step. The two runs are passed
// one by one because C++ cannot initialise an array from another array as a whole. Together they
// use 8 of the 9 cells.
constexpr FrameRun Rising[] = {{1, 1.5f}, {7, 0.2f}};
constexpr Animation Pillar2[] = {{"level8PillarTemp2", 3, 3, {Rising[0], Rising[1]}}};
constexpr Animation Pillar3[] = {{"level5pillar1", 3, 3, {Rising[0], Rising[1]}}};
constexpr Animation Pillar1[] = {{"level8PillarTemp1", 3, 3, {Rising[0], Rising[1]}}};
constexpr Animation Switch[] = {{"LEVEL2SWITCH", 3, 3, {{7, 0.05f}}}};
// The order of the two entries is the animation's number: the resting box is 0 and "BOXCRUSH" is
// 1, with all 4 cells of its 2 by 2 sheet in use.
constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}, {"BOXCRUSH", 2, 2, {{4, 0.025f}}}};
constexpr Animation Corner2[] = {{"CORNER2", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"level8platTemp", 1, 1, {One}}};
constexpr Animation Aircon[] = {{"lev8aircon", 1, 1, {One}}};
constexpr Animation Deco[] = {{"level8Deco", 1, 1, {One}}};
constexpr Animation BlackBorder8[] = {{"level8blackborder", 1, 1, {One}}};

constexpr Body PillarBody{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// N is taken from the sheet passed in, so a pillar with more than one animation would need no
// change here. Each of the present sheets has one.
template <std::size_t N>
constexpr SpriteRow PillarAt(const char* name, const Animation (&sheet)[N], int actor, float x, float y) {
  return Physical(Idle(Geometry(Of(SpriteClass::Pillar, name, sheet, actor, x, y, -0.06f), 4.0f)), PillarBody);
}

constexpr TextRow Printer8{"printer_1", "", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 127, 0.0f, 0.0f, -0.1f);
constexpr SpriteRow PhotoRow = PhotoAt(339.0f, 154.0f, -0.08f);
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, 306.0f, -210.0f, -0.07f);
constexpr SpriteRow LightRow = Plain("doorLightFlicker", Light, 128, 0.0f, 0.0f, -0.07f);
constexpr SpriteRow Pillar2Row = PillarAt("pillar2", Pillar2, 129, 207.5f, -110.0f);
// Takes both the sheet and actor 86 from the first pillar of "Level_5". Sheet and actor go
// together, so swapping one means swapping the other.
constexpr SpriteRow Pillar3Row = PillarAt("pillar3", Pillar3, 86, 262.0f, 203.0f);
constexpr SpriteRow PillarRow = PillarAt("pillar", Pillar1, 130, -207.5f, -110.0f);
constexpr SpriteRow SwitchRow = Geometry(Of(SpriteClass::Switch, "switch", Switch, 43, 309.0f, -276.0f, -0.05f), 4.0f);
// Uses actor 47, the one that goes with the sheet of two animations, where "Level_5", "Level_6"
// and "Level_7" give their box actor 79.
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 47, 393.0f, -171.0f, 0.0f), 20.0f)), BoxBody);
// The "corner" that a look-up by name returns, as it stands ahead of the other two in Rows.
// Listing Corner2Row first would hand out the piece at x -370 instead of the one at 375. Note that
// this row shows the sheet Corner2, while Corner2Row shows Corner.
constexpr SpriteRow Corner1 = Idle(Geometry(Plain("corner", Corner2, 123, 375.0f, -268.0f, 0.0f), 4.0f));
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 131, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow Corner2Row = Idle(Geometry(Plain("corner", Corner, 48, -370.0f, -267.0f, 0.0f), 4.0f));
constexpr SpriteRow ExitRow = ExitAt(-449.0f, 164.0f, 0.0f);
constexpr SpriteRow AirconRow = Plain("aircon_plat", Aircon, 132, 0.0f, -10.0f, 0.0f);
// Shares sheet, actor and name with Corner2Row and differs by its place and the Physical step, so
// code that wants the piece with a body cannot get it by name alone.
constexpr SpriteRow Corner3 =
    Physical(Idle(Geometry(Plain("corner", Corner, 48, -55.0f, -270.0f, 0.0f), 4.0f)), AtOrigin);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 9.0f, -199.0f, 0.08f);
// The arm starts beside the track line at (9, -199); head and pusher follow at (-4, +8) and (-2,
// +13) from it.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, 15.0f, -217.0f, 0.1f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, 11.0f, -209.0f, 0.2f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, 13.0f, -204.0f, 0.3f), 6.0f);
constexpr SpriteRow DecoRow = Plain("deco", Deco, 133, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 55.0f, -179.0f, 5.0f);
constexpr SpriteRow BlackBorderRow = Plain("blackborder", BlackBorder8, 134, 1.0f, 0.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-452.0f, -339.0f, 5.0f, 20.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur7.png", -464.0f, -234.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur4.png", -511.0f, -266.0f, 0.05f);

constexpr LayerRow Rows[] = {
    Row(Printer8),     Row(PhotosText),   Row(OrbNumber),    Row(SkyRow),         Row(BackgroundRow),
    Row(PhotoRow),     Row(WallArrowRow), Row(LightRow),     Row(Pillar2Row),     Row(Pillar3Row),
    Row(PillarRow),    Row(SwitchRow),    Row(BoxRow),       Row(Corner1),        Row(PlatformsRow),
    Row(Corner2Row),   Row(ExitRow),      Row(AirconRow),    Row(Corner3),        Row(TrackLineRow),
    Row(ArmRow),       Row(HeadRow),      Row(PusherRow),    Row(DecoRow),        Row(MouseTargetRow),
    Row(BlackBorderRow), Row(ShellRow),   Row(CrushedEdge),  Row(PusherTrail),    Row(BoxTrail),
};
// The count, 3 texts, 24 sprites, 1 edge row and 2 particle rows, guards against a lost row. It
// says nothing about order, so swapped "corner" rows would still build.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 30);

}  // namespace

// Stands at entry 10 of LevelLayers; "Level_10" is entry 17.
const LayerTable Level8::Layer1 = Table(Rows);

}  // namespace Content
