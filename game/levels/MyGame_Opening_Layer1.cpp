/*
 * Describes the stage of the opening cutscene as constant data, with no code that runs during
 * play. Animation sheets come first, then the texts, sprites and particle systems that use them,
 * and the Rows array gathers these into the table the level build reads for layer 1. The last of a
 * sprite's three coordinates is its depth, and it decides what covers what, from the background at
 * 0.6 up to the load screen at 12.
 */
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "Opening", "layer1": the cutscene's stage. Its "pusher" is a plain sprite
// that the level script drives, falling under its own gravity force.
namespace Content {
namespace {

constexpr Animation IntroBack[] = {{"introBack", 1, 1, {One}}};
constexpr Animation IntroBorder[] = {{"introBorder", 1, 1, {One}}};
constexpr Animation FadeBlack[] = {{"FADE_BLACK", 1, 1, {One}}};
constexpr Animation Filler[] = {{"filler2", 1, 1, {One}}};
// Each pair is a number of frames and the time each one is shown. SHELLSTUCK1 fills its 2 by 2
// sheet with 1 + 3 = 4 frames and takes 0.5 + 3 x 0.05 = 0.65 in total.
constexpr Animation Shell[] = {{"SHELLSTUCK1", 2, 2, {{1, 0.5f}, {3, 0.05f}}}, {"DETONATE", 3, 2, {{6, 0.08f}}}};
// Animations are picked by position, here from 0 for "idleOPEN" to 7 for "Jump", so an entry
// inserted in the middle shifts the ones after it. The runs of "shootOPEN" add up to 3 + 1 + 4 + 1
// = 9 frames, the whole 3 by 3 sheet.
constexpr Animation Pusher[] = {
    {"idleOPEN", 3, 2, {{1, 0.6f}, {5, 0.3f}}},
    {"lookOPEN", 2, 2, {{4, 0.5f}}},
    {"runOPEN", 3, 2, {{6, 0.1f}}},
    {"lookAtArmOPEN", 2, 2, {{1, 1.0f}, {1, 0.1f}, {1, 0.5f}}},
    {"lookOPENflip", 2, 2, {{4, 0.5f}}},
    {"runOPENflip", 3, 2, {{6, 0.1f}}},
    {"shootOPEN", 3, 3, {{3, 0.2f}, {1, 1.5f}, {4, 0.05f}, {1, 1.0f}}},
    {"Jump", 1, 1, {One}},
};
constexpr Animation TeamLogo[] = {{"TEAM LOGO", 1, 1, {One}}};
constexpr Animation TeamStencil[] = {{"TEAMLOGOFX", 1, 1, {One}}};
constexpr Animation LogoBackground[] = {{"LOGOBACKGROUND", 1, 1, {One}}};
constexpr Animation VantrelLogo[] = {{"VANTRELLOGO", 1, 1, {One}}};
constexpr Animation MarrowickLogo[] = {{"MARROWICKLOGO", 1, 1, {One}}};
constexpr Animation MarrowickBlur[] = {{"MARROWICKBLUR", 1, 1, {One}}};
constexpr Animation VantrelBlur[] = {{"VANTRELBLUR", 1, 1, {One}}};
constexpr Animation LoadScreen[] = {{"LOADSCREEN", 1, 1, {One}}};

constexpr Body Floating{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// Differs from Floating only in the last number, the gravity.
constexpr Body Falling{1.0f, 0.0f, 0.0f, 0.0f, 9.8f};

constexpr TextRow SpeakerText{"speaker_txt", "", "Speaker_txt", -328.0f, 179.0f, 0.8f};
// The pusher's lines ride on him a little above his helmet, so no word of
// theirs crosses his figure; the skip hint stands inside the border's frame.
constexpr TextRow PusherText{"pusher_txt", "", "GameLevelFont0", -147.0f, -105.0f, 0.8f};
constexpr TextRow SkipText{"skip", "Press ESC to Skip", "GameLevelFont0", -366.0f, 244.0f, 10.0f};

constexpr SpriteRow BackgroundRow = Plain("background", IntroBack, 76, 0.0f, 0.0f, 0.6f);
constexpr SpriteRow BorderRow = Plain("border", IntroBorder, 83, 0.0f, 0.0f, 0.7f);
// Uses the same sheet as "fadeBlack" below, but at 0.7 it lies behind the pusher, while the other
// at 1.0 covers the whole stage and leaves only the logos, the skip text and the load screen above
// it.
constexpr SpriteRow BlackBackRow = Plain("blackback", FadeBlack, 5, 0.0f, 0.0f, 0.7f);
constexpr SpriteRow FillerRow = Physical(Scaled(Plain("filler", Filler, 109, -30.0f, -550.0f, 0.7f), 1.0f, 1.2f), Floating);
constexpr SpriteRow ShellRow = Plain("shell", Shell, 110, 128.0f, -269.0f, 0.7f);
// At 0.71 he stands just in front of the shell at 0.7 and of his own trail at 0.69.
constexpr SpriteRow PusherRow = Physical(Plain("pusher", Pusher, 111, 112.0f, -147.0f, 0.71f), Falling);
constexpr SpriteRow TeamLogoRow = Hidden(Plain("team_logo", TeamLogo, 112, 0.0f, 0.0f, 0.8f));
constexpr SpriteRow TeamStencilRow = Plain("teamStencil", TeamStencil, 113, 0.0f, 0.0f, 0.8f);
constexpr SpriteRow FadeBlackRow = Plain("fadeBlack", FadeBlack, 5, 0.0f, 0.0f, 1.0f);
constexpr SpriteRow LogoBackgroundRow = Plain("logoBG", LogoBackground, 114, 0.0f, 0.0f, 1.1f);
// The logos and their blurs wait one view width to the left. With the camera at x 0 the view
// starts at -400, so a picture up to 800 wide centred on -800 is still out of sight.
constexpr SpriteRow VantrelLogoRow = Plain("vantrelLogo", VantrelLogo, 115, -800.0f, 1.0f, 1.2f);
constexpr SpriteRow MarrowickLogoRow = Plain("marrowickLogo", MarrowickLogo, 116, -800.0f, 0.0f, 1.2f);
// Each blur has the x and y of its logo and lies 0.1 in front of it, so a pair has to be moved
// together.
constexpr SpriteRow MarrowickBlurRow = Plain("marrowickBlur", MarrowickBlur, 117, -800.0f, 0.0f, 1.3f);
constexpr SpriteRow VantrelBlurRow = Plain("vantrelBlur", VantrelBlur, 118, -800.0f, 1.0f, 1.3f);
// Negative zero, as given: it stands exactly where 0 would.
constexpr SpriteRow LoadScreenRow = Hidden(Plain("loadScreen", LoadScreen, 10, -0.0f, 0.0f, 12.0f));

using Play::Clear;
using Play::Unit;
using Play::White;

// At 64 a second the 128 particles are used up after 2 seconds, long before the first dies at 8,
// so the maximum and not the rate limits how many are seen.
constexpr ParticleRow Dust = Particles("particleSystem0", "Particle_Texture.png", 128)
                                 .Arc(0.0f, 360.0f)
                                 .Rate(64.0f, 64.0f)
                                 .StartColours(White, White)
                                 .EndColours(Clear, Clear)
                                 .Life(8.0f, 8.0f)
                                 .Speed(16.0f, 16.0f)
                                 .StartScales(Unit, Unit)
                                 .EndScales(Unit, Unit);
constexpr Rgba TrailStart{1.0f, 1.0f, 1.0f, 0.15f};
// The second StartColours replaces the alpha of 0.4 from Trail with 0.15. The maximum of 30 set
// there just fits its rate and longest life: 75 x 0.4 = 30.
constexpr ParticleRow PusherTrail =
    Play::Trail("pusherEff", "jump_blur1.png", 123.0f, -263.0f, 0.69f).StartColours(TrailStart, TrailStart);
// Gravity alone takes a particle 0.5 x 30 x 8 x 8 = 960 down in its life, more than the view's
// height of 600. About 100 x 8 = 800 are alive at once, well below the maximum.
constexpr ParticleRow LogoRain = Particles("logoFX", "pixel.png", 4096)
                                     .At(-271.0f, 236.0f, 0.7f)
                                     .Line(520.0f)
                                     .Rate(100.0f, 100.0f)
                                     .StartColours(White, White)
                                     .EndColours(White, White)
                                     .Life(8.0f, 8.0f)
                                     .StartScales(Unit, Unit)
                                     .EndScales(Unit, Unit)
                                     .Gravity(0.0f, -30.0f);
constexpr ParticleRow ForceField = ForceFieldFlash(-202.0f, -396.0f);

// A row declared above reaches the level only if it is listed here.
constexpr LayerRow Rows[] = {
    Row(SpeakerText),     Row(PusherText),       Row(SkipText),         Row(BackgroundRow),  Row(BorderRow),
    Row(BlackBackRow),    Row(FillerRow),        Row(ShellRow),         Row(PusherRow),      Row(TeamLogoRow),
    Row(TeamStencilRow),  Row(FadeBlackRow),     Row(LogoBackgroundRow), Row(VantrelLogoRow), Row(MarrowickLogoRow),
    Row(MarrowickBlurRow), Row(VantrelBlurRow),  Row(LoadScreenRow),    Row(Dust),           Row(PusherTrail),
    Row(LogoRain),        Row(ForceField),
};

}  // namespace

const LayerTable Opening::Layer1 = Table(Rows);

}  // namespace Content
