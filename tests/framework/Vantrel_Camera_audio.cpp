#include "DrawablesTestLevel.h"
#include "Math_Vector3.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"

namespace FrameworkTest {
namespace {

using Vantrel::Camera;

// On OpenAL Soft's null driver, where the listener really moves.
class ListenerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
};

TEST_F(ListenerTest, TheLevelUpdatePutsTheListenerAtTheActiveCameraAndItsLayersDepth) {
  Camera* camera = nullptr;
  auto& game = StartLogging(OneLayerFactory("Level0", 3.0f, [&camera](Vantrel::Level&, Vantrel::Layer& layer) {
    camera = AddCamera0(layer);
  }));
  harness->Boot();
  SoundEngine* sound = game.GetSoundEngine();
  ASSERT_TRUE(sound && sound->IsInitialized());
  camera->SetPosition(12.0f, -5.0f);
  harness->RunPass();
  EXPECT_EQ(sound->GetListenerPosition(), Math::Vector3(12.0f, -5.0f, 3.0f));

  // Without a listener camera the listener stays where it was.
  camera->RemoveFromWorld();
  ASSERT_EQ(Camera::GetActiveListener(), nullptr);
  camera->SetPosition(40.0f, 40.0f);
  harness->RunPass();
  EXPECT_EQ(sound->GetListenerPosition(), Math::Vector3(12.0f, -5.0f, 3.0f));
}

}  // namespace
}  // namespace FrameworkTest
