#pragma once

#include "Math_Vector3.h"
#include "Math_Vector4.h"

namespace Core {
class File;
}

namespace Math {

// A 4x4 transform in the order OpenGL loads it: column-major, row r and
// column c at m[4c + r], the translation of an affine transform at m[12],
// m[13], m[14]. Products compose right to left: (A * B) * p applies B first.
class Matrix4x4 {
 public:
  Matrix4x4() = default;

  bool operator==(const Matrix4x4& other) const;
  bool operator!=(const Matrix4x4& other) const { return !(*this == other); }

  float& operator()(int row, int column) { return m[4 * column + row]; }
  float operator()(int row, int column) const { return m[4 * column + row]; }
  const float* GetData() const { return m; }

  void SetIdentity();
  static Matrix4x4 Identity() { return Matrix4x4(); }
  static Matrix4x4 Translation(float x, float y, float z);
  static Matrix4x4 Scaling(float x, float y, float z);
  // Counter-clockwise in the x-y plane.
  static Matrix4x4 RotationZ(float degrees);
  static void MakeRotationZ(Matrix4x4& out, float degrees);
  // The cosine and sine MakeRotationZ puts in its matrix, bit for bit.
  static void RotationZCosineSine(float degrees, float& cosine, float& sine);
  // OpenGL's perspective projection looking down -z; fovDegrees is the full
  // vertical angle. m[15] stays 0.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  // Depth is fixed: z passes through negated, near -1, far 1.
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top);

  Matrix4x4 operator*(const Matrix4x4& other) const;

  void Transpose();
  float Determinant() const;
  // Leaves the matrix unchanged when the determinant is exactly 0.
  void Invert();

  // One 64-byte block, m[0] to m[15] in storage order.
  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// A point with an implied w of 1; no division by w.
Vector3 operator*(const Matrix4x4& m, const Vector3& point);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
Matrix4x4 operator*(const Matrix4x4& m, float s);

// Unlike Invert, treats |determinant| < 0.0005 as singular and returns m as it is.
Matrix4x4 Inverse(const Matrix4x4& m);

Core::File& operator<<(Core::File& file, const Matrix4x4& matrix);
Core::File& operator>>(Core::File& file, Matrix4x4& matrix);

}  // namespace Math
