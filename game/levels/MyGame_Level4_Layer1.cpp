/*
 * Builds the play layer of level 4, together with a second table of joints. Twelve links hang in
 * two strands of six from "chainMain" down to the platform, and the helper Link gives them a
 * common sheet, actor and depth, so that a link's row states just its name and place. Nail does
 * the same for the joints, which refer to rows through Level4Rows. Rows and Joints go to Table as
 * a pair, and a check at the end ties the two together while compiling.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_4", "layer1": the chamber of the chain bridge. The links are
// templates the level's start copies into bodies and hinges, and they are
// made out of chain order. Only "chainMain" and "chainPlat" have bodies here
// (both unable to turn); the platform falls at 9.8 and its class adds more
// at its start. The pusher has no "ELECTROCUTED": "CRUSHED" is its 7.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"level4Back", 1, 1, {One}}};
constexpr Animation Decorations3[] = {{"Level4Decorations3", 1, 1, {One}}};
constexpr Animation Borders[] = {{"lvl4Borders", 1, 1, {One}}};
constexpr Animation Decorations2[] = {{"Level4Decorations2", 1, 1, {One}}};
constexpr Animation Decorations1[] = {{"level4Decorations1", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"Level4Platforms", 1, 1, {One}}};
constexpr Animation Decorations4[] = {{"Level4Decorations4", 1, 1, {One}}};
constexpr Animation Fan[] = {{"fanLevel4", 1, 1, {One}}};
constexpr Animation Chain[] = {{"CHAIN", 1, 1, {One}}};
constexpr Animation ChainMain[] = {{"CHAINMAIN", 1, 1, {One}}};
// The runs come to 1 + 13 = 14 of the grid's 16 cells. The first frame is held for 3.0 and the
// other thirteen take 13 * 0.025 = 0.325 together, a long rest followed by a quick burst.
constexpr Animation ChainPlatform[] = {{"CHAINPLATFORM", 4, 4, {{1, 3.0f}, {13, 0.025f}}}};

// No gravity in the last place, so nothing pulls on the piece that the chain hangs from.
constexpr Body Anchor{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
constexpr Body Platform{100.0f, 0.0f, 0.0f, 0.0f, 9.8f};

// Adds neither Geometry nor Physical, which is why a link has no body when the layer is made.
// Depth 3.1 puts the links just behind the platform at 3.2.
constexpr SpriteRow Link(const char* name, float x, float y) {
  return Of(SpriteClass::ChainPlatform, name, Chain, 73, x, y, 3.1f);
}

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -138.0f, -206.0f, -1.0f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 65, 0.0f, 0.0f, -0.1f);
constexpr SpriteRow DoorLightRow = Plain("doorLightFlicker", DoorLight, 35, 330.0f, -88.0f, 0.0f);
constexpr SpriteRow Decorations3Row = Plain("decorations3", Decorations3, 66, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(457.0f, 14.0f, 0.0f);
constexpr SpriteRow BordersRow = Plain("borders", Borders, 67, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow Decorations2Row = Plain("decorations2", Decorations2, 68, 0.0f, 0.0f, 0.05f);
constexpr SpriteRow Decorations1Row = Plain("decorations1", Decorations1, 69, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow PhotoRow = PhotoAt(105.0f, 155.0f, 0.7f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 642.0f, -49.0f, 0.7f);
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -297.0f, -9.0f, 0.8f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -301.0f, -1.0f, 0.9f);
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 70, 0.0f, 0.0f, 1.0f);
// Uses actor 26 with the list that lacks the electric animation, the same pair as Level_1.
constexpr SpriteRow PusherRow =
    PusherAt(Of(SpriteClass::Pusher, "pusher", PusherWithoutElectric, 26, -299.0f, 3.0f, 1.0f), 12.0f);
constexpr SpriteRow Decorations4Row = Plain("decorations4", Decorations4, 71, 0.0f, 0.0f, 2.0f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 72, 309.0f, -118.0f, 2.0f);
constexpr SpriteRow L5 = Link("chainL5", -176.0f, 67.0f);
// The right strand falls from here, at (-92, 140), to "chainR6" at (-61, 34); the left one runs
// from (-131, 142) to (-184, 48). The numbers count downwards from the anchor.
constexpr SpriteRow R1 = Link("chainR1", -92.0f, 140.0f);
constexpr SpriteRow R2 = Link("chainR2", -82.0f, 116.0f);
constexpr SpriteRow R3 = Link("chainR3", -75.0f, 92.0f);
constexpr SpriteRow R4 = Link("chainR4", -70.0f, 71.0f);
constexpr SpriteRow L6 = Link("chainL6", -184.0f, 48.0f);
constexpr SpriteRow R5 = Link("chainR5", -67.0f, 52.0f);
constexpr SpriteRow R6 = Link("chainR6", -61.0f, 34.0f);
constexpr SpriteRow MainRow =
    Physical(Of(SpriteClass::ChainPlatform, "chainMain", ChainMain, 74, -107.0f, 154.0f, 3.1f), Anchor);
constexpr SpriteRow L1 = Link("chainL1", -131.0f, 142.0f);
constexpr SpriteRow L2 = Link("chainL2", -144.0f, 125.0f);
constexpr SpriteRow L3 = Link("chainL3", -155.0f, 106.0f);
constexpr SpriteRow L4 = Link("chainL4", -166.0f, 87.0f);
// The platform hangs between the strand ends: the middle of x -184 and -61 is -122.5, close to its
// own -124. Moving it means moving the links as well, or the bridge starts out of shape.
constexpr SpriteRow PlatRow = Physical(
    Geometry(Of(SpriteClass::ChainPlatform, "chainPlat", ChainPlatform, 75, -124.0f, 24.0f, 3.2f), 16.0f), Platform);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 627.0f, -91.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-332.0f, -357.0f, 5.0f, 6.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur2.png", -179.0f, -276.0f, -0.21f);
// Made at (-504, -137), well away from the platform, so this place does not show where the trail
// is seen in play.
constexpr ParticleRow PlatformTrail = Trail("chainPlatEff", "plat-blur.png", -504.0f, -137.0f, -0.21f);
constexpr ParticleRow PipeSteam = GreySteam(326.0f, 245.0f);
constexpr ParticleRow Chasm = ChasmHaze(600.0f, -226.0f, -307.0f);

constexpr LayerRow Rows[] = {
    Row(Printer),        Row(PhotosText),      Row(OrbNumber),     Row(SkyRow),         Row(BackgroundRow),
    Row(DoorLightRow),   Row(Decorations3Row), Row(ExitRow),       Row(BordersRow),     Row(Decorations2Row),
    Row(Decorations1Row), Row(PhotoRow),       Row(TrackLineRow),  Row(ArmRow),         Row(HeadRow),
    Row(PlatformsRow),   Row(PusherRow),       Row(Decorations4Row), Row(FanRow),       Row(L5),
    Row(R1),             Row(R2),              Row(R3),            Row(R4),             Row(L6),
    Row(R5),             Row(R6),              Row(MainRow),       Row(L1),             Row(L2),
    Row(L3),             Row(L4),              Row(PlatRow),       Row(MouseTargetRow), Row(ShellRow),
    Row(CrushedEdge),    Row(PusherTrail),     Row(PlatformTrail), Row(PipeSteam),      Row(Chasm),
};
// 3 texts, 32 sprites, CrushedEdge and 4 emitters make 40. The count alone would not notice two
// rows changing places; the joint check at the end covers the rows that the nails name.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 40);

// Five nails on links that have no body yet, which the engine refuses, and
// the nail that holds the anchor to the world.
constexpr JointRow Nail(const RowRef& body, float x, float y) {
  return JointRow{JointKind::Nail, body, StaticBody, x, y, 0.0f, 1.0f};
}
// The five link nails share the point (-93, 59), and "chainR5" has none. The anchor's nail at
// (-109, 155) lies 2 left of and 1 above the place of its sprite.
constexpr JointRow Joints[] = {
    Nail(Level4Rows::ChainR1, -93.0f, 59.0f), Nail(Level4Rows::ChainR2, -93.0f, 59.0f),
    Nail(Level4Rows::ChainR3, -93.0f, 59.0f), Nail(Level4Rows::ChainR4, -93.0f, 59.0f),
    Nail(Level4Rows::ChainR6, -93.0f, 59.0f), Nail(Level4Rows::ChainMain, -109.0f, 155.0f),
};

}  // namespace

const LayerTable Level4::Layer1 = Table(Rows, Joints);
// Builds the same table again as a constant, so the test costs nothing at run time. If rows are
// reordered and a reference in Level4Rows no longer fits its row, compiling stops here instead of
// a nail taking hold of the wrong object.
static_assert(JointsNameTheirRows(Table(Rows, Joints)), "each nail names its chain row");

}  // namespace Content
