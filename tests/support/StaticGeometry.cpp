/*
 * Reads the collision shapes of a level's layer from a text file and checks them against the rules
 * a level's geometry keeps. Read hands the whole text to Parse, which gives either a complete File
 * or nothing, with the reason in `error`. Check takes the parsed shapes and the facts of a level
 * and gathers one sentence for each fault, so an empty list means that none was found. Its tests
 * of floors, walls and outlines share one convention: a segment's normal is its direction turned a
 * quarter to the left, (-dy, dx), and points to the open side.
 */
#include "StaticGeometry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "OS_Path.h"

namespace StaticGeometry {
namespace {

constexpr float Pi = 3.14159265358979f;

// The whole text must be one number: strtof stops at the first character it cannot use, so "1.5x"
// leaves `end` short and fails. errno is cleared first because strtof sets it on a range error but
// does not reset it on success. "inf" and "nan" do parse, and are refused as not finite.
bool ParseFloat(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(*value);
}

// Digits alone pass, no sign. Ten of them reach 9999999999 at most, which the wide `number` holds,
// so the test against the 32-bit maximum sees the true value.
bool ParseUserId(const std::string& text, unsigned* value) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number > 0xFFFFFFFFull) return false;
  *value = static_cast<unsigned>(number);
  return true;
}

// One record: `count` fields, one comma between every two, no blanks.
bool SplitRecord(const std::string& token, std::size_t count, std::vector<std::string>* fields) {
  fields->clear();
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = token.find(',', from);
    // An empty field is kept: "1,,3" gives three fields, and the number parsers then refuse the
    // middle one.
    fields->push_back(token.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return fields->size() == count;
}

bool ReadCount(std::istringstream& in, const char* what, int* count, std::string* error) {
  std::string label, number;
  if (!(in >> label >> number)) {
    *error = std::string("missing ") + what + " label or count";
    return false;
  }
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  // A number too large for a long comes back from strtol as the largest long, so the upper bound
  // refuses it as well.
  if (end != number.c_str() + number.size() || value < 0 || value > 100000) {
    *error = std::string("bad ") + what + " count '" + number + "'";
    return false;
  }
  *count = static_cast<int>(value);
  return true;
}

std::string Describe(const Segment& s) {
  std::ostringstream out;
  out << "segment (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ") id " << s.userId;
  return out.str();
}

std::string Describe(const Circle& c) {
  std::ostringstream out;
  out << "circle (" << c.x << ", " << c.y << ") r " << c.radius;
  return out.str();
}

bool Inside(const Rect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

// The segment's length along the ray from `from` in direction (dx, dy);
// negative when the ray misses it.
float RayHit(Point from, float dx, float dy, const Segment& s) {
  // Solves from + t * (dx, dy) = start of s + u * (ex, ey) by cross products. t counts in lengths
  // of (dx, dy): a distance for a unit direction, a share of the way for any other. u outside 0 to
  // 1 means that the ray crosses the segment's line beyond its ends. A ray nearly parallel to the
  // segment counts as a miss, which also keeps the division from a zero denominator.
  const float ex = s.x2 - s.x1, ey = s.y2 - s.y1;
  const float denominator = dx * ey - dy * ex;
  if (std::fabs(denominator) < 1e-9f) return -1.0f;
  const float wx = s.x1 - from.x, wy = s.y1 - from.y;
  const float t = (wx * ey - wy * ex) / denominator;
  const float u = (wx * dy - wy * dx) / denominator;
  if (t < 0.0f || u < 0.0f || u > 1.0f) return -1.0f;
  return t;
}

// Whether the middle of `target` shows from `from`: no other segment crosses
// the sight line before it. The far side of a solid block is hidden by the block.
bool SeenFrom(Point from, const Segment& target, const std::vector<Segment>& segments) {
  const float dx = 0.5f * (target.x1 + target.x2) - from.x, dy = 0.5f * (target.y1 + target.y2) - from.y;
  for (const Segment& other : segments) {
    if (&other == &target) continue;
    const float t = RayHit(from, dx, dy, other);
    // The direction reaches to the target's middle, where t is 1: a segment at 0.5 hides it, while
    // one that only meets it there, from 0.999 on, does not.
    if (t >= 0.0f && t < 0.999f) return false;
  }
  return true;
}

bool Same(float ax, float ay, float bx, float by) { return ax == bx && ay == by; }

struct Loop {
  std::vector<Point> corners;
  // Signed: positive when the corners run counter-clockwise with y up, negative when they run
  // clockwise.
  double area = 0.0;
};

// Chains of segments joined end to start that come back to where they began.
std::vector<Loop> ClosedLoops(const std::vector<Segment>& segments) {
  std::vector<Loop> loops;
  std::vector<bool> used(segments.size(), false);
  for (std::size_t first = 0; first < segments.size(); ++first) {
    if (used[first]) continue;
    std::vector<std::size_t> chain{first};
    // A trial copy: `used` changes only once a chain closes, so the segments of a chain that leads
    // nowhere stay free for a later start.
    std::vector<bool> taken = used;
    taken[first] = true;
    bool closed = false;
    for (;;) {
      const Segment& last = segments[chain.back()];
      if (chain.size() > 1 && Same(last.x2, last.y2, segments[first].x1, segments[first].y1)) {
        closed = true;
        break;
      }
      std::size_t next = segments.size();
      for (std::size_t i = 0; i < segments.size(); ++i) {
        // Ends must match to the last bit, and the first match in the file's order is followed
        // without going back to try another.
        if (!taken[i] && Same(last.x2, last.y2, segments[i].x1, segments[i].y1)) {
          next = i;
          break;
        }
      }
      if (next == segments.size()) break;
      taken[next] = true;
      chain.push_back(next);
    }
    if (!closed) continue;
    Loop loop;
    for (std::size_t index : chain) {
      const Segment& s = segments[index];
      loop.corners.push_back({s.x1, s.y1});
      // The shoelace sum, a share for each segment: the square (0,0), (1,0), (1,1), (0,1) adds 0,
      // 0.5, 0.5 and 0, an area of 1.
      loop.area += 0.5 * (static_cast<double>(s.x1) * s.y2 - static_cast<double>(s.x2) * s.y1);
      used[index] = true;
    }
    loops.push_back(loop);
  }
  return loops;
}

bool Encloses(const Loop& loop, Point p) {
  bool inside = false;
  const std::size_t n = loop.corners.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point a = loop.corners[i], b = loop.corners[j];
    // Counts the edges crossed to the right of p; an odd number means inside. Comparing both ends
    // with the same ">" counts a corner at p's height once and skips level edges, whose height
    // difference would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The floor's height at x, where its span covers x.
std::optional<float> FloorAt(const Segment& s, float x) {
  if (s.userId != 0 || x < s.x1 || x > s.x2) return std::nullopt;
  return s.y1 + (s.y2 - s.y1) * (x - s.x1) / (s.x2 - s.x1);
}

}  // namespace

// A segment count one too low takes the last segment record for the circle label and the label for
// the number, so the error then speaks of a bad circle count.
std::optional<File> Parse(const std::string& text, std::string* error) {
  std::istringstream in(text);
  File file;
  std::vector<std::string> fields;
  int count = 0;
  if (!ReadCount(in, "segment", &count, error)) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    std::string token;
    Segment s{};
    if (!(in >> token) || !SplitRecord(token, 6, &fields) || !ParseFloat(fields[0], &s.x1) ||
        !ParseFloat(fields[1], &s.y1) || !ParseFloat(fields[2], &s.x2) || !ParseFloat(fields[3], &s.y2) ||
        !ParseFloat(fields[4], &s.z) || !ParseUserId(fields[5], &s.userId)) {
      *error = "segment record " + std::to_string(i + 1) + " '" + token + "' is not x1,y1,x2,y2,Z,id";
      return std::nullopt;
    }
    file.segments.push_back(s);
  }
  if (!ReadCount(in, "circle", &count, error)) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    std::string token;
    Circle c{};
    if (!(in >> token) || !SplitRecord(token, 5, &fields) || !ParseFloat(fields[0], &c.x) ||
        !ParseFloat(fields[1], &c.y) || !ParseFloat(fields[2], &c.radius) || !ParseFloat(fields[3], &c.z) ||
        !ParseUserId(fields[4], &c.userId)) {
      *error = "circle record " + std::to_string(i + 1) + " '" + token + "' is not x,y,r,Z,id";
      return std::nullopt;
    }
    file.circles.push_back(c);
  }
  std::string rest;
  if (in >> rest) {
    *error = "text after the last circle: '" + rest + "'";
    return std::nullopt;
  }
  return file;
}

std::optional<File> Read(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, error);
}

std::string LayerPath(std::uint32_t index, int layer) {
  return OS::ExecutableFolder() + "/Resources/Layers Collisions/level" + std::to_string(index) + "_layer" +
         std::to_string(layer) + ".txt";
}

// A file that cannot be opened or parsed counts as one without shapes; the reason is dropped.
bool HasShapes(std::uint32_t index, int layer) {
  std::string error;
  const std::optional<File> file = Read(LayerPath(index, layer), &error);
  return file && (!file->segments.empty() || !file->circles.empty());
}

std::vector<std::string> Check(const File& file, const Facts& facts) {
  std::vector<std::string> faults;
  const Rect& area = facts.area;

  for (const Segment& s : file.segments) {
    const std::string name = Describe(s);
    if (s.z != 0.0f) faults.push_back(name + ": Z is not 0");
    if (s.userId > 1) faults.push_back(name + ": user id other than 0 (ground) or 1 (solid)");
    const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    if (dx == 0.0f && dy == 0.0f) {
      faults.push_back(name + ": zero length");
      // Without a direction there is no slope or normal for the tests below.
      continue;
    }
    if (!Inside(area, s.x1, s.y1) || !Inside(area, s.x2, s.y2)) faults.push_back(name + ": outside the collision area");
    if (s.userId == 0) {
      // The normal (-dy, dx) within 5 degrees of up: left to right, nearly level.
      if (dx <= 0.0f || std::atan2(std::fabs(dy), dx) > 5.0f * Pi / 180.0f) {
        faults.push_back(name + ": a floor must run left to right within 5 degrees of level");
      }
      // One end in the region is enough. A floor that overshoots it on both sides has no end
      // inside, so its span and the height of its left end decide.
      const bool touchesShellRegion =
          Inside(ShellRegion, s.x1, s.y1) || Inside(ShellRegion, s.x2, s.y2) ||
          (s.x1 < ShellRegion.x && s.x2 > ShellRegion.x + ShellRegion.width &&
           s.y1 >= ShellRegion.y && s.y1 <= ShellRegion.y + ShellRegion.height);
      if (!touchesShellRegion) faults.push_back(name + ": ground wholly outside the region shells reach");
    } else if (facts.start && SeenFrom(*facts.start, s, file.segments)) {
      // The vector from the start to the segment's middle. For a start at (0,0), a wall from
      // (10,-5) up to (10,5) has the normal (-10,0) and the product -100, and passes; run
      // downwards it gives 100, a fault.
      const float mx = 0.5f * (s.x1 + s.x2) - facts.start->x, my = 0.5f * (s.y1 + s.y2) - facts.start->y;
      // Seen from the start, the solid side lies beyond: the normal faces back.
      if (-dy * mx + dx * my >= 0.0f) faults.push_back(name + ": a wall or ceiling facing away from the start");
    }
  }

  for (const Circle& c : file.circles) {
    const std::string name = Describe(c);
    if (c.z != 0.0f) faults.push_back(name + ": Z is not 0");
    if (c.userId > 1) faults.push_back(name + ": user id other than 0 (ground) or 1 (solid)");
    if (!(c.radius > 0.0f)) faults.push_back(name + ": radius not positive");
    if (c.x - c.radius < area.x || c.x + c.radius > area.x + area.width || c.y - c.radius < area.y ||
        c.y + c.radius > area.y + area.height) {
      faults.push_back(name + ": outside the collision area");
    }
    // A circle gives no ground: nothing may come to rest on it, so none
    // rises into the room above a floor where objects stand.
    for (const Segment& s : file.segments) {
      if (s.userId != 0 || s.x2 <= s.x1) continue;
      // The point nearest the circle's centre in a box that stands on the floor's higher end.
      // Touching is allowed: over a floor at height 0 from x 0 to 100, a circle at (50,-10) passes
      // with radius 10 and fails with 12.
      const float nearX = std::fmax(s.x1, std::fmin(c.x, s.x2));
      const float floor = std::fmax(s.y1, s.y2);
      const float nearY = std::fmax(floor, std::fmin(c.y, floor + 2.0f * PusherRest));
      if (std::hypot(c.x - nearX, c.y - nearY) < c.radius) {
        faults.push_back(name + ": stands where objects stand on " + Describe(s));
      }
    }
    if (facts.start && std::fabs(c.x - facts.start->x) < c.radius && c.y < facts.start->y) {
      faults.push_back(name + ": under the pusher's start");
    }
  }

  for (const Point& exit : facts.exits) {
    if (Inside(View, exit.x, exit.y)) {
      std::ostringstream out;
      out << "exit (" << exit.x << ", " << exit.y << ") stands inside the view";
      faults.push_back(out.str());
    }
  }

  // Everything below is measured from the start, so a level without one ends here.
  if (!facts.start) return faults;
  const Point start = *facts.start;

  if (facts.startOnFloor) {
    bool found = false;
    for (const Segment& s : file.segments) {
      const std::optional<float> floor = FloorAt(s, start.x);
      if (floor && std::fabs(start.y - *floor - PusherRest) <= 2.0f) found = true;
    }
    if (!found) faults.push_back("no floor 64 below the pusher's start");
  }

  const std::vector<Loop> loops = ClosedLoops(file.segments);
  bool room = false;
  for (const Loop& loop : loops) {
    const bool enclosing = Encloses(loop, start);
    room = room || enclosing;
    // Counter-clockwise outlines turn their normals inwards and clockwise ones outwards, so the
    // room and the blocks in it both face the open space between them.
    if (enclosing && loop.area <= 0.0) faults.push_back("the room's outline runs clockwise");
    if (!enclosing && loop.area >= 0.0) faults.push_back("a solid block inside the room runs counter-clockwise");
  }
  // An outline with a gap yields no loop, so it shows up here too.
  if (!room) faults.push_back("no closed outline encloses the pusher's start");

  for (int k = 0; k < RayCount; ++k) {
    const float angle = static_cast<float>(k) * 2.0f * Pi / RayCount;
    const float dx = std::cos(angle), dy = std::sin(angle);
    float nearest = -1.0f;
    for (const Segment& s : file.segments) {
      const float t = RayHit(start, dx, dy, s);
      // The direction has length 1, so t is a distance; a negative `nearest` means no hit yet.
      if (t >= 0.0f && (nearest < 0.0f || t < nearest)) nearest = t;
    }
    if (nearest < 0.0f || nearest > RayReach) {
      faults.push_back("the view is open: the ray at " + std::to_string(k * 360 / RayCount) +
                       " degrees meets no segment within 1200");
    }
  }
  return faults;
}

}  // namespace StaticGeometry
