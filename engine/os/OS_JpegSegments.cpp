#include "OS_JpegSegments.h"

#include <array>
#include <cstring>

namespace OS {
namespace {

using namespace JpegMarkers;

// The frames the decoder reads: baseline, extended and progressive.
bool IsFrame(std::uint8_t code) { return code >= BaselineFrame && code <= ProgressiveFrame; }
bool IsRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }
bool IsSkipped(std::uint8_t code) { return (code >= 0xE0 && code <= 0xEF) || code == Comment; }

constexpr int TableSlots = 4;
constexpr int MaxComponents = 4;
constexpr std::size_t HuffmanCodeLengths = 16;
constexpr int MostHuffmanCodes = 256;
constexpr std::size_t QuantisationValues = 64;

struct Component {
  std::uint8_t id = 0;
  std::uint8_t quantisation = 0;
};

// Which tables of each kind some segment has defined so far.
using Defined = std::array<bool, TableSlots>;

// The walk follows the decoder's own reading: where the decoder looks for a
// marker, what it skips, which tables each scan uses. Where it would stop
// with an error, the walk refuses the file as well, so that every table the
// decoder goes on to use has been seen defined.
class Walker {
 public:
  Walker(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

  JpegVerdict Walk() {
    std::uint8_t code = 0;
    if (!IsJpeg(data, size) || ReadMarker(code) != Read::Marker || code != StartOfImage) {
      return JpegVerdict::NotJpeg;
    }
    if (const JpegVerdict verdict = WalkToFrame(); verdict != JpegVerdict::Sound) return verdict;
    return WalkFromFrame();
  }

 private:
  enum class Read { Marker, NotAMarker, End };

  // A segment's bytes after its length.
  struct Body {
    std::size_t start = 0;
    std::size_t length = 0;
  };

  // The marker at the reading point, past its fill bytes. A byte other than
  // a fill byte is passed over and is no marker.
  Read ReadMarker(std::uint8_t& code) {
    if (at >= size) return Read::End;
    if (data[at] != Fill) {
      ++at;
      return Read::NotAMarker;
    }
    while (at < size && data[at] == Fill) ++at;
    if (at >= size) return Read::End;
    code = data[at++];
    return Read::Marker;
  }

  // Up to the frame header, the decoder passes over bytes between segments
  // until the next marker, though not straight after the start of the image.
  JpegVerdict WalkToFrame() {
    bool first = true;
    for (;;) {
      std::uint8_t code = 0;
      Read read = ReadMarker(code);
      while (read == Read::NotAMarker && !first) read = ReadMarker(code);
      if (read == Read::End) return JpegVerdict::EndsBeforeEndOfImage;
      if (read == Read::NotAMarker) return JpegVerdict::Malformed;
      first = false;
      if (IsFrame(code)) return Frame(code);
      if (const JpegVerdict verdict = Tables(code); verdict != JpegVerdict::Sound) return verdict;
    }
  }

  // After the frame header every segment follows straight on from the last,
  // and each scan's entropy-coded data runs to the next marker.
  JpegVerdict WalkFromFrame() {
    std::uint8_t code = 0;
    bool afterScan = false;
    for (;;) {
      if (!afterScan) {
        const Read read = ReadMarker(code);
        if (read == Read::End) return JpegVerdict::EndsBeforeEndOfImage;
        if (read == Read::NotAMarker) return JpegVerdict::Malformed;
      }
      afterScan = false;
      if (code == EndOfImage) return End();
      JpegVerdict verdict = JpegVerdict::Sound;
      if (code == StartOfScan) {
        verdict = Scan();
        if (verdict == JpegVerdict::Sound && !SkipEntropyCodedData(code)) return JpegVerdict::EndsBeforeEndOfImage;
        afterScan = true;
      } else if (code == LineCount) {
        Body body;
        verdict = TakeSegment(body);
        if (verdict == JpegVerdict::Sound && body.length != 2) verdict = JpegVerdict::Malformed;
      } else {
        verdict = Tables(code);
      }
      if (verdict != JpegVerdict::Sound) return verdict;
    }
  }

  // The segment at the reading point, its stated length inside the file.
  JpegVerdict TakeSegment(Body& body) {
    if (size - at < 2) return JpegVerdict::SegmentOverrunsFile;
    const std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
    if (length < 2) return JpegVerdict::Malformed;
    if (length > size - at) return JpegVerdict::SegmentOverrunsFile;
    body = Body{at + 2, length - 2};
    at += length;
    return JpegVerdict::Sound;
  }

  // The segments the decoder reads anywhere outside a frame header or scan.
  JpegVerdict Tables(std::uint8_t code) {
    if (code != QuantisationTables && code != HuffmanTables && code != RestartInterval && !IsSkipped(code)) {
      return JpegVerdict::Malformed;
    }
    Body body;
    if (const JpegVerdict verdict = TakeSegment(body); verdict != JpegVerdict::Sound) return verdict;
    if (code == QuantisationTables) return QuantisationSegment(body);
    if (code == HuffmanTables) return HuffmanSegment(body);
    if (code == RestartInterval && body.length != 2) return JpegVerdict::Malformed;
    return JpegVerdict::Sound;
  }

  // Tables of 64 values of one or two bytes, filling the segment exactly.
  JpegVerdict QuantisationSegment(const Body& body) {
    const std::size_t end = body.start + body.length;
    for (std::size_t table = body.start; table < end;) {
      const int precision = data[table] >> 4;
      const int slot = data[table] & 15;
      if (precision > 1 || slot >= TableSlots) return JpegVerdict::Malformed;
      const std::size_t length = 1 + QuantisationValues * static_cast<std::size_t>(precision + 1);
      if (length > end - table) return JpegVerdict::Malformed;
      quantisation[static_cast<std::size_t>(slot)] = true;
      table += length;
    }
    return JpegVerdict::Sound;
  }

  // Tables of 16 code counts and their symbols, filling the segment exactly.
  JpegVerdict HuffmanSegment(const Body& body) {
    const std::size_t end = body.start + body.length;
    for (std::size_t table = body.start; table < end;) {
      const int kind = data[table] >> 4;
      const int slot = data[table] & 15;
      if (kind > 1 || slot >= TableSlots) return JpegVerdict::Malformed;
      if (end - table < 1 + HuffmanCodeLengths) return JpegVerdict::Malformed;
      int codes = 0;
      for (std::size_t i = 1; i <= HuffmanCodeLengths; ++i) codes += data[table + i];
      if (codes > MostHuffmanCodes) return JpegVerdict::OversizedHuffmanTable;
      const std::size_t length = 1 + HuffmanCodeLengths + static_cast<std::size_t>(codes);
      if (length > end - table) return JpegVerdict::Malformed;
      (kind == 0 ? dcTables : acTables)[static_cast<std::size_t>(slot)] = true;
      table += length;
    }
    return JpegVerdict::Sound;
  }

  // Precision, height, width, then an identifier, sampling and quantisation
  // table for each of one, three or four components.
  JpegVerdict Frame(std::uint8_t code) {
    Body body;
    if (const JpegVerdict verdict = TakeSegment(body); verdict != JpegVerdict::Sound) return verdict;
    constexpr std::size_t Count = 5;
    if (body.length <= Count) return JpegVerdict::Malformed;
    componentCount = data[body.start + Count];
    if (componentCount != 1 && componentCount != 3 && componentCount != 4) return JpegVerdict::Malformed;
    if (body.length != Count + 1 + 3 * static_cast<std::size_t>(componentCount)) return JpegVerdict::Malformed;
    for (int i = 0; i < componentCount; ++i) {
      const std::size_t entry = body.start + Count + 1 + 3 * static_cast<std::size_t>(i);
      Component& component = components[static_cast<std::size_t>(i)];
      component.id = data[entry];
      component.quantisation = data[entry + 2];
      if (component.quantisation >= TableSlots) return JpegVerdict::Malformed;
    }
    progressive = code == ProgressiveFrame;
    return JpegVerdict::Sound;
  }

  // A component count, then for each component its identifier and its DC
  // and AC table slots, then the spectral selection and approximation.
  // A sequential scan decodes each block with both tables of its component;
  // a progressive scan decodes DC values with the DC table in its first pass
  // over them only (later passes read bare bits), and AC values with the AC
  // table. Every scan dequantises its components.
  JpegVerdict Scan() {
    Body body;
    if (const JpegVerdict verdict = TakeSegment(body); verdict != JpegVerdict::Sound) return verdict;
    if (body.length < 1) return JpegVerdict::Malformed;
    const int count = data[body.start];
    if (count < 1 || count > componentCount || body.length != 4 + 2 * static_cast<std::size_t>(count)) {
      return JpegVerdict::Malformed;
    }
    const std::size_t selection = body.start + 1 + 2 * static_cast<std::size_t>(count);
    const int spectralStart = data[selection];
    const int approximationHigh = data[selection + 2] >> 4;
    const bool usesDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
    const bool usesAc = !progressive || spectralStart > 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t entry = body.start + 1 + 2 * static_cast<std::size_t>(i);
      const Component* component = FindComponent(data[entry]);
      if (!component) return JpegVerdict::Malformed;
      const std::size_t dc = data[entry + 1] >> 4;
      const std::size_t ac = data[entry + 1] & 15;
      if (dc >= TableSlots || ac >= TableSlots) return JpegVerdict::Malformed;
      if (!quantisation[component->quantisation]) return JpegVerdict::UndefinedQuantisationTable;
      if ((usesDc && !dcTables[dc]) || (usesAc && !acTables[ac])) return JpegVerdict::UndefinedHuffmanTable;
    }
    return JpegVerdict::Sound;
  }

  // The decoder takes the first component of an identifier.
  const Component* FindComponent(std::uint8_t id) const {
    for (int i = 0; i < componentCount; ++i) {
      if (components[static_cast<std::size_t>(i)].id == id) return &components[static_cast<std::size_t>(i)];
    }
    return nullptr;
  }

  // Entropy-coded data runs to the first marker that is neither a stuffed
  // data byte (a fill byte before zero) nor a restart; false at the file's
  // end. The decoder stops there too, or earlier where its blocks are done,
  // and then either fails at a stuffed byte or restart or finds that marker.
  bool SkipEntropyCodedData(std::uint8_t& code) {
    for (;;) {
      const void* found = at < size ? std::memchr(data + at, Fill, size - at) : nullptr;
      if (!found) return false;
      at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data);
      while (at < size && data[at] == Fill) ++at;
      if (at >= size) return false;
      code = data[at++];
      if (code != 0 && !IsRestart(code)) return true;
    }
  }

  // A progressive image is dequantised at its end, every component with
  // the table its frame header named.
  JpegVerdict End() const {
    if (!progressive) return JpegVerdict::Sound;
    for (int i = 0; i < componentCount; ++i) {
      if (!quantisation[components[static_cast<std::size_t>(i)].quantisation]) {
        return JpegVerdict::UndefinedQuantisationTable;
      }
    }
    return JpegVerdict::Sound;
  }

  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  Defined dcTables{};
  Defined acTables{};
  Defined quantisation{};
  std::array<Component, MaxComponents> components{};
  int componentCount = 0;
  bool progressive = false;
};

}  // namespace

bool IsJpeg(const std::uint8_t* data, std::size_t size) { return data && size > 0 && data[0] == Fill; }

JpegVerdict CheckJpegSegments(const std::uint8_t* data, std::size_t size) {
  if (!data) return JpegVerdict::NotJpeg;
  return Walker(data, size).Walk();
}

}  // namespace OS
