#include "MyGame_HudTemplate.h"
#include "MyGame_LevelTables.h"
#include "MyGame_PlaySheets.h"

// "MainCredits", "layer1": a black backing, two copies of one nine-picture
// sheet that the level cross-fades ("bg2" made first, both at one z), the
// credits picture over them, the rights notice, the cover and the load
// screen. The sheet's 2 x 5 cells hold nine frames: the tenth is never cut.
namespace Content {
namespace {

constexpr Animation BlackBackground[] = {{"end2blackbg", 1, 1, {One}}};
constexpr Animation Pictures[] = {{"CREDITSBG2", 2, 5, {{9, 1.0f}}}};
constexpr Animation Foreground[] = {{"creditsForeground", 1, 1, {One}}};

// The credits screen's notice line, under the scrolling pictures.
constexpr TextRow Notice{"credits_txt", "\n\n(c) 2026 the Z.E.P.T. developers", "CreditsFont", -390.0f, -248.0f,
                         0.4f};

constexpr SpriteRow BlackBackgroundRow = Plain("blackbg", BlackBackground, 147, 0.0f, 0.0f, 0.0f);
constexpr SpriteRow Picture2Row = Plain("bg2", Pictures, 163, 0.0f, 0.0f, 0.2f);
constexpr SpriteRow Picture1Row = Plain("bg1", Pictures, 163, 0.0f, 0.0f, 0.2f);
constexpr SpriteRow ForegroundRow = Plain("creditsForeground", Foreground, 164, 0.0f, 0.0f, 0.3f);
constexpr SpriteRow FadeRow = AtZ(Hud::FadeBlack, 1.0f);
constexpr SpriteRow CursorRow = AtZ(Hud::MouseCursor, 5.0f);

constexpr LayerRow Rows[] = {
    Row(Notice),        Row(Play::Printer), Row(BlackBackgroundRow), Row(Picture2Row),     Row(Picture1Row),
    Row(ForegroundRow), Row(FadeRow),       Row(CursorRow),          Row(Hud::LoadScreen),
};
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 9);

}  // namespace

const LayerTable MainCredits::Layer1 = Table(Rows);

}  // namespace Content
