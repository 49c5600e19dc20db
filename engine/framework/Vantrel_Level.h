#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Lua_ScriptEngine.h"
#include "Math_Color.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_Viewport.h"

namespace Vantrel {

// One level of a game: its clear colour and name, its managed objects and
// (through the parts that own them) its layers, viewports, jukebox and
// script. The game holds exactly one current level, made by the level
// factory, and drives it: once per step UpdateFrame, the two object phases
// and, after physics and collision, UpdateTransforms; once a pass Render.
// Applications derive their levels from this class and override OnStart,
// OnEnd and Update.
class Level : public Core::Object {
  CORE_DECLARE_CLASS(Level)

 public:
  Level() = default;
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  // Unloads (nothing when already unloaded).
  ~Level() override;

  LuaScript* GetScript() override { return script.Get(); }
  int VovoToLua(lua_State* L) override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  // The hooks call the level script's function of the same name ("Update"
  // with dt) once the level's script has run; without one they do nothing.
  virtual void OnStart();
  virtual void OnEnd();
  virtual void Update(float dt);

  // Once per step, in the game's order.
  void UpdateFrame(float dt);
  void UpdateObjectsPhase1(float dt);
  void UpdateObjectsPhase2(float dt);
  void UpdateTransforms();
  // Once a pass, after its steps, the state the last of them left.
  void Render();
  // Every object of every layer gets OnEnd; the game calls it before OnEnd.
  void EndObjects();
  // Empties the level and releases what it holds; a second call does nothing.
  void Unload();
  bool IsUnloaded() const { return unloaded != 0; }

  // Layers in the order they were added; a layer's index is its place. The
  // layer's group hangs under the scene graph's root. No test for duplicates;
  // null and a layer that holds the level already (CheckHoldingLink) are
  // ignored.
  void AddLayer(Layer* layer);
  std::uint32_t GetLayersCount() const { return static_cast<std::uint32_t>(layers.size()); }
  // Null when the index is not below the count.
  Layer* GetLayer(std::uint32_t index) const;
  // The first layer of that name, else null.
  Layer* GetLayerByName(const Core::String& layerName) const;
  // Every attached object, layer by layer, each layer's in ascending id.
  void GetGameObjects(Layer::GameObjectList& out) const;
  // The objects filed under the name, layer by layer, in entry order.
  void GetGameObjectsByName(const Core::String& objectName, Layer::GameObjectList& out) const;
  // The first object of that name that is a T: layers in order, each name's
  // objects in entry order.
  template <typename T>
  T* FindObjectByName(const Core::String& objectName) const {
    for (const auto& layer : layers) {
      if (T* found = layer->FindObjectByName<T>(objectName)) return found;
    }
    return nullptr;
  }

  // Viewports render in the order they were added. Null, a viewport already
  // listed and one that holds the level already (CheckHoldingLink) are
  // ignored; the level keeps a counted reference.
  void AddViewport(Viewport* viewport);
  // Nothing when the viewport is not listed.
  void RemoveViewport(Viewport* viewport);
  std::uint32_t GetViewportsCount() const { return static_cast<std::uint32_t>(viewports.size()); }
  // Null when the index is not below the count.
  Viewport* GetViewport(std::uint32_t index) const;
  // The first viewport of that name, else null.
  Viewport* GetViewportByName(const Core::String& viewportName) const;

  void SetClearBackBuffer(bool on) { clearBackBuffer = on ? 1 : 0; }
  bool GetClearBackBuffer() const { return clearBackBuffer != 0; }
  void SetClearColor(const Math::Color& color) { clearColor = color; }
  const Math::Color& GetClearColor() const { return clearColor; }
  void SetName(const Core::String& text) { name = text; }
  const Core::String& GetName() const { return name; }
  // The level's script file below the scripts folder; stored, run by RunScript.
  void SetScriptName(const Core::String& file) { scriptName = file; }
  const Core::String& GetScriptName() const { return scriptName; }
  // Runs the named script from its file with the level as "self", then its
  // "Constructor". A name that would leave the scripts folder runs nothing.
  void RunScript();

  // The level's music: updated every step after its layers, stopped and
  // released when the level unloads. Null allowed.
  void SetJukeBox(JukeBox* box) { jukebox = box; }
  JukeBox* GetJukeBox() const { return jukebox.Get(); }

  // The level keeps a counted reference until it unloads. False, and
  // nothing changed, for null or an object the ownership tree refuses
  // (ManagedObjects::Check).
  bool AddManagedObject(Core::Object* object, const Core::String& objectName);
  std::size_t GetManagedObjectsCount() const { return managedObjects.Count(); }
  const ManagedObjects& GetManagedObjects() const { return managedObjects; }

 private:
  // The script once it has run, else null.
  LuaScript* ReadyScript() const;
  void CallScriptHook(const char* hook);
  // Every attached sprite, as GetGameObjects orders them.
  template <typename Action>
  void ForEachSprite(Action action) const;

  // Destroyed when the level unloads.
  ScriptHold script;
  std::vector<Core::SmartPtr<Layer>> layers;
  Core::SmartPtr<JukeBox> jukebox;
  std::vector<Core::SmartPtr<Viewport>> viewports;
  ManagedObjects managedObjects{*this};
  Core::String scriptName;
  Math::Color clearColor;
  Core::String name;
  std::uint8_t unloaded = 0;
  std::uint8_t clearBackBuffer = 0;
};

}  // namespace Vantrel
