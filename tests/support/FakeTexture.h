#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Core_Object.h"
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
  // A picture of a sheet answers with the sheet's coverage, as the engine's do.
  const Renderer::TextureCoverage* GetCoverage() const override {
    if (sheet) return sheet->GetCoverage();
    return coverage ? &*coverage : nullptr;
  }
  const Renderer::MipDeviation* GetMipDeviation() const override {
    ++deviationAsked;
    return mipmaps && deviation ? &*deviation : nullptr;
  }

  // As if these RGBA texels (row 0 at t = 0, the texture's size) had been uploaded.
  void SetTexels(const std::vector<std::uint8_t>& rgba) { coverage.emplace(rgba.data(), width, height); }
  void SetMipmaps(bool on) { mipmaps = on; }
  // As if these levels, level 0 first, had been uploaded as its mipmaps.
  void SetLevels(const std::vector<Renderer::MipDeviation::Level>& levels) { deviation.emplace(levels); }
  // How many times a user asked for the mip deviation.
  int DeviationAsked() const { return deviationAsked; }
  // As if it were the picture at (x, y) of `sheet` (pixels from its top left).
  void PlaceInSheet(const Core::SmartPtr<Renderer::ITexture>& inSheet, std::int32_t x, std::int32_t y) {
    sheet = inSheet;
    sheetX = x;
    sheetY = y;
  }
  const Renderer::ITexture& GetSheet() const override {
    if (sheet) return *sheet;
    return *this;
  }
  std::int32_t GetSheetX() const override { return sheetX; }
  std::int32_t GetSheetY() const override { return sheetY; }

 private:
  std::int32_t width;
  std::int32_t height;
  Core::String name;
  bool mipmaps = false;
  std::optional<Renderer::TextureCoverage> coverage;
  std::optional<Renderer::MipDeviation> deviation;
  mutable int deviationAsked = 0;
  Core::SmartPtr<Renderer::ITexture> sheet;
  std::int32_t sheetX = 0;
  std::int32_t sheetY = 0;
};

}  // namespace Testing
