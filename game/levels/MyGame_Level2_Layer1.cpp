/*
 * Builds the play layer of level 2, where a switch, a pillar and a box have to line up with the
 * scenery around them. The sheets and the pillar's body come first, then the rows that place them,
 * then the emitters for smoke, sparks, steam and trails. Sprites are listed by depth that never
 * falls, and the emitters use depths between those of the sprites to appear behind or in front of
 * them. Rows also settles which of two objects with one name is found, so its order is more than a
 * matter of style.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_2", "layer1": the chamber of the floor switch, the pillar it drives
// and the falling box. Two rows share the name "doorLightFlicker": the
// plain light first, so every look-up finds it, and the flickering door
// light after it, which nothing looks up. "box1" falls at 25.8, the pusher
// at 9.8, and the box's place is its respawn point.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"LEVEL2BACKGROUND", 1, 1, {One}}};
constexpr Animation Pillar[] = {{"LEVEL2PILLAR", 2, 2, {{1, 1.5f}, {3, 0.2f}}}};
constexpr Animation Platforms[] = {{"LEVEL2PLATFORMS", 1, 1, {One}}};
// Seven frames are played from a grid of nine cells, so the last two cells of the sheet stay
// unused.
constexpr Animation Switch[] = {{"LEVEL2SWITCH", 3, 3, {{7, 0.05f}}}};
constexpr Animation Deco1[] = {{"LEVEL2DECO1", 1, 1, {One}}};
constexpr Animation Fan[] = {{"level2Fan", 1, 1, {One}}};
constexpr Animation WallArrow[] = {{"wallArrow", 4, 3, {{1, 4.0f}, {11, 0.02f}}}};
// Animations are known by their place in the list: the whole box is 0 and the crushed one 1. Add
// new ones at the end so that these numbers hold.
constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}, {"BOXCRUSH", 2, 2, {{4, 0.025f}}}};
constexpr Animation BoxGenerator[] = {{"LEVEL2BOXGENERATOR", 1, 1, {One}}};
constexpr Animation Railings[] = {{"LEVEL2RAILINGS", 1, 1, {One}}};
constexpr Animation Deco2[] = {{"LEVEL2DECO2", 1, 1, {One}}};
constexpr Animation Light[] = {{"LEVEL2LIGHT", 1, 1, {One}}};

// With a last figure of zero the pillar has no gravity, and it stays up until its switch drives
// it.
constexpr Body PillarBody{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// At 3.0 the title stands in front of both borders, which lie at 2.0.
constexpr TextRow GameLevel{"gameLevel_txt", "", "GameLevelFont0", -354.0f, -295.9f, 3.0f};
constexpr TextRow Printer2{"printer_1", "", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 40, 0.0f, 0.0f, -0.2f);
constexpr SpriteRow PillarRow =
    Physical(Idle(Geometry(Of(SpriteClass::Pillar, "pillar", Pillar, 41, 167.0f, 4.0f, -0.1f), 4.0f)), PillarBody);
constexpr SpriteRow PhotoRow = PhotoAt(250.0f, 130.0f, 0.0f);
constexpr SpriteRow PlatformsRow = Plain("level2platforms", Platforms, 42, -0.5f, 0.0f, 0.0f);
constexpr SpriteRow SwitchRow = Geometry(Of(SpriteClass::Switch, "switch", Switch, 43, -342.0f, -273.0f, 0.0f), 4.0f);
constexpr SpriteRow Deco1Row = Plain("level2deco1", Deco1, 44, 0.0f, 1.0f, 0.0f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 45, -346.0f, 35.0f, 0.0f);
// Stands straight above the switch, at the same x of -342 and 61 units higher (-273 + 61 = -212).
// If the switch moves, the arrow has to follow.
constexpr SpriteRow WallArrowRow = Plain("wallArrow", WallArrow, 46, -342.0f, -212.0f, 0.0f);
constexpr SpriteRow ExitRow = ExitAt(457.0f, -181.0f, 0.0f);
// Changing this place also changes where the box comes back, not just where it first appears. At y
// 255 it begins high in the chamber, since y grows upwards.
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 47, -130.0f, 255.0f, 0.1f), 20.0f)), BoxBody);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 91.0f, -237.0f, 0.1f);
constexpr SpriteRow CornerRow = Idle(Geometry(Plain("corner", Corner, 48, -368.0f, -273.0f, 0.1f), 4.0f));
// The arm starts at the pusher's place plus (2, -12), and the head at plus (-2, -4). Their depths
// of 0.15, 0.2 and 0.3 draw the arm behind the head and the head behind the pusher.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -238.0f, -211.0f, 0.15f);
constexpr SpriteRow TutOrb1Row = Plain("tutOrb1", TutorialOrb, 28, 53.0f, -226.0f, 0.2f);
constexpr SpriteRow BoxGeneratorRow = Plain("level2boxgenerator", BoxGenerator, 49, 0.0f, 0.0f, 0.2f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -242.0f, -203.0f, 0.2f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, -240.0f, -199.0f, 0.3f), 6.0f);
constexpr SpriteRow RailingsRow = Plain("level2railings", Railings, 51, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow Deco2Row = Plain("level2deco2", Deco2, 52, 0.0f, 0.0f, 0.6f);
constexpr SpriteRow LightRow = Plain("doorLightFlicker", Light, 53, 0.0f, 0.0f, 1.0f);
// Its sheet and actor 35 are those of the door light in Level_3 and Level_4, but widened by about
// a third, with the height unchanged. It has to stay after LightRow in Rows.
constexpr SpriteRow FlickerRow =
    Scaled(Plain("doorLightFlicker", DoorLight, 35, 312.0f, -250.0f, 1.0f), 1.3448275f, 1.0f);
// Same sheet, actor, place and depth as the row after it; the name is what differs, so a look-up
// by either name finds an object.
constexpr SpriteRow BlackBorderHudRow = Plain("blackBorderHUD", BlackBorder, 13, 0.0f, 0.0f, 2.0f);
constexpr SpriteRow BlackBorderRow = Plain("blackBorder", BlackBorder, 13, 0.0f, 0.0f, 2.0f);
// Depth 2.1 is just enough to bring it in front of the borders at 2.0.
constexpr SpriteRow Level1TextRow = Stopped(Plain("level1Text", Level1Text, 39, -133.0f, -282.0f, 2.1f));
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 137.0f, -217.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-332.0f, -357.0f, 5.0f, 20.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur0.png", -319.0f, -304.0f, -0.21f);
constexpr ParticleRow SmokeRight = PillarSmoke("pillarSmoke2", -20.0f, 20.0f, 300, 173.0f, -229.0f, -0.15f);
constexpr ParticleRow SmokeLeft = PillarSmoke("pillarSmoke1", 160.0f, 250.0f, 350, 140.0f, -232.0f, -0.15f);
constexpr ParticleRow SparksRow = Sparks("sparks.png", 150.0f, -109.0f, -0.05f);
// Slower and longer-lived than Level_1's steam: 20 * 6 = 120 particles at most are alive, still
// under 200. The warm-up of 10 again outlasts the longest life, here 6. Depth -0.01 keeps the
// steam just behind the fan at 0.0.
constexpr ParticleRow AcSteam = Particles("acSteam", "Particle_Texture.png", 200)
                                    .At(-376.0f, 69.0f, -0.01f)
                                    .Line(60.0f)
                                    .WarmedFor(10.0f)
                                    .Rate(10.0f, 20.0f)
                                    .StartColours({0.2f, 0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 0.2f})
                                    .EndColours({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f})
                                    .Life(4.0f, 6.0f)
                                    .Speed(2.0f, 4.0f)
                                    .StartScales({0.6f, 0.6f}, {0.6f, 0.6f})
                                    .EndScales({0.3f, 0.3f}, {0.3f, 0.3f});
constexpr ParticleRow PipeSteam = WhiteSteam(-60.0f, -80.0f, -369.0f, -21.0f, 0.0f);
// Lies at 0.05, under the box's 0.1, so the trail is drawn behind the box that it follows.
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur.png", -319.0f, -304.0f, 0.05f);

constexpr LayerRow Rows[] = {
    Row(Printer2),        Row(GameLevel),       Row(OrbNumber),         Row(PhotosText),     Row(SkyRow),
    Row(BackgroundRow),   Row(PillarRow),       Row(PhotoRow),          Row(PlatformsRow),   Row(SwitchRow),
    Row(Deco1Row),        Row(FanRow),          Row(WallArrowRow),      Row(ExitRow),        Row(BoxRow),
    Row(TrackLineRow),    Row(CornerRow),       Row(ArmRow),            Row(TutOrb1Row),     Row(BoxGeneratorRow),
    Row(HeadRow),         Row(PusherRow),       Row(RailingsRow),       Row(Deco2Row),       Row(LightRow),
    Row(FlickerRow),      Row(BlackBorderHudRow), Row(BlackBorderRow),  Row(Level1TextRow),  Row(MouseTargetRow),
    Row(ShellRow),        Row(CrushedEdge),     Row(PusherTrail),       Row(SmokeRight),     Row(SmokeLeft),
    Row(SparksRow),       Row(AcSteam),         Row(PipeSteam),         Row(BoxTrail),
};
// 4 texts, 27 sprites, CrushedEdge and 7 emitters make 39.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 39);

}  // namespace

// The rows above sit in an unnamed namespace, so names such as SkyRow and Rows can recur in each
// level's source without clashing. This member is what the rest of the program reaches.
const LayerTable Level2::Layer1 = Table(Rows);

}  // namespace Content
