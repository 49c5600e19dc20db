// Plays a route file on the headless game for authoring: the pusher's pose
// every ten steps, then the outcome; any further names are objects whose
// positions (a text's words) are printed beside the pusher's. What the game
// reports (a file it could not use) goes to standard error.
//   route_run [--pass MS | --jitter SEED] [--by-pass] <level name> <route file> [object name...]
// --pass plays passes of MS milliseconds, --jitter passes of 14 to 40 ms
// drawn from SEED; the events then go to the steps they name, or with
// --by-pass before the first pass at or after their moment, as a player's.
// The line before the outcome holds the determinism hashes, one every 60 steps.
// The printed lines call a step a "frame": route authors and the
// damaged-resources test read this output word for word, so its words stay.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core_Core.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Report.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

int main(int argc, char** argv) {
  std::function<double()> passLength;
  Route::Runner::Timing timing = Route::Runner::Timing::ByStep;
  for (; argc > 1 && argv[1][0] == '-' && argv[1][1] == '-'; --argc, ++argv) {
    const std::string option = argv[1];
    if (option == "--by-pass") {
      timing = Route::Runner::Timing::ByPass;
      continue;
    }
    if (argc < 3 || (option != "--pass" && option != "--jitter")) {
      argc = 0;
      break;
    }
    const double value = std::atof(argv[2]);
    if (option == "--pass") {
      passLength = [value] { return value; };
    } else {
      passLength = Route::JitteredPasses(static_cast<std::uint32_t>(value));
    }
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: route_run [--pass MS | --jitter SEED] [--by-pass] <level name> <route file> [object name...]\n");
    return 2;
  }
  std::string error;
  const auto events = Route::ReadFile(argv[2], &error);
  if (!events) {
    std::fprintf(stderr, "route_run: %s\n", error.c_str());
    return 2;
  }
  const std::filesystem::path documents =
      std::filesystem::temp_directory_path() / ("route_run documents " + std::to_string(::getpid()));
  // Headless, as the tests run the game; reports go to standard error.
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  const std::vector<std::string> watched(argv + 3, argv + argc);
  Route::Outcome outcome;
  {
    Route::Runner runner(documents);
    if (passLength) runner.SetPassLength(passLength, timing);
    // The harness keeps the engine's reports for tests to read; here they
    // are the game's own lines on standard error.
    Vantrel::SetReportSink(nullptr);
    const auto began = std::chrono::steady_clock::now();
    outcome = runner.Play(argv[1], *events, [&watched](const Route::Pose& pose) {
      std::printf("frame %5d  x %8.2f  y %8.2f  vx %8.2f  vy %8.2f  %s", pose.step, pose.x, pose.y, pose.vx,
                  pose.vy, pose.inAir ? "air   " : "ground");
      for (const std::string& name : watched) {
        const auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(Core::String(name.c_str()));
        if (sprite) {
          std::printf("  %s (%.1f, %.1f)", name.c_str(), sprite->GetPositionX(), sprite->GetPositionY());
        } else if (const auto* text = Vantrel::FindObjectByName<Vantrel::Text>(Core::String(name.c_str()))) {
          std::printf("  %s \"%s\"", name.c_str(), text->GetText().c_str());
        }
      }
      std::printf("\n");
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%d frames in %.3f s: %.0f simulated frames a second\n", outcome.steps, seconds,
                outcome.steps / seconds);
  }
  std::printf("hashes");
  for (const std::uint64_t hash : outcome.hashes) std::printf(" %016llx", static_cast<unsigned long long>(hash));
  std::printf("\n");
  std::printf("level %s -> %s after %d frames (changed at %d), exit touched at %d, deaths %d, photo %s, completed %s\n",
              outcome.startLevel.c_str(), outcome.endLevel.c_str(), outcome.steps, outcome.changedAtStep,
              outcome.exitTouchStep, outcome.deaths, outcome.photo ? "yes" : "no", outcome.completed ? "yes" : "no");
  return outcome.changedAtStep >= 0 && outcome.deaths == 0 ? 0 : 1;
}
