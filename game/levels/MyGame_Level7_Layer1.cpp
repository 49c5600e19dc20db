/*
 * Lays out one chamber as constant data: sheets, one body, the rows built on them, and the list
 * that sets their order. The two moving platforms come out of one helper, so they differ in name
 * and place alone, and the rest of the rows are single objects. The finished table leaves through
 * Level7::Layer1, whose address LevelLayers keeps.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_7", "layer1": the chamber of the two weight platforms, bodies of
// mass 500 that cannot turn and have no gravity, sharing one sheet and
// actor; each finds the other by name at the start. The texts stand here,
// not in the HUD layer.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"lvl7BG", 1, 1, {One}}};
constexpr Animation Decorations1[] = {{"Lvl7DEC1", 1, 1, {One}}};
// Uses 1 + 10 = 11 frames of a 4 by 3 sheet, leaving the last cell out.
constexpr Animation WeightPlatform[] = {{"lvl7WeightPlat", 4, 3, {{1, 3.0f}, {10, 0.015f}}}};
constexpr Animation Lights[] = {{"Level7LightsTest", 1, 1, {One}}};
constexpr Animation Corner2[] = {{"CORNER2", 1, 1, {One}}};
constexpr Animation Platforms[] = {{"lvl7Plat", 1, 1, {One}}};
constexpr Animation Decorations2[] = {{"lvl7Dec2", 1, 1, {One}}};
constexpr Animation Borders[] = {{"Level7BordersTest", 1, 1, {One}}};

// Mass comes first. The 0 after it is what keeps a platform from turning; the hinge bodies of
// "Level_9", which do turn, have 30 in that place.
constexpr Body Weight{500.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Unlike the box, a platform gets no Idle step between Geometry and Physical. Sheet, actor 121 and
// depth 0 are fixed here for both.
constexpr SpriteRow WeightAt(const char* name, float x, float y) {
  return Physical(Geometry(Of(SpriteClass::WeightPlatform, name, WeightPlatform, 121, x, y, 0.0f), 8.0f), Weight);
}

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 119, 0.0f, 0.0f, -0.4f);
constexpr SpriteRow Decorations1Row = Plain("decorations1", Decorations1, 120, 0.0f, 0.0f, -0.3f);
// The platforms start 226 units apart across and 300 apart in height (48 against -252). Since each
// looks the other up by name, renaming one row alone would break the pair.
constexpr SpriteRow Weight1Row = WeightAt("weightPlat1", 99.0f, 48.0f);
constexpr SpriteRow Weight2Row = WeightAt("weightPlat2", -127.0f, -252.0f);
constexpr SpriteRow ExitRow = ExitAt(-451.0f, 172.0f, 0.0f);
// This sheet has a place of its own, while the light sheets of "Level_5", "Level_6" and "Level_8"
// are laid at the origin.
constexpr SpriteRow LightRow = Plain("doorLightFlicker", Lights, 122, -526.0f, -115.0f, 0.05f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, 102.0f, 183.0f, 0.08f);
constexpr SpriteRow CornerRow = Idle(Geometry(Plain("corner", Corner2, 123, 370.0f, 75.0f, 0.1f), 4.0f));
// Head and pusher repeat this place with fixed steps: 220 - 8 = 212 and 139 + 8 = 147 for the
// head, 218 and 151 for the pusher.
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, 220.0f, 139.0f, 0.1f);
constexpr SpriteRow BoxRow = Physical(Idle(Geometry(Plain("box1", Box, 79, 272.0f, 262.0f, 0.1f), 12.0f)), BoxBody);
constexpr SpriteRow PlatformsRow = Plain("platforms", Platforms, 124, 0.0f, 0.0f, 0.1f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, 212.0f, 147.0f, 0.2f);
constexpr SpriteRow PusherRow = PusherAt(Of(SpriteClass::Pusher, "pusher", Pusher, 50, 218.0f, 151.0f, 0.3f), 12.0f);
constexpr SpriteRow Decorations2Row = Plain("decorations2", Decorations2, 125, 0.0f, 0.0f, 0.4f);
constexpr SpriteRow PhotoRow = PhotoAt(-300.0f, 25.0f, 0.5f);
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, 148.0f, 203.0f, 5.0f);
constexpr SpriteRow BordersRow = Plain("blackborders", Borders, 126, 0.0f, 0.0f, 5.0f);
constexpr SpriteRow ShellRow = ShellAt(-501.0f, -342.0f, 5.0f, 6.0f);

constexpr ParticleRow PusherTrail = Trail("pusherEff", "jump_blur6.png", -502.0f, -205.0f, -0.21f);
constexpr ParticleRow BoxTrail = Trail("boxEff", "box_blur3.png", -546.0f, -242.0f, 0.05f);
// The steam leaves to the right and slopes down, between 10 and 40 degrees below level.
constexpr ParticleRow PipeSteam = WhiteSteam(-10.0f, -40.0f, -166.0f, 252.0f, 0.31f);
constexpr ParticleRow Chasm = ChasmHaze(700.0f, -390.0f, -315.0f);

constexpr LayerRow Rows[] = {
    Row(Printer),       Row(OrbNumber),      Row(PhotosText),     Row(SkyRow),      Row(BackgroundRow),
    Row(Decorations1Row), Row(Weight1Row),   Row(Weight2Row),     Row(ExitRow),     Row(LightRow),
    Row(TrackLineRow),  Row(CornerRow),      Row(ArmRow),         Row(BoxRow),      Row(PlatformsRow),
    Row(HeadRow),       Row(PusherRow),      Row(Decorations2Row), Row(PhotoRow),   Row(MouseTargetRow),
    Row(BordersRow),    Row(ShellRow),       Row(CrushedEdge),    Row(PusherTrail), Row(BoxTrail),
    Row(PipeSteam),     Row(Chasm),
};
// Catches a row that was declared but not listed, or listed without being counted: 3 texts, 19
// sprites, 1 edge row and 4 particle rows.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 27);

}  // namespace

// Found at entry 9 of LevelLayers; entry 7 is "LevelSelect".
const LayerTable Level7::Layer1 = Table(Rows);

}  // namespace Content
