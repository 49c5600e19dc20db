// The real game on a fixed clock, for bench/level-pictures: the pictures of
// every level at chosen frames, to compare two builds' drawing.
//
//   zept_level_pictures shoot <folder> [frames] [level ...]
//     In an 800 x 600 window on the real GL back end, asks for each level (the
//     level table's order unless named) and writes its picture at each of the
//     frames (a comma list, 30,120,300 by default; frame 1 is the first after
//     the one that built the level) as <folder>/<level>_<frame>.ppm, read from
//     the back buffer before the present. The clock is manual and moves 1/60 s
//     a frame; each level is asked for at the same clock and random state, so
//     its pictures do not depend on the levels visited before it.
//   zept_level_pictures compare <folder a> <folder b> [limit]
//     For each picture of a, the largest difference of any channel of any
//     pixel from the same picture of b, one line each:
//       PICTURE <level>_<frame> max <difference> over <channel values beyond the limit>
//     then `LEVEL <level> max <largest of its frames>` per level. Exits 1 when
//     a picture is missing, differs in size, or any difference passes the
//     limit (2 by default).
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Core_Random.h"
#include "Engine_Main.h"
#include "Input_Mouse.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Clock.h"
#include "PAL_Window.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr double FrameMs = 1000.0 / 60.0;
constexpr double LevelStartClockMs = 1000.0;
constexpr std::uint32_t LevelSeed = 1;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Binary PPM (P6, maxval 255), top row first.
bool WritePpm(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  return static_cast<bool>(out);
}

bool ReadPpm(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) return false;
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  return static_cast<bool>(in);
}

// The back buffer as it would be shown (GL reads the bottom row first).
Picture ReadBackBuffer() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Width) * Height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  Picture picture{Width, Height, std::vector<std::uint8_t>(static_cast<std::size_t>(Width) * Height * 3)};
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* row = &rgba[static_cast<std::size_t>(Height - 1 - y) * Width * 4];
    std::uint8_t* to = &picture.rgb[static_cast<std::size_t>(y) * Width * 3];
    for (int x = 0; x < Width; ++x) {
      to[x * 3 + 0] = row[x * 4 + 0];
      to[x * 3 + 1] = row[x * 4 + 1];
      to[x * 3 + 2] = row[x * 4 + 2];
    }
  }
  return picture;
}

std::vector<int> ParseFrames(const std::string& list) {
  std::vector<int> frames;
  std::size_t at = 0;
  while (at < list.size()) {
    const int frame = std::atoi(list.c_str() + at);
    if (frame > 0) frames.push_back(frame);
    const std::size_t comma = list.find(',', at);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

struct ShootPlan {
  std::string folder;
  std::vector<int> frames;
  std::vector<std::string> levels;
};
ShootPlan plan;
bool shotFailed = false;

class PictureTour : public Engine::Application {
 public:
  explicit PictureTour(Core::SmartPtr<Engine::Application> wrapped) : game(std::move(wrapped)) {}

  void BeginFrame() override {
    // The pointer aims the pusher's arm and is drawn: it stays at the
    // window's centre wherever the server left it.
    if (Input::Mouse* mouse = Input::Mouse::GetInstance()) mouse->SetPosition(Width / 2, Height / 2);
    game->BeginFrame();
  }
  void Update() override {
    MyGame& running = *MyGame::GetInstance();
    const bool loading = running.IsLevelChangePending();
    game->Update();
    running.LockFrameRate(false);
    if (!asked || loading) {
      frame = 0;
      return;
    }
    const Vantrel::Level* level = running.GetCurrentLevel();
    if (!level || level->GetName().ToStdString() != plan.levels[next - 1]) {
      // A level that leaves by itself (a cutscene's end) has no later frames.
      done = frame > 0;
      return;
    }
    ++frame;
    if (std::binary_search(plan.frames.begin(), plan.frames.end(), frame)) {
      const std::string path = plan.folder + "/" + plan.levels[next - 1] + "_" + std::to_string(frame) + ".ppm";
      if (!WritePpm(path, ReadBackBuffer())) {
        std::fprintf(stderr, "level-pictures: cannot write %s\n", path.c_str());
        shotFailed = true;
      }
    }
    done = frame >= plan.frames.back();
  }
  void EndFrame() override {
    game->EndFrame();
    OS::AdvanceManualClock(FrameMs);
    MyGame& running = *MyGame::GetInstance();
    if (!started) {
      // The game opens full screen; the pictures are the window's own pixels.
      running.SetFullScreen(false);
      started = true;
      return;
    }
    if (asked && !done) return;
    if (next >= plan.levels.size()) {
      PAL::PostQuit();
      return;
    }
    OS::SetManualClock(LevelStartClockMs);
    Core::SeedRand(LevelSeed);
    running.GoToLevel(Core::String(plan.levels[next++]));
    asked = true;
    done = false;
    frame = 0;
  }
  void Shutdown() override { game->Shutdown(); }

 private:
  Core::SmartPtr<Engine::Application> game;
  std::size_t next = 0;
  int frame = 0;
  bool started = false;
  bool asked = false;
  bool done = false;
};

Core::SmartPtr<Engine::Application> CreatePictureTour(const char*) {
  OS::UseManualClock(true);
  OS::SetManualClock(LevelStartClockMs);
  return Core::SmartPtr<Engine::Application>(ENGINE_NEW PictureTour(MyGame::CreateApplication()));
}

int Shoot(int argc, char** argv) {
  plan.folder = argv[2];
  plan.frames = ParseFrames(argc > 3 ? argv[3] : "30,120,300");
  for (int i = 4; i < argc; ++i) plan.levels.emplace_back(argv[i]);
  if (plan.levels.empty()) {
    for (std::uint32_t i = 0; i < MyLevelFactory::LevelCount; ++i) plan.levels.push_back(MyLevelFactory::LevelName(i));
  }
  if (plan.frames.empty()) {
    std::fprintf(stderr, "level-pictures: no frame to shoot\n");
    return 2;
  }
  std::filesystem::create_directories(plan.folder);
  Engine::RunMainRoutine("", &CreatePictureTour);
  return shotFailed ? 1 : 0;
}

int Compare(int argc, char** argv) {
  const std::filesystem::path a = argv[2];
  const std::filesystem::path b = argv[3];
  const int limit = argc > 4 ? std::atoi(argv[4]) : 2;
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(a)) {
    if (entry.path().extension() == ".ppm") names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  bool failed = names.empty();
  std::map<std::string, int> levelMax;
  std::vector<std::string> levelOrder;
  for (const auto& name : names) {
    Picture first;
    Picture second;
    const std::string stem = name.stem().string();
    if (!ReadPpm((a / name).string(), first) || !ReadPpm((b / name).string(), second) ||
        first.width != second.width || first.height != second.height) {
      std::printf("PICTURE %s missing or of another size\n", stem.c_str());
      failed = true;
      continue;
    }
    int largest = 0;
    long over = 0;
    for (std::size_t i = 0; i < first.rgb.size(); ++i) {
      const int difference = std::abs(first.rgb[i] - second.rgb[i]);
      largest = std::max(largest, difference);
      over += difference > limit ? 1 : 0;
    }
    std::printf("PICTURE %s max %d over %ld\n", stem.c_str(), largest, over);
    const std::string level = stem.substr(0, stem.rfind('_'));
    if (!levelMax.count(level)) levelOrder.push_back(level);
    levelMax[level] = std::max(levelMax[level], largest);
    failed = failed || largest > limit;
  }
  for (const std::string& level : levelOrder) std::printf("LEVEL %s max %d\n", level.c_str(), levelMax[level]);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "shoot" && argc >= 3) return Shoot(argc, argv);
  if (mode == "compare" && argc >= 4) return Compare(argc, argv);
  std::fprintf(stderr,
               "usage: zept_level_pictures shoot <folder> [frames] [level ...]\n"
               "       zept_level_pictures compare <folder a> <folder b> [limit]\n");
  return 2;
}
