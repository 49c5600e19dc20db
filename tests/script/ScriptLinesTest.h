#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "ScriptFolderTest.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_ParticleEmitter.h"

namespace ScriptTest {

using OwnerHandle = Core::SmartPtr<Core::Object>;

// A game object, held, with its script running.
inline OwnerHandle WithScript(Vantrel::GameObject* object, const Core::String& script) {
  const OwnerHandle held(object);
  object->SetScript(script);
  object->SetScripted(true);
  object->RunScript(false);
  return held;
}

// A point emitter, held, with its script running.
inline OwnerHandle EmitterWithScript(const Core::String& script) {
  auto* emitter = ENGINE_NEW Vantrel::PointEmitter();
  const OwnerHandle held(emitter);
  emitter->SetScriptName(script);
  emitter->RunScript();
  return held;
}

// One step of an owner of class T.
template <typename T>
void StepObject(Core::Object& owner) {
  static_cast<T&>(owner).Update(1.0f / 60.0f);
}

}  // namespace ScriptTest

// A script folder whose scripts' lines are kept, in the order they come, in
// `lines` instead of being printed: the tests of what scripts do to the
// objects that run them read each line they expect, and no more.
class ScriptLinesTest : public ScriptFolderTest {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    lines.clear();
    previousReporter = Lua::SetLineReporter(&Record);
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

  // The lines kept, one a row, for a failure's message.
  static std::string Lines() {
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    return joined;
  }

  static inline std::vector<std::string> lines;

 private:
  static void Record(const std::string& line) { lines.push_back(line); }
  Lua::LineReporter previousReporter = nullptr;
};
