/*
 * Puts generated images on disk, creating missing folders first and stopping at the first step
 * that fails.
 */
#include "AssetGen_Context.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "OS_Image.h"
#include "OS_Path.h"
#include "Renderer_MipChain.h"

namespace AssetGen {

bool MakeParentFolders(const std::string& enginePath) {
  const std::filesystem::path parent = std::filesystem::path(OS::NativePath(enginePath)).parent_path();
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  // create_directories also returns false when the folders already exist, so success is read from
  // the error code instead.
  return !error;
}

bool WriteTexture(const std::string& enginePath, const OS::Bitmap& image) {
  if (MakeParentFolders(enginePath) && OS::WritePng(enginePath, image) &&
      Renderer::MipChain::WriteStrip(enginePath, image)) {
    return true;
  }
  std::fprintf(stderr, "assetgen: cannot write %s or its mip levels\n", enginePath.c_str());
  return false;
}

}  // namespace AssetGen
