#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "OS_Path.h"
#include "Vantrel_RunningGame.h"

// A saved game in the game's save folder: its name, a stem and the process
// id, so that runs side by side do not meet, and its path. The file goes
// with it.
class SavedGameFile {
 public:
  explicit SavedGameFile(const std::string& stem)
      : name(stem + "_" + std::to_string(getpid())),
        path(OS::NativePath(Vantrel::RunningGame::GetDirectory().ToStdString() + "\\Saves\\" + name)) {}
  ~SavedGameFile() { std::filesystem::remove(path); }
  SavedGameFile(const SavedGameFile&) = delete;
  SavedGameFile& operator=(const SavedGameFile&) = delete;

  const std::string name;
  const std::filesystem::path path;
};
