/*
 * Describes one chamber as constant rows and, beyond what the other play chambers here need, a
 * second list of joints that tie bodies to the world. Sheets and bodies feed the sprite rows, Rows
 * sets their order, and Joints points back into that order through Level9Rows. The two lists
 * therefore have to change together, and a compile-time check at the end holds them to it. Both go
 * into Level9::Layer1, the table LevelLayers refers to.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_9", "layer1": the chamber of the hinged platform. "hinge" and its
// hidden twin "hingeTemp" are bodies that can turn, both pinned to the world
// at the blur's place; the twin names the hinge's actor but never collides.
// Four pieces share the name "corner".
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"level9background", 1, 1, {One}}};
constexpr Animation Decorations1[] = {{"level9_deco1", 1, 1, {One}}};
// The runs take 1 + 13 = 14 of the 16 cells. Hinge and twin both use this sheet.
constexpr Animation Hinge[] = {{"lvl9HINGE", 4, 4, {{1, 2.0f}, {13, 0.015f}}}};
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
constexpr Animation Switch[] = {{"LEVEL2SWITCH", 3, 3, {{7, 0.05f}}}};
constexpr Animation Corner2[] = {{"CORNER2", 1, 1, {One}}};
constexpr Animation Corner[] = {{"CORNER", 1, 1, {One}}};
// A single run of 10 frames, leaving two cells of the 4 by 3 sheet unused, unlike the pillars of
// the earlier chambers, which have a separate run for their first frame.
constexpr Animation Pillar[] = {{"lvl9PILLAR", 4, 3, {{10, 1.0f}}}};
constexpr Animation Lights[] = {{"Level7LightsTest", 1, 1, {One}}};
constexpr Animation Light[] = {{"level9_light", 1, 1, {One}}};
constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}, {"BOXCRUSH", 2, 2, {{4, 0.025f}}}};
constexpr Animation Platforms[] = {{"platformsLevel9", 1, 1, {One}}};
constexpr Animation Fan[] = {{"level9fan", 1, 1, {One}}};
constexpr Animation Decorations2[] = {{"level9_deco2", 1, 1, {One}}};
constexpr Animation BlackBorder9[] = {{"blackborder_level9", 1, 1, {One}}};

// Shared by hinge and twin. Mass is 5, and the second number must stay above 0, since a body with
// 0 there cannot turn and the pin would hold it still.
constexpr Body Swinging{5.0f, 30.0f, 0.0f, 0.0f, 0.0f};
constexpr Body PillarBody{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
constexpr Body BoxBody{1.0f, 200.0f, 0.0f, 0.0f, 25.8f};

// The three texts are declared here with places of their own, so a change to the shared Printer,
// PhotosText or OrbNumber does not reach this chamber.
constexpr TextRow Printer9{"printer_1", "", "DefaultFont", 67.0f, 188.0f, 1.0f, 2.0f, 2.0f};
constexpr TextRow Photos9{"photos_txt", "\n\n", "PhotoTextFont", 4.0f, 249.0f, 5.0f};
constexpr TextRow OrbNumber9{"orbNum_txt", "", "orbFont", 448.0f, 4.0f, 5.0f};

// The parameter accepts sheets of exactly one animation; passing Box, which has two, would not
// compile. Name and depth are fixed, so the corners differ by sheet, actor and place.
constexpr SpriteRow CornerAt(const Animation (&sheet)[1], int actor, float x, float y) {
  return Idle(Geometry(Plain("corner", sheet, actor, x, y, 0.0f), 4.0f));
}

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, 80.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 137, 0.0f, 0.0f, -0.3f);
constexpr SpriteRow Decorations1Row = Plain("deco1", Decorations1, 138, 0.0f, 0.0f, -0.2f);
// Built with Plain instead of SpriteClass::Hinge and without a Geometry step, so it is a body that
// swings but neither shows nor collides. It starts close to the pin, 4 units left and 1 below (-19
// against -15, -74 against -73).
constexpr SpriteRow HingeTempRow =
    Physical(Turned(Hidden(WithoutCollision(Plain("hingeTemp", Hinge, 139, -19.0f, -74.0f, -0.1f))), 45.0f), Swinging);
// The visible platform starts away from the pin, 48 units left and 41 above: -63 + 15 = -48 and
// -32 + 73 = 41. It is turned by the same 45 as its twin and the joints.
constexpr SpriteRow HingeRow =
    Physical(Turned(Idle(Geometry(Of(SpriteClass::Hinge, "hinge", Hinge, 139, -63.0f, -32.0f, -0.1f), 10.0f)), 45.0f),
             Swinging);
// The photo hovers a little above the pit floor, which lies above the
// title panel along the bottom of the screen, so both are seen whole.
constexpr SpriteRow PhotoRow = PhotoAt(-222.0f, -226.0f, -0.08f);
// Stands 2 units left of the switch and 55 above it (-5 against -60), so it belongs to the
// switch's place.
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, 132.0f, -5.0f, -0.07f);
constexpr SpriteRow SwitchRow = Geometry(Of(SpriteClass::Switch, "switch", Switch, 43, 134.0f, -60.0f, -0.05f), 4.0f);
// Row numbers do not follow sheet numbers: rows 1 and 4 show Corner2 with actor 123, rows 2 and 3
// show Corner with actor 48.
constexpr SpriteRow Corner1Row = CornerAt(Corner2, 123, 375.0f, 121.0f);
constexpr SpriteRow Corner2Row = CornerAt(Corner, 48, -323.0f, 122.0f);
constexpr SpriteRow Corner3Row = CornerAt(Corner, 48, -370.0f, 194.0f);
constexpr SpriteRow PillarRow =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar", Pillar, 140, 298.0f, -81.0f, 0.0f), 4.0f)), PillarBody);
constexpr SpriteRow ExitRow = ExitAt(457.0f, -211.0f, 0.0f);
constexpr SpriteRow Corner4Row = CornerAt(Corner2, 123, 179.0f, -55.0f);
constexpr SpriteRow LightRow = Plain("doorLightFlicker", Lights, 122, -544.0f, -32.0f, 0.05f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 75.0f, 61.0f, 0.08f);
// Same sheet, actor and body as the arcs of "Level_6", but at depth 0.1 instead of 0.05.
constexpr SpriteRow ElectricRow =
    Physical(Idle(Geometry(Plain("electric1", ElectricVert, 141, -280.0f, -367.0f, 0.1f), 4.0f)), AtOrigin);
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, 57.0f, 0.0f, 0.1f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, 50.0f, 8.0f, 0.2f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, 58.0f, 12.0f, 0.3f), 6.0f);
constexpr SpriteRow LightPoolRow = Plain("light", Light, 142, 0.0f, 0.0f, 0.35f);
// Sits at 0.35, behind the platforms at 0.4 in the order of rows, whereas "Level_6" lists its box
// after them.
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 47, 90.0f, 270.0f, 0.35f), 20.0f)), BoxBody);
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 143, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 144, -224.0f, -129.0f, 0.4f);
constexpr SpriteRow Decorations2Row = Plain("deco2", Decorations2, 145, 0.0f, 0.0f, 0.5f);
constexpr SpriteRow BlackBorderRow = Plain("blackborder", BlackBorder9, 146, 0.0f, 0.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-546.0f, -125.0f, 5.0f, 20.0f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 121.0f, 81.0f, 5.0f);

// Dark steam falling down and to the right, warmed for 10 s.
constexpr ParticleRow PipeSteam2 =
    Steam("pipeSteam2", 1200, -50.0f, -70.0f, {0.2f, 0.2f, 0.2f, 0.9f}, {0.4f, 0.4f, 0.4f, 0.0f})
        .At(-179.0f, -119.0f, -0.25f)
        .Life(2.0f, 3.0f);
// The hinge's blur, silent until something gives it a rate; a blast on the
// hinge makes a new one of this name in its slot.
constexpr ParticleRow HingeBlur = Trail("hingeEff", "hingePlat_blur.png", -15.0f, -73.0f, -0.21f).Rate(0.0f, 0.0f);
constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur71.png", -538.0f, -197.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur40.png", -538.0f, -225.0f, 0.05f);
// Blows down and to the left, between -120 and -140 degrees. Life is set here in place of the
// value WhiteSteam brings, which "Level_7" leaves as it is.
constexpr ParticleRow PipeSteam = WhiteSteam(-120.0f, -140.0f, 169.0f, -141.0f, 0.31f).Life(1.5f, 2.5f);
constexpr ParticleRow Chasm = ChasmHaze(600.0f, -408.0f, -315.0f);

// The places of the two hinge rows, 6 and 7 counting from 0, matter to Joints. A row put in ahead
// of them shifts both, and Level9Rows has to follow.
constexpr LayerRow Rows[] = {
    Row(Printer9),       Row(Photos9),      Row(OrbNumber9),    Row(SkyRow),          Row(BackgroundRow),
    Row(Decorations1Row), Row(HingeTempRow), Row(HingeRow),      Row(PhotoRow),        Row(WallArrowRow),
    Row(SwitchRow),      Row(Corner1Row),   Row(Corner2Row),    Row(Corner3Row),      Row(PillarRow),
    Row(ExitRow),        Row(Corner4Row),   Row(LightRow),      Row(TrackLineRow),    Row(ElectricRow),
    Row(ArmRow),         Row(HeadRow),      Row(PusherRow),     Row(LightPoolRow),    Row(BoxRow),
    Row(PlatformsRow),   Row(FanRow),       Row(Decorations2Row), Row(BlackBorderRow), Row(ShellRow),
    Row(MouseTargetRow), Row(CrushedEdge),  Row(ElectricEdge),  Row(PipeSteam2),      Row(HingeBlur),
    Row(PusherTrail),    Row(BoxTrail),     Row(PipeSteam),     Row(Chasm),
};
// Three texts, 28 sprites, two edge rows and six particle rows. Two swapped rows leave the sum at
// 39, so this check alone does not protect the joints.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 39);

// Both pin their body to the world at the blur's place, the twin first.
constexpr JointRow Pin(const RowRef& body) {
  // The point is the one HingeBlur uses, (-15, -73), written out a second time. If the pin moves,
  // the blur has to be moved by hand. StaticBody takes the second body's part, so the pinned one
  // has nothing movable to pull on.
  return JointRow{JointKind::Hinge, body, StaticBody, -15.0f, -73.0f, 45.0f, 1.0f};
}
constexpr JointRow Joints[] = {Pin(Level9Rows::HingeTemp), Pin(Level9Rows::Hinge)};

}  // namespace

// The check below evaluates the same Table call at compile time, so this is a constant too and is
// ready before any start-up code runs. LevelLayers keeps it at entry 12.
const LayerTable Level9::Layer1 = Table(Rows, Joints);
// Builds the table again from the same two lists, since Level9::Layer1 is const and not declared
// constexpr here. The build stops when a joint and the row it names no longer agree.
static_assert(JointsNameTheirRows(Table(Rows, Joints)), "each hinge names its row");

}  // namespace Content
