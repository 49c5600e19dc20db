/*
 * Builds one chamber's object table as compile-time data: animation sheets first, then the text,
 * sprite and particle rows that use them, then Rows, which fixes their order in the layer. A
 * sprite row is made from the inside out. Plain or Of gives it a name, sheet, actor and place, and
 * the wrappers around that call each hand back the row with something added. The working names sit
 * in an unnamed namespace, so other levels can declare their own Background or Switch, and
 * LevelLayers reaches the result through Level5::Layer1.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_5", "layer1": the chamber of the switch with two pillars and the
// falling box. Its switch shows "Level_2"'s sheet; the chasm haze runs 800
// units just below the view.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"level5background", 1, 1, {One}}};
// The frame counts have to fit the grid: 1 + 11 = 12 fills the 4 by 3 sheet exactly.
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
constexpr Animation LightAndDoor[] = {{"level5lightanddoor", 1, 1, {One}}};
// The runs cover 1 + 7 = 8 frames, so the ninth cell of the 3 by 3 sheet stays out of the
// animation.
constexpr Animation Pillar1[] = {{"level5pillar1", 3, 3, {{1, 1.5f}, {7, 0.2f}}}};
constexpr Animation Pillar2[] = {{"level5pillar2", 3, 3, {{1, 1.5f}, {7, 0.2f}}}};
constexpr Animation Switch[] = {{"LEVEL2SWITCH", 3, 3, {{7, 0.05f}}}};
constexpr Animation Platforms[] = {{"level5platforms", 1, 1, {One}}};
constexpr Animation Fan[] = {{"fanlevel5", 1, 1, {One}}};
constexpr Animation Railings[] = {{"level5railings", 1, 1, {One}}};
constexpr Animation Deco[] = {{"level5deco", 1, 1, {One}}};
constexpr Animation BlackBorder5[] = {{"level5blackborder", 1, 1, {One}}};

constexpr Body PillarBody{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

constexpr TextRow Printer5{"printer_1", "", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};

// Sprite rows are kept in rising order of their last coordinate, from -0.5 for the sky to 5 for
// the border, and Rows follows the same order.
constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 84, 0.0f, 0.0f, -0.1f);
constexpr SpriteRow PhotoRow = PhotoAt(332.0f, 184.0f, -0.08f);
// Hangs over the switch, 19 units left of it and 55 above (169 - 114), so the two have to be moved
// together.
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, -332.0f, 169.0f, -0.07f);
constexpr SpriteRow LightRow = Plain("doorLightFlicker", LightAndDoor, 85, 0.0f, 0.0f, -0.07f);
// Both pillars share a height, a depth and PillarBody; only name, sheet, actor and x differ.
constexpr SpriteRow PillarRow =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar", Pillar1, 86, 188.0f, -30.0f, -0.06f), 4.0f)), PillarBody);
constexpr SpriteRow Pillar2Row =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar2", Pillar2, 87, 300.0f, -30.0f, -0.06f), 4.0f)), PillarBody);
constexpr SpriteRow SwitchRow = Geometry(Of(SpriteClass::Switch, "switch", Switch, 43, -313.0f, 114.0f, -0.05f), 4.0f);
constexpr SpriteRow CornerRow = Idle(Geometry(Plain("corner", Corner, 48, -363.0f, 119.0f, 0.0f), 4.0f));
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 79, -245.0f, 308.0f, 0.0f), 20.0f)), BoxBody);
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 88, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(456.0f, -43.0f, 0.0f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 89, -346.0f, -178.0f, 0.0f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 9.0f, -199.0f, 0.08f);
// Arm, head and pusher are separate rows that make one figure. The head sits at (-4, +8) from the
// arm and the pusher at (-2, +12), so a new start place means shifting all three.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -314.0f, 185.0f, 0.1f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -318.0f, 193.0f, 0.2f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, -316.0f, 197.0f, 0.3f), 6.0f);
constexpr SpriteRow RailingsRow = Plain("railings", Railings, 90, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow DecoRow = Plain("level5deco", Deco, 91, 0.0f, 0.0f, 0.5f);
constexpr SpriteRow ShellRow = ShellAt(-452.0f, -339.0f, 5.0f, 20.0f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 55.0f, -179.0f, 5.0f);
constexpr SpriteRow BlackBorderRow = Plain("blackborder", BlackBorder5, 92, 0.0f, 0.0f, 5.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur5.png", -319.0f, -276.0f, -0.21f);
constexpr ParticleRow PipeSteam = GreySteam(308.0f, -224.0f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur2.png", -319.0f, -304.0f, 0.05f);
constexpr ParticleRow Chasm = ChasmHaze(800.0f, -380.0f, -317.0f);

constexpr LayerRow Rows[] = {
    Row(Printer5),      Row(OrbNumber),    Row(PhotosText),     Row(SkyRow),         Row(BackgroundRow),
    Row(PhotoRow),      Row(WallArrowRow), Row(LightRow),       Row(PillarRow),      Row(Pillar2Row),
    Row(SwitchRow),     Row(CornerRow),    Row(BoxRow),         Row(PlatformsRow),   Row(ExitRow),
    Row(FanRow),        Row(TrackLineRow), Row(ArmRow),         Row(HeadRow),        Row(PusherRow),
    Row(RailingsRow),   Row(DecoRow),      Row(ShellRow),       Row(MouseTargetRow), Row(BlackBorderRow),
    Row(CrushedEdge),   Row(PusherTrail),  Row(PipeSteam),      Row(BoxTrail),       Row(Chasm),
};
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 30);

}  // namespace

// LevelLayers holds this table at entry 6, not 5, which belongs to "Intro".
const LayerTable Level5::Layer1 = Table(Rows);

}  // namespace Content
