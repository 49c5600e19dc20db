#include "Vantrel_Level.h"

#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Vantrel_Game.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Level, "Vantrel::Level")

namespace {

Engine::SceneGraph* GameSceneGraph() {
  Game* game = Game::GetInstance();
  return game ? game->GetSceneGraph() : nullptr;
}

}  // namespace

Level::~Level() { Unload(); }

int Level::VovoToLua(lua_State* L) { return PushToLua(L, "Level"); }

// The script engine is not part of this build: a level never has a running
// script, so the hooks have nobody to call.
void Level::OnStart() {}
void Level::OnEnd() {}
void Level::Update(float) {}

void Level::UpdateFrame(float dt) { Update(dt); }

// The layers are not part of the level yet: the walks over their objects
// below have nothing to visit.
void Level::UpdateObjectsPhase1(float) {}
void Level::UpdateObjectsPhase2(float) {}
void Level::UpdateTransforms() {}
void Level::EndObjects() {}

// Without viewports nothing draws; the scene graph still learns that there
// are none, so its head-up-display rule sees no last viewport.
void Level::Render(float) {
  Engine::SceneGraph* scene = GameSceneGraph();
  if (!scene) return;
  scene->SetViewportCount(0);
}

void Level::Unload() {
  if (unloaded) return;
  if (Engine::SceneGraph* scene = GameSceneGraph()) scene->RemoveAllChildren();
  script = nullptr;
  ReleaseManagedObjects();
  unloaded = 1;
}

void Level::AddManagedObject(Core::Object* object, const Core::String& objectName) {
  if (!object) return;
  managedObjects.emplace_back(object);
  managedObjectNames.push_back(objectName);
}

// A managed object may be shared with a script or another owner: the level
// gives up its own reference and deletes nothing itself.
void Level::ReleaseManagedObjects() {
  managedObjects.clear();
  managedObjectNames.clear();
}

// Layer and viewport counts, then the level's own fields; the jukebox is a
// reference (none here) and the script name is written only for a level
// whose script exists.
void Level::Save(Core::File& file) {
  file.WriteValue<std::uint32_t>(0);
  file.WriteValue<std::uint32_t>(0);
  file << clearColor;
  file << name;
  file.WriteObject(nullptr);
  file.WriteValue(unloaded);
  file.WriteValue(clearBackBuffer);
  file << (script ? scriptName : Core::String());
}

void Level::Load(Core::File& file) {
  std::uint32_t layerCount = 0;
  std::uint32_t viewportCount = 0;
  file.ReadValue(layerCount);
  file.ReadValue(viewportCount);
  // A level of this build owns no layers or viewports: a record that lists
  // some was not written here, and reading on would misplace every field.
  if (layerCount != 0 || viewportCount != 0) {
    file.MarkFailed();
    return;
  }
  file >> clearColor;
  file >> name;
  Core::SmartPtr<Core::Object> jukebox = file.ReadObject();
  if (jukebox) {
    file.MarkFailed();
    return;
  }
  file.ReadValue(unloaded);
  file.ReadValue(clearBackBuffer);
  file >> scriptName;
}

}  // namespace Vantrel
