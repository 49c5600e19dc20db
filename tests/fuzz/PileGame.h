#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "OS_Headless.h"
#include "SavedGamePile.h"
#include "Vantrel_LevelFactory.h"

namespace Fuzz {

// One level, the saved-game pile, with its floor file in the scratch folder:
// the game the saved-game and replay targets run.
class PileLevelFactory : public Vantrel::LevelFactory {
 public:
  std::uint32_t GetLevelsCount() override { return 1; }
  Vantrel::Level* CreateLevel(std::uint32_t) override {
    auto* level = ENGINE_NEW Vantrel::Level();
    Scenes::SavedGamePile::Fill(*level, Scratch().string());
    return level;
  }
  void ResetLevelObjects() override {}
  bool GetLevelIndex(const Core::String&, int* index) override {
    if (index) *index = 0;
    return true;
  }
};

inline std::filesystem::path SaveFolder() { return OS::Headless::GetExecutableSaveFolder(); }

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input as a file of the save folder, replacing one of that name.
inline void WriteSaveFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(SaveFolder() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file the game wrote, whole and cut in half, as the seeds of a target.
inline Seeds WholeAndHalf(const std::string& name, const Bytes& written) {
  return {{name, written}, {name + "_half", Bytes(written.begin(), written.begin() + written.size() / 2)}};
}

}  // namespace Fuzz
