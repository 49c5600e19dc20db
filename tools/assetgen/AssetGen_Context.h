#pragma once

#include <string>

namespace AssetGen {

// Where the generators read from and write to. Output paths are engine paths:
// the bin folder followed by the very literals the engine opens
// ("\Resources\Fonts\..."), so a name cannot drift between the two.
struct Context {
  std::string binFolder;
  // Folder of the DejaVu TrueType files.
  std::string fontFolder;

  std::string EnginePath(const char* resourcePath) const { return binFolder + resourcePath; }
};

// Creates the folders above an engine path; false when that fails.
bool MakeParentFolders(const std::string& enginePath);

}  // namespace AssetGen
