#pragma once

#include <cstdint>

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
  bool HasMipmaps() const override { return false; }
  const Core::String& GetFileName() const override { return name; }

 private:
  std::int32_t width;
  std::int32_t height;
  Core::String name;
};

}  // namespace Testing
