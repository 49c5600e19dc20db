#include "MyGame_MyLevelFactory.h"

#include "MyGame_AltEndClass.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_CameraEndLvlClass.h"
#include "MyGame_CollisionShapeLibrary.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_EndClass.h"
#include "MyGame_EndCreditsClass.h"
#include "MyGame_IntroClass.h"
#include "MyGame_Level10Class.h"
#include "MyGame_Level1Class.h"
#include "MyGame_Level2Class.h"
#include "MyGame_Level3Class.h"
#include "MyGame_Level4Class.h"
#include "MyGame_Level5Class.h"
#include "MyGame_Level6Class.h"
#include "MyGame_Level7Class.h"
#include "MyGame_Level8Class.h"
#include "MyGame_Level9Class.h"
#include "MyGame_LevelSelect.h"
#include "MyGame_MainCredits.h"
#include "MyGame_Menu.h"
#include "MyGame_OpeningClass.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

// A collision grid: lower-left corner and size in world units.
struct Grid {
  float x;
  float y;
  int width;
  int height;
};

struct Rgba {
  float r;
  float g;
  float b;
  float a;
};

// One row of the level table: everything in which one level's frame differs
// from another's.
struct LevelRow {
  const char* name;
  Vantrel::Level* (*createLevel)();
  Grid layer1;
  Grid hud;
  Vantrel::Camera* (*createCamera)(float fieldOfView);
  float cameraX;
  bool clearBackBuffer;
  // Read only where the level clears the back buffer.
  Rgba clearColor;
  // What the level links once its content is in; null for none.
  void (*link)(MyLevelFactory& factory);
};

template <typename LevelClass>
Vantrel::Level* Make() {
  return ENGINE_NEW LevelClass();
}

template <typename CameraClass>
Vantrel::Camera* MakeCamera(float fieldOfView) {
  return ENGINE_NEW CameraClass(fieldOfView);
}

Vantrel::Camera* PlainCamera(float fieldOfView) { return ENGINE_NEW Vantrel::Camera(fieldOfView); }

// The opening's caption rides on its pusher: both through the slots of their
// rows, so the link is to the objects this build made.
void MountPusherText(MyLevelFactory&) {
  constexpr int first = ContentSlots::FirstSlot(LevelNames::IndexOf("Opening"), 1);
  Vantrel::GameObject* pusher = ContentSlots::Read(first + OpeningRows::Pusher.index);
  Vantrel::GameObject* caption = ContentSlots::Read(first + OpeningRows::PusherText.index);
  if (pusher && caption) pusher->Mount(caption);
}

// The ending's camera rides on its HUD frame.
void MountCameraOnFrame(MyLevelFactory& factory) {
  auto* frame = factory.hudLayer->FindObjectByName<Vantrel::Sprite>("frame");
  Vantrel::Camera* camera = factory.levelCameras[LevelNames::IndexOf("End")];
  if (frame && camera) frame->Mount(camera);
}

constexpr Grid StandardGrid{-400.0f, -300.0f, 800, 600};
constexpr Rgba NoClear{0.0f, 0.0f, 0.0f, 1.0f};
// 152/255, 72/255, 1: the opening's violet.
constexpr Rgba OpeningViolet{0.5960785f, 0.2823529f, 1.0f, 1.0f};

constexpr LevelRow levelTable[MyLevelFactory::LevelCount] = {
    {"Menu", &Make<Menu>, {-401, -307, 1474, 610}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"Level_1", &Make<Level1Class>, {-1100, -1509, 1900, 2109}, {-400, -438, 800, 738}, &PlainCamera, 0, false,
     NoClear, nullptr},
    {"Level_2", &Make<Level2Class>, {-1100, -790, 1672, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"Level_3", &Make<Level3Class>, {-1132, -828, 1865, 1394}, {-400, -318, 800, 618}, &PlainCamera, 0, false,
     NoClear, nullptr},
    {"Level_4", &Make<Level4Class>, {-938, -806, 1612, 1293}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"Intro", &Make<IntroClass>, {-572, -421, 1938, 721}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"Level_5", &Make<Level5Class>, {-1100, -790, 2132, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"LevelSelect", &Make<LevelSelect>, {-604, -300, 1144, 600}, StandardGrid, &PlainCamera, 0, false, NoClear,
     nullptr},
    {"Opening", &Make<OpeningClass>, {-1493, -767, 2033, 1086}, StandardGrid, &PlainCamera, 0, true, OpeningViolet,
     &MountPusherText},
    {"Level_7", &Make<Level7Class>, {-1100, -798, 1641, 1392}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"Level_8", &Make<Level8Class>, {-1100, -790, 1709, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"End", &Make<EndClass>, {-638, -300, 1276, 600}, StandardGrid, &MakeCamera<CameraEndLvlClass>, -238, false,
     NoClear, &MountCameraOnFrame},
    {"Level_9", &Make<Level9Class>, {-720, -790, 1600, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear, nullptr},
    {"AltEnd", &Make<AltEndClass>, {-638, -450, 1352, 900}, StandardGrid, &MakeCamera<CameraAltEndLvlClass>, 238,
     false, NoClear, nullptr},
    {"Level_6", &Make<Level6Class>, {-1100, -790, 1652, 1317}, StandardGrid, &PlainCamera, 0, false, NoClear,
     nullptr},
    {"EndCredits", &Make<EndCreditsClass>, {-1100, -790, 1843, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear,
     nullptr},
    {"MainCredits", &Make<MainCredits>, {-600, -450, 1200, 900}, StandardGrid, &PlainCamera, 0, false, NoClear,
     nullptr},
    {"Level_10", &Make<Level10Class>, {-1100, -790, 1777, 1200}, StandardGrid, &PlainCamera, 0, false, NoClear,
     nullptr},
};

constexpr bool RowsFollowTheLevelIndex() {
  for (std::uint32_t i = 0; i < MyLevelFactory::LevelCount; ++i) {
    if (LevelNames::ByIndex[i] != levelTable[i].name) return false;
  }
  return true;
}
static_assert(RowsFollowTheLevelIndex(), "row k of the level table is level k of LevelNames");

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
  return index < LevelCount ? levelTable[index].name : nullptr;
}

Core::String MyLevelFactory::StaticCollisionPath(std::uint32_t index, int layer) {
  return Vantrel::Game::GetDirectory() + "\\Resources\\Layers Collisions\\level" +
         Core::ToString(static_cast<int>(index)) + "_layer" + Core::ToString(layer) + ".txt";
}

MyLevelFactory::Area MyLevelFactory::CollisionArea(std::uint32_t index, int layer) {
  Grid grid = StandardGrid;
  if (index < LevelCount && layer == 0) grid = levelTable[index].hud;
  if (index < LevelCount && layer == 1) grid = levelTable[index].layer1;
  return Area{grid.x, grid.y, static_cast<float>(grid.width), static_cast<float>(grid.height)};
}

Vantrel::Level* MyLevelFactory::CreateLevel(std::uint32_t index) {
  CreateCollisionActors();
  if (index >= LevelCount) return nullptr;
  try {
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
  const LevelRow& row = levelTable[index];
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
  const Core::SmartPtr<Vantrel::Layer> second = MakeLayer(Layer2Depth, "layer2", StandardGrid);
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

  level->AddLayer(hudLayer);
  level->AddLayer(layer1);
  level->AddLayer(layer2);
  level->AddViewport(viewport);

  for (int layer = 0; layer < LayerCount; ++layer) BuildContent(index, layer);
  if (row.link) row.link(*this);
  LevelBuilt(static_cast<int>(index));

  Vantrel::Level* built = level.Get();
  built->AddReference();
  level = nullptr;
  built->DropTemporaryReference();
  return built;
}

Vantrel::Level* MyLevelFactory::CreateLevelObject(std::uint32_t index) { return levelTable[index].createLevel(); }

void MyLevelFactory::BuildContent(std::uint32_t index, int layer) {
  Vantrel::Layer* const target[LayerCount] = {hudLayer, layer1, layer2};
  const int firstSlot = ContentSlots::FirstSlot(static_cast<int>(index), layer);
  const Content::LayerTable* table = LayerContent(index, layer);
  if (table) ContentRecipe::BuildLayer(*this, *target[layer], *table, firstSlot);
  // Every layer asks, with joints or without, so a client asks as a server does.
  ContentRecipe::BuildJoints(table, firstSlot);
  ReadStaticCollision(*target[layer], StaticCollisionPath(index, layer));
}

void MyLevelFactory::ReadStaticCollision(Vantrel::Layer& layer, const Core::String& path) {
  layer.ReadInformation_StaticCollision(path);
}

const Content::LayerTable* MyLevelFactory::LayerContent(std::uint32_t index, int layer) const {
  return Content::LevelLayers[index][layer];
}

void MyLevelFactory::ResetLevelObjects() {
  for (Collision2D::CollisionActor*& entry : collisionActors) entry = nullptr;
  ForgetLevelObjects();
}

void MyLevelFactory::ForgetLevelObjects() {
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
    if (name == levelTable[i].name) {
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
