#pragma once

#include <cstddef>

namespace GameAssets {

// The game's sound effects and music, one row per sound object the group
// creators make. The creators make their objects from these rows, and the
// asset generator synthesises one file per row from them, so a name or a
// path cannot drift between the game and its files. Every file is found as
// the executable's folder + SoundEffectFolder + the row's sub-path.
constexpr const char* SoundEffectFolder = "\\Resources\\FX\\";

// The creator that makes a row. The level music is three groups, one per
// kind of level; the typing sound comes after whichever of them is made.
enum class SoundGroup {
  ShellAndGun,
  Pusher,
  Box,
  OddLevelMusic,
  EvenLevelMusic,
  MenuMusic,
  Typing,
  Pillar,
  Menu,
  Hinge,
  Electric,
  WeightPlatform,
  EndingBomb,
  Chain,
};

// How the generator voices a row; `pitch` and `seconds` make rows of one
// look sound apart.
enum class SoundLook {
  Tone,          // a bell-like sine that dies away
  RisingSweep,   // a tone gliding up an octave
  FallingSweep,  // a tone gliding down an octave
  Noise,         // a low-passed burst, darker for a lower pitch
  Buzz,          // a square wave with a tremolo: motors and sparks
  Ticks,         // short clicks at `pitch` / 100 a second: steps, keys, links
  Music,         // a looped arpeggio over a minor triad on `pitch`
};

struct SoundEffect {
  SoundGroup group;
  const char* name;     // the object's name, by which the game finds it
  const char* subPath;  // below SoundEffectFolder
  float volume;         // until the sound objects' own hook takes over
  SoundLook look;
  float pitch;  // hertz
  float seconds;
};

constexpr SoundEffect SoundEffects[] = {
    {SoundGroup::ShellAndGun, "shootFX", "Shell n Gun FX\\Shoot FX.wav", 1.0f, SoundLook::FallingSweep, 900, 0.2f},
    {SoundGroup::ShellAndGun, "detFX", "Shell n Gun FX\\ShellDetFX2.wav", 1.0f, SoundLook::Noise, 120, 0.6f},
    {SoundGroup::ShellAndGun, "reloadFX", "Shell n Gun FX\\ReloadFX.wav", 1.0f, SoundLook::RisingSweep, 300, 0.25f},
    {SoundGroup::ShellAndGun, "dissipateFX", "Shell n Gun FX\\DissipateFX.wav", 1.0f, SoundLook::FallingSweep, 600,
     0.4f},

    {SoundGroup::Pusher, "runFX", "PusherFX\\Run FX.wav", 1.0f, SoundLook::Ticks, 1000, 0.3f},
    {SoundGroup::Pusher, "jumpFX", "PusherFX\\Jump FX.wav", 1.0f, SoundLook::RisingSweep, 250, 0.2f},
    {SoundGroup::Pusher, "crushedFX", "PusherFX\\Crushed FX.wav", 2.0f, SoundLook::Noise, 90, 0.5f},
    {SoundGroup::Pusher, "electroFX", "PusherFX\\Electro FX.wav", 1.0f, SoundLook::Buzz, 110, 0.6f},
    {SoundGroup::Pusher, "pickUpFX", "PusherFX\\PickUp FX.wav", 1.0f, SoundLook::Tone, 1320, 0.3f},
    {SoundGroup::Pusher, "fallFX", "PusherFX\\Fall FX.wav", 1.0f, SoundLook::FallingSweep, 500, 0.8f},

    {SoundGroup::Box, "box1FX", "ObjectFX\\BoxColl FX1.wav", 1.0f, SoundLook::Noise, 150, 0.15f},
    {SoundGroup::Box, "box2FX", "ObjectFX\\BoxColl FX2.wav", 0.5f, SoundLook::Noise, 170, 0.15f},
    {SoundGroup::Box, "box3FX", "ObjectFX\\BoxColl FX3.wav", 0.5f, SoundLook::Noise, 190, 0.15f},
    {SoundGroup::Box, "box4FX", "ObjectFX\\BoxColl FX4.wav", 0.5f, SoundLook::Noise, 210, 0.15f},
    {SoundGroup::Box, "boxVovoFX", "ObjectFX\\BoxVovo FX.wav", 1.0f, SoundLook::Buzz, 70, 0.5f},
    {SoundGroup::Box, "boxCrushFX", "ObjectFX\\BoxCrush FX.wav", 1.0f, SoundLook::Noise, 60, 0.5f},

    {SoundGroup::OddLevelMusic, "lvlFX", "LevelFX\\Odd Level FX.wav", 0.0f, SoundLook::Music, 220, 4.0f},
    {SoundGroup::EvenLevelMusic, "lvlFX", "LevelFX\\Even Level FX.wav", 0.0f, SoundLook::Music, 196, 4.0f},
    {SoundGroup::MenuMusic, "menuFX", "LevelFX\\Menu FX.wav", 0.0f, SoundLook::Music, 262, 4.0f},
    {SoundGroup::Typing, "typeFX", "LevelFX\\Typing FX.wav", 1.0f, SoundLook::Ticks, 2000, 0.5f},

    {SoundGroup::Pillar, "pillar1FX", "ObjectFX\\Pillar FX1.wav", 0.3f, SoundLook::Buzz, 55, 0.6f},
    {SoundGroup::Pillar, "pillar2FX", "ObjectFX\\Pillar FX2.wav", 0.3f, SoundLook::Buzz, 65, 0.6f},

    {SoundGroup::Menu, "clickFX", "MenuFX\\click FX.wav", 3.0f, SoundLook::Tone, 1000, 0.05f},
    {SoundGroup::Menu, "overFX", "MenuFX\\over FX.wav", 1.5f, SoundLook::Tone, 700, 0.08f},

    {SoundGroup::Hinge, "hinge1FX", "ObjectFX\\HingeFX1.wav", 0.5f, SoundLook::FallingSweep, 400, 0.3f},
    {SoundGroup::Hinge, "hinge2FX", "ObjectFX\\HingeFX2.wav", 0.5f, SoundLook::FallingSweep, 450, 0.3f},
    {SoundGroup::Hinge, "hinge3FX", "ObjectFX\\HingeFX3.wav", 0.5f, SoundLook::FallingSweep, 500, 0.3f},
    {SoundGroup::Hinge, "hinge4FX", "ObjectFX\\HingeFX4.wav", 0.5f, SoundLook::FallingSweep, 550, 0.3f},

    {SoundGroup::Electric, "electric2FX", "ObjectFX\\ElectricFX2.wav", 0.7f, SoundLook::Buzz, 120, 0.4f},
    {SoundGroup::Electric, "electric3FX", "ObjectFX\\ElectricFX3.wav", 0.7f, SoundLook::Buzz, 150, 0.4f},

    {SoundGroup::WeightPlatform, "WeightPlatFX", "ObjectFX\\WeightPlatFX.wav", 1.0f, SoundLook::Buzz, 80, 0.5f},
    {SoundGroup::EndingBomb, "EndingBombFX", "Ending\\GoodEndingFinal.wav", 1.0f, SoundLook::Noise, 50, 1.5f},
    {SoundGroup::Chain, "chainFX", "ObjectFX\\ChainFX.wav", 1.0f, SoundLook::Ticks, 1500, 0.4f},
};

constexpr std::size_t SoundEffectCount = sizeof(SoundEffects) / sizeof(SoundEffects[0]);
static_assert(SoundEffectCount == 33);

}  // namespace GameAssets
