#include "Vantrel_Level.h"

#include <algorithm>

#include "Collision_DynamicObject.h"
#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Math_Vector3.h"
#include "Sound_Engine.h"
#include "Vantrel_Camera.h"
#include "Vantrel_OwnScript.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Level, "Vantrel::Level")

namespace {

Engine::SceneGraph* GameSceneGraph() {
  const RunningGame* game = GetRunningGame();
  return game ? game->GetSceneGraph() : nullptr;
}

// The listener hears from the active camera's place, at the depth of the
// camera's layer (0 for a camera in no layer). Without a listener camera the
// listener stays where it was.
void PlaceSoundListener() {
  const Camera* camera = Camera::GetActiveListener();
  const RunningGame* game = GetRunningGame();
  SoundEngine* sound = game ? game->GetSoundEngine() : nullptr;
  if (!camera || !sound) return;
  const Layer* layer = camera->GetLayer();
  sound->SetListenerPosition(
      Math::Vector3(camera->GetPositionX(), camera->GetPositionY(), layer ? layer->GetZOrder() : 0.0f));
}

// The attached object of that id in `layer`, when it is a sprite.
Sprite* SpriteInLayer(const Layer& layer, std::uint32_t id) {
  Layer::GameObjectList objects;
  layer.GetGameObjects(objects);
  const auto found = std::lower_bound(objects.begin(), objects.end(), id,
                                      [](const GameObject* object, std::uint32_t value) { return object->GetID() < value; });
  if (found == objects.end() || (*found)->GetID() != id) return nullptr;
  return dynamic_cast<Sprite*>(*found);
}

Sprite* SpriteInLevel(const Level& level, std::uint32_t id) {
  for (std::uint32_t i = 0; i < level.GetLayersCount(); ++i) {
    if (Sprite* found = SpriteInLayer(*level.GetLayer(i), id)) return found;
  }
  return nullptr;
}

}  // namespace

Core::String GetCurrentLevelName() {
  const RunningGame* game = GetRunningGame();
  const Level* level = game ? game->GetCurrentLevel() : nullptr;
  return level ? level->GetName() : Core::String();
}

Level::~Level() { Unload(); }

int Level::VovoToLua(lua_State* L) { return PushToLua(L, "Level"); }

void Level::OnStart() { CallScriptHook("OnStart"); }
void Level::OnEnd() { CallScriptHook("OnEnd"); }

void Level::Update(float dt) {
  if (LuaScript* running = ReadyScript()) running->CallHook("Update", dt);
}

LuaScript* Level::ReadyScript() const {
  LuaScript* running = script.Get();
  return running && running->IsStarted() ? running : nullptr;
}

void Level::CallScriptHook(const char* hook) {
  if (LuaScript* running = ReadyScript()) running->CallHook(hook);
}

// A level's script always runs from its file: no other level's chunk stands in.
void Level::RunScript() {
  if (LuaScript* started = StartOwnScript(script, *this, scriptName, false)) started->CallHook("Constructor");
}

// Every object of the first layer is updated before any of the second.
void Level::UpdateFrame(float dt) {
  Update(dt);
  for (const auto& layer : layers) layer->Update(dt);
  PlaceSoundListener();
  // The music follows the listener, which the step before it has placed.
  if (jukebox) jukebox->Update(dt);
}

void Level::UpdateObjectsPhase1(float dt) {
  for (const auto& layer : layers) layer->UpdateObjectsPhase1(dt);
}

void Level::UpdateObjectsPhase2(float dt) {
  for (const auto& layer : layers) layer->UpdateObjectsPhase2(dt);
}

void Level::UpdateTransforms() {
  for (const auto& layer : layers) layer->UpdateTransforms();
}

void Level::EndObjects() {
  for (const auto& layer : layers) layer->EndObjects();
}

void Level::AddLayer(Layer* layer) {
  if (!layer || CheckHoldingLink(*this, *layer).refusal) return;
  layer->SetIndex(GetLayersCount());
  layers.emplace_back(layer);
  if (Engine::SceneGraph* scene = GameSceneGraph()) {
    scene->AddChild(Core::SmartPtr<Engine::Node>(layer->GetGroup()));
  }
}

Layer* Level::GetLayer(std::uint32_t index) const {
  return index < GetLayersCount() ? layers[index].Get() : nullptr;
}

Layer* Level::GetLayerByName(const Core::String& layerName) const {
  for (const auto& layer : layers) {
    if (layer->GetNameRef() == layerName) return layer.Get();
  }
  return nullptr;
}

void Level::GetGameObjects(Layer::GameObjectList& out) const {
  out.clear();
  Layer::GameObjectList ofLayer;
  for (const auto& layer : layers) {
    layer->GetGameObjects(ofLayer);
    out.insert(out.end(), ofLayer.begin(), ofLayer.end());
  }
}

void Level::GetGameObjectsByName(const Core::String& objectName, Layer::GameObjectList& out) const {
  out.clear();
  Layer::GameObjectList ofLayer;
  for (const auto& layer : layers) {
    layer->GetGameObjectsByName(objectName, ofLayer);
    out.insert(out.end(), ofLayer.begin(), ofLayer.end());
  }
}

// The scene graph learns the count first and each viewport's place before it
// draws: head-up-display items belong to the last viewport of the pass.
void Level::Render() {
  Engine::SceneGraph* scene = GameSceneGraph();
  if (!scene) return;
  scene->SetViewportCount(static_cast<std::int32_t>(GetViewportsCount()));
  for (std::size_t i = 0; i < viewports.size(); ++i) {
    scene->SetCurrentViewport(static_cast<std::int32_t>(i));
    viewports[i]->Render();
  }
}

void Level::AddViewport(Viewport* viewport) {
  if (!viewport || CheckHoldingLink(*this, *viewport).refusal) return;
  for (const auto& listed : viewports) {
    if (listed.Get() == viewport) return;
  }
  viewports.emplace_back(viewport);
}

void Level::RemoveViewport(Viewport* viewport) {
  for (auto it = viewports.begin(); it != viewports.end(); ++it) {
    if (it->Get() == viewport) {
      viewports.erase(it);
      return;
    }
  }
}

Viewport* Level::GetViewport(std::uint32_t index) const {
  return index < GetViewportsCount() ? viewports[index].Get() : nullptr;
}

Viewport* Level::GetViewportByName(const Core::String& viewportName) const {
  for (const auto& viewport : viewports) {
    if (viewport->GetName() == viewportName) return viewport.Get();
  }
  return nullptr;
}

void Level::Unload() {
  if (unloaded) return;
  for (const auto& layer : layers) layer->Unload();
  layers.clear();
  // Stopped before the game destroys every source: the jukebox may outlive
  // the level in a script, and its music must not play on.
  if (jukebox) {
    jukebox->Stop();
    jukebox = nullptr;
  }
  viewports.clear();
  if (Engine::SceneGraph* scene = GameSceneGraph()) scene->RemoveAllChildren();
  script.Destroy();
  // A managed object may be shared with a script: the level gives up its
  // own reference and deletes nothing itself.
  managedObjects.Clear();
  unloaded = 1;
}

bool Level::AddManagedObject(Core::Object* object, const Core::String& objectName) {
  return managedObjects.Add(object, objectName);
}

template <typename Action>
void Level::ForEachSprite(Action action) const {
  Layer::GameObjectList objects;
  GetGameObjects(objects);
  for (GameObject* object : objects) {
    if (auto* sprite = dynamic_cast<Sprite*>(object)) action(*sprite);
  }
}

// The layers and the viewports (each written whole at its first reference),
// then the level's own fields; the jukebox is a reference (written whole at
// its first one) and the script name is written only for a level whose
// script exists. The managed objects' list ends it.
void Level::Save(Core::File& file) {
  file.WriteValue(GetLayersCount());
  for (const auto& layer : layers) file.WriteObject(layer.Get());
  file.WriteValue(GetViewportsCount());
  for (const auto& viewport : viewports) file.WriteObject(viewport.Get());
  file << clearColor;
  file << name;
  file.WriteObject(jukebox.Get());
  file.WriteValue(unloaded);
  file.WriteValue(clearBackBuffer);
  file << (script ? scriptName : Core::String());
  ForEachSprite([&file](Sprite& sprite) { sprite.SaveCollidedSpriteIds(file); });
  // The script keeps its state in its managed objects: their list follows.
  SaveScriptState(ReadyScript(), managedObjects, file);
}

void Level::Load(Core::File& file) {
  std::int32_t layerCount = 0;
  if (!file.ReadCount(layerCount, 1)) return;
  std::vector<Core::SmartPtr<Layer>> read;
  for (std::int32_t i = 0; i < layerCount && !file.HasFailed(); ++i) {
    Core::SmartPtr<Layer> layer;
    Core::ReadSmartPtr(file, layer);
    if (layer) read.push_back(layer);
  }
  if (file.HasFailed()) return;
  for (const auto& layer : read) AddLayer(layer.Get());
  std::int32_t viewportCount = 0;
  if (!file.ReadCount(viewportCount, 1)) return;
  std::vector<Core::SmartPtr<Viewport>> readViewports;
  for (std::int32_t i = 0; i < viewportCount && !file.HasFailed(); ++i) {
    Core::SmartPtr<Viewport> viewport;
    Core::ReadSmartPtr(file, viewport);
    if (viewport) readViewports.push_back(viewport);
  }
  if (file.HasFailed()) return;
  viewports = std::move(readViewports);
  file >> clearColor;
  file >> name;
  Core::ReadSmartPtr(file, jukebox);
  file.ReadValue(unloaded);
  file.ReadValue(clearBackBuffer);
  file >> scriptName;
  // The collision results came back with the collision engine; only the
  // objects they met are named here, by id, now that every layer is read.
  ForEachSprite([this, &file](Sprite& sprite) { sprite.LoadCollidedSpriteIds(file, this); });
  // The script runs again from its file; the managed objects its
  // "Constructor" makes anew then take the list's records.
  LuaScript* running = nullptr;
  if (!scriptName.empty() && !file.HasFailed()) {
    RunScript();
    running = ReadyScript();
  }
  LoadScriptState(running, managedObjects, file);
}

// --- The sprites' collided objects ---------------------------------------------------
// A sprite's part of the level's record, written and read after every layer:
// the level's layers are where the ids it names are looked up.

void Sprite::SaveCollidedSpriteIds(Core::File& file) const {
  const CollisionResults results = GetCollisionResults();
  for (const bool geometry : {false, true}) {
    const std::int32_t count = results.GetNumberOfCollidedSprites(geometry);
    for (std::int32_t i = 0; i < count; ++i) {
      // Found again through the collision engine: a result's own pointer may
      // name an object that has been freed since the step.
      const GameObject* other = results.GetCollidedSprite(i, geometry);
      file.WriteValue(other ? other->GetID() : GoneObjectId);
    }
  }
}

void Sprite::LoadCollidedSpriteIds(Core::File& file, const Level* level) {
  Collision2D::DynamicObject* collisionObject = GetCollisionObject();
  if (!collisionObject) return;
  Collision2D::CollisionResultStore& store = *collisionObject->GetCollisionResults();
  for (const bool geometry : {false, true}) {
    const std::int32_t count = store.GetNumberOfCollidedSprites(geometry);
    for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
      std::uint32_t id = GoneObjectId;
      file.ReadValue(id);
      Sprite* other = nullptr;
      if (id != GoneObjectId && !file.HasFailed()) {
        if (!geometry) {
          other = level ? SpriteInLevel(*level, id) : nullptr;
        } else if (const Layer* own = GetLayer()) {
          other = SpriteInLayer(*own, id);
        }
      }
      store.SetCollidedSpriteOwner(i, geometry, other);
    }
  }
}

}  // namespace Vantrel
