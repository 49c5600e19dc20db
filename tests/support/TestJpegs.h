#pragma once

// JPEG files built segment by segment, for the tests and fuzz targets that
// check what the decoder is given: baseline and progressive pictures of flat
// grey blocks, and the parts to build them with a table left out, a segment
// moved or the file cut short.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "OS_JpegSegments.h"
#include "TestImages.h"

namespace TestJpegs {

using Bytes = TestImages::Bytes;

using namespace OS::JpegMarkers;

// Entropy-coded data, most significant bit first: a data byte of 0xFF is
// followed by a zero, and the last byte is padded with ones.
class Bits {
 public:
  void Put(std::uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      pending = pending << 1 | ((value >> bit) & 1);
      if (++pendingBits == 8) Flush();
    }
  }

  Bytes Take() {
    while (pendingBits != 0) Put(1, 1);
    Bytes out;
    out.swap(bytes);
    return out;
  }

 private:
  void Flush() {
    bytes.push_back(static_cast<std::uint8_t>(pending));
    if (pending == 0xFF) bytes.push_back(0);
    pending = 0;
    pendingBits = 0;
  }

  Bytes bytes;
  std::uint32_t pending = 0;
  int pendingBits = 0;
};

// The DC table codes each difference's bit count (0 to 11) in four bits, the
// count itself; the AC table has the one code 0, for the end of a block.
constexpr std::array<std::uint8_t, 16> DcCodeCounts = {0, 0, 0, 12};
constexpr std::array<std::uint8_t, 16> AcCodeCounts = {1};

// A DC difference: its bit count's code, then its bits (a negative one less
// one, in as many bits).
inline void PutDc(Bits& bits, int difference) {
  int count = 0;
  while ((1 << count) <= std::abs(difference)) ++count;
  bits.Put(static_cast<std::uint32_t>(count), 4);
  if (count > 0) {
    bits.Put(static_cast<std::uint32_t>(difference >= 0 ? difference : difference + (1 << count) - 1), count);
  }
}

inline void PutEndOfBlock(Bits& bits) { bits.Put(0, 1); }

// A picture of flat 8 x 8 blocks: each block's grey less 128, row by row. It
// is stored as luma and two chroma components, all at full resolution, the
// chroma components 0 throughout; with a quantisation step of 8 a block's
// DC value is its grey less 128.
struct Picture {
  int blocksWide = 0;
  int blocksHigh = 0;
  std::vector<int> grey;
};

inline Picture Steps() { return Picture{3, 2, {-64, 0, 32, 100, -100, 7}}; }

constexpr int Components = 3;
inline int BlockDc(const Picture& picture, std::size_t block, int component) {
  return component == 0 ? picture.grey[block] : 0;
}

// A file's segments in the order they are added, after its start marker.
class Writer {
 public:
  Writer() { Marker(0xD8); }

  Writer& Marker(std::uint8_t code) {
    bytes.insert(bytes.end(), {0xFF, code});
    return *this;
  }

  Writer& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }

  // A segment whose length field states `body` plus `extraLength` bytes.
  Writer& Segment(std::uint8_t code, const Bytes& body, int extraLength = 0) {
    Marker(code);
    TestImages::PutBig(bytes, static_cast<std::uint32_t>(body.size() + 2 + static_cast<std::size_t>(extraLength)), 2);
    return Raw(body);
  }

  // Every step 8, in 8-bit values.
  Writer& Quantisation(int slot) {
    Bytes body = {static_cast<std::uint8_t>(slot)};
    body.resize(1 + 64, 8);
    return Segment(QuantisationTables, body);
  }

  Writer& DcTable(int slot) { return Huffman(0, slot, DcCodeCounts, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }
  Writer& AcTable(int slot) { return Huffman(1, slot, AcCodeCounts, {0x00}); }

  Writer& Huffman(int kind, int slot, const std::array<std::uint8_t, 16>& counts, const Bytes& symbols) {
    Bytes body = {static_cast<std::uint8_t>(kind << 4 | slot)};
    body.insert(body.end(), counts.begin(), counts.end());
    body.insert(body.end(), symbols.begin(), symbols.end());
    return Segment(HuffmanTables, body);
  }

  // The picture's frame, component n (from 0) named n + 1, each with the
  // quantisation table of its slot.
  Writer& Frame(std::uint8_t code, const Picture& picture, const std::array<int, Components>& quantisation = {}) {
    Bytes body = {8};
    TestImages::PutBig(body, static_cast<std::uint32_t>(picture.blocksHigh * 8), 2);
    TestImages::PutBig(body, static_cast<std::uint32_t>(picture.blocksWide * 8), 2);
    body.push_back(Components);
    for (int n = 0; n < Components; ++n) {
      body.insert(body.end(), {static_cast<std::uint8_t>(n + 1), 0x11, static_cast<std::uint8_t>(quantisation[n])});
    }
    return Segment(code, body);
  }

  struct ScanComponent {
    int component;  // from 0
    int dcSlot;
    int acSlot;
  };

  // A scan's header, then its entropy-coded data.
  Writer& Scan(const std::vector<ScanComponent>& components, int spectralStart, int spectralEnd, int approximation,
               const Bytes& data) {
    Bytes body = {static_cast<std::uint8_t>(components.size())};
    for (const ScanComponent& c : components) {
      body.insert(body.end(),
                  {static_cast<std::uint8_t>(c.component + 1), static_cast<std::uint8_t>(c.dcSlot << 4 | c.acSlot)});
    }
    body.insert(body.end(), {static_cast<std::uint8_t>(spectralStart), static_cast<std::uint8_t>(spectralEnd),
                             static_cast<std::uint8_t>(approximation)});
    Segment(0xDA, body);
    return Raw(data);
  }

  Bytes End() {
    Marker(EndOfImage);
    return bytes;
  }

  // The file so far, without its end marker.
  const Bytes& Data() const { return bytes; }

 private:
  Bytes bytes;
};

// A baseline scan of all three components, block by block, each block its
// DC difference and the end of the block. With a restart interval, a
// restart marker follows every `restartInterval` blocks and the differences
// start afresh.
inline Bytes BaselineData(const Picture& picture, int restartInterval = 0) {
  Bytes out;
  Bits bits;
  std::array<int, Components> previous{};
  for (std::size_t block = 0; block < picture.grey.size(); ++block) {
    if (restartInterval > 0 && block > 0 && block % static_cast<std::size_t>(restartInterval) == 0) {
      const Bytes data = bits.Take();
      out.insert(out.end(), data.begin(), data.end());
      const std::size_t restart = (block / static_cast<std::size_t>(restartInterval) - 1) % 8;
      out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(0xD0 + restart)});
      previous = {};
    }
    for (int c = 0; c < Components; ++c) {
      const int dc = BlockDc(picture, block, c);
      PutDc(bits, dc - previous[static_cast<std::size_t>(c)]);
      previous[static_cast<std::size_t>(c)] = dc;
      PutEndOfBlock(bits);
    }
  }
  const Bytes data = bits.Take();
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The first progressive scan of every component's DC values, all but their
// lowest bit.
inline Bytes ProgressiveDcData(const Picture& picture) {
  Bits bits;
  std::array<int, Components> previous{};
  for (std::size_t block = 0; block < picture.grey.size(); ++block) {
    for (int c = 0; c < Components; ++c) {
      // An arithmetic shift, as the decoder's multiplication undoes it.
      const int dc = BlockDc(picture, block, c) >> 1;
      PutDc(bits, dc - previous[static_cast<std::size_t>(c)]);
      previous[static_cast<std::size_t>(c)] = dc;
    }
  }
  return bits.Take();
}

// The refining scan of every component's DC values: each one's lowest bit.
inline Bytes ProgressiveDcRefinement(const Picture& picture) {
  Bits bits;
  for (std::size_t block = 0; block < picture.grey.size(); ++block) {
    for (int c = 0; c < Components; ++c) bits.Put(static_cast<std::uint32_t>(BlockDc(picture, block, c) & 1), 1);
  }
  return bits.Take();
}

// A progressive scan of one component's AC values: every block ends at once.
inline Bytes ProgressiveAcData(const Picture& picture) {
  Bits bits;
  for (std::size_t block = 0; block < picture.grey.size(); ++block) PutEndOfBlock(bits);
  return bits.Take();
}

// The picture as a baseline file with what an encoder adds around it: an
// application segment, a comment, fill bytes before a marker, and a restart
// marker between every two blocks.
inline Bytes SoundBaseline(const Picture& picture = Steps()) {
  const Bytes jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  Writer file;
  file.Segment(App0, jfif).Quantisation(0).Segment(Comment, {'z', 'e', 'p', 't'}).Frame(BaselineFrame, picture);
  file.Raw({0xFF, 0xFF}).DcTable(0).AcTable(0).Segment(RestartInterval, {0, 2});
  return file.Scan({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 63, 0, BaselineData(picture, 2)).End();
}

// The picture as a progressive file: the DC values in two passes, each
// component's AC values in a scan of its own after their table, defined
// between scans. The refining pass reads bare bits and names table slots
// no segment defines.
inline Bytes SoundProgressive(const Picture& picture = Steps()) {
  Writer file;
  file.Quantisation(0).Frame(ProgressiveFrame, picture).DcTable(0);
  file.Scan({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 0, 0x01, ProgressiveDcData(picture)).AcTable(0);
  for (int c = 0; c < Components; ++c) file.Scan({{c, 0, 0}}, 1, 63, 0, ProgressiveAcData(picture));
  return file.Scan({{0, 3, 3}, {1, 3, 3}, {2, 3, 3}}, 0, 0, 0x10, ProgressiveDcRefinement(picture)).End();
}

// A baseline file whose scan gives the chroma components AC table 1, which no
// segment defines: the decoder would search a table of whatever its memory
// held.
inline Bytes UndefinedHuffmanTable(const Picture& picture = Steps()) {
  Writer file;
  file.Quantisation(0).Frame(BaselineFrame, picture).DcTable(0).AcTable(0);
  return file.Scan({{0, 0, 0}, {1, 0, 1}, {2, 0, 1}}, 0, 63, 0, BaselineData(picture)).End();
}

}  // namespace TestJpegs
