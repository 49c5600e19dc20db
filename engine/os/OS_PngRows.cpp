#include "OS_PngRows.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "OS_Image.h"
#include "OS_ImageBytes.h"

namespace OS {
namespace {

constexpr std::size_t ChunkHeaderBytes = 8;  // length, type
constexpr std::size_t ChunkFrameBytes = 12;  // length, type, CRC
constexpr std::size_t HeaderDataBytes = 13;
constexpr std::size_t FirstChunk = sizeof(ImageBytes::PngSignature);
constexpr int OutputChannels = 4;
// An ancillary chunk's type starts with a lower-case letter: a decoder that
// does not know it may pass over it.
constexpr std::uint8_t AncillaryBit = 0x20;

// Channels per pixel of the colour types taken, 0 for the rest.
int ChannelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case 0:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

}  // namespace

struct PngRows::Stream {
  Stream(const std::uint8_t* data, std::size_t size) : image(data, size) {}
  ~Stream() {
    if (inflating) inflateEnd(&inflater);
  }

  ImageBytes::ByteView image;
  // Where the search for the next image data chunk goes on.
  std::size_t nextChunk = FirstChunk;
  z_stream inflater{};
  bool inflating = false;
  bool ended = false;
  bool failed = false;
  int channels = 0;
  int rowsRead = 0;
  std::size_t rowLength = 0;
  // Each with the filter byte first: the row being read, and the row above
  // as unfiltered (zeros above the top row).
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> above;
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::Open(const std::uint8_t* data, std::size_t size) {
  stream.reset();
  width = 0;
  height = 0;
  int checkedWidth = 0;
  int checkedHeight = 0;
  if (!data || !ReadImageBytesSize(data, size, checkedWidth, checkedHeight)) return false;
  auto opened = std::make_unique<Stream>(data, size);
  const ImageBytes::ByteView& image = opened->image;
  // The header chunk comes first; the chunks' lengths were checked above.
  if (!ImageBytes::IsPng(image) || !image.Has(FirstChunk, ChunkFrameBytes + HeaderDataBytes) ||
      image.U32BigEndian(FirstChunk) != HeaderDataBytes || !ImageBytes::IsPngChunk(image, FirstChunk, "IHDR")) {
    return false;
  }
  const std::uint8_t* header = image.Data() + FirstChunk + ChunkHeaderBytes;
  const ImageBytes::ByteView fields(header, HeaderDataBytes);
  const std::uint8_t depth = header[8];
  opened->channels = ChannelsOf(header[9]);
  const bool plain = depth == 8 && opened->channels > 0 && header[10] == 0 && header[11] == 0 && header[12] == 0;
  if (!plain || fields.U32BigEndian(0) != static_cast<std::uint32_t>(checkedWidth) ||
      fields.U32BigEndian(4) != static_cast<std::uint32_t>(checkedHeight)) {
    return false;
  }
  // Past the header: image data, the end, and chunks that change no pixel.
  bool hasData = false;
  for (std::size_t at = FirstChunk; image.Has(at, ChunkHeaderBytes); at += ChunkFrameBytes + image.U32BigEndian(at)) {
    if (ImageBytes::IsPngChunk(image, at, "IEND")) break;
    if (ImageBytes::IsPngChunk(image, at, "IDAT")) {
      hasData = true;
    } else if (at != FirstChunk &&
               ((image.Data()[at + 4] & AncillaryBit) == 0 || ImageBytes::IsPngChunk(image, at, "tRNS"))) {
      return false;
    }
  }
  if (!hasData) return false;
  // The zlib wrapper is read here; the checksum after the data is not
  // checked, as the whole-image decoder does not check it.
  if (inflateInit2(&opened->inflater, -MAX_WBITS) != Z_OK) return false;
  opened->inflating = true;
  stream = std::move(opened);
  std::uint8_t wrapper[2] = {0, 0};
  const bool wrapped = NextWrapperBytes(wrapper);
  const int method = wrapper[0] & 15;
  const bool presetDictionary = (wrapper[1] & 32) != 0;
  if (!wrapped || (wrapper[0] * 256 + wrapper[1]) % 31 != 0 || presetDictionary || method != Z_DEFLATED) {
    stream.reset();
    return false;
  }
  stream->rowLength = static_cast<std::size_t>(checkedWidth) * static_cast<std::size_t>(stream->channels);
  stream->row.assign(stream->rowLength + 1, 0);
  stream->above.assign(stream->rowLength + 1, 0);
  width = checkedWidth;
  height = checkedHeight;
  return true;
}

bool PngRows::Read(std::uint8_t* out, int count, std::size_t rowBytes) {
  if (!stream || stream->failed) return false;
  if (count < 0 || count > height - stream->rowsRead || rowBytes < static_cast<std::size_t>(width) * OutputChannels) {
    stream->failed = true;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!ReadRow(out + static_cast<std::size_t>(i) * rowBytes)) {
      stream->failed = true;
      return false;
    }
  }
  return true;
}

// One row: its filtered bytes inflated, the filter undone against the row
// to its left and the row above, the channels widened to RGBA.
bool PngRows::ReadRow(std::uint8_t* out) {
  Stream& s = *stream;
  if (!Inflate(s.row.data(), s.row.size())) return false;
  const std::size_t step = static_cast<std::size_t>(s.channels);
  std::uint8_t* x = s.row.data() + 1;
  const std::uint8_t* b = s.above.data() + 1;
  const std::size_t length = s.rowLength;
  switch (s.row[0]) {
    case 0:
      break;
    case 1:
      for (std::size_t i = step; i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - step]);
      break;
    case 2:
      for (std::size_t i = 0; i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + b[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= step ? x[i - step] : 0;
        x[i] = static_cast<std::uint8_t>(x[i] + ((left + b[i]) >> 1));
      }
      break;
    case 4:
      for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= step ? x[i - step] : 0;
        const int corner = i >= step ? b[i - step] : 0;
        x[i] = static_cast<std::uint8_t>(x[i] + Paeth(left, b[i], corner));
      }
      break;
    default:
      return false;
  }
  for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(width); ++pixel) {
    const std::uint8_t* in = x + pixel * step;
    std::uint8_t* rgba = out + pixel * OutputChannels;
    if (step >= 3) {
      rgba[0] = in[0];
      rgba[1] = in[1];
      rgba[2] = in[2];
    } else {
      rgba[0] = rgba[1] = rgba[2] = in[0];
    }
    rgba[3] = step == 4 ? in[3] : step == 2 ? in[1] : 255;
  }
  s.row.swap(s.above);
  ++s.rowsRead;
  return true;
}

// Fills `size` bytes at `out` from the compressed data, moving on through
// the image data chunks. False when the data is damaged or ends first.
bool PngRows::Inflate(std::uint8_t* out, std::size_t size) {
  Stream& s = *stream;
  if (s.ended) return false;
  s.inflater.next_out = out;
  s.inflater.avail_out = static_cast<uInt>(size);
  while (s.inflater.avail_out > 0) {
    const int result = inflate(&s.inflater, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      s.ended = true;
      return s.inflater.avail_out == 0;
    }
    // zlib reads on past the bytes asked for into the next block's header:
    // damage there is met by the read that needs that block.
    if (s.inflater.avail_out == 0) return true;
    if (result == Z_OK) continue;
    // No progress without more input.
    if (result == Z_BUF_ERROR && s.inflater.avail_in == 0 && NextImageData()) continue;
    return false;
  }
  return true;
}

// The next image data chunk with any bytes becomes the input; false at the
// end of the file's chunks.
bool PngRows::NextImageData() {
  Stream& s = *stream;
  while (s.image.Has(s.nextChunk, ChunkHeaderBytes)) {
    const std::size_t at = s.nextChunk;
    const std::size_t length = s.image.U32BigEndian(at);
    if (ImageBytes::IsPngChunk(s.image, at, "IEND")) return false;
    s.nextChunk = at + ChunkFrameBytes + length;
    if (length > 0 && ImageBytes::IsPngChunk(s.image, at, "IDAT")) {
      s.inflater.next_in = const_cast<Bytef*>(s.image.Data() + at + ChunkHeaderBytes);
      s.inflater.avail_in = static_cast<uInt>(length);
      return true;
    }
  }
  return false;
}

// The zlib wrapper's two bytes, which may lie in different chunks.
bool PngRows::NextWrapperBytes(std::uint8_t (&bytes)[2]) {
  Stream& s = *stream;
  for (std::uint8_t& byte : bytes) {
    if (s.inflater.avail_in == 0 && !NextImageData()) return false;
    byte = *s.inflater.next_in;
    ++s.inflater.next_in;
    --s.inflater.avail_in;
  }
  return true;
}

}  // namespace OS
