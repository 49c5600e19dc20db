/*
 * Checks who holds the listener role, how a camera is cloned, saved and loaded, and how the
 * keyboard flies it. The role is reached through static calls and outlives a single test, so the
 * plain cases require it to be free before and after, and release it by dropping their handles.
 * The free-fly cases feed keys through passes of a booted level and reset a pose that cameras
 * share. The last case follows the role through a level change and the end of the game.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "ByteImage.h"
#include "Core_File.h"
#include "DrawablesTestLevel.h"
#include "Math_Vector3.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using Vantrel::Camera;

// Every case starts and ends without a listener, so a camera that leaked the
// role from another test would show here.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Camera::GetActiveListener(), nullptr); }
  void TearDown() override { EXPECT_EQ(Camera::GetActiveListener(), nullptr); }
};

// A new camera takes the role only while it is free, so the second one has to ask for it. Removing
// a camera that does not hold the role leaves the holder alone.
TEST_F(CameraTest, TheFirstCameraListensUntilItLeavesTheWorldOrDies) {
  SmartPtr<Camera> first(ENGINE_NEW Camera(45.0f));
  SmartPtr<Camera> second(ENGINE_NEW Camera(45.0f));
  EXPECT_EQ(Camera::GetActiveListener(), first.Get());
  EXPECT_TRUE(first->IsActiveListener());
  EXPECT_FALSE(second->IsActiveListener());

  second->MakeActiveListener();
  EXPECT_EQ(Camera::GetActiveListener(), second.Get());
  first->RemoveFromWorld();
  EXPECT_EQ(Camera::GetActiveListener(), second.Get());

  // A camera out of the world can still take the role; from here only its destruction frees it.
  first->MakeActiveListener();
  first->RemoveFromWorld();  // already out: does nothing, not even release the role
  EXPECT_EQ(Camera::GetActiveListener(), first.Get());
  first = nullptr;
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);

  second->MakeActiveListener();
  second = nullptr;
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

TEST_F(CameraTest, ACloneKeepsTheFieldOfViewAndNeverTakesTheRole) {
  SmartPtr<Camera> source(ENGINE_NEW Camera(45.0f));
  source->SetFOV(70.0f);
  // The source took the role when it was built. It has to give it up first, or a clone that
  // wrongly claims a free role would go unnoticed.
  source->RemoveFromWorld();
  ASSERT_EQ(Camera::GetActiveListener(), nullptr);
  SmartPtr<Camera> copy(source->Clone());
  EXPECT_EQ(copy->GetFOV(), 70.0f);
  EXPECT_EQ(copy->GetEngineCamera()->GetFOV(), 70.0f);
  EXPECT_NE(copy->GetEngineCamera(), source->GetEngineCamera());
  EXPECT_EQ(copy->GetEngineCamera()->GetParent(), copy->GetSceneNode());
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

TEST_F(CameraTest, TheRegistryMakesA45DegreeCamera) {
  SmartPtr<Core::Object> object = Core::CreateObjectByName("Vantrel::Camera");
  auto* camera = dynamic_cast<Camera*>(object.Get());
  ASSERT_NE(camera, nullptr);
  // Creation by name passes no angle, so 45 is the class's own default.
  EXPECT_EQ(camera->GetFOV(), 45.0f);
  EXPECT_STREQ(camera->GetClassName(), "Vantrel::Camera");
}

TEST_F(CameraTest, TheRecordEndsWithTheRemovedFlagAndTheFieldOfViewAndRoundTrips) {
  SmartPtr<Camera> camera(ENGINE_NEW Camera(45.0f));
  camera->SetFOV(60.0f);
  Core::MemoryFile first;
  camera->Save(first);
  const std::vector<std::uint8_t>& bytes = first.GetBuffer().bytes;
  // Five bytes: the flag, 0 because the camera was never removed, then the angle as a 32-bit
  // float.
  const std::vector<std::uint8_t> tail = Testing::ByteImage().U8(0).F32(60.0f).bytes;
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  // Built with 45, so the 60 checked below can only come from the record.
  SmartPtr<Camera> loaded(ENGINE_NEW Camera(45.0f));
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetFOV(), 60.0f);
  EXPECT_EQ(loaded->GetEngineCamera()->GetFOV(), 60.0f);
  Core::MemoryFile second;
  loaded->Save(second);
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
}

TEST_F(CameraTest, TheListenerIsSavedAsAReferenceAndTakenBackOnLoad) {
  SmartPtr<Camera> first(ENGINE_NEW Camera(45.0f));
  SmartPtr<Camera> second(ENGINE_NEW Camera(45.0f));
  second->MakeActiveListener();
  Core::MemoryFile file;
  file.WriteObject(first.Get());
  Camera::SaveActiveListener(file);
  // Moves the role away after saving, so the load has to replace a current holder.
  first->MakeActiveListener();

  auto reader = std::make_unique<Core::MemoryFile>(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  SmartPtr<Core::Object> readFirst(reader->ReadObject());
  Camera::LoadActiveListener(*reader);
  EXPECT_FALSE(reader->HasFailed());
  ASSERT_NE(Camera::GetActiveListener(), nullptr);
  EXPECT_NE(Camera::GetActiveListener(), readFirst.Get());
  EXPECT_NE(Camera::GetActiveListener(), second.Get());
  EXPECT_EQ(Camera::GetActiveListener()->GetFOV(), 45.0f);
  // Whoever holds the loaded listener last takes the role with it.
  SmartPtr<Core::Object> loadedListener(Camera::GetActiveListener());
  // The reader goes first so that the handle is the last owner and clearing it destroys the
  // camera.
  reader.reset();
  loadedListener = nullptr;
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

TEST_F(CameraTest, AListenerReferenceToAnotherClassFailsAndLeavesNone) {
  SmartPtr<Camera> camera(ENGINE_NEW Camera(45.0f));
  SmartPtr<Vantrel::Viewport> notACamera(ENGINE_NEW Vantrel::Viewport());
  Core::MemoryFile file;
  file.WriteObject(notACamera.Get());
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  // The camera above holds the role at this point; the failed load takes it away rather than
  // keeping the old holder.
  Camera::LoadActiveListener(reader);
  EXPECT_TRUE(reader.HasFailed());
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

// The forward direction a scene-node transform gives.
Math::Vector3 Forward(const Math::Matrix4x4& m) {
  // Subtracting the transformed origin cancels the translation and leaves the rotated direction.
  Math::Vector3 d = m * Math::Vector3(0.0f, 0.0f, -1.0f) - m * Math::Vector3(0.0f, 0.0f, 0.0f);
  d.Normalize();
  return d;
}

// Both vectors must have unit length. Rounding can push the dot product just past 1, where acos
// gives NaN, hence the clamp. A dot of about 0.99756 gives 4 degrees.
float DegreesBetween(const Math::Vector3& a, const Math::Vector3& b) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
  return std::acos(std::min(1.0f, std::max(-1.0f, dot))) * 57.29578f;
}

// The pose is static and survives the camera, so it is reset on both sides of each case.
class FreeFlyTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Camera::ResetFreeFlyPose();
    StartLogging(LoggingFactory(1));
    harness->Boot();
    // A new level's keyboard waits for all keys up once before it reads any.
    harness->RunPass();
    camera = ENGINE_NEW Camera(45.0f);
  }
  void TearDown() override {
    camera = nullptr;
    Camera::ResetFreeFlyPose();
    FrameworkTest::TearDown();
  }
  // One pass with only `key` held (none for -1), then one move of the control.
  Math::Matrix4x4 StepWith(int key) {
    // Keys are set before the pass, so that the pass takes them in before the control reads them.
    harness->ReleaseAllKeys();
    if (key >= 0) harness->PressKey(key);
    harness->RunPass();
    camera->UpdateFromKeyboard();
    return camera->GetSceneNode()->GetLocalTransform();
  }
  static Math::Vector3 Origin(const Math::Matrix4x4& m) { return m * Math::Vector3(0.0f, 0.0f, 0.0f); }

  SmartPtr<Camera> camera;
};

// The call that sees the key still returns the old direction; the next one, with no key held,
// shows the 4 degree turn. Turning leaves the position at the origin.
TEST_F(FreeFlyTest, ATurnShowsFromTheNextCall) {
  constexpr int KeyW = 75;
  const Math::Vector3 ahead(0.0f, 0.0f, -1.0f);
  EXPECT_EQ(Forward(StepWith(KeyW)), ahead);
  EXPECT_NEAR(DegreesBetween(Forward(StepWith(-1)), ahead), 4.0f, 1e-3f);
  EXPECT_EQ(Origin(StepWith(-1)), Math::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(FreeFlyTest, AMoveShowsAtOnceAndRPutsThePoseBack) {
  constexpr int KeyUp = 33;
  constexpr int KeyR = 70;
  constexpr int KeyRight = 34;
  EXPECT_EQ(Origin(StepWith(KeyUp)), Math::Vector3(0.0f, 0.0f, -4.0f));
  StepWith(KeyRight);
  // This step still shows the turn made by the previous key; the reset direction appears one call
  // later.
  const Math::Matrix4x4 turned = StepWith(KeyR);
  EXPECT_NEAR(DegreesBetween(Forward(turned), Math::Vector3(0.0f, 0.0f, -1.0f)), 4.0f, 1e-3f);
  const Math::Matrix4x4 reset = StepWith(-1);
  EXPECT_EQ(Origin(reset), Math::Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(Forward(reset), Math::Vector3(0.0f, 0.0f, -1.0f));
}

// The camera's layer gives the listener's depth; a level change takes the
// old camera out of the world and the new level's first camera listens.
TEST_F(FrameworkTest, TheLevelsCameraListensAndALevelChangeHandsTheRoleOver) {
  Camera* built = nullptr;
  int builds = 0;
  // Each build overwrites the pointer, so after the change it names the new level's camera and the
  // same comparison proves the handover.
  auto& game = StartLogging(OneLayerFactory("Level0", 3.0f, [&](Vantrel::Level&, Vantrel::Layer& layer) {
    built = AddCamera0(layer);
    ++builds;
  }));
  harness->Boot();
  ASSERT_EQ(builds, 1);
  EXPECT_EQ(Camera::GetActiveListener(), built);
  game.GoToLevel(0.0);
  harness->RunPasses(2);
  ASSERT_EQ(builds, 2);
  EXPECT_EQ(Camera::GetActiveListener(), built);
  harness.reset();
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

}  // namespace
}  // namespace FrameworkTest
