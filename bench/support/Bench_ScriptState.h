#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Lua_ScriptEngine.h"

namespace Bench {

// The script state a script benchmark runs in, opened with a step budget its
// loops never spend, and a scratch folder of its own for the script files it
// writes and runs. `backstop`: the CPU-time backstop armed for each
// outermost entry, as in the game.
class ScriptState {
 public:
  explicit ScriptState(const char* folderName, bool backstop = true) {
    Lua::Limits limits;
    if (!backstop) limits.cpuTimeLimit = 0;
    limits.stepCpuBudget = 1e6;
    Lua::OpenState(limits);
    folder = std::filesystem::temp_directory_path() / (folderName + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
  }
  ~ScriptState() {
    Lua::CloseState();
    std::filesystem::remove_all(folder);
  }
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;

  // The script `text`, written to the file `name` and run; null when it
  // could not be made.
  LuaScript* Start(const char* name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    LuaScript* script = CreateScript();
    if (script) script->Run(path.string().c_str());
    return script;
  }

 private:
  std::filesystem::path folder;
};

}  // namespace Bench
