#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Frustum.h"
#include "Math_Vector3.h"
#include "Renderer_ITexture.h"

namespace Engine {

// One drawn particle, 40 bytes: position (in the parent's space with local
// coordinates, else in the world), size factors of the texture's half size,
// turn in degrees counter-clockwise, and the colour of all its vertices.
struct Particle {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float rotation = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};
static_assert(sizeof(Particle) == 40, "the framework writes particle records as ten packed floats");

// A fixed number of camera-facing textured quads in one mesh and one render
// item. The framework moves, colours and expires the particles by writing the
// records in place; the node turns them into vertices when it is drawn.
class ParticleSystem : public Node {
 public:
  ParticleSystem(const Core::SmartPtr<Renderer::ITexture>& texture, std::int32_t particleCount);
  ~ParticleSystem() override;

  // Shares the texture; the records and the mesh are the copy's own.
  ParticleSystem* Clone() const override;

  // Only the callback: the framework owns the simulation.
  void Update(float dt) override { CallUpdateCallback(dt); }
  void Render(const Math::ViewFrustum&) override { Draw(); }
  void Draw() override;
  void DrawSubtree() override { Draw(); }

  // A square box of that side around the node, one unit deep.
  void SetBoundsSize(float size);
  // The box carried by the parent's world transform computed afresh.
  void GetWorldBoundingVolume(Math::Frustum& out);
  // With local coordinates the particles move with the parent; without, they
  // stand at their world positions and keep only the parent's depth.
  void SetUseLocalCoordinates(bool use) { useLocalCoordinates = use; }
  bool GetUseLocalCoordinates() const { return useLocalCoordinates; }
  // Blend-factor codes of the render item.
  void SetSourceBlendFactor(std::int32_t factor) { sourceBlend = factor; }
  std::int32_t GetSourceBlendFactor() const { return sourceBlend; }
  void SetDestinationBlendFactor(std::int32_t factor) { destinationBlend = factor; }
  std::int32_t GetDestinationBlendFactor() const { return destinationBlend; }

  std::vector<Particle>& GetParticles() { return particles; }
  const std::vector<Particle>& GetParticles() const { return particles; }
  std::int32_t GetParticleCount() const { return static_cast<std::int32_t>(particles.size()); }
  const Core::SmartPtr<Renderer::ITexture>& GetTexture() const { return texture; }
  const Core::SmartPtr<Mesh>& GetMesh() const { return mesh; }

  // What a node of `particleCount` particles holds for them: each one's draw
  // record, the six vertices of its quad with their colours, texture
  // coordinates and indices, its turn as last drawn, and its place in the
  // scratch list of a draw that trims it minified.
  static std::size_t HeldBytes(std::size_t particleCount);

 protected:
  ParticleSystem(const ParticleSystem& other);

 private:
  // A particle's turn as last drawn: the bits of its rotation and their
  // cosine and sine, kept while the rotation stays the same.
  struct Turn {
    std::uint32_t rotationBits = 0;  // +0 degrees
    float cosine = 1.0f;
    float sine = 0.0f;
  };

  // A minified particle drawn trimmed: its first vertex and whole quad, in
  // case the draw must read the mipmaps after all.
  struct WholeQuad {
    std::int32_t first;
    Math::Vector3 corners[4];
  };

  // Rewrites the six vertices, colours and texture coordinates of every
  // particle, facing the camera, and the index group to the particles that
  // can show under the item's world matrix; true when the draw may filter
  // from its texture's full-size image alone.
  bool UpdateVertices(const Math::Matrix4x4& itemWorld);
  static const Turn& TurnOf(Turn& turn, float rotation);

  Core::SmartPtr<Renderer::ITexture> texture;
  std::vector<Particle> particles;
  Core::SmartPtr<Mesh> mesh;
  std::vector<Turn> turns;
  // Scratch of UpdateVertices, kept so a drawing does not allocate it anew.
  std::vector<WholeQuad> trimmedMinified;
  std::int32_t sourceBlend;
  std::int32_t destinationBlend;
  float textureWidth;
  float textureHeight;
  bool useLocalCoordinates = true;
};

}  // namespace Engine
