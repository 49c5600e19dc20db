/*
 * Builds the play layer of the first level as a compile-time table. The pusher, photo, exit and
 * shell are put together here from the basic row helpers, where the later levels call PusherAt,
 * PhotoAt, ExitAt and ShellAt, so a change to those shared helpers leaves this level as it is.
 * Rows lists the texts first, then the sprites from back to front, then the emitters, and Table
 * hands the finished array to Level1::Layer1.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Level_1", "layer1": the first tutorial chamber. The pusher here has eight
// animations ("CRUSHED" at 7, no "ELECTROCUTED"), and no object of the layer
// carries a gravity force.
namespace Content {
namespace {

using namespace Play;

constexpr Animation Background[] = {{"BACKGROUND", 1, 1, {One}}};
constexpr Animation Doodads1[] = {{"DOODADS1", 1, 1, {One}}};
constexpr Animation CollPlats[] = {{"COLLPLATS", 1, 1, {One}}};
constexpr Animation Doodads2[] = {{"DOODADS2", 1, 1, {One}}};
constexpr Animation Doodads3[] = {{"DOODADS3", 1, 1, {One}}};
constexpr Animation Fan[] = {{"LEVEL1FAN", 1, 1, {One}}};
constexpr Animation Plats[] = {{"PLATS", 1, 1, {One}}};
constexpr Animation GoldBorder[] = {{"GOLDBORDER", 1, 1, {One}}};

// The last figure, the gravity, is zero, so the photo hangs where its row puts it.
constexpr Body Level1PhotoBody{1.0f, 0.0f, 1.0f, 0.0f, 0.0f};

constexpr TextRow OrbNumber{"orbNum_txt", "", "orbFont", -72.0f, 54.0f, 5.0f};
// The text begins as line breaks alone, so it shows no letters until something writes to it.
constexpr TextRow PhotosText{"photos_txt", "\n\n", "PhotoTextFont", -376.0f, 249.0f, 5.0f};
constexpr TextRow Printer{"printer_1", "\n", "DefaultFont", -232.0f, 152.0f, 10.0f, 2.0f, 2.0f};

constexpr SpriteRow SkyRow = Plain("sky", Sky, 20, -300.0f, -190.0f, -0.5f);
constexpr SpriteRow BackgroundRow = Plain("background", Background, 21, 0.0f, 0.0f, -0.4f);
constexpr SpriteRow Doodads1Row = Plain("doodads1", Doodads1, 22, 0.0f, -3.0f, -0.3f);
constexpr SpriteRow TrackLineRow = Plain("trackLine", TrackLine, 23, -280.0f, -126.0f, -0.3f);
constexpr SpriteRow ArmRow = Of(SpriteClass::Arm, "arm", Arm, 24, -270.0f, -217.0f, -0.2f);
constexpr SpriteRow HeadRow = Plain("head", Head, 25, -277.0f, -210.0f, -0.1f);
// Actor 26 goes with PusherWithoutElectric, as in Level_4, and actor 50 with the full Pusher list
// in the other levels. Change the two together, or the actor and its numbered animations no longer
// match.
constexpr SpriteRow PusherRow = Physical(
    Idle(Geometry(Of(SpriteClass::Pusher, "pusher", PusherWithoutElectric, 26, -272.0f, -205.0f, 0.0f), 8.0f)),
    AtOrigin);
constexpr SpriteRow PhotoRow =
    Physical(Idle(Geometry(Of(SpriteClass::Collect, "photo", Photo, 27, 323.0f, 142.0f, 0.0f), 4.0f)), Level1PhotoBody);
constexpr SpriteRow TutOrb1Row = Faded(Plain("tutOrb1", TutorialOrb, 28, -214.0f, -267.0f, 0.0f), 0.4f);
constexpr SpriteRow TutOrb2Row = Faded(Plain("tutOrb2", TutorialOrb, 28, -43.0f, -133.0f, 0.0f), 0.4f);
constexpr SpriteRow CollPlatsRow = Plain("collplats", CollPlats, 29, 0.0f, 0.0f, 0.0f);
// Hidden because the exit is a region to be reached, not a picture; the door seen by the player
// comes from other rows.
constexpr SpriteRow ExitRow = Hidden(Idle(Plain("exit", ExitTrigger, 30, 455.0f, -208.0f, 0.0f)));
constexpr SpriteRow Doodads2Row = Plain("doodads2", Doodads2, 31, -1.0f, -2.0f, 0.1f);
constexpr SpriteRow Doodads3Row = Plain("doodads3", Doodads3, 32, 0.0f, 0.0f, 0.3f);
constexpr SpriteRow FanRow = Plain("fan", Fan, 33, 88.0f, -249.0f, 0.31f);
constexpr SpriteRow PlatsRow = Plain("plats", Plats, 34, 0.0f, 0.0f, 0.5f);
constexpr SpriteRow DoorLightRow = Plain("doorLight", DoorLight, 35, 338.0f, -297.0f, 1.0f);
constexpr SpriteRow GoldBorderRow = Scaled(Plain("goldborder", GoldBorder, 36, 39.0f, -29.0f, 1.0f), 0.98f, 0.98f);
// Starts at (-234, -106), the very place the HUD layer gives this level's mouse cursor. Change
// both, or target and cursor start apart. The track line starts 46 left of and 20 below this
// point.
constexpr SpriteRow MouseTargetRow = Of(SpriteClass::Tracker, "mouseTarget", MouseTarget, 37, -234.0f, -106.0f, 5.0f);
constexpr SpriteRow ShellRow =
    Physical(Idle(Geometry(Of(SpriteClass::Bullet, "vovoOrb", Shell, 38, -472.0f, -307.0f, 5.0f), 6.0f)), AtOrigin);
// Depth 10.9 puts the border in front of the play sprites and of the printer text at 10.0. Only
// "level1Text", at 11.0, lies nearer in this layer.
constexpr SpriteRow BlackBorderRow = Plain("blackborder", BlackBorder, 13, 0.0f, 0.0f, 10.9f);
constexpr SpriteRow Level1TextRow = Plain("level1Text", Level1Text, 39, -133.0f, -282.0f, 11.0f);


// The trail fainter than the later levels' own.
constexpr Rgba TrailStart{1.0f, 1.0f, 1.0f, 0.25f};
// Depth -0.21 falls between the track line at -0.3 and the arm at -0.2, so the trail shows behind
// the figure but in front of the background. Passing TrailStart twice makes the range a single
// value, with no variation between particles.
constexpr ParticleRow PusherTrail =
    Trail("pusherEff", "jump_blur.png", -319.0f, -226.0f, -0.21f).StartColours(TrailStart, TrailStart);
// At the highest rate and longest life, 20 * 4 = 80 particles live at once, well under the 200
// given here. Warming for 10, longer than the longest life of 4, lets the steam begin as a full
// cloud instead of growing from nothing. Each particle shrinks from 0.6 to 0.3 while its alpha
// falls from 0.2 to 0, so it leaves without a visible pop.
constexpr ParticleRow AcSteam = Particles("acSteam", "Particle_Texture.png", 200)
                                    .At(69.0f, -231.0f, 0.0f)
                                    .Line(40.0f)
                                    .WarmedFor(10.0f)
                                    .Rate(10.0f, 20.0f)
                                    .StartColours({0.4f, 0.4f, 0.4f, 0.2f}, {0.4f, 0.4f, 0.4f, 0.2f})
                                    .EndColours({0.2f, 0.2f, 0.2f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.0f})
                                    .Life(2.0f, 4.0f)
                                    .Speed(5.0f, 8.0f)
                                    .StartScales({0.6f, 0.6f}, {0.6f, 0.6f})
                                    .EndScales({0.3f, 0.3f}, {0.3f, 0.3f});
constexpr ParticleRow PipeSteam = WhiteSteam(60.0f, 80.0f, -366.0f, -2.0f, 0.0f);
constexpr Rgba PuffStart{1.0f, 1.0f, 1.0f, 0.5f};
// A short, dense burst: 64 * 0.25 = 16 particles at most are alive, within the 30 given. Start and
// end scales are equal, so the puff fades without changing size.
constexpr ParticleRow ShellPuff = Particles("shellPS", "shell_air0001.png", 30)
                                      .At(-511.0f, -171.0f, 0.9f)
                                      .Rate(64.0f, 64.0f)
                                      .StartColours(PuffStart, PuffStart)
                                      .EndColours(Clear, Clear)
                                      .Life(0.1f, 0.25f)
                                      .StartScales(Unit, Unit)
                                      .EndScales(Unit, Unit);
constexpr ParticleRow ForceField = ForceFieldFlash(-490.0f, -232.0f);

constexpr LayerRow Rows[] = {
    Row(OrbNumber),      Row(PhotosText),    Row(Printer),        Row(SkyRow),         Row(BackgroundRow),
    Row(Doodads1Row),    Row(TrackLineRow),  Row(ArmRow),         Row(HeadRow),        Row(PusherRow),
    Row(PhotoRow),       Row(TutOrb1Row),    Row(TutOrb2Row),     Row(CollPlatsRow),   Row(ExitRow),
    Row(Doodads2Row),    Row(Doodads3Row),   Row(FanRow),         Row(PlatsRow),       Row(DoorLightRow),
    Row(GoldBorderRow),  Row(MouseTargetRow), Row(ShellRow),      Row(BlackBorderRow), Row(Level1TextRow),
    Row(PusherTrail),    Row(AcSteam),       Row(PipeSteam),      Row(ShellPuff),      Row(ForceField),
};
// 3 texts, 22 sprites and 5 emitters make 30; a row added to the list needs this number raised
// with it.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 30);

}  // namespace

const LayerTable Level1::Layer1 = Table(Rows);

}  // namespace Content
