#pragma once

// Image and icon files for the targets that read them: small whole files of
// each kind the engine decodes, and the damaged ones that once made the
// decoders build or reserve gigabytes, kept so every run checks them again.

#include <cstdint>
#include <iterator>
#include <vector>

#include "FuzzSupport.h"
#include "OS_Image.h"
#include "TestImages.h"

namespace Fuzz {

inline OS::Bitmap Pattern(int width, int height) {
  OS::Bitmap image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height * 4; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 29 + 7));
  return image;
}

// An icon directory of a 2 x 2 32-bit DIB with its mask and a 3 x 3 PNG.
inline Bytes IconFile() {
  Bytes dib;
  for (const std::uint32_t value : {40u, 2u, 4u}) Put(dib, value);
  Put(dib, std::uint16_t{1});
  Put(dib, std::uint16_t{32});
  for (int i = 0; i < 6; ++i) Put(dib, std::uint32_t{0});
  for (int i = 0; i < 4; ++i) Put(dib, std::uint32_t{0x80FF2010u + static_cast<std::uint32_t>(i)});
  for (int row = 0; row < 2; ++row) Put(dib, std::uint32_t{0x40});
  OS::Bitmap image;
  image.width = 3;
  image.height = 3;
  image.pixels.assign(3 * 3 * 4, 200);
  const std::vector<std::uint8_t> png = OS::EncodePng(image);

  Bytes icon;
  Put(icon, std::uint16_t{0});
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{2});
  const std::uint32_t first = 6 + 2 * 16;
  const std::uint32_t second = first + static_cast<std::uint32_t>(dib.size());
  const struct {
    std::uint8_t side;
    std::uint32_t length;
    std::uint32_t offset;
  } entries[] = {{2, static_cast<std::uint32_t>(dib.size()), first}, {3, static_cast<std::uint32_t>(png.size()), second}};
  for (const auto& entry : entries) {
    icon.push_back(entry.side);
    icon.push_back(entry.side);
    icon.push_back(0);
    icon.push_back(0);
    Put(icon, std::uint16_t{1});
    Put(icon, std::uint16_t{32});
    Put(icon, entry.length);
    Put(icon, entry.offset);
  }
  icon.insert(icon.end(), dib.begin(), dib.end());
  icon.insert(icon.end(), png.begin(), png.end());
  return icon;
}

// An icon holding a PNG whose data chunk claims nearly 2 GB after a sound
// header: kept as a seed so every run checks that no such reservation is made.
inline Bytes IconWithOverrunningPng() {
  OS::Bitmap image;
  image.width = 1;
  image.height = 1;
  image.pixels.assign(4, 255);
  const std::vector<std::uint8_t> png = OS::EncodePng(image);
  Bytes entry(png.begin(), png.begin() + 8 + 25);  // signature and IHDR
  const std::uint8_t data[] = {0x7F, 0xFF, 0xFF, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0};
  entry.insert(entry.end(), std::begin(data), std::end(data));
  Bytes icon;
  Put(icon, std::uint16_t{0});
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{1});
  for (int i = 0; i < 4; ++i) icon.push_back(i < 2 ? 1 : 0);  // 1 x 1, no palette
  Put(icon, std::uint16_t{1});
  Put(icon, std::uint16_t{32});
  Put(icon, static_cast<std::uint32_t>(entry.size()));
  Put(icon, std::uint32_t{6 + 16});
  icon.insert(icon.end(), entry.begin(), entry.end());
  return icon;
}

inline Bytes RowsOf(int rowBytes, int rows) {
  Bytes pixels;
  for (int i = 0; i < rowBytes * rows; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 13 + 1));
  return pixels;
}

inline Bytes Jpeg() { return TestImages::Jpeg(); }

// Files whose headers claim what their bytes cannot hold: a 54-byte BMP of
// 16384 x 16384, a JPEG header of that size, and a 45-byte PNG whose data
// chunk claims 2 GB.
inline Bytes HugeBmp() { return TestImages::Bmp(16384, 16384, 32, {}); }

inline Bytes HugeJpeg() { return TestImages::JpegHead(16384, 16384); }

inline Bytes OverrunningPng() {
  const Bytes png = OS::EncodePng(Pattern(1, 1));
  Bytes head(png.begin(), png.begin() + 8 + 25);  // signature and header chunk
  TestImages::PutBig(head, 0x7FFFFFF0u, 4);
  for (const char c : {'I', 'D', 'A', 'T'}) head.push_back(static_cast<std::uint8_t>(c));
  TestImages::PutBig(head, 0, 4);
  return head;
}

}  // namespace Fuzz
