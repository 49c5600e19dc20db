// The calibration of bench/level-fps: on the display and the processors the
// game will use, measures the two rates a frame's floor is made of, and
// prints them on one line:
//   fragments_per_s <textured, blended fragments the GL draws a second>
//   quad_us <what one more quad costs beyond its fragments, in microseconds>
// A frame whose draws bring F fragments and Q quads then takes at least
// F / fragments_per_s + Q * quad_us. The quads are drawn as the game draws
// its particles: two indexed triangles each, textured (linear filtering, no
// mipmaps), modulated by a vertex colour, blended, from client arrays in one
// call. Each rate is the median of a few rounds, each round's frames timed
// back to back, so that a neighbour's burst on a shared machine moves it
// little.
// A bench tool, not part of the engine: it talks to SDL and GL itself.
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int TextureSide = 64;
constexpr int FullLayers = 8;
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

// A soft round spot, as the particle textures are.
std::vector<std::uint8_t> SpotPixels() {
  std::vector<std::uint8_t> pixels(TextureSide * TextureSide * 4);
  const float centre = (TextureSide - 1) * 0.5f;
  for (int y = 0; y < TextureSide; ++y) {
    for (int x = 0; x < TextureSide; ++x) {
      const float dx = (x - centre) / centre;
      const float dy = (y - centre) / centre;
      const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      std::uint8_t* pixel = &pixels[(y * TextureSide + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = 255;
      pixel[3] = static_cast<std::uint8_t>(255.0f * falloff);
    }
  }
  return pixels;
}

void AddQuad(std::vector<Vertex>& vertices, float x, float y, float width, float height) {
  const std::uint8_t r = 200, g = 220, b = 255, a = 128;
  vertices.push_back({x, y, 0.0f, 0.0f, r, g, b, a});
  vertices.push_back({x + width, y, 1.0f, 0.0f, r, g, b, a});
  vertices.push_back({x + width, y + height, 1.0f, 1.0f, r, g, b, a});
  vertices.push_back({x, y + height, 0.0f, 1.0f, r, g, b, a});
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Median milliseconds of a frame that clears and draws `vertices` as quads,
// waiting for the rasteriser to finish each.
double FrameMs(const std::vector<Vertex>& vertices) {
  std::vector<std::uint16_t> indices;
  for (std::size_t quad = 0; quad < vertices.size() / 4; ++quad) {
    const auto first = static_cast<std::uint16_t>(quad * 4);
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + corner));
  }
  glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].r);
  std::vector<double> times;
  for (int frame = 0; frame < Warmups + Repeats; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (frame >= Warmups) times.push_back(took.count());
  }
  return Median(times);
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
  const std::vector<std::uint8_t> pixels = SpotPixels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSide, TextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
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
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  SetUpState(width, height);

  std::vector<Vertex> empty;
  AddQuad(empty, 0.0f, 0.0f, 1.0f, 1.0f);
  std::vector<Vertex> layers;
  for (int layer = 0; layer < FullLayers; ++layer) AddQuad(layers, 0.0f, 0.0f, width, height);
  // Spread over the screen on a grid, so that they fall in many tiles.
  std::vector<Vertex> small;
  for (int quad = 0; quad < SmallQuads; ++quad) {
    const int columns = width / (SmallSide * 2);
    AddQuad(small, static_cast<float>(quad % columns * SmallSide * 2),
            static_cast<float>(quad / columns * SmallSide * 2 % (height - SmallSide)), SmallSide, SmallSide);
  }

  std::vector<double> rates;
  std::vector<double> quadCosts;
  for (int round = 0; round < Rounds; ++round) {
    const double baseMs = FrameMs(empty);
    const double layersMs = FrameMs(layers);
    const double smallMs = FrameMs(small);
    const double fragments = static_cast<double>(FullLayers) * width * height;
    const double perSecond = fragments / std::max(1e-3, layersMs - baseMs) * 1000.0;
    const double smallFragmentsMs = static_cast<double>(SmallQuads) * SmallSide * SmallSide / perSecond * 1000.0;
    rates.push_back(perSecond);
    quadCosts.push_back(std::max(0.0, smallMs - baseMs - smallFragmentsMs) / SmallQuads * 1000.0);
  }
  std::printf("fragments_per_s %.0f quad_us %.3f\n", Median(rates), Median(quadCosts));

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
