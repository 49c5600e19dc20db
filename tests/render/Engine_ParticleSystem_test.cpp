#include "Engine_ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "FakeTexture.h"
#include "SceneTest.h"

namespace {

using Engine::Particle;
using Engine::ParticleSystem;
using Math::Matrix4x4;
using Math::Vector3;

class ParticleTest : public SceneTest {
 protected:
  // `count` particles of a 32 x 32 texture.
  Core::SmartPtr<ParticleSystem> System(std::int32_t count) {
    return Core::SmartPtr<ParticleSystem>(ENGINE_NEW ParticleSystem(texture, count));
  }

  static Particle At(float x, float y, float z, float rotation = 0.0f) {
    Particle p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.scaleX = 1.0f;
    p.scaleY = 1.0f;
    p.rotation = rotation;
    p.r = 0.25f;
    p.g = 0.5f;
    p.b = 0.75f;
    p.a = 1.0f;
    return p;
  }

  static void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, int vertex) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " vertex " << vertex;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " vertex " << vertex;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " vertex " << vertex;
  }

  Core::SmartPtr<Renderer::ITexture> texture{ENGINE_NEW Testing::FakeTexture(32, 32)};
};

TEST_F(ParticleTest, ANewSystemIsOneTransparentMeshOfSixVerticesPerParticle) {
  const auto system = System(2);
  const Engine::Mesh& mesh = *system->GetMesh();
  ASSERT_EQ(mesh.GetIndexGroupCount(), 1);
  EXPECT_EQ(mesh.GetIndexGroup(0).first, 0);
  EXPECT_EQ(mesh.GetIndexGroup(0).last, 11);
  EXPECT_NE(mesh.GetIndexGroup(0).transparent, 0);
  ASSERT_EQ(mesh.GetVertices().size(), 12u);
  ASSERT_EQ(mesh.GetColors().size(), 12u);
  ASSERT_EQ(mesh.GetTexCoords().size(), 12u);
  const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(mesh.GetTexCoords()[i].u, uv[i % 6][0]) << i;
    EXPECT_EQ(mesh.GetTexCoords()[i].v, uv[i % 6][1]) << i;
    EXPECT_EQ(mesh.GetColors()[i], Math::Color(0, 0, 0, 1)) << i;
  }
  EXPECT_EQ(system->GetParticleCount(), 2);
  EXPECT_EQ(System(-3)->GetParticleCount(), 0) << "a negative count makes an empty system";
}

TEST_F(ParticleTest, EachParticleBecomesAQuadOfItsTextureSizeFacingTheCamera) {
  struct Case {
    const char* what;
    Matrix4x4 view;
    float rotation;
    Vector3 corners[6];
  };
  const Case cases[] = {
      {"upright", Matrix4x4(), 0, {{-6, -16, 0}, {26, -16, 0}, {26, 16, 0}, {26, 16, 0}, {-6, 16, 0}, {-6, -16, 0}}},
      {"turned a quarter", Matrix4x4(), 90, {{26, -16, 0}, {26, 16, 0}, {-6, 16, 0}, {-6, 16, 0}, {-6, -16, 0},
                                              {26, -16, 0}}},
      // A camera rolled by 30 degrees is undone by the billboard, so a particle
      // turned 30 degrees the other way stands upright again.
      {"against a rolled camera", Matrix4x4::RotationZ(30), 30,
       {{-6, -16, 0}, {26, -16, 0}, {26, 16, 0}, {26, 16, 0}, {-6, 16, 0}, {-6, -16, 0}}},
  };
  for (const Case& c : cases) {
    const auto system = Place(System(1), 0, 0, 0);
    system->GetParticles()[0] = At(10, 0, 0, c.rotation);
    renderer->SetViewMatrix(c.view);
    QueueTree();
    const auto& vertices = system->GetMesh()->GetVertices();
    for (int i = 0; i < 6; ++i) {
      ExpectNear(vertices[i], c.corners[i], c.what, i);
      EXPECT_EQ(system->GetMesh()->GetColors()[i], Math::Color(0.25f, 0.5f, 0.75f, 1.0f)) << c.what;
    }
    scene->RemoveAllChildren();
    scene->GetRenderQueue().Clear();
  }
}

// The vertices are those of the full products M = (T x B) x R applied to
// each corner, bit for bit (signs of zero included), whatever the camera's
// roll, the particle's turn, size and depth; a turn kept from the draw before
// must not outlive a change of rotation.
TEST_F(ParticleTest, VerticesMatchTheFullProductsBitForBit) {
  const float negativeZero = -0.0f;
  const float rotations[] = {0.0f, negativeZero, 90.0f, -37.25f, 180.0f, 1234.5f};
  const Matrix4x4 views[] = {Matrix4x4(), Matrix4x4::RotationZ(30), Matrix4x4::RotationZ(-90) * Matrix4x4::Translation(7, -3, 2),
                             Matrix4x4::RotationZ(negativeZero)};
  struct Record {
    float x, y, z, scaleX, scaleY;
  };
  const Record records[] = {{10, 0, 0, 1, 1},          {-3.5f, 250.25f, 1.1f, 0.37f, 2.0f}, {0, 0, 0, 0, 0},
                            {negativeZero, negativeZero, negativeZero, -0.85f, 0.85f}, {1e6f, -1e-6f, -3, 1e-3f, 7}};
  const float signs[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
  const auto system = Place(System(static_cast<std::int32_t>(std::size(records))), 0, 0, 0);
  for (const Matrix4x4& view : views) {
    renderer->SetViewMatrix(view);
    Matrix4x4 billboard = view;
    billboard.Invert();
    for (const int i : {3, 7, 11, 12, 13, 14}) billboard.m[i] = 0.0f;
    billboard.m[15] = 1.0f;
    for (std::size_t turn = 0; turn < std::size(rotations); ++turn) {
      for (std::size_t p = 0; p < std::size(records); ++p) {
        // Every particle gets another rotation at each draw, and one keeps its last.
        const float rotation = p == 0 ? 45.0f : rotations[(turn + p) % std::size(rotations)];
        Particle& particle = system->GetParticles()[p];
        particle = At(records[p].x, records[p].y, records[p].z, rotation);
        particle.scaleX = records[p].scaleX;
        particle.scaleY = records[p].scaleY;
      }
      QueueTree();
      const auto& vertices = system->GetMesh()->GetVertices();
      for (std::size_t p = 0; p < std::size(records); ++p) {
        const Particle& particle = system->GetParticles()[p];
        const Matrix4x4 place = (Matrix4x4::Translation(particle.x, particle.y, particle.z) * billboard) *
                                Matrix4x4::RotationZ(particle.rotation);
        const float hw = 32.0f * 0.5f * particle.scaleX;
        const float hh = 32.0f * 0.5f * particle.scaleY;
        for (int k = 0; k < 6; ++k) {
          const Vector3 expected = place * Vector3(signs[k][0] * hw, signs[k][1] * hh, 0.0f);
          const Vector3& actual = vertices[p * 6 + k];
          const bool same = std::memcmp(&actual, &expected, sizeof(Vector3)) == 0;
          EXPECT_TRUE(same) << "particle " << p << " vertex " << k << " rotation " << particle.rotation << ": ("
                            << actual.x << ", " << actual.y << ", " << actual.z << ") for (" << expected.x << ", "
                            << expected.y << ", " << expected.z << ")";
        }
      }
      scene->GetRenderQueue().Clear();
    }
  }
}

TEST_F(ParticleTest, TheItemCarriesTheParentOrOnlyItsDepthForWorldSpaceParticles) {
  for (const bool local : {true, false}) {
    const auto system = Place(System(1), 100, 50, -3);
    system->SetUseLocalCoordinates(local);
    system->SetSourceBlendFactor(6);
    system->SetDestinationBlendFactor(1);
    system->GetParticles()[0] = At(1, 2, 3);
    system->Update(0.5f);
    EXPECT_EQ(system->GetParticles()[0].x, 1.0f) << "the framework moves the particles, not the node";
    const auto& items = QueueTree();
    ASSERT_EQ(items.size(), 1u);
    const Engine::RenderItem& item = items[0];
    EXPECT_EQ(item.worldMatrix, local ? Matrix4x4::Translation(100, 50, -3) : Matrix4x4::Translation(0, 0, -3));
    EXPECT_EQ(item.mesh.Get(), system->GetMesh().Get());
    EXPECT_EQ(item.texture.Get(), texture.Get());
    EXPECT_TRUE(item.particle);
    EXPECT_EQ(item.sourceBlend, 6);
    EXPECT_EQ(item.destinationBlend, 1);
    EXPECT_EQ(item.primitiveType, Renderer::PrimitiveTriangles);
    scene->RemoveAllChildren();
    scene->GetRenderQueue().Clear();
  }
}

TEST_F(ParticleTest, ASystemOutsideTheViewIsNotQueuedUnlessItBelongsToTheHud) {
  struct Case {
    float x;
    bool hud;
    bool drawn;
  };
  const auto camera = AddCamera(0, 0);
  for (const Case& c : {Case{0, false, true}, Case{1000, false, false}, Case{1000, true, true}}) {
    const auto system = Place(System(1), c.x, 0, 0);
    system->SetBoundsSize(40);
    system->SetHudObject(c.hud);
    renderer->draws.clear();
    UpdateAndRender(camera);
    bool drawn = false;
    for (const auto& draw : renderer->draws) drawn |= draw.vertexArray == &system->GetMesh()->GetVertices()[0].x;
    EXPECT_EQ(drawn, c.drawn) << "x " << c.x << " hud " << c.hud;
    system->SetVisible(false, false);
  }
}

TEST_F(ParticleTest, ABoundsSizeIsASquareAroundTheParent) {
  const auto system = Place(System(1), 100, 0, 0);
  system->SetBoundsSize(40);
  Math::Frustum box;
  system->GetWorldBoundingVolume(box);
  float left = box.corners[0].x;
  float right = left;
  for (const Vector3& corner : box.corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
  }
  EXPECT_EQ(left, 80.0f);
  EXPECT_EQ(right, 120.0f);
}

TEST_F(ParticleTest, ACloneDrawsIntoItsOwnMesh) {
  const auto system = Place(System(1), 0, 0, 0);
  system->GetParticles()[0] = At(10, 0, 0);
  QueueTree();
  const Core::SmartPtr<ParticleSystem> copy(system->Clone());
  EXPECT_EQ(copy->GetTexture().Get(), texture.Get());
  copy->GetParticles()[0] = At(500, 0, 0);
  system->GetParent()->AddChild(copy);
  QueueTree();
  EXPECT_EQ(system->GetMesh()->GetVertices()[0], Vector3(-6, -16, 0));
  EXPECT_EQ(copy->GetMesh()->GetVertices()[0], Vector3(484, -16, 0));
}

}  // namespace
