#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileGame.h"
#include "GameHarness.h"
#include "OS_Path.h"
#include "OwnerScripts.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace ScriptTest {

// A game whose scripted owners keep their state in managed objects, as the
// saved games of earlier versions of the record carried them
// (tests/fixtures/SavedGames holds such files). Its first level, "Keeper",
// holds a plain sprite, "template", a camera its viewport shows through,
// "eye", and "keeper", a sprite that manages a copy of itself from its
// constructor and moves it a step right every step. Its second, "Holder",
// holds "eye" and "holder", a camera that manages the layer it is in when
// it has one as its constructor runs (only when a record is read into it)
// and, asked by "Manage", any object. The scripts lie in a folder of a
// fixed name, "zept_keeper", below the game's scripts folder: the saved
// files name them there.
class KeeperGame {
 public:
  static constexpr const char* ScriptFolder = "zept_keeper";

  enum LevelIndex : std::uint32_t { Keeper, Holder };

  explicit KeeperGame(LevelIndex start)
      : folder(OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + ScriptFolder)) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keeper.lua", std::ios::binary) << Testing::KeepsACopyOfItself << KeeperSteps;
    std::ofstream(folder / "holder.lua", std::ios::binary) << Testing::ManagesItsLayer;
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Keeper", [](std::uint32_t) { return Build(Keeper); }},
                                                         {"Holder", [](std::uint32_t) { return Build(Holder); }}};
    game = &harness.Start<Testing::FileGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                             Harness::GameHarness::DefaultSettings(), start);
    harness.Boot();
  }
  ~KeeperGame() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  KeeperGame(const KeeperGame&) = delete;
  KeeperGame& operator=(const KeeperGame&) = delete;

  // Where the game's save of that name lies.
  static std::filesystem::path SaveFile(const std::string& name) {
    return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + name);
  }

  Harness::GameHarness harness;
  Testing::FileGame* game = nullptr;

 private:
  static Vantrel::GameObject* Scripted(Vantrel::GameObject* object, const char* name, const char* script) {
    object->SetName(name);
    object->SetScript((std::string(ScriptFolder) + "\\" + script).c_str());
    object->SetScripted(true);
    object->RunScript(false);
    return object;
  }

  static Vantrel::Level* Build(LevelIndex which) {
    auto* level = ENGINE_NEW Vantrel::Level();
    level->SetName(which == Keeper ? "Keeper" : "Holder");
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    layer->SetName("front");
    level->AddLayer(layer);
    if (which == Keeper) {
      auto* plain = ENGINE_NEW Vantrel::Sprite();
      plain->SetName("template");
      plain->SetPosition(-300.0f, 200.0f);
      layer->AddGameObject(plain);
      layer->AddGameObject(Scripted(ENGINE_NEW Vantrel::Sprite(), "keeper", "keeper.lua"));
    } else {
      layer->AddGameObject(Scripted(ENGINE_NEW Vantrel::Camera(45.0f), "holder", "holder.lua"));
    }
    auto* eye = ENGINE_NEW Vantrel::Camera(45.0f);
    eye->SetName("eye");
    layer->AddGameObject(eye);
    auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
    viewport->SetCamera(eye);
    level->AddViewport(viewport);
    return level;
  }

  static constexpr const char* KeeperSteps = R"lua(
function Update()
  if kept then kept:SetPositionX(kept:GetPositionX() + 1) end
end
function Load() loaded = kept and kept:GetPositionX() end
)lua";

  const std::filesystem::path folder;
};

}  // namespace ScriptTest
