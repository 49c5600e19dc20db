/*
 * Writes the sound files to disk, the test sounds through one entry point and the game's own
 * through the other. Both walk a table, have the synthesiser fill one reused byte buffer per sound
 * and hand it to a shared writer that makes the folders and replaces the file. The game's sounds
 * are checked against the level rows and the music scores before the first is written. A failure
 * after that stops the run and leaves the files already made in place.
 */
#include "AssetGen_SoundGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetGen_SoundLevelRows.h"
#include "AssetGen_SoundSynth.h"
#include "AssetGen_SoundTable.h"
#include "OS_Path.h"

namespace AssetGen {
namespace {

bool WriteSoundFile(const Context& context, const std::string& enginePath, const std::vector<std::uint8_t>& bytes) {
  const std::string path = context.EnginePath(enginePath.c_str());
  if (!MakeParentFolders(path)) return false;
  std::ofstream out(OS::NativePath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that did not open fails this test too, so the opening needs no check of its own.
  if (!out) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool GenerateTestSounds(const Context& context) {
  std::vector<std::uint8_t> bytes;
  for (const TestSound& sound : TestSounds) {
    // A build tree from before keeps no copy among the game's sounds.
    std::error_code ignored;
    // The overload with an error code keeps a file that is not there from throwing.
    std::filesystem::remove(OS::NativePath(context.EnginePath((std::string(FormerTestSoundFolder) + sound.fileName).c_str())),
                            ignored);
    if (!SynthesiseTestSound(sound, bytes)) {
      std::fprintf(stderr, "assetgen: the encoder refused %s\n", sound.fileName);
      return false;
    }
    if (!WriteSoundFile(context, std::string(TestSoundFolder) + sound.fileName, bytes)) return false;
  }
  return true;
}

// Both checks run to their end before giving up, so one run names every missing voice and score,
// and nothing is written until both pass.
bool GenerateSoundEffects(const Context& context) {
  bool voiced = true;
  ForEachLevelRow([&](const Content::LayerRow& row) {
    if (row.sound && !LevelSoundVoiceOf(row.sound->file)) {
      std::fprintf(stderr, "assetgen: no voice for the level sound \"%s\"\n", row.sound->file);
      voiced = false;
    }
  });
  const std::vector<SoundFile> files = GameSoundFiles();
  for (const SoundFile& file : files) {
    if (file.look == GameAssets::SoundLook::Music && !file.piece) {
      std::fprintf(stderr, "assetgen: no score for the music \"%s\"\n", file.enginePath.c_str());
      voiced = false;
    }
  }
  if (!voiced) return false;
  std::vector<std::uint8_t> bytes;
  std::string fault;
  for (const SoundFile& file : files) {
    if (!SynthesiseGameSound(file, bytes, fault)) {
      std::fprintf(stderr, "assetgen: the score of %s does not read: %s\n", file.enginePath.c_str(), fault.c_str());
      return false;
    }
    if (!WriteSoundFile(context, file.enginePath, bytes)) return false;
  }
  return true;
}

}  // namespace AssetGen
