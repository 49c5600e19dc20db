#pragma once

#include <cstddef>
#include <cstdint>

// The segments of a JPEG file, checked before the decoder reads them.
// Internal to the OS layer.
//
// A scan may name a Huffman or quantisation table that no segment defined;
// the decoder then decodes with whatever its memory held there, and its
// search of a Huffman table whose end mark no segment wrote runs past the
// table's end. So a file is walked segment by segment, as the decoder walks
// it, before the decoder sees it, and refused where a table it would use is
// missing or where a segment runs past the file's end.
namespace OS {

// The marker codes a JPEG's segments start with (after a fill byte 0xFF).
namespace JpegMarkers {
constexpr std::uint8_t Fill = 0xFF;
constexpr std::uint8_t StartOfImage = 0xD8;
constexpr std::uint8_t EndOfImage = 0xD9;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t QuantisationTables = 0xDB;
constexpr std::uint8_t LineCount = 0xDC;
constexpr std::uint8_t RestartInterval = 0xDD;
constexpr std::uint8_t BaselineFrame = 0xC0;
constexpr std::uint8_t ProgressiveFrame = 0xC2;
constexpr std::uint8_t HuffmanTables = 0xC4;
constexpr std::uint8_t App0 = 0xE0;
constexpr std::uint8_t Comment = 0xFE;
}  // namespace JpegMarkers

enum class JpegVerdict {
  // Not a JPEG to the decoder: it tries the file as a JPEG only when the
  // file starts with a marker (after fill bytes) for the start of an image.
  NotJpeg,
  // Every table a scan uses is defined before it, every segment lies inside
  // the file, and the file reaches its end-of-image marker.
  Sound,
  // A scan uses a Huffman table no earlier segment defined.
  UndefinedHuffmanTable,
  // A scan's component, or at the end of a progressive image any
  // component, uses a quantisation table no earlier segment defined.
  UndefinedQuantisationTable,
  // A Huffman table of more than 256 codes: the decoder lists its code
  // lengths into room for 256 before it counts them.
  OversizedHuffmanTable,
  // A segment's length runs past the file's end.
  SegmentOverrunsFile,
  // The file ends before its end-of-image marker.
  EndsBeforeEndOfImage,
  // Anything else the decoder would stop at: a marker it does not know,
  // tables that do not fill their segment, a scan naming a component the
  // frame lacks.
  Malformed,
};

// Whether the decoder may take the file for a JPEG: it tries the JPEG
// decoder on a file that starts with a fill byte, and no other kind it
// reads starts so.
bool IsJpeg(const std::uint8_t* data, std::size_t size);

// The file's verdict; the decoder may be given a file only when it is
// NotJpeg or Sound.
JpegVerdict CheckJpegSegments(const std::uint8_t* data, std::size_t size);

}  // namespace OS
