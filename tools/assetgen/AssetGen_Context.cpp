#include "AssetGen_Context.h"

#include <filesystem>
#include <system_error>

#include "OS_Path.h"

namespace AssetGen {

bool MakeParentFolders(const std::string& enginePath) {
  const std::filesystem::path parent = std::filesystem::path(OS::NativePath(enginePath)).parent_path();
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  return !error;
}

}  // namespace AssetGen
