#pragma once

namespace Core {
class File;
}

namespace Math {

// An RGBA colour; nothing clamps the components, 0 to 1 is the working range.
class Color {
 public:
  Color() = default;
  Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

  bool operator==(const Color& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
  bool operator!=(const Color& other) const { return !(*this == other); }

  // 16 bytes: r, g, b, a as little-endian singles.
  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

Core::File& operator<<(Core::File& file, const Color& color);
Core::File& operator>>(Core::File& file, Color& color);

}  // namespace Math
