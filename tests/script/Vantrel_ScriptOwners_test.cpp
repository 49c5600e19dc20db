// Scripts that own an object (an emitter, a camera, a sprite) and make
// copies of it from their own calls: each copy's script runs inside the call
// that made it, and the scripts after them are made and run whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "ScriptFolderTest.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_Sprite.h"

namespace {

using OwnerHandle = Core::SmartPtr<Core::Object>;

std::vector<std::string> ownerLines;
void RecordOwnerLine(const std::string& line) { ownerLines.push_back(line); }

// An owner kind: made with its script running, and given a step.
struct Owner {
  const char* what;
  OwnerHandle (*make)(const Core::String& script);
  void (*step)(Core::Object& owner);
  // A copy made while the owner's script runs its top level gets a script:
  // an emitter's copies get one only once its script has started.
  bool copiesScriptAtTopLevel;
};

template <typename T>
void StepObject(Core::Object& owner) {
  static_cast<T&>(owner).Update(1.0f / 60.0f);
}

const Owner Owners[] = {
    {"an emitter",
     [](const Core::String& script) {
       auto* emitter = ENGINE_NEW Vantrel::PointEmitter();
       const OwnerHandle held(emitter);
       emitter->SetScriptName(script);
       emitter->RunScript();
       return held;
     },
     &StepObject<Vantrel::ParticleEmitter>, false},
    {"a camera",
     [](const Core::String& script) {
       auto* camera = ENGINE_NEW Vantrel::Camera(45.0f);
       const OwnerHandle held(camera);
       camera->SetScript(script);
       camera->SetScripted(true);
       camera->RunScript(false);
       return held;
     },
     &StepObject<Vantrel::GameObject>, true},
    {"a sprite",
     [](const Core::String& script) {
       auto* sprite = ENGINE_NEW Vantrel::Sprite();
       const OwnerHandle held(sprite);
       sprite->SetScript(script);
       sprite->SetScripted(true);
       sprite->RunScript(false);
       return held;
     },
     &StepObject<Vantrel::GameObject>, true},
};

class ScriptOwnersTest : public ScriptFolderTest {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    ownerLines.clear();
    previousReporter = Lua::SetLineReporter(&RecordOwnerLine);
  }
  void TearDown() override {
    Lua::SetLineReporter(previousReporter);
    ScriptFolderTest::TearDown();
  }

  // Next scripts written to the test's folder, run from their paths.
  ScriptTest::ScriptWriter Writer() {
    return [this](const std::string& name, const std::string& text) {
      std::ofstream(folder / name, std::ios::binary) << text;
      return (folder / name).string();
    };
  }

 private:
  Lua::LineReporter previousReporter = nullptr;
};

// An owner whose script made a copy, and whose copy's script filled the
// memory limit: once the owner goes, the copy goes with the userdata that
// held it, and its script with it while the engine collects, and all of it
// is free again before the next script. Each case first sets a global of
// each size below, since the bytes the fill leaves over are what the next
// script would have to live on.
TEST_F(ScriptOwnersTest, AnOwnerGoneWithACopyThatFilledTheMemoryLeavesItToTheNextScripts) {
  Lua::Limits limits;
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
      const std::string global = "global = string.rep('g', " + std::to_string(size) + ") ";
      const std::string name = Write("filled" + std::to_string(++file) + ".lua", global + fillingCopy);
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
