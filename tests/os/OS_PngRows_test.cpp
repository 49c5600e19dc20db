#include "OS_PngRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OS_Image.h"
#include "TestImages.h"

namespace {

using TestImages::Bytes;

// Pixels of `channels` bytes that every filter predicts differently: bytes
// running up, down and across, with repeats.
Bytes Channels(int width, int height, int channels) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c)
        pixels.push_back(static_cast<std::uint8_t>(x * 37 + y * 91 + c * 53 + (x * y) % 7));
    }
  }
  return pixels;
}

int ChannelsOfType(std::uint8_t colourType) {
  return colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
}

// Every row read through the reader, `perRead` rows at a time, into rows
// padded past their pixels; empty when a read fails.
Bytes ReadAll(const Bytes& file, int perRead) {
  OS::PngRows rows;
  if (!rows.Open(file.data(), file.size())) return Bytes();
  const std::size_t rowBytes = static_cast<std::size_t>(rows.Width()) * 4 + 3;
  Bytes padded(rowBytes * static_cast<std::size_t>(rows.Height()), 0xEE);
  for (int y = 0; y < rows.Height(); y += perRead) {
    const int count = std::min(perRead, rows.Height() - y);
    if (!rows.Read(padded.data() + static_cast<std::size_t>(y) * rowBytes, count, rowBytes)) return Bytes();
  }
  Bytes out;
  for (int y = 0; y < rows.Height(); ++y) {
    const auto* row = padded.data() + static_cast<std::size_t>(y) * rowBytes;
    out.insert(out.end(), row, row + static_cast<std::size_t>(rows.Width()) * 4);
    EXPECT_EQ(row[rowBytes - 1], 0xEE) << "a row wrote past its pixels";
  }
  return out;
}

// Each colour type the reader takes, with every filter alone and all of them
// mixed, from one pixel to rows longer than a filter's reach, in one data
// chunk or in chunks of a few bytes (the zlib header split between two):
// the rows come out as the whole-image decoder gives them, and as written.
TEST(PngRows, EveryFilterAndColourTypeReadsAsTheWholeDecoderDecodes) {
  struct Shape {
    int width;
    int height;
  };
  const std::vector<std::vector<int>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
  for (const std::uint8_t colourType : {0, 2, 4, 6}) {
    const int channels = ChannelsOfType(colourType);
    for (const Shape shape : {Shape{1, 1}, Shape{5, 3}, Shape{33, 9}}) {
      const Bytes source = Channels(shape.width, shape.height, channels);
      Bytes expected;
      for (std::size_t i = 0; i < source.size(); i += static_cast<std::size_t>(channels)) {
        const std::uint8_t* p = &source[i];
        const bool colour = channels >= 3;
        expected.insert(expected.end(), {p[0], colour ? p[1] : p[0], colour ? p[2] : p[0],
                                         channels == 4   ? p[3]
                                         : channels == 2 ? p[1]
                                                         : std::uint8_t{255}});
      }
      for (const std::vector<int>& filters : filterSets) {
        for (const std::size_t chunkSize : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
          const Bytes zlib = TestImages::StoredZlib(
              TestImages::FilteredRows(source, shape.width, shape.height, channels, filters), 50);
          const Bytes file =
              TestImages::PlainPng(static_cast<std::uint32_t>(shape.width), static_cast<std::uint32_t>(shape.height),
                                   colourType, zlib, chunkSize);
          const std::string what = "type " + std::to_string(colourType) + ", " + std::to_string(shape.width) + " x " +
                                   std::to_string(shape.height) + ", first filter " + std::to_string(filters[0]) +
                                   ", chunks of " + std::to_string(chunkSize);
          OS::Bitmap whole;
          ASSERT_TRUE(OS::DecodeImageBytes(file.data(), file.size(), whole)) << what;
          EXPECT_EQ(whole.pixels, expected) << what;
          EXPECT_EQ(ReadAll(file, 1), expected) << what;
          EXPECT_EQ(ReadAll(file, 2), expected) << what;
        }
      }
    }
  }
  // The engine's own writer: zlib's compressed blocks.
  OS::Bitmap picture;
  picture.width = 300;
  picture.height = 40;
  picture.pixels = Channels(300, 40, 4);
  const Bytes written = OS::EncodePng(picture);
  EXPECT_EQ(ReadAll(written, 7), picture.pixels);
}

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes out;
  TestImages::PngChunk(out, type, data, static_cast<std::uint32_t>(data.size()));
  return out;
}

// Files the reader does not take are refused when opened, whole (so the
// caller decodes them whole): other depths, palettes, interlacing, a
// transparent colour key, chunks it must understand; a chunk that changes no
// pixel is passed over.
TEST(PngRows, FilesItDoesNotTakeAreRefusedWhenOpened) {
  const Bytes rgba = TestImages::StoredZlib(TestImages::FilteredRows(Channels(3, 2, 4), 3, 2, 4, {0}));
  const auto withHead = [&](const Bytes& head, const Bytes& between) {
    Bytes out = head;
    for (const Bytes& part : {between, Chunk("IDAT", rgba), Chunk("IEND", Bytes())}) {
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  };
  Bytes notZlib = withHead(TestImages::PngHead(3, 2), Bytes());
  // The wrapper's check bits (its second byte, after the data chunk's length
  // and type) no longer add up.
  notZlib[notZlib.size() - 12 - 4 - rgba.size() + 1] ^= 1;
  Bytes noData = TestImages::PngHead(3, 2);
  const Bytes end = Chunk("IEND", Bytes());
  noData.insert(noData.end(), end.begin(), end.end());
  struct Case {
    const char* name;
    Bytes file;
    bool taken;
  };
  const Case cases[] = {
      {"plain RGBA", withHead(TestImages::PngHead(3, 2), Bytes()), true},
      {"a text chunk", withHead(TestImages::PngHead(3, 2), Chunk("tEXt", {'a', 0, 'b'})), true},
      {"16 bits", withHead(TestImages::PngHead(3, 2, 6, 16), Bytes()), false},
      {"palette", withHead(TestImages::PngHead(3, 2, 3), Chunk("PLTE", {1, 2, 3})), false},
      {"interlaced", withHead(TestImages::PngHead(3, 2, 6, 8, 1), Bytes()), false},
      {"colour key", withHead(TestImages::PngHead(3, 2, 2), Chunk("tRNS", {0, 1, 0, 2, 0, 3})), false},
      {"unknown critical chunk", withHead(TestImages::PngHead(3, 2), Chunk("QUUX", {1})), false},
      {"no image data", noData, false},
      {"not a zlib stream", notZlib, false},
  };
  for (const Case& c : cases) {
    OS::PngRows rows;
    EXPECT_EQ(rows.Open(c.file.data(), c.file.size()), c.taken) << c.name;
    EXPECT_EQ(rows.Width(), c.taken ? 3 : 0) << c.name;
  }
}

// Damaged data stops the reading at the row it breaks in, and every read
// after it fails too; so does asking for more rows than the image has.
TEST(PngRows, DamagedDataFailsAtTheRowItBreaksIn) {
  const int width = 4;
  const int height = 6;
  const Bytes filtered = TestImages::FilteredRows(Channels(width, height, 4), width, height, 4, {2});
  const std::size_t rowLength = 1 + width * 4;
  struct Case {
    const char* name;
    Bytes zlib;
    int goodRows;
  };
  Bytes badFilter = filtered;
  badFilter[3 * rowLength] = 5;
  Bytes badBlock = TestImages::StoredZlib(filtered, 2 * rowLength);
  // The third block's length and its complement disagree.
  const std::size_t thirdBlock = 2 + 2 * (5 + 2 * rowLength);
  badBlock[thirdBlock + 3] ^= 0x10;
  const Bytes shortData(filtered.begin(), filtered.begin() + static_cast<std::ptrdiff_t>(4 * rowLength + 3));
  const Case cases[] = {
      {"a filter that does not exist", TestImages::StoredZlib(badFilter), 3},
      {"a broken block", badBlock, 4},
      {"data ending early", TestImages::StoredZlib(shortData), 4},
  };
  for (const Case& c : cases) {
    const Bytes file = TestImages::PlainPng(width, height, 6, c.zlib, 1 << 20);
    OS::PngRows rows;
    ASSERT_TRUE(rows.Open(file.data(), file.size())) << c.name;
    Bytes row(width * 4);
    for (int y = 0; y < c.goodRows; ++y) EXPECT_TRUE(rows.Read(row.data(), 1, row.size())) << c.name << " row " << y;
    EXPECT_FALSE(rows.Read(row.data(), 1, row.size())) << c.name;
    EXPECT_FALSE(rows.Read(row.data(), 0, row.size())) << c.name;
  }
  const Bytes whole = TestImages::PlainPng(width, height, 6, TestImages::StoredZlib(filtered), 1 << 20);
  OS::PngRows rows;
  ASSERT_TRUE(rows.Open(whole.data(), whole.size()));
  Bytes all((height + 1) * width * 4);
  EXPECT_FALSE(rows.Read(all.data(), height + 1, width * 4));
  EXPECT_FALSE(rows.Read(all.data(), 1, width * 4));
}

}  // namespace
