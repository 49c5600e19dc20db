#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Core_String.h"
#include "Renderer_ITexture.h"

namespace Testing {

// A texture without a graphics library: a size, a handle and a name.
class FakeTexture : public Renderer::ITexture {
 public:
  explicit FakeTexture(std::int32_t width = 1, std::int32_t height = 1, const char* name = "fake")
      : width(width), height(height), name(name) {}

  std::int32_t GetWidth() const override { return width; }
  std::int32_t GetHeight() const override { return height; }
  std::int32_t GetFormat() const override { return 0; }
  std::int32_t GetType() const override { return 1; }
  std::uint32_t GetHandle() const override { return 7; }
  void Reload() override {}
  void Unload() override {}
  bool HasMipmaps() const override { return mipmaps; }
  const Core::String& GetFileName() const override { return name; }
  const Renderer::TextureCoverage* GetCoverage() const override { return coverage ? &*coverage : nullptr; }

  // As if these RGBA texels (row 0 at t = 0, the texture's size) had been uploaded.
  void SetTexels(const std::vector<std::uint8_t>& rgba) { coverage.emplace(rgba.data(), width, height); }
  void SetMipmaps(bool on) { mipmaps = on; }

 private:
  std::int32_t width;
  std::int32_t height;
  Core::String name;
  bool mipmaps = false;
  std::optional<Renderer::TextureCoverage> coverage;
};

}  // namespace Testing
