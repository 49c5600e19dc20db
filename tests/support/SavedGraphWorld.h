#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "FileGame.h"
#include "GameGraph.h"
#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"
#include "OwnerScripts.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace Testing {

// A game whose level's script links and unlinks its objects at random, one
// call a step, for checking that every save written loads back as the game
// was. Each call is one of the script calls that build, link or unlink
// engine objects (SavedGraphWorld::Calls), on objects the script picks from
// what the level holds and what it made since it started.
//
// The level: a front layer with two plain sprites, a text, a camera that
// the level's one viewport shows through, a particle system and a scripted
// sprite ("owner") that manages a copy of itself from its constructor, one
// from its start in a layer and one every fourth step; a back layer with a
// plain sprite; and, managed by the level, a layer and a viewport of no
// level for the calls that add one. Its scripts reach the game as the
// global "game" all scripts share.
class SavedGraphWorld {
 public:
  // The calls, in the order of the driver's table, each with how often a
  // step makes it: those that let objects go are rarer than those that
  // build, or few graphs would grow past a handful of objects.
  struct Call {
    const char* name;
    std::uint32_t weight;
  };
  static constexpr Call Calls[] = {
      {"clone", 4},    {"manage", 4},         {"mount", 3},        {"unmount", 1},        {"add to a layer", 3},
      {"destroy", 1},  {"remove", 1},         {"set a camera", 2}, {"level-managed", 2},  {"game-managed", 2},
      {"listener", 1}, {"set an emitter", 2}, {"add a layer", 1},  {"add a viewport", 1},
  };

  // The call `choice` picks, as often as its weight says: its place in the table.
  static std::uint32_t CallOf(std::uint32_t choice) {
    std::uint32_t total = 0;
    for (const Call& call : Calls) total += call.weight;
    choice %= total;
    std::uint32_t index = 0;
    while (choice >= Calls[index].weight) choice -= Calls[index++].weight;
    return index;
  }

  // The scripts go to `sub` below the game's scripts folder.
  explicit SavedGraphWorld(const std::string& sub)
      : folder(OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub)) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "driver.lua", std::ios::binary) << DriverScript;
    std::ofstream(folder / "owner.lua", std::ios::binary) << KeepsACopyOfItself << OwnerSteps;
    const Core::String driver((sub + "\\driver.lua").c_str());
    const Core::String owner((sub + "\\owner.lua").c_str());
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Graphs", [driver, owner](std::uint32_t) { return Build(driver, owner); }}};
    game = &harness.Start<FileGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                    Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    lua_State* L = Lua::GetState();
    game->VovoToLua(L);
    lua_setglobal(L, "game");
    harness.ClearReports();
  }
  ~SavedGraphWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    for (const std::string& name : written) {
      std::filesystem::remove(SaveFile(name), ignored);
    }
  }
  SavedGraphWorld(const SavedGraphWorld&) = delete;
  SavedGraphWorld& operator=(const SavedGraphWorld&) = delete;

  // The call `choice` picks, on the objects `a` and `b` pick, then one pass.
  void Play(std::uint32_t choice, std::uint32_t a, std::uint32_t b) {
    Vantrel::Level* level = game->GetCurrentLevel();
    LuaScript* driver = level ? level->GetScript() : nullptr;
    if (driver && driver->IsStarted()) {
      lua_State* thread = driver->GetThread();
      const std::pair<const char*, std::uint32_t> values[] = {{"call", CallOf(choice) + 1}, {"a", a}, {"b", b}};
      for (const auto& [name, value] : values) {
        lua_pushnumber(thread, value);
        lua_setfield(thread, LUA_GLOBALSINDEX, name);
      }
      driver->CallHook("Play");
    }
    harness.RunPass();
  }

  // The game saved at once under `name` in the save folder, or loaded.
  bool Save(const std::string& name) {
    written.push_back(name);
    return game->SaveNow(name);
  }
  bool Load(const std::string& name) { return game->LoadNow(name); }
  std::string Graph() const { return GameGraph::Of(*game); }

  Harness::GameHarness harness;

 private:
  static std::filesystem::path SaveFile(const std::string& name) {
    return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + name);
  }

  static Vantrel::Sprite* Plain(Vantrel::Layer& layer, const char* name, float x) {
    auto* sprite = ENGINE_NEW Vantrel::Sprite();
    sprite->SetName(name);
    sprite->SetPosition(x, 0.0f);
    layer.AddGameObject(sprite);
    return sprite;
  }

  static Vantrel::Level* Build(const Core::String& driver, const Core::String& ownerScript) {
    auto* level = ENGINE_NEW Vantrel::Level();
    level->SetName("Graphs");
    auto* front = ENGINE_NEW Vantrel::Layer(1.0f);
    front->SetName("front");
    auto* back = ENGINE_NEW Vantrel::Layer(2.0f);
    back->SetName("back");
    level->AddLayer(front);
    level->AddLayer(back);
    Plain(*front, "a", 1.0f);
    Plain(*front, "b", 2.0f);
    Plain(*back, "c", 3.0f);
    auto* text = ENGINE_NEW Vantrel::Text();
    text->SetName("t");
    front->AddGameObject(text);
    auto* eye = ENGINE_NEW Vantrel::Camera(45.0f);
    eye->SetName("eye");
    front->AddGameObject(eye);
    auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
    viewport->SetName("main");
    viewport->SetCamera(eye);
    level->AddViewport(viewport);
    Vantrel::ParticleSystem* sparks = Vantrel::ParticleSystem::ParticleSystemFromTexture(
        Vantrel::Game::GetDirectory() + "\\Resources\\ParticleSystems\\Particle_Texture.png", 4, 16.0f,
        Math::Vector2D(0.0f, 0.0f));
    sparks->SetName("sparks");
    front->AddGameObject(sparks);
    auto* owner = ENGINE_NEW Vantrel::Sprite();
    owner->SetName("owner");
    owner->SetScript(ownerScript);
    owner->SetScripted(true);
    owner->RunScript(false);
    front->AddGameObject(owner);
    auto* spareLayer = ENGINE_NEW Vantrel::Layer(3.0f);
    spareLayer->SetName("spare");
    auto* spareView = ENGINE_NEW Vantrel::Viewport(0, 0, 400, 300);
    spareView->SetName("spare");
    level->AddManagedObject(spareLayer, "spareLayer");
    level->AddManagedObject(spareView, "spareView");
    level->SetScriptName(driver);
    level->RunScript();
    if (LuaScript* script = level->GetScript()) {
      script->SetGlobal("spareLayer", spareLayer);
      script->SetGlobal("spareView", spareView);
    }
    return level;
  }

  // The level's script: "Play" makes the call the globals "call", "a" and
  // "b" name, each protected, so that a call the engine refuses (a loop, an
  // object managed twice) leaves the next to run. The objects are picked
  // among those with the method a call needs.
  static constexpr const char* DriverScript = R"lua(
made = {}
serial = 0
local pool
local function Pool()
  pool = {}
  local function add(o) if o ~= nil then pool[#pool + 1] = o end end
  add(game)
  add(self)
  for l = 0, self:GetLayersCount() - 1 do
    local layer = self:GetLayer(l)
    add(layer)
    for _, o in ipairs(layer:GetGameObjects()) do
      add(o)
      if o.GetEmitter then add(o:GetEmitter()) end
      for m = 0, o:GetMountsCount() - 1 do add(o:GetMount(m)) end
    end
  end
  for v = 0, self:GetViewportsCount() - 1 do
    local viewport = self:GetViewport(v)
    add(viewport)
    add(viewport:GetCamera())
  end
  add(spareLayer)
  add(spareView)
  for _, o in ipairs(made) do add(o) end
end
local function Pick(n, method)
  local having = {}
  for _, o in ipairs(pool) do
    if method == nil or o[method] then having[#having + 1] = o end
  end
  if #having == 0 then error('nothing to pick') end
  return having[n % #having + 1]
end
local calls = {
  function() -- clone
    local copy = Pick(a, 'Clone'):Clone()
    serial = serial + 1
    if copy.SetPositionX then copy:SetPositionX(100 + serial) end
    made[#made + 1] = copy
  end,
  function() Pick(a, 'AddManagedObject'):AddManagedObject(Pick(b), 'm' .. b % 5) end,
  function() Pick(a, 'Mount'):Mount(Pick(b, 'Mount')) end,
  function()
    local support = Pick(a, 'GetMountsCount')
    local count = support:GetMountsCount()
    if count > 0 then support:UnMount(support:GetMount(b % count)) end
  end,
  function() self:GetLayer(b % self:GetLayersCount()):AddGameObject(Pick(a, 'Mount')) end,
  function() Pick(a, 'Destroy'):Destroy() end,
  function()
    local object = Pick(a, 'GetLayer')
    local layer = object:GetLayer()
    if layer then layer:RemoveGameObject(object) end
  end,
  function() Pick(a, 'SetCamera'):SetCamera(Pick(b, 'MakeActiveListener')) end,
  function() self:AddManagedObject(Pick(a), 'level' .. b % 3) end,
  function() game:AddManagedObject(Pick(a), 'game' .. b % 3) end,
  function() Pick(a, 'MakeActiveListener'):MakeActiveListener() end,
  function() Pick(a, 'SetEmitter'):SetEmitter(Pick(b, 'GetPositionAndDirection')) end,
  function() self:AddLayer(Pick(a, 'AddGameObject')) end,
  function() self:AddViewport(Pick(a, 'SetCamera')) end,
}
function Play()
  if not pcall(Pool) then return end
  pcall(calls[call])
end
)lua";

  // The scripted owner, besides a copy of itself managed from its
  // constructor (KeepsACopyOfItself): one of the first plain sprite of its
  // layer managed from its start, and one every fourth step.
  static constexpr const char* OwnerSteps = R"lua(
local function CopyOfA(x)
  local layer = self:GetLayer()
  if not layer then return nil end
  for _, o in ipairs(layer:GetGameObjects()) do
    if o:GetName() == 'a' then
      local copy = o:Clone()
      copy:SetPositionX(x)
      return copy
    end
  end
end
function OnStart()
  local copy = CopyOfA(500)
  if copy then self:AddManagedObject(copy, 'started') end
end
function Update()
  steps = (steps or 0) + 1
  if steps % 4 ~= 0 then return end
  local copy = CopyOfA(1000 + steps)
  if copy then self:AddManagedObject(copy, 'u' .. steps) end
end
)lua";

  const std::filesystem::path folder;
  FileGame* game = nullptr;
  std::vector<std::string> written;
};

}  // namespace Testing
