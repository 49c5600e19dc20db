// The real game under a bench-only schedule, for bench/level-fps. The game
// starts as a player's does (the menu, then the opening); once the opening
// runs, the tour asks for every level in the level table's order and stays in
// each for a second of warm-up and then the measured span (ZEPT_TOUR_SECONDS,
// 5 by default), then quits the game the usual way. ZEPT_TOUR_LEVELS, when
// set, names the levels to visit (separated by commas or spaces); the others
// are passed over.
//
// It writes what only it knows to the file named by ZEPT_LEVEL_TOUR, one
// record a line, times in milliseconds of the monotonic clock (the clock of
// the frame log that the preloaded Bench_FrameTimes writes):
//   START <the process's exec>
//   LOAD <level> <ms the frame that built the level took, up to its picture>
//   VISIT <level> <span start> <span end> <load ms> <steps>
//   PEAK_RSS_KB <the process's high-water mark of resident memory>
// where a level's load is the frame that built it less the median frame of
// its span (each from the start of the game's update to its picture drawn,
// before the present): what building the level added to its first frame;
// and steps are the game's steps of 1/60 s that the span's passes ran, as
// many as its frames while every pass runs one.
// A level that leaves by itself (a cutscene's end) ends its span there.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "PAL_Window.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// /proc/self/stat's start time counts clock ticks since boot, and
// /proc/uptime the seconds since boot: their difference is the process's age.
double ProcessStartMs() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after its closing bracket do not.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int index = 3; index <= 22 && fields >> field; ++index) {
  }
  const double startTicks = std::strtod(field.c_str(), nullptr);
  double uptimeSeconds = 0.0;
  std::ifstream("/proc/uptime") >> uptimeSeconds;
  const double ageMs = uptimeSeconds * 1000.0 - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return NowMs() - ageMs;
}

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

class LevelTour : public Engine::Application {
 public:
  explicit LevelTour(Core::SmartPtr<Engine::Application> wrapped) : game(std::move(wrapped)) {
    const char* path = std::getenv("ZEPT_LEVEL_TOUR");
    log = std::fopen(path ? path : "/dev/null", "w");
    if (const char* seconds = std::getenv("ZEPT_TOUR_SECONDS")) spanMs = std::strtod(seconds, nullptr) * 1000.0;
    if (const char* levels = std::getenv("ZEPT_TOUR_LEVELS")) {
      std::istringstream names(std::string(levels) + ' ');
      std::string name;
      while (std::getline(names, name, ',')) {
        std::istringstream words(name);
        while (words >> name) chosen.push_back(name);
      }
    }
    std::fprintf(log, "START %.3f\n", ProcessStartMs());
  }
  ~LevelTour() override {
    if (log) std::fclose(log);
  }

  void BeginFrame() override { game->BeginFrame(); }
  void EndFrame() override { game->EndFrame(); }
  void Update() override {
    MyGame& running = *MyGame::GetInstance();
    const bool loading = running.IsLevelChangePending();
    const double start = NowMs();
    game->Update();
    const double now = NowMs();
    const Vantrel::Level* level = running.GetCurrentLevel();
    const std::string name = level ? level->GetName().ToStdString() : std::string();
    if (loading) {
      lastLoadMs = now - start;
      std::fprintf(log, "LOAD %s %.1f\n", name.c_str(), lastLoadMs);
    } else if (arrived && now > visitStart) {
      spanFrames.push_back(now - start);
      spanSteps += running.GetLastPassSteps();
    }
    Step(running, name, loading, now);
  }
  void Shutdown() override {
    game->Shutdown();
    std::fprintf(log, "PEAK_RSS_KB %ld\n", PeakRssKb());
    std::fflush(log);
  }

 private:
  static constexpr double WarmUpMs = 1000.0;
  static constexpr double StartLimitMs = 120000.0;

  void Step(MyGame& running, const std::string& name, bool loaded, double now) {
    if (next == 0 && !asked) {
      // The tour waits for the game's own start to reach the opening.
      if (name != "Opening" && now - created < StartLimitMs) return;
      Ask(running);
      return;
    }
    if (loaded && name == target) {
      visitStart = now + WarmUpMs;
      visitLoadMs = lastLoadMs;
      spanFrames.clear();
      spanSteps = 0;
      arrived = true;
      return;
    }
    if (!arrived) return;
    const bool left = name != target;
    if (left || now >= visitStart + spanMs) {
      std::fprintf(log, "VISIT %s %.3f %.3f %.1f %ld\n", target.c_str(), visitStart, now,
                   std::max(0.0, visitLoadMs - Median(spanFrames)), spanSteps);
      std::fflush(log);
      Ask(running);
    }
  }

  static double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

  void Ask(MyGame& running) {
    asked = true;
    arrived = false;
    while (next < MyLevelFactory::LevelCount && !Chosen(MyLevelFactory::LevelName(next))) ++next;
    if (next >= MyLevelFactory::LevelCount) {
      PAL::PostQuit();
      return;
    }
    target = MyLevelFactory::LevelName(next++);
    running.GoToLevel(Core::String(target));
  }

  bool Chosen(const std::string& name) const {
    return chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end();
  }

  Core::SmartPtr<Engine::Application> game;
  std::FILE* log = nullptr;
  std::vector<std::string> chosen;
  double spanMs = 5000.0;
  double created = NowMs();
  std::uint32_t next = 0;
  bool asked = false;
  bool arrived = false;
  std::string target;
  double visitStart = 0.0;
  double lastLoadMs = 0.0;
  double visitLoadMs = 0.0;
  std::vector<double> spanFrames;
  long spanSteps = 0;
};

Core::SmartPtr<Engine::Application> CreateTour(const char*) {
  return Core::SmartPtr<Engine::Application>(ENGINE_NEW LevelTour(MyGame::CreateApplication()));
}

}  // namespace

int main() { return Engine::RunMainRoutine("", &CreateTour); }
