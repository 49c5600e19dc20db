/*
 * Lets Lua scripts work on levels, layers, viewports and sprite animations, with one method array
 * and one registrar for each class. A binding turns the address it gets into a typed reference,
 * reads the script's arguments, calls the engine and returns the number of values it pushed.
 * Adding a layer, viewport, camera or game object first puts the pair through CheckHoldingLink and
 * CheckOwnerLink, and only then makes the link. Calls that make something for a script, a network
 * clone or a collision shape, also count it among the objects scripts made, and only once the
 * making has worked. Lookups on a level hand out layers and viewports, which scripts then use
 * through the other tables here.
 */
#include <algorithm>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Collision_Layer.h"
#include "Core_Bounds.h"
#include "Lua_FrameworkShared.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_QelPlayer.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_SpriteAnimation.h"
#include "Vantrel_Viewport.h"

// The script tables of the level, its layers and viewports, and of sprite
// animations.
namespace {

using namespace FrameworkLua;
using Vantrel::GameObject;
using Vantrel::Layer;
using Vantrel::Level;
using Vantrel::SpriteAnimation;
using Vantrel::Viewport;

// Objects as a list table {1 = first, ...}, each through its own VovoToLua.
int PushObjectList(lua_State* L, const std::vector<GameObject*>& objects) {
  lua_createtable(L, static_cast<int>(objects.size()), 0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Called straight through the pointer, so the list must hold no null. Each call has to leave
    // one value for lua_rawseti to store and pop.
    objects[i]->VovoToLua(L);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

// An unsigned index read from a script, or false.
bool ToUnsigned(lua_State* L, int index, std::uint32_t& out) {
  std::int64_t value = 0;
  // The bounds are tested while the value still has 64 bits: cast first, -1 would turn into
  // 4294967295 and 4294967296 into 0. When the answer is false, out keeps what the caller put
  // there.
  if (!ToIndex(L, index, value) || value < 0 || value > UINT32_MAX) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

// A colour table first; the fields are read from the last argument.
bool ReadColorFromLast(lua_State* L, Math::Color& color) {
  // The first argument decides whether this is a colour call at all. If it is no table, the answer
  // is false and the callers leave the engine's colour as it was.
  if (!lua_istable(L, 1)) return false;
  // Nothing has been pushed yet, so the stack top is the index of the last argument. With a single
  // table that is index 1, the table just tested; with three arguments it is index 3, and the
  // first table's fields are not read.
  const int last = lua_gettop(L);
  // luaL_error does not return, so ToColor below only ever gets a table. A call with a table first
  // and a number last therefore ends in a Lua error, while a number first is merely ignored.
  if (!lua_istable(L, last)) luaL_error(L, "bad argument #%d (table expected, got %s)", last, luaL_typename(L, last));
  color = Lua::ToColor(L, last);
  return true;
}

// --- Level ---------------------------------------------------------------------------

Level& TheLevel(void* address) { return Lua::Self<Level>(address); }

int LevelObjectFunction(void* address, lua_State* L) { return CallObjectFunction(TheLevel(address).GetScript(), L); }
int LevelAddManaged(void* address, lua_State* L) { return AddManagedObject(TheLevel(address), L); }
int LevelSetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLevel(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int LevelGetName(void* address, lua_State* L) { return PushString(L, TheLevel(address).GetName()); }

// A layer joins one level once: a second entry would hang its group twice.
int AddLayer(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Layer& layer = CheckEngineObject<Layer>(L, 1, "Layer");
  Level& level = TheLevel(address);
  for (std::uint32_t i = 0; i < level.GetLayersCount(); ++i) {
    // Compares addresses. A layer the level already has ends the call quietly, before the link
    // check, so adding it again is no error for the script.
    if (level.GetLayer(i) == &layer) return 0;
  }
  // Runs while the level is still unchanged; AddLayer must stay after it, or the layer would be in
  // the level before the link was judged.
  CheckOwnerLink(L, "AddLayer", Vantrel::CheckHoldingLink(level, layer));
  level.AddLayer(&layer);
  return 0;
}
int GetLayersCount(void* address, lua_State* L) { return PushNumber(L, TheLevel(address).GetLayersCount()); }

// By number or by name; nil when there is none.
template <typename Kind, Kind* (Level::*ByIndex)(std::uint32_t) const,
          Kind* (Level::*ByName)(const Core::String&) const>
int GetByIndexOrName(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Kind* found = nullptr;
  // Goes by the actual type, so GetLayer(2) asks by index and GetLayer("2") by name.
  if (lua_type(L, 1) == LUA_TNUMBER) {
    std::uint32_t index = 0;
    // For an index that ToUnsigned turns down, such as -1, found stays null, and the script gets
    // the same answer as for an unknown name.
    if (ToUnsigned(L, 1, index)) found = (TheLevel(address).*ByIndex)(index);
  } else {
    found = (TheLevel(address).*ByName)(ToString(L, 1));
  }
  return PushObject(L, found);
}

int AddViewport(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Viewport& viewport = CheckEngineObject<Viewport>(L, 1, "Viewport");
  // The same order as for a layer: the link is judged first, and only then does the level take the
  // viewport.
  CheckOwnerLink(L, "AddViewport", Vantrel::CheckHoldingLink(TheLevel(address), viewport));
  TheLevel(address).AddViewport(&viewport);
  return 0;
}
int RemoveViewport(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLevel(address).RemoveViewport(&CheckEngineObject<Viewport>(L, 1, "Viewport"));
  return 0;
}
int GetViewportsCount(void* address, lua_State* L) { return PushNumber(L, TheLevel(address).GetViewportsCount()); }

// Nothing is created here, whatever the name says: the script brings a JukeBox of its own and the
// level is given its address.
int CreateJukeBox(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLevel(address).SetJukeBox(&CheckEngineObject<Vantrel::JukeBox>(L, 1, "JukeBox"));
  return 0;
}
int GetJukeBox(void* address, lua_State* L) { return PushObject(L, TheLevel(address).GetJukeBox()); }

int SetClearBackBuffer(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLevel(address).SetClearBackBuffer(lua_toboolean(L, 1) != 0);
  return 0;
}
int GetClearBackBuffer(void* address, lua_State* L) { return PushBool(L, TheLevel(address).GetClearBackBuffer()); }
int LevelSetClearColor(void* address, lua_State* L) {
  Math::Color color;
  // The colour is passed on only if the reader filled it, so a call without a table cannot replace
  // the clear colour with a default one.
  if (ReadColorFromLast(L, color)) TheLevel(address).SetClearColor(color);
  return 0;
}
int LevelGetClearColor(void* address, lua_State* L) { return PushColor(L, TheLevel(address).GetClearColor()); }

int LevelGetGameObjects(void* address, lua_State* L) {
  Layer::GameObjectList objects;
  // One script name serves two questions: without an argument it lists what the level reports as
  // its objects, and with one it narrows the list to that name.
  if (HasArguments(L, 1)) {
    TheLevel(address).GetGameObjectsByName(ToString(L, 1), objects);
  } else {
    TheLevel(address).GetGameObjects(objects);
  }
  return PushObjectList(L, objects);
}
int GetGameObjectsByName(void* address, lua_State* L) {
  // A missing name returns no value, whereas a name that matches nothing still returns a table, an
  // empty one. A script that loops over the result has to allow for the first case.
  if (!HasArguments(L, 1)) return 0;
  Layer::GameObjectList objects;
  TheLevel(address).GetGameObjectsByName(ToString(L, 1), objects);
  return PushObjectList(L, objects);
}
int LevelSetScript(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLevel(address).SetScriptName(ToPath(L, 1, "SetScript"));
  return 0;
}
int LevelRunScript(void* address, lua_State* L) {
  // This is called from a running script and starts another, so Lua is entered again inside the
  // current call. The room for that is checked first, because a level script that runs its own
  // level's script would go one entry deeper each time.
  Lua::CheckRoomForNestedEntry(L);
  TheLevel(address).RunScript();
  return 0;
}

// GetLayer and GetViewport are the same template with different lookups. Each row names the kind,
// the lookup by index and the lookup by name, and both lookups must be const members of Level.
const Lua::Method LevelMethods[] = {
    {"ObjectFunction", &LevelObjectFunction},
    {"AddManagedObject", &LevelAddManaged},
    {"SetName", &LevelSetName},
    {"GetName", &LevelGetName},
    {"AddLayer", &AddLayer},
    {"GetLayersCount", &GetLayersCount},
    {"GetLayer", &GetByIndexOrName<Layer, &Level::GetLayer, &Level::GetLayerByName>},
    {"AddViewport", &AddViewport},
    {"RemoveViewport", &RemoveViewport},
    {"GetViewportsCount", &GetViewportsCount},
    {"GetViewport", &GetByIndexOrName<Viewport, &Level::GetViewport, &Level::GetViewportByName>},
    {"CreateJukeBox", &CreateJukeBox},
    {"GetJukeBox", &GetJukeBox},
    {"SetClearBackBuffer", &SetClearBackBuffer},
    {"GetClearBackBuffer", &GetClearBackBuffer},
    {"SetClearColor", &LevelSetClearColor},
    {"GetClearColor", &LevelGetClearColor},
    {"GetGameObjects", &LevelGetGameObjects},
    {"GetGameObjectsByName", &GetGameObjectsByName},
    {"SetScript", &LevelSetScript},
    {"RunScript", &LevelRunScript},
};

// --- Layer ---------------------------------------------------------------------------

Layer& TheLayer(void* address) { return Lua::Self<Layer>(address); }

int LayerSetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLayer(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int LayerGetName(void* address, lua_State* L) { return PushString(L, TheLayer(address).GetNameRef()); }
int LayerSetZOrder(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLayer(address).SetZOrder(ToFloat(L, 1));
  return 0;
}
int LayerGetZOrder(void* address, lua_State* L) { return PushNumber(L, TheLayer(address).GetZOrder()); }
int LayerSetScale(void* address, lua_State* L) {
  // Both factors are needed. A single number changes nothing and is not taken as an even scale for
  // both axes.
  if (HasArguments(L, 2)) TheLayer(address).SetScale(ToFloat(L, 1), ToFloat(L, 2));
  return 0;
}
int LayerGetScale(void* address, lua_State* L) {
  return PushVector(L, TheLayer(address).GetScaleX(), TheLayer(address).GetScaleY());
}
int LayerSetRotation(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLayer(address).SetRotation(ToFloat(L, 1));
  return 0;
}
int LayerGetRotation(void* address, lua_State* L) { return PushNumber(L, TheLayer(address).GetRotation()); }
int GetIndex(void* address, lua_State* L) { return PushNumber(L, TheLayer(address).GetIndex()); }
int GetLayerCollision(void* address, lua_State* L) {
  Collision2D::CollisionLayer* layer = TheLayer(address).GetLayerCollision();
  // A layer may have no collision layer. The script then gets nil, and the call through the
  // pointer below is not reached.
  if (!layer) {
    lua_pushnil(L);
    return 1;
  }
  return layer->VovoToLua(L);
}

// The owner: a player userdata, or none (nil or absent).
Vantrel::QelPlayer* OptionalPlayer(lua_State* L, int index) {
  // Presence and nil are tested apart because lua_isnil is false for an argument that was not
  // passed at all; its type is none, not nil. Anything else has to be a QelPlayer.
  if (!HasArguments(L, index) || lua_isnil(L, index)) return nullptr;
  return &CheckEngineObject<Vantrel::QelPlayer>(L, index, "QelPlayer");
}
int AddGameObject(void* address, lua_State* L) {
  // A first argument that is no userdata is ignored, so passing nil by mistake adds nothing and
  // raises no error here.
  if (!HasArguments(L, 1) || lua_type(L, 1) != LUA_TUSERDATA) return 0;
  GameObject& object = CheckEngineObject<GameObject>(L, 1, "GameObject");
  // Absent means not networked. By Lua's truth rule a 0 counts as true, so scripts have to pass
  // false and not 0.
  const bool networked = HasArguments(L, 2) && lua_toboolean(L, 2) != 0;
  CheckOwnerLink(L, "AddGameObject", Vantrel::CheckHoldingLink(TheLayer(address), object));
  // The player argument is read before AddGameObject is entered, so a wrong third argument is met
  // while the object is not yet in the layer.
  TheLayer(address).AddGameObject(&object, networked, OptionalPlayer(L, 3));
  return 0;
}
// The copy of a base object that the server's layer makes for the script
// counts among the objects scripts made, as a script's own copy does.
int AddNetworkGameObject(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String baseName = ToString(L, 1);
  Vantrel::QelPlayer* owner = OptionalPlayer(L, 2);
  const Vantrel::QelNet* network = Vantrel::GetRunningNetwork();
  // The order matters: the pointer is tested before it is used, as there may be no running
  // network. Outside a network game, or on a client, serving is false and the script gets no
  // object back.
  const bool serving = network && network->IsNetworkGame() && network->IsServer();
  // The base is looked up here although the layer is given only its name, because MakeCopy wants
  // the object that is being copied. Both must go by the same baseName, or the room would be
  // judged for one object and the copy made of another.
  const GameObject* base = serving ? network->FindBaseNetObject(baseName) : nullptr;
  if (!base) return 0;
  // The lambda does the making, through the layer, so the clone comes from the server's own path
  // and MakeCopy works around that call.
  GameObject* clone = MakeCopy(L, "AddNetworkGameObject", *base,
                               [&] { return TheLayer(address).AddNetworkGameObject(baseName, owner); });
  // A null clone leaves before it is counted or pushed; NoteMadeObjects takes a reference and
  // needs a real object.
  if (!clone) return 0;
  NoteMadeObjects(*clone);
  return PushObject(L, clone);
}
int RemoveGameObject(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLayer(address).RemoveGameObject(&CheckEngineObject<GameObject>(L, 1, "GameObject"));
  return 0;
}

// A shape the layer has no slot left for (a layer holds at most a few
// thousand of each kind) is refused in one line.
void RefuseFullLayer(lua_State* L, bool circle) {
  // The number of the last slot is used as the count in the message, so the text follows the
  // constants of the collision layer if they change.
  const std::int32_t most = circle ? Collision2D::CollisionLayer::LastStaticCircleSlot
                                   : Collision2D::CollisionLayer::LastStaticLineSegmentSlot;
  const std::string refusal =
      std::string("the layer holds its most ") + (circle ? "circles, " : "segments, ") + std::to_string(most);
  Lua::RefuseCall(L, "AddCollisionData", refusal.c_str());
}

// (point, radius or point, z [, user id]).
int AddCollisionData(void* address, lua_State* L) {
  if (!HasArguments(L, 3) || !lua_istable(L, 1)) return 0;
  // The type of the second argument picks the shape: (p, 5, 0) is a circle of radius 5 at p, and
  // (p, q, 0) a segment from p to q. The string "5" is neither a number nor a table here, so the
  // call is ignored.
  const bool circle = lua_type(L, 2) == LUA_TNUMBER;
  if (!circle && !lua_istable(L, 2)) return 0;
  const Math::Point2D first = Lua::ToPoint2D(L, 1);
  const auto z = static_cast<std::uint8_t>(Lua::CheckByte(L, 3));
  // Without a fourth argument the shape carries user id 0, so scripts cannot tell a shape added
  // with 0 from one added without an id.
  const auto userId = HasArguments(L, 4) ? static_cast<std::uint32_t>(Lua::CheckTruncated(L, 4)) : 0u;
  Layer& layer = TheLayer(address);
  // Without a collision layer there is nowhere to put the shape. Leaving here, ahead of the room
  // check, means nothing is counted for it.
  if (!layer.GetLayerCollision()) return 0;
  // The shape counts among the objects scripts made, with the layer, as a
  // copy of an object does: the shape, its geometry, and its number in each
  // grid cell it crosses, which for a segment across the largest grid a
  // script may set is a few hundred.
  CheckRoomForMadeBytes(L, "AddCollisionData", Core::BytesPerObject);
  // The overload follows from the second parameter, a float for a circle and a point for a
  // segment. That argument is read only in the branch taken, where its type has already been
  // tested.
  const Collision2D::CollisionId id = circle ? layer.AddCollisionData(first, ToFloat(L, 2), z, userId)
                                             : layer.AddCollisionData(first, Lua::ToPoint2D(L, 2), z, userId);
  // An id of 0 means the layer took no shape. The refusal comes before the count below, so a shape
  // that was not added is not charged.
  if (id == 0) RefuseFullLayer(L, circle);
  // Charged to the layer, since the shape itself is not handed to the script. The amount has to
  // match the one the room check was asked for.
  Lua::AddToMadeObject(layer, Core::BytesPerObject);
  return 0;
}

// Static-collision files are read from the resources folder only.
int ReadInformation_StaticCollision(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String path = ResourcePath(ToString(L, 1));
  // An empty path from ResourcePath means no file is read, and the layer keeps the collision data
  // it has.
  if (!path.empty()) TheLayer(address).ReadInformation_StaticCollision(path);
  return 0;
}

// The grid holds a cell of every row and column over the area, each a few
// hundred bytes, in cells of the level builders' size whatever a script asks.
int SetCollisionProperties(void* address, lua_State* L) {
  if (!HasArguments(L, 3) || !lua_istable(L, 1)) return 0;
  const std::int32_t width = ToInt(L, 2);
  const std::int32_t height = ToInt(L, 3);
  // Only the longer side is compared, as it alone decides, and the message then shows the side
  // that is too long. Sides equal to the limit pass.
  if (std::max(width, height) > Core::LongestScriptGridSide) {
    ScriptArgs::RefuseBeyondBound(L, "SetCollisionProperties", "an area's side", std::max(width, height), "units",
                                  "longer than", Core::LongestScriptGridSide);
  }
  // The cell size is a constant, so the limit on the sides is also a limit on the number of cells.
  // A fourth argument from the script is not read.
  TheLayer(address).SetCollisionProperties(Lua::ToPoint2D(L, 1), width, height, Core::ScriptCellSize);
  return 0;
}
int GetCollisionId(void* address, lua_State* L) { return PushNumber(L, TheLayer(address).GetCollisionLayerIndex()); }
// Takes no name, unlike the level's binding of the same script name: arguments are ignored and the
// list covers this layer alone.
int LayerGetGameObjects(void* address, lua_State* L) {
  Layer::GameObjectList objects;
  TheLayer(address).GetGameObjects(objects);
  return PushObjectList(L, objects);
}
int GetGameObjectsCount(void* address, lua_State* L) { return PushNumber(L, TheLayer(address).GetGameObjectsCount()); }
int SetVisibleCollisionData(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheLayer(address).SetVisibleCollisionData(lua_toboolean(L, 1) != 0);
  return 0;
}
int GetVisibleCollisionData(void* address, lua_State* L) {
  return PushBool(L, TheLayer(address).GetVisibleCollisionData());
}
// Shared by the colour setters of the layer; the template argument says which one receives the
// colour.
template <void (Layer::*Set)(const Math::Color&)>
int LayerSetColor(void* address, lua_State* L) {
  Math::Color color;
  if (ReadColorFromLast(L, color)) (TheLayer(address).*Set)(color);
  return 0;
}
int GetCollisionDataColor(void* address, lua_State* L) {
  return PushColor(L, TheLayer(address).GetCollisionDataColor());
}

const Lua::Method LayerMethods[] = {
    {"SetName", &LayerSetName},
    {"GetName", &LayerGetName},
    {"SetZOrder", &LayerSetZOrder},
    {"GetZOrder", &LayerGetZOrder},
    {"SetScale", &LayerSetScale},
    {"GetScale", &LayerGetScale},
    {"SetRotation", &LayerSetRotation},
    {"GetRotation", &LayerGetRotation},
    {"GetIndex", &GetIndex},
    {"GetLayerCollision", &GetLayerCollision},
    {"AddGameObject", &AddGameObject},
    {"AddNetworkGameObject", &AddNetworkGameObject},
    {"RemoveGameObject", &RemoveGameObject},
    {"AddCollisionData", &AddCollisionData},
    {"ReadInformation_StaticCollision", &ReadInformation_StaticCollision},
    {"SetCollisionProperties", &SetCollisionProperties},
    {"GetCollisionId", &GetCollisionId},
    {"GetGameObjects", &LayerGetGameObjects},
    {"GetGameObjectsCount", &GetGameObjectsCount},
    {"SetVisibleCollisionData", &SetVisibleCollisionData},
    {"GetVisibleCollisionData", &GetVisibleCollisionData},
    {"SetCollisionDataColor", &LayerSetColor<&Layer::SetCollisionDataColor>},
    {"GetCollisionDataColor", &GetCollisionDataColor},
    // The partition's names reach the collision data's display.
    {"SetVisibleLayerPartition", &SetVisibleCollisionData},
    {"GetVisibleLayerPartition", &GetVisibleCollisionData},
    {"SetLayerPartitionColor", &LayerSetColor<&Layer::SetLayerPartitionColor>},
    {"GetLayerPartitionColor", &GetCollisionDataColor},
};

// --- Viewport ------------------------------------------------------------------------

Viewport& TheViewport(void* address) { return Lua::Self<Viewport>(address); }

int ViewportGetWidth(void* address, lua_State* L) { return PushNumber(L, TheViewport(address).GetWidth()); }
int ViewportGetHeight(void* address, lua_State* L) { return PushNumber(L, TheViewport(address).GetHeight()); }
int ViewportSet(void* address, lua_State* L) {
  // All four numbers or none: with three, the viewport keeps its whole rectangle and no part of it
  // is changed.
  if (HasArguments(L, 4)) TheViewport(address).Set(ToInt(L, 1), ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
  return 0;
}
int ViewportGet(void* address, lua_State* L) {
  const Viewport& viewport = TheViewport(address);
  // The results are four separate values and not a table, in the order they are pushed, so a
  // script writes local x, y, w, h = viewport:Get().
  lua_pushnumber(L, viewport.GetX());
  lua_pushnumber(L, viewport.GetY());
  lua_pushnumber(L, viewport.GetWidth());
  lua_pushnumber(L, viewport.GetHeight());
  return 4;
}
int ViewportSetWidth(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheViewport(address).SetWidth(ToInt(L, 1));
  return 0;
}
int ViewportSetHeight(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheViewport(address).SetHeight(ToInt(L, 1));
  return 0;
}
int ViewportSetPosition(void* address, lua_State* L) {
  // The two-argument form is tried first, so a table followed by a further argument is treated as
  // a pair of numbers. The table form is meant for a call with the table alone.
  if (HasArguments(L, 2)) {
    TheViewport(address).SetPosition(ToInt(L, 1), ToInt(L, 2));
  } else if (lua_istable(L, 1)) {
    // Truncated as the numbers are.
    lua_getfield(L, 1, "X");
    lua_getfield(L, 1, "Y");
    // With both fields pushed, X lies at -2 and Y at -1. {X = 10.7, Y = 3.2} thus gives 10 and 3,
    // the same as SetPosition(10.7, 3.2).
    TheViewport(address).SetPosition(ToInt(L, -2), ToInt(L, -1));
    lua_pop(L, 2);
  }
  return 0;
}
int ViewportSetPositionX(void* address, lua_State* L) {
  // The viewport sets its position as a pair, so the other coordinate is read back and passed
  // along unchanged.
  if (HasArguments(L, 1)) TheViewport(address).SetPosition(ToInt(L, 1), TheViewport(address).GetY());
  return 0;
}
int ViewportSetPositionY(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheViewport(address).SetPosition(TheViewport(address).GetX(), ToInt(L, 1));
  return 0;
}
int ViewportGetPosition(void* address, lua_State* L) { return PushPoint(L, TheViewport(address).GetPosition()); }
int ViewportGetPositionX(void* address, lua_State* L) { return PushNumber(L, TheViewport(address).GetX()); }
int ViewportGetPositionY(void* address, lua_State* L) { return PushNumber(L, TheViewport(address).GetY()); }
int ViewportSetClearColor(void* address, lua_State* L) {
  // Reads the first argument, whereas the clear colour of a level is read from the last. With a
  // single table both come to the same.
  if (lua_istable(L, 1)) TheViewport(address).SetClearColor(Lua::ToColor(L, 1));
  return 0;
}
int ViewportGetClearColor(void* address, lua_State* L) { return PushColor(L, TheViewport(address).GetClearColor()); }
int SetCamera(void* address, lua_State* L) {
  // Anything but a userdata is ignored, so SetCamera(nil) does not take the present camera away.
  if (HasArguments(L, 1) && lua_type(L, 1) == LUA_TUSERDATA) {
    Vantrel::Camera& camera = CheckEngineObject<Vantrel::Camera>(L, 1, "Camera");
    CheckOwnerLink(L, "SetCamera", Vantrel::CheckHoldingLink(TheViewport(address), camera));
    TheViewport(address).SetCamera(&camera);
  }
  return 0;
}
int GetCamera(void* address, lua_State* L) {
  Vantrel::Camera* camera = TheViewport(address).GetCamera();
  // Without a camera no value is returned at all. Assigned to a variable that reads as nil, but
  // passed straight on to another function as its only argument it counts as no argument.
  return camera ? PushObject(L, camera) : 0;
}
int ViewportSetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheViewport(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int ViewportGetName(void* address, lua_State* L) { return PushString(L, TheViewport(address).GetName()); }
// Backgrounds are read from the resources folder only.
int SetBackground(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String path = ResourcePath(ToPath(L, 1, "SetBackground"));
  // If the path comes back empty, the viewport keeps the background it has.
  if (!path.empty()) TheViewport(address).SetBackground(path);
  return 0;
}
int GetBackground(void* address, lua_State* L) { return PushString(L, TheViewport(address).GetBackground()); }

const Lua::Method ViewportMethods[] = {
    {"GetWidth", &ViewportGetWidth},
    {"GetHeight", &ViewportGetHeight},
    {"Set", &ViewportSet},
    {"Get", &ViewportGet},
    {"SetWidth", &ViewportSetWidth},
    {"SetHeight", &ViewportSetHeight},
    {"SetPosition", &ViewportSetPosition},
    {"SetPositionX", &ViewportSetPositionX},
    {"SetPositionY", &ViewportSetPositionY},
    {"GetPosition", &ViewportGetPosition},
    {"GetPositionX", &ViewportGetPositionX},
    {"GetPositionY", &ViewportGetPositionY},
    {"SetClearColor", &ViewportSetClearColor},
    {"GetClearColor", &ViewportGetClearColor},
    {"SetCamera", &SetCamera},
    {"GetCamera", &GetCamera},
    {"SetName", &ViewportSetName},
    {"GetName", &ViewportGetName},
    {"SetBackground", &SetBackground},
    {"GetBackground", &GetBackground},
};

// --- SpriteAnimation -----------------------------------------------------------------

SpriteAnimation& Animation(void* address) { return Lua::Self<SpriteAnimation>(address); }

int AnimationSetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Animation(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int AnimationGetName(void* address, lua_State* L) { return PushString(L, Animation(address).GetName()); }
int GetFrameWidth(void* address, lua_State* L) { return PushNumber(L, Animation(address).GetFrameWidth()); }
int GetFrameHeight(void* address, lua_State* L) { return PushNumber(L, Animation(address).GetFrameHeight()); }
int GetFramesCount(void* address, lua_State* L) { return PushNumber(L, Animation(address).GetFramesCount()); }
int GetFrameDelay(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  std::int64_t frame = 0;
  // ToIndex stands first so that frame is tested only once it holds a value. With 4 frames, 0 to 3
  // are in range and 4 is not. The test is made on 64 bits, so the cast below cannot turn a huge
  // number into a valid frame.
  const bool inRange = ToIndex(L, 1, frame) && frame >= 0 && frame < Animation(address).GetFramesCount();
  // A frame out of range answers 0 and not nil, so a script can add up delays without testing each
  // one.
  return PushNumber(L, inRange ? Animation(address).GetFrameDelay(static_cast<std::int32_t>(frame)) : 0.0f);
}
// One body for the starting and the ending frame of the loop. The member to call is fixed at
// compile time, and GetLoopFrame below mirrors it for reading.
template <void (SpriteAnimation::*Set)(std::int32_t)>
int SetLoopFrame(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Animation(address).*Set)(ToInt(L, 1));
  return 0;
}
template <std::int32_t (SpriteAnimation::*Get)() const>
int GetLoopFrame(void* address, lua_State* L) {
  return PushNumber(L, (Animation(address).*Get)());
}

const Lua::Method AnimationMethods[] = {
    {"SetName", &AnimationSetName},
    {"SetName", &AnimationSetName},
    {"GetName", &AnimationGetName},
    {"GetFrameWidth", &GetFrameWidth},
    {"GetFrameHeight", &GetFrameHeight},
    {"GetFramesCount", &GetFramesCount},
    {"GetFrameDelay", &GetFrameDelay},
    {"SetLoopStartingFrame", &SetLoopFrame<&SpriteAnimation::SetLoopStartingFrame>},
    {"GetLoopStartingFrame", &GetLoopFrame<&SpriteAnimation::GetLoopStartingFrame>},
    {"SetLoopEndingFrame", &SetLoopFrame<&SpriteAnimation::SetLoopEndingFrame>},
    {"GetLoopEndingFrame", &GetLoopFrame<&SpriteAnimation::GetLoopEndingFrame>},
};

using Lua::ClassRegistrar;
using Lua::Holds;

// The registrars come last because each takes the address and length of an array above, and
// objects in one source file are initialised from top to bottom. All four classes here are
// registered as Holds::Object.
const ClassRegistrar levelClass({"Level", Holds::Object, LevelMethods, std::size(LevelMethods), nullptr, 0});
const ClassRegistrar layerClass({"Layer", Holds::Object, LayerMethods, std::size(LayerMethods), nullptr, 0});
const ClassRegistrar viewportClass({"Viewport", Holds::Object, ViewportMethods, std::size(ViewportMethods), nullptr,
                                    0});
const ClassRegistrar animationClass({"SpriteAnimation", Holds::Object, AnimationMethods, std::size(AnimationMethods),
                                     nullptr, 0});

}  // namespace
