/*
 * Gives counted objects their base behaviour, their way into scripts and their creation by name.
 * Registrars file each creator in one registry under its class name, where CreateObjectByName
 * finds and calls it. Pushing to scripts and forgetting an address go through two function
 * pointers, and both do nothing until these are set.
 */
#include "Core_Object.h"

#include "Core_ScriptPush.h"
#include "Core_WeakLink.h"

namespace Core {

// Core::Object registers by hand: its creator is the named Object::Create.
static const ClassRegistrar objectRegistrar("Object", &Object::Create);

Object::~Object() {
  if (watched) WeakLink::EmptyLinksTo(*this);
  ForgetInScripts(this);
}

LuaScript* Object::GetScript() { return nullptr; }

int Object::VovoToLua(lua_State* L) { return PushToLua(L, "Object"); }

int Object::PushToLua(lua_State* L, const char* scriptName) { return PushToScript(L, this, scriptName); }

namespace {
// Constant-initialised: set by the script engine's static initialiser, read
// from any other, in whatever order they run.
ScriptPusher scriptPusher = nullptr;
ScriptForgetter scriptForgetter = nullptr;
}  // namespace

void SetScriptPusher(ScriptPusher pusher) { scriptPusher = pusher; }
void SetScriptForgetter(ScriptForgetter forgetter) { scriptForgetter = forgetter; }
void ForgetInScripts(const void* address) {
  if (scriptForgetter) scriptForgetter(address);
}

int PushToScript(lua_State* L, void* address, const char* scriptName) {
  return scriptPusher ? scriptPusher(L, address, scriptName) : 0;
}

// The copy constructor copies no count, so the clone starts at 0 whatever this object's count is.
Object* Object::Clone() const { return ENGINE_NEW Object(*this); }
void Object::Save(File&) {}
void Object::Load(File&) {}
void Object::CheckRecordLinks(const File&) {}
const char* Object::GetClassName() const { return objectRegistrar.className; }
int Object::GetClassSize() const { return static_cast<int>(sizeof(Object)); }
Object* Object::Create() { return ENGINE_NEW Object(); }

void Object::Release() {
  // A new object starts at 0: one handle makes it 1, and dropping that handle brings it back to 0
  // and deletes it.
  if (--refCount == 0) delete this;
}

ClassRegistrar::ClassRegistrar(const char* name, ObjectCreator create) : className(name), creator(create) {
  // emplace keeps the first registration of a name.
  GetClassRegistry().emplace(className, *this);
}

ClassRegistry& GetClassRegistry() {
  // Built at first use, so registrars in other source files can run before this file's own
  // statics.
  static ClassRegistry registry;
  return registry;
}

Object* CreateObjectByName(const char* className) {
  if (!className) return nullptr;
  const ClassRegistry& registry = GetClassRegistry();
  const auto found = registry.find(className);
  return found == registry.end() ? nullptr : found->second.creator();
}

}  // namespace Core
