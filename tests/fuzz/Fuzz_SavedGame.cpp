// Saved games from outside input: the bytes are put in the save folder of a
// headless game that was running the saved-game pile and loaded by the path
// a player's request takes (the guarded load of the step start), called at
// once rather than through steps. A file the game refuses must leave a
// level of the current index running with both engines whole and at most
// one report; a file it takes must run a step, save again and load again
// from what it saved.
//
// What an input costs is its load: the steps a request waits for, and the
// pile rebuilt after every refusal, cost each input more than reading it
// (two steps of the pile's physics and a level of textures, sounds and
// forms, with libFuzzer collecting the coverage of all of it), so neither
// runs per input here. A refused file's game goes on with an empty level of
// the pile's index, which the next input's load tears down like any other.
//
// The seeds are the pile's saved game, whole and cut in half, the same with
// two objects that support each other, with a scripted owner whose script
// makes a chain of managed copies again at every load and tries managed
// loops at every step, and with one that manages a layer of its own, whose
// script, at a load, manages the layer it is read from as well, which the
// record's list of what it manages lets go (a mutation that names that
// layer in the list closes a loop of holders).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Core_Report.h"
#include "FuzzSupport.h"
#include "GameHarness.h"
#include "MountLoopRecord.h"
#include "OS_Headless.h"
#include "OS_Path.h"
#include "OwnerScripts.h"
#include "Physics_Engine.h"
#include "PileGame.h"
#include "SavedGamePile.h"
#include "Vantrel_Layer.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

using Fuzz::Bytes;
using Fuzz::ReadFile;
using Fuzz::SaveFolder;

namespace {

// The pile once, for the game the seeds are saved from; an empty level for
// every rebuild after a refused load.
class PileOnceFactory : public Fuzz::PileLevelFactory {
 public:
  Vantrel::Level* CreateLevel(std::uint32_t index) override {
    if (built) return ENGINE_NEW Vantrel::Level();
    built = true;
    return Fuzz::PileLevelFactory::CreateLevel(index);
  }

 private:
  bool built = false;
};

// The game's own guarded load, without waiting for a step to carry it out.
class LoadingGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;
  bool LoadNow(const char* name) { return LoadGameFile(GetDirectory() + "\\Saves\\" + name); }
};

// A saved game from outside may name files the game does not have; each is
// named once, apart from the load's own report, and is no fault of the load.
void SetAside(const Core::String&) {}

// One game for the whole run, booted and some steps into its level.
Harness::GameHarness& Running() {
  static Harness::GameHarness* harness = [] {
    Scenes::SavedGamePile::WriteFloor(Fuzz::Scratch().string());
    Core::SetFileFaultSink(&SetAside);
    auto* made = new Harness::GameHarness();
    made->Start<LoadingGame>(new PileOnceFactory(), Harness::GameHarness::DefaultSettings(), 0);
    made->Boot();
    made->RunPasses(10);
    return made;
  }();
  return *harness;
}

LoadingGame& Game() { return static_cast<LoadingGame&>(Running().GetGame()); }

void CheckEngines(Vantrel::Game& game) {
  std::string reason;
  if (!game.GetCurrentLevel()) Fuzz::Fail("no level runs after a load");
  if (!game.GetPhysicsEngine()->Validate(&reason)) Fuzz::Fail(("physics engine broken: " + reason).c_str());
  Collision2D::CollisionEngine& collision = *game.GetCollisionEngine();
  for (std::int32_t k = 0; k < collision.GetLayerCount(); ++k) {
    if (!collision.GetLayer(static_cast<std::uint8_t>(k))->Validate(&reason)) {
      Fuzz::Fail(("collision layer broken: " + reason).c_str());
    }
  }
}

// The saved bytes as a file of the save folder, written as the input is:
// not through the game's save, which makes each file last on the disk.
void WriteSaved(const char* name, Vantrel::Game& game) {
  Core::MemoryFile record;
  game.Save(record);
  Fuzz::WriteSaveFile(name, record.GetBuffer().GetData(), static_cast<std::size_t>(record.GetBuffer().GetSize()));
}

// A script for the scripted owner's seed, in a folder of the target's own
// below the game's scripts folder, named alike in every process: a seed
// names it. Its owner keeps a chain of managed copies, which a load makes
// again and reads back in place, and its steps try managed loops, each
// refused.
constexpr const char* OwnerScriptName = "zept_fuzz_savedgame\\owner.lua";
constexpr const char* OwnerScript = R"lua(
function OnClone() copied = true end
function Constructor()
  if copied then return end
  local last = self
  for i = 1, 3 do
    local link = self:Clone()
    last:AddManagedObject(link, 'link')
    last = link
  end
  pcall(last.AddManagedObject, last, self, 'loop')
end
function Update()
  local c = self:Clone()
  pcall(c.AddManagedObject, c, self, 'owner')
  pcall(self.AddManagedObject, self, c, 'copy')
  pcall(self.AddManagedObject, self, self, 'self')
end
)lua";

// The holder's script (ManagesItsLayer): managed, the layer the test hands
// it; read back from a layer's record, the layer it is in as well.
constexpr const char* HolderScriptName = "zept_fuzz_savedgame\\holder.lua";

struct OwnerScriptFolder {
  OwnerScriptFolder()
      : folder(OS::NativePath(Vantrel::RunningGame::GetDirectory().ToStdString() +
                              "\\Resources\\Scripts\\zept_fuzz_savedgame")) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "owner.lua", std::ios::binary | std::ios::trunc) << OwnerScript;
    std::ofstream(folder / "holder.lua", std::ios::binary | std::ios::trunc) << Testing::ManagesItsLayer;
  }
  ~OwnerScriptFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  const std::filesystem::path folder;
};

void WriteOwnerScript() { static const OwnerScriptFolder folder; }

// The running game saved with `objects` added to its first layer, which
// `link` may link first; they leave again afterwards.
Bytes SavedWith(const std::vector<Core::SmartPtr<Vantrel::GameObject>>& objects,
                const std::function<void()>& link) {
  Vantrel::Layer* layer = Game().GetCurrentLevel()->GetLayer(0);
  for (const auto& object : objects) layer->AddGameObject(object.Get());
  Running().RunPass();
  link();
  WriteSaved("objects", Game());
  for (const auto& object : objects) object->Destroy();
  Running().RunPass();
  return ReadFile(SaveFolder() / "objects");
}

Fuzz::Seeds MakeSeeds() {
  Running();
  WriteSaved("seed", Game());
  const Bytes saved = ReadFile(SaveFolder() / "seed");
  if (saved.empty()) Fuzz::Fail("the running game saved nothing");
  Fuzz::Seeds seeds = Fuzz::WholeAndHalf("pile", saved);

  // Two plain objects that support each other.
  const std::vector<Core::SmartPtr<Vantrel::GameObject>> ring = {ENGINE_NEW Vantrel::GameObject(),
                                                                 ENGINE_NEW Vantrel::GameObject()};
  ring[0]->SetName("ringA");
  ring[1]->SetName("ringB");
  const Bytes loop =
      Records::MountLoopOf(SavedWith(ring, [&ring] { ring[0]->Mount(ring[1].Get()); }), "ringA", "ringB");
  if (loop.empty()) Fuzz::Fail("the mount loop seed could not be made");
  seeds.push_back({"mount_loop", loop});

  // A scripted owner and its chain of managed copies.
  WriteOwnerScript();
  const Core::SmartPtr<Vantrel::Sprite> owner(ENGINE_NEW Vantrel::Sprite());
  owner->SetName("owner");
  owner->SetScript(OwnerScriptName);
  owner->SetScripted(true);
  owner->RunScript(false);
  if (owner->GetManagedObjectsCount() != 1) Fuzz::Fail("the scripted owner made no chain");
  seeds.push_back({"managed_chain", SavedWith({owner}, [] {})});

  // A scripted owner that manages a layer of no level.
  const Core::SmartPtr<Vantrel::Sprite> holder(ENGINE_NEW Vantrel::Sprite());
  holder->SetName("holder");
  holder->SetScript(HolderScriptName);
  holder->SetScripted(true);
  holder->RunScript(false);
  const Core::SmartPtr<Vantrel::Layer> own(ENGINE_NEW Vantrel::Layer(2.0f));
  holder->GetScript()->CallHook("Manage", own.Get());
  if (holder->GetManagedObjectsCount() != 1) Fuzz::Fail("the holder manages no layer");
  seeds.push_back({"managed_layer_loop", SavedWith({holder}, [] {})});
  return seeds;
}

// Reports are made and dropped inside one input, so libFuzzer counts as
// many frees as allocations and looks for a leak only where there is one.
struct ReportsOfThisInput {
  ~ReportsOfThisInput() { Running().ClearReports(); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  WriteOwnerScript();
  Running();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness::GameHarness& harness = Running();
  LoadingGame& game = Game();
  const ReportsOfThisInput reports;
  Fuzz::WriteSaveFile("input", data, size);
  harness.ClearReports();
  const bool taken = game.LoadNow("input");
  CheckEngines(game);
  if (harness.GetReports().size() > 1) Fuzz::Fail("a load made more than one report");
  if (!taken && harness.GetReports().empty()) Fuzz::Fail("a refused load made no report");
  if (!taken || !harness.GetReports().empty()) return 0;

  // Taken: it runs a step, and what it saves loads again without a fault.
  harness.RunPass();
  CheckEngines(game);
  WriteSaved("again", game);
  if (!game.LoadNow("again") || !harness.GetReports().empty()) Fuzz::Fail("a saved game of a loaded one does not load");
  CheckEngines(game);
  return 0;
}
