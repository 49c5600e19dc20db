// Preloaded into the demo or the game (LD_PRELOAD) by bench/gl-calls: it
// counts the draw calls and texture binds the process makes between buffer
// swaps and writes, when the process ends, one line a presented frame
// ("draws binds") to the file named by ZEPT_GL_CALLS. Nothing in the engine
// knows it.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class CallLog {
 public:
  CallLog() { frames.reserve(1 << 16); }
  ~CallLog() {
    // xvfb-run hands the preload to the X server too, which swaps nothing.
    if (frames.empty()) return;
    const char* path = std::getenv("ZEPT_GL_CALLS");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) return;
    for (const Frame& frame : frames) std::fprintf(file, "%ld %ld\n", frame.draws, frame.binds);
    std::fclose(file);
  }
  void Draw() { ++current.draws; }
  void Bind() { ++current.binds; }
  void Swap() {
    frames.push_back(current);
    current = Frame{};
  }

 private:
  struct Frame {
    long draws = 0;
    long binds = 0;
  };
  std::vector<Frame> frames;
  Frame current;
};

CallLog callLog;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  static const auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
  next(window);
  callLog.Swap();
}

extern "C" void glBindTexture(GLenum target, GLuint name) {
  static const auto next = Next<void (*)(GLenum, GLuint)>("glBindTexture");
  callLog.Bind();
  next(target, name);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  callLog.Draw();
  next(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  callLog.Draw();
  next(mode, count, type, indices);
}

extern "C" void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
  static const auto next = Next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRectf");
  callLog.Draw();
  next(x1, y1, x2, y2);
}
