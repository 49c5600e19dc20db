// Saved games from outside input: the bytes are put in the save folder of a
// headless game running the saved-game pile and loaded through the game's
// frame, as a player's request would load them. A file the game refuses must
// leave the level of the current index running again with both engines
// whole; a file it takes must run on, save again and load again from what it
// saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "FuzzSupport.h"
#include "GameHarness.h"
#include "OS_Headless.h"
#include "Physics_Engine.h"
#include "PileGame.h"
#include "SavedGamePile.h"

using Fuzz::Bytes;
using Fuzz::PileLevelFactory;
using Fuzz::ReadFile;
using Fuzz::SaveFolder;

namespace {

// One game for the whole run, booted and some frames into its level.
Harness::GameHarness& Running() {
  static Harness::GameHarness* harness = [] {
    Scenes::SavedGamePile::WriteFloor(Fuzz::Scratch().string());
    auto* made = new Harness::GameHarness();
    made->Start<Vantrel::Game>(new PileLevelFactory(), Harness::GameHarness::DefaultSettings(), 0);
    made->Boot();
    made->StepFrames(10);
    return made;
  }();
  return *harness;
}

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

// The load's frame, then the pass after it, which measures no time.
void Load(Harness::GameHarness& harness, const char* name) {
  harness.ClearReports();
  harness.GetGame().RequestLoad(name);
  harness.StepFrames(2);
}

Fuzz::Seeds MakeSeeds() {
  Harness::GameHarness& harness = Running();
  harness.GetGame().RequestSave("seed");
  harness.StepFrame();
  const Bytes saved = ReadFile(SaveFolder() / "seed");
  if (saved.empty()) Fuzz::Fail("the running game saved nothing");
  return Fuzz::WholeAndHalf("pile", saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  Running();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness::GameHarness& harness = Running();
  Vantrel::Game& game = harness.GetGame();
  Fuzz::WriteSaveFile("input", data, size);
  Load(harness, "input");
  CheckEngines(game);
  if (harness.GetReports().size() > 1) Fuzz::Fail("a load made more than one report");
  if (!harness.GetReports().empty()) return 0;

  // Taken: it runs, and what it saves loads again without a fault.
  harness.StepFrames(2);
  CheckEngines(game);
  game.RequestSave("again");
  harness.StepFrame();
  Load(harness, "again");
  if (!harness.GetReports().empty()) Fuzz::Fail("a saved game of a loaded one does not load");
  CheckEngines(game);
  return 0;
}
