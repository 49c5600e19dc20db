#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AssetGen_AnimationGenerator.h"
#include "AssetGen_Context.h"
#include "AssetGen_FontGenerator.h"
#include "AssetGen_FormPicture.h"
#include "AssetGen_GuiGenerator.h"
#include "AssetGen_IconGenerator.h"
#include "AssetGen_ParticleGenerator.h"
#include "AssetGen_SheetGenerator.h"
#include "AssetGen_SoundGenerator.h"
#include "AssetGen_TileMapGenerator.h"
#include "AssetGen_Workers.h"
#include "Core_Core.h"
#include "Engine_Main.h"

namespace {

using Generator = bool (*)(const AssetGen::Context& context);

// Everything the generator makes, one entry per kind of resource. No entry
// reads what another writes, so they run side by side, each on one worker
// (the sheets' entry spreads its sheets over the workers itself), taken in
// this order: the longest first. An entry marked `afterPrevious` runs on the
// same worker right after the entry above it: one of the two clears stale
// copies from a folder the other writes, so the pair keeps one order.
struct GeneratorEntry {
  const char* name;
  Generator generate;
  bool afterPrevious;
};

constexpr GeneratorEntry Generators[] = {
    {"sprite sheets", &AssetGen::GenerateAnimationSheets, false},
    {"the levels' sprite sheets", &AssetGen::GenerateSpriteSheets, true},
    {"the sound test files", &AssetGen::GenerateTestSounds, false},
    {"sound effects", &AssetGen::GenerateSoundEffects, true},
    {"fonts", &AssetGen::GenerateFonts, false},
    {"particle textures", &AssetGen::GenerateParticleTextures, false},
    {"the form picture", &AssetGen::GenerateFormPicture, false},
    {"the window icon", &AssetGen::GenerateGameIcon, false},
    {"GUI skins, overlays and cursors", &AssetGen::GenerateGuiResources, false},
    {"the tile-map fixtures", &AssetGen::GenerateTileMapFixtures, false},
};
constexpr std::size_t GeneratorCount = sizeof Generators / sizeof Generators[0];

// The first entry of each run of entries that go one after another.
std::vector<std::size_t> Heads() {
  std::vector<std::size_t> heads;
  for (std::size_t i = 0; i < GeneratorCount; ++i) {
    if (!Generators[i].afterPrevious) heads.push_back(i);
  }
  return heads;
}

}  // namespace

// The engine's libraries are linked whole, so their classes register
// themselves, and that brings in the main routine with its reference to the
// game's application factory. The generator runs no game: it answers none.
Core::SmartPtr<Engine::Application> CreateGameApplication(const char*) { return Core::SmartPtr<Engine::Application>(); }

// assetgen <bin folder> <TrueType folder>: writes the game's generated
// resources into "<bin folder>\Resources\". Every entry runs even when
// another fails, and the failures are reported in the table's order, so that
// a run says the same whatever the number of workers.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: assetgen <bin folder> <TrueType folder>\n");
    return 2;
  }
  const char* setting = std::getenv("ZEPT_ASSETGEN_WORKERS");
  unsigned workers = 1;
  if (!AssetGen::ChooseWorkerCount(setting, workers)) {
    std::fprintf(stderr, "assetgen: ZEPT_ASSETGEN_WORKERS=\"%s\" is not a count of 1 to 64\n", setting);
    return 2;
  }
  Core::CoreScope core;
  AssetGen::Context context{argv[1], argv[2]};
  context.workers = workers;
  const std::vector<std::size_t> heads = Heads();
  // One byte per entry, each written by the worker that runs it.
  std::vector<unsigned char> succeeded(GeneratorCount, 0);
  AssetGen::RunSideBySide(heads.size(), workers, [&](std::size_t head) {
    for (std::size_t i = heads[head]; i < GeneratorCount && (i == heads[head] || Generators[i].afterPrevious); ++i) {
      succeeded[i] = Generators[i].generate(context) ? 1 : 0;
    }
    return true;
  });
  int status = 0;
  for (std::size_t i = 0; i < GeneratorCount; ++i) {
    if (succeeded[i]) continue;
    std::fprintf(stderr, "assetgen: generating %s failed\n", Generators[i].name);
    status = 1;
  }
  return status;
}
