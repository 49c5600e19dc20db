/*
 * Runs Lua scripts on levels and particle emitters and checks the hooks they receive, what a save
 * and a load do to them, and that names and closed states are handled as for game objects. A case
 * writes a script file, names it on an owner, calls RunScript and then reads the script's globals,
 * above all the log to which HookLog adds a letter as a hook runs. Emitters have two more
 * concerns: a script may place their particles, and a clone must get copies of the managed objects
 * along with a script of its own. Both fixtures are the same class under two names, so levels and
 * emitters share its helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Lua_ScriptEngine.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "ScriptFolderTest.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleEmitter.h"

namespace {

using Vantrel::Level;
using Vantrel::ParticleEmitter;
using Vantrel::PointEmitter;
using LevelHandle = Core::SmartPtr<Level>;
using EmitterHandle = Core::SmartPtr<ParticleEmitter>;

// Only names the file. Nothing runs until RunScript, so a case can call hooks on a level that has
// no script yet.
LevelHandle ScriptedLevel(const std::string& name) {
  LevelHandle level(ENGINE_NEW Level());
  level->SetScriptName(Core::String(name));
  return level;
}

template <typename Emitter = ParticleEmitter>
Core::SmartPtr<Emitter> ScriptedEmitter(const std::string& name) {
  // The handle keeps the exact emitter type, so a case that asks for PointEmitter can reach its
  // position and angles.
  Core::SmartPtr<Emitter> emitter(ENGINE_NEW Emitter());
  emitter->SetScriptName(Core::String(name));
  return emitter;
}

using LevelScriptTest = ScriptFolderTest;
using EmitterScriptTest = ScriptFolderTest;

TEST_F(LevelScriptTest, ALevelsScriptRunsFromItsFileAndReceivesItsHooks) {
  const std::string name = Write("level.lua", HookLog);
  const LevelHandle level = ScriptedLevel(name);
  level->OnStart();  // nothing runs before RunScript
  level->RunScript();
  LuaScript* script = level->GetScript();
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(UserdataObject(script, "self"), level.Get());
  level->OnStart();
  level->UpdateFrame(0.5f);
  level->OnEnd();
  // A single S: the OnStart called before RunScript left no trace and was not made up for later.
  EXPECT_EQ(Global(script, "log"), "CSU0.5E");

  // A second level naming the file reads it again rather than borrow the
  // first one's chunk: its script keeps the file's name.
  const LevelHandle second = ScriptedLevel(name);
  second->RunScript();
  ASSERT_NE(second->GetScript(), nullptr);
  // A script run from a kept chunk has an empty file name, as the emitter's copy below shows, so a
  // name here means the file was read.
  EXPECT_FALSE(second->GetScript()->GetFileName().empty());
  EXPECT_EQ(Global(second->GetScript(), "log"), "C");

  // Unloading takes the script along.
  level->Unload();
  EXPECT_EQ(level->GetScript(), nullptr);
  // The script still counted is the second level's; unloading the first took only its own.
  EXPECT_EQ(GetScriptCount(), 1u);
  EXPECT_EQ(shownBoxes, 0);
}

TEST_F(LevelScriptTest, ASavedLevelRunsItsScriptAgainOnLoad) {
  const LevelHandle saved = ScriptedLevel(Write("saved.lua", HookLog));
  saved->SetName(Core::String("Saved"));
  saved->RunScript();
  Core::MemoryFile file;
  saved->Save(file);
  // W comes from the save hook, which runs in the saved level's own script.
  EXPECT_EQ(Global(saved->GetScript(), "log"), "CW");
  const LevelHandle loaded(ENGINE_NEW Level());
  Core::MemoryFile in = ReadBack(file);
  loaded->Load(in);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(loaded->GetName(), Core::String("Saved"));
  ASSERT_NE(loaded->GetScript(), nullptr);
  // The load runs the file afresh, C, then calls the load hook, R; the saved log is not carried
  // over.
  EXPECT_EQ(Global(loaded->GetScript(), "log"), "CR");
  EXPECT_EQ(UserdataObject(loaded->GetScript(), "self"), loaded.Get());

  // A level whose script never ran saves no name, and its load runs none.
  const LevelHandle plain = ScriptedLevel(Write("unrun.lua", HookLog));
  Core::MemoryFile plainFile;
  plain->Save(plainFile);
  const LevelHandle plainLoaded(ENGINE_NEW Level());
  Core::MemoryFile plainIn = ReadBack(plainFile);
  plainLoaded->Load(plainIn);
  EXPECT_EQ(plainLoaded->GetScript(), nullptr);
  EXPECT_TRUE(plainLoaded->GetScriptName().empty());
}

// Names come from saved games: none may reach a file outside the scripts
// folder, whether the owner runs it directly or from a loaded record.
template <typename Owner>
void ExpectNoScriptOutsideTheFolder(const std::vector<std::string>& names, const std::string& inside) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Core::SmartPtr<Owner> direct(ENGINE_NEW Owner());
    direct->SetScriptName(Core::String(name));
    direct->RunScript();
    EXPECT_EQ(direct->GetScript(), nullptr);

    // The record of an owner whose script ran, naming the file.
    const Core::SmartPtr<Owner> source(ENGINE_NEW Owner());
    source->SetScriptName(Core::String(inside));
    source->RunScript();
    // Guards the check on the loaded owner: if no script had run here, the record might name none,
    // and the load would end without a script for the wrong reason.
    EXPECT_NE(source->GetScript(), nullptr);
    // Changed after the run, so that the record comes from an owner with a running script but
    // names a file outside the folder.
    source->SetScriptName(Core::String(name));
    Core::MemoryFile file;
    source->Save(file);
    const Core::SmartPtr<Owner> loaded(ENGINE_NEW Owner());
    Core::MemoryFile in(file.GetBuffer().bytes.data(), file.GetBuffer().GetSize());
    loaded->Load(in);
    EXPECT_EQ(loaded->GetScript(), nullptr);
  }
}

TEST_F(LevelScriptTest, LevelScriptNamesStayInsideTheScriptsFolder) {
  ExpectNoScriptOutsideTheFolder<Level>(NamesLeavingTheFolder(), Write("hooks.lua", HookLog));
  EXPECT_EQ(shownBoxes, 0);
}

// Places a particle at X = time, Y = 2, heading along negative Y. A time of 0.5 gives the point
// (0.5, 2) and the direction (0, -1), both unlike the values the cases pass in.
constexpr const char* Placing = R"lua(
function GetPositionAndDirection(time)
  local p = CreatePoint() p.X = time p.Y = 2
  local v = CreateVector() v.X = 0 v.Y = -1
  return p, v
end
)lua";

TEST_F(EmitterScriptTest, AnEmittersScriptRunsItsHooksAndPlacesParticles) {
  // Both texts go into one file, so a single script logs its hooks and places particles.
  const EmitterHandle emitter = ScriptedEmitter(Write("emitter.lua", std::string(HookLog) + Placing));
  Math::Point2D position(7.0f, 7.0f);
  Math::Vector2D direction(1.0f, 0.0f);
  emitter->GetPositionAndDirection(0.5f, position, direction);  // no script yet: unchanged
  EXPECT_EQ(position, Math::Point2D(7.0f, 7.0f));
  emitter->RunScript();
  ASSERT_NE(emitter->GetScript(), nullptr);
  EXPECT_TRUE(emitter->IsScriptRunning());
  EXPECT_TRUE(emitter->GetRunOnLoad());
  EXPECT_EQ(UserdataObject(emitter->GetScript(), "self"), emitter.Get());
  emitter->Update(0.25f);
  EXPECT_EQ(Global(emitter->GetScript(), "log"), "CU0.25");
  emitter->GetPositionAndDirection(0.5f, position, direction);
  EXPECT_EQ(position, Math::Point2D(0.5f, 2.0f));
  EXPECT_EQ(direction, Math::Vector2D(0.0f, -1.0f));

  // A shape keeps its own placement but still runs the script's "Update".
  const auto point = ScriptedEmitter<PointEmitter>(Write("point.lua", std::string(HookLog) + Placing));
  point->position = Math::Point2D(3.0f, 4.0f);
  // Equal bounds leave 90 degrees as the one possible angle, so the direction is known without
  // fixing a random choice.
  point->minimumAngle = point->maximumAngle = 90.0f;
  point->RunScript();
  point->Update(1.0f);
  EXPECT_EQ(Global(point->GetScript(), "log"), "CU1");
  point->GetPositionAndDirection(0.5f, position, direction);
  // Had the script's placement been used, the position would be (0.5, 2) and the direction's y
  // would be -1 instead of 1.
  EXPECT_EQ(position, Math::Point2D(3.0f, 4.0f));
  EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
  EXPECT_EQ(shownBoxes, 0);
}

// A placement the script cannot give leaves the particle where the system had it.
TEST_F(EmitterScriptTest, AFailedPlacementLeavesThePositionAndDirectionAsPassed) {
  // In turn: no such function, one that raises an error, one that returns a plain table where a
  // point belongs, and one that never returns. The last needs the engine's own limits to stop it,
  // or the test would hang.
  const char* scripts[] = {
      "x = 1",
      "function GetPositionAndDirection() error('no') end",
      "function GetPositionAndDirection() return { X = 1 }, CreateVector() end",
      "function GetPositionAndDirection() while true do end end",
  };
  int index = 0;
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    // The index gives each text a file of its own, fail0.lua to fail3.lua.
    const EmitterHandle emitter = ScriptedEmitter(Write("fail" + std::to_string(index++) + ".lua", text));
    emitter->RunScript();
    // The chunk itself runs well in all four cases; only the later call for a placement fails.
    ASSERT_NE(emitter->GetScript(), nullptr);
    const int height = emitter->GetScript()->GetStackHeight();
    Math::Point2D position(7.0f, 8.0f);
    Math::Vector2D direction(1.0f, 0.0f);
    emitter->GetPositionAndDirection(0.0f, position, direction);
    // Both values must survive together. The third script returns a good vector beside its bad
    // point, and that vector must not be taken alone.
    EXPECT_EQ(position, Math::Point2D(7.0f, 8.0f));
    EXPECT_EQ(direction, Math::Vector2D(1.0f, 0.0f));
    // Whatever a failed call leaves, be it an error message or unusable results, has to be popped,
    // or the stack would grow with each particle placed.
    EXPECT_EQ(emitter->GetScript()->GetStackHeight(), height);
  }
}

TEST_F(EmitterScriptTest, ACopyRestartsFromTheKeptChunkWithClonesOfTheManagedObjects) {
  const auto source = ScriptedEmitter<PointEmitter>(Write("clone.lua", HookLog));
  source->position = Math::Point2D(5.0f, 6.0f);
  source->RunScript();
  auto* helper = ENGINE_NEW PointEmitter(Math::Point2D(1.0f, 2.0f));
  // The name given here is also the global under which a script finds the object, as the copy's
  // script shows below.
  source->AddManagedObject(helper, Core::String("helper"));
  // Without the file, the copy's script can only come from the chunk the source kept.
  std::filesystem::remove(folder / "clone.lua");

  const Core::SmartPtr<PointEmitter> copy(source->Clone());
  LuaScript* script = copy->GetScript();
  ASSERT_NE(script, nullptr);
  EXPECT_NE(script, source->GetScript());
  EXPECT_TRUE(script->IsStarted());
  EXPECT_TRUE(script->GetFileName().empty());
  EXPECT_TRUE(copy->IsScriptRunning());
  EXPECT_EQ(copy->position, Math::Point2D(5.0f, 6.0f));
  // The copy gets the clone hook and not the constructor, so its log starts at K.
  EXPECT_EQ(Global(script, "log"), "K");
  EXPECT_EQ(UserdataObject(script, "self"), copy.Get());
  EXPECT_EQ(UserdataObject(script, "cloneSource"), source.Get());
  ASSERT_EQ(copy->GetManagedObjectsCount(), 1u);
  // The cast from a void pointer checks nothing; it relies on the global holding a clone of the
  // same type as the helper, a PointEmitter.
  auto* helperCopy = static_cast<PointEmitter*>(UserdataObject(script, "helper"));
  ASSERT_NE(helperCopy, nullptr);
  // The copy must manage a clone, not the source's own helper, so that neither emitter depends on
  // the other's objects.
  EXPECT_NE(helperCopy, helper);
  EXPECT_EQ(helperCopy->position, Math::Point2D(1.0f, 2.0f));
  copy->Update(1.0f);
  EXPECT_EQ(Global(script, "log"), "KU1");

  // Without a running script a copy gets none.
  const auto plain = ScriptedEmitter<PointEmitter>(Write("plain.lua", HookLog));
  const Core::SmartPtr<PointEmitter> plainCopy(plain->Clone());
  EXPECT_EQ(plainCopy->GetScript(), nullptr);
  EXPECT_EQ(plainCopy->GetManagedObjectsCount(), 0u);
  EXPECT_EQ(shownBoxes, 0);
}

TEST_F(EmitterScriptTest, ASavedEmitterRunsItsScriptAgainOnLoadAndReadsOnPastIt) {
  const auto saved = ScriptedEmitter<PointEmitter>(Write("saved.lua", HookLog));
  saved->position = Math::Point2D(5.0f, 6.0f);
  saved->minimumAngle = 10.0f;
  saved->RunScript();
  Core::MemoryFile file;
  saved->Save(file);
  EXPECT_EQ(Global(saved->GetScript(), "log"), "CW");
  const Core::SmartPtr<PointEmitter> loaded(ENGINE_NEW PointEmitter());
  Core::MemoryFile in = ReadBack(file);
  loaded->Load(in);
  EXPECT_FALSE(in.HasFailed());
  // The load must use up exactly the bytes the save wrote; a leftover would put whatever follows
  // an emitter in a larger record out of step.
  EXPECT_EQ(in.GetRemaining(), 0);
  ASSERT_NE(loaded->GetScript(), nullptr);
  EXPECT_TRUE(loaded->IsScriptRunning());
  EXPECT_EQ(Global(loaded->GetScript(), "log"), "CR");
  EXPECT_EQ(UserdataObject(loaded->GetScript(), "self"), loaded.Get());
  // The emitter's own fields come back as well as its script, so neither part of the record was
  // read in the other's place.
  EXPECT_EQ(loaded->position, Math::Point2D(5.0f, 6.0f));
  EXPECT_EQ(loaded->minimumAngle, 10.0f);
}

TEST_F(EmitterScriptTest, EmitterScriptNamesStayInsideTheScriptsFolder) {
  ExpectNoScriptOutsideTheFolder<ParticleEmitter>(NamesLeavingTheFolder(), Write("hooks.lua", HookLog));
  EXPECT_EQ(shownBoxes, 0);
}

// Levels and emitters kept past the state's close forget their scripts, as
// game objects do.
TEST_F(EmitterScriptTest, LevelsAndEmittersKeptPastTheStateForgetTheirScripts) {
  const LevelHandle level = ScriptedLevel(Write("level.lua", HookLog));
  level->RunScript();
  const EmitterHandle emitter = ScriptedEmitter(Write("emitter.lua", HookLog));
  emitter->RunScript();
  Lua::CloseState();
  EXPECT_EQ(level->GetScript(), nullptr);
  EXPECT_EQ(emitter->GetScript(), nullptr);
  // Both owners are stepped while no state is open, so they must already know that their scripts
  // are gone.
  level->UpdateFrame(0.5f);
  emitter->Update(0.5f);
  ASSERT_TRUE(Lua::OpenState());
  // Two new scripts, as many as the close destroyed, may land where the old ones were. A level
  // still holding its old pointer could then destroy one of them in Unload, and the count would
  // fall to 1.
  ASSERT_NE(CreateScript(), nullptr);
  ASSERT_NE(CreateScript(), nullptr);
  level->Unload();
  EXPECT_EQ(GetScriptCount(), 2u);
}

}  // namespace
