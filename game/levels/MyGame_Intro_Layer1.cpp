/*
 * Holds the tutorial layer as constant rows of texts, sprites and particle systems, gathered in
 * one array and published as Intro::Layer1. BuildLayer works through the array from the top and
 * gives each row the slot at its position, so the array order fixes where an object is found
 * later. Depth is set separately, by each row's z.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Intro", "layer1": the tutorial chamber the instruction pages play over.
// The pusher has eleven animations and starts on 9, "idleIntro"; four
// "corner" bodies without gravity, two of them drawn mirrored; no "exit".
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"introBack", 1, 1, {One}}};
constexpr Animation Move[] = {{"InstructionsMove", 1, 1, {One}}};
// Six frames of 0.1 seconds fill the 2 x 3 sheet, so one pass takes 0.6 seconds.
constexpr Animation Shoot[] = {{"instructionsSHOOT", 2, 3, {{6, 0.1f}}}};
constexpr Animation Platform[] = {{"introPlat", 1, 1, {One}}};
constexpr Animation PlatformRailing[] = {{"introPlatIntro", 1, 1, {One}}};
constexpr Animation Border[] = {{"introBorder", 1, 1, {One}}};

constexpr TextRow GameLevel{"gameLevel_txt", "", "GameLevelFont0", -5.0f, -68.0f, 0.09f};
constexpr TextRow JuggleText{"juggleText", "", "GameLevelFont0", 1.0f, 209.0f, 0.09f};
constexpr TextRow Juggles{"juggles", "JUGGLES:", "GameLevelFont0", -30.0f, 237.0f, 0.09f};
constexpr TextRow Photos{"photos_txt", "\n\n", "PhotoTextFont", -236.0f, 199.0f, 5.0f};

constexpr SpriteRow BackgroundRow = Plain("background", Background, 76, 0.0f, 0.0f, 0.0f);
// This and shootBG share z 0.09, which puts them in front of the background at 0 and just behind
// the box at 0.1.
constexpr SpriteRow MoveRow = Plain("moveBG", Move, 77, 44.0f, 0.0f, 0.09f);
constexpr SpriteRow ShootRow = Plain("shootBG", Shoot, 78, 7.0f, 0.0f, 0.09f);
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 79, 238.0f, -245.0f, 0.1f), 20.0f)), BoxBody);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, -540.0f, -88.0f, 0.1f);
// The arm, head and pusher stand exactly as in the end credits, moved by (33, -2); keep their
// offsets when moving the figure.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, 13.0f, -217.0f, 0.2f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, 5.0f, -209.0f, 0.3f);
constexpr SpriteRow PusherRow =
    StartingIn(PusherAt(Of(SpriteClass::Pusher, "pusher", PusherIdling, 80, 11.0f, -205.0f, 0.4f), 12.0f), 9);
constexpr SpriteRow Corner1 = CornerAt(-67.0f, -266.0f, 0.5f);
constexpr SpriteRow PhotoRow = PhotoAt(-110.0f, -107.0f, 0.5f);
constexpr SpriteRow PlatformRow = Plain("platform", Platform, 81, 0.0f, 0.0f, 0.5f);
// At 0.6 the railing is drawn over the platform at 0.5 and the pusher at 0.4, so the pusher
// appears behind it.
constexpr SpriteRow RailingRow = Plain("platformRailing", PlatformRailing, 82, 0.0f, 0.0f, 0.6f);
constexpr SpriteRow Corner2 = CornerAt(-367.0f, -265.0f, 5.0f);
// A scale of -1 in x mirrors the corner left to right, while 1 in y keeps it upright; Corner4 does
// the same.
constexpr SpriteRow Corner3 = Scaled(CornerAt(364.0f, -267.0f, 5.0f), -1.0f, 1.0f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, -494.0f, -68.0f, 5.0f);
constexpr SpriteRow Corner4 = Scaled(CornerAt(-172.0f, -265.0f, 5.0f), -1.0f, 1.0f);
constexpr SpriteRow ShellRow = ShellAt(-332.0f, -357.0f, 5.0f, 6.0f);
constexpr SpriteRow BorderRow = Plain("border", Border, 83, 0.0f, 0.0f, 5.0f);

// Behind even the background's z of 0, whereas the box's trail at 0.05 is in front of it.
constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur4.png", -179.0f, -276.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur1.png", -179.0f, -304.0f, 0.05f);

// Here box1 is row 7, not 8 as in the end credits, while the pusher is row 11 in both; an index
// into one table does not carry over to the other.
constexpr LayerRow Rows[] = {
    Row(GameLevel),   Row(JuggleText),  Row(Juggles),        Row(Photos),      Row(BackgroundRow), Row(MoveRow),
    Row(ShootRow),    Row(BoxRow),      Row(TrackLineRow),   Row(ArmRow),      Row(HeadRow),       Row(PusherRow),
    Row(Corner1),     Row(PhotoRow),    Row(PlatformRow),    Row(RailingRow),  Row(Corner2),       Row(Corner3),
    Row(MouseTargetRow), Row(Corner4),  Row(ShellRow),       Row(BorderRow),   Row(PusherTrail),   Row(BoxTrail),
};
// Guards the number of rows only; a changed order passes unnoticed and moves objects to other
// slots.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 24);

}  // namespace

const LayerTable Intro::Layer1 = Table(Rows);

}  // namespace Content
