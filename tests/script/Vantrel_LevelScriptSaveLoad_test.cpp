#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "Lua_ScriptEngine.h"
#include "MyGame_AnimationSheets.h"
#include "OS_Path.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// A level driven wholly by its script: the constructor makes the object that
// keeps the script's state in saved games, the start makes the hero from the
// level's template and gives it a body, every step the arrow keys set its
// velocity and count the moves, S saves the game and L loads it. The save
// and load hooks note what they wrote and read.
constexpr const char* LevelScript = R"lua(
moves = 0
local function find(name) return self:GetGameObjectsByName(name)[1] end
function Constructor()
  state = find("template"):Clone()
  self:AddManagedObject(state, "state")
  constructed = (constructed or 0) + 1
end
function OnStart()
  if find("hero") then return end
  local hero = find("template"):Clone()
  hero:SetName("hero")
  hero:SetPosition(0, 0)
  self:GetLayer(0):AddGameObject(hero)
  local mass = hero:GetMassProperties()
  mass:SetMass(2)
  mass:SetInertia(50)
  bodied = hero:AddPhysicalProperties(mass, 0)
end
function Update(dt)
  local keys = game and game:GetKeyboard()
  local hero = find("hero")
  if not keys or not hero then return end
  local v = CreateVector()
  if keys:IsPressed(RIGHT) then v.X = 120 moves = moves + 1 end
  if keys:IsPressed(UP) then v.Y = 60 moves = moves + 1 end
  hero:SetVelocity(v)
  state:SetPositionX(moves)
  if keys:IsTriggered(SAVE) then game:Save("level_script_fixture") end
  if keys:IsTriggered(LOAD) then game:Load("level_script_fixture") end
end
function OnEnd() ended = (ended or 0) + 1 end
function Save()
  local hero = find("hero")
  savedMoves, savedX, savedY = moves, hero:GetPositionX(), hero:GetPositionY()
end
function Load()
  moves = state:GetPositionX()
  local hero = find("hero")
  loadedX, loadedY = hero:GetPositionX(), hero:GetPositionY()
end
)lua";

class LevelScriptSaveLoadTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    sub = "zept_fixture_" + std::to_string(getpid());
    folder = OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "level.lua", std::ios::binary) << LevelScript;
    harness = std::make_unique<Harness::GameHarness>();
    const Core::String scriptName((sub + "\\level.lua").c_str());
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Scripted", [scriptName](std::uint32_t) {
                                                            return Build(scriptName);
                                                          }}};
    game = &harness->Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                          Harness::GameHarness::DefaultSettings(), 0);
    harness->Boot();
  }
  void TearDown() override {
    harness.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::remove(OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() +
                                           "\\Saves\\level_script_fixture"));
    HeadlessTest::TearDown();
  }

  // One layer holding the template: an animated sprite without a body.
  static Vantrel::Level* Build(const Core::String& scriptName) {
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    level->AddLayer(layer);
    const Core::SmartPtr<Vantrel::SpriteAnimation> animation(ENGINE_NEW Vantrel::SpriteAnimation(
        Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + GameAssets::FrameGridSheet::FileName,
        GameAssets::FrameGridSheet::Columns, GameAssets::FrameGridSheet::Rows, {0.1f, 0.2f, 0.1f}));
    auto* sprite = ENGINE_NEW Vantrel::Sprite({animation});
    sprite->SetName("template");
    sprite->SetPosition(-300.0f, 200.0f);
    layer->AddGameObject(sprite);
    // A level's builder starts its script, as it would add its objects.
    level->SetScriptName(scriptName);
    level->RunScript();
    return level;
  }

  // The game and the key codes, as shared globals every script sees. The
  // keyboard takes the first keys at once instead of waiting for a start
  // with every key up.
  void GiveScriptsTheGame() {
    game->GetKeyboard()->CancelWait();
    lua_State* L = Lua::GetState();
    game->VovoToLua(L);
    lua_setglobal(L, "game");
    const std::pair<const char*, int> keys[] = {{"RIGHT", Input::KeyCode::Right},
                                                {"UP", Input::KeyCode::Up},
                                                {"SAVE", Input::KeyCode::Letter('S')},
                                                {"LOAD", Input::KeyCode::Letter('L')}};
    for (const auto& [name, code] : keys) {
      lua_pushnumber(L, code);
      lua_setglobal(L, name);
    }
  }

  static std::string Global(const char* name) {
    Vantrel::Level* level = Vantrel::Game::GetInstance()->GetCurrentLevel();
    LuaScript* script = level ? level->GetScript() : nullptr;
    if (!script) return "no script";
    lua_State* thread = script->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    lua_getglobal(thread, "tostring");
    lua_insert(thread, -2);
    lua_call(thread, 1, 1);
    std::string value = lua_tostring(thread, -1);
    lua_pop(thread, 1);
    return value;
  }

  void Hold(int code, int steps) {
    harness->PressKey(code);
    harness->RunPasses(steps);
    harness->ReleaseKey(code);
    harness->RunPass();
  }

  std::filesystem::path folder;
  std::string sub;
  std::unique_ptr<Harness::GameHarness> harness;
  Vantrel::Game* game = nullptr;
};

TEST_F(LevelScriptSaveLoadTest, TheLoadedRunGoesOnFromWhatItSaved) {
  GiveScriptsTheGame();
  EXPECT_EQ(Global("constructed"), "1");
  EXPECT_EQ(Global("bodied"), "true");
  auto* hero = Vantrel::FindObjectByName<Vantrel::Sprite>("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero->GetPhysicsId(), 0u);

  Hold(Input::KeyCode::Right, 20);
  Hold(Input::KeyCode::Up, 10);
  EXPECT_EQ(Global("moves"), "30");
  EXPECT_GT(hero->GetPositionX(), 0.0f);
  EXPECT_GT(hero->GetPositionY(), 0.0f);

  Hold(Input::KeyCode::Letter('S'), 1);
  ASSERT_EQ(Global("savedMoves"), "30");
  const std::string savedX = Global("savedX");
  const std::string savedY = Global("savedY");

  // The run goes on past the save, then comes back to it.
  Hold(Input::KeyCode::Right, 15);
  EXPECT_EQ(Global("moves"), "45");
  Hold(Input::KeyCode::Letter('L'), 1);

  EXPECT_EQ(Global("moves"), "30");
  EXPECT_EQ(Global("loadedX"), savedX);
  EXPECT_EQ(Global("loadedY"), savedY);
  EXPECT_EQ(Global("constructed"), "1");  // the loaded level's own script, constructed once
  hero = Vantrel::FindObjectByName<Vantrel::Sprite>("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero->GetPhysicsId(), 0u);
  // The pass after a load measures no time; then the keys move the loaded hero.
  harness->RunPass();
  const float x = hero->GetPositionX();
  Hold(Input::KeyCode::Right, 5);
  EXPECT_GT(hero->GetPositionX(), x);
  EXPECT_EQ(Global("moves"), "35");
}

}  // namespace
