#include "FrameworkTestGame.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"

namespace FrameworkTest {
namespace {

using ::testing::ElementsAre;

// The game's sound engine on OpenAL Soft's null driver: a real device, a
// real update thread, nothing audible.
class GameSoundTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
};

TEST_F(GameSoundTest, TheGameOpensTheSoundEngineWithItsThreadAndDistanceModel) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  SoundEngine* sound = game.GetSoundEngine();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->IsInitialized());
  EXPECT_EQ(sound->GetUpdateInterval(), 30);
  EXPECT_EQ(sound->GetDistanceModel(), 2);
}

TEST_F(GameSoundTest, TheMasterVolumeIsClampedToZeroToTen) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  const std::pair<float, float> cases[] = {{12.0f, 10.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {10.0f, 10.0f}, {0.0f, 0.0f}};
  for (const auto& [asked, expected] : cases) {
    EXPECT_TRUE(game.SetMasterVolume(asked)) << asked;
    EXPECT_EQ(game.GetMasterVolume(), expected) << asked;
    EXPECT_EQ(game.GetSoundEngine()->GetListenerGain(), expected) << asked;
  }
}

TEST_F(GameSoundTest, ALevelChangeDestroysEverySoundSourceBeforeTheNextLevelIsBuilt) {
  LoggingGame& game = StartLogging(LoggingFactory(2));
  auto* factory = static_cast<Harness::TestLevelFactory*>(game.GetLevelFactory());
  auto sources = [] { return std::to_string(Vantrel::Game::GetInstance()->GetSoundEngine()->GetSourceCount()); };
  factory->onReset = [&] { Log("ResetLevelObjects sources=" + sources()); };
  harness->Boot();
  ASSERT_GT(game.GetSoundEngine()->GetSourceCount(), 0u);
  game.GoToNextLevel();
  CallLog().clear();
  game.onUpdate = {};
  harness->RunPass();
  EXPECT_THAT(LogWithout({"OnUpdate", "Level::Update", "OnPostCollision", "CreateLevel", "OnStart"}),
              ElementsAre("OnEnd 0", "ResetLevelObjects sources=0"));
}

// The sound engine's thread keeps real time and leaves the manual clock to
// the harness, so every step still lasts exactly one sixtieth.
TEST_F(GameSoundTest, TheSoundThreadDoesNotMoveTheHarnessClock) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  harness->Boot();
  harness->RunPasses(120);
  ASSERT_EQ(game.dts.size(), 120u);
  for (float dt : game.dts) ASSERT_EQ(dt, 1.0f / 60.0f);
}

}  // namespace
}  // namespace FrameworkTest
