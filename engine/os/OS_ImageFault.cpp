#include "OS_ImageFault.h"

#include <algorithm>
#include <vector>

#include "OS_FileSystem.h"
#include "OS_ImageBytes.h"
#include "OS_JpegSegments.h"

namespace OS {
namespace {

constexpr std::uint8_t BmpStart[2] = {'B', 'M'};
constexpr std::uint8_t JpegStart[2] = {JpegMarkers::Fill, JpegMarkers::StartOfImage};
// The BMP file header: signature, the file's size, two reserved words, the
// pixels' offset.
constexpr std::size_t BmpHeaderBytes = 14;

// Whether the bytes are the signature's first bytes, or all of it and more;
// `whole` tells which.
bool StartsAs(const ImageBytes::ByteView& bytes, const std::uint8_t* signature, std::size_t length, bool& whole) {
  const std::size_t compared = std::min(length, bytes.Size());
  if (!std::equal(signature, signature + compared, bytes.Data())) return false;
  whole = compared == length;
  return true;
}

FileFault PngFault(const ImageBytes::ByteView& bytes) {
  return ImageBytes::PngChunksFit(bytes) ? FileFault::Damaged : FileFault::CutShort;
}

FileFault BmpFault(const ImageBytes::ByteView& bytes) {
  if (!bytes.Has(0, BmpHeaderBytes)) return FileFault::CutShort;
  return bytes.U32(2) > bytes.Size() ? FileFault::CutShort : FileFault::Damaged;
}

// The segment walk tells a file that stops early from one damaged inside.
FileFault JpegFault(const ImageBytes::ByteView& bytes) {
  switch (CheckJpegSegments(bytes.Data(), bytes.Size())) {
    case JpegVerdict::SegmentOverrunsFile:
    case JpegVerdict::EndsBeforeEndOfImage: return FileFault::CutShort;
    default: return FileFault::Damaged;
  }
}

}  // namespace

FileFault WhyImageBytesFail(const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0) return FileFault::Empty;
  const ImageBytes::ByteView bytes(data, size);
  bool whole = false;
  if (StartsAs(bytes, ImageBytes::PngSignature, sizeof(ImageBytes::PngSignature), whole)) {
    return whole ? PngFault(bytes) : FileFault::CutShort;
  }
  if (StartsAs(bytes, BmpStart, sizeof(BmpStart), whole)) return whole ? BmpFault(bytes) : FileFault::CutShort;
  if (StartsAs(bytes, JpegStart, sizeof(JpegStart), whole)) {
    return whole ? JpegFault(bytes) : FileFault::CutShort;
  }
  return FileFault::NotOfItsKind;
}

FileFault WhyImageFails(const std::string& enginePath) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(enginePath, bytes)) return WhyNotOpened(enginePath);
  return WhyImageBytesFail(bytes.data(), bytes.size());
}

}  // namespace OS
