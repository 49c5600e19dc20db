#include "Engine_ParticleSystem.h"

#include <algorithm>
#include <cstring>

#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_State.h"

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
  UpdateVertices();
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
void ParticleSystem::UpdateVertices() {
  const Math::Matrix4x4 billboard = BillboardMatrix();
  // Rows 0 to 2 of T x B's first three columns: the same for every particle.
  float block[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) block[row][column] = 0.0f + billboard(row, column);
  }
  const std::size_t count = std::min(particles.size(), mesh->GetVertices().size() / VerticesPerParticle);
  if (turns.size() != count) turns.resize(count);
  std::int32_t vertex = 0;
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
    const Math::Vector3 corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    const Math::Color color(particle.r, particle.g, particle.b, particle.a);
    for (const int k : QuadCorners) {
      mesh->SetVertex(vertex, corners[k]);
      mesh->SetColor(vertex, color);
      ++vertex;
    }
  }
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
