// A saved game lists each owner's managed objects, each by name and by
// reference: a managed object that another link names too (a layer, a
// mount, the level's viewports) is written once, wherever it comes first,
// and a load reads each back into the object the owner's script made again
// or makes it from the file. A game whose links a load would still refuse
// (a mount to an object nothing keeps, an owner held by its own managed
// object, a listening camera in no layer) is refused before it is written,
// in one line, and the saved game that was there stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FileGame.h"
#include "GameGraph.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "OwnerScripts.h"
#include "Lua_Budget.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"
#include "Vantrel_Camera.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace SavedOwnersCases {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

// The owner is a camera of the level's layer; each function makes one
// graph.
constexpr const char* OwnerScript = R"lua(
function Manage(object) self:AddManagedObject(object, 'kept') end
function MountManaged(template)
  kept = template:Clone()
  self:AddManagedObject(kept, 'kept')
  self:Mount(kept)
end
function ManageInLayer(template)
  kept = template:Clone()
  self:GetLayer():AddGameObject(kept)
  self:AddManagedObject(kept, 'kept')
end
function MountFree(template)
  free = template:Clone()
  self:Mount(free)
end
function ManageCarrier(template)
  kept = template:Clone()
  self:AddManagedObject(kept, 'kept')
  kept:Mount(self)
end
function ListenThroughCopy()
  listening = self:Clone()
  listening:MakeActiveListener()
end
function ListenThroughManaged()
  kept = self:Clone()
  self:AddManagedObject(kept, 'kept')
  kept:MakeActiveListener()
end
)lua";

class SavedOwnersTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const std::string id = std::to_string(getpid());
    sub = "zept_owners_" + id;
    scripts = OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub);
    fs::create_directories(scripts);
    std::ofstream(scripts / "owner.lua", std::ios::binary) << OwnerScript << constructor;
    const Core::String scriptName((sub + "\\owner.lua").c_str());
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Owners", [scriptName](std::uint32_t) { return Build(scriptName); }}};
    harness = std::make_unique<Harness::GameHarness>();
    game = &harness->Start<Testing::FileGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                              Harness::GameHarness::DefaultSettings(), 0);
    harness->Boot();
    harness->ClearReports();
  }
  void TearDown() override {
    harness.reset();
    OS::Headless::Reset();
    fs::remove_all(scripts);
    HeadlessTest::TearDown();
  }

  // One layer: a plain sprite to copy, the scripted owner (a camera), and a
  // camera the level's second viewport shows through; the first shows
  // through the owner.
  static Vantrel::Level* Build(const Core::String& scriptName) {
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    level->AddLayer(layer);
    auto* sprite = ENGINE_NEW Vantrel::Sprite();
    sprite->SetName("template");
    layer->AddGameObject(sprite);
    auto* owner = ENGINE_NEW Vantrel::Camera(45.0f);
    owner->SetName("owner");
    owner->SetScript(scriptName);
    owner->SetScripted(true);
    owner->RunScript(false);
    layer->AddGameObject(owner);
    auto* eye = ENGINE_NEW Vantrel::Camera(45.0f);
    eye->SetName("eye");
    layer->AddGameObject(eye);
    for (Vantrel::Camera* camera : {owner, eye}) {
      auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 400, 600);
      viewport->SetCamera(camera);
      level->AddViewport(viewport);
    }
    return level;
  }

  static Vantrel::Camera* Owner() { return Vantrel::FindObjectByName<Vantrel::Camera>("owner"); }

  // Where the game's save of that name goes: a folder of the test's own.
  static fs::path SaveFile() {
    return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\owners");
  }
  Bytes SavedBytes() const {
    std::ifstream in(SaveFile(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The next step carries out the request; a pass after a level change
  // runs none.
  void CarryOut() {
    for (int pass = 0; pass < 3 && !game->GetPendingStep().IsEmpty(); ++pass) harness->RunPass();
    EXPECT_TRUE(game->GetPendingStep().IsEmpty());
  }
  void SaveGame() {
    game->RequestSave("owners");
    CarryOut();
  }
  void LoadGame() {
    game->RequestLoad("owners");
    CarryOut();
  }

  static std::size_t ScriptsLeft() {
    Lua::CollectRefusedGarbage(Lua::GetState());
    return GetScriptCount();
  }

  // Written after the owner's script.
  std::string constructor;
  std::string sub;
  fs::path scripts;
  std::unique_ptr<Harness::GameHarness> harness;
  Testing::FileGame* game = nullptr;
};

struct Graph {
  const char* what;
  const char* function;
  const char* handed;  // the object of the level handed to the function
};

// Calls the owner's function with the object of the level the graph names.
void MakeGraph(Vantrel::Level& level, const Graph& graph) {
  Core::Object* handed = std::string(graph.handed) == "viewport"
                             ? static_cast<Core::Object*>(level.GetViewport(1))
                             : Vantrel::FindObjectByName<Vantrel::Sprite>("template");
  ASSERT_NE(handed, nullptr);
  auto* owner = Vantrel::FindObjectByName<Vantrel::Camera>("owner");
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(owner->GetScript()->CallHook(graph.function, handed));
}

// Each graph a load would refuse: the save that would write it is refused
// in one line that says why, and the saved game written before it is still
// there, byte for byte, and loads.
TEST_F(SavedOwnersTest, ASaveItsLoadWouldRefuseIsNeverWritten) {
  struct Refused {
    Graph graph;
    const char* refusal;
  };
  const Refused cases[] = {
      {{"an owner that mounts a copy nothing keeps", "MountFree", "template"},
       "an object is mounted to one the saved game does not keep"},
      {{"a managed object that carries its owner", "ManageCarrier", "template"}, "a managed object holds its owner"},
      {{"a listening copy of the owner in no layer", "ListenThroughCopy", "template"},
       "the listening camera is an object the saved game does not keep"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.graph.what);
    game->RestartLevel();
    harness->RunPasses(2);
    SaveGame();
    ASSERT_TRUE(harness->GetReports().empty()) << harness->GetReports()[0];
    const Bytes before = SavedBytes();
    ASSERT_FALSE(before.empty());

    Vantrel::Level* level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    MakeGraph(*level, c.graph);
    SaveGame();
    ASSERT_EQ(harness->GetReports().size(), 1u);
    EXPECT_EQ(harness->GetReports()[0].rfind(std::string("Save refused, ") + c.refusal + ": ", 0), 0u)
        << harness->GetReports()[0];
    EXPECT_EQ(SavedBytes(), before);
    harness->ClearReports();

    LoadGame();
    EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports()[0];
    ASSERT_NE(Owner(), nullptr);
    EXPECT_EQ(Owner()->GetManagedObjectsCount(), 0);
    harness->ClearReports();
  }
}

// A managed object that another link names too (the listener's among them)
// is written once, by reference, where it comes first; the other link names
// it back. Each such game saves and loads back as it was, its owner managing
// the object that the other link names.
TEST_F(SavedOwnersTest, AManagedObjectThatOtherLinksNameLoadsBackWhole) {
  const Graph graphs[] = {
      {"an owner that mounts its managed object", "MountManaged", "template"},
      {"a managed object also in a layer", "ManageInLayer", "template"},
      {"a camera that manages a viewport of the level", "Manage", "viewport"},
      {"a listening copy of the owner that the owner manages", "ListenThroughManaged", "template"},
  };
  for (const Graph& graph : graphs) {
    SCOPED_TRACE(graph.what);
    game->RestartLevel();
    harness->RunPasses(2);
    Vantrel::Level* level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    MakeGraph(*level, graph);
    ASSERT_EQ(Owner()->GetManagedObjectsCount(), 1);
    const std::string saved = Testing::GameGraph::Of(*game);
    ASSERT_TRUE(game->SaveNow("owners"));
    game->RestartLevel();
    harness->RunPasses(2);
    ASSERT_TRUE(game->LoadNow("owners"));
    EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports()[0];
    EXPECT_EQ(Testing::GameGraph::Of(*game), saved);
    harness->ClearReports();
  }
}

class LoopingOwnerTest : public SavedOwnersTest {
 protected:
  LoopingOwnerTest() { constructor = Testing::ManagesItsLayer; }
};

// The owner manages a layer of its own when it is saved, and its
// constructor, run again by the load, manages the layer it is read from,
// which holds the owner. The record names the layer the owner managed: the
// load lets the constructor's go, and the game comes back as it was, with
// no loop of holders and no script left over.
TEST_F(LoopingOwnerTest, AnOwnerTakesBackTheLayerItManagedNotTheOneItsConstructorTook) {
  const std::size_t scriptsOfALevel = ScriptsLeft();
  {
    const Core::SmartPtr<Vantrel::Layer> own(ENGINE_NEW Vantrel::Layer(2.0f));
    own->SetName("own");
    ASSERT_TRUE(Owner()->GetScript()->CallHook("Manage", own.Get()));
  }
  ASSERT_EQ(Owner()->GetManagedObjectsCount(), 1);
  const std::string saved = Testing::GameGraph::Of(*game);
  ASSERT_TRUE(game->SaveNow("owners"));
  harness->RunPasses(2);
  ASSERT_TRUE(game->LoadNow("owners"));
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports()[0];
  ASSERT_NE(Owner(), nullptr);
  EXPECT_EQ(Testing::GameGraph::Of(*game), saved);
  EXPECT_EQ(ScriptsLeft(), scriptsOfALevel);
}

}  // namespace SavedOwnersCases
