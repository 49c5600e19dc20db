/*
 * Drives game objects from C++ and reads back what their Lua scripts saw: hooks, cloning, saving
 * and loading, file names, and the closing of the Lua state. A case writes a script to the test's
 * folder, names it on an object and calls RunScript, which makes the script GetScript then
 * returns. HookLog's global log gains a letter as a hook runs, with the step's time after an
 * update's U, so one string shows both which hooks ran and their order. Scripts live in one shared
 * Lua state, which is why several cases also count the scripts left in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

#include "Core_File.h"
#include "Lua_ScriptEngine.h"
#include "ScriptFolderTest.h"
#include "ScriptTestSupport.h"
#include "Vantrel_GameObject.h"

namespace {

using Vantrel::GameObject;
using Handle = Core::SmartPtr<GameObject>;

class GameObjectScriptTest : public ScriptFolderTest {
 protected:
  // Sets the name and the flag but runs nothing, so a case can still change either before
  // RunScript.
  static Handle Scripted(const std::string& name) {
    Handle object(ENGINE_NEW GameObject());
    object->SetScript(Core::String(name));
    object->SetScripted(true);
    return object;
  }

  // Declaring this name here hides the base's version that takes a script, so the base is named in
  // full. The object must hold a script when this is called.
  static std::string Global(GameObject& object, const char* name) {
    return ScriptFolderTest::Global(object.GetScript(), name);
  }

  static void* UserdataObject(GameObject& object, const char* name) {
    return ScriptFolderTest::UserdataObject(object.GetScript(), name);
  }
};

// The log reads C from RunScript, S from OnStart, U0.5 from the step, E from OnEnd and D from the
// first Destroy; the second adds nothing.
TEST_F(GameObjectScriptTest, AnObjectsScriptReceivesItsHooksInOrder) {
  const Handle object = Scripted(Write("hooks.lua", HookLog));
  object->RunScript(false);
  ASSERT_NE(object->GetScript(), nullptr);
  EXPECT_TRUE(object->IsScriptStarted());
  EXPECT_EQ(UserdataObject(*object, "self"), object.Get());
  object->OnStart();
  object->Update(0.5f);
  object->OnEnd();
  object->Destroy();
  object->Destroy();  // once only
  EXPECT_EQ(Global(*object, "log"), "CSU0.5ED");
  // Leaving the world takes the script along.
  object->RemoveFromWorld();
  EXPECT_EQ(object->GetScript(), nullptr);
  EXPECT_EQ(GetScriptCount(), 0u);
  EXPECT_EQ(shownBoxes, 0);
}

// Hooks held back by the flag are dropped, not queued: once it is on, the log holds U0.25 alone,
// with no late C, S or first step before it.
TEST_F(GameObjectScriptTest, HooksWaitForTheScriptedFlagAndANetworkStartSkipsTheConstructor) {
  const std::string name = Write("hooks.lua", HookLog);
  const Handle object = Scripted(name);
  object->SetScripted(false);
  object->RunScript(true);
  object->OnStart();
  object->Update(0.25f);
  EXPECT_EQ(Global(*object, "log"), "");
  object->SetScripted(true);
  object->Update(0.25f);
  EXPECT_EQ(Global(*object, "log"), "U0.25");
}

TEST_F(GameObjectScriptTest, ACopyRunsTheKeptChunkAndGetsOnCloneWithTheSource) {
  const Handle source = Scripted(Write("clone.lua", HookLog));
  source->RunScript(false);
  // With the file gone, the copy can only run from the chunk its source's script kept.
  std::filesystem::remove(folder / "clone.lua");
  const Handle copy(source->Clone());
  ASSERT_NE(copy->GetScript(), nullptr);
  EXPECT_NE(copy->GetScript(), source->GetScript());
  EXPECT_TRUE(copy->GetScript()->IsStarted());
  EXPECT_TRUE(copy->GetScript()->GetFileName().empty());
  // K and no C: a copy gets the clone hook in place of the constructor.
  EXPECT_EQ(Global(*copy, "log"), "K");
  EXPECT_EQ(UserdataObject(*copy, "cloneSource"), source.Get());
  EXPECT_EQ(UserdataObject(*copy, "self"), copy.Get());
  copy->Update(1.0f);
  EXPECT_EQ(Global(*copy, "log"), "KU1");
  // The source's log is still C, so the copy's hooks wrote to globals of its own.
  EXPECT_EQ(Global(*source, "log"), "C");
  EXPECT_EQ(shownBoxes, 0);
}

TEST_F(GameObjectScriptTest, ClonesCreatedAndDestroyedLeaveTheStateAsItWas) {
  const Handle source = Scripted(Write("many.lua", HookLog));
  source->RunScript(false);
  lua_State* G = Lua::GetState();
  // The registry's free list of references starts with the first release.
  Handle(source->Clone());
  // A full collection before both counts leaves garbage out of them, so a difference means
  // something is still held.
  lua_gc(G, LUA_GCCOLLECT, 0);
  const int top = lua_gettop(G);
  const int registry = ScriptTest::CountEntries(G, LUA_REGISTRYINDEX);
  const int globals = ScriptTest::CountEntries(G, LUA_GLOBALSINDEX);
  // Each copy dies at the end of its turn. One entry left behind per copy would raise a count by
  // 1000.
  for (int i = 0; i < 1000; ++i) {
    const Handle copy(source->Clone());
    copy->Update(0.01f);
  }
  lua_gc(G, LUA_GCCOLLECT, 0);
  EXPECT_EQ(lua_gettop(G), top);
  EXPECT_EQ(ScriptTest::CountEntries(G, LUA_REGISTRYINDEX), registry);
  EXPECT_EQ(ScriptTest::CountEntries(G, LUA_GLOBALSINDEX), globals);
  EXPECT_EQ(GetScriptCount(), 1u);
}

TEST_F(GameObjectScriptTest, AScriptWithoutUpdateKeepsItsStackFlatOverSteps) {
  const Handle object = Scripted(Write("still.lua", "x = 1"));
  object->RunScript(false);
  const int height = object->GetScript()->GetStackHeight();
  // Looking for a missing Update must leave nothing on the stack: one slot kept per step would add
  // 10000.
  for (int step = 0; step < 10000; ++step) object->Update(1.0f / 60.0f);
  EXPECT_EQ(object->GetScript()->GetStackHeight(), height);
}

TEST_F(GameObjectScriptTest, SavedScriptsRunAgainFromTheirFileOnLoad) {
  const Handle saved = Scripted(Write("saved.lua", HookLog));
  saved->RunScript(false);
  Core::MemoryFile file;
  saved->Save(file);
  EXPECT_EQ(Global(*saved, "log"), "CW");
  const Handle loaded(ENGINE_NEW GameObject());
  Core::MemoryFile in(file.GetBuffer().bytes.data(), file.GetBuffer().GetSize());
  loaded->Load(in);
  EXPECT_FALSE(in.HasFailed());
  ASSERT_NE(loaded->GetScript(), nullptr);
  // The loaded object starts a fresh script, C, and then gets the load hook, R. The saved script's
  // CW does not travel in the record.
  EXPECT_EQ(Global(*loaded, "log"), "CR");
  EXPECT_EQ(UserdataObject(*loaded, "self"), loaded.Get());
}

// Names come from saved games and peers: none may reach a file outside the
// scripts folder, whether run directly or from a loaded record.
TEST_F(GameObjectScriptTest, ScriptNamesStayInsideTheScriptsFolder) {
  const std::vector<std::string> names = NamesLeavingTheFolder();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Handle direct = Scripted(name);
    direct->RunScript(false);
    EXPECT_EQ(direct->GetScript(), nullptr);
    EXPECT_FALSE(direct->IsScriptStarted());

    // A record of an object whose script had started, naming the file.
    const Handle source = Scripted(Write("hooks.lua", HookLog));
    source->RunScript(false);
    // The name is swapped only after the run, since a script by this name would not have started
    // and the record would not say that one had.
    source->SetScript(Core::String(name));
    Core::MemoryFile file;
    source->Save(file);
    const Handle loaded(ENGINE_NEW GameObject());
    Core::MemoryFile in(file.GetBuffer().bytes.data(), file.GetBuffer().GetSize());
    loaded->Load(in);
    EXPECT_EQ(loaded->GetScript(), nullptr);
  }
  EXPECT_EQ(shownBoxes, 0);
}

// Closing the state destroys every script in it; an object kept past the
// close must neither call into its freed script nor, once a new state has
// made a script where the old one was, destroy that one as its own.
TEST_F(GameObjectScriptTest, AnObjectKeptPastTheStateForgetsItsScript) {
  const Handle object = Scripted(Write("hooks.lua", HookLog));
  object->RunScript(false);
  ASSERT_NE(object->GetScript(), nullptr);
  Lua::CloseState();
  EXPECT_EQ(object->GetScript(), nullptr);
  // These calls fall between the two states, when there is no script to receive them, and must
  // simply do nothing.
  object->OnStart();
  object->Update(0.5f);
  ASSERT_TRUE(Lua::OpenState());
  LuaScript* other = CreateScript();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(object->GetScript(), nullptr);
  object->RemoveFromWorld();
  // The one script left is the new one: the object's leaving destroyed nothing that was not its
  // own.
  EXPECT_EQ(GetScriptCount(), 1u);
  EXPECT_EQ(FindScriptByFile(""), other);
}

}  // namespace
