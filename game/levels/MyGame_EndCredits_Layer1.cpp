/*
 * Describes one level layer purely as data: animation sheets feed sprite rows, and these join the
 * text and particle rows in a single array that becomes EndCredits::Layer1. BuildLayer creates the
 * objects in array order, so a row's place there is also its offset from the layer's first slot,
 * while z decides what is drawn in front.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "EndCredits", "layer1": the credits room the pusher juggles the box in.
// The pusher has eleven animations and starts on 9, "idleIntro"; two
// "corner" bodies without gravity; "exit" lies beyond the view's right edge
// and "vovoOrb", the shell the arm clones, below it.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"EndCreditsBG", 1, 1, {One}}};
constexpr Animation Platform[] = {{"EndCreditsPlat", 1, 1, {One}}};
constexpr Animation Border[] = {{"EndCreditsBorder", 1, 1, {One}}};

constexpr TextRow JuggleText{"juggleText", "", "GameLevelFont0", -15.0f, 171.0f, 0.09f};
// Stands 31 left of and 28 above juggleText, the same spacing as in the Intro; move the two
// together.
constexpr TextRow Juggles{"juggles", "JUGGLES:", "GameLevelFont0", -46.0f, 199.0f, 0.09f};
constexpr TextRow GameLevel{"gameLevel_txt", "", "GameLevelFont0", -5.0f, -68.0f, 0.3f};
constexpr TextRow Photos{"photos_txt", "\n\n", "PhotoTextFont", -236.0f, 199.0f, 5.0f};

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 160, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(491.0f, -198.0f, 0.0f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, -540.0f, -88.0f, 0.1f);
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 79, -139.0f, -245.0f, 0.1f), 20.0f)), BoxBody);
// Arm, head and pusher form one figure: the head is offset (-8, 8) from the arm and the pusher
// (-2, 12), as in the Intro. Shift all three together.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -20.0f, -215.0f, 0.2f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -28.0f, -207.0f, 0.3f);
constexpr SpriteRow PusherRow =
    StartingIn(PusherAt(Of(SpriteClass::Pusher, "pusher", PusherIdling, 80, -22.0f, -203.0f, 0.4f), 12.0f), 9);
constexpr SpriteRow Corner1 = CornerAt(-369.0f, -142.0f, 0.5f);
constexpr SpriteRow Corner2 = CornerAt(-266.0f, -270.0f, 0.5f);
constexpr SpriteRow PlatformRow = Plain("platform", Platform, 161, 0.0f, 0.0f, 0.6f);
constexpr SpriteRow BorderRow = Plain("border", Border, 162, 0.0f, 0.0f, 5.0f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, -494.0f, -68.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-332.0f, -357.0f, 5.0f, 6.0f);

// At z -0.21 this lies between the sky and the background, while the box's trail at 0.05 lies
// between the background and the box.
constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur40.png", -179.0f, -276.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur10.png", -179.0f, -304.0f, 0.05f);

// Position matters: box1 is row 8 and the pusher row 11, so inserting a row earlier shifts their
// slots.
constexpr LayerRow Rows[] = {
    Row(JuggleText),   Row(Juggles),     Row(GameLevel),  Row(Photos),         Row(SkyRow),
    Row(BackgroundRow), Row(ExitRow),    Row(TrackLineRow), Row(BoxRow),       Row(ArmRow),
    Row(HeadRow),      Row(PusherRow),   Row(Corner1),    Row(Corner2),        Row(PlatformRow),
    Row(BorderRow),    Row(MouseTargetRow), Row(ShellRow), Row(PusherTrail),   Row(BoxTrail),
};
// Catches a row added or dropped by accident, but not two rows swapped.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 20);

}  // namespace

// Built without the second argument that the HUD layers pass as true.
const LayerTable EndCredits::Layer1 = Table(Rows);

}  // namespace Content
