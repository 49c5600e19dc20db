// Preloaded into the demo or the game (LD_PRELOAD) by bench/frame-pacing,
// bench/gl-calls and bench/level-fps: it notes the time of every buffer swap,
// one per presented frame, with what was drawn since the swap before, and
// writes them when the process ends to the file named by ZEPT_FRAME_TIMES, a
// frame a line: milliseconds of the monotonic clock, draw calls, texture
// binds, quads, fragments. Nothing in the engine knows it.
//
// Quads are triangles halved (a quad is two), whatever primitive brought
// them; lines and points bring none. Fragments are counted only with
// ZEPT_FRAME_PIXELS=1: a query spans each frame, and a framebuffer blit,
// which the driver draws outside any query, adds its destination rectangle.
// A clear is not a fragment. The query counts the fragments the rasteriser
// shades (fragment shader runs, where the driver counts them: Mesa's software
// rasteriser shades whole 4 x 4 blocks and counts 16 for each block a
// triangle touches), those the alpha test then drops among them; without
// that count, an occlusion query's, which leaves the dropped ones out.
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class SwapLog {
 public:
  SwapLog() {
    frames.reserve(1 << 16);
    const char* pixels = std::getenv("ZEPT_FRAME_PIXELS");
    countPixels = pixels && std::strcmp(pixels, "1") == 0;
  }
  ~SwapLog() {
    // xvfb-run hands the preload to the X server too, which swaps nothing.
    if (frames.empty()) return;
    const char* path = std::getenv("ZEPT_FRAME_TIMES");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) return;
    for (const Frame& frame : frames) {
      std::fprintf(file, "%.4f %ld %ld %ld %lld\n", frame.ms, frame.draws, frame.binds, frame.triangles / 2,
                   frame.pixels);
    }
    std::fclose(file);
  }
  void Draw(long triangles) {
    ++current.draws;
    current.triangles += triangles;
  }
  void Bind() { ++current.binds; }
  void Blit(long long pixels) {
    ++current.draws;
    current.triangles += 2;
    current.pixels += pixels;
  }
  // Around the real swap: the frame's query ends before it and the next
  // one's begins after it, when the swap has finished the frame's drawing,
  // so reading the count waits for nothing.
  void BeforeSwap() {
    if (queryActive) endQuery(queryTarget);
  }
  // A query still running when its context goes is freed by the driver with
  // its start still queued for the raster threads (Mesa's llvmpipe), which
  // then write into the freed block: the game's heap came apart at its exit.
  // So the query ends, its count joining the frame's, whenever the game lets
  // go of the context it runs in; the next swap starts one again.
  void EndQuery() {
    if (!queryActive) return;
    endQuery(queryTarget);
    AddQueryCount();
    queryActive = false;
  }
  void AfterSwap() {
    if (queryActive) AddQueryCount();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    current.ms = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    frames.push_back(current);
    current = Frame{};
    queryActive = countPixels && StartQuery();
  }

 private:
  // The ended query's fragments join the frame's.
  void AddQueryCount() {
    GLuint samples = 0;
    getQueryResult(query, GL_QUERY_RESULT, &samples);
    current.pixels += samples;
  }

  struct Frame {
    double ms = 0.0;
    long draws = 0;
    long binds = 0;
    long triangles = 0;
    long long pixels = 0;
  };

  // The entry points are fetched on the first swap, when a context is current.
  bool StartQuery() {
    if (!query) {
      // Looked up, not linked: the X server that xvfb-run also hands the
      // preload to has no GL library.
      using Lookup = void* (*)(const GLubyte*);
      const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
      if (!lookup) {
        countPixels = false;
        return false;
      }
      const auto fetch = [lookup](const char* name) { return lookup(reinterpret_cast<const GLubyte*>(name)); };
      const auto genQueries = reinterpret_cast<void (*)(GLsizei, GLuint*)>(fetch("glGenQueries"));
      beginQuery = reinterpret_cast<void (*)(GLenum, GLuint)>(fetch("glBeginQuery"));
      endQuery = reinterpret_cast<void (*)(GLenum)>(fetch("glEndQuery"));
      getQueryResult = reinterpret_cast<void (*)(GLuint, GLenum, GLuint*)>(fetch("glGetQueryObjectuiv"));
      if (!genQueries || !beginQuery || !endQuery || !getQueryResult) {
        countPixels = false;
        return false;
      }
      genQueries(1, &query);
      const auto getString = reinterpret_cast<const GLubyte* (*)(GLenum)>(fetch("glGetString"));
      if (getString && HasExtension(getString(GL_EXTENSIONS), "GL_ARB_pipeline_statistics_query")) {
        queryTarget = GL_FRAGMENT_SHADER_INVOCATIONS_ARB;
      }
    }
    beginQuery(queryTarget, query);
    return true;
  }

  static bool HasExtension(const GLubyte* extensions, const char* name) {
    const auto* all = reinterpret_cast<const char*>(extensions);
    if (!all) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + length, name)) {
      if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
  }

  std::vector<Frame> frames;
  Frame current;
  bool countPixels = false;
  bool queryActive = false;
  GLuint query = 0;
  GLenum queryTarget = GL_SAMPLES_PASSED;
  void (*beginQuery)(GLenum, GLuint) = nullptr;
  void (*endQuery)(GLenum) = nullptr;
  void (*getQueryResult)(GLuint, GLenum, GLuint*) = nullptr;
};

SwapLog swapLog;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

long Triangles(GLenum mode, GLsizei count) {
  switch (mode) {
    case GL_TRIANGLES:
      return count / 3;
    case GL_QUADS:
      return count / 4 * 2;
    case GL_QUAD_STRIP:
      return count < 4 ? 0 : (count - 2) / 2 * 2;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      return count < 3 ? 0 : count - 2;
    default:
      return 0;
  }
}

using BlitFunction = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
BlitFunction realBlit = nullptr;

void CountedBlit(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                 GLint dstY1, GLbitfield mask, GLenum filter) {
  const long long width = dstX1 > dstX0 ? dstX1 - dstX0 : dstX0 - dstX1;
  const long long height = dstY1 > dstY0 ? dstY1 - dstY0 : dstY0 - dstY1;
  swapLog.Blit(width * height);
  realBlit(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  static const auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
  swapLog.BeforeSwap();
  next(window);
  swapLog.AfterSwap();
}

// The game makes no context current but its own, and lets go of it (no
// context) before deleting it; making the current one current again changes
// nothing, and the query keeps counting.
extern "C" int SDL_GL_MakeCurrent(void* window, void* context) {
  static const auto next = Next<int (*)(void*, void*)>("SDL_GL_MakeCurrent");
  static const auto currentContext = Next<void* (*)()>("SDL_GL_GetCurrentContext");
  if (context != currentContext()) swapLog.EndQuery();
  return next(window, context);
}

extern "C" void SDL_GL_DeleteContext(void* context) {
  static const auto next = Next<void (*)(void*)>("SDL_GL_DeleteContext");
  static const auto currentContext = Next<void* (*)()>("SDL_GL_GetCurrentContext");
  if (context && context == currentContext()) swapLog.EndQuery();
  next(context);
}

// The engine reaches the blit through SDL's lookup of extension functions.
extern "C" void* SDL_GL_GetProcAddress(const char* name) {
  static const auto next = Next<void* (*)(const char*)>("SDL_GL_GetProcAddress");
  void* function = next(name);
  const bool blit = std::strcmp(name, "glBlitFramebuffer") == 0 || std::strcmp(name, "glBlitFramebufferEXT") == 0;
  if (!blit || !function) return function;
  realBlit = reinterpret_cast<BlitFunction>(function);
  return reinterpret_cast<void*>(&CountedBlit);
}

extern "C" void glBindTexture(GLenum target, GLuint name) {
  static const auto next = Next<void (*)(GLenum, GLuint)>("glBindTexture");
  swapLog.Bind();
  next(target, name);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  swapLog.Draw(Triangles(mode, count));
  next(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  swapLog.Draw(Triangles(mode, count));
  next(mode, count, type, indices);
}

extern "C" void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
  static const auto next = Next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRectf");
  swapLog.Draw(2);
  next(x1, y1, x2, y2);
}

extern "C" void glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  static const auto next = Next<void (*)(GLsizei, GLsizei, GLenum, GLenum, const void*)>("glDrawPixels");
  swapLog.Draw(2);
  next(width, height, format, type, pixels);
}
