/*
 * Holds the engine's saved record to an exact byte layout and checks which altered records a load
 * refuses. Each test builds a world, saves it into a memory file and either compares the bytes or
 * loads them, sometimes edited, into a second engine. A refusal shows up as the reader's failed
 * flag, so the tests also look at what the refused engine still holds. The step limit, scale and
 * static body pointer live in static Settings shared by the engines, so creating or loading a
 * second engine can affect what the first one sees.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "Core_File.h"
#include "PhysicsWorldFixture.h"
#include "Physics_JointNail.h"

using Math::Point2D;
using Physics2D::JointNail;
using Physics2D::PhysicsEngine;
using Physics2D::Settings;
using PhysicsTest::Bytes;
using PhysicsTest::BytesOf;
using PhysicsTest::ReaderOf;

namespace {

using ByteList = std::vector<std::uint8_t>;

// The tail after the object lists: int32 iterations, u8 warm start, f32
// relaxation, two u32 limits, six f32 settings.
constexpr std::size_t TailSize = 4 + 1 + 4 + 4 + 4 + 6 * 4;
// The iteration count opens the tail, so it starts all 41 bytes before the end: 4 + 1 + 4 + 4 + 4
// + 24.
constexpr std::size_t IterationsFromEnd = TailSize;
// Third from last of the six floats. Counting from the end keeps these offsets valid however long
// the object lists before the tail are.
constexpr std::size_t MaximumStepFromEnd = 3 * 4;
constexpr std::size_t ScaleFromEnd = 2 * 4;

class EngineRecordTest : public PhysicsTest::WorldFixture {
 protected:
  static ByteList Save(PhysicsEngine& saved) {
    Core::MemoryFile file;
    saved.Save(file);
    return BytesOf(file);
  }

  // The static body's record is the first object of an engine record, so
  // on its own in a fresh file it gets the same ids.
  static ByteList StaticBodyBytes(PhysicsEngine& saved) {
    Core::MemoryFile file;
    file.WriteObject(saved.GetStaticBody());
    return BytesOf(file);
  }

  // The result comes from the reader, not from the engine: a refused record marks the file as
  // failed. The engine may have taken over part of the record by then.
  static bool Load(PhysicsEngine& loaded, const ByteList& bytes) {
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    return !reader.HasFailed();
  }

  // Overwrites sizeof(T) bytes in place, so T must have the width of the stored field and fromEnd
  // must be at least that large. The copy goes through memcpy because a field can start at an
  // unaligned byte.
  template <typename T>
  static void Patch(ByteList& bytes, std::size_t fromEnd, T value) {
    std::memcpy(&bytes[bytes.size() - fromEnd], &value, sizeof value);
  }
};

}  // namespace

// Removing both bodies does not shrink the table: its two slots are saved as nulls, and their ids
// wait in the free list.
TEST_F(EngineRecordTest, ByteImage) {
  AddBody(Point2D());
  AddBody(Point2D());
  engine.RemoveRigidBody(1);
  engine.RemoveRigidBody(2);
  engine.SetAccuracy(150);
  engine.SetScale(15.0f);
  engine.Update(0.01f);

  Bytes expected;
  expected.I32(245).Append(StaticBodyBytes(engine));
  expected.I32(2).I32(2).I32(1);  // free ids, the last released first
  expected.I32(2).Null().Null();  // the emptied body table
  expected.I32(0).I32(0);         // no solve bodies, no joints
  expected.I32(150).U8(0).F32(1.0f).I32(500).I32(25);
  expected.F32(FLT_MAX).F32(0.01f).F32(100.0f).F32(0.02f).F32(15.0f).F32(1e-10f);
  EXPECT_EQ(Save(engine), expected.bytes);
}

TEST_F(EngineRecordTest, RoundTripKeepsBodiesJointsAndTheFreeIdOrder) {
  for (int k = 0; k < 5; ++k) AddBody(Point2D(static_cast<float>(k), 1.0f));
  engine.AddJoint(1, 2, ENGINE_NEW JointNail(Point2D(0.5f, 1.0f), 0.5f));
  engine.RemoveRigidBody(5);
  engine.RemoveRigidBody(3);
  engine.SetAccuracy(150);
  engine.Update(1.0f / 60.0f);
  // Saved before the second engine exists, and compared again below before any body is added to
  // it, since adding one takes an id from the free list and changes the record.
  const ByteList saved = Save(engine);

  PhysicsEngine loaded;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_EQ(Settings::StaticBody, loaded.GetStaticBody());
  EXPECT_NE(loaded.GetStaticBody(), engine.GetStaticBody());
  EXPECT_EQ(Save(loaded), saved);
  ASSERT_EQ(loaded.GetJoints().size(), 1u);
  EXPECT_EQ(loaded.GetJoints()[0]->GetBody1(), loaded.GetRigidBody(1));
  EXPECT_EQ(loaded.GetJoints()[0]->GetBody2(), loaded.GetRigidBody(2));
  EXPECT_EQ(loaded.GetAccuracy(), 150u);
  // Bodies 5 and then 3 were removed, so 3 is handed out first, then 5. With the free list empty,
  // the next id is one past the five slots: 6.
  for (const int expected : {3, 5, 6}) EXPECT_EQ(loaded.AddRigidBody(ENGINE_NEW Physics2D::RigidBody()), expected);
}

TEST_F(EngineRecordTest, FreeIdsThatWouldOverwriteABodyAreRefused) {
  struct Case {
    std::vector<std::int32_t> ids;
    bool accepted;
  };
  // Only 3 names an empty slot. Id 1 belongs to a live body, 0 stands for the world, 9 lies past
  // the three slots, -2 is negative, and a repeated 3 would give two bodies the same slot.
  const Case cases[] = {
      {{3}, true}, {{1}, false}, {{0}, false}, {{9}, false}, {{-2}, false}, {{3, 3}, false},
  };
  for (const Case& c : cases) {
    engine.Reset();
    for (int k = 0; k < 3; ++k) AddBody(Point2D());
    engine.RemoveRigidBody(3);
    // The pool (count 1, id 3) is replaced by the case's.
    ByteList bytes = Save(engine);
    // The free list follows the leading four-byte number and the static body's record.
    const std::size_t pool = 4 + StaticBodyBytes(engine).size();
    Bytes replacement;
    replacement.I32(static_cast<std::int32_t>(c.ids.size()));
    for (const std::int32_t id : c.ids) replacement.I32(id);
    // Eight bytes go: the old count and its single id. The new list may be longer, so it is
    // inserted rather than written over them.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(pool), bytes.begin() + static_cast<std::ptrdiff_t>(pool + 8));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pool), replacement.bytes.begin(), replacement.bytes.end());

    PhysicsEngine loaded;
    EXPECT_EQ(Load(loaded, bytes), c.accepted) << c.ids.front();
    const int next = loaded.AddRigidBody(ENGINE_NEW Physics2D::RigidBody());
    // A refused list yields no ids, but the three table slots have been read, so the new body is
    // appended as 4 instead of filling slot 3.
    EXPECT_EQ(next, c.accepted ? 3 : 4) << c.ids.front();
  }
}

// Three worlds a caller can make by misusing the engine's and the joint's own
// operations: the check names each, and a record saved from each is refused,
// since the engine never makes one of them itself.
TEST_F(EngineRecordTest, BodyTablesAndJointsTheEngineNeverMakesFailTheCheckAndTheLoad) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; the world and the
    // stranger come in as arguments.
    void (*misuse)(PhysicsEngine&, Physics2D::RigidBody& stranger);
    const char* reason;
  };
  const Case cases[] = {
      {"a body added twice",
       [](PhysicsEngine& world, Physics2D::RigidBody&) { world.AddRigidBody(world.GetRigidBody(1).Get()); },
       "twice"},
      {"the static body in the table",
       [](PhysicsEngine& world, Physics2D::RigidBody&) { world.AddRigidBody(world.GetStaticBody()); },
       "static body"},
      {"a joint moved onto a body of no world",
       [](PhysicsEngine& world, Physics2D::RigidBody& stranger) {
         world.AddJoint(1, 2, ENGINE_NEW JointNail(Point2D(), 0.5f))->SetBody2(&stranger);
       },
       "joint 0"},
  };
  for (const Case& c : cases) {
    PhysicsEngine world;
    for (int k = 0; k < 2; ++k) world.AddRigidBody(ENGINE_NEW Physics2D::RigidBody());
    // Held here because no world owns it. The Reset at the end of the loop drops the joint that
    // refers to it before this pointer goes out of scope.
    const Core::SmartPtr<Physics2D::RigidBody> stranger = ENGINE_NEW Physics2D::RigidBody();
    std::string reason;
    // The world must pass first, so that the failure below can only come from the misuse.
    ASSERT_TRUE(world.Validate(&reason)) << c.what << ": " << reason;
    c.misuse(world, *stranger);
    EXPECT_FALSE(world.Validate(&reason)) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    // Saving does not check the world; it is the load that has to refuse the record.
    const ByteList saved = Save(world);
    PhysicsEngine loaded;
    EXPECT_FALSE(Load(loaded, saved)) << c.what;
    // Emptied, the world keeps its rules again.
    world.Reset();
    EXPECT_TRUE(world.Validate(&reason)) << c.what << ": " << reason;
  }
}

TEST_F(EngineRecordTest, StoredSettingsPassTheSettersChecks) {
  struct Case {
    float maximumStep;
    float scale;
    std::int32_t iterations;
    bool accepted;
    float expectedStep;
    float expectedScale;
    std::uint32_t expectedIterations;
  };
  // A step or scale of zero or less is skipped and the earlier value stays, while the load still
  // succeeds. An iteration count of 3 is raised to 10. A negative count or one above
  // MaximumAccuracy refuses the record, and then even its valid step and scale are not applied:
  // 0.02, 1 and the new engine's 75 remain.
  const Case cases[] = {
      {0.01f, 15.0f, 150, true, 0.01f, 15.0f, 150},
      {0.0f, 15.0f, 150, true, 0.02f, 15.0f, 150},
      {-0.5f, 15.0f, 150, true, 0.02f, 15.0f, 150},
      {0.01f, 0.0f, 150, true, 0.01f, 1.0f, 150},
      {0.01f, 15.0f, 3, true, 0.01f, 15.0f, 10},
      {0.01f, 15.0f, -1, false, 0.02f, 1.0f, 75},
      {0.01f, 15.0f, PhysicsEngine::MaximumAccuracy, true, 0.01f, 15.0f, PhysicsEngine::MaximumAccuracy},
      {0.01f, 15.0f, PhysicsEngine::MaximumAccuracy + 1, false, 0.02f, 1.0f, 75},
      {0.01f, 15.0f, 0x07ffffff, false, 0.02f, 1.0f, 75},
  };
  const ByteList saved = Save(engine);
  for (const Case& c : cases) {
    ByteList bytes = saved;
    Patch(bytes, MaximumStepFromEnd, c.maximumStep);
    Patch(bytes, ScaleFromEnd, c.scale);
    Patch(bytes, IterationsFromEnd, c.iterations);
    // Settings outlive each engine, so without this the 0.01 and 15 of one case would still be
    // there in the next and hide a value that was not applied.
    Settings::MaximumSimulationStep = 0.02f;
    Settings::Scale = 1.0f;
    PhysicsEngine loaded;
    EXPECT_EQ(Load(loaded, bytes), c.accepted);
    EXPECT_EQ(Settings::MaximumSimulationStep, c.expectedStep) << c.maximumStep;
    EXPECT_EQ(Settings::Scale, c.expectedScale) << c.scale;
    EXPECT_EQ(loaded.GetAccuracy(), c.expectedIterations) << c.iterations;
  }
}

TEST_F(EngineRecordTest, RecordWithoutAWorldBodyOrWithAJointWithoutBodiesIsRefused) {
  AddBody(Point2D());
  Core::SmartPtr<JointNail> nail = ENGINE_NEW JointNail(Point2D(), 0.5f);
  engine.AddJoint(1, 0, nail);
  // The joint is valid when added, from body 1 to the world as body 0, and loses its second body
  // only afterwards. The local pointer keeps it reachable for that and for the removal below.
  nail->SetBody2(nullptr);
  EXPECT_FALSE(engine.Validate());
  PhysicsEngine loaded;
  EXPECT_FALSE(Load(loaded, Save(engine)));
  EXPECT_TRUE(loaded.GetJoints().empty());
  // The refusal comes after the body table has been read: the one body stays, the joint does not.
  EXPECT_EQ(loaded.GetRigidBodyList().size(), 1u);
  engine.RemoveJoint(nail.Get());

  PhysicsEngine other;
  Physics2D::RigidBody* const world = other.GetStaticBody();
  // A null where the static body belongs is refused before anything is replaced, so the engine
  // keeps its own static body and Settings still points to it.
  EXPECT_FALSE(Load(other, Bytes().I32(245).Null().bytes));
  EXPECT_EQ(other.GetStaticBody(), world);
  EXPECT_EQ(Settings::StaticBody, world);
}
