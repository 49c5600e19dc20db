/*
 * Builds, multiplies, inverts and stores column-major 4x4 transforms. Determinant, Invert and
 * Inverse share one path: each 3x3 minor becomes a signed cofactor, the first row of cofactors
 * gives the determinant, and the transposed set divided by it gives the inverse. The rotation and
 * projection builders start from an all-zero matrix and fill in what they need, while translation
 * and scaling start from the identity. Saving copies the element array as it lies in memory, so
 * the storage order is also the file order.
 */
#include "Math_Matrix4x4.h"

#include <cmath>

#include "Core_File.h"

namespace Math {

namespace {

constexpr double Pi = 3.141592653589793;
// Math::Inverse leaves nearly singular matrices alone; Invert only exactly singular ones.
constexpr float InverseTolerance = 0.0005f;

// A default-constructed matrix is the identity, so the ones on its diagonal have to be cleared
// before a builder can rely on unset elements being 0.
Matrix4x4 Zero() {
  Matrix4x4 result;
  for (float& element : result.m) element = 0.0f;
  return result;
}

// Determinant of the 3x3 minor left after striking out one row and one column.
float Minor(const Matrix4x4& matrix, int skipRow, int skipColumn) {
  int rows[3];
  int columns[3];
  // r and c advance only past an index that is kept: skipRow 1 leaves rows as 0, 2, 3. Both skip
  // arguments must be 0 to 3, or a fourth index would be written into an array of three.
  for (int i = 0, r = 0, c = 0; i < 4; ++i) {
    if (i != skipRow) rows[r++] = i;
    if (i != skipColumn) columns[c++] = i;
  }
  auto at = [&](int r, int c) { return matrix(rows[r], columns[c]); };
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

float Cofactor(const Matrix4x4& matrix, int row, int column) {
  const float minor = Minor(matrix, row, column);
  // Signs alternate like a chessboard from plus at (0, 0), so (0, 1) is negated and (1, 1) is not.
  return (row + column) % 2 == 0 ? minor : -minor;
}

// Laplace expansion along the first row, from cofactors already computed.
float DeterminantFromCofactors(const Matrix4x4& matrix, const Matrix4x4& cofactors) {
  float determinant = 0.0f;
  for (int column = 0; column < 4; ++column) determinant += matrix(0, column) * cofactors(0, column);
  return determinant;
}

Matrix4x4 Cofactors(const Matrix4x4& matrix) {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) result(row, column) = Cofactor(matrix, row, column);
  }
  return result;
}

// The adjugate (transposed cofactors) scaled by 1 / determinant.
Matrix4x4 ScaledAdjugate(const Matrix4x4& cofactors, float determinant) {
  // There is no test for 0 here; Invert and Inverse each apply their own before calling.
  const float scale = 1.0f / determinant;
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    // The swapped indices do the transposing.
    for (int column = 0; column < 4; ++column) result(row, column) = cofactors(column, row) * scale;
  }
  return result;
}

}  // namespace

bool Matrix4x4::operator==(const Matrix4x4& other) const {
  // The comparison has no tolerance, and a NaN element makes a matrix unequal even to itself.
  for (int i = 0; i < 16; ++i) {
    if (m[i] != other.m[i]) return false;
  }
  return true;
}

void Matrix4x4::SetIdentity() { *this = Matrix4x4(); }

Matrix4x4 Matrix4x4::Translation(float x, float y, float z) {
  Matrix4x4 result;
  result.m[12] = x;
  result.m[13] = y;
  result.m[14] = z;
  return result;
}

Matrix4x4 Matrix4x4::Scaling(float x, float y, float z) {
  Matrix4x4 result;
  result.m[0] = x;
  result.m[5] = y;
  result.m[10] = z;
  return result;
}

Matrix4x4 Matrix4x4::RotationZ(float degrees) {
  Matrix4x4 result;
  MakeRotationZ(result, degrees);
  return result;
}

void Matrix4x4::RotationZCosineSine(float degrees, float& cosine, float& sine) {
  // The angle stays in double until the results are rounded. At 90 degrees the cosine is still
  // about 6e-17 rather than 0, because Pi itself is rounded.
  const double theta = degrees * (Pi / 180.0);
  cosine = static_cast<float>(std::cos(theta));
  sine = static_cast<float>(std::sin(theta));
}

void Matrix4x4::MakeRotationZ(Matrix4x4& out, float degrees) {
  float cosine = 0.0f;
  float sine = 0.0f;
  RotationZCosineSine(degrees, cosine, sine);
  out = Zero();
  out.m[0] = cosine;
  out.m[1] = sine;
  out.m[4] = -sine;
  out.m[5] = cosine;
  out.m[10] = 1.0f;
  out.m[15] = 1.0f;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // The cotangent of half the vertical angle: 90 degrees gives 1, and an aspect of 2 then makes
  // m[0] 0.5.
  const float f = static_cast<float>(1.0 / std::tan(fovDegrees * 0.5 * (Pi / 180.0)));
  Matrix4x4 result = Zero();
  result.m[0] = f / aspect;
  result.m[5] = f;
  // With zNear 1 and zFar 3 this is -2 and m[14] is -3. A point at z = -1 gets depth -1 over w 1,
  // and one at z = -3 gets 3 over w 3, so the range maps to -1 to 1. Equal distances would divide
  // by zero.
  result.m[10] = (zNear + zFar) / (zNear - zFar);
  // Puts -z into w, which is what makes the later division by w shrink distant points.
  result.m[11] = -1.0f;
  result.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
  return result;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top) {
  Matrix4x4 result = Zero();
  // For left 0 and right 800 the scale is 0.0025 and the offset -1, so x = 800 lands on 1. The
  // offsets get their minus sign from the reversed denominator. Opposite edges must differ.
  result.m[0] = 2.0f / (right - left);
  result.m[12] = (right + left) / (left - right);
  result.m[5] = 2.0f / (top - bottom);
  result.m[13] = (top + bottom) / (bottom - top);
  result.m[10] = -1.0f;
  result.m[15] = 1.0f;
  return result;
}

// Column-major indexing written out, as in the vector products below: the
// element accessor is a call of its own where a checked build does not
// inline it, sixty-four of them per product.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // k runs along a row of this matrix and down a column of the other. The sums go to a
      // separate result, so a matrix can be multiplied by itself.
      for (int k = 0; k < 4; ++k) sum += m[4 * k + row] * other.m[4 * column + k];
      result.m[4 * column + row] = sum;
    }
  }
  return result;
}

void Matrix4x4::Transpose() {
  for (int row = 0; row < 4; ++row) {
    // Starting right of the diagonal visits each pair once; a full sweep would swap every pair
    // back.
    for (int column = row + 1; column < 4; ++column) {
      const float kept = (*this)(row, column);
      (*this)(row, column) = (*this)(column, row);
      (*this)(column, row) = kept;
    }
  }
}

float Matrix4x4::Determinant() const { return DeterminantFromCofactors(*this, Cofactors(*this)); }

void Matrix4x4::Invert() {
  const Matrix4x4 cofactors = Cofactors(*this);
  // Both the cofactors and the determinant are taken from the old elements before the assignment
  // replaces them.
  const float determinant = DeterminantFromCofactors(*this, cofactors);
  if (determinant == 0.0f) return;
  *this = ScaledAdjugate(cofactors, determinant);
}

Matrix4x4 Inverse(const Matrix4x4& m) {
  const Matrix4x4 cofactors = Cofactors(m);
  const float determinant = DeterminantFromCofactors(m, cofactors);
  // A uniform scale of 0.05 has determinant 0.000125, so it comes back unchanged here, whereas
  // Invert would turn it into a scale of 20.
  if (-InverseTolerance < determinant && determinant < InverseTolerance) return m;
  return ScaledAdjugate(cofactors, determinant);
}

// The bottom row is not read, so a projection matrix needs the Vector4 product to keep its w.
Vector3 operator*(const Matrix4x4& m, const Vector3& p) {
  const float* e = m.m;
  return Vector3(e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
                 e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]);
}

// With w = 0 the fourth column drops out and the vector is not translated.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
  const float* e = m.m;
  return Vector4(e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12] * v.w, e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13] * v.w,
                 e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14] * v.w,
                 e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15] * v.w);
}

Matrix4x4 operator*(const Matrix4x4& m, float s) {
  Matrix4x4 result;
  // The bottom row is scaled too, m[15] included.
  for (int i = 0; i < 16; ++i) result.m[i] = m.m[i] * s;
  return result;
}

// The element array is sixteen little-endian singles with no padding, so the
// block is exactly the file form.
static_assert(sizeof(Matrix4x4::m) == 64, "a matrix is one 64-byte block on file");

void Matrix4x4::Save(Core::File& file) const { file.Write(m, static_cast<int>(sizeof(m))); }

void Matrix4x4::Load(Core::File& file) { file.Read(m, static_cast<int>(sizeof(m))); }

Core::File& operator<<(Core::File& file, const Matrix4x4& matrix) {
  matrix.Save(file);
  return file;
}

Core::File& operator>>(Core::File& file, Matrix4x4& matrix) {
  matrix.Load(file);
  return file;
}

}  // namespace Math
