#include "Engine_ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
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

// Whether a quad with its corners at `at` in clip space (in the order
// (-1, -1), (1, -1), (1, 1), (-1, 1)) takes at most one texel of a
// width x height texture per pixel along both sides, its w nearly the same
// at every corner: then filtering reads the texture's full-size image only.
bool QuadSamplesFullSizeOnly(const Math::Vector4 (&at)[4], const Renderer::ViewportSettings& viewport, float width,
                         float height) {
  float low = at[0].w;
  float high = at[0].w;
  for (const Math::Vector4& p : at) {
    low = std::min(low, p.w);
    high = std::max(high, p.w);
  }
  if (!(low > 0.0f) || high > low * FullSizeSlack) return false;
  float x[4];
  float y[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = at[k].x / at[k].w * 0.5f * static_cast<float>(viewport.width);
    y[k] = at[k].y / at[k].w * 0.5f * static_cast<float>(viewport.height);
  }
  const auto side = [&](int a, int b) { return std::hypot(x[b] - x[a], y[b] - y[a]); };
  const float alongU = std::min(side(0, 1), side(3, 2));
  const float alongV = std::min(side(0, 3), side(1, 2));
  return alongU * FullSizeSlack >= std::fabs(width) && alongV * FullSizeSlack >= std::fabs(height);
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
// Blended over or added, a particle is drawn as the centred part of its quad
// outside which its texture, times its colour alpha, comes to less than half
// an 8-bit step (its texture's coverage tells how far each texel alpha
// reaches), where only the texture's full-size image is sampled or it has no
// mipmaps; its texture coordinates shrink with it. Answers whether every
// particle drawn samples the full-size image only.
bool ParticleSystem::UpdateVertices(const Math::Matrix4x4& itemWorld) {
  const Math::Matrix4x4 billboard = BillboardMatrix();
  const Renderer::IRenderer* renderer = CurrentRenderer();
  const bool viewTest = renderer && !IsHudObject();
  const Math::Matrix4x4 clip =
      viewTest ? (renderer->GetProjectionMatrix() * renderer->GetViewMatrix()) * itemWorld : Math::Matrix4x4();
  const Renderer::ViewportSettings viewport = viewTest ? renderer->GetViewport() : Renderer::ViewportSettings();
  const bool fadesAway = sourceBlend == Renderer::BlendSourceAlpha &&
                         (destinationBlend == Renderer::BlendOneMinusSourceAlpha ||
                          destinationBlend == Renderer::BlendOne);
  const bool trimming = RenderQueue::IsTrimming();
  const Renderer::TextureCoverage* coverage = trimming && fadesAway && texture ? texture->GetCoverage() : nullptr;
  const bool mipmapped = texture && texture->HasMipmaps();
  bool fullSizeOnly = viewTest && trimming;
  // Rows 0 to 2 of T x B's first three columns: the same for every particle.
  float block[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) block[row][column] = 0.0f + billboard(row, column);
  }
  const std::size_t count = std::min(particles.size(), mesh->GetVertices().size() / VerticesPerParticle);
  if (turns.size() != count) turns.resize(count);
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
    // A corner's coordinate is (x term + y term) + translation; a negative
    // half size only flips the sign of its exact product.
    const auto corner = [&](float signX, float signY) {
      Math::Vector3 v;
      float* out[3] = {&v.x, &v.y, &v.z};
      for (int row = 0; row < 3; ++row) {
        const float x = signX > 0 ? alongX[row] : -alongX[row];
        const float y = signY > 0 ? alongY[row] : -alongY[row];
        *out[row] = (x + y) + translation[row];
      }
      return v;
    };
    Math::Vector3 corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    Math::Vector4 at[4];
    if (viewTest) {
      for (int k = 0; k < 4; ++k) at[k] = clip * Math::Vector4(corners[k].x, corners[k].y, corners[k].z, 1.0f);
    }
    const bool unseen = halfWidth == 0.0f || halfHeight == 0.0f || particle.a <= 0.0f ||
                        (fadesAway && particle.a < BelowOneStep) || (viewTest && IsOutsideView(at));
    Renderer::TextureCoverage::Reach reach{1.0f, 1.0f};
    if (!unseen) {
      const bool fullSize = viewTest && QuadSamplesFullSizeOnly(at, viewport, textureWidth, textureHeight);
      fullSizeOnly = fullSizeOnly && fullSize;
      if (coverage && (fullSize || !mipmapped)) reach = coverage->ReachOfAlpha(LowestShowingTexelAlpha(particle.a));
    }
    if (reach.x < 1.0f || reach.y < 1.0f) {
      for (int row = 0; row < 3; ++row) {
        alongX[row] *= reach.x;
        alongY[row] *= reach.y;
      }
      for (int k = 0; k < 4; ++k) corners[k] = corner(k == 1 || k == 2 ? 1.0f : -1.0f, k >= 2 ? 1.0f : -1.0f);
    }
    const Math::Color color(particle.r, particle.g, particle.b, particle.a);
    const std::int32_t first = vertex;
    for (std::int32_t k = 0; k < VerticesPerParticle; ++k) {
      const float* signs = CornerSigns[k];
      mesh->SetVertex(vertex, corners[QuadCorners[k]]);
      mesh->SetColor(vertex, color);
      mesh->SetTexCoord(vertex, TexCoord{0.5f + signs[0] * 0.5f * reach.x, 0.5f + signs[1] * 0.5f * reach.y});
      ++vertex;
    }
    if (unseen) continue;
    for (std::int32_t k = 0; k < VerticesPerParticle; ++k) {
      mesh->SetIndex(drawn * VerticesPerParticle + k, static_cast<std::uint32_t>(first + k));
    }
    ++drawn;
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
