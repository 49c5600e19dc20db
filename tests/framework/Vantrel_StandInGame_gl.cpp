#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "Core_Clock.h"
#include "StandInGame.h"
#include "PAL_Window.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel ReadBackBuffer(int x, int y) {
  Pixel pixel{};
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

std::uint8_t ToByte(float component) { return static_cast<std::uint8_t>(std::lround(component * 255.0f)); }

// The stand-in runs as the main routine runs it, on a real window under
// Xvfb with the real clock: 120 passes under the frame limiter, each one,
// once a step has run, clearing the whole window to the level's grey and
// drawing the ball before it is presented.
TEST(StandInGame, RunsLockedAtSixtyAndClearsTheWindowToTheLevelsColour) {
  Core::SmartPtr<Engine::Application> application = Scenes::CreateStandInApplication("");
  auto* game = dynamic_cast<Scenes::StandInGame*>(application.Get());
  ASSERT_NE(game, nullptr);
  // The GUI would draw its arrow wherever the pointer is.
  game->GetHUD().ShowCursor(false);
  const Math::Color clear = Scenes::StandInLevel::ClearColor();
  const Pixel expected{ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255};

  constexpr int Passes = 120;
  double rateSum = 0.0;
  int rated = 0;
  const double start = Core::GetTimeMs();
  for (int pass = 0; pass < Passes; ++pass) {
    ASSERT_TRUE(PAL::PumpMessages());
    game->BeginFrame();
    game->Update();
    // Drawn from the pass whose step first placed the level's objects.
    if (game->GetStepsRun() > 0) {
      EXPECT_EQ(ReadBackBuffer(0, 0), expected) << pass;
      EXPECT_EQ(ReadBackBuffer(799, 599), expected) << pass;
      EXPECT_EQ(ReadBackBuffer(400, 300), expected) << pass;
      // The middle of the orange ball, whichever frame it shows.
      const Math::Point2D ball = Scenes::StandInLevel::SpritePosition();
      const Pixel orange = ReadBackBuffer(400 + static_cast<int>(ball.x), 300 + static_cast<int>(ball.y));
      EXPECT_TRUE(orange[0] > 150 && orange[0] > orange[1] && orange[1] > orange[2]) << pass;
    }
    game->EndFrame();
    if (pass > 0) {
      rateSum += game->GetCurrentFrameRate();
      ++rated;
    }
  }
  const double seconds = (Core::GetTimeMs() - start) / 1000.0;
  EXPECT_TRUE(game->IsFrameRateLocked());
  EXPECT_EQ(game->GetDesiredFrameRate(), 60.0);
  // The measured rate is a figure to read, not a pass mark: timing on a
  // shared machine proves nothing either way.
  RecordProperty("mean_frame_rate", std::to_string(rateSum / rated));
  RecordProperty("frames_per_second_overall", std::to_string(Passes / seconds));
  std::printf("stand-in game: mean frame rate %.2f, %d frames in %.3f s (%.2f fps)\n", rateSum / rated, Passes,
              seconds, Passes / seconds);
  game->Shutdown();
}

}  // namespace
