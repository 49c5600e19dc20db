// Scripts that own an object (an emitter, a camera, a sprite) and make
// copies of it from their own calls: each copy's script runs inside the call
// that made it, so a script that clones itself from the copy's calls would
// nest without end. The nesting stops at the engine's entry depth limit in
// one line, every copy made is whole, and the scripts after them are made
// and run whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_Sprite.h"

namespace {

using ScriptTest::OwnerHandle;
using ScriptTest::StepObject;
using ScriptTest::WithScript;

// An owner kind: made with its script running, and given a step.
struct Owner {
  const char* what;
  OwnerHandle (*make)(const Core::String& script);
  void (*step)(Core::Object& owner);
  // A copy made while the owner's script runs its top level gets a script:
  // an emitter's copies get one only once its script has started.
  bool copiesScriptAtTopLevel;
};

const Owner Owners[] = {
    {"an emitter", &ScriptTest::EmitterWithScript, &StepObject<Vantrel::ParticleEmitter>, false},
    {"a camera", [](const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Camera(45.0f), script); },
     &StepObject<Vantrel::GameObject>, true},
    {"a sprite", [](const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Sprite(), script); },
     &StepObject<Vantrel::GameObject>, true},
};

class ScriptOwnersTest : public ScriptLinesTest {
 protected:
  // The copies a chain of scripts made, each held in the global "c" of the
  // script before it; each is whole: its own script has run, with the copy
  // as its "self". Answers how many there are.
  static int WholeCopiesFrom(Core::Object& first) {
    int copies = 0;
    for (Core::Object* object = &first;;) {
      auto* copy = static_cast<Core::Object*>(UserdataObject(object->GetScript(), "c"));
      if (!copy) return copies;
      ++copies;
      LuaScript* script = copy->GetScript();
      if (!script || !script->IsStarted() || UserdataObject(script, "self") != copy) {
        ADD_FAILURE() << "copy " << copies << " is not whole";
        return copies;
      }
      object = copy;
    }
  }
};

// Each owner's script clones itself from every route a script's call can
// take: the copy's "OnClone" (first copy made by the engine, then by the
// step's "Update"), the copy's top level, and a function another script
// calls. The copies nest to the depth limit and no further: the call that
// would nest deeper makes no copy and fails in one line naming the script,
// and the game goes on.
TEST_F(ScriptOwnersTest, ScriptsCloningThemselvesStopAtTheDepthLimit) {
  struct Route {
    const char* what;
    const char* text;
    bool engineCopies;  // the engine copies the owner once; else a step runs the script's Update
    bool topLevel;
    const char* refused;  // the call the line names
    int copies;  // in the chain from the owner, or from the engine's copy
  };
  const Route routes[] = {
      {"OnClone, from the engine's copy", "function OnClone() c = self:Clone() end", true, false, "(OnClone)",
       Lua::EntryDepthLimit},
      {"OnClone, from Update", "function OnClone() c = self:Clone() end function Update() c = self:Clone() end",
       false, false, "(OnClone)", Lua::EntryDepthLimit - 1},
      {"the top level", "c = self:Clone()", false, true, "(top level)", Lua::EntryDepthLimit - 1},
      {"a function another script calls",
       "function Again() c = self:Clone() c:ObjectFunction('Again') end function Update() Again() end", false,
       false, "(Again)", Lua::EntryDepthLimit - 1},
  };
  int file = 0;
  for (const Owner& owner : Owners) {
    for (const Route& route : routes) {
      SCOPED_TRACE(std::string(owner.what) + ", cloned from " + route.what);
      // A state of its own: the copies of the case before go with their state.
      // The depth limit alone ends the chain.
      Lua::CloseState();
      ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
      const std::string name = Write("clones" + std::to_string(++file) + ".lua", route.text);
      lines.clear();
      const OwnerHandle source = owner.make(Core::String(name));
      ASSERT_NE(source->GetScript(), nullptr);
      if (route.topLevel && !owner.copiesScriptAtTopLevel) {
        auto* copy = static_cast<Core::Object*>(UserdataObject(source->GetScript(), "c"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetScript(), nullptr);
        EXPECT_TRUE(lines.empty());
        continue;
      }
      OwnerHandle copy;
      if (route.engineCopies) {
        copy = OwnerHandle(source->Clone());
      } else {
        owner.step(*source);
      }
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(name + " " + route.refused + " would nest script entries deeper than 32"),
                std::string::npos)
          << lines[0];
      Core::Object& first = route.engineCopies ? *copy : *source;
      EXPECT_EQ(WholeCopiesFrom(first) + (route.engineCopies ? 1 : 0), route.copies);
      // The owner's script and one for each copy: the refused call made none.
      EXPECT_EQ(GetScriptCount(), 1u + static_cast<std::size_t>(route.copies));
      ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
    }
  }
  EXPECT_EQ(shownBoxes, 0);
}


// An owner whose script made a copy, and whose copy's script filled the
// memory limit: once the owner goes, the copy goes with the userdata that
// held it, and its script with it while the engine collects, and all of it
// is free again before the next script. Each case first sets a global of
// each size below, since the bytes the fill leaves over are what the next
// script would have to live on.
TEST_F(ScriptOwnersTest, AnOwnerGoneWithACopyThatFilledTheMemoryLeavesItToTheNextScripts) {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::memoryLimit);
  limits.memoryLimit = 16u * 1024u * 1024u;
  const std::string fillingCopy =
      "c = false function Update() c = self:Clone() c:ObjectFunction('Fill') end function Fill() t = {} "
      "pcall(function() local i = 0 while true do i = i + 1 t[i] = {} end end) for k = 1, 40 do t[#t] = nil end end";
  const int globalSizes[] = {8, 136, 520};
  int file = 0;
  for (const Owner& owner : Owners) {
    for (const int size : globalSizes) {
      SCOPED_TRACE(std::string(owner.what) + " after a global of " + std::to_string(size) + " bytes");
      Lua::CloseState();
      ASSERT_TRUE(Lua::OpenState(limits));
      const std::string name =
          Write("filled" + std::to_string(++file) + ".lua", ScriptTest::GlobalOfSize(size) + fillingCopy);
      {
        const OwnerHandle source = owner.make(Core::String(name));
        owner.step(*source);
        ASSERT_NE(UserdataObject(source->GetScript(), "c"), nullptr);
      }
      ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
    }
  }
}

}  // namespace
