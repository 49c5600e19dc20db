#include <cstdio>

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
#include "Core_Core.h"
#include "Engine_Main.h"

namespace {

using Generator = bool (*)(const AssetGen::Context& context);

// Everything the generator makes, one entry per kind of resource.
struct GeneratorEntry {
  const char* name;
  Generator generate;
};

constexpr GeneratorEntry Generators[] = {
    {"fonts", &AssetGen::GenerateFonts},
    {"the window icon", &AssetGen::GenerateGameIcon},
    {"GUI skins, overlays and cursors", &AssetGen::GenerateGuiResources},
    {"the sound test files", &AssetGen::GenerateTestSounds},
    {"sound effects", &AssetGen::GenerateSoundEffects},
    {"particle textures", &AssetGen::GenerateParticleTextures},
    {"sprite sheets", &AssetGen::GenerateAnimationSheets},
    {"the levels' sprite sheets", &AssetGen::GenerateSpriteSheets},
    {"the form picture", &AssetGen::GenerateFormPicture},
    {"the tile-map fixtures", &AssetGen::GenerateTileMapFixtures},
};

}  // namespace

// The engine's libraries are linked whole, so their classes register
// themselves, and that brings in the main routine with its reference to the
// game's application factory. The generator runs no game: it answers none.
Core::SmartPtr<Engine::Application> CreateGameApplication(const char*) { return Core::SmartPtr<Engine::Application>(); }

// assetgen <bin folder> <TrueType folder>: writes the game's generated
// resources into "<bin folder>\Resources\".
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: assetgen <bin folder> <TrueType folder>\n");
    return 2;
  }
  Core::CoreScope core;
  const AssetGen::Context context{argv[1], argv[2]};
  for (const GeneratorEntry& entry : Generators) {
    if (!entry.generate(context)) {
      std::fprintf(stderr, "assetgen: generating %s failed\n", entry.name);
      return 1;
    }
  }
  return 0;
}
