// Image files from outside: every surface and texture decodes one, including
// sprite sheets named in saved records. A decoded image keeps to the size
// limits and to the pixels its bytes can pay for, and has all its pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ImageSeeds.h"
#include "OS_FileSystem.h"
#include "OS_Image.h"
#include "OS_Path.h"

using Fuzz::Bytes;

namespace {

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  seeds.push_back({"png_5x3", OS::EncodePng(Fuzz::Pattern(5, 3))});
  seeds.push_back({"png_1x1", OS::EncodePng(Fuzz::Pattern(1, 1))});
  // The generated game art, when the resources sit beside the fuzzer.
  for (const char* name : {"DemoBall.png", "FrameGrid.png"}) {
    Bytes file;
    if (OS::ReadRegularFile(OS::ExecutableFolder() + "/Resources/Animations/" + name, file)) {
      seeds.push_back({std::string("resource_") + name, file});
    }
  }
  seeds.push_back({"bmp_24", TestImages::Bmp(3, 2, 24, Fuzz::RowsOf(12, 2))});
  seeds.push_back({"bmp_32_top_down", TestImages::Bmp(2, -3, 32, Fuzz::RowsOf(8, 3))});
  seeds.push_back({"bmp_8_palette", TestImages::Bmp(5, 2, 8, Fuzz::RowsOf(8, 2), 4)});
  seeds.push_back({"bmp_1_palette", TestImages::Bmp(9, 2, 1, Fuzz::RowsOf(4, 2), 2)});
  seeds.push_back({"jpeg_8x8", Fuzz::Jpeg()});
  seeds.push_back({"huge_bmp", Fuzz::HugeBmp()});
  seeds.push_back({"huge_jpeg", Fuzz::HugeJpeg()});
  seeds.push_back({"overrunning_png", Fuzz::OverrunningPng()});
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OS::Bitmap image;
  if (!OS::DecodeImageBytes(data, size, image)) {
    if (!image.pixels.empty()) Fuzz::Fail("a refused image left pixels behind");
    return 0;
  }
  if (image.width < 1 || image.height < 1 || image.width > OS::MaxImageDimension ||
      image.height > OS::MaxImageDimension) {
    Fuzz::Fail("an image of a refused size");
  }
  const std::int64_t bytes = std::int64_t{image.width} * image.height * 4;
  if (static_cast<std::int64_t>(image.pixels.size()) != bytes) Fuzz::Fail("an image's pixels do not match its size");
  if (bytes - static_cast<std::int64_t>(size) > OS::MaxUnbackedPixelBytes) {
    Fuzz::Fail("an image larger than its bytes can pay for");
  }
  return 0;
}
