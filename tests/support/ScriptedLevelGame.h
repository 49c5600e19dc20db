#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FileGame.h"
#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace Testing {

// A booted game of one level, as a game built on the engine runs one: its
// one layer holds a plain sprite for each of `names`, and the level runs
// `script`, written to a folder of its own below the game's scripts folder.
// Scripts reach the game as the global "game" every script shares. The
// folder, and every file saved under a name from SaveName, go with it.
class ScriptedLevelGame {
 public:
  ScriptedLevelGame(const std::string& script, std::vector<std::string> names)
      : sub("zept_level_" + std::to_string(::getpid())),
        folder(OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub)) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "level.lua", std::ios::binary) << script;
    const Core::String scriptName((sub + "\\level.lua").c_str());
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Scripted", [scriptName, names = std::move(names)](std::uint32_t) { return Build(scriptName, names); }}};
    game = &harness.Start<FileGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                    Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    Share("game", game);
    harness.ClearReports();
  }
  ~ScriptedLevelGame() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    for (const std::string& name : saved) std::filesystem::remove(SaveFile(name), ignored);
  }
  ScriptedLevelGame(const ScriptedLevelGame&) = delete;
  ScriptedLevelGame& operator=(const ScriptedLevelGame&) = delete;

  // A global every script sees.
  static void Share(const char* name, Core::Object* object) {
    lua_State* L = Lua::GetState();
    object->VovoToLua(L);
    lua_setglobal(L, name);
  }

  static void Share(const char* name, const std::string& text) {
    lua_State* L = Lua::GetState();
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, name);
  }

  // A save name of this process, whose file goes with the game.
  std::string SaveName(const std::string& base) {
    saved.push_back(base + "_" + std::to_string(::getpid()));
    return saved.back();
  }
  static std::filesystem::path SaveFile(const std::string& name) {
    return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + name);
  }

  // The level script's global `name` as tostring gives it.
  std::string Global(const char* name) const {
    Vantrel::Level* level = game->GetCurrentLevel();
    LuaScript* script = level ? level->GetScript() : nullptr;
    if (!script) return "no script";
    lua_State* thread = script->GetThread();
    lua_getglobal(thread, "tostring");
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    lua_call(thread, 1, 1);
    std::string value = lua_tostring(thread, -1);
    lua_pop(thread, 1);
    return value;
  }

  Vantrel::Layer& GetLayer() const { return *game->GetCurrentLevel()->GetLayer(0); }

  Harness::GameHarness harness;
  FileGame* game = nullptr;

 private:
  static Vantrel::Level* Build(const Core::String& scriptName, const std::vector<std::string>& names) {
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    level->AddLayer(layer);
    for (const std::string& name : names) {
      auto* sprite = ENGINE_NEW Vantrel::Sprite();
      sprite->SetName(name.c_str());
      layer->AddGameObject(sprite);
    }
    level->SetScriptName(scriptName);
    level->RunScript();
    return level;
  }

  std::string sub;
  std::filesystem::path folder;
  std::vector<std::string> saved;
};

}  // namespace Testing
