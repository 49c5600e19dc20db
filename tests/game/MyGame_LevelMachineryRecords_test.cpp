/*
 * Checks that level machinery objects survive being saved, reloaded and cloned in the middle of
 * their run. A fixture plays a small scene until its switch and cameras are in mid-action and sets
 * the pillar's machine by hand. The tests then turn the layer or single objects into bytes in
 * memory, build second objects from them or by cloning, and compare these with the ones still in
 * play. Nothing steps the level after the setup, so the live objects stay valid as the reference.
 * The forcefield needs no level and is compared with a plain particle system run from the same
 * seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core_File.h"
#include "Core_Random.h"
#include "LevelMachineryTestSupport.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_CameraEndLvlClass.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_CollectClass.h"
#include "MyGame_ForcefieldClass.h"
#include "MyGame_HingeClass.h"
#include "MyGame_PillarClass.h"
#include "MyGame_SwitchClass.h"
#include "MyGame_WeightPlatformClass.h"
#include "Vantrel_ParticleEmitter.h"

namespace MyGameTest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses WriteObject, not Save, because ReadObject has to recreate the object from these bytes
// without being told its class. Bytes from Save are only fit for Load on an object that already
// exists.
Bytes Record(Core::Object* object) {
  Core::MemoryFile file;
  file.WriteObject(object);
  return file.GetBuffer().bytes;
}

// One of each class of the level machinery in "layer1" of "Level_2", each
// machine stopped somewhere in its run.
class MachineryRecordTest : public LevelMachineryTest {
 protected:
  void SetUp() override {
    LevelMachineryTest::SetUp();
    PusherScene::Options options;
    options.pusher = false;
    Play(
        "Level_2",
        [](MyLevelFactory& factory, int layer) {
          // The callback is told which layer is being filled; without this return the objects
          // would also be added on its calls for other layers.
          if (layer != 1) return;
          Vantrel::Layer& l1 = *factory.layer1;
          auto* plate = SwitchClass::SwitchClassFromAnimations({PusherScene::PusherAnimations()[0]});
          PusherScene::AddBlock(factory, l1, plate, "switch", 0.0f, -200.0f, 40.0f, 8.0f, 0.0f,
                                plate->GetFramesCount(0));
          // Shares the plate's x and stands 27 units from it in y, so this is the weight that
          // presses the switch until SetUp moves it away.
          PusherScene::AddBlock(factory, l1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, -173.0f, 20.0f, 20.0f);
          AddBody(l1, PillarClass::PillarClassFromAnimations({PusherScene::PusherAnimations()[0]}), "pillar",
                  -500.0f, -300.0f);
          AddBody(l1, CollectClass::CollectClassFromAnimations({PusherScene::PusherAnimations()[0]}), "photo", 300.0f,
                  0.0f);
          AddBody(l1, ENGINE_NEW ChainPlatformClass(PusherScene::PusherAnimations()), "chainPlat", -300.0f, 100.0f);
          AddBody(l1, ENGINE_NEW HingeClass(PusherScene::PusherAnimations()), "hinge", 100.0f, 100.0f);
          AddBody(l1, ENGINE_NEW WeightPlatformClass(PusherScene::PusherAnimations()), "weightPlat1", 200.0f,
                  -100.0f, 500.0f);
          auto* end = ENGINE_NEW CameraEndLvlClass(45.0f);
          end->SetName("endCamera");
          end->SetPosition(-238.0f, 0.0f);
          l1.AddGameObject(end);
          auto* alt = ENGINE_NEW CameraAltEndLvlClass(45.0f);
          alt->SetName("altCamera");
          alt->SetPosition(238.0f, 0.0f);
          l1.AddGameObject(alt);
        },
        options);
    // Set before the steps because altCamera must have reached state 1 by their end. True also
    // differs from what a fresh clone holds, so a reload that dropped the flag would show.
    Find<CameraAltEndLvlClass>("altCamera")->panAllowed = true;
    // The switch pressed and 0.05 s into its release, both cameras panning.
    Steps(70);
    // Taking the box away starts the release. The steps after it must stay few: the switch has to
    // be still in Down with its transition's clock above zero, which the reload test asserts
    // first.
    Place(*Find<Vantrel::Sprite>("box1"), 0.0f, 300.0f);
    Steps(4);
    // The pillar's machine is put mid-run by writing its fields, and only after the last step,
    // since a later update could overwrite them. The value 0.75 is exact in binary, so the
    // equality checks need no tolerance.
    Vantrel::StateMachine<PillarClass>& idle = *Find<PillarClass>("pillar")->GetPillarSM();
    idle.currentState = 1;
    idle.timeInState = 0.75f;
    idle.firstUpdate = 0;
  }
  Vantrel::Layer& Layer1() const { return *game->GetCurrentLevel()->GetLayer(1); }
};

// The owner is passed separately because it is the one thing that must differ from the source: a
// copied machine still pointing at the source's owner would drive the wrong object. The sizes are
// asserted before the loops index both machines. A failed assertion leaves only this helper, and
// the calling test goes on.
template <typename T, typename Machine>
void ExpectSameMachine(const Machine& loaded, const Machine& source, const T* owner) {
  EXPECT_EQ(loaded.GetOwner(), owner);
  EXPECT_EQ(loaded.currentState, source.currentState);
  EXPECT_EQ(loaded.timeInState, source.timeInState);
  EXPECT_EQ(loaded.firstUpdate, source.firstUpdate);
  ASSERT_EQ(loaded.states.size(), source.states.size());
  for (std::size_t i = 0; i < loaded.states.size(); ++i) {
    EXPECT_EQ(loaded.states[i]->name, source.states[i]->name);
    ASSERT_EQ(loaded.states[i]->transitions.size(), source.states[i]->transitions.size());
    for (std::size_t k = 0; k < loaded.states[i]->transitions.size(); ++k) {
      EXPECT_EQ(loaded.states[i]->transitions[k].elapsedTime, source.states[i]->transitions[k].elapsedTime);
    }
  }
}

// Saved with its layer, as a saved level holds them: read back, the layer
// writes the same bytes, and every machine calls the object it was read into.
TEST_F(MachineryRecordTest, TheLayerReloadsToTheSameBytesWithItsMachinesMidRun) {
  const SwitchClass& plate = *Find<SwitchClass>("switch");
  // These assertions guard the setup: with machines at rest, a reload that lost state and clocks
  // could still compare equal.
  ASSERT_EQ(plate.GetSwitchSM()->currentState, SwitchClass::Down);
  ASSERT_GT(plate.GetSwitchSM()->states[SwitchClass::Down]->transitions[0].elapsedTime, 0.0f);
  ASSERT_EQ(Find<EndingCamera>("endCamera")->GetCameraSM()->currentState, 1);
  ASSERT_EQ(Find<EndingCamera>("altCamera")->GetCameraSM()->currentState, 1);

  const Bytes first = Record(&Layer1());
  Core::MemoryFile reader(first.data(), static_cast<int>(first.size()));
  const Core::SmartPtr<Vantrel::Layer> layer(dynamic_cast<Vantrel::Layer*>(reader.ReadObject()));
  ASSERT_FALSE(reader.HasFailed());
  ASSERT_NE(layer, nullptr);
  // Bytes left over would mean that some object read less than it wrote, even if no read had
  // failed.
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(Record(layer.Get()), first);

  // Equal bytes cannot show which object a pointer leads to, so owners and links are checked on
  // the loaded objects themselves.
  const auto* loadedSwitch = layer->FindObjectByName<SwitchClass>("switch");
  ASSERT_NE(loadedSwitch, nullptr);
  ExpectSameMachine(*loadedSwitch->GetSwitchSM(), *plate.GetSwitchSM(), loadedSwitch);
  const auto* loadedPillar = layer->FindObjectByName<PillarClass>("pillar");
  ASSERT_NE(loadedPillar, nullptr);
  ExpectSameMachine(*loadedPillar->GetPillarSM(), *Find<PillarClass>("pillar")->GetPillarSM(), loadedPillar);
  for (const char* name : {"endCamera", "altCamera"}) {
    const auto* loaded = layer->FindObjectByName<EndingCamera>(name);
    ASSERT_NE(loaded, nullptr) << name;
    // Both cameras are looked up through their shared base, so only the class name tells whether
    // each came back as its own kind.
    EXPECT_STREQ(loaded->GetClassName(), Find<EndingCamera>(name)->GetClassName());
    ExpectSameMachine(*loaded->GetCameraSM(), *Find<EndingCamera>(name)->GetCameraSM(), loaded);
  }
  for (const char* name : {"photo", "chainPlat", "hinge", "weightPlat1"}) {
    const Vantrel::GameObject* loaded = layer->FindObjectByName<Vantrel::GameObject>(name);
    ASSERT_NE(loaded, nullptr) << name;
    EXPECT_STREQ(loaded->GetClassName(), Find<Vantrel::GameObject>(name)->GetClassName());
  }
  // The own fields come back as they were, no OnStart needed, and the
  // switch's pillar is the pillar read with it.
  EXPECT_EQ(loadedSwitch->pressed, plate.pressed);
  // Compared by address: the link must lead to the pillar inside the reloaded layer, not to the
  // one still in play.
  EXPECT_EQ(loadedSwitch->firstPillar.Get(), loadedPillar);
  EXPECT_EQ(loadedPillar->home.y, Find<PillarClass>("pillar")->home.y);
  const auto& photo = *Find<CollectClass>("photo");
  const auto* loadedPhoto = layer->FindObjectByName<CollectClass>("photo");
  EXPECT_EQ(loadedPhoto->baseY, photo.baseY);
  EXPECT_EQ(loadedPhoto->bobStep, photo.bobStep);
  EXPECT_EQ(loadedPhoto->sinking, photo.sinking);
  const auto& scale = *Find<WeightPlatformClass>("weightPlat1");
  const auto* loadedScale = layer->FindObjectByName<WeightPlatformClass>("weightPlat1");
  EXPECT_EQ(loadedScale->homeX, scale.homeX);
  EXPECT_EQ(loadedScale->pusherSpeed, scale.pusherSpeed);
  const auto& camera = *Find<CameraAltEndLvlClass>("altCamera");
  const auto* loadedCamera = layer->FindObjectByName<CameraAltEndLvlClass>("altCamera");
  EXPECT_EQ(loadedCamera->panAllowed, camera.panAllowed);
  EXPECT_EQ(loadedCamera->dialogueText, camera.dialogueText);
}

// The record is the base's, then (where there is one) the machine's, then
// the class's own fields.
TEST_F(MachineryRecordTest, RecordsAreTheBaseRecordThenTheMachineThenTheOwnFields) {
  // Compares only the front of the record. With a base of 100 bytes and a machine of 20, the first
  // 120 must match and the whole must be longer than 120, so the class has to add at least one
  // byte of its own. What those last bytes hold is left to the reload test.
  const auto expectSplit = [](Core::Object& whole, const Bytes& base, Core::Object* machine) {
    Core::MemoryFile all;
    whole.Save(all);
    Bytes expected = base;
    if (machine) {
      Core::MemoryFile tail;
      machine->Save(tail);
      expected.insert(expected.end(), tail.GetBuffer().bytes.begin(), tail.GetBuffer().bytes.end());
    }
    const Bytes& bytes = all.GetBuffer().bytes;
    // Has to be an assertion, since the range built below would run past the end of a shorter
    // record.
    ASSERT_GT(bytes.size(), expected.size()) << whole.GetClassName();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
        << whole.GetClassName();
  };
  const auto spriteRecord = [](Vantrel::Sprite& sprite) {
    Core::MemoryFile file;
    // The qualified name switches off virtual dispatch. A plain Save call would run the derived
    // class's version and return the whole record as its own base.
    sprite.Vantrel::Sprite::Save(file);
    return file.GetBuffer().bytes;
  };
  auto& plate = *Find<SwitchClass>("switch");
  expectSplit(plate, spriteRecord(plate), plate.GetSwitchSM());
  auto& pillar = *Find<PillarClass>("pillar");
  expectSplit(pillar, spriteRecord(pillar), pillar.GetPillarSM());
  for (const char* name : {"photo", "chainPlat", "hinge", "weightPlat1"}) {
    auto& sprite = *Find<Vantrel::Sprite>(name);
    expectSplit(sprite, spriteRecord(sprite), nullptr);
  }
  auto& camera = *Find<EndingCamera>("altCamera");
  Core::MemoryFile cameraBase;
  // The cameras derive from Camera, not Sprite, so their base record is taken here by the same
  // qualified call.
  camera.Vantrel::Camera::Save(cameraBase);
  expectSplit(camera, cameraBase.GetBuffer().bytes, camera.GetCameraSM());
}

// A clone has its own copy of the machine, in the same state, calling the clone.
TEST_F(MachineryRecordTest, ClonesCarryTheirOwnMachines) {
  auto& plate = *Find<SwitchClass>("switch");
  const Core::SmartPtr<SwitchClass> switchClone(plate.Clone());
  EXPECT_NE(switchClone->GetSwitchSM(), plate.GetSwitchSM());
  ExpectSameMachine(*switchClone->GetSwitchSM(), *plate.GetSwitchSM(), switchClone.Get());
  // Unlike a reload, a clone takes over the machine but not these fields: the link to the pillar
  // is empty until something sets it.
  EXPECT_FALSE(switchClone->pressed);
  EXPECT_EQ(switchClone->firstPillar, nullptr);

  auto& pillar = *Find<PillarClass>("pillar");
  const Core::SmartPtr<PillarClass> pillarClone(pillar.Clone());
  ExpectSameMachine(*pillarClone->GetPillarSM(), *pillar.GetPillarSM(), pillarClone.Get());
  // The source was placed at x -500, so zero shows that the home position was not copied.
  EXPECT_EQ(pillarClone->home.x, 0.0f);

  auto& camera = *Find<CameraAltEndLvlClass>("altCamera");
  const Core::SmartPtr<CameraAltEndLvlClass> cameraClone(camera.Clone());
  ExpectSameMachine(*cameraClone->GetCameraSM(), *camera.GetCameraSM(), static_cast<EndingCamera*>(cameraClone.Get()));
  EXPECT_FALSE(cameraClone->panAllowed);
  // The clone's machine moves the clone alone.
  const float x = camera.GetPositionX();
  // The machine is updated directly, so nothing else can move either camera. In state 1 one step
  // of 1/60 s shifts the clone by one unit towards smaller x, even though its panAllowed is false.
  cameraClone->GetCameraSM()->Update(1.0f / 60.0f);
  EXPECT_EQ(cameraClone->GetPositionX(), x - 1.0f);
  EXPECT_EQ(camera.GetPositionX(), x);

  for (const char* name : {"photo", "chainPlat", "hinge", "weightPlat1"}) {
    Vantrel::Sprite& source = *Find<Vantrel::Sprite>(name);
    const Core::SmartPtr<Vantrel::GameObject> clone(source.Clone());
    EXPECT_STREQ(clone->GetClassName(), source.GetClassName());
  }
}

// The forcefield is a particle system whose particles move as any other's.
TEST(ForcefieldClassTest, ItsParticlesMoveAsAPlainSystemsAndItsRecordRoundTrips) {
  const Core::SmartPtr<Vantrel::ParticleSystem> plain(
      Vantrel::ParticleSystem::ParticleSystemFromTexture("no texture", 20, 32.0f, Math::Vector2D(0.0f, -9.0f)));
  plain->SetEmissionRate(300.0f, 600.0f);
  plain->SetParticleSpeed(10.0f, 40.0f);
  plain->SetParticleLifeTime(0.2f, 0.5f);
  Core::MemoryFile settings;
  plain->Save(settings);
  const Core::SmartPtr<ForcefieldClass> field(
      dynamic_cast<ForcefieldClass*>(Core::CreateObjectByName("ForcefieldClass")));
  ASSERT_NE(field, nullptr);
  Core::MemoryFile reader(settings.GetBuffer().bytes.data(), static_cast<int>(settings.GetBuffer().bytes.size()));
  // Loading the plain system's record gives both systems the same settings, and shows that the
  // forcefield accepts a record written by its base class.
  field->Load(reader);
  ASSERT_FALSE(reader.HasFailed());
  // Cloned before either system runs, so the clone starts from the same untouched state as the
  // plain one.
  const Core::SmartPtr<ForcefieldClass> clone(field->Clone());

  const auto run = [](Vantrel::ParticleSystem& system) {
    // Both runs draw from the shared generator, so it is seeded anew for each; otherwise the
    // second would continue the first one's sequence. The 30 steps add up to 0.5 s, the longest
    // lifetime set above.
    Core::SeedRand(7);
    for (int step = 0; step < 30; ++step) system.Update(1.0f / 60.0f);
    std::vector<float> state;
    for (const Vantrel::ParticleSystem::Particle& p : system.GetParticles()) {
      state.insert(state.end(), {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.age, p.lifetime,
                                 static_cast<float>(p.alive)});
    }
    return state;
  };
  const std::vector<float> expected = run(*plain);
  // Seven floats for each of the 20 particles make 140. The list holds dead particles too, which
  // is why the alive flag is part of the state.
  ASSERT_EQ(expected.size(), 20u * 7u);
  EXPECT_EQ(run(*clone), expected);
  EXPECT_STREQ(clone->GetClassName(), "ForcefieldClass");
  Core::MemoryFile again;
  again.WriteObject(clone.Get());
  Core::MemoryFile back(again.GetBuffer().bytes.data(), static_cast<int>(again.GetBuffer().bytes.size()));
  const Core::SmartPtr<Core::Object> loaded(back.ReadObject());
  ASSERT_NE(dynamic_cast<ForcefieldClass*>(loaded.Get()), nullptr);
  // Writing the reloaded object again must give the same bytes, now with particles in flight after
  // the run.
  EXPECT_EQ(Record(loaded.Get()), again.GetBuffer().bytes);
}

}  // namespace
}  // namespace MyGameTest
