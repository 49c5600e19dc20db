// Physics records from outside input. The first byte picks a physics class
// whose Load reads the rest directly (no reference head, so the fuzzer need
// not guess class names), or one of the plain records bodies are made of. An
// accepted record survives a save and load unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Core_File.h"
#include "FuzzSupport.h"
#include "PhysicsSeeds.h"
#include "Physics_Engine.h"
#include "Physics_FreeIdPool.h"
#include "Physics_MassProperties.h"

using Fuzz::Bytes;

namespace {

// The selector byte, modulo SelectorCount, indexes this table or names one of
// the selectors after it.
constexpr const char* ClassNames[] = {
    "Physics2D::PhysicsEngine",
    "Physics2D::RigidBody",
    "Physics2D::ConstantForce",
    "Physics2D::GravityForce",
    "Physics2D::DragForce",
    "Physics2D::JointNail",
    "Physics2D::JointHinge",
    "Physics2D::JointSpring",
    "Physics2D::JointSlider",
    "Physics2D::JointFixed",
    "Physics2D::JointAngularMotor",
    "Physics2D::Contact",
    "Physics2D::ODESolverEuler",
    "Physics2D::ODESolverHeun",
    "Physics2D::ODESolverRungeKuttaN4",
};
constexpr std::size_t ClassCount = sizeof(ClassNames) / sizeof(ClassNames[0]);
constexpr std::uint8_t FreeIdPoolSelector = ClassCount;
constexpr std::uint8_t MassPropertiesSelector = ClassCount + 1;
constexpr std::uint8_t EngineStepSelector = ClassCount + 2;
constexpr std::size_t SelectorCount = ClassCount + 3;

// An accepted world keeps the rules of its structure, loaded and after every step.
void CheckValid(const Physics2D::PhysicsEngine& engine) {
  std::string reason;
  if (engine.Validate(&reason)) return;
  std::fprintf(stderr, "%s\n", reason.c_str());
  Fuzz::Fail("an accepted physics engine breaks the rules of its structure");
}

void ExerciseObject(const char* className, Core::MemoryFile& file) {
  const Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(className));
  if (!object) Fuzz::Fail("a physics class is not registered");
  object->Load(file);
  if (file.HasFailed()) return;
  if (const auto* engine = dynamic_cast<const Physics2D::PhysicsEngine*>(object.Get())) CheckValid(*engine);
  Fuzz::CheckObjectRoundTrip(object.Get());
}

constexpr std::uint32_t MaximumSteppedAccuracy = 1000;

// What a game does with an engine it has read: runs the next steps.
void ExerciseEngineStep(Core::MemoryFile& file) {
  const Core::SmartPtr<Physics2D::PhysicsEngine> engine(ENGINE_NEW Physics2D::PhysicsEngine());
  engine->Load(file);
  if (file.HasFailed()) return;
  // The record may carry any solver iteration count the setter takes, up to
  // billions of sweeps a step (the setter allows it); for the steps here it
  // is held to a count a level might ask for, so the search looks past it.
  if (engine->GetAccuracy() > MaximumSteppedAccuracy) engine->SetAccuracy(MaximumSteppedAccuracy);
  CheckValid(*engine);
  for (int step = 0; step < 2; ++step) {
    engine->Update(1.0f / 60.0f);
    engine->PostCollisionUpdate(1.0f / 60.0f);
    CheckValid(*engine);
  }
}

template <typename T>
void ExerciseRecord(Core::MemoryFile& file) {
  T record;
  record.Load(file);
  if (file.HasFailed()) return;
  Fuzz::CheckRoundTrip(record, [](T& again, Core::MemoryFile& in) {
    again.Load(in);
    return !in.HasFailed();
  });
}

std::uint8_t SelectorOf(const char* className) {
  for (std::size_t i = 0; i < ClassCount; ++i) {
    if (std::strcmp(ClassNames[i], className) == 0) return static_cast<std::uint8_t>(i);
  }
  Fuzz::Fail("a seed of a class the target does not know");
}

Fuzz::Seeds MakeSeeds() {
  Fuzz::ResetPhysicsSettings();
  Fuzz::Seeds seeds;
  {
    Fuzz::PhysicsWorld world;
    Physics2D::PhysicsEngine& engine = world.engine;
    const auto add = [&seeds](const std::string& name, Core::Object* object) {
      seeds.push_back(Fuzz::Selected(name, SelectorOf(object->GetClassName()), Fuzz::ObjectData(object)));
    };
    add("engine", &engine);
    seeds.push_back(Fuzz::Selected("engine_step", EngineStepSelector, Fuzz::ObjectData(&engine)));
    int n = 0;
    for (const auto& body : engine.GetRigidBodyList()) {
      if (!body) continue;
      const std::string id = std::to_string(++n);
      add("body" + id, body.Get());
      if (Physics2D::ODESolver* integrator = body->GetVelocityIntegrator()) add("integrator" + id, integrator);
    }
    for (const auto& joint : engine.GetJoints()) add("joint" + std::to_string(++n), joint.Get());
    for (const auto& contact : engine.GetContacts()) add("contact" + std::to_string(++n), contact.Get());
    Physics2D::FreeIdPool ids;
    for (int id = 1; id < 5; ++id) ids.Push(id);
    seeds.push_back(Fuzz::Selected("free_ids", FreeIdPoolSelector, Fuzz::SaveBytes(ids)));
    Physics2D::MassProperties mass(2.0f, 3.0f, Math::Point2D(0.5f, -0.5f));
    seeds.push_back(Fuzz::Selected("mass", MassPropertiesSelector, Fuzz::SaveBytes(mass)));
  }
  // Forces on their own (the world holds them only inside body records) and
  // a contact (the world's last only while a step runs).
  for (Core::Object* force : {static_cast<Core::Object*>(ENGINE_NEW Physics2D::ConstantForce(Math::Vector2D(1, 2), 3)),
                              static_cast<Core::Object*>(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0, -1), 9.8f)),
                              static_cast<Core::Object*>(ENGINE_NEW Physics2D::DragForce(0.25f, 0.5f)),
                              static_cast<Core::Object*>(ENGINE_NEW Physics2D::Contact(
                                  Math::Point2D(1, 2), Math::Vector2D(0, 2), Math::Point2D(3, 4),
                                  Math::Point2D(5, 6), 0.5f, 0.3f, 0.5f, 1))}) {
    const Core::SmartPtr<Core::Object> held(force);
    seeds.push_back(Fuzz::Selected(force->GetClassName() + 11, SelectorOf(force->GetClassName()),
                                   Fuzz::ObjectData(force)));
  }
  Fuzz::ResetPhysicsSettings();
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Fuzz::ResetPhysicsSettings();
  Core::MemoryFile file = Fuzz::Reader(data + 1, size - 1);
  const std::size_t selector = data[0] % SelectorCount;
  if (selector < ClassCount) {
    ExerciseObject(ClassNames[selector], file);
  } else if (selector == EngineStepSelector) {
    ExerciseEngineStep(file);
  } else if (selector == FreeIdPoolSelector) {
    ExerciseRecord<Physics2D::FreeIdPool>(file);
  } else {
    ExerciseRecord<Physics2D::MassProperties>(file);
  }
  Fuzz::ResetPhysicsSettings();
  return 0;
}
