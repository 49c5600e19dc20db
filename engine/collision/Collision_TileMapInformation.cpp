// The tile-map information file: a text read character by character with
// fixed label widths (only their lengths count), so a writer follows the
// layout exactly:
//   3-character label, columns; 3-character label, rows; 5-character label,
//   Dimension; 12-character label, tile count;
//   per tile: an empty line; a header line; a 5-character label and the
//   frame count N; an 11-character label and N durations in seconds; a
//   13-character label and N images; a 4-character label and N ids, the
//   values of a line separated by single blanks, the last one followed
//   directly by the line feed;
//   an empty line; a 12-character label and the used-cell count K;
//   K lines "(" column "," row "," tile index ")".
// A value ends at its terminator (line feed, blank, comma or closing
// parenthesis), which must come within the first 12 characters read for it;
// numbers are read as atoi and atof read them.
//
// The file is outside input: every count is bounded before anything is made
// for it, and the reader never reads past the text.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Collision_TileMap.h"
#include "Core_Report.h"
#include "Core_StoredPath.h"
#include "OS_FileSystem.h"

namespace Collision2D {

namespace {

constexpr Core::FileKind InformationFileKind{"Tile-map information file", "not a tile-map information file"};

// Characters read for one value, its terminator among them.
constexpr std::size_t ValueCharacters = 12;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text) {
  std::size_t k = 0;
  while (k < text.size() && IsBlank(text[k])) ++k;
  return k;
}

// As atoi: leading blanks, an optional sign, the digits up to the first other
// character; none gives 0. Eleven characters hold at most eleven digits, which
// an int64 keeps exactly; the value is then held to the int32 range.
std::int32_t ParseInteger(std::string_view text) {
  std::size_t k = SkipBlanks(text);
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  std::int64_t value = 0;
  for (; k < text.size() && IsDigit(text[k]); ++k) value = value * 10 + (text[k] - '0');
  if (negative) value = -value;
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, lowest, highest));
}

// As atof, read in the "C" locale whatever the process's: a value beyond the
// float range is infinite, one below it 0; no number gives 0.
float ParseFloat(std::string_view text) {
  std::size_t k = SkipBlanks(text);
  bool negative = false;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
  const char* first = text.data() + k;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::invalid_argument) return 0.0f;
  if (error == std::errc::result_out_of_range) {
    const std::string_view number(first, static_cast<std::size_t>(end - first));
    const std::size_t exponent = number.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  float result = 0.0f;
  if (value > std::numeric_limits<float>::max()) {
    result = std::numeric_limits<float>::infinity();
  } else {
    result = static_cast<float>(value);
  }
  return negative ? -result : result;
}

// A count of the file: a negative one is 0.
std::int32_t CountOf(std::string_view text) { return std::max(ParseInteger(text), 0); }

// The text as the reader sees it: a carriage return before a line feed is
// dropped, so labels are counted as in an LF file. Every read answers false
// when the text ends first.
class InformationText {
 public:
  explicit InformationText(std::string_view text) : text(text) {}

  bool Next(char& c) {
    if (position >= text.size()) return false;
    c = text[position++];
    if (c == '\r' && position < text.size() && text[position] == '\n') c = text[position++];
    return true;
  }

  bool Skip(int count) {
    char c = 0;
    for (int k = 0; k < count; ++k) {
      if (!Next(c)) return false;
    }
    return true;
  }

  bool SkipLine() {
    char c = 0;
    do {
      if (!Next(c)) return false;
    } while (c != '\n');
    return true;
  }

  // The characters before the terminator, when it comes within the value's
  // twelve; else nothing (a value of 0) and those twelve are gone. The view
  // lasts until the next value is read.
  template <typename IsEnd>
  bool Value(IsEnd isEnd, std::string_view& out) {
    buffer.clear();
    char c = 0;
    for (std::size_t k = 0; k < ValueCharacters; ++k) {
      if (!Next(c)) return false;
      if (isEnd(c)) {
        out = buffer;
        return true;
      }
      buffer.push_back(c);
    }
    out = std::string_view();
    return true;
  }

  bool LineValue(std::string_view& out) {
    return Value([](char c) { return c == '\n'; }, out);
  }
  bool WordValue(std::string_view& out) {
    return Value([](char c) { return c == ' ' || c == '\n'; }, out);
  }
  bool CellValue(char end, std::string_view& out) {
    return Value([end](char c) { return c == end; }, out);
  }

 private:
  std::string_view text;
  std::size_t position = 0;
  std::string buffer;
};

struct Header {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t dimension = 0;
  std::int32_t tiles = 0;
};

bool ReadHeader(InformationText& in, Header& header) {
  std::string_view value;
  if (!in.Skip(3) || !in.LineValue(value)) return false;
  header.columns = CountOf(value);
  if (!in.Skip(3) || !in.LineValue(value)) return false;
  header.rows = CountOf(value);
  if (!in.Skip(5) || !in.LineValue(value)) return false;
  header.dimension = CountOf(value);
  if (!in.Skip(12) || !in.LineValue(value)) return false;
  header.tiles = CountOf(value);
  return true;
}

bool HeaderWithinBounds(const Header& header) {
  const std::int64_t columns = header.columns;
  const std::int64_t rows = header.rows;
  const std::int64_t widest = std::max(columns, rows) * header.dimension;
  return columns <= TileMap::MaximumSide && rows <= TileMap::MaximumSide && columns * rows <= TileMap::MaximumCells &&
         header.tiles <= TileMap::MaximumTiles && widest <= std::numeric_limits<std::int32_t>::max();
}

// One line of N values after its label.
template <typename T, typename Parse>
bool ReadValues(InformationText& in, int label, std::vector<T>& out, Parse parse) {
  if (!in.Skip(label)) return false;
  std::string_view value;
  for (T& entry : out) {
    if (!in.WordValue(value)) return false;
    entry = parse(value);
  }
  return true;
}

}  // namespace

// A path outside the resources names no game file, and is refused without a word.
TileMap::ReadOutcome TileMap::ReadInformation(const Core::String& path) {
  if (!Core::LeadsInsideResources(path)) return ReadOutcome::NotOpened;
  std::vector<std::uint8_t> bytes;
  if (!OS::ReadRegularFile(path.ToStdString(), bytes)) {
    Core::ReportFileFault(InformationFileKind, path, OS::WhyNotOpened(path.ToStdString()));
    return ReadOutcome::NotOpened;
  }
  const ReadOutcome outcome =
      ReadInformationText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (outcome == ReadOutcome::EndedEarly) {
    Core::ReportFileFault(InformationFileKind, path, bytes.empty() ? OS::FileFault::Empty : OS::FileFault::CutShort);
  } else if (outcome == ReadOutcome::Refused) {
    Core::ReportFileFault(InformationFileKind, path, OS::FileFault::Damaged);
  }
  return outcome;
}

TileMap::ReadOutcome TileMap::ReadInformationText(std::string_view text) {
  InformationText in(text);
  Header header;
  if (!ReadHeader(in, header)) return ReadOutcome::EndedEarly;
  if (!HeaderWithinBounds(header)) return ReadOutcome::Refused;
  Build(header.columns, header.rows, header.dimension, header.tiles);
  if (!in.Skip(1)) return ReadOutcome::EndedEarly;

  std::vector<float> durations;
  std::vector<std::int32_t> images;
  std::vector<std::uint8_t> ids;
  std::string_view value;
  for (Tile& tile : tiles) {
    if (!in.SkipLine() || !in.Skip(5) || !in.LineValue(value)) return ReadOutcome::EndedEarly;
    const std::int32_t frames = CountOf(value);
    if (frames > MaximumFrames) return ReadOutcome::Refused;
    durations.assign(static_cast<std::size_t>(frames), 0.0f);
    images.assign(static_cast<std::size_t>(frames), 0);
    ids.assign(static_cast<std::size_t>(frames), 0);
    if (!ReadValues(in, 11, durations, ParseFloat) || !ReadValues(in, 13, images, ParseInteger) ||
        !ReadValues(in, 4, ids, [](std::string_view v) { return static_cast<std::uint8_t>(ParseInteger(v)); })) {
      return ReadOutcome::EndedEarly;
    }
    tile.SetInformation(frames, images.data(), durations.data(), ids.data());
    if (!in.Skip(1)) return ReadOutcome::EndedEarly;
  }

  if (!in.Skip(12) || !in.LineValue(value)) return ReadOutcome::EndedEarly;
  const std::int32_t usedCells = CountOf(value);
  if (usedCells > MaximumUsedCells) return ReadOutcome::Refused;
  for (std::int32_t k = 0; k < usedCells; ++k) {
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!in.Skip(1) || !in.CellValue(',', value)) return ReadOutcome::EndedEarly;
    column = ParseInteger(value);
    if (!in.CellValue(',', value)) return ReadOutcome::EndedEarly;
    row = ParseInteger(value);
    if (!in.CellValue(')', value)) return ReadOutcome::EndedEarly;
    const std::int32_t named = ParseInteger(value);
    // A cell outside the map, or naming no tile of it, is skipped.
    Cell* cell = GetCell(column, row);
    if (cell && named >= 0 && named < tileCount) {
      cell->tile = &tiles[static_cast<std::size_t>(named)];
      cell->tileIndex = named;
      cell->used = 1;
    }
    // The last line may end the text without its line feed.
    if (!in.Skip(1) && k + 1 < usedCells) return ReadOutcome::EndedEarly;
  }
  return ReadOutcome::Whole;
}

}  // namespace Collision2D
