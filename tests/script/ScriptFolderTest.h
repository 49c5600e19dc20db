#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

#include "Core_File.h"
#include "HeadlessTest.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OS_MessageBox.h"
#include "OS_Path.h"
#include "Vantrel_RunningGame.h"

// A script that leaves a letter in its global "log" for every hook it gets.
constexpr const char* HookLog = R"lua(
log = ""
function Constructor() log = log .. "C" end
function OnStart() log = log .. "S" end
function Update(dt) log = log .. "U" .. dt end
function OnEnd() log = log .. "E" end
function Destroy() log = log .. "D" end
function Save() log = log .. "W" end
function Load() log = log .. "R" end
function OnClone(source) log = log .. "K" cloneSource = source end
)lua";

// An open script state, with the script files of a test in a folder of their
// own below the game's scripts folder, named as their owners name them.
// Message boxes are counted, not shown.
class ScriptFolderTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    shownBoxes = 0;
    previousBox = OS::SetMessageBoxReporter(&CountBox);
    ASSERT_TRUE(Lua::OpenState());
    sub = "zept_scripts_" + std::to_string(getpid());
    folder = OS::NativePath(Vantrel::RunningGame::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    Lua::CloseState();
    OS::SetMessageBoxReporter(previousBox);
    std::filesystem::remove_all(folder);
    if (!outside.empty()) std::filesystem::remove(outside);
    if (!linkedOutside.empty()) std::filesystem::remove_all(linkedOutside);
    HeadlessTest::TearDown();
  }

  // Writes the script and answers the name an owner gives it.
  std::string Write(const std::string& file, const std::string& text) {
    std::ofstream(folder / file, std::ios::binary) << text;
    return sub + "\\" + file;
  }

  // A script just outside the folder, and the names that would reach it or
  // another file outside: none may run, whether named directly or by a
  // record. Links in the folder lead to a script and a folder outside
  // Resources, and to a script there that is not there yet.
  std::vector<std::string> NamesLeavingTheFolder() {
    outside = folder.parent_path().parent_path() / (sub + "_outside.lua");
    std::ofstream(outside, std::ios::binary) << HookLog;
    linkedOutside = std::filesystem::temp_directory_path() / (sub + "_linked");
    std::filesystem::create_directories(linkedOutside);
    std::ofstream(linkedOutside / "hooks.lua", std::ios::binary) << HookLog;
    const std::pair<const char*, std::filesystem::path> links[] = {
        {"linked.lua", linkedOutside / "hooks.lua"},
        {"linked", linkedOutside},
        {"dangling.lua", linkedOutside / "later.lua"},
    };
    for (const auto& [link, target] : links) {
      if (!std::filesystem::is_symlink(std::filesystem::symlink_status(folder / link))) {
        std::filesystem::create_symlink(target, folder / link);
      }
    }
    return {
        "..\\" + sub + "_outside.lua",
        sub + "\\..\\..\\" + sub + "_outside.lua",
        "/etc/passwd",
        "\\" + sub + "\\hooks.lua",
        "C:\\hooks.lua",
        "",
        sub + "\\linked.lua",
        sub + "\\linked\\hooks.lua",
        sub + "\\dangling.lua",
    };
  }

  static std::string Global(const LuaScript* script, const char* name) { return ScriptTest::GlobalText(script, name); }

  // The engine object a global of the script holds, else null.
  static void* UserdataObject(const LuaScript* script, const char* name) {
    if (!script) return nullptr;
    lua_State* thread = script->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    void* pointer = lua_type(thread, -1) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(thread, -1)) : nullptr;
    lua_pop(thread, 1);
    return pointer;
  }

  // A reader of what `file` holds.
  static Core::MemoryFile ReadBack(Core::MemoryFile& file) {
    return Core::MemoryFile(file.GetBuffer().bytes.data(), file.GetBuffer().GetSize());
  }

  static inline int shownBoxes = 0;
  std::filesystem::path folder;
  std::filesystem::path outside;
  std::filesystem::path linkedOutside;
  std::string sub;

 private:
  static OS::MessageResult CountBox(const OS::MessageBoxRequest&) {
    ++shownBoxes;
    return OS::MessageResult::Ok;
  }
  OS::MessageBoxReporter previousBox = nullptr;
};
