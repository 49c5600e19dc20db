/*
 * Checks a line and a circle game object in the states they can be in: built with geometry, loaded
 * from a saved record, cloned, or fresh from the class registry with no primitive yet. RoundTrip
 * carries the record tests: it saves, loads into a registry-made object and saves again, so a
 * field lost on the way shows as a byte difference. FileTail then takes the class's own fields off
 * the end of the record. Beside the values, the tests look at the engine primitive, which has to
 * be rebuilt and hung under the new object's own scene node.
 */
#include <algorithm>

#include "ByteImage.h"
#include "Core_File.h"
#include "FrameworkTestWorld.h"
#include "Vantrel_Circle.h"
#include "Vantrel_Line.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using Vantrel::Circle;
using Vantrel::Line;

std::vector<std::uint8_t> FileTail(const Core::MemoryFile& file, std::size_t bytes) {
  // A record shorter than `bytes` is answered whole. Without the clamp the start iterator would
  // lie before the buffer; with it the caller's comparison simply fails on length.
  const auto& all = file.GetBuffer().bytes;
  return std::vector<std::uint8_t>(all.end() - static_cast<std::ptrdiff_t>(std::min(bytes, all.size())), all.end());
}

// Saves `object`, loads the record into a registry-made object of the same
// class and answers it, after checking that it saves to the same bytes.
template <typename T>
SmartPtr<T> RoundTrip(T& object, Core::MemoryFile& first) {
  object.Save(first);
  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  SmartPtr<Core::Object> made = Core::CreateObjectByName(object.GetClassName());
  SmartPtr<T> loaded(dynamic_cast<T*>(made.Get()));
  EXPECT_NE(loaded.Get(), nullptr);
  // The ASSERT macros of gtest return void and cannot stand in a function that answers a pointer,
  // so an EXPECT is followed by an explicit return of null.
  if (!loaded) return loaded;
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  // Load must consume exactly what Save wrote; leftover bytes would shift whatever follows in a
  // longer stream.
  EXPECT_EQ(reader.GetRemaining(), 0);
  Core::MemoryFile second;
  loaded->Save(second);
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
  return loaded;
}

using LineCircleTest = World;

TEST_F(LineCircleTest, ALineKeepsItsPointsInTheRecordAndRebuildsItsNodeOnLoad) {
  SmartPtr<Line> line(ENGINE_NEW Line(Math::Point2D(0.0f, 0.0f), Math::Point2D(10.0f, 5.0f)));
  EXPECT_EQ(line->GetEndPoint(), Math::Point2D(10.0f, 5.0f));
  line->SetStartPoint(Math::Point2D(2.0f, 2.0f));
  line->SetVisible(false);
  Core::MemoryFile first;
  SmartPtr<Line> loaded = RoundTrip(*line, first);
  // Four floats of 4 bytes are the last 16: the start as moved to (2, 2), then the end as
  // constructed.
  EXPECT_EQ(FileTail(first, 16), Testing::ByteImage().F32s({2.0f, 2.0f, 10.0f, 5.0f}).bytes);
  ASSERT_NE(loaded->GetEngineLines(), nullptr);
  EXPECT_EQ(loaded->GetStartPoint(), Math::Point2D(2.0f, 2.0f));
  EXPECT_EQ(loaded->GetEndPoint(), Math::Point2D(10.0f, 5.0f));
  EXPECT_EQ(loaded->GetEngineLines()->GetParent(), loaded->GetSceneNode());
  // The flag was set before saving, so it must reach a node that did not exist until Load.
  EXPECT_FALSE(loaded->GetEngineLines()->IsVisible());
}

TEST_F(LineCircleTest, ACircleKeepsItsRadiusAndRebuildsItsOutlineOnLoad) {
  SmartPtr<Circle> circle(ENGINE_NEW Circle(3.0f));
  circle->SetRadius(12.5f);
  Core::MemoryFile first;
  SmartPtr<Circle> loaded = RoundTrip(*circle, first);
  EXPECT_EQ(FileTail(first, 4), Testing::ByteImage().F32(12.5f).bytes);
  EXPECT_EQ(loaded->GetRadius(), 12.5f);
  ASSERT_NE(loaded->GetEngineCircle(), nullptr);
  // The expected outline is made from the changed radius, so points still computed from 3 would
  // fail.
  const Engine::Circle expected(12.5f, 5);
  EXPECT_EQ(loaded->GetEngineCircle()->GetPoints(), expected.GetPoints());
  EXPECT_EQ(loaded->GetEngineCircle()->GetParent(), loaded->GetSceneNode());
}

TEST_F(LineCircleTest, ClonesHaveTheirOwnPrimitives) {
  SmartPtr<Circle> circle(ENGINE_NEW Circle(7.0f));
  SmartPtr<Circle> circleCopy(circle->Clone());
  EXPECT_EQ(circleCopy->GetRadius(), 7.0f);
  EXPECT_NE(circleCopy->GetEngineCircle(), circle->GetEngineCircle());
  EXPECT_EQ(circleCopy->GetEngineCircle()->GetPoints(), circle->GetEngineCircle()->GetPoints());
  EXPECT_EQ(circleCopy->GetEngineCircle()->GetParent(), circleCopy->GetSceneNode());

  SmartPtr<Line> line(ENGINE_NEW Line(Math::Point2D(1.0f, 2.0f), Math::Point2D(3.0f, 4.0f)));
  SmartPtr<Line> lineCopy(line->Clone());
  lineCopy->SetEndPoint(Math::Point2D(9.0f, 9.0f));
  EXPECT_EQ(line->GetEndPoint(), Math::Point2D(3.0f, 4.0f));
  EXPECT_EQ(lineCopy->GetStartPoint(), Math::Point2D(1.0f, 2.0f));
}

TEST_F(LineCircleTest, ColourAndOpacityReachThePrimitiveAtTheNextUpdate) {
  SmartPtr<Line> line(ENGINE_NEW Line(Math::Point2D(0.0f, 0.0f), Math::Point2D(1.0f, 0.0f)));
  SmartPtr<Circle> circle(ENGINE_NEW Circle(2.0f));
  const Math::Color red(1.0f, 0.0f, 0.0f, 0.5f);
  for (Vantrel::GameObject* object : {static_cast<Vantrel::GameObject*>(line.Get()), static_cast<Vantrel::GameObject*>(circle.Get())}) {
    object->SetOpacity(0.0f);
    object->SetModulationColor(red);
  }
  // The setters only store their values. Until Update runs, the primitives still show full opacity
  // and white.
  EXPECT_EQ(line->GetEngineLines()->GetOpacity(), 1.0f);
  EXPECT_EQ(circle->GetEngineCircle()->GetColor(), Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
  line->Update(0.01f);
  circle->Update(0.01f);
  EXPECT_EQ(line->GetEngineLines()->GetOpacity(), 0.0f);
  EXPECT_EQ(line->GetEngineLines()->GetColor(), red);
  EXPECT_EQ(circle->GetEngineCircle()->GetOpacity(), 0.0f);
  EXPECT_EQ(circle->GetEngineCircle()->GetColor(), red);
}

// The registry builds only the game-object part; object reading loads it next.
TEST_F(LineCircleTest, RegistryMadeObjectsDoNothingUntilLoaded) {
  SmartPtr<Core::Object> lineObject = Core::CreateObjectByName("Vantrel::Line");
  SmartPtr<Core::Object> circleObject = Core::CreateObjectByName("Vantrel::Circle");
  auto* line = dynamic_cast<Line*>(lineObject.Get());
  auto* circle = dynamic_cast<Circle*>(circleObject.Get());
  ASSERT_TRUE(line && circle);
  // The points and the radius differ from the defaults, so a setter that stored anything without a
  // primitive would show in the getters below.
  line->SetStartPoint(Math::Point2D(4.0f, 4.0f));
  line->SetEndPoint(Math::Point2D(4.0f, 4.0f));
  circle->SetRadius(3.0f);
  line->Update(0.01f);
  circle->Update(0.01f);
  EXPECT_EQ(line->GetEngineLines(), nullptr);
  EXPECT_EQ(line->GetStartPoint(), Math::Point2D());
  EXPECT_EQ(line->GetEndPoint(), Math::Point2D());
  EXPECT_EQ(circle->GetEngineCircle(), nullptr);
  EXPECT_EQ(circle->GetRadius(), 0.0f);
  EXPECT_EQ(line->GetSceneNode()->GetChildCount(), 0);
  EXPECT_EQ(circle->GetSceneNode()->GetChildCount(), 0);
}

}  // namespace
}  // namespace FrameworkTest
