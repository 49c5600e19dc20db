#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Core_File.h"
#include "OS_Image.h"
#include "OS_Path.h"

using Pixel = std::array<std::uint8_t, 4>;

// Opaque colours as the back buffer reads them back; grey is a clear to 0.25.
inline const Pixel Red{255, 0, 0, 255};
inline const Pixel Green{0, 255, 0, 255};
inline const Pixel Blue{0, 0, 255, 255};
inline const Pixel White{255, 255, 255, 255};
inline const Pixel Black{0, 0, 0, 255};
inline const Pixel Grey{64, 64, 64, 255};

// Image and data files written by a test beside the test binary (so parallel
// builds never share them) and removed again when the holder goes.
class RenderTestFiles {
 public:
  explicit RenderTestFiles(std::string prefix) : prefix(std::move(prefix)) {}
  ~RenderTestFiles() {
    for (const std::string& path : written) std::remove(OS::NativePath(path).c_str());
  }
  RenderTestFiles(const RenderTestFiles&) = delete;
  RenderTestFiles& operator=(const RenderTestFiles&) = delete;

  std::string PathFor(const std::string& name) {
    const std::string path = OS::ExecutableFolder() + "/" + prefix + name;
    written.push_back(path);
    return path;
  }

  // A PNG of `width` x `height` pixels listed top row first.
  std::string WritePng(const std::string& name, int width, int height, const std::vector<Pixel>& topDown) {
    OS::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (const Pixel& pixel : topDown) bitmap.pixels.insert(bitmap.pixels.end(), pixel.begin(), pixel.end());
    const std::string path = PathFor(name);
    EXPECT_TRUE(OS::WritePng(path, bitmap));
    return path;
  }

  // A PNG of one colour.
  std::string WriteFilledPng(const std::string& name, int width, int height, const Pixel& colour) {
    return WritePng(name, width, height, std::vector<Pixel>(static_cast<std::size_t>(width) * height, colour));
  }

  std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = PathFor(name);
    Core::DiskFile file(Core::String(path), 1);
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    return path;
  }

  // A raw pixel file: format, width, height, pitch, then the given bytes.
  std::string WriteRaw(const std::string& name, const std::array<std::int32_t, 4>& header,
                       const std::vector<std::uint8_t>& body) {
    const std::string path = PathFor(name);
    Core::DiskFile file(Core::String(path), 1);
    for (const std::int32_t field : header) file.WriteValue(field);
    file.Write(body.data(), static_cast<int>(body.size()));
    return path;
  }

 private:
  std::string prefix;
  std::vector<std::string> written;
};
