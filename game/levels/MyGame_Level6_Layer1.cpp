/*
 * Describes one chamber as constant rows and gathers them into the table that LevelLayers points
 * to. Sheets and bodies come first because the rows are built from them, and each row must exist
 * before Rows can list it. Names declared here win over equal names from the included headers,
 * which lets this chamber carry its own box and corner sheets while the sky, the arm's pieces and
 * the arcs still use the shared ones.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_6", "layer1": the chamber of three electric arcs, bodies without
// gravity on one actor, the third made before the second. The box generator
// is drawn a little wider than its sheet; the pillar's smokes stay still
// until the pillar sets their rate.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"LEVEL6BACKGROUND", 1, 1, {One}}};
constexpr Animation BoxGenerator[] = {{"level6boxgenerator", 1, 1, {One}}};
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
constexpr Animation Doodads1[] = {{"level6doodads1", 1, 1, {One}}};
constexpr Animation Switch[] = {{"level6switch", 3, 3, {{7, 0.05f}}}};
constexpr Animation Lights[] = {{"level6lights", 1, 1, {One}}};
constexpr Animation Doodads2[] = {{"level6doodads2", 1, 1, {One}}};
// The four cells of the 2 by 2 sheet are all used, 1 + 3.
constexpr Animation Pillar[] = {{"level6pillar", 2, 2, {{1, 1.5f}, {3, 0.2f}}}};
constexpr Animation Corner2[] = {{"CORNER2", 1, 1, {One}}};
constexpr Animation Doodads3[] = {{"level6doodads3", 1, 1, {One}}};
constexpr Animation Corner[] = {{"CORNER", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"level6platforms", 1, 1, {One}}};
// Hides the Box sheet that the headers offer to the other levels. It holds a single animation,
// with no "BOXCRUSH" entry beside it as in "Level_8" and "Level_9".
constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}};
constexpr Animation Doodads4[] = {{"level6doodads4", 1, 1, {One}}};
constexpr Animation Borders[] = {{"level6borders", 1, 1, {One}}};

// Also a local copy that hides the shared BoxBody, so a change to the shared one does not reach
// this box. "Level_9" declares the same five numbers for itself.
constexpr Body BoxBody{1.0f, 200.0f, 0.0f, 0.0f, 25.8f};

// Everything but name and position is fixed here, so the arcs cannot drift apart in sheet, actor,
// depth or body. They stand at x -96, 35 and 174, the middle one 14 units higher than its
// neighbours.
constexpr SpriteRow ElectricAt(const char* name, float x, float y) {
  return Physical(Idle(Geometry(Plain(name, ElectricVert, 141, x, y, 0.05f), 4.0f)), AtOrigin);
}

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 149, 0.0f, 0.0f, 0.0f);
// Only the width is stretched, by 5 percent; the height factor stays 1.
constexpr SpriteRow BoxGeneratorRow = Scaled(Plain("boxgen", BoxGenerator, 150, -275.5f, 229.0f, 0.0f), 1.05f, 1.0f);
// Placed 3 units left of the switch and 60 above it (1 against -59), and has to follow if the
// switch moves.
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, -348.0f, 1.0f, 0.0f);
constexpr SpriteRow Doodads1Row = Plain("doodads1", Doodads1, 151, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(456.0f, 81.0f, 0.0f);
constexpr SpriteRow Electric1Row = ElectricAt("electric1", -96.0f, 8.0f);
constexpr SpriteRow SwitchRow = Geometry(Of(SpriteClass::Switch, "switch", Switch, 152, -345.0f, -59.0f, 0.05f), 4.0f);
constexpr SpriteRow LightRow = Plain("doorLightFlicker", Lights, 153, 0.0f, 0.0f, 0.05f);
constexpr SpriteRow Electric3Row = ElectricAt("electric3", 174.0f, 8.0f);
constexpr SpriteRow Electric2Row = ElectricAt("electric2", 35.0f, 22.0f);
constexpr SpriteRow Doodads2Row = Plain("doodads2", Doodads2, 154, 0.0f, 0.0f, 0.08f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, -312.0f, 121.0f, 0.08f);
// The two smokes below are placed by this position: their x values, 227 and 260, lie 18 units to
// its left and 15 to its right. Moving the pillar means moving them too.
constexpr SpriteRow PillarRow =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar", Pillar, 155, 245.0f, 168.0f, 0.08f), 4.0f)), AtOrigin);
// The numbering of rows and sheets is crossed: Corner1Row shows the sheet Corner2 with actor 123,
// and Corner2Row shows Corner with actor 48. Both rows carry the same object name, "corner".
constexpr SpriteRow Corner1Row = Idle(Geometry(Plain("corner", Corner2, 123, -209.0f, -58.0f, 0.1f), 4.0f));
constexpr SpriteRow PhotoRow = PhotoAt(-20.0f, 210.0f, 0.1f);
constexpr SpriteRow DoodadPlatformRow = Plain("doodadplatform", Doodads3, 156, 5.0f, 65.0f, 0.1f);
// The head starts at (-8, +8) from the arm and the pusher at (-2, +12), as in "Level_7".
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -168.0f, 83.0f, 0.1f);
constexpr SpriteRow Corner2Row = Idle(Geometry(Plain("corner", Corner, 48, -371.0f, -56.0f, 0.1f), 4.0f));
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 157, 0.0f, 0.0f, 0.1f);
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 79, -295.0f, -33.0f, 0.12f), 12.0f)), BoxBody);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -176.0f, 91.0f, 0.2f);
constexpr SpriteRow Doodads4Row = Plain("doodads4", Doodads4, 158, 0.0f, 0.0f, 0.3f);
constexpr SpriteRow PusherRow =
    PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, -170.0f, 95.0f, 0.3f), 12.0f);
constexpr SpriteRow BordersRow = Plain("blackborders", Borders, 159, -1.0f, 0.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-332.0f, -357.0f, 5.0f, 6.0f);
// Starts 46 units right of the track line and 20 above it: -312 + 46 = -266 and 121 + 20 = 141.
// The other play chambers here keep the same step.
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, -266.0f, 141.0f, 5.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur3.png", -319.0f, -276.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur0.png", -319.0f, -304.0f, 0.05f);
// The first two numbers are the directions the smoke may take, in degrees with 0 to the right: 140
// to 200 is a fan of 60 degrees around 170, away from the pillar to the left. SmokeRight uses -20
// to 20, a fan of 40 degrees straight to the right.
constexpr ParticleRow SmokeLeft = PillarSmoke("pillarSmoke1", 140.0f, 200.0f, 350, 227.0f, 31.0f, 0.05f);
constexpr ParticleRow SmokeRight = PillarSmoke("pillarSmoke2", -20.0f, 20.0f, 300, 260.0f, 34.0f, 0.05f);
constexpr ParticleRow SparksRow = Sparks("sparks0.png", 218.0f, 212.0f, 0.09f);
constexpr ParticleRow Chasm = ChasmHaze(800.0f, -380.0f, -315.0f);

constexpr LayerRow Rows[] = {
    Row(Printer),       Row(OrbNumber),      Row(PhotosText),    Row(SkyRow),         Row(BackgroundRow),
    Row(BoxGeneratorRow), Row(WallArrowRow), Row(Doodads1Row),   Row(ExitRow),        Row(Electric1Row),
    Row(SwitchRow),     Row(LightRow),       Row(Electric3Row),  Row(Electric2Row),   Row(Doodads2Row),
    Row(TrackLineRow),  Row(PillarRow),      Row(Corner1Row),    Row(PhotoRow),       Row(DoodadPlatformRow),
    Row(ArmRow),        Row(Corner2Row),     Row(PlatformsRow),  Row(BoxRow),         Row(HeadRow),
    Row(Doodads4Row),   Row(PusherRow),      Row(BordersRow),    Row(ShellRow),       Row(MouseTargetRow),
    Row(CrushedEdge),   Row(ElectricEdge),   Row(PusherTrail),   Row(BoxTrail),       Row(SmokeLeft),
    Row(SmokeRight),    Row(SparksRow),      Row(Chasm),
};
// Three texts, 27 sprites, two edge rows and six particle rows make 38. Adding or dropping a row
// stops the build until this number is changed with it.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 38);

}  // namespace

// Entry 14 of LevelLayers, far from the entries of "Level_5" and "Level_7".
const LayerTable Level6::Layer1 = Table(Rows);

}  // namespace Content
