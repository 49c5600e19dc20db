// The calibration of bench/level-fps: on the display and the processors the
// game will use, measures the two rates a frame's floor is made of, and
// prints them on one line:
//   fragments_per_s <fragments the GL shades a second>
//   quad_us <what one more quad costs beyond its fragments, in microseconds>
// A frame whose draws bring F fragments and Q quads then takes at least
// F / fragments_per_s + Q * quad_us.
//
// The fragments are those of the game's heaviest draws, its particles: a
// soft round puff with transparent corners, filtered linearly from its
// full-size image, modulated by a vertex colour, alpha-tested (alpha not 0),
// depth-tested against a depth buffer it does not write, blended, into an
// off-screen target with depth and stencil as the game's picture is drawn,
// two indexed triangles a quad from client arrays in one call. They are
// counted as the frame meter counts them (Bench_FrameTimes.cpp): by the
// driver's count of fragment shader runs where it has one (Mesa's software
// rasteriser shades in 4 x 4 blocks and counts each block it touches as 16),
// else by an occlusion query. Two frames share both unknowns: one of
// particle-sized quads some layers deep, one of many small quads; each less
// an empty frame is fragments / rate + quads * cost. Each rate is the median
// of a few rounds, each round's frames timed back to back, so that a
// neighbour's burst on a shared machine moves it little.
// A bench tool, not part of the engine: it talks to SDL and GL itself.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int TextureSide = 64;
constexpr int LargeLayers = 8;
constexpr int LargeSide = 64;
constexpr int SmallQuads = 2400;
constexpr int SmallSide = 8;
constexpr int Warmups = 2;
constexpr int Repeats = 7;
constexpr int Rounds = 9;

struct Vertex {
  float x, y;
  float u, v;
  std::uint8_t r, g, b, a;
};

struct Functions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLGENQUERIESPROC genQueries = nullptr;
  PFNGLBEGINQUERYPROC beginQuery = nullptr;
  PFNGLENDQUERYPROC endQuery = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC getQueryObjectuiv = nullptr;
};

template <typename Function>
void Fetch(Function& function, const char* name) {
  function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

Functions FetchFunctions() {
  Functions f;
  Fetch(f.genFramebuffers, "glGenFramebuffers");
  Fetch(f.bindFramebuffer, "glBindFramebuffer");
  Fetch(f.framebufferRenderbuffer, "glFramebufferRenderbuffer");
  Fetch(f.checkFramebufferStatus, "glCheckFramebufferStatus");
  Fetch(f.genRenderbuffers, "glGenRenderbuffers");
  Fetch(f.bindRenderbuffer, "glBindRenderbuffer");
  Fetch(f.renderbufferStorage, "glRenderbufferStorage");
  Fetch(f.genQueries, "glGenQueries");
  Fetch(f.beginQuery, "glBeginQuery");
  Fetch(f.endQuery, "glEndQuery");
  Fetch(f.getQueryObjectuiv, "glGetQueryObjectuiv");
  return f;
}

bool HasAll(const Functions& f) {
  return f.genFramebuffers && f.bindFramebuffer && f.framebufferRenderbuffer && f.checkFramebufferStatus &&
         f.genRenderbuffers && f.bindRenderbuffer && f.renderbufferStorage && f.genQueries && f.beginQuery &&
         f.endQuery && f.getQueryObjectuiv;
}

// The particle puff: white, its alpha a smooth step from the rim (0) to the
// centre (1), nothing outside the inscribed circle.
std::vector<std::uint8_t> PuffPixels() {
  std::vector<std::uint8_t> pixels(TextureSide * TextureSide * 4);
  const float radius = TextureSide * 0.5f;
  for (int y = 0; y < TextureSide; ++y) {
    for (int x = 0; x < TextureSide; ++x) {
      const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius) / radius;
      const float fade = std::max(0.0f, 1.0f - d);
      std::uint8_t* pixel = &pixels[(y * TextureSide + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = 255;
      pixel[3] = static_cast<std::uint8_t>(std::lround(255.0f * fade * fade * (3.0f - 2.0f * fade)));
    }
  }
  return pixels;
}

void AddQuad(std::vector<Vertex>& vertices, float x, float y, float width, float height) {
  const std::uint8_t r = 0, g = 0, b = 0, a = 26;
  vertices.push_back({x, y, 0.0f, 0.0f, r, g, b, a});
  vertices.push_back({x + width, y, 1.0f, 0.0f, r, g, b, a});
  vertices.push_back({x + width, y + height, 1.0f, 1.0f, r, g, b, a});
  vertices.push_back({x, y + height, 0.0f, 1.0f, r, g, b, a});
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Counter {
  const Functions& f;
  GLenum target;
  GLuint query = 0;
};

struct Timing {
  double ms = 0.0;
  double fragments = 0.0;
};

// Median milliseconds of a frame that clears and draws `vertices` as quads,
// waiting for the rasteriser to finish each, and the fragments one such
// frame shades.
Timing TimeFrames(const std::vector<Vertex>& vertices, const Counter& counter) {
  std::vector<std::uint16_t> indices;
  for (std::size_t quad = 0; quad < vertices.size() / 4; ++quad) {
    const auto first = static_cast<std::uint16_t>(quad * 4);
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + corner));
  }
  glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].r);
  const auto draw = [&] {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
  };
  counter.f.beginQuery(counter.target, counter.query);
  draw();
  counter.f.endQuery(counter.target);
  GLuint fragments = 0;
  counter.f.getQueryObjectuiv(counter.query, GL_QUERY_RESULT, &fragments);
  std::vector<double> times;
  for (int frame = 0; frame < Warmups + Repeats; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    draw();
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (frame >= Warmups) times.push_back(took.count());
  }
  return {Median(times), static_cast<double>(fragments)};
}

// An off-screen colour target with depth and stencil, as the game draws to.
bool BindTarget(const Functions& f, int width, int height) {
  GLuint buffers[2] = {0, 0};
  f.genRenderbuffers(2, buffers);
  f.bindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  f.bindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  f.bindRenderbuffer(GL_RENDERBUFFER, 0);
  GLuint framebuffer = 0;
  f.genFramebuffers(1, &framebuffer);
  f.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  return f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SetUpState(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  const std::vector<std::uint8_t> pixels = PuffPixels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSide, TextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_NOTEQUAL, 0.0f);
  // The quads lie at depth 0.5, nearer than the cleared 1: every fragment
  // passes, as the game's do, after the test has read the buffer.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  glClearColor(0.3f, 0.4f, 0.5f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
}

bool HasExtension(const char* name) {
  const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!all) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(all, name); at; at = std::strstr(at + length, name)) {
    const bool starts = at == all || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

int Fail(const char* what) {
  std::fprintf(stderr, "fill-rate: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no video");
  SDL_Window* window = SDL_CreateWindow("fill rate", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return Fail("no window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return Fail("no context");
  const Functions functions = FetchFunctions();
  if (!HasAll(functions)) return Fail("no framebuffer objects or queries");
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (!BindTarget(functions, width, height)) return Fail("no off-screen target");
  SetUpState(width, height);
  Counter counter{functions, HasExtension("GL_ARB_pipeline_statistics_query")
                                 ? static_cast<GLenum>(GL_FRAGMENT_SHADER_INVOCATIONS_ARB)
                                 : static_cast<GLenum>(GL_SAMPLES_PASSED)};
  functions.genQueries(1, &counter.query);

  std::vector<Vertex> empty;
  AddQuad(empty, 0.0f, 0.0f, 1.0f, 1.0f);
  // Particle-sized quads, at fractions of a pixel apart, covering the screen
  // some layers deep, and many small ones on a grid (so that they fall in
  // many tiles): two frames that share the rate and the cost of a quad, and
  // so give both.
  std::vector<Vertex> large;
  const int across = (width + LargeSide - 1) / LargeSide;
  const int down = (height + LargeSide - 1) / LargeSide;
  for (int layer = 0; layer < LargeLayers; ++layer) {
    const float shift = static_cast<float>(layer) * LargeSide / LargeLayers + 0.37f * static_cast<float>(layer);
    for (int row = 0; row < down; ++row) {
      for (int column = 0; column < across; ++column) {
        AddQuad(large, static_cast<float>(column * LargeSide) - shift, static_cast<float>(row * LargeSide) - shift * 0.5f,
                LargeSide, LargeSide);
      }
    }
  }
  std::vector<Vertex> small;
  for (int quad = 0; quad < SmallQuads; ++quad) {
    const int columns = width / (SmallSide * 2);
    AddQuad(small, static_cast<float>(quad % columns * SmallSide * 2),
            static_cast<float>(quad / columns * SmallSide * 2 % (height - SmallSide)), SmallSide, SmallSide);
  }
  const double largeQuads = static_cast<double>(large.size() / 4);
  const double smallQuads = static_cast<double>(small.size() / 4);

  std::vector<double> rates;
  std::vector<double> quadCosts;
  for (int round = 0; round < Rounds; ++round) {
    const Timing base = TimeFrames(empty, counter);
    const Timing many = TimeFrames(large, counter);
    const Timing few = TimeFrames(small, counter);
    // ms = fragments / rate + quads * cost, for each frame less the empty one.
    const double ratio = largeQuads / smallQuads;
    const double fragments = (many.fragments - base.fragments) - ratio * (few.fragments - base.fragments);
    const double ms = (many.ms - base.ms) - ratio * (few.ms - base.ms);
    const double perSecond = fragments / std::max(1e-3, ms) * 1000.0;
    const double smallFragmentsMs = (few.fragments - base.fragments) / perSecond * 1000.0;
    rates.push_back(perSecond);
    quadCosts.push_back(std::max(0.0, few.ms - base.ms - smallFragmentsMs) / smallQuads * 1000.0);
  }
  std::printf("fragments_per_s %.0f quad_us %.3f\n", Median(rates), Median(quadCosts));

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
