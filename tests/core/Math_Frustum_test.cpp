#include <gtest/gtest.h>

#include <vector>

#include "Math_Frustum.h"

namespace {

using Math::Frustum;
using Math::Vector3;

// A box laid out by hand in the corner order (signs of x, y, z):
// 0 +++  1 -++  2 -+-  3 ++-  4 +-+  5 --+  6 ---  7 +--
Frustum Box(const Vector3& low, const Vector3& high) {
  Frustum box;
  box.corners[0] = Vector3(high.x, high.y, high.z);
  box.corners[1] = Vector3(low.x, high.y, high.z);
  box.corners[2] = Vector3(low.x, high.y, low.z);
  box.corners[3] = Vector3(high.x, high.y, low.z);
  box.corners[4] = Vector3(high.x, low.y, high.z);
  box.corners[5] = Vector3(low.x, low.y, high.z);
  box.corners[6] = Vector3(low.x, low.y, low.z);
  box.corners[7] = Vector3(high.x, low.y, low.z);
  return box;
}

void ExpectSameBox(const Frustum& actual, const Frustum& expected) {
  for (int i = 0; i < Frustum::CornerCount; ++i) EXPECT_EQ(actual.corners[i], expected.corners[i]) << "corner " << i;
}

TEST(Frustum, DefaultsToAllZero) {
  const Frustum box;
  EXPECT_EQ(box.origin, Vector3());
  for (const Vector3& corner : box.corners) EXPECT_EQ(corner, Vector3());
  for (const Math::Plane& plane : box.planes) {
    EXPECT_EQ(plane.normal, Vector3());
    EXPECT_EQ(plane.d, 0.0f);
  }
}

TEST(Frustum, MergeBoundsEveryCornerAndGrowsByTheMargin) {
  struct Case {
    float margin;
    Vector3 low, high;
  };
  const Case cases[] = {
      {0.5f, {-0.5f, -0.5f, -0.5f}, {3.5f, 1.5f, 1.5f}},
      {0.0f, {0, 0, 0}, {3, 1, 1}},
      {-1.0f, {0, 0, 0}, {3, 1, 1}},  // a negative margin counts as none
  };
  const Frustum a = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  const Frustum b = Box(Vector3(2, 0, 0), Vector3(3, 1, 1));
  for (const Case& c : cases) {
    const Frustum merged = Frustum::Merge(a, b, c.margin);
    ExpectSameBox(merged, Box(c.low, c.high));
    EXPECT_EQ(merged.origin, Vector3(1.5f, 0.5f, 0.5f));  // centre before the margin
    ExpectSameBox(Frustum::Merge(std::vector<Frustum>{a, b}, c.margin), merged);
  }
}

TEST(Frustum, MergeTakesTheExtremesFromAnyRecordAndCorner) {
  // Corners out of order and scattered over three records: the first
  // record's corner 0 is neither the minimum nor the maximum on any axis.
  std::vector<Frustum> list(3, Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  list[1].corners[6] = Vector3(-4, 0.5f, 9);
  list[2].corners[2] = Vector3(0.5f, -7, -3);
  list[2].corners[5] = Vector3(2, 6, 0.5f);
  const Frustum merged = Frustum::Merge(list, 0.0f);
  ExpectSameBox(merged, Box(Vector3(-4, -7, -3), Vector3(2, 6, 9)));
  EXPECT_EQ(merged.origin, Vector3(-1, -0.5f, 3));

  const Frustum single = Frustum::Merge(std::vector<Frustum>{Box(Vector3(-1, -2, -3), Vector3(1, 2, 3))}, 1.0f);
  ExpectSameBox(single, Box(Vector3(-2, -3, -4), Vector3(2, 3, 4)));
  EXPECT_EQ(single.origin, Vector3());

  const Frustum none = Frustum::Merge(std::vector<Frustum>{}, 1.0f);
  ExpectSameBox(none, Frustum());
}

TEST(Frustum, MergedPlanesFaceOutwardWithEdgeProductLength) {
  // Extent 4 x 2 x 6 after a margin of 1: each normal's length is the face's area.
  const Frustum merged = Frustum::Merge(Box(Vector3(0, 0, 0), Vector3(1, 1, 1)),
                                        Box(Vector3(1, -1, -2), Vector3(2, 0, 3)), 1.0f);
  ExpectSameBox(merged, Box(Vector3(-1, -2, -3), Vector3(3, 2, 4)));
  struct Case {
    int plane;
    Vector3 normal;
    int cornerOnIt;
  };
  const Case cases[] = {
      {0, {0, 28, 0}, 0},   // top, 4 x 7
      {1, {0, -28, 0}, 4},  // bottom
      {2, {0, 0, 16}, 4},   // front, 4 x 4
      {3, {0, 0, -16}, 6},  // back
      {4, {28, 0, 0}, 4},   // right, 4 x 7
      {5, {-28, 0, 0}, 5},  // left
  };
  for (const Case& c : cases) {
    const Math::Plane& plane = merged.planes[c.plane];
    EXPECT_EQ(plane.normal, c.normal) << "plane " << c.plane;
    EXPECT_EQ(plane.point, merged.corners[c.cornerOnIt]) << "plane " << c.plane;
    // Every corner lies on or behind each outward face.
    for (const Vector3& corner : merged.corners) {
      EXPECT_LE(plane.a * corner.x + plane.b * corner.y + plane.c * corner.z + plane.d, 0.0f);
    }
  }
}

TEST(Frustum, TwoBoxMergeIsTheSameWithAndWithoutTheScratch) {
  const Frustum a = Box(Vector3(-1, 0, 2), Vector3(0, 3, 4));
  const Frustum b = Box(Vector3(5, -2, 1), Vector3(6, 1, 2));
  Frustum::DestroyMergeScratch();
  const Frustum without = Frustum::Merge(a, b, 0.25f);
  Frustum::CreateMergeScratch();
  Frustum::CreateMergeScratch();  // a second create keeps the list
  const Frustum with = Frustum::Merge(a, b, 0.25f);
  Frustum::DestroyMergeScratch();
  Frustum::DestroyMergeScratch();
  ExpectSameBox(with, without);
  ExpectSameBox(with, Box(Vector3(-1.25f, -2.25f, 0.75f), Vector3(6.25f, 3.25f, 4.25f)));
  EXPECT_EQ(with.origin, without.origin);
}

}  // namespace
