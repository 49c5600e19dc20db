/*
 * Builds the play layer of level 3 from a few sheets of its own and many shared ones. Texts come
 * first in Rows, then sprites from the sky forward, then ElectricEdge, which stands where other
 * levels list CrushedEdge, and last the pusher's trail. The printer, orb and photo texts come from
 * the shared headers, so changing them there changes other levels too.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_3", "layer1": the chamber of the electric hazard. "electric1" is a
// geometry body of thickness 1 that nothing moves; the three tutorial orbs
// share one actor, each with an animation list of its own.
namespace Content {
namespace {

using namespace Play;

constexpr Animation ExtraTrash[] = {{"EXTRATRASH", 1, 1, {One}}};
constexpr Animation Background[] = {{"LevelBack", 1, 1, {One}}};
constexpr Animation Fan[] = {{"level2Fan", 1, 1, {One}}};
constexpr Animation Decorations1[] = {{"decorationsZ1", 1, 1, {One}}};
constexpr Animation Decorations2[] = {{"decorationsZ2", 1, 1, {One}}};
// Spelled "decorationZ3", without the "s" of its neighbours; the string has to match the sheet's
// name, so keep it. The Z numbers give no depth either: Z1, Z2 and Z3 all lie at 0.5 and Z4 at
// 4.0.
constexpr Animation Decorations3[] = {{"decorationZ3", 1, 1, {One}}};
constexpr Animation Electricity[] = {{"electricity", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"platformsZ1", 1, 1, {One}}};
constexpr Animation Decorations4[] = {{"decorationsZ4", 1, 1, {One}}};

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -1.0f);
constexpr SpriteRow ExtraTrashRow = Plain("extratrash", ExtraTrash, 55, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 56, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(457.0f, 2.0f, 0.0f);
// Sheet and actor 45 are the ones Level_2 uses for its fan; only place and depth are this level's.
constexpr SpriteRow FanRow = Plain("fan", Fan, 45, 244.0f, -205.0f, 0.1f);
constexpr SpriteRow PhotoRow = PhotoAt(324.0f, 206.0f, 0.4f);
constexpr SpriteRow Decorations1Row = Plain("decorations1", Decorations1, 57, 0.0f, -3.0f, 0.5f);
constexpr SpriteRow Decorations2Row = Plain("decorations2", Decorations2, 58, 0.0f, 0.0f, 0.5f);
constexpr SpriteRow Decorations3Row = Plain("decorations3", Decorations3, 59, 12.0f, 0.0f, 0.5f);
// Carries a body as well as a thickness, although it is made as a plain sprite without a class of
// its own.
constexpr SpriteRow ElectricRow =
    Physical(Geometry(Plain("electric1", Electricity, 60, 2.0f, -139.0f, 0.5f), 1.0f), AtOrigin);
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 61, 0.0f, 0.0f, 1.0f);
constexpr SpriteRow DoorLightRow = Plain("doorLightFlicker", DoorLight, 35, 332.0f, -64.0f, 1.0f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, -97.0f, 39.0f, 2.2f);
// Here the head lies behind the arm (2.4 against 2.5), the reverse of the other levels. The arm
// still starts at the pusher's place plus (2, -12).
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -295.0f, -202.0f, 2.4f);
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -289.0f, -211.0f, 2.5f);
constexpr SpriteRow PusherRow =
    PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, -291.0f, -199.0f, 2.5f), 12.0f);
constexpr SpriteRow TutOrb2Row = Faded(Plain("tutOrb2", TutorialOrb, 28, -220.0f, -135.0f, 4.0f), 0.4f);
constexpr SpriteRow Decorations4Row = Plain("decorations4", Decorations4, 62, 0.0f, 0.0f, 4.0f);
constexpr SpriteRow TutOrb3Row = Faded(Plain("tutOrb3", TutorialOrb, 28, -219.0f, -44.0f, 4.0f), 0.4f);
// Listed last of the three but the lowest in the chamber: the orbs climb from y -262 through -135
// to -44 in the order of their names, not of their rows.
constexpr SpriteRow TutOrb1Row = Faded(Plain("tutOrb1", TutorialOrb, 28, -254.0f, -262.0f, 4.0f), 0.4f);
constexpr SpriteRow ShellRow = ShellAt(-237.0f, -328.0f, 5.0f, 6.0f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, -48.0f, 41.0f, 5.0f);
constexpr SpriteRow BorderRow = Plain("border", BlackBorder, 13, 0.0f, 0.0f, 5.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur70.png", -341.0f, -260.0f, -0.21f);

constexpr LayerRow Rows[] = {
    Row(Printer),        Row(OrbNumber),       Row(PhotosText),      Row(SkyRow),          Row(ExtraTrashRow),
    Row(BackgroundRow),  Row(ExitRow),         Row(FanRow),          Row(PhotoRow),        Row(Decorations1Row),
    Row(Decorations2Row), Row(Decorations3Row), Row(ElectricRow),    Row(PlatformsRow),    Row(DoorLightRow),
    Row(TrackLineRow),   Row(HeadRow),         Row(ArmRow),          Row(PusherRow),       Row(TutOrb2Row),
    Row(Decorations4Row), Row(TutOrb3Row),     Row(TutOrb1Row),      Row(ShellRow),        Row(MouseTargetRow),
    Row(BorderRow),      Row(ElectricEdge),    Row(PusherTrail),
};
// 3 texts, 23 sprites, ElectricEdge and 1 emitter make 28.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 28);

}  // namespace

const LayerTable Level3::Layer1 = Table(Rows);

}  // namespace Content
