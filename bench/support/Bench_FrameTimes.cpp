// Preloaded into the demo or the game (LD_PRELOAD) by bench/frame-pacing and
// bench/gl-calls: it notes the time of every buffer swap, one per presented
// frame, with the draw calls and texture binds made since the swap before,
// and writes them when the process ends to the file named by
// ZEPT_FRAME_TIMES, a frame a line: milliseconds of the monotonic clock,
// draws, binds. Nothing in the engine knows it.
#include <GL/gl.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class SwapLog {
 public:
  SwapLog() { frames.reserve(1 << 16); }
  ~SwapLog() {
    // xvfb-run hands the preload to the X server too, which swaps nothing.
    if (frames.empty()) return;
    const char* path = std::getenv("ZEPT_FRAME_TIMES");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) return;
    for (const Frame& frame : frames) std::fprintf(file, "%.4f %ld %ld\n", frame.ms, frame.draws, frame.binds);
    std::fclose(file);
  }
  void Draw() { ++current.draws; }
  void Bind() { ++current.binds; }
  void Swap() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    current.ms = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    frames.push_back(current);
    current = Frame{};
  }

 private:
  struct Frame {
    double ms = 0.0;
    long draws = 0;
    long binds = 0;
  };
  std::vector<Frame> frames;
  Frame current;
};

SwapLog swapLog;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  static const auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
  next(window);
  swapLog.Swap();
}

extern "C" void glBindTexture(GLenum target, GLuint name) {
  static const auto next = Next<void (*)(GLenum, GLuint)>("glBindTexture");
  swapLog.Bind();
  next(target, name);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  swapLog.Draw();
  next(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  swapLog.Draw();
  next(mode, count, type, indices);
}

extern "C" void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
  static const auto next = Next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRectf");
  swapLog.Draw();
  next(x1, y1, x2, y2);
}
