#pragma once

#include <string>

namespace OS {
struct Bitmap;
}

namespace AssetGen {

// Where the generators read from and write to. Output paths are engine paths:
// the bin folder followed by the very literals the engine opens
// ("\Resources\Fonts\..."), so a name cannot drift between the two.
struct Context {
  std::string binFolder;
  // Folder of the DejaVu TrueType files.
  std::string fontFolder;
  // How many threads a generator may make its files on (AssetGen_Workers.h).
  unsigned workers = 1;

  std::string EnginePath(const char* resourcePath) const { return binFolder + resourcePath; }
};

// Creates the folders above an engine path; false when that fails.
bool MakeParentFolders(const std::string& enginePath);

// Writes an image the game loads as a mipmapped texture: the PNG, and beside
// it the strip of its mip levels, so that the game decodes its levels instead
// of resampling them at every start (see Renderer_MipChain.h). Makes the
// folders above it; false, with the path reported, when a file cannot be
// written.
bool WriteTexture(const std::string& enginePath, const OS::Bitmap& image);

}  // namespace AssetGen
