// The mip levels the generator stores beside the game's textures against the
// levels the texture loader would resample without them: byte for byte, for
// every image the game loads with mipmaps. The whole chain is resampled at
// once (MakeLevels), which the renderer's own tests hold to the loader's
// level-by-level resampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OS_Image.h"
#include "OS_Path.h"
#include "Renderer_MipChain.h"

namespace {

namespace fs = std::filesystem;

// Every picture under Resources/ is a texture loaded with mipmaps, except a
// GUI skin (its slice file beside it), which its image draws unscaled, a
// picture sheet (its index beside it), whose pictures are drawn at their own
// size or larger, and the window icon, which is no texture.
std::vector<fs::path> MipmappedImages() {
  std::vector<fs::path> images;
  const fs::path resources = fs::path(OS::NativePath(OS::ExecutableFolder() + "\\Resources"));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(resources)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || path.extension() != ".png") continue;
    if (fs::exists(fs::path(path).replace_extension(".gui"))) continue;
    if (fs::exists(fs::path(path).concat(".pictures"))) continue;
    if (path.parent_path().filename() == "GameIcon") continue;
    images.push_back(path);
  }
  std::sort(images.begin(), images.end());
  return images;
}

// "" when the stored levels of `image` are the resampled ones, else what differs.
std::string CompareStoredLevels(const fs::path& image) {
  OS::Bitmap source;
  if (!OS::DecodeImage(image.string(), source)) return "cannot be decoded";
  if (Renderer::MipChain::LevelCount(source.width, source.height) == 0) return "";
  std::vector<OS::Bitmap> stored;
  if (!Renderer::MipChain::ReadStrip(image.string(), source.width, source.height, stored)) {
    return "has no stored levels that fit it";
  }
  std::vector<OS::Bitmap> resampled;
  if (!Renderer::MipChain::MakeLevels(source, resampled)) return "cannot be resampled";
  for (std::size_t level = 0; level < stored.size(); ++level) {
    if (resampled[level].pixels != stored[level].pixels) return "level " + std::to_string(level + 1) + " differs";
  }
  return "";
}

TEST(GeneratedMipLevels, EveryMipmappedImageStoresTheLevelsTheLoaderWouldResample) {
  const std::vector<fs::path> images = MipmappedImages();
  ASSERT_GT(images.size(), 200u);
  // The images are independent: a few workers share them.
  std::vector<std::string> problems(images.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < images.size(); i = next++) problems[i] = CompareStoredLevels(images[i]);
  };
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < std::clamp(std::thread::hardware_concurrency(), 1u, 3u); ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(problems[i], "") << images[i].string();
  }
}

}  // namespace
