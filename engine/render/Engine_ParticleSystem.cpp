#include "Engine_ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_MipDeviation.h"
#include "Renderer_State.h"
#include "Renderer_TextureCoverage.h"

namespace Engine {
namespace {

constexpr int VerticesPerParticle = 6;
// Two triangles over the quad: corner signs of x and y, and texture coordinates.
constexpr float CornerSigns[VerticesPerParticle][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
// The same six vertices as corners of the quad counter-clockwise from (-1, -1).
constexpr int QuadCorners[VerticesPerParticle] = {0, 1, 2, 2, 3, 0};

Core::SmartPtr<Mesh> CreateParticleMesh(std::int32_t count) {
  Core::SmartPtr<Mesh> mesh(ENGINE_NEW Mesh());
  const std::int32_t vertexCount = count * VerticesPerParticle;
  mesh->AddIndexGroup(IndexGroup{0, vertexCount - 1, -1, 1});
  mesh->ReserveVertices(vertexCount);
  mesh->ReserveColors(vertexCount);
  mesh->ReserveTexCoords(vertexCount);
  mesh->ReserveIndices(vertexCount);
  for (std::int32_t i = 0; i < vertexCount; ++i) {
    const float* signs = CornerSigns[i % VerticesPerParticle];
    mesh->AddVertex(Math::Vector3());
    mesh->AddColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    mesh->AddIndex(static_cast<std::uint32_t>(i));
    mesh->AddTexCoord(TexCoord{signs[0] > 0 ? 1.0f : 0.0f, signs[1] > 0 ? 1.0f : 0.0f});
  }
  return mesh;
}

const Renderer::IRenderer* CurrentRenderer() {
  const RenderQueue* queue = RenderQueue::GetInstance();
  return queue ? queue->GetRenderer() : nullptr;
}

// The camera's rotation without its translation, from the renderer's view.
Math::Matrix4x4 BillboardMatrix() {
  const Renderer::IRenderer* renderer = CurrentRenderer();
  if (!renderer) return Math::Matrix4x4();
  Math::Matrix4x4 inverse = renderer->GetViewMatrix();
  inverse.Invert();
  Math::Matrix4x4 billboard;
  for (const int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) billboard.m[i] = inverse.m[i];
  return billboard;
}

// Whether a quad whose corners lie at `at` in clip space lies wholly beyond
// one side of the view volume, where it makes no fragment.
bool IsOutsideView(const Math::Vector4 (&at)[4]) {
  const auto allOutside = [&](auto outside) {
    for (const Math::Vector4& p : at) {
      if (!outside(p)) return false;
    }
    return true;
  };
  return allOutside([](const Math::Vector4& p) { return p.x < -p.w; }) ||
         allOutside([](const Math::Vector4& p) { return p.x > p.w; }) ||
         allOutside([](const Math::Vector4& p) { return p.y < -p.w; }) ||
         allOutside([](const Math::Vector4& p) { return p.y > p.w; }) ||
         allOutside([](const Math::Vector4& p) { return p.z < -p.w; }) ||
         allOutside([](const Math::Vector4& p) { return p.z > p.w; });
}

// A colour alpha this small becomes 0 in an 8-bit channel (or moves it by
// less than half a step), and the texture's alpha only lowers it.
constexpr float BelowOneStep = 0.5f / 255.0f;

// Texels per pixel above 1, and a spread of w over the quad, by at most this
// much leave the level of detail so near 0 that a second mipmap level weighs
// too little to move any channel by one step.
constexpr float FullSizeSlack = 1.001f;

// A quad's corners on the window, in pixels from its centre, in the order
// (-1, -1), (1, -1), (1, 1), (-1, 1); flat when w is nearly the same at every
// corner (and the quad lies before the eye), so that texels per pixel are the
// same across the whole quad.
struct ScreenQuad {
  float x[4];
  float y[4];
  bool flat;
};

ScreenQuad OnScreen(const Math::Vector4 (&at)[4], const Renderer::ViewportSettings& viewport) {
  ScreenQuad quad{};
  float low = at[0].w;
  float high = at[0].w;
  for (const Math::Vector4& p : at) {
    low = std::min(low, p.w);
    high = std::max(high, p.w);
  }
  quad.flat = low > 0.0f && high <= low * FullSizeSlack;
  if (!quad.flat) return quad;
  for (int k = 0; k < 4; ++k) {
    quad.x[k] = at[k].x / at[k].w * 0.5f * static_cast<float>(viewport.width);
    quad.y[k] = at[k].y / at[k].w * 0.5f * static_cast<float>(viewport.height);
  }
  return quad;
}

// How many texels of a width x height texture one pixel spans, at most,
// along either side of a flat quad (infinite on any other). At 1 or less,
// filtering reads the texture's full-size image only.
float TexelsPerPixel(const ScreenQuad& quad, float width, float height) {
  constexpr float Unknown = std::numeric_limits<float>::infinity();
  if (!quad.flat) return Unknown;
  const auto side = [&](int a, int b) { return std::hypot(quad.x[b] - quad.x[a], quad.y[b] - quad.y[a]); };
  const float alongU = std::min(side(0, 1), side(3, 2));
  const float alongV = std::min(side(0, 3), side(1, 2));
  if (!(alongU > 0.0f) || !(alongV > 0.0f)) return Unknown;
  return std::max(std::fabs(width) / alongU, std::fabs(height) / alongV);
}

// The last mip level filtering may read on a flat quad where a pixel spans
// `texels` texels. A driver may take the level of detail from a measure of
// the texture coordinates' change per pixel that exceeds its length by up
// to the sum of the two parts over the length: 1 along the window's axes,
// up to the square root of 2 on a quad turned by 45 degrees. Filtering
// between two levels reads the level above.
int LastLevelRead(const ScreenQuad& quad, float texels) {
  float most = 1.0f;
  for (int k = 0; k < 4; ++k) {
    const float dx = quad.x[(k + 1) % 4] - quad.x[k];
    const float dy = quad.y[(k + 1) % 4] - quad.y[k];
    const float length = std::hypot(dx, dy);
    if (length > 0.0f) most = std::max(most, (std::fabs(dx) + std::fabs(dy)) / length);
  }
  const float level = std::log2(texels * most * FullSizeSlack);
  return level <= 0.0f ? 0 : static_cast<int>(std::ceil(std::min(level, 30.0f)));
}

// Whether a particle of `colour`, blended over (or added, without `over`),
// comes out within half an 8-bit step of the same in every colour channel
// whether its texture is filtered from the full-size image alone or from any
// levels the texture's mipmaps stray from it by `steps`. Its exact blended
// value is colour x a x texel colour x texel alpha, plus (blended over) the
// destination times 1 - a x texel alpha; with each texel value off by at
// most the steps, the first term moves by at most colour x a x (colour steps
// + alpha steps + their product / 255), the second by a x alpha steps.
// (Rounded to 8 bits, a value that moves by less than half a step can still
// round the other way: a channel may then differ by one step.)
bool FiltersAlike(const Math::Color& colour, const Renderer::MipDeviation::Steps& steps, bool over) {
  const float a = std::clamp(colour.a, 0.0f, 1.0f);
  const float brightest = std::clamp(std::max({colour.r, colour.g, colour.b}), 0.0f, 1.0f);
  const float texel = steps.colour + steps.alpha + steps.colour * steps.alpha / 255.0f;
  return a * (brightest * texel + (over ? steps.alpha : 0.0f)) < 0.5f;
}

// A particle's corner on the side of +x (or -x) and +y (or -y): per row,
// (x term + y term) + translation; a negative half size only flips the sign
// of its exact product. Written out, not looped, so that a build without
// inlining (the sanitizers') pays no more than the arithmetic.
Math::Vector3 Corner(const float (&alongX)[3], const float (&alongY)[3], const float (&translation)[3], bool plusX,
                     bool plusY) {
  return Math::Vector3(((plusX ? alongX[0] : -alongX[0]) + (plusY ? alongY[0] : -alongY[0])) + translation[0],
                       ((plusX ? alongX[1] : -alongX[1]) + (plusY ? alongY[1] : -alongY[1])) + translation[1],
                       ((plusX ? alongX[2] : -alongX[2]) + (plusY ? alongY[2] : -alongY[2])) + translation[2]);
}

// The lowest texel alpha (out of 255) that can still move an 8-bit channel
// when modulated by a colour alpha of `alpha`: the product must come to half
// a step, even with the colour alpha rounded up to the next 8-bit step.
std::int32_t LowestShowingTexelAlpha(float alpha) {
  if (!(alpha >= BelowOneStep)) return 1;
  const float perStep = std::min(alpha, 1.0f) + BelowOneStep;
  return std::max(1, static_cast<std::int32_t>(std::floor(0.5f / perStep)));
}

}  // namespace

ParticleSystem::ParticleSystem(const Core::SmartPtr<Renderer::ITexture>& texture, std::int32_t particleCount)
    : texture(texture),
      particles(static_cast<std::size_t>(particleCount > 0 ? particleCount : 0)),
      mesh(CreateParticleMesh(particleCount > 0 ? particleCount : 0)),
      sourceBlend(Renderer::BlendSourceAlpha),
      destinationBlend(Renderer::BlendOneMinusSourceAlpha),
      textureWidth(texture ? static_cast<float>(texture->GetWidth()) : 0.0f),
      textureHeight(texture ? static_cast<float>(texture->GetHeight()) : 0.0f) {}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Node(other),
      texture(other.texture),
      particles(other.particles),
      mesh(other.mesh->Clone()),
      turns(other.turns),
      sourceBlend(other.sourceBlend),
      destinationBlend(other.destinationBlend),
      textureWidth(other.textureWidth),
      textureHeight(other.textureHeight),
      useLocalCoordinates(other.useLocalCoordinates) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::Clone() const { return ENGINE_NEW ParticleSystem(*this); }

std::size_t ParticleSystem::HeldBytes(std::size_t particleCount) {
  constexpr std::size_t PerVertex =
      sizeof(Math::Vector3) + sizeof(Math::Color) + sizeof(TexCoord) + sizeof(std::uint32_t);
  constexpr std::size_t PerParticle =
      sizeof(Particle) + VerticesPerParticle * PerVertex + sizeof(Turn) + sizeof(WholeQuad);
  return particleCount * PerParticle;
}

void ParticleSystem::SetBoundsSize(float size) {
  const float half = size / 2.0f;
  GetBoundingVolume().SetLocalBox(
      BoundingVolume::MakeBox(Math::Vector3(-half, -half, -1.0f), Math::Vector3(half, half, 0.0f)));
}

void ParticleSystem::GetWorldBoundingVolume(Math::Frustum& out) {
  GetBoundingVolume().Transform(FreshParentWorldTransform());
  out = GetBoundingVolume().GetWorldBox();
}

void ParticleSystem::Draw() {
  if (!IsVisible()) return;
  const Math::Matrix4x4& parentWorld = ParentWorldTransform();
  if (IsCulled(parentWorld)) return;
  RenderItem item;
  item.mesh = mesh;
  item.texture = texture;
  item.group = 0;
  item.hud = IsHudObject();
  item.particle = 1;
  item.primitiveType = Renderer::PrimitiveTriangles;
  item.sourceBlend = sourceBlend;
  item.destinationBlend = destinationBlend;
  if (useLocalCoordinates) {
    item.worldMatrix = parentWorld;
  } else {
    // World-space particles keep the depth of the node's parent.
    item.worldMatrix.m[14] = parentWorld.m[14];
  }
  item.fullSizeOnly = UpdateVertices(item.worldMatrix) ? 1 : 0;
  Queue(item);
}

// Each particle's place is M = (T x B) x R, T its translation, B the
// billboard, R its turn, and its corners are M applied to (+-hw, +-hh, 0).
// Only the terms that are not exactly zero are summed, in the order the full
// products sum them: a sum that starts at +0 can never become -0, and adding
// a zero to it changes no bit, so the vertices are those of the 4 x 4
// products. The zero terms are those of the translation's and the turn's
// empty entries, the billboard's empty last row and column, and the
// corners' z of 0.
//
// A particle that can change no pixel is left out of the draw (its vertices
// are written all the same): a quad of no area; one whose colour alpha is 0
// or less, which the alpha test drops; one so faint that blending it over or
// adding it leaves every 8-bit channel as it was; and, outside the head-up
// display, one wholly outside the view. The rest keep their order.
//
// A draw whose particles all sample only the texture's full-size image
// filters without mipmaps. So may one whose minified particles are blended
// over or added so faintly that filtering them from the full-size image
// alone comes out within half a step of what the mipmaps give (the
// texture's mip deviation tells how far its levels stray).
//
// Blended over or added, a particle is drawn as the centred part of its quad
// outside which its texture, times its colour alpha, comes to less than half
// an 8-bit step (its texture's coverage tells how far each texel alpha
// reaches), where only the texture's full-size image is sampled or it has no
// mipmaps; its texture coordinates shrink with it. A minified particle is
// trimmed so only once the whole draw is known to skip the mipmaps. Answers
// whether the draw skips them.
bool ParticleSystem::UpdateVertices(const Math::Matrix4x4& itemWorld) {
  const Math::Matrix4x4 billboard = BillboardMatrix();
  const Renderer::IRenderer* renderer = CurrentRenderer();
  const bool viewTest = renderer && !IsHudObject();
  const Math::Matrix4x4 clip =
      viewTest ? (renderer->GetProjectionMatrix() * renderer->GetViewMatrix()) * itemWorld : Math::Matrix4x4();
  const Renderer::ViewportSettings viewport = viewTest ? renderer->GetViewport() : Renderer::ViewportSettings();
  const bool over = sourceBlend == Renderer::BlendSourceAlpha && destinationBlend == Renderer::BlendOneMinusSourceAlpha;
  const bool fadesAway =
      sourceBlend == Renderer::BlendSourceAlpha && (over || destinationBlend == Renderer::BlendOne);
  const bool trimming = RenderQueue::IsTrimming();
  const Renderer::TextureCoverage* coverage = trimming && fadesAway && texture ? texture->GetCoverage() : nullptr;
  const bool mipmapped = texture && texture->HasMipmaps();
  // Asked for only once a particle is drawn minified: it may read the levels back.
  const Renderer::MipDeviation* deviation = nullptr;
  bool deviationAsked = false;
  bool fullSizeOnly = viewTest && trimming;
  // Rows 0 to 2 of T x B's first three columns: the same for every particle.
  float block[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) block[row][column] = 0.0f + billboard(row, column);
  }
  const std::size_t count = std::min(particles.size(), mesh->GetVertices().size() / VerticesPerParticle);
  if (turns.size() != count) turns.resize(count);
  trimmedMinified.clear();
  const auto place = [&](std::int32_t first, const Math::Vector3 (&corners)[4], Renderer::TextureCoverage::Reach reach) {
    for (std::int32_t k = 0; k < VerticesPerParticle; ++k) {
      const float* signs = CornerSigns[k];
      mesh->SetVertex(first + k, corners[QuadCorners[k]]);
      mesh->SetTexCoord(first + k, TexCoord{0.5f + signs[0] * 0.5f * reach.x, 0.5f + signs[1] * 0.5f * reach.y});
    }
  };
  std::int32_t vertex = 0;
  std::int32_t drawn = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Particle& particle = particles[i];
    const Turn& turn = TurnOf(turns[i], particle.rotation);
    const float cosine = turn.cosine;
    const float sine = turn.sine;
    const float negativeSine = -sine;
    const float translation[3] = {0.0f + particle.x, 0.0f + particle.y, 0.0f + particle.z};
    const float halfWidth = textureWidth * 0.5f * particle.scaleX;
    const float halfHeight = textureHeight * 0.5f * particle.scaleY;
    // Per row: M's first column times hw and second times hh.
    float alongX[3];
    float alongY[3];
    for (int row = 0; row < 3; ++row) {
      const float first = (0.0f + block[row][0] * cosine) + block[row][1] * sine;
      const float second = (0.0f + block[row][0] * negativeSine) + block[row][1] * cosine;
      alongX[row] = first * halfWidth;
      alongY[row] = second * halfHeight;
    }
    Math::Vector3 corners[4] = {Corner(alongX, alongY, translation, false, false),
                                Corner(alongX, alongY, translation, true, false),
                                Corner(alongX, alongY, translation, true, true),
                                Corner(alongX, alongY, translation, false, true)};
    Math::Vector4 at[4];
    if (viewTest) {
      for (int k = 0; k < 4; ++k) at[k] = clip * Math::Vector4(corners[k].x, corners[k].y, corners[k].z, 1.0f);
    }
    const bool unseen = halfWidth == 0.0f || halfHeight == 0.0f || particle.a <= 0.0f ||
                        (fadesAway && particle.a < BelowOneStep) || (viewTest && IsOutsideView(at));
    const Math::Color color(particle.r, particle.g, particle.b, particle.a);
    Renderer::TextureCoverage::Reach reach{1.0f, 1.0f};
    bool minifiedAlike = false;
    if (!unseen) {
      const ScreenQuad onScreen = viewTest ? OnScreen(at, viewport) : ScreenQuad{};
      const float texels = TexelsPerPixel(onScreen, textureWidth, textureHeight);
      const bool fullSize = texels <= FullSizeSlack;
      if (!fullSize && fullSizeOnly && fadesAway && mipmapped && std::isfinite(texels)) {
        if (!deviationAsked) {
          deviation = texture->GetMipDeviation();
          deviationAsked = true;
        }
        minifiedAlike = deviation && FiltersAlike(color, deviation->UpTo(LastLevelRead(onScreen, texels)), over);
      }
      fullSizeOnly = fullSizeOnly && (fullSize || minifiedAlike);
      if (coverage && (fullSize || minifiedAlike || !mipmapped)) {
        reach = coverage->ReachOfAlpha(LowestShowingTexelAlpha(particle.a));
      }
    }
    const std::int32_t first = vertex;
    if (reach.x < 1.0f || reach.y < 1.0f) {
      if (minifiedAlike) trimmedMinified.push_back(WholeQuad{first, {corners[0], corners[1], corners[2], corners[3]}});
      for (int row = 0; row < 3; ++row) {
        alongX[row] *= reach.x;
        alongY[row] *= reach.y;
      }
      for (int k = 0; k < 4; ++k) corners[k] = Corner(alongX, alongY, translation, k == 1 || k == 2, k >= 2);
    }
    place(first, corners, reach);
    for (std::int32_t k = 0; k < VerticesPerParticle; ++k) mesh->SetColor(first + k, color);
    vertex += VerticesPerParticle;
    if (unseen) continue;
    for (std::int32_t k = 0; k < VerticesPerParticle; ++k) {
      mesh->SetIndex(drawn * VerticesPerParticle + k, static_cast<std::uint32_t>(first + k));
    }
    ++drawn;
  }
  // A particle after them read the mipmaps: they draw whole again.
  if (!fullSizeOnly) {
    for (const WholeQuad& whole : trimmedMinified) place(whole.first, whole.corners, {1.0f, 1.0f});
  }
  mesh->GetIndexGroup(0).last = drawn * VerticesPerParticle - 1;
  return fullSizeOnly && drawn > 0;
}

const ParticleSystem::Turn& ParticleSystem::TurnOf(Turn& turn, float rotation) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &rotation, sizeof(bits));
  if (bits != turn.rotationBits) {
    turn.rotationBits = bits;
    Math::Matrix4x4::RotationZCosineSine(rotation, turn.cosine, turn.sine);
  }
  return turn;
}

}  // namespace Engine
