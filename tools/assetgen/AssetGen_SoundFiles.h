#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AssetGen_MusicScores.h"
#include "MyGame_ContentRows.h"
#include "MyGame_SoundEffects.h"

// Every sound file the game opens: the group files of the game's sound table
// and the files its level rows name below "\Resources\Sounds\". Those rows
// are content, not a voice, so the voice of each such file is given here by
// its name; the generator refuses a level row whose file has none, so a name
// cannot be added to the levels without its sound.
namespace AssetGen {

using GameAssets::SoundLook;

// Where a level row's file lies, before its name.
constexpr const char* LevelSoundFolder = "\\Resources\\Sounds\\";

struct LevelSoundVoice {
  const char* fileName;  // exactly as the level rows spell it
  SoundLook look;
  float pitch;
  float seconds;
};

constexpr LevelSoundVoice LevelSoundVoices[] = {
    {"pusherOpening.wav", SoundLook::DoorOpen, 600, 2.4f},
    {"AmbientFX1loop.wav", SoundLook::Ambient, 55, 8.0f},
    {"Speaker Static 1.wav", SoundLook::Static, 1200, 2.0f},
    {"Shoot FX2.wav", SoundLook::Shot, 110, 0.45f},
    {"ShellDetFX2.wav", SoundLook::Boom, 60, 1.8f},
    {"PusherRunFX.wav", SoundLook::Footsteps, 95, 1.0f},
    {"Gasp FX.wav", SoundLook::Gasp, 900, 0.8f},
    {"lightFlicker1.wav", SoundLook::Flicker, 120, 1.2f},
    {"Laptop Keyboard short_2.wav", SoundLook::Typing, 2600, 1.5f},
    {"Laptop Keyboard short_2_0.wav", SoundLook::Typing, 2500, 1.5f},
};

// The voice of a level row's file, spelled exactly; null for none.
inline const LevelSoundVoice* LevelSoundVoiceOf(const char* fileName) {
  for (const LevelSoundVoice& voice : LevelSoundVoices) {
    if (Content::SameText(voice.fileName, fileName)) return &voice;
  }
  return nullptr;
}

// Whether the file is made to loop without a seam; a loop is long enough
// that the sound engine streams it, every other file short enough to be held
// whole.
constexpr bool IsLoop(SoundLook look) { return look == SoundLook::Music || look == SoundLook::Ambient; }

// PCM bytes at and above which the sound engine streams a file.
constexpr std::size_t StreamingBytes = 262144;
constexpr int SoundRate = 22050;

// One file to make: its engine path below the executable's folder and its
// voice, or for music the piece its group plays (null for a group without one).
struct SoundFile {
  std::string enginePath;
  SoundLook look;
  float pitch;
  float seconds;
  const Music::Piece* piece = nullptr;
};

// The group files in their table's order, then the level rows' files.
inline std::vector<SoundFile> GameSoundFiles() {
  std::vector<SoundFile> files;
  for (const GameAssets::SoundEffect& effect : GameAssets::SoundEffects) {
    const Music::Piece* piece = effect.look == SoundLook::Music ? Music::PieceFor(effect.group) : nullptr;
    files.push_back({std::string(GameAssets::SoundEffectFolder) + effect.subPath, effect.look, effect.pitch,
                     effect.seconds, piece});
  }
  for (const LevelSoundVoice& voice : LevelSoundVoices) {
    files.push_back({std::string(LevelSoundFolder) + voice.fileName, voice.look, voice.pitch, voice.seconds,
                     nullptr});
  }
  return files;
}

}  // namespace AssetGen
