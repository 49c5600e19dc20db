#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A level's static-collision file read strictly, and the rules its shapes
// must keep for the game's objects to stand, stick and stay inside the view.
// The game's own reader forgives much; this one names the first fault.
namespace StaticGeometry {

struct Segment {
  float x1, y1, x2, y2;
  float z;
  unsigned userId;
};

struct Circle {
  float x, y, radius;
  float z;
  unsigned userId;
};

struct File {
  std::vector<Segment> segments;
  std::vector<Circle> circles;
};

struct Point {
  float x, y;
};

struct Rect {
  float x, y, width, height;
};

// Answers the file, or null with the fault in `error`: a label, a count, a
// record or its separators out of form, or anything after the last circle.
std::optional<File> Parse(const std::string& text, std::string* error);
std::optional<File> Read(const std::string& path, std::string* error);

// The copy of a level index's layer file beside the executable, as the
// factory reads it.
std::string LayerPath(std::uint32_t index, int layer);
// Whether that layer holds any shape: a file that cannot be read holds none.
bool HasShapes(std::uint32_t index, int layer);

// What a level's content places, which its statics must serve.
struct Facts {
  // The layer's collision grid: every shape inside it.
  Rect area{-400.0f, -300.0f, 800.0f, 600.0f};
  // The pusher's start, where the level has a pusher.
  std::optional<Point> start;
  // Whether the pusher lands on a floor 64 below its start (Level_5's drops
  // onto a switch instead).
  bool startOnFloor = true;
  // "exit" triggers.
  std::vector<Point> exits;
};

// The pusher rests this far above its floor.
constexpr float PusherRest = 64.0f;
// The view of "camera0" at (0, 0).
constexpr Rect View{-400.0f, -300.0f, 800.0f, 600.0f};
// Where shells may find ground to stick to.
constexpr Rect ShellRegion{-400.0f, -350.0f, 800.0f, 650.0f};
constexpr int RayCount = 72;
constexpr float RayReach = 1200.0f;

// Every broken rule, one line each; empty when the file keeps them all.
std::vector<std::string> Check(const File& file, const Facts& facts);

}  // namespace StaticGeometry
