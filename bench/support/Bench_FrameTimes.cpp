// Preloaded into the demo or the game (LD_PRELOAD) by bench/frame-pacing: it
// notes the time of every buffer swap, one per presented frame, and writes
// them, in milliseconds of the monotonic clock, one a line, to the file named
// by ZEPT_FRAME_TIMES when the process ends. Nothing in the engine knows it.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class SwapLog {
 public:
  SwapLog() { times.reserve(1 << 16); }
  ~SwapLog() {
    // xvfb-run hands the preload to the X server too, which swaps nothing.
    if (times.empty()) return;
    const char* path = std::getenv("ZEPT_FRAME_TIMES");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) return;
    for (const double ms : times) std::fprintf(file, "%.4f\n", ms);
    std::fclose(file);
  }
  void Note() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    times.push_back(static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6);
  }

 private:
  std::vector<double> times;
};

SwapLog swapLog;

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  using Swap = void (*)(void*);
  static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  next(window);
  swapLog.Note();
}
