/*
 * Reads static line segments and circles from a text and adds them to one layer of a collision
 * engine. The text holds a label and a count, that many segment records, then the same for
 * circles. The bytes go to a Reader, whose Scanner takes tokens off the front; each record becomes
 * a shape as soon as it is read. The first fault ends the reading: shapes added before it stay in
 * the engine, and the result carries their numbers with a line saying what failed.
 */
#include "Vantrel_StaticCollisionFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "Collision_Engine.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Core_Report.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "OS_FileSystem.h"
#include "OS_Path.h"

namespace Vantrel {

namespace {

constexpr Core::FileKind StaticCollisionFileKind{"Static-collision file", "not a static-collision file"};

// White space as the "C" locale has it; a carriage return is one, so a file
// written with CRLF line ends reads the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tokens of the file, each read after skipping white space. Every read
// returns false when the token is missing or malformed; nothing is consumed then.
class Scanner {
 public:
  // Only a view is kept, so the characters must outlive the scanner.
  explicit Scanner(std::string_view text) : text(text) {}

  bool Word() {
    SkipSpace();
    const std::size_t start = position;
    while (position < text.size() && !IsSpace(text[position])) ++position;
    return position > start;
  }

  // Takes one character that is not white space, whichever it is: "1,2" and "1 ; 2" read alike.
  // White space alone does not separate, since in "1 2" the 2 itself would be taken.
  bool Separator() {
    SkipSpace();
    if (position >= text.size()) return false;
    ++position;
    return true;
  }

  bool Integer(std::int32_t& out) {
    std::int64_t value = 0;
    if (!SignedDigits(value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
  }

  // As a stream reads an unsigned value: a minus sign negates modulo 2^32.
  bool Unsigned(std::uint32_t& out) {
    // Accepts -4294967295 to 4294967295; the cast then wraps, so "-1" gives 4294967295.
    std::int64_t value = 0;
    if (!SignedDigits(value) || value > std::numeric_limits<std::uint32_t>::max() ||
        value < -static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
      return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
  }

  // Optional sign, digits, optional point and fraction, optional exponent;
  // no "inf", "nan" or hexadecimal forms, and a value beyond the float range fails.
  bool Float(float& out) {
    SkipSpace();
    std::size_t end = position;
    const bool negative = end < text.size() && text[end] == '-';
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    // std::from_chars takes no leading plus, so the sign is handled here and the conversion starts
    // behind it.
    const std::size_t mantissa = end;
    std::size_t digits = 0;
    for (; end < text.size() && IsDigit(text[end]); ++end) ++digits;
    if (end < text.size() && text[end] == '.') {
      for (++end; end < text.size() && IsDigit(text[end]); ++end) ++digits;
    }
    // Digits on either side of the point will do: "5." and ".5" pass, a lone "." or "-" does not.
    if (digits == 0) return false;
    end = ExponentEnd(end);
    float value = 0.0f;
    const char* first = text.data() + mantissa;
    const auto [last, error] = std::from_chars(first, text.data() + end, value, std::chars_format::general);
    // The conversion must use up exactly the characters scanned above; position moves only after
    // that, so a refused number can't leave the scanner halfway through it.
    if (error != std::errc() || last != text.data() + end) return false;
    out = negative ? -value : value;
    position = end;
    return true;
  }

 private:
  void SkipSpace() {
    while (position < text.size() && IsSpace(text[position])) ++position;
  }

  // An "e" belongs to the number only when a digit follows it, with or without a sign between.
  // "2e3" is taken whole, while "2e+" ends after the 2 and leaves "e+" for the next read.
  std::size_t ExponentEnd(std::size_t end) const {
    if (end >= text.size() || (text[end] != 'e' && text[end] != 'E')) return end;
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) ++exponent;
    if (exponent >= text.size() || !IsDigit(text[exponent])) return end;
    while (exponent < text.size() && IsDigit(text[exponent])) ++exponent;
    return exponent;
  }

  // Up to 11 significant digits are kept exactly; more only make a value
  // that every caller refuses as out of range.
  bool SignedDigits(std::int64_t& out) {
    SkipSpace();
    std::size_t end = position;
    bool negative = false;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) negative = text[end++] == '-';
    std::int64_t value = 0;
    const std::size_t first = end;
    for (; end < text.size() && IsDigit(text[end]); ++end) {
      // From 2^40 on, further digits are passed over but no longer added. The value therefore
      // stays far below the 64-bit limit however long the digit run is, and is still too large for
      // either caller's range.
      if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[end] - '0');
    }
    if (end == first) return false;
    out = negative ? -value : value;
    position = end;
    return true;
  }

  std::string_view text;
  std::size_t position = 0;
};

struct SegmentRecord {
  Math::Point2D a;
  Math::Point2D b;
  float z = 0.0f;
  std::uint32_t userId = 0;
};

struct CircleRecord {
  Math::Point2D centre;
  float radius = 0.0f;
  float z = 0.0f;
  std::uint32_t userId = 0;
};

// The && chain fixes the field order and stops at the first bad field. "0,0,10,0,1,7" is a segment
// from (0,0) to (10,0) with z 1 and user id 7; no separator is read after the id.
bool ReadSegment(Scanner& in, SegmentRecord& out) {
  return in.Float(out.a.x) && in.Separator() && in.Float(out.a.y) && in.Separator() && in.Float(out.b.x) &&
         in.Separator() && in.Float(out.b.y) && in.Separator() && in.Float(out.z) && in.Separator() &&
         in.Unsigned(out.userId);
}

// Same pattern with five fields: "5,6,2,0,9" is a circle of radius 2 around (5,6) with z 0 and
// user id 9.
bool ReadCircle(Scanner& in, CircleRecord& out) {
  return in.Float(out.centre.x) && in.Separator() && in.Float(out.centre.y) && in.Separator() &&
         in.Float(out.radius) && in.Separator() && in.Float(out.z) && in.Separator() && in.Unsigned(out.userId);
}

// Holds references to the file name and the engine, so it must not outlive the call that supplies
// them.
class Reader {
 public:
  Reader(std::string_view text, const std::string& fileName, Collision2D::CollisionEngine& engine,
         std::uint8_t layer)
      : in(text), fileName(fileName), engine(engine), layer(layer) {}

  StaticCollisionReadResult Run() {
    // Circles follow the segments in the same text, so after a failed segment part there is no
    // known place to start reading them.
    if (ReadSegments()) ReadCircles();
    return result;
  }

 private:
  bool ReadSegments() {
    std::int32_t count = 0;
    if (!ReadHeader("segment", count)) return false;
    for (std::int32_t index = 0; index < count; ++index) {
      SegmentRecord record;
      if (!ReadSegment(in, record)) return Fail("segment record", index, "is missing or malformed");
      if (!AddStaticLineSegment(engine, layer, record.a, record.b, StaticCollisionDepth(record.z), record.userId)) {
        return Fail("segment record", index, "is refused by the collision layer");
      }
      // Counted only once the layer has accepted the shape, so the numbers in a failure line match
      // what the engine holds.
      ++result.segmentsAdded;
    }
    return true;
  }

  bool ReadCircles() {
    std::int32_t count = 0;
    if (!ReadHeader("circle", count)) return false;
    for (std::int32_t index = 0; index < count; ++index) {
      CircleRecord record;
      if (!ReadCircle(in, record)) return Fail("circle record", index, "is missing or malformed");
      if (!AddStaticCircle(engine, layer, record.centre, record.radius, StaticCollisionDepth(record.z),
                           record.userId)) {
        return Fail("circle record", index, "is refused by the collision layer");
      }
      ++result.circlesAdded;
    }
    return true;
  }

  // The label word and the count; a count of 0 or less means no records.
  bool ReadHeader(const char* kind, std::int32_t& count) {
    // The label may be any word; its text is not compared with `kind`, which only serves the
    // failure line.
    if (!in.Word()) return Fail(kind, -1, "label is missing");
    if (!in.Integer(count)) return Fail(kind, -1, "count is missing or malformed");
    return true;
  }

  // Returns false so that callers can fail and leave in one statement. Records are numbered from 1
  // in the line, so index 2 prints as "segment record 3"; an index of -1 leaves the number out. A
  // line longer than the buffer is cut short by snprintf.
  bool Fail(const char* what, std::int32_t index, const char* why) {
    char line[512];
    if (index >= 0) {
      std::snprintf(line, sizeof line, "Static-collision file \"%s\": %s %d %s; %d segments and %d circles kept",
                    fileName.c_str(), what, static_cast<int>(index + 1), why,
                    static_cast<int>(result.segmentsAdded), static_cast<int>(result.circlesAdded));
    } else {
      std::snprintf(line, sizeof line, "Static-collision file \"%s\": %s %s; %d segments and %d circles kept",
                    fileName.c_str(), what, why, static_cast<int>(result.segmentsAdded),
                    static_cast<int>(result.circlesAdded));
    }
    result.failure = line;
    return false;
  }

  Scanner in;
  const std::string& fileName;
  Collision2D::CollisionEngine& engine;
  std::uint8_t layer;
  StaticCollisionReadResult result;
};

// Hands the shape to the layer, which owns it from then on; a refused shape
// stays ours and is deleted.
template <typename Shape>
Collision2D::CollisionId AddStatic(Collision2D::CollisionEngine& engine, std::uint8_t layer,
                                   std::unique_ptr<Shape> shape) {
  const Collision2D::CollisionId id = engine.AddObject(shape.get(), layer, Math::Point2D(0.0f, 0.0f));
  if (id != 0) shape.release();
  return id;
}

}  // namespace

// Depth and user id are set before the shape is handed over, because ownership may pass to the
// layer there. A result of 0 means refusal, and the shape is gone by then.
Collision2D::CollisionId AddStaticLineSegment(Collision2D::CollisionEngine& engine, std::uint8_t layer,
                                              const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                              std::uint32_t userId) {
  auto shape = std::make_unique<Collision2D::StaticCollisionLineSegment>();
  shape->SetLineSegment(new Math::LineSegment2D(a, b));
  shape->SetZCollision(z);
  shape->SetUserId(userId);
  return AddStatic(engine, layer, std::move(shape));
}

Collision2D::CollisionId AddStaticCircle(Collision2D::CollisionEngine& engine, std::uint8_t layer,
                                         const Math::Point2D& centre, float radius, std::uint8_t z,
                                         std::uint32_t userId) {
  auto shape = std::make_unique<Collision2D::StaticCollisionCircle>();
  shape->SetCircle(new Math::Circle2D(centre, radius));
  shape->SetZCollision(z);
  shape->SetUserId(userId);
  return AddStatic(engine, layer, std::move(shape));
}

// Drops the fraction towards zero, then wraps to 0..255: 3.9 gives 3, 257 gives 1 and -1 gives
// 255.
std::uint8_t StaticCollisionDepth(float z) {
  // fmod is exact, so even depths far beyond any integer type keep their low bits.
  double low = std::fmod(std::trunc(static_cast<double>(z)), 256.0);
  // fmod keeps the sign of its first argument, so -1 arrives here as -1 and needs 256 added before
  // the cast.
  if (low < 0.0) low += 256.0;
  return static_cast<std::uint8_t>(low);
}

// `text` and `fileName` are only referred to while this runs; the result owns its failure line.
StaticCollisionReadResult ReadStaticCollisionText(std::string_view text, const std::string& fileName,
                                                  Collision2D::CollisionEngine& engine, std::uint8_t layer) {
  return Reader(text, fileName, engine, layer).Run();
}

StaticCollisionReadResult ReadStaticCollisionFile(const Core::String& path, Collision2D::CollisionEngine& engine,
                                                  std::uint8_t layer) {
  const std::string name = path.ToStdString();
  // A folder, a device or a pipe of that name is refused at once, never waited on.
  std::vector<std::uint8_t> bytes;
  // Fails before the engine is touched, hence "nothing added" in the line below.
  if (!OS::ReadRegularFile(name, bytes)) {
    StaticCollisionReadResult result;
    result.failure =
        Core::FileFaultLine(StaticCollisionFileKind, path, OS::WhyNotOpened(name)).ToStdString() + "; nothing added";
    return result;
  }
  // The view points into `bytes`, which lives until the reading has returned. An empty file gives
  // an empty view and ends as a missing segment label.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ReadStaticCollisionText(text, OS::NativePath(name), engine, layer);
}

}  // namespace Vantrel
