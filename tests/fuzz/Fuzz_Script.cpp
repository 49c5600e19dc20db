// Script text from outside: whatever a script file holds runs at top level
// and in its hooks, under the instruction budget and the memory limit, with
// a live engine object as "self" and live objects of the script classes as
// its globals (shapes, a collision engine with a static circle and a dynamic
// object, a tile map, a physics engine with a body). The engine must come back from every one
// with the script's stack as it was, leave nothing behind when the script
// goes, and leave what scripts share as it found it. The same text then runs
// as the own script of a sprite in a layer, whose copies run it again inside
// the calls that make them (the steps' hooks, each step under its budget,
// the engine's copy); once the layer, the sprite and its copies go, the next
// script is made and runs whole.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "Collision_Engine.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_TileMap.h"
#include "Core_File.h"
#include "DynamicObjectTestSupport.h"
#include "FuzzSupport.h"
#include "Lua_Budget.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "OS_Path.h"
#include "Physics_ConstantForce.h"
#include "Physics_Engine.h"
#include "Physics_JointNail.h"
#include "Physics_RigidBody.h"
#include "SharedScriptState.h"
#include "Vantrel_Layer.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

namespace {

Fuzz::Seed Text(const std::string& name, const std::string& text) {
  return {name, Fuzz::Bytes(text.begin(), text.end())};
}

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds = {
      Text("hooks", "function Update(dt) x = (x or 0) + dt end function OnClone(s) y = s end"),
      Text("loop", "function Update() while true do end end"),
      Text("grow", "local t = {} while true do t[#t + 1] = string.rep('x', 1e5) .. #t end"),
      // Long results of one library call each, made until a stop ends one.
      Text("rep_long", "function Update() for i = 1, 100 do local s = string.rep('xy', 1e6 + i) end end"),
      Text("values", "p = CreatePoint() p.X = 1 c = CreateColor() CreateArrayTable({}, 1, 2, 3, 4)"),
      Text("self", "function Update() local s = self s.x = 1 end"),
      Text("yield", "coroutine.yield(1) function Update() end"),
      Text("pcall", "function Update() while true do pcall(error) end end"),
      Text("shapes", "local c, p, o = segment:ClassifyToLineSegment(segment) o:SetPointA(ray:GetOrigin()) "
                     "ray:ClassifyToRay(ray) line:ClassifyToCircle(circle) circle:ClassifyToCircle(circle:GetCenter(), 2)"),
      Text("collision", "function Update() local r = object:GetCurrentBoundingRectangle() r.top = 1 "
                        "object:SetBoundingRectangle(r) collision:SetObjectBoundingRectangle(9536, r) "
                        "object:SetCanCollid(255, true) collision:GetStaticCircles(0)[1].circle = circle "
                        "object:SetCollisionActor(actor, 3, 9) collision:Update(dt) end"),
      Text("tilemap", "map:SetBoundingRectangle(1, 2, 3, 4) map:GetCollidedCellsIDWithHotSpots(object, 5) "
                      "map:GetCell(-1, 2e9) map:ReadInformation('x')"),
      Text("physics", "function Update(dt) physics:SetRigidBodyVelocity(1, CreateVector()) physics:Update(dt) "
                      "body:AddForce(force) physics:AddJoint(1, 0, nail) physics:RemoveRigidBody(1) "
                      "physics:GetRigidBodyList() body:GetMassProperties():SetMass(0) end"),
      // Ranges and positions at the ends of an int's and a double's whole
      // numbers; the last insert's moves spend every hook's budget.
      Text("ranges", "function Update() local s = {} for k = 29, 0, -1 do s[2 ^ k] = k end "
                     "pcall(unpack, {}, 0, 2^31 - 1) pcall(unpack, s) pcall(select, -2^31, 1) "
                     "pcall(table.concat, {}, '', -2^31, 2^31 - 1) pcall(table.remove, s) "
                     "pcall(string.byte, 'abc', -2^53, 2^53) pcall(math.random, -2^31, 2^31 - 1) "
                     "pcall(string.char, 2^31) table.insert({}, -2^31 + 1, 0/0) end Update()"),
  };
  // Small objects up to the memory limit, an entry's budget at a time: the
  // next input's scripts are made all the same once these go.
  const std::string fill = "t = {} function Fill() pcall(function() local n = #t while true do n = n + 1 ";
  const std::string hooks = " Constructor, OnStart, Update, OnEnd, Destroy = Fill, Fill, Fill, Fill, Fill Fill()";
  const std::string everyHook = " end end) end" + hooks;
  seeds.push_back(Text("fill_tables", fill + "t[n] = {}" + everyHook));
  seeds.push_back(Text("fill_closures", fill + "local j = n t[n] = function() return j end" + everyHook));
  // The same, each hook letting its last few go: the room a next script's
  // thread needs, and no more, while the script's "self" reaches the fill.
  const std::string everyHookLettingGo = " end end) for k = 1, 40 do t[#t] = nil end end" + hooks;
  seeds.push_back(Text("fill_self", fill + "t[n] = {}" + everyHookLettingGo));
  // Copies of the owner made from the copies' own calls.
  seeds.push_back(
      Text("clone_onclone", "function OnClone() c = self:Clone() end function Update() c = self:Clone() end"));
  seeds.push_back(Text("clone_top", "c = self:Clone()"));
  seeds.push_back(Text("clone_function", "function Again() c = self:Clone() c:ObjectFunction('Again') end "
                                         "function Update() Again() end"));
  // Managed objects that would be no tree, a managed chain and a mount
  // chain run past their limits: each refused call fails the script, and
  // the copies go with whatever holds them.
  seeds.push_back(Text("managed_loop", "function Update() local c = self:Clone() c:AddManagedObject(self, 'o') "
                                       "self:AddManagedObject(c, 'c') end"));
  seeds.push_back(Text("managed_self", "function Update() self:AddManagedObject(self, 'me') end"));
  seeds.push_back(Text("managed_twice", "function Update() local a, b = self:Clone(), self:Clone() "
                                        "a:AddManagedObject(b, 'b') self:AddManagedObject(b, 'b') end"));
  seeds.push_back(Text("managed_chain", "function Update() local t, last = self:Clone(), self for i = 1, 40 do "
                                        "local n = t:Clone() if not pcall(last.AddManagedObject, last, n, 'n') "
                                        "then break end last = n end end"));
  seeds.push_back(Text("mount_chain", "function Update() local last = self for i = 1, 40 do "
                                      "local n = self:Clone() last:Mount(n) last = n end self:SetPosition(1, 2) end"));
  // Containers that would hold their owner: the owner's own layer, and a
  // copy that manages the layer before the layer would take it in.
  seeds.push_back(Text("managed_layer", "function Update() self:AddManagedObject(self:GetLayer(), 'l') end"));
  seeds.push_back(Text("managed_layer_first", "function Update() local c = self:Clone() "
                                              "c:AddManagedObject(self:GetLayer(), 'l') "
                                              "self:GetLayer():AddGameObject(c) end"));
  // Storms: copies added to the layer, each of which copies itself at the
  // next step, to the step's budget and to the memory limit; and a chain of
  // copies each holding the next, which goes a link a collection.
  const std::string addCopy = "local c = self:Clone() if c then self:GetLayer():AddGameObject(c) end ";
  seeds.push_back(Text("storm_doubling", "function Update() " + addCopy + "end"));
  seeds.push_back(Text("storm_burst", "function Update() for i = 1, 64 do " + addCopy + "end end"));
  seeds.push_back(Text("storm_chain", "function Grow() kid = self:Clone() return kid end "
                                      "function Update() local link = Grow() "
                                      "for i = 2, 200 do link = link:ObjectFunction('Grow', 1) end end"));
  // Floods of copies that nothing but their layer or their owner holds: each
  // step adds copies of an unscripted sprite to the layer, or an owner
  // manages copies and then copies itself with all of them, until the
  // object limit refuses them.
  seeds.push_back(Text("flood_layer", "function Update() local l = self:GetLayer() p = p or self:Clone() "
                                      "for i = 1, 2000 do l:AddGameObject(p:Clone()) end end"));
  seeds.push_back(Text("flood_managed", "function Update() p = p or self:Clone() for i = 1, 2000 do "
                                        "if not pcall(function() self:AddManagedObject(p:Clone(), 'm' .. i) end) "
                                        "then break end end c = self:Clone() end"));
  seeds.push_back(Text("storm_values", "function Take(p) return p, CreateColor() end function Update() "
                                       "local c = self:Clone() if not c then return end "
                                       "pcall(c.ObjectFunction, c, 'Take', 2, { className = 'Point2D', X = 'x' }) "
                                       "c:ObjectFunction('Take', 2, CreatePoint()) end"));
  // Save hooks that spin, in a layer of copies that each spin
  // again: the saves of the layer end at the budget they share.
  seeds.push_back(Text("save_spin", "function Save() while true do end end "
                                    "function Update() " + addCopy + "end"));
  seeds.push_back(Text("save_spin_pcall", "function Save() while true do pcall(error) end end "
                                          "function Update() for i = 1, 8 do " + addCopy + "end end"));
  for (const auto& [name, text] : Fuzz::ScriptAttacks()) seeds.push_back(Text(name, text));
  // A script file that is one long chain: each term lengthens the compile of
  // every later one.
  std::string chain = "function Update() return a ";
  for (int i = 0; i < 2000; ++i) chain += "or{}";
  seeds.push_back(Text("file_chain", chain + " end"));
  return seeds;
}

const Fuzz::SharedScriptState* shared = nullptr;

// The live objects one input works on, made afresh for each.
struct World {
  World() {
    CollisionTest::FrameSpec frame;
    frame.segments = {{Math::Point2D(0, 0), Math::Point2D(2, 0), 1}};
    frame.circles = {{Math::Point2D(1, 1), 2, 2}};
    frame.hotSpots = {Math::Point2D(3, 4)};
    actor = CollisionTest::MakeActor(frame);
    collision.AddLayer();
    auto* staticCircle = new Collision2D::StaticCollisionCircle();
    staticCircle->SetCircle(new Math::Circle2D(Math::Point2D(5, 5), 3));
    collision.AddObject(staticCircle, 0, Math::Point2D(0, 0));
    auto* dynamic = new Collision2D::DynamicObject();
    dynamic->AddCollisionData(actor.get(), 0, 0);
    object = collision.GetDynamicObject(collision.AddObject(dynamic, 0, Math::Point2D(0, 0)));
    body = ENGINE_NEW Physics2D::RigidBody(Physics2D::MassProperties(1, 1, Math::Point2D()),
                                           Physics2D::RigidBody::EulerSolver, nullptr, nullptr, nullptr);
    physics->AddRigidBody(body.Get());
  }

  template <typename T>
  static int Push(lua_State* L, void* value) {
    return static_cast<T*>(value)->VovoToLua(L);
  }

  void Expose(LuaScript& script) {
    script.SetGlobal("ray", &Push<Math::Ray2D>, &ray);
    script.SetGlobal("segment", &Push<Math::LineSegment2D>, &segment);
    script.SetGlobal("line", &Push<Math::Line2D>, &line);
    script.SetGlobal("circle", &Push<Math::Circle2D>, &circle);
    script.SetGlobal("actor", &Push<Collision2D::CollisionActor>, actor.get());
    script.SetGlobal("collision", &Push<Collision2D::CollisionEngine>, &collision);
    script.SetGlobal("object", &Push<Collision2D::DynamicObject>, object);
    script.SetGlobal("map", &Push<Collision2D::TileMap>, &map);
    script.SetGlobal("physics", &Push<Physics2D::PhysicsEngine>, physics.Get());
    script.SetGlobal("body", &Push<Physics2D::RigidBody>, body.Get());
    script.SetGlobal("force", &Push<Physics2D::ConstantForce>, force.Get());
    script.SetGlobal("nail", &Push<Physics2D::JointNail>, nail.Get());
  }

  Math::Ray2D ray{Math::Point2D(0, 0), Math::Vector2D(1, 0)};
  Math::LineSegment2D segment{Math::Point2D(0, 0), Math::Point2D(4, 0)};
  Math::Line2D line{Math::Point2D(0, 1), Math::Vector2D(1, 0)};
  Math::Circle2D circle{Math::Point2D(1, 0), 1};
  std::unique_ptr<Collision2D::CollisionActor> actor;
  Collision2D::CollisionEngine collision;
  Collision2D::DynamicObject* object = nullptr;
  Collision2D::TileMap map;
  Core::SmartPtr<Physics2D::PhysicsEngine> physics = ENGINE_NEW Physics2D::PhysicsEngine();
  Core::SmartPtr<Physics2D::RigidBody> body;
  Core::SmartPtr<Physics2D::ConstantForce> force = ENGINE_NEW Physics2D::ConstantForce(Math::Vector2D(1, 0), 1);
  Core::SmartPtr<Physics2D::JointNail> nail = ENGINE_NEW Physics2D::JointNail();
};

OS::MessageResult Silent(const OS::MessageBoxRequest&) { return OS::MessageResult::Ok; }
// The last line a stopped script was reported with, for a failed check to show.
std::string lastLine;
void Quiet(const std::string& line) { lastLine = line; }

// The owned runs' script file, in a folder of this process's own below the
// game's scripts folder (an owner's script is named below it), gone at exit.
struct OwnedScriptFolder {
  OwnedScriptFolder()
      : sub("zept_fuzz_" + std::to_string(::getpid())),
        folder(OS::NativePath(Vantrel::RunningGame::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub)) {
    std::filesystem::create_directories(folder);
  }
  ~OwnedScriptFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // Writes the input and answers the name its owner gives it.
  std::string Write(const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(folder / "owned.lua", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fuzz::Fail("cannot write the owned script");
    return sub + "\\owned.lua";
  }

  const std::string sub;
  const std::filesystem::path folder;
};

const OwnedScriptFolder* owned = nullptr;

// Steps of the owner's layer: enough for copies that copy themselves to
// meet the step's budget and the memory limit.
constexpr int OwnedSteps = 3;

// The input as the own script of a sprite in a layer: run, given steps of
// its layer, the layer saved (its objects' "Save" hooks under the budget a
// save's entries share), copied once by the engine; then the layer, the
// sprite and every copy in the layer go. Copies the script made and kept
// are held by its userdata and go with them, one collection for each copy
// in a chain.
void RunOwned(const std::uint8_t* data, std::size_t size) {
  {
    const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer());
    const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
    sprite->SetScript(Core::String(owned->Write(data, size)));
    sprite->SetScripted(true);
    layer->AddGameObject(sprite.Get());
    sprite->RunScript(false);
    for (int step = 0; step < OwnedSteps; ++step) {
      const Lua::ScopeBudget budget(Lua::Scope::Step);
      layer->Update(1.0f / 60.0f);
    }
    {
      const Lua::ScopeBudget save(Lua::Scope::Save);
      Core::MemoryFile record;
      record.WriteObject(layer.Get());
    }
    const Core::SmartPtr<Core::Object> copy(sprite->Clone());
  }
  for (std::size_t left = GetScriptCount(); left != 0;) {
    Lua::CollectRefusedGarbage(Lua::GetState());
    if (GetScriptCount() == left) Fuzz::Fail("a copy's script outlived its owner");
    left = GetScriptCount();
  }
}

// The next script after an input is made, and the memory limit lets it run
// whole: all the input's scripts held is free again. A stop for CPU time
// comes of the machine's pace (a busy machine is slower), and
// says nothing of what the input left.
void ExpectTheNextScriptRunsWhole() {
  static const std::string path = [] {
    const std::string text = "local t = {} for i = 1, 1000 do t[i] = 'x' .. i end count = #t";
    return Fuzz::WriteScratch("next.lua", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }();
  lastLine.clear();
  LuaScript* next = CreateScript();
  if (!next) Fuzz::Fail(("no next script after an input went: " + lastLine).c_str());
  next->Run(path.c_str());
  lua_State* thread = next->GetThread();
  lua_getfield(thread, LUA_GLOBALSINDEX, "count");
  const bool whole = lua_tonumber(thread, -1) == 1000;
  lua_pop(thread, 1);
  DestroyScript(next);
  if (!whole && lastLine.find("CPU time") == std::string::npos) {
    Fuzz::Fail(("the next script did not run whole after an input went: " + lastLine).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  OS::SetMessageBoxReporter(&Silent);
  Lua::SetLineReporter(&Quiet);
  Lua::Limits limits;
  limits.instructionBudget = 200000;
  // A loop on a long string, which the budget cannot weigh, ends at half a
  // second of CPU time; a whole budget of the costliest calls takes a
  // small part of that under the sanitizers.
  limits.cpuTimeLimit = 0.5;
  limits.memoryLimit = 8u * 1024u * 1024u;
  // A step of a storm of copies ends at a twentieth of a second of its
  // scripts, so that an input's three steps stay short.
  limits.stepCpuBudget = 0.05;
  // A flood of copies meets the object limit within an input's steps.
  limits.objectMemoryLimit = 4u * 1024u * 1024u;
  // A save of the layer ends at the same twentieth of a second of its hooks.
  limits.passCpuBudget = 0.05;
  if (!Lua::OpenState(limits)) Fuzz::Fail("cannot open the script state");
  shared = new Fuzz::SharedScriptState(Lua::GetState());
  static const OwnedScriptFolder folder;
  owned = &folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Fuzz::WriteScratch("fuzz.lua", data, size);
  Core::Object owner;
  World world;
  LuaScript* script = CreateScript();
  if (!script) Fuzz::Fail("no script from an open state whose scripts all went");
  script->SetSelf(&owner);
  world.Expose(*script);
  script->Run(path.c_str());
  const int top = script->GetStackHeight();
  for (const char* hook : {"Constructor", "OnStart", "Update", "OnEnd", "Destroy"}) {
    script->CallHook(hook, 1.0f / 60.0f);
    if (script->GetStackHeight() != top) Fuzz::Fail("a hook call left values on the script's stack");
  }
  // A script that holds all the memory the limit allows leaves no room for
  // a clone while it lives; once it goes, the next input's script is made.
  if (LuaScript* clone = CreateScript()) {
    clone->SetSelf(&owner);
    world.Expose(*clone);
    clone->RunLoaded(*script);
    clone->CallHook("OnClone", &owner);
    DestroyScript(clone);
  }
  DestroyScript(script);
  if (GetScriptCount() != 0) Fuzz::Fail("a destroyed script stayed in the list");
  ExpectTheNextScriptRunsWhole();
  RunOwned(data, size);
  ExpectTheNextScriptRunsWhole();
  Fuzz::CollectScriptGarbage(Lua::GetState());
  if (const std::string changes = shared->Changes(); !changes.empty()) {
    Fuzz::Fail(("a script changed what every script shares:" + changes).c_str());
  }
  return 0;
}
