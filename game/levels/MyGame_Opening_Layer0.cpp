#include "MyGame_LevelTables.h"

// "Opening_HUD": the skip hint and the cutscene's seven sounds, all built
// silent and not looping; the level's start sets the looping of six itself.
namespace Content {
namespace {

// In the frame's lower left corner, inside it and clear of the pusher.
constexpr TextRow SpaceToSkip{"spaceToSkip", "Press Space To Fast Forward", "GameLevelFont0", -366.0f, -268.0f, 0.8f};
constexpr SoundRow Prison{"prisonFX", SoundClass::SoundFX, "pusherOpening.wav", 0.0f, 0.0f};
constexpr SoundRow Ambient{"ambient", SoundClass::SoundFX, "AmbientFX1loop.wav", 0.0f, 0.0f};
constexpr SoundRow Speaker{"speakerFX", SoundClass::SoundFX, "Speaker Static 1.wav", 0.0f, 0.0f};
constexpr SoundRow Shoot{"shootFX", SoundClass::SoundFX, "Shoot FX2.wav", 0.0f, 0.0f};
constexpr SoundRow ShellBlast{"shellDetFX", SoundClass::SoundFX, "ShellDetFX2.wav", 0.0f, 0.0f};
constexpr SoundRow PusherRun{"pusherRunFX", SoundClass::SoundFX, "PusherRunFX.wav", 0.0f, 0.0f};
constexpr SoundRow Gasp{"gaspFX", SoundClass::SoundFX, "Gasp FX.wav", 0.0f, 0.0f};

constexpr LayerRow Rows[] = {
    Row(SpaceToSkip), Row(Prison), Row(Ambient), Row(Speaker), Row(Shoot), Row(ShellBlast), Row(PusherRun), Row(Gasp),
};

}  // namespace

const LayerTable Opening::Layer0 = Table(Rows, true);

}  // namespace Content
