// The meter's preload (Bench_FrameTimes.cpp) is in this process from its
// start, as it is in the game bench/level-fps runs: the test's entry sets
// LD_PRELOAD and ZEPT_FRAME_PIXELS=1, so every swap below goes through the
// preload, which keeps a fragment query running from one swap to the next.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class PreloadedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("frame times", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    getQuery = reinterpret_cast<PFNGLGETQUERYIVPROC>(SDL_GL_GetProcAddress("glGetQueryiv"));
    ASSERT_NE(getQuery, nullptr);
  }

  void TearDown() override {
    if (context) {
      SDL_GL_MakeCurrent(window, nullptr);
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void PresentFrames(int count) {
    for (int i = 0; i < count; ++i) {
      glClear(GL_COLOR_BUFFER_BIT);
      glBegin(GL_TRIANGLES);
      glVertex2f(-1.0f, -1.0f);
      glVertex2f(1.0f, -1.0f);
      glVertex2f(0.0f, 1.0f);
      glEnd();
      SDL_GL_SwapWindow(window);
    }
  }

  // The query running on the current context under either target the
  // preload may count fragments with; 0 for none.
  GLint RunningQuery() const {
    GLint running = 0;
    for (const GLenum target : {static_cast<GLenum>(GL_FRAGMENT_SHADER_INVOCATIONS_ARB),
                                static_cast<GLenum>(GL_SAMPLES_PASSED)}) {
      GLint name = 0;
      getQuery(target, GL_CURRENT_QUERY, &name);
      if (name != 0) running = name;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return running;
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  PFNGLGETQUERYIVPROC getQuery = nullptr;
};

// A query still running when its context is deleted is freed by the driver
// while its start is queued for the raster threads (Mesa's llvmpipe), which
// then write into the freed block: the meter's game corrupted its heap at exit
// in about one short tour of forty. The game lets go of its context before
// deleting it, so by then the preload must have ended its query; a context
// made current again while current keeps counting.
TEST_F(PreloadedWindow, EndsItsFragmentQueryWhenTheContextIsLetGo) {
  struct Case {
    const char* what;
    bool letGo;
    bool running;
  };
  const Case cases[] = {{"let go, then made current again", true, false},
                        {"made current again while current", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentFrames(2);
    ASSERT_NE(RunningQuery(), 0) << "the preload is not counting fragments in this process";
    if (c.letGo) {
      ASSERT_EQ(SDL_GL_MakeCurrent(window, nullptr), 0) << SDL_GetError();
    }
    ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0) << SDL_GetError();
    EXPECT_EQ(RunningQuery() != 0, c.running);
  }
}

}  // namespace
