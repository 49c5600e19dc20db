#include "Vantrel_OwnScript.h"

#include <string>

#include "Core_StoredPath.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {
namespace {

std::string ScriptFile(const Core::String& name) {
  return Lua::ScriptPath(RunningGame::GetDirectory().ToStdString(), name.ToStdString());
}

}  // namespace

LuaScript* StartOwnScript(ScriptHold& hold, Core::Object& owner, const Core::String& name, bool fromKeptChunk,
                          bool reportFailure) {
  const std::string path = ScriptFile(name);
  // The name stays in the scripts folder by its text; where a link on the
  // way leads is judged at each start, as a saved sound's name is.
  if (path.empty() || !Core::LeadsInsideResources(Core::String(path))) return nullptr;
  if (!hold) hold.Reset(CreateScript(path.c_str()));
  LuaScript* script = hold.Get();
  if (!script) return nullptr;
  script->SetSelf(&owner);
  LuaScript* loaded = fromKeptChunk ? FindScriptByFile(path.c_str()) : nullptr;
  if (loaded && loaded != script) {
    script->RunLoaded(*loaded);
  } else {
    script->Run(path.c_str(), reportFailure);
  }
  return script;
}

LuaScript* CloneManagedObjects(ScriptHold& hold, const Core::String& name, const ManagedObjects& source,
                               ManagedObjects& copy) {
  // A name that leaves the scripts folder still names the copy's script in
  // a report: the copy runs the source's kept chunk, not a file.
  const std::string path = ScriptFile(name);
  hold.Reset(CreateScript(path.empty() ? name.c_str() : path.c_str()));
  LuaScript* script = hold.Get();
  if (!script) return nullptr;
  copy.CloneFrom(source, *script);
  return script;
}

void SaveScriptState(LuaScript* running, const ManagedObjects& objects, Core::File& file) {
  objects.Save(file);
  if (running) running->CallHook("Save");
}

void LoadScriptState(LuaScript* running, ManagedObjects& objects, Core::File& file) {
  if (ListsManagedObjects(file)) {
    objects.Load(file, running);
  } else if (running) {
    objects.LoadInPlace(file);
  }
  if (running) running->CallHook("Load");
}

}  // namespace Vantrel
