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

// How the generator voices a row: each look is one kind of sound, and
// `pitch` (hertz, the look's main tone or body) and `seconds` make rows of
// one look sound apart. Music and Ambient are seamless loops; the others
// rise from silence and die away into it. A Music row's piece is composed
// from the score the generator keeps for its group, which gives its key,
// tempo and length: such a row's pitch and seconds are 0.
enum class SoundLook {
  Shot,       // a crack of noise over a sinking thump
  Boom,       // a deep blast: rumbling noise and a sinking tone with a long tail
  Reload,     // two metal clicks, the second higher: a slide racked back and home
  Fizz,       // a hiss thinning out over a falling tone
  Footsteps,  // soft thuds, six a second, alternating feet
  Jump,       // a tone gliding up an octave, fast then slower
  Crunch,     // a crackle of breaking grains over a low thud
  Zap,        // a raw sawtooth buzz torn by crackles
  Chime,      // two bell notes a fifth apart
  Whistle,    // a tone falling away with a slight waver
  Thud,       // a short knock of body tone and dull noise
  Warble,     // a tone wobbling quickly in pitch
  Music,      // a looped piece for a band of a few instruments and drums
  Typing,     // key clicks at irregular intervals, a heavier one now and then
  Motor,      // a grinding low hum
  Blip,       // a short sine pip that drops slightly
  Creak,      // stick-slip pulses through a resonance
  Buzz,       // a steady electric hum with its harmonics and sparks
  Clank,      // a heavy metal hit with inharmonic ringing
  Rattle,     // many small metal links ticking
  Ambient,    // a looped drone with wind
  Static,     // band-limited crackling noise, as from a small speaker
  Gasp,       // a sharp breath in through a rising formant
  Flicker,    // a hum switching on and off irregularly with a tick at each switch
  DoorOpen,   // a long creak ending in a clank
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
    {SoundGroup::ShellAndGun, "shootFX", "Shell n Gun FX\\Shoot FX.wav", 1.0f, SoundLook::Shot, 140, 0.35f},
    {SoundGroup::ShellAndGun, "detFX", "Shell n Gun FX\\ShellDetFX2.wav", 1.0f, SoundLook::Boom, 70, 1.6f},
    {SoundGroup::ShellAndGun, "reloadFX", "Shell n Gun FX\\ReloadFX.wav", 1.0f, SoundLook::Reload, 2400, 0.35f},
    {SoundGroup::ShellAndGun, "dissipateFX", "Shell n Gun FX\\DissipateFX.wav", 1.0f, SoundLook::Fizz, 700, 0.6f},

    {SoundGroup::Pusher, "runFX", "PusherFX\\Run FX.wav", 1.0f, SoundLook::Footsteps, 110, 0.66f},
    {SoundGroup::Pusher, "jumpFX", "PusherFX\\Jump FX.wav", 1.0f, SoundLook::Jump, 260, 0.3f},
    {SoundGroup::Pusher, "crushedFX", "PusherFX\\Crushed FX.wav", 2.0f, SoundLook::Crunch, 80, 0.7f},
    {SoundGroup::Pusher, "electroFX", "PusherFX\\Electro FX.wav", 1.0f, SoundLook::Zap, 110, 0.9f},
    {SoundGroup::Pusher, "pickUpFX", "PusherFX\\PickUp FX.wav", 1.0f, SoundLook::Chime, 880, 0.5f},
    {SoundGroup::Pusher, "fallFX", "PusherFX\\Fall FX.wav", 1.0f, SoundLook::Whistle, 1200, 1.2f},

    {SoundGroup::Box, "box1FX", "ObjectFX\\BoxColl FX1.wav", 1.0f, SoundLook::Thud, 120, 0.2f},
    {SoundGroup::Box, "box2FX", "ObjectFX\\BoxColl FX2.wav", 0.5f, SoundLook::Thud, 150, 0.2f},
    {SoundGroup::Box, "box3FX", "ObjectFX\\BoxColl FX3.wav", 0.5f, SoundLook::Thud, 180, 0.2f},
    {SoundGroup::Box, "box4FX", "ObjectFX\\BoxColl FX4.wav", 0.5f, SoundLook::Thud, 210, 0.2f},
    {SoundGroup::Box, "boxVovoFX", "ObjectFX\\BoxVovo FX.wav", 1.0f, SoundLook::Warble, 330, 0.6f},
    {SoundGroup::Box, "boxCrushFX", "ObjectFX\\BoxCrush FX.wav", 1.0f, SoundLook::Crunch, 60, 0.8f},

    {SoundGroup::OddLevelMusic, "lvlFX", "LevelFX\\Odd Level FX.wav", 0.0f, SoundLook::Music, 0, 0.0f},
    {SoundGroup::EvenLevelMusic, "lvlFX", "LevelFX\\Even Level FX.wav", 0.0f, SoundLook::Music, 0, 0.0f},
    {SoundGroup::MenuMusic, "menuFX", "LevelFX\\Menu FX.wav", 0.0f, SoundLook::Music, 0, 0.0f},
    {SoundGroup::Typing, "typeFX", "LevelFX\\Typing FX.wav", 1.0f, SoundLook::Typing, 2200, 1.0f},

    {SoundGroup::Pillar, "pillar1FX", "ObjectFX\\Pillar FX1.wav", 0.3f, SoundLook::Motor, 55, 1.0f},
    {SoundGroup::Pillar, "pillar2FX", "ObjectFX\\Pillar FX2.wav", 0.3f, SoundLook::Motor, 65, 1.0f},

    {SoundGroup::Menu, "clickFX", "MenuFX\\click FX.wav", 3.0f, SoundLook::Blip, 1400, 0.06f},
    {SoundGroup::Menu, "overFX", "MenuFX\\over FX.wav", 1.5f, SoundLook::Blip, 900, 0.08f},

    {SoundGroup::Hinge, "hinge1FX", "ObjectFX\\HingeFX1.wav", 0.5f, SoundLook::Creak, 700, 0.6f},
    {SoundGroup::Hinge, "hinge2FX", "ObjectFX\\HingeFX2.wav", 0.5f, SoundLook::Creak, 800, 0.6f},
    {SoundGroup::Hinge, "hinge3FX", "ObjectFX\\HingeFX3.wav", 0.5f, SoundLook::Creak, 900, 0.6f},
    {SoundGroup::Hinge, "hinge4FX", "ObjectFX\\HingeFX4.wav", 0.5f, SoundLook::Creak, 1000, 0.6f},

    {SoundGroup::Electric, "electric2FX", "ObjectFX\\ElectricFX2.wav", 0.7f, SoundLook::Buzz, 100, 1.0f},
    {SoundGroup::Electric, "electric3FX", "ObjectFX\\ElectricFX3.wav", 0.7f, SoundLook::Buzz, 120, 1.0f},

    {SoundGroup::WeightPlatform, "WeightPlatFX", "ObjectFX\\WeightPlatFX.wav", 1.0f, SoundLook::Clank, 90, 0.9f},
    {SoundGroup::EndingBomb, "EndingBombFX", "Ending\\GoodEndingFinal.wav", 1.0f, SoundLook::Boom, 45, 3.0f},
    {SoundGroup::Chain, "chainFX", "ObjectFX\\ChainFX.wav", 1.0f, SoundLook::Rattle, 3000, 0.6f},
};

constexpr std::size_t SoundEffectCount = sizeof(SoundEffects) / sizeof(SoundEffects[0]);
static_assert(SoundEffectCount == 33);

}  // namespace GameAssets
