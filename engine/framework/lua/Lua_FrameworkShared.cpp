#include "Lua_FrameworkShared.h"

#include <algorithm>
#include <string>

#include "Core_Bounds.h"
#include "Core_File.h"
#include "Lua_Budget.h"
#include "Lua_ScriptCall.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace FrameworkLua {

Core::Object* ToEngineObject(lua_State* L, int index) {
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, index);
  if (!scriptClass || !Lua::HoldsObject(*scriptClass)) return nullptr;
  return *static_cast<Core::Object**>(lua_touserdata(L, index));
}

bool IsGone(lua_State* L, int index) {
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, index);
  return scriptClass && Lua::HoldsObject(*scriptClass) && !*static_cast<void**>(lua_touserdata(L, index));
}

const Vantrel::Viewport* ToViewport(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TNUMBER) return &CheckEngineObject<Vantrel::Viewport>(L, index, "Viewport");
  std::int64_t number = 0;
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  if (!level || !ToIndex(L, index, number) || number < 0 || number > UINT32_MAX) return nullptr;
  return level->GetViewport(static_cast<std::uint32_t>(number));
}

void CheckOwnerLink(lua_State* L, const char* method, const Vantrel::OwnerLinkCheck& check) {
  Lua::ChargeWork(L, check.work);
  if (check.refusal) Lua::RefuseCall(L, method, check.refusal);
}

namespace {

// Whether `source`'s copy fits beside the objects made, its bytes in
// `bytes`, the walk charged to the script.
bool CopyFits(lua_State* L, const Core::Object& source, std::size_t& bytes) {
  std::int64_t met = 0;
  const bool fits = Vantrel::CopyFits(source, bytes, met);
  Lua::ChargeWork(L, met);
  return fits;
}

// A call the object limit refuses: the script error, in one line the first
// time the limit is met.
void RefuseAtObjectLimit(lua_State* L, const char* method) {
  const std::string refusal = Vantrel::ObjectLimitRefusal().ToStdString();
  if (Lua::TakeFirstRefusalAtLimit()) Lua::RefuseCall(L, method, refusal.c_str());
  luaL_error(L, "%s refused: %s", method, refusal.c_str());
}

// Copies the script dropped count until the collector finalises their
// userdata: before a refusal, the garbage is collected once (charged to the
// script, as for the memory limit) and the room looked at again.
bool CollectForRoom(lua_State* L) {
  if (!Lua::TakeFirstCollectionAtLimit()) return false;
  Lua::CollectRefusedGarbage(L);
  return true;
}

}  // namespace

std::size_t CheckRoomForCopy(lua_State* L, const char* method, const Core::Object& source) {
  std::size_t bytes = 0;
  if (CopyFits(L, source, bytes) || (CollectForRoom(L) && CopyFits(L, source, bytes))) return bytes;
  RefuseAtObjectLimit(L, method);
  return 0;
}

void CheckRoomForMadeBytes(lua_State* L, const char* method, std::size_t bytes) {
  if (Lua::HasRoomForMadeObjects(bytes) || (CollectForRoom(L) && Lua::HasRoomForMadeObjects(bytes))) return;
  RefuseAtObjectLimit(L, method);
}

void CheckRoomToGrow(lua_State* L, const char* method, const Core::Object& object, std::size_t from, std::size_t to) {
  using Vantrel::HasRoomToGrow;
  if (HasRoomToGrow(object, from, to) || (CollectForRoom(L) && HasRoomToGrow(object, from, to))) return;
  RefuseAtObjectLimit(L, method);
}

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool HasParentStep(const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of("\\/", start);
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

Core::String ResourcePath(const Core::String& name) {
  const std::string directory = Vantrel::RunningGame::GetDirectory().ToStdString() + "\\";
  std::string relative = name.ToStdString();
  if (StartsWith(relative, directory)) relative = relative.substr(directory.size());
  const bool inside = StartsWith(relative, "Resources\\") && relative.size() > 10 &&
                      relative.find_first_of(std::string(":\0", 2)) == std::string::npos && !HasParentStep(relative);
  return inside ? Core::String((directory + relative).c_str()) : Core::String();
}

namespace {

struct ObjectCall {
  lua_State* caller;
  int results;
  int moved = 0;
};

// The caller's values after the name and the result count, checked by the
// caller already. Lua leaves room for a call's results to its caller: the
// thread is made room for them here, before the call.
int PushCallerArguments(lua_State* thread, void* data) {
  auto& call = *static_cast<ObjectCall*>(data);
  if (!lua_checkstack(thread, call.results + 1)) luaL_error(thread, "no room for %d results", call.results);
  return Lua::CopyValues(call.caller, thread, 1, 0);
}

// The results move to the caller's stack, which has room for them already:
// nothing is made on the caller's thread, where no error may be raised while
// the called script's call is under way. The caller copies them once it
// is its own again.
void MoveResults(lua_State* thread, int first, void* data) {
  auto& call = *static_cast<ObjectCall*>(data);
  call.moved = lua_gettop(thread) - first + 1;
  lua_xmove(thread, call.caller, call.moved);
}

// Besides the results, the most a copy of them pushes at once.
constexpr int CopyRoom = 8;

}  // namespace

int CallObjectFunction(LuaScript* script, lua_State* L) {
  if (!HasArguments(L, 1) || !script || !script->IsStarted() || script->GetThread() == L) return 0;
  luaL_checkstring(L, 1);
  std::int64_t results = 0;
  if (HasArguments(L, 2) && !ToIndex(L, 2, results)) return 0;
  if (results > Core::MostObjectFunctionResults) {
    ScriptArgs::RefuseBeyondBound(L, "ObjectFunction", "an answer", static_cast<double>(results), "results",
                                  "longer than", Core::MostObjectFunctionResults);
  }
  results = std::max<std::int64_t>(results, 0);
  Lua::CheckCopyable(L, 3, "ObjectFunction");
  luaL_checkstack(L, static_cast<int>(results) + CopyRoom, "no room for the results");
  // The name outlives the call: the caller's stack keeps it.
  const char* name = lua_tostring(L, 1);
  Lua::CheckRoomForNestedEntry(L);
  ObjectCall call{L, static_cast<int>(results)};
  const int top = lua_gettop(L);
  Lua::CallFunction(*script, name, &PushCallerArguments, &call, static_cast<int>(results), &MoveResults, &call);
  return Lua::KeepCopyable(L, top + 1);
}

}  // namespace FrameworkLua

namespace FrameworkLua {
namespace {

void WriteTag(Core::File& file, const char* tag) { file << Core::String(tag); }

// One value of the script values record. A table names its class by its
// "className" field; points, vectors and colours carry their fields.
void WriteValue(lua_State* L, int index, Core::File& file) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      WriteTag(file, "tbool");
      file.WriteValue<std::uint8_t>(lua_toboolean(L, index) ? 1 : 0);
      break;
    case LUA_TLIGHTUSERDATA:
      WriteTag(file, "tldata");
      break;
    case LUA_TNUMBER:
      WriteTag(file, "tnum");
      file.WriteValue<double>(lua_tonumber(L, index));
      break;
    case LUA_TSTRING:
      WriteTag(file, "string");
      file << Core::String(lua_tostring(L, index));
      break;
    case LUA_TTABLE: {
      WriteTag(file, "ttable");
      lua_getfield(L, index, "className");
      const Core::String className(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "");
      lua_pop(L, 1);
      file << className;
      const bool point = className == "Point2D" || className == "Vector2D";
      const bool color = className == "Color";
      if (!point && !color) break;
      for (const char* field : point ? std::vector<const char*>{"X", "Y"} : std::vector<const char*>{"R", "G", "B", "A"}) {
        lua_getfield(L, index, field);
        file.WriteValue<double>(lua_tonumber(L, -1));
        lua_pop(L, 1);
      }
      break;
    }
    case LUA_TFUNCTION:
      WriteTag(file, "tfun");
      break;
    case LUA_TUSERDATA:
      WriteTag(file, "tuser");
      break;
    case LUA_TTHREAD:
      // Written with a tag of its own, so that a record holding one reads
      // back in step.
      WriteTag(file, "tthread");
      break;
    default:
      WriteTag(file, "nil");
      break;
  }
}

double ReadDouble(Core::File& file) {
  double value = 0.0;
  file.ReadValue(value);
  return value;
}

// Reads one value and leaves it on L's stack: nil for the kinds that carry
// none, so that every entry is one result. False when the record is broken.
bool ReadValue(lua_State* L, Core::File& file) {
  Core::String tag;
  file >> tag;
  if (file.HasFailed()) return false;
  if (tag == "tbool") {
    std::uint8_t value = 0;
    file.ReadValue(value);
    lua_pushboolean(L, value != 0);
  } else if (tag == "tnum") {
    lua_pushnumber(L, ReadDouble(file));
  } else if (tag == "string") {
    Core::String text;
    file >> text;
    lua_pushstring(L, text.c_str());
  } else if (tag == "ttable") {
    Core::String className;
    file >> className;
    if (className == "Point2D" || className == "Vector2D") {
      const double x = ReadDouble(file);
      const double y = ReadDouble(file);
      if (className == "Point2D") {
        Lua::VovoPoint2D(L, Math::Point2D(static_cast<float>(x), static_cast<float>(y)));
      } else {
        Lua::VovoVector2D(L, static_cast<float>(x), static_cast<float>(y));
      }
    } else if (className == "Color") {
      double c[4];
      for (double& component : c) component = ReadDouble(file);
      Lua::VovoColor(L, static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                     static_cast<float>(c[3]));
    } else {
      lua_pushnil(L);
    }
  } else if (tag == "nil" || tag == "tldata" || tag == "tfun" || tag == "tuser" || tag == "tthread") {
    lua_pushnil(L);
  } else {
    return false;
  }
  return !file.HasFailed();
}

}  // namespace

int SaveNetworkData(Vantrel::GameObject& object, lua_State* L) {
  Core::File* file = object.GetNetworkFile();
  const int count = lua_gettop(L);
  if (!file || count == 0) return 0;
  file->WriteValue<std::uint32_t>(static_cast<std::uint32_t>(count));
  for (int i = 1; i <= count; ++i) WriteValue(L, i, *file);
  return 0;
}

// Every value takes at least its tag's length word: a count the bytes left
// cannot hold is a broken record and gives nothing.
int LoadNetworkData(Vantrel::GameObject& object, lua_State* L) {
  Core::File* file = object.GetNetworkFile();
  if (!file) return 0;
  std::int32_t count = 0;
  if (!file->ReadCount(count, 4) || count == 0) return 0;
  if (!lua_checkstack(L, count + LUA_MINSTACK)) return 0;
  const int top = lua_gettop(L);
  for (std::int32_t i = 0; i < count; ++i) {
    if (!ReadValue(L, *file)) {
      lua_settop(L, top);
      return 0;
    }
  }
  return count;
}

}  // namespace FrameworkLua
