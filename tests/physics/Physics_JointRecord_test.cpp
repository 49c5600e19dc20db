/*
 * Pins the binary record of joints and contacts. Record writes a joint into memory, and the tests
 * either compare those bytes with an image built by hand or read them back through
 * Core::ReadSmartPtr. Settings::PositionPass is global state that travels in the record: saving
 * captures it and loading overwrites it. The last test alters one count inside otherwise good
 * bytes to show which values a load turns down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core_File.h"
#include "PhysicsWorldFixture.h"
#include "Physics_Contact.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_JointSpring.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::Contact;
using Physics2D::Joint;
using Physics2D::Settings;
using PhysicsTest::Bytes;
using PhysicsTest::BytesOf;
using PhysicsTest::ReaderOf;

namespace {

// Goes through WriteObject, so the bytes begin with the reference header (class name and object id
// 1), not with the joint's own fields.
std::vector<std::uint8_t> Record(Joint* joint) {
  Core::MemoryFile file;
  file.WriteObject(joint);
  return BytesOf(file);
}

// Where the base row count sits: after the reference header and the type.
std::size_t BaseRowCountOffset(const Joint& joint) { return 1 + 4 + std::strlen(joint.GetClassName()) + 4 + 4; }

class JointRecordTest : public PhysicsTest::WorldFixture {};

}  // namespace

TEST_F(JointRecordTest, NailRecordByteImage) {
  Core::SmartPtr<Joint> nail = ENGINE_NEW Physics2D::JointNail(Point2D(1.0f, 2.0f), 0.25f);
  Bytes expected;
  // This nail was never added to an engine, so both body references are written as null.
  expected.Reference("Physics2D::JointNail", 1).I32(1).I32(2).I32(2).U8(1).F32(0.25f).U8(0).U8(0).Null().Null();
  expected.Vector({}).Vector({}).Vector({}).Vector({1.0f, 0.0f});
  expected.F32(0.0f).F32(0.0f).F32(360.0f);
  expected.Point({}).Point({}).Point({1.0f, 2.0f}).Point({1.0f, 2.0f}).Vector({}).Vector({}).F32(0.0f);
  EXPECT_EQ(Record(nail), expected.bytes);
}

TEST_F(JointRecordTest, ContactRecordByteImageCarriesThePositionPassFlag) {
  Core::SmartPtr<Joint> contact = ENGINE_NEW Contact(Point2D(1.0f, 2.0f), Vector2D(0.0f, 2.0f), Point2D(3.0f, 4.0f),
                                                     Point2D(5.0f, 6.0f), 0.5f, 0.3f, 0.5f, 1);
  // Set after the contact is built and before it is recorded, because the record takes the flag's
  // value at the time of saving.
  Settings::PositionPass = true;
  Bytes expected;
  expected.Reference("Physics2D::Contact", 1).I32(7).I32(2).I32(2).U8(1).F32(0.0f).U8(1).U8(1).Null().Null();
  // The normal went in as (0, 2) and is stored at unit length as (0, 1). The next vector, (-1, 0),
  // is that normal turned a quarter turn counter-clockwise.
  expected.Point({1.0f, 2.0f}).Vector({0.0f, 1.0f}).Vector({-1.0f, 0.0f}).Point({3.0f, 4.0f}).Point({5.0f, 6.0f});
  for (int pair = 0; pair < 5; ++pair) expected.Vector({});
  expected.F32(0.0f).F32(0.0f);
  for (int pair = 0; pair < 8; ++pair) expected.Point({});
  expected.F32(0.5f).F32(0.3f).F32(0.5f).U8(1);
  EXPECT_EQ(Record(contact), expected.bytes);
}

// Stepping once first puts computed values into the joint, so the round trip covers more than
// freshly constructed fields.
TEST_F(JointRecordTest, EveryJointSurvivesARoundTripAfterAStep) {
  const std::function<Joint*()> makers[] = {
      [] { return ENGINE_NEW Physics2D::JointNail(Point2D(1.0f, 1.0f), 0.3f); },
      [] { return ENGINE_NEW Physics2D::JointHinge(Point2D(1.0f, 1.0f), 30.0f, 0.3f); },
      [] { return ENGINE_NEW Physics2D::JointSpring(Point2D(1.0f, 1.0f), 50.0f, 2.0f, 0.3f); },
      [] { return ENGINE_NEW Physics2D::JointSlider(Vector2D(1.0f, 1.0f), 0.3f); },
      [] { return ENGINE_NEW Physics2D::JointFixed(0.3f); },
      [] { return ENGINE_NEW Physics2D::JointAngularMotor(2.0f, 5.0f); },
      [] {
        return ENGINE_NEW Contact(Point2D(1.0f, 1.0f), Vector2D(0.0f, 1.0f), Point2D(), Point2D(3.0f, 0.5f), 0.2f,
                                  0.3f, 0.5f, 1);
      },
  };
  for (const auto& make : makers) {
    // Each joint kind starts from an emptied engine, so bodies and joints of the previous pass
    // cannot influence the step.
    engine.Reset();
    const int a = AddBody(Point2D(0.0f, 0.0f));
    const int b = AddBody(Point2D(3.0f, 0.5f));
    Body(b).SetVelocity(Vector2D(1.0f, -2.0f));
    Joint* const joint = make();
    // A Contact is also a Joint, but the engine takes it through a call of its own, hence the cast
    // to pick the route.
    if (auto* contact = dynamic_cast<Contact*>(joint)) {
      engine.AddContact(a, b, contact);
    } else {
      engine.AddJoint(a, b, joint);
    }
    engine.Update(1.0f / 60.0f);
    const std::vector<std::uint8_t> saved = Record(joint);

    Core::MemoryFile reader = ReaderOf(saved);
    Core::SmartPtr<Joint> loaded;
    Core::ReadSmartPtr(reader, loaded);
    ASSERT_FALSE(reader.HasFailed()) << joint->GetClassName();
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetClassName(), joint->GetClassName());
    ASSERT_NE(loaded->GetBody1(), nullptr);
    // The loaded joint brings its bodies with it: body 1 is rebuilt from the same bytes, with the
    // position it had when saved.
    EXPECT_EQ(loaded->GetBody1()->GetPosition(), Body(a).GetPosition());
    // Writing the loaded joint again and comparing bytes checks every recorded field, including
    // those without an accessor.
    EXPECT_EQ(Record(loaded), saved) << joint->GetClassName();
  }
}

TEST_F(JointRecordTest, LoadingAJointSetsThePositionPassFlagFromTheRecord) {
  for (const bool stored : {false, true}) {
    Core::SmartPtr<Joint> nail = ENGINE_NEW Physics2D::JointNail(Point2D(), 0.5f);
    Settings::PositionPass = stored;
    const std::vector<std::uint8_t> saved = Record(nail);
    // The flag is inverted before loading, so a load that left it alone would fail. With stored
    // false it is true here and must be false afterwards.
    Settings::PositionPass = !stored;
    Core::MemoryFile reader = ReaderOf(saved);
    Core::SmartPtr<Joint> loaded;
    Core::ReadSmartPtr(reader, loaded);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(Settings::PositionPass, stored);
  }
}

TEST_F(JointRecordTest, RecordWithARowCountTheClassCannotBuildIsRefused) {
  struct Case {
    std::function<Joint*()> make;
    std::int32_t rows;
    bool accepted;
  };
  // The limit belongs to the class: 3 rows are refused for a nail but accepted for an angular
  // motor. Zero is accepted for the nail, and a negative count is refused.
  const Case cases[] = {
      {[] { return ENGINE_NEW Physics2D::JointNail(Point2D(), 0.5f); }, 3, false},
      {[] { return ENGINE_NEW Physics2D::JointNail(Point2D(), 0.5f); }, 0, true},
      {[] { return ENGINE_NEW Physics2D::JointFixed(0.5f); }, 2, false},
      {[] { return ENGINE_NEW Physics2D::JointAngularMotor(1.0f, 1.0f); }, 4, false},
      {[] { return ENGINE_NEW Physics2D::JointAngularMotor(1.0f, 1.0f); }, -1, false},
      {[] { return ENGINE_NEW Physics2D::JointAngularMotor(1.0f, 1.0f); }, 3, true},
  };
  for (const Case& c : cases) {
    Core::SmartPtr<Joint> joint = c.make();
    std::vector<std::uint8_t> bytes = Record(joint);
    // Overwrites only the four bytes of the count. For "Physics2D::JointNail", 20 characters long,
    // the offset is 1 + 4 + 20 + 4 + 4 = 33.
    std::memcpy(&bytes[BaseRowCountOffset(*joint)], &c.rows, sizeof c.rows);
    Core::MemoryFile reader = ReaderOf(bytes);
    Core::SmartPtr<Joint> loaded;
    Core::ReadSmartPtr(reader, loaded);
    // A refused count still yields an object. The refusal shows in the reader's failed state and
    // in a base row count of 0.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(!reader.HasFailed(), c.accepted) << joint->GetClassName() << " " << c.rows;
    EXPECT_EQ(loaded->GetBaseRowCount(), c.accepted ? c.rows : 0);
  }
}
