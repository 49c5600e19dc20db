#include "Engine_ParticleSystem.h"

#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_State.h"

namespace Engine {
namespace {

constexpr int VerticesPerParticle = 6;
// Two triangles over the quad: corner signs of x and y, and texture coordinates.
constexpr float CornerSigns[VerticesPerParticle][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};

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

// The camera's rotation without its translation, from the renderer's view.
Math::Matrix4x4 BillboardMatrix() {
  const RenderQueue* queue = RenderQueue::GetInstance();
  const Renderer::IRenderer* renderer = queue ? queue->GetRenderer() : nullptr;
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

void ParticleSystem::UpdateVertices() {
  const Math::Matrix4x4 billboard = BillboardMatrix();
  Math::Matrix4x4 turn;
  std::int32_t vertex = 0;
  for (const Particle& particle : particles) {
    Math::Matrix4x4::MakeRotationZ(turn, particle.rotation);
    const Math::Matrix4x4 place =
        (Math::Matrix4x4::Translation(particle.x, particle.y, particle.z) * billboard) * turn;
    const float halfWidth = textureWidth * 0.5f * particle.scaleX;
    const float halfHeight = textureHeight * 0.5f * particle.scaleY;
    const Math::Color color(particle.r, particle.g, particle.b, particle.a);
    for (const auto& signs : CornerSigns) {
      mesh->SetVertex(vertex, place * Math::Vector3(signs[0] * halfWidth, signs[1] * halfHeight, 0.0f));
      mesh->SetColor(vertex, color);
      ++vertex;
    }
  }
}

}  // namespace Engine
