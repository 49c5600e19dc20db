/*
 * Builds a level from its row in the level table and hands it over with no owner yet. CreateLevel
 * makes the collision actors, then BuildLevel creates the level, three layers, a camera and a
 * viewport, joins them, and calls BuildContent for each layer. The member pointers are the shared
 * state: BuildContent finds its target layer through them, so they must be set before it runs.
 * They own nothing, and ForgetLevelObjects nulls them after a failed build or a reset.
 */
#include "MyGame_MyLevelFactory.h"

#include "MyGame_CollisionShapeLibrary.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelTable.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Viewport.h"

namespace {

using LevelTable::Grid;

// Tied to Layer2Depth and ViewportHeight: 2 x 724.264 x tan(22.5 degrees) is 600, so changing one
// of the three alone ends the match of unit and pixel.
constexpr float FieldOfView = 45.0f;
constexpr int CellSize = 100;
// The height above the layers at which the camera's 45 degrees take in 600
// units: one world unit to the pixel.
constexpr float Layer2Depth = 724.264f;
constexpr int ViewportWidth = 800;
constexpr int ViewportHeight = 600;
constexpr float ViewportGrey = 0.2509804f;  // 64/255

Core::SmartPtr<Vantrel::Layer> MakeLayer(float zOrder, const Core::String& name, const Grid& grid) {
  Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(zOrder));
  layer->SetName(name);
  layer->SetScale(1.0f, 1.0f);
  layer->SetRotation(0.0f);
  layer->SetCollisionProperties(Math::Point2D(grid.x, grid.y), grid.width, grid.height, CellSize);
  return layer;
}

}  // namespace

const char* MyLevelFactory::LevelName(std::uint32_t index) {
  // The index is unsigned, so this one comparison also turns away a negative number converted to
  // it.
  return index < LevelCount ? LevelTable::Row(index).name : nullptr;
}

Core::String MyLevelFactory::StaticCollisionPath(std::uint32_t index, int layer) {
  return Vantrel::Game::GetDirectory() + "\\Resources\\Layers Collisions\\level" +
         Core::ToString(static_cast<int>(index)) + "_layer" + Core::ToString(layer) + ".txt";
}

MyLevelFactory::Area MyLevelFactory::CollisionArea(std::uint32_t index, int layer) {
  // Layer 2 keeps this grid for every index, and BuildLevel passes the same one for it; the two
  // places have to agree.
  Grid grid = LevelTable::StandardGrid;
  if (index < LevelCount && layer == 0) grid = LevelTable::Row(index).hud;
  if (index < LevelCount && layer == 1) grid = LevelTable::Row(index).layer1;
  return Area{grid.x, grid.y, static_cast<float>(grid.width), static_cast<float>(grid.height)};
}

const ContactRules::RuleSet* MyLevelFactory::ContactRulesOf(std::uint32_t index) {
  return index < LevelCount ? LevelTable::Row(index).contactRules : nullptr;
}

Vantrel::Level* MyLevelFactory::CreateLevel(std::uint32_t index) {
  CreateCollisionActors();
  if (index >= LevelCount) return nullptr;
  try {
    // While BuildLevel runs, its local handles own the objects and the fields hold bare pointers.
    // After an exception those pointers would dangle until the handler nulls them.
    return BuildLevel(index);
  } catch (...) {
    // Whatever the build made has been released on the way out.
    ForgetLevelObjects();
    throw;
  }
}

// Each new object is held by a local handle until its owner takes it, so an
// exception anywhere releases exactly what was made; the level itself goes
// out with no reference taken.
Vantrel::Level* MyLevelFactory::BuildLevel(std::uint32_t index) {
  const LevelTable::LevelRow& row = LevelTable::Row(index);
  Core::SmartPtr<Vantrel::Level> level(CreateLevelObject(index));
  levels[index] = level;
  ContentSlots::SetLevel(level);
  level->SetName(row.name);
  level->SetClearBackBuffer(row.clearBackBuffer);
  if (row.clearBackBuffer) {
    level->SetClearColor(Math::Color(row.clearColor.r, row.clearColor.g, row.clearColor.b, row.clearColor.a));
  }

  const Core::SmartPtr<Vantrel::Layer> hud = MakeLayer(0.0f, Core::String(row.name) + "_HUD", row.hud);
  hudLayer = hud;
  const Core::SmartPtr<Vantrel::Layer> first = MakeLayer(0.0f, "layer1", row.layer1);
  layer1 = first;
  // The camera joins this layer, which puts it 724.264 above the other two, both at 0.
  const Core::SmartPtr<Vantrel::Layer> second = MakeLayer(Layer2Depth, "layer2", LevelTable::StandardGrid);
  layer2 = second;

  const Core::SmartPtr<Vantrel::Camera> camera(row.createCamera(FieldOfView));
  levelCameras[index] = camera;
  camera->SetName("camera0");
  camera->SetPosition(row.cameraX, 0.0f);
  layer2->AddGameObject(camera);

  const Core::SmartPtr<Vantrel::Viewport> view(
      ENGINE_NEW Vantrel::Viewport(0, 0, ViewportWidth, ViewportHeight));
  viewport = view;
  viewport->SetClearColor(Math::Color(ViewportGrey, ViewportGrey, ViewportGrey, 1.0f));
  viewport->SetCamera(camera);

  // The same order as the layer numbers 0, 1 and 2 that BuildContent and the collision file names
  // use.
  level->AddLayer(hudLayer);
  level->AddLayer(layer1);
  level->AddLayer(layer2);
  level->AddViewport(viewport);

  for (int layer = 0; layer < LayerCount; ++layer) BuildContent(index, layer);
  // Runs after all three layers are filled, so a link function can reach objects of each of them;
  // a row without one skips the step.
  if (row.link) row.link(*this);
  LevelBuilt(static_cast<int>(index));

  Vantrel::Level* built = level.Get();
  // The handle holds one reference and this adds a second. Clearing the handle leaves one, and the
  // last call gives that up without deleting the level. Without the added reference, clearing the
  // handle would destroy the level before it is returned.
  built->AddReference();
  level = nullptr;
  built->DropTemporaryReference();
  return built;
}

Vantrel::Level* MyLevelFactory::CreateLevelObject(std::uint32_t index) { return LevelTable::Row(index).createLevel(); }

void MyLevelFactory::BuildContent(std::uint32_t index, int layer) {
  Vantrel::Layer* const target[LayerCount] = {hudLayer, layer1, layer2};
  const int firstSlot = ContentSlots::FirstSlot(static_cast<int>(index), layer);
  const Content::LayerTable* table = LayerContent(index, layer);
  // LayerContent has no rows for layer 2, so in the game's own levels that layer gets only the
  // joint question and its collision file here.
  if (table) ContentRecipe::BuildLayer(*this, *target[layer], *table, firstSlot);
  // Every layer asks, with joints or without, so a client asks as a server does.
  ContentRecipe::BuildJoints(table, firstSlot);
  ReadStaticCollision(*target[layer], StaticCollisionPath(index, layer));
}

void MyLevelFactory::ReadStaticCollision(Vantrel::Layer& layer, const Core::String& path) {
  layer.ReadInformation_StaticCollision(path);
}

const Content::LayerTable* MyLevelFactory::LayerContent(std::uint32_t index, int layer) const {
  const LevelTable::LevelRow& row = LevelTable::Row(index);
  return layer == 0 ? row.hudRows : layer == 1 ? row.layer1Rows : nullptr;
}

void MyLevelFactory::ResetLevelObjects() {
  // The loop variable is a reference to the array entry; a plain pointer copy would leave the
  // array unchanged.
  for (Collision2D::CollisionActor*& entry : collisionActors) entry = nullptr;
  ForgetLevelObjects();
}

void MyLevelFactory::ForgetLevelObjects() {
  // The actors are left alone here because this also runs after a failed build, when the new set
  // already exists.
  ContentSlots::SetLevel(nullptr);
  for (Vantrel::Camera*& entry : levelCameras) entry = nullptr;
  for (Vantrel::Level*& entry : levels) entry = nullptr;
  viewport = nullptr;
  hudLayer = nullptr;
  layer1 = nullptr;
  layer2 = nullptr;
}

bool MyLevelFactory::GetLevelIndex(const Core::String& name, int* index) {
  for (std::uint32_t i = 0; i < LevelCount; ++i) {
    // With equal names in the table the lowest index would win.
    if (name == LevelTable::Row(i).name) {
      *index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void MyLevelFactory::CreateCollisionActors() {
  CollisionShapes::BuildCollisionActors(collisionActors, [](Collision2D::CollisionActor* actor) {
    Vantrel::Game::GetInstance()->AddCollisionAssets(actor);
  });
}
