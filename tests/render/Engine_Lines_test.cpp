/*
 * Checks line nodes from their point lists up to the draw calls. A list holds two points for each
 * segment, and a circle fills such a list itself from a radius and a step in degrees, while plain
 * lines are added one by one. The drawing tests place nodes in a scene, update it so that they
 * take their parent's transform, and then look at the queued item or at the recorded draws. The
 * queued item refers to the node's own points, so those must stay in place until the drawing is
 * done.
 */
#include "Engine_Lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Engine_Circle.h"
#include "SceneTest.h"

namespace {

using Engine::Circle;
using Engine::LineNode;
using Engine::Lines;
using Math::Vector3;

Core::SmartPtr<Circle> NewCircle(float radius, std::int32_t step) {
  return Core::SmartPtr<Circle>(ENGINE_NEW Circle(radius, step));
}

TEST(CircleOutline, OneSegmentPerStepFromAZeroLengthFirstOneBackToTheStart) {
  struct Case {
    std::int32_t step;
    // Two points for each segment. Step 5 gives 360 / 5 + 1 = 73 segments and so 146 points; step
    // 7 reaches 51 * 7 = 357 degrees, which makes 52 segments; step 400 leaves only the
    // zero-length first one.
    std::size_t points;
  };
  // 360 / step + 1 segments when the step divides a turn; a step that does not
  // stops at the last angle within the turn; no step, no outline.
  const Case cases[] = {{5, 146}, {90, 10}, {7, 2 * 52}, {360, 4}, {400, 2}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    const auto circle = NewCircle(10, c.step);
    const auto& points = circle->GetPoints();
    ASSERT_EQ(points.size(), c.points) << "step " << c.step;
    if (points.empty()) continue;
    EXPECT_EQ(points[0], Vector3(10, 0, 0)) << "step " << c.step;
    EXPECT_EQ(points[1], Vector3(10, 0, 0)) << "step " << c.step;
    // Starts at the second segment, as the first has no forerunner; each even index is a start
    // that must equal the end just before it.
    for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
      EXPECT_EQ(points[i], points[i - 1]) << "segments join, step " << c.step << " point " << i;
    }
  }
  const auto circle = NewCircle(10, 5);
  const auto& points = circle->GetPoints();
  // Point 3 ends the second segment, the first one with a length, so it lies one step, here 5
  // degrees, around the circle.
  EXPECT_FLOAT_EQ(points[3].x, 10.0f * std::cos(5.0f * 3.14159265f / 180.0f));
  EXPECT_FLOAT_EQ(points[3].y, 10.0f * std::sin(5.0f * 3.14159265f / 180.0f));
  EXPECT_FLOAT_EQ(points.back().x, 10.0f);
  // The sine of a full turn in floats is not exactly zero, so y needs an absolute tolerance.
  EXPECT_NEAR(points.back().y, 0.0f, 1e-5f);
  const auto quarter = NewCircle(10, 90);
  EXPECT_NEAR(quarter->GetPoints()[3].x, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(quarter->GetPoints()[3].y, 10.0f);
}

TEST(LinesSegments, SegmentIOwnsPointsTwoIAndTwoIPlusOne) {
  Core::SmartPtr<Lines> lines(ENGINE_NEW Lines());
  lines->AddLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
  lines->AddLine(Vector3(2, 0, 0), Vector3(3, 0, 0));
  // The end of segment 1 is point 2 * 1 + 1 = 3, and the start of segment 0 is point 0; the two
  // points between them must stay as they were.
  lines->SetEndPoint(1, Vector3(9, 9, 0));
  lines->SetStartPoint(0, Vector3(-1, 0, 0));
  EXPECT_EQ(lines->GetPoints(),
            (std::vector<Vector3>{Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(9, 9, 0)}));
  EXPECT_EQ(*lines->GetEndPoint(1), Vector3(9, 9, 0));
  EXPECT_EQ(*lines->GetStartPoint(1), Vector3(2, 0, 0));
}

TEST(LinesClone, ACloneOfLinesStartsWhiteWhileACloneOfACircleKeepsItsColour) {
  Core::SmartPtr<Lines> lines(ENGINE_NEW Lines());
  lines->AddLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
  const auto circle = NewCircle(10, 90);
  for (LineNode* node : {static_cast<LineNode*>(lines.Get()), static_cast<LineNode*>(circle.Get())}) {
    node->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    node->SetOpacity(0.5f);
  }
  const Core::SmartPtr<Lines> linesCopy(lines->Clone());
  const Core::SmartPtr<Circle> circleCopy(circle->Clone());
  EXPECT_EQ(linesCopy->GetPoints(), lines->GetPoints());
  // The copy of the plain lines has the same points but neither the colour nor the opacity set
  // above, so a caller that wants them must set them again.
  EXPECT_EQ(linesCopy->GetColor(), Math::Color(1, 1, 1, 1));
  EXPECT_EQ(linesCopy->GetOpacity(), 1.0f);
  EXPECT_EQ(circleCopy->GetPoints(), circle->GetPoints());
  EXPECT_EQ(circleCopy->GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(circleCopy->GetOpacity(), 0.5f);
}

using LinesDrawing = SceneTest;

TEST_F(LinesDrawing, TheItemDrawsTheNodesOwnPointsAsLinesAtItsWorldTransform) {
  const auto circle = Place(NewCircle(10, 90), 4, 5, 6);
  // The colour's alpha is 0 while the opacity is 0.5. The item below must carry 0.5, which shows
  // that the opacity takes the place of the alpha; a product would be 0.
  circle->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.0f));
  circle->SetOpacity(0.5f);
  circle->SetHudObject(true);
  scene->UpdateScene(0.0f);
  EXPECT_EQ(circle->GetStoredWorldTransform(), Math::Matrix4x4::Translation(4, 5, 6)) << "Update takes the parent's";
  scene->DrawSubtree();
  ASSERT_EQ(Hud().size(), 1u);
  const Engine::RenderItem& item = Hud()[0];
  EXPECT_EQ(item.vertexArray, &circle->GetPoints()[0].x) << "no copy of the geometry";
  // Counts points, not segments: step 90 gives 360 / 90 + 1 = 5 segments, which are 10 points.
  EXPECT_EQ(item.primitiveCount, 10);
  EXPECT_EQ(item.primitiveType, Renderer::PrimitiveLines);
  EXPECT_EQ(item.worldMatrix, Math::Matrix4x4::Translation(4, 5, 6));
  EXPECT_EQ(item.color, Math::Color(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_TRUE(item.hud);
  EXPECT_FALSE(item.mesh);
}

TEST_F(LinesDrawing, HiddenOrEmptyNodesQueueNothingAndNothingIsCulled) {
  const auto camera = AddCamera(0, 0);
  Core::SmartPtr<Lines> far(ENGINE_NEW Lines());
  far->AddLine(Vector3(5000, 0, 0), Vector3(5001, 0, 0));
  Place(far, 0, 0, 0);
  const auto hidden = Place(NewCircle(10, 5), 0, 0, 0);
  hidden->SetVisible(false, false);
  // Step 0 yields no points, so this visible circle has nothing to queue, like the empty lines
  // after it.
  Place(NewCircle(10, 0), 0, 0, 0);
  Place(Core::SmartPtr<Lines>(ENGINE_NEW Lines()), 0, 0, 0);
  UpdateAndRender(camera);
  // Collecting the array addresses tells which node was drawn, where a count alone would not.
  std::vector<const float*> drawn;
  for (const auto& draw : renderer->draws) {
    if (draw.primitiveType == Renderer::PrimitiveLines) drawn.push_back(draw.vertexArray);
  }
  EXPECT_EQ(drawn, std::vector<const float*>{&far->GetPoints()[0].x});
}

}  // namespace
