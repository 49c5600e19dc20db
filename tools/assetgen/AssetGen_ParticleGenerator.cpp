#include "AssetGen_ParticleGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "AssetGen_ActorArt.h"
#include "MyGame_ParticleTextures.h"
#include "OS_Image.h"

namespace AssetGen {
namespace {

using GameAssets::ParticleLook;

// Distance from (x, y) to a rounded rectangle of half sides (hx, hy) and
// corner radius r centred on the origin; negative inside.
float RoundedBox(float x, float y, float hx, float hy, float r) {
  const float qx = std::fabs(x) - hx + r;
  const float qy = std::fabs(y) - hy + r;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Opacity of a shape whose distance is `d` pixels, fading over `soft` pixels
// on either side of the edge.
float Edge(float d, float soft) { return std::clamp(0.5f - d / (2.0f * soft), 0.0f, 1.0f); }

// Each look at pixel centre (x, y) of a w x h image, y counted from the top.
Colour Paint(ParticleLook look, float x, float y, float w, float h) {
  const float cx = x - w * 0.5f;
  const float cy = y - h * 0.5f;
  const float radius = std::min(w, h) * 0.5f;
  const float d = std::hypot(cx, cy) / radius;  // 0 at the centre, 1 at the rim
  const float fade = std::max(0.0f, 1.0f - d);
  switch (look) {
    case ParticleLook::Puff:
      return {1.0f, 1.0f, 1.0f, fade * fade * (3.0f - 2.0f * fade)};
    case ParticleLook::Pixel:
      // Too small for an edge: one solid dot.
      return {1.0f, 1.0f, 1.0f, 1.0f};
    case ParticleLook::Spark: {
      // A streak along x: hot in the middle, fading to both ends and sides.
      const float along = std::max(0.0f, 1.0f - std::fabs(cx) / (w * 0.5f - 1.0f));
      const float across = std::max(0.0f, 1.0f - std::fabs(cy) / (h * 0.5f));
      return {1.0f, 0.85f, 0.45f, std::min(1.0f, 1.6f * along * across)};
    }
    case ParticleLook::ShellTrail:
      return {0.6f, 0.9f, 1.0f, fade * fade * (3.0f - 2.0f * fade)};
    case ParticleLook::Pusher:
      // Painted whole by the figure's own painter.
      return {0.0f, 0.0f, 0.0f, 0.0f};
    case ParticleLook::Box: {
      const float box = RoundedBox(cx, cy, w * 0.44f, h * 0.44f, w * 0.08f);
      const float rim = std::fabs(box + 3.0f) < 2.0f ? 0.25f : 0.0f;
      return {1.0f, 0.95f, 0.85f, (0.6f + rim) * Edge(box, 3.0f)};
    }
    case ParticleLook::Platform: {
      // The plank or platform fills its picture but for a soft rim.
      const float bar = RoundedBox(cx, cy, w * 0.5f - 2.0f, h * 0.5f - 2.0f, std::min(w, h) * 0.2f);
      return {0.9f, 0.95f, 1.0f, 0.7f * Edge(bar, 3.0f)};
    }
  }
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

OS::Bitmap PaintTexture(const GameAssets::ParticleTexture& texture) {
  if (texture.look == ParticleLook::Pusher) {
    Canvas canvas(texture.width, texture.height);
    PaintFigureSilhouette(canvas);
    return canvas.ToBitmap();
  }
  OS::Bitmap image;
  image.width = texture.width;
  image.height = texture.height;
  image.pixels.resize(static_cast<std::size_t>(texture.width) * texture.height * 4);
  std::size_t at = 0;
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      const Colour c = Paint(texture.look, x + 0.5f, y + 0.5f, static_cast<float>(texture.width),
                           static_cast<float>(texture.height));
      image.pixels[at++] = Byte(c.r);
      image.pixels[at++] = Byte(c.g);
      image.pixels[at++] = Byte(c.b);
      image.pixels[at++] = Byte(c.a);
    }
  }
  return image;
}

}  // namespace

bool GenerateParticleTextures(const Context& context) {
  for (const GameAssets::ParticleTexture& texture : GameAssets::ParticleTextures) {
    const std::string path = context.EnginePath(GameAssets::ParticleTextureFolder) + texture.fileName;
    if (!WriteTexture(path, PaintTexture(texture))) return false;
  }
  return true;
}

}  // namespace AssetGen
