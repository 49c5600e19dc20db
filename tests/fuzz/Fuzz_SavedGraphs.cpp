// Saves of object graphs that script calls build: an input is a sequence of
// the calls that build, link and unlink objects (SavedGraphWorld::Calls),
// three bytes each (the call, then the two picks among the objects the
// level's script can reach), played one a step from the same start. A save
// follows every step, and each is written whole or refused in one line
// before it writes; at the input's end every save written loads, without a
// line, into the game it was made from, object for object and link for
// link (GameGraph). The property check of the script tests runs the same
// calls from seeded random sequences.
//
// The seeds are each call alone, then sequences of the property check's
// kind.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Lua_ScriptEngine.h"
#include "OS_Headless.h"
#include "OS_Path.h"
#include "SavedGraphWorld.h"
#include "ScriptLimits.h"

namespace {

// Steps an input plays at most: each saves a game and loads it again.
constexpr std::size_t MaximumSteps = 24;
constexpr std::size_t StepBytes = 3;

std::string ScriptFolderName() { return "zept_fuzz_savedgraphs_" + std::to_string(::getpid()); }

// The folders of the run: the saves, in memory where the system has one
// (every save is flushed to its disk), and the world's scripts. Both go at
// exit; the world itself is never destroyed, as the game of every target.
struct RunFolders {
  RunFolders()
      : scripts(OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" +
                               ScriptFolderName())) {
    const std::filesystem::path memory("/dev/shm");
    if (!std::filesystem::is_directory(memory)) return;
    saves = memory / ScriptFolderName();
    std::filesystem::create_directories(saves);
    OS::Headless::SetExecutableSaveFolder(saves.string());
  }
  ~RunFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(scripts, ignored);
    if (!saves.empty()) std::filesystem::remove_all(saves, ignored);
  }
  const std::filesystem::path scripts;
  std::filesystem::path saves;
};

// One world for the whole run, saved as it starts: each input begins from
// that save.
Testing::SavedGraphWorld& World() {
  static const RunFolders folders;
  static Testing::SavedGraphWorld* const world = [] {
    // No limit ends a script here: a refusal is the engine's answer to a
    // graph, never to the machine's speed. The world's game runs in this
    // state rather than open one with the game's limits.
    if (!Lua::OpenState(ScriptTest::LimitsOutOfReach())) Fuzz::Fail("no script state");
    auto* made = new Testing::SavedGraphWorld(ScriptFolderName());
    made->harness.RunPasses(2);
    if (!made->Save("start")) Fuzz::Fail("the world's start does not save");
    return made;
  }();
  return *world;
}

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  for (std::uint32_t call = 0; call < std::size(Testing::SavedGraphWorld::Calls); ++call) {
    // The picks of an input are bytes; the call byte is the table's index
    // weighted as the property check weighs it.
    std::uint32_t choice = 0;
    while (Testing::SavedGraphWorld::CallOf(choice) != call) ++choice;
    seeds.push_back({std::string("call_") + std::to_string(call),
                     {static_cast<std::uint8_t>(choice), 3, 5}});
  }
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    Fuzz::Bytes bytes;
    for (std::size_t i = 0; i < MaximumSteps * StepBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
    seeds.push_back({"sequence_" + std::to_string(seed), bytes});
  }
  return seeds;
}

struct Written {
  std::string name;
  std::string graph;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  World();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Testing::SavedGraphWorld& world = World();
  world.harness.ClearReports();
  if (!world.Load("start") || !world.harness.GetReports().empty()) Fuzz::Fail("the world's start does not load");
  std::vector<Written> saves;
  for (std::size_t step = 0; step < MaximumSteps && (step + 1) * StepBytes <= size; ++step) {
    const std::uint8_t* call = data + step * StepBytes;
    world.Play(call[0], call[1], call[2]);
    const Written save{"graph_" + std::to_string(step), world.Graph()};
    world.harness.ClearReports();
    const bool written = world.Save(save.name);
    const std::vector<std::string>& reports = world.harness.GetReports();
    if (written && !reports.empty()) Fuzz::Fail("a save written made a line");
    if (!written && (reports.size() != 1 || reports[0].rfind("Save refused, ", 0) != 0)) {
      Fuzz::Fail("a save not written made no refusal, or more than one line");
    }
    if (written) saves.push_back(save);
  }
  for (const Written& save : saves) {
    world.harness.ClearReports();
    if (!world.Load(save.name)) Fuzz::Fail("a save written is refused at its load");
    if (!world.harness.GetReports().empty()) Fuzz::Fail("a save written loads with a line");
    if (world.Graph() != save.graph) Fuzz::Fail("a save written loads as another game");
  }
  world.harness.ClearReports();
  return 0;
}
