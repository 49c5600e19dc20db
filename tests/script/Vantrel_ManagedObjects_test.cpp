// The objects a script hands its owner with "AddManagedObject" form a tree:
// copying, saving and releasing an owner go down it, each object's turn
// inside its owner's. A script that would make a loop, manage its own
// owner, or manage one object from two owners fails in one line and changes
// nothing; a chain as long as the limit allows copies, saves and goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core_File.h"
#include "Lua_Budget.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "ScriptLinesTest.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace ManagedObjectsCases {

using ScriptTest::OwnerHandle;
using ScriptTest::StepObject;
using ScriptTest::WithScript;
using Bytes = std::vector<std::uint8_t>;

struct Owner {
  const char* what;
  OwnerHandle (*make)(const Core::String& script);
  void (*step)(Core::Object& owner);
};

const Owner Owners[] = {
    {"an emitter", &ScriptTest::EmitterWithScript, &StepObject<Vantrel::ParticleEmitter>},
    {"a camera", [](const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Camera(45.0f), script); },
     &StepObject<Vantrel::GameObject>},
    {"a sprite", [](const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Sprite(), script); },
     &StepObject<Vantrel::GameObject>},
    {"a text", [](const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Text(), script); },
     &StepObject<Vantrel::GameObject>},
};

std::size_t ManagedCount(Core::Object& owner);

class ManagedObjectsTest : public ScriptLinesTest {
 protected:
  // Calls `function` of the owner of the world `make` builds, with the
  // object the world hands it: the call fails in one line naming it and
  // `refusal`, the owner then manages `managed` objects, and once the world
  // is let go every script in it goes and the next scripts run whole.
  template <typename Make>
  void ExpectRefusedInOneLine(Make make, const std::string& script, const std::string& function,
                              const std::string& refusal, std::size_t managed) {
    lines.clear();
    {
      const auto world = make(Core::String(script));
      LuaScript* owner = world.owner->GetScript();
      ASSERT_NE(owner, nullptr);
      EXPECT_FALSE(owner->CallHook(function.c_str(), world.handed.Get()));
      ASSERT_EQ(lines.size(), 1u) << Lines();
      EXPECT_NE(lines[0].find(script + " (" + function + ")"), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(refusal), std::string::npos) << lines[0];
      EXPECT_EQ(ManagedCount(*world.owner), managed);
    }
    CollectEveryScript();
    EXPECT_EQ(GetScriptCount(), 0u);
    ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  }

  // Collections until no script is left: each copy a script dropped goes
  // with its userdata, and lets go of what it managed.
  static void CollectEveryScript() {
    for (std::size_t left = GetScriptCount(); left != 0;) {
      Lua::CollectRefusedGarbage(Lua::GetState());
      if (GetScriptCount() == left) {
        ADD_FAILURE() << left << " scripts outlived their owners";
        return;
      }
      left = GetScriptCount();
    }
  }

  // The owner copied, saved, read back into an object of its class, and
  // let go with all of these.
  static void CopySaveLoadAndRelease(OwnerHandle owner) {
    const OwnerHandle copy(owner->Clone());
    ASSERT_NE(copy.Get(), nullptr);
    Core::MemoryFile saved;
    owner->Save(saved);
    Core::MemoryFile reader = ReadBack(saved);
    const OwnerHandle loaded(Core::CreateObjectByName(owner->GetClassName()));
    ASSERT_NE(loaded.Get(), nullptr);
    loaded->Load(reader);
    EXPECT_FALSE(reader.HasFailed());
  }
};

// Each owner's script, in its step, tries one graph that is no tree. The
// call is refused as a script error in one line that says why; the owner
// then copies, saves, loads and goes, and so does everything its script
// made, and the next scripts are made and run whole.
TEST_F(ManagedObjectsTest, AnOwnerGraphThatIsNoTreeFailsInOneLine) {
  struct Graph {
    const char* what;
    const char* text;
    const char* refusal;
  };
  const Graph graphs[] = {
      {"a two-object loop",
       "function Update() local c = self:Clone() c:AddManagedObject(self, 'o') self:AddManagedObject(c, 'c') end",
       "the object owns its owner"},
      {"the owner itself", "function Update() self:AddManagedObject(self, 'me') end",
       "an object cannot manage itself"},
      // The owner's own managed copy makes none of its own when it loads.
      {"one object from two owners",
       "function OnClone() copied = true end "
       "function Constructor() if not copied then shared = self:Clone() self:AddManagedObject(shared, 'shared') end "
       "end function Update() self:Clone():AddManagedObject(shared, 'shared') end",
       "the object is managed already"},
  };
  int file = 0;
  for (const Owner& owner : Owners) {
    for (const Graph& graph : graphs) {
      SCOPED_TRACE(std::string(owner.what) + " managing " + graph.what);
      const std::string name = Write("graph" + std::to_string(++file) + ".lua", graph.text);
      lines.clear();
      {
        const OwnerHandle source = owner.make(Core::String(name));
        ASSERT_NE(source->GetScript(), nullptr);
        owner.step(*source);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name + " (Update)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("AddManagedObject refused: ") + graph.refusal), std::string::npos)
            << lines[0];
        CopySaveLoadAndRelease(source);
      }
      CollectEveryScript();
      EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
      ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
    }
  }
  EXPECT_EQ(shownBoxes, 0);
}

// A scripted owner in a small world, what its script is handed (null: the
// script finds it), and what else must live as long as the two.
struct World {
  OwnerHandle owner;
  Core::SmartPtr<Core::Object> handed;
  std::vector<Core::SmartPtr<Core::Object>> kept;
};

OwnerHandle ScriptedSprite(const Core::String& script) { return WithScript(ENGINE_NEW Vantrel::Sprite(), script); }

World SpriteInLayer(const Core::String& script) {
  const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(1.0f));
  World world{ScriptedSprite(script), nullptr, {layer}};
  layer->AddGameObject(static_cast<Vantrel::GameObject*>(world.owner.Get()));
  return world;
}

World SpriteInLevel(const Core::String& script) {
  World world = SpriteInLayer(script);
  const Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
  level->AddLayer(static_cast<Vantrel::Layer*>(world.kept[0].Get()));
  world.handed = level;
  return world;
}

World CameraOfViewport(const Core::String& script) {
  const OwnerHandle camera = WithScript(ENGINE_NEW Vantrel::Camera(45.0f), script);
  const Core::SmartPtr<Vantrel::Viewport> viewport(ENGINE_NEW Vantrel::Viewport());
  viewport->SetCamera(static_cast<Vantrel::Camera*>(camera.Get()));
  return World{camera, viewport, {}};
}

World CarriedSprite(const Core::String& script) {
  const Core::SmartPtr<Vantrel::Sprite> support(ENGINE_NEW Vantrel::Sprite());
  World world{ScriptedSprite(script), support, {}};
  support->Mount(static_cast<Vantrel::GameObject*>(world.owner.Get()));
  return world;
}

World EmitterOfSystemInLayer(const Core::String& script) {
  const OwnerHandle emitter = ScriptTest::EmitterWithScript(script);
  const Core::SmartPtr<Vantrel::ParticleSystem> system(Vantrel::ParticleSystem::ParticleSystemFromTexture(
      Vantrel::RunningGame::GetDirectory() + "\\Resources\\ParticleSystems\\Particle_Texture.png", 4, 16.0f,
      Math::Vector2D(0.0f, 0.0f)));
  system->SetEmitter(static_cast<Vantrel::ParticleEmitter*>(emitter.Get()));
  const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(1.0f));
  layer->AddGameObject(system.Get());
  return World{emitter, layer, {}};
}

std::size_t ManagedCount(Core::Object& owner) {
  if (auto* object = dynamic_cast<Vantrel::GameObject*>(&owner)) {
    return static_cast<std::size_t>(object->GetManagedObjectsCount());
  }
  if (auto* emitter = dynamic_cast<Vantrel::ParticleEmitter*>(&owner)) return emitter->GetManagedObjectsCount();
  return 0;
}

// Containers keep what they hold by counted reference: a layer its objects,
// a level its layers and viewports, a viewport its camera, a system its
// emitter; a support carries its mounts. An owner that managed one of the
// containers it is in would keep it, and be kept by it, for ever. Each
// owner's script tries it from its place in a small world: the call fails
// in one line, the owner manages nothing, and once the world is let go,
// every script in it goes.
TEST_F(ManagedObjectsTest, AnOwnerNeverManagesAContainerThatHoldsIt) {
  struct Case {
    const char* what;
    World (*make)(const Core::String& script);
  };
  const Case cases[] = {
      {"a sprite, its own layer", &SpriteInLayer},
      {"a sprite, the level its layer is in", &SpriteInLevel},
      {"a camera, the viewport that shows through it", &CameraOfViewport},
      {"a sprite, the sprite that carries it", &CarriedSprite},
      {"an emitter, the layer of the system that holds it", &EmitterOfSystemInLayer},
  };
  const std::string name = Write("container.lua",
                                 "function Take(object) self:AddManagedObject(object or self:GetLayer(), 'held') end");
  for (const Case& owned : cases) {
    SCOPED_TRACE(owned.what);
    ExpectRefusedInOneLine(owned.make, name, "Take", "AddManagedObject refused: the object holds its owner", 0);
  }
  EXPECT_EQ(shownBoxes, 0);
}

// The same loops closed from the container's side: an owner manages a
// container first, then the container would take the owner in. The
// container's call fails in one line, the owner's link stays, and once the
// world is let go, every script in it goes.
TEST_F(ManagedObjectsTest, AContainerNeverTakesInAnObjectThatHoldsIt) {
  struct Case {
    const char* what;
    World (*make)(const Core::String& script);
    const char* function;
    const char* refused;
  };
  const Case cases[] = {
      {"a layer its sprite's owner",
       [](const Core::String& script) {
         return World{ScriptedSprite(script), Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Layer(1.0f)), {}};
       },
       "IntoLayer", "AddGameObject"},
      {"a viewport the camera that manages it",
       [](const Core::String& script) {
         return World{WithScript(ENGINE_NEW Vantrel::Camera(45.0f), script),
                      Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Viewport()),
                      {}};
       },
       "AsCamera", "SetCamera"},
      {"a level the layer of its owner",
       [](const Core::String& script) {
         World world = SpriteInLayer(script);
         world.handed = Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Level());
         return world;
       },
       "LayerIntoLevel", "AddLayer"},
      {"a level the viewport of its owner",
       [](const Core::String& script) {
         World world = CameraOfViewport(script);
         world.kept.push_back(world.handed);
         world.owner->GetScript()->SetGlobal("viewport", world.handed.Get());
         world.handed = Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Level());
         return world;
       },
       "ViewportIntoLevel", "AddViewport"},
  };
  const std::string name = Write("taken.lua", R"lua(
function IntoLayer(layer) self:AddManagedObject(layer, 'held') layer:AddGameObject(self) end
function AsCamera(viewport) self:AddManagedObject(viewport, 'held') viewport:SetCamera(self) end
function LayerIntoLevel(level) self:AddManagedObject(level, 'held') level:AddLayer(self:GetLayer()) end
function ViewportIntoLevel(level) self:AddManagedObject(level, 'held') level:AddViewport(viewport) end
)lua");
  for (const Case& taken : cases) {
    SCOPED_TRACE(taken.what);
    ExpectRefusedInOneLine(taken.make, name, taken.function,
                           std::string(taken.refused) + " refused: the object holds its container", 1);
  }
  EXPECT_EQ(shownBoxes, 0);
}

// The last object of the chain of first managed objects from `object`, and
// how many links lead there.
std::pair<Core::Object*, int> ChainEnd(Core::Object* object) {
  int links = 0;
  for (;;) {
    const auto* owner = dynamic_cast<const Vantrel::GameObject*>(object);
    Core::Object* next = nullptr;
    if (owner) owner->GetManagedObjects().ForEach([&next](Core::Object& managed) { next = next ? next : &managed; });
    if (!next) return {object, links};
    object = next;
    ++links;
  }
}

// A sprite's script builds a chain of copies, each managing the next, as
// long as the limit allows; one link more, at either end, is refused. The
// chain's end, when copied, copies the chain's start again from its
// "OnClone", so each nested entry, to the entry depth limit, holds a whole
// chain's copying on the stack. The copy saves, and all of it goes.
TEST_F(ManagedObjectsTest, AChainAsLongAsTheLimitCopiesSavesAndGoes) {
  const std::string name = Write("chain.lua", R"lua(
function Build(links)
  local template = self:Clone()
  local last = self
  for i = 1, links do
    local link = template:Clone()
    last:AddManagedObject(link, 'next')
    last = link
  end
  local below, belowError = pcall(last.AddManagedObject, last, template:Clone(), 'next')
  local above, aboveError = pcall(template.AddManagedObject, template, self, 'top')
  refusals = tostring(below) .. ' ' .. belowError .. ', ' .. tostring(above) .. ' ' .. aboveError
  last:SetName('end')
  last:ObjectFunction('Remember', 0, self)
end
function Remember(start) chainStart = start end
function Start() return chainStart end
function OnClone(source)
  if self:GetName() ~= 'end' then return end
  chainStart = source:ObjectFunction('Start', 1)
  copy = chainStart:Clone()
end
)lua");
  {
    const OwnerHandle start = WithScript(ENGINE_NEW Vantrel::Sprite(), Core::String(name));
    LuaScript* script = start->GetScript();
    ASSERT_NE(script, nullptr);
    lua_State* thread = script->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "Build");
    lua_pushinteger(thread, Vantrel::OwnerChainLimit);
    ASSERT_EQ(lua_pcall(thread, 1, 0, 0), 0) << lua_tostring(thread, -1);
    const std::string longer = "AddManagedObject refused: the chain of owners would be longer than " +
                               std::to_string(Vantrel::OwnerChainLimit);
    EXPECT_EQ(Global(script, "refusals"), "false " + longer + ", false " + longer);
    EXPECT_EQ(ChainEnd(start.Get()).second, Vantrel::OwnerChainLimit);
    lines.clear();
    const OwnerHandle copy(start->Clone());
    int copies = 0;
    for (Core::Object* nested = copy.Get(); nested; ++copies) {
      const auto [end, links] = ChainEnd(nested);
      EXPECT_EQ(links, Vantrel::OwnerChainLimit) << "copy " << copies;
      nested = static_cast<Core::Object*>(UserdataObject(end->GetScript(), "copy"));
    }
    EXPECT_EQ(copies, Lua::EntryDepthLimit);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("would nest script entries deeper than"), std::string::npos) << lines[0];
    Core::MemoryFile saved;
    copy->Save(saved);
    const OwnerHandle lone(ENGINE_NEW Vantrel::Sprite());
    Core::MemoryFile loneRecord;
    lone->Save(loneRecord);
    EXPECT_GT(saved.GetBuffer().GetSize(), loneRecord.GetBuffer().GetSize() * (Vantrel::OwnerChainLimit + 1));
  }
  CollectEveryScript();
  EXPECT_EQ(lines.size(), 1u);
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
}

// A particle system owns its emitter: an emitter may not own its system in
// turn, whether its script would manage the system, a script would give the
// system an emitter that manages it, or a record would name one as the
// system's emitter. Each is refused (a script's call in one line), and the
// system still copies.
TEST_F(ManagedObjectsTest, AnEmitterNeverOwnsTheSystemThatHoldsIt) {
  const std::string name = Write("emitter.lua",
                                 "function Take(object) self:AddManagedObject(object, 'taken') end "
                                 "function Give(system) system:SetEmitter(self) end");
  const auto scripted = [&name] {
    const Core::SmartPtr<Vantrel::PointEmitter> emitter(ENGINE_NEW Vantrel::PointEmitter());
    emitter->SetScriptName(Core::String(name));
    emitter->RunScript();
    return emitter;
  };
  const auto system = [] {
    return Core::SmartPtr<Vantrel::ParticleSystem>(Vantrel::ParticleSystem::ParticleSystemFromTexture(
        Vantrel::RunningGame::GetDirectory() + "\\Resources\\ParticleSystems\\Particle_Texture.png", 4, 16.0f,
        Math::Vector2D(0.0f, 0.0f)));
  };
  const auto expectOneLine = [](const char* refused) {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string(refused) + " refused: the object owns its owner"), std::string::npos)
        << lines[0];
    lines.clear();
  };
  {
    SCOPED_TRACE("the emitter's script manages its system");
    const auto emitter = scripted();
    const auto held = system();
    ASSERT_TRUE(held->SetEmitter(emitter.Get()));
    emitter->GetScript()->CallHook("Take", held.Get());
    expectOneLine("AddManagedObject");
    EXPECT_EQ(emitter->GetManagedObjectsCount(), 0u);
    const Core::SmartPtr<Core::Object> copy(held->Clone());
  }
  {
    SCOPED_TRACE("a script gives the system an emitter that manages it");
    const auto emitter = scripted();
    const auto taken = system();
    emitter->GetScript()->CallHook("Take", taken.Get());
    ASSERT_EQ(emitter->GetManagedObjectsCount(), 1u);
    Vantrel::ParticleEmitter* own = taken->GetEmitter();
    emitter->GetScript()->CallHook("Give", taken.Get());
    expectOneLine("SetEmitter");
    EXPECT_FALSE(taken->SetEmitter(emitter.Get()));
    EXPECT_EQ(taken->GetEmitter(), own);
    const Core::SmartPtr<Core::Object> copy(emitter->Clone());
  }
  {
    SCOPED_TRACE("a record names an emitter that manages the system");
    // An emitter's record, then a system's whose emitter is that one.
    const auto emitter = scripted();
    const auto holder = system();
    ASSERT_TRUE(holder->SetEmitter(emitter.Get()));
    Core::MemoryFile written;
    written.WriteObject(emitter.Get());
    holder->Save(written);
    Core::MemoryFile reader = ReadBack(written);
    const Core::SmartPtr<Core::Object> read(reader.ReadObject());
    auto* readEmitter = dynamic_cast<Vantrel::ParticleEmitter*>(read.Get());
    ASSERT_NE(readEmitter, nullptr);
    const auto loading = system();
    ASSERT_TRUE(readEmitter->AddManagedObject(loading.Get(), Core::String("managed")));
    Vantrel::ParticleEmitter* own = loading->GetEmitter();
    loading->Load(reader);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(loading->GetEmitter(), own);
    const Core::SmartPtr<Core::Object> copy(read->Clone());
    EXPECT_TRUE(lines.empty());
  }
  CollectEveryScript();
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
}

// An owner's managed object reads its record in place, from inside the
// owner's: the links that record names are checked at the record's end
// with those of the objects the stream made. A managed object that names
// its owner as its support, while the owner carries nothing, is cut loose
// and the record counts as damaged.
TEST_F(ManagedObjectsTest, AManagedObjectsRecordIsCheckedWithTheRecordItLiesIn) {
  const std::string name = Write("inplace.lua",
                                 "function OnClone() copied = true end "
                                 "function Constructor() if not copied then kept = self:Clone() "
                                 "self:AddManagedObject(kept, 'kept') end end");
  const OwnerHandle owner = WithScript(ENGINE_NEW Vantrel::Sprite(), Core::String(name));
  ASSERT_EQ(static_cast<Vantrel::Sprite&>(*owner).GetManagedObjectsCount(), 1);
  Core::MemoryFile written;
  written.WriteObject(owner.Get());
  Bytes bytes = written.GetBuffer().bytes;
  // The owner's reference, then its record: pose (20 bytes), no mounts, no
  // support, no layer, no name, 64 bytes of fields and the script's name;
  // the list of its managed objects follows, one named "kept", whose first
  // reference carries its record, its support after pose and count.
  const std::size_t reference = 1 + 4 + std::strlen("Vantrel::Sprite") + 4;
  const std::size_t list = reference + 20 + 4 + 1 + 1 + 4 + 64 + name.size();
  const std::size_t managed = list + 4 + 4 + std::strlen("kept") + reference;
  const std::size_t support = managed + 20 + 4;
  ASSERT_EQ(bytes[support], 0u);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(support));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(support), bytes.begin(),
               bytes.begin() + static_cast<std::ptrdiff_t>(reference));

  Vantrel::GameObject::ResetDroppedRecordLinks();
  Core::MemoryFile reader(bytes.data(), static_cast<int>(bytes.size()));
  const Core::SmartPtr<Core::Object> read(reader.ReadObject());
  auto* readOwner = dynamic_cast<Vantrel::Sprite*>(read.Get());
  ASSERT_NE(readOwner, nullptr);
  EXPECT_FALSE(reader.HasFailed());
  const auto* kept = dynamic_cast<const Vantrel::GameObject*>(
      static_cast<Core::Object*>(UserdataObject(readOwner->GetScript(), "kept")));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Vantrel::GameObject::GetDroppedRecordLinks(), 1u);
  EXPECT_FALSE(kept->IsMounted());
  EXPECT_EQ(readOwner->GetMountsCount(), 0);
}

}  // namespace ManagedObjectsCases
