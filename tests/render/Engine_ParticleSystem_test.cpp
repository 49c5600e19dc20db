/*
 * Checks how a particle system turns its records into camera-facing quads and which of those quads
 * reach the renderer. The tests write records through GetParticles, then either queue the tree and
 * read the vertices and queued items, or update and render through a camera and read the index
 * group and the recorded draws. Record p owns vertices 6p to 6p + 5. Loops over case tables reuse
 * one scene, so a round removes, hides or clears what it added before the next begins.
 */
#include "Engine_ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "FakeTexture.h"
#include "Internal_RenderQueue.h"
#include "SceneTest.h"

namespace {

using Engine::Particle;
using Engine::ParticleSystem;
using Math::Matrix4x4;
using Math::Vector3;

// The shared fake texture makes a quad at scale 1 reach 16 units from its centre to each side; the
// expected corners below rest on that.
class ParticleTest : public SceneTest {
 protected:
  // `count` particles of a 32 x 32 texture.
  Core::SmartPtr<ParticleSystem> System(std::int32_t count) {
    return Core::SmartPtr<ParticleSystem>(ENGINE_NEW ParticleSystem(texture, count));
  }

  // Resets scale and alpha to 1, so a test that wants other values must assign them after this
  // call. The colour channels differ so that a swapped pair fails a comparison.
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

// `last` is inclusive: two particles give 2 x 6 = 12 vertices, so the group runs from 0 to 11. A
// quad is two triangles, which is why corners (0, 0) and (1, 1) each appear twice in the
// coordinates.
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
  // The particle sits at x = 10 with a half side of 16, so its upright corners lie at x -6 and 26.
  // A quarter turn takes the offset (-16, -16) to (16, -16) and the first vertex to (26, -16):
  // positive rotation is counterclockwise.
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
    // The view matrix must be set before this call, since the vertices read below depend on the
    // camera's roll.
    QueueTree();
    const auto& vertices = system->GetMesh()->GetVertices();
    for (int i = 0; i < 6; ++i) {
      ExpectNear(vertices[i], c.corners[i], c.what, i);
      EXPECT_EQ(system->GetMesh()->GetColors()[i], Math::Color(0.25f, 0.5f, 0.75f, 1.0f)) << c.what;
    }
    // Both the node and its queued item have to go, or the next case would queue this system again
    // beside its own.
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
  // 0.0f and -0.0f compare equal but differ in their sign bit. As neighbours here they follow one
  // another in successive draws, where a turn reused on equality alone could show the wrong sign.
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
    // Wiping row and column 3 leaves only the camera's turn undone. The third view also moves by
    // (7, -3, 2), and without the wipe that offset would leak into the expected vertices.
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
        // The grouping is part of the expectation: rounding makes matrix products differ in their
        // last bits when they are grouped another way.
        const Matrix4x4 place = (Matrix4x4::Translation(particle.x, particle.y, particle.z) * billboard) *
                                Matrix4x4::RotationZ(particle.rotation);
        const float hw = 32.0f * 0.5f * particle.scaleX;
        const float hh = 32.0f * 0.5f * particle.scaleY;
        for (int k = 0; k < 6; ++k) {
          const Vector3 expected = place * Vector3(signs[k][0] * hw, signs[k][1] * hh, 0.0f);
          const Vector3& actual = vertices[p * 6 + k];
          // memcmp tells -0.0f from 0.0f, which == would treat as equal.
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

// Only particles that can change a pixel are drawn, in record order; the
// others keep their vertices but are left out of the index group.
TEST_F(ParticleTest, ParticlesThatChangeNoPixelAreLeftOutOfTheDraw) {
  // At this alpha even a full channel moves by only 0.4 of an 8-bit step, which rounds to nothing;
  // alpha 0.1 can move one by 25.5 steps.
  const float faint = 0.4f / 255.0f;
  struct Case {
    const char* what;
    float x, scale, alpha;
    std::int32_t destinationBlend;
    bool hud;
    bool drawn;
  };
  // The view ends near x = 276. A quad centred at 276 + 15 starts at 275 and is kept; one at 1000
  // starts at 984 and is dropped unless the system is on the HUD. Faintness drops a particle for
  // blend factors 7 and 1, but not for factor 2.
  const Case cases[] = {
      {"in view", 0, 1, 0.1f, 7, false, true},
      {"no area", 0, 0, 0.1f, 7, false, false},
      {"transparent", 0, 1, 0.0f, 7, false, false},
      {"below one step, blended over", 0, 1, faint, 7, false, false},
      {"below one step, added", 0, 1, faint, 1, false, false},
      {"below one step, another blend", 0, 1, faint, 2, false, true},
      {"out of view", 1000, 1, 1, 7, false, false},
      {"on its edge", 276 + 15, 1, 1, 7, false, true},
      {"out of view on the display", 1000, 1, 1, 7, true, true},
  };
  const auto camera = AddCamera(0, 0);
  for (const Case& c : cases) {
    const auto system = Place(System(3), 0, 0, 0);
    // Bounds reaching 2000 units to either side keep the system as a whole in view, so the outcome
    // depends on the check of the single particle at x = 1000.
    system->SetBoundsSize(4000);
    system->SetHudObject(c.hud);
    system->SetDestinationBlendFactor(c.destinationBlend);
    for (Particle& particle : system->GetParticles()) particle = At(0, 0, 0);
    // The middle record is tested because leaving it out must close a gap: particle 2's indices
    // then follow particle 0's directly.
    Particle& tested = system->GetParticles()[1];
    tested = At(c.x, 0, 0);
    tested.scaleX = tested.scaleY = c.scale;
    tested.a = c.alpha;
    UpdateAndRender(camera);
    const Engine::Mesh& mesh = *system->GetMesh();
    std::vector<std::uint32_t> expected = {0, 1, 2, 3, 4, 5};
    if (c.drawn) expected.insert(expected.end(), {6, 7, 8, 9, 10, 11});
    expected.insert(expected.end(), {12, 13, 14, 15, 16, 17});
    // `last` is 17 with the middle particle and 11 without it. The count is asserted first because
    // the comparison below looks only at the front of the index array.
    const std::int32_t last = mesh.GetIndexGroup(0).last;
    ASSERT_EQ(last + 1, static_cast<std::int32_t>(expected.size())) << c.what;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), mesh.GetIndices().begin())) << c.what;
    // Vertex 6 is the middle particle's first corner, written even when the particle is left out:
    // at x = 1000 it lies at 984.
    EXPECT_EQ(mesh.GetVertices()[6], (Vector3(c.x - 16 * c.scale, -16 * c.scale, 0))) << c.what;
    // The system stays in the scene, so it is hidden to keep it out of the next case's draw.
    system->SetVisible(false, false);
  }
}

// The texture of the trimming tests: 32 x 32, alpha 200 in the middle 8 x 8
// texels, 20 in the ring around them out to the middle 16 x 16, 0 outside.
// With levels, its level 1 is clear: where it is sampled, it strays from the
// full-size image by the middle's 200 steps of alpha.
class TrimmedParticleTest : public ParticleTest {
 protected:
  // The two switches are independent: a puff can report mipmaps without having explicit levels, as
  // several rows of the first table do.
  Core::SmartPtr<Testing::FakeTexture> Puff(bool mipmaps, bool levels) {
    std::vector<std::uint8_t> rgba(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const auto within = [&](int low, int high) { return x >= low && x <= high && y >= low && y <= high; };
        // Byte 3 of a texel is its alpha. The middle must be tested before the ring, because
        // texels 12 to 19 also lie within 8 to 23.
        rgba[static_cast<std::size_t>(y * 32 + x) * 4 + 3] = within(12, 19) ? 200 : within(8, 23) ? 20 : 0;
      }
    }
    Core::SmartPtr<Testing::FakeTexture> puff(ENGINE_NEW Testing::FakeTexture(32, 32));
    puff->SetTexels(rgba);
    puff->SetMipmaps(mipmaps);
    if (levels) {
      const std::vector<std::uint8_t> clear(16 * 16 * 4, 0);
      puff->SetLevels({{rgba.data(), 32, 32}, {clear.data(), 16, 16}});
    }
    return puff;
  }

  Core::SmartPtr<ParticleSystem> PuffSystem(const Core::SmartPtr<Testing::FakeTexture>& puff, std::int32_t count) {
    return Place(
        Core::SmartPtr<ParticleSystem>(ENGINE_NEW ParticleSystem(Core::SmartPtr<Renderer::ITexture>(puff.Get()), count)),
        0, 0, 0);
  }

  // Texel 12's footprint reaches 4.5 texels from the centre, texel 8's 8.5.
  static constexpr float Middle = 9.0f / 32.0f;
  // Both constants are shares of the half side of 16 texels: 4.5 / 16 = 9/32 and 8.5 / 16 = 17/32.
  // One share scales vertices and texture coordinates alike, so the remaining texels keep their
  // place and size.
  static constexpr float Ring = 17.0f / 32.0f;
};

// Blended over or added, a particle is drawn as the centred part of its quad
// where its texture times its colour alpha can move a channel, its texture
// coordinates shrunk with it, wherever only the texture's full-size image is
// sampled or it has no mipmaps; a draw whose particles all sample only that
// image skips the mipmaps, and so does one whose minified particles come out
// within half a step either way (dark ones added, or faint enough that the
// level's 200 steps times their alpha stay under half a step).
TEST_F(TrimmedParticleTest, AParticleIsDrawnAsThePartOfItsQuadThatCanShow) {
  const float middle = Middle;
  const float ring = Ring;
  // `reach` is the expected share of the quad's half side, 1 being the whole quad, and
  // `fullSizeSampling` the flag expected on the recorded draw. They can disagree: without mipmaps
  // a quad is trimmed while the flag stays off.
  struct Case {
    const char* what;
    float scale, alpha;
    std::int32_t destinationBlend;
    bool hud, mipmaps, trimming;
    float reach;
    bool fullSizeSampling;
    bool dark = false;
    bool levels = false;
  };
  // At z = 0 the camera shows a unit as 1.45 pixels: 32 texels over 46 pixels
  // at scale 1, over 23 at scale 0.5 (level 1 read, none below).
  const Case cases[] = {
      {"opaque colour", 1.0f, 1.0f, 7, false, true, true, ring, true},
      {"faint: only the middle can move a channel", 1.0f, 0.02f, 7, false, true, true, middle, true},
      {"faint, added", 1.0f, 0.02f, 1, false, true, true, middle, true},
      {"faint, another blend", 1.0f, 0.02f, 2, false, true, true, 1.0f, true},
      {"trimming off", 1.0f, 0.02f, 7, false, true, false, 1.0f, false},
      {"minified from mipmaps", 0.5f, 0.02f, 7, false, true, true, 1.0f, false},
      {"minified without mipmaps", 0.5f, 0.02f, 7, false, false, true, middle, false},
      {"on the display, mipmapped", 1.0f, 0.02f, 7, true, true, true, 1.0f, false},
      {"on the display, without mipmaps", 1.0f, 0.02f, 7, true, false, true, middle, false},
      {"minified, dark, so faint its levels read alike", 0.5f, 0.002f, 7, false, true, true, middle, true, true,
       true},
      {"minified, dark, its levels too far apart for its alpha", 0.5f, 0.02f, 7, false, true, true, 1.0f, false,
       true, true},
      {"minified, dark and added", 0.5f, 0.02f, 1, false, true, true, middle, true, true, true},
      {"minified, coloured and added", 0.5f, 0.02f, 1, false, true, true, 1.0f, false, false, true},
  };
  const auto camera = AddCamera(0, 0);
  // At alpha 0.02 the ring's 20 steps shrink to 0.4 and the middle's 200 to 4, so only the middle
  // is drawn; at alpha 1 the ring counts too. A dark particle blended over skips the mipmaps at
  // 200 x 0.002 = 0.4 steps but not at 200 x 0.02 = 4; added, black changes nothing at either
  // alpha.
  for (const Case& c : cases) {
    const Core::SmartPtr<Testing::FakeTexture> puff = Puff(c.mipmaps, c.levels);
    const auto system = PuffSystem(puff, 1);
    system->SetHudObject(c.hud);
    system->SetDestinationBlendFactor(c.destinationBlend);
    Particle& particle = system->GetParticles()[0] = At(0, 0, 0);
    particle.scaleX = particle.scaleY = c.scale;
    particle.a = c.alpha;
    if (c.dark) particle.r = particle.g = particle.b = 0.0f;
    renderer->draws.clear();
    // Trimming is a static switch that outlives the case, so it is turned back on before the
    // assertion below that can end the test early.
    Engine::RenderQueue::SetTrimming(c.trimming);
    UpdateAndRender(camera);
    Engine::RenderQueue::SetTrimming(true);
    const Engine::Mesh& mesh = *system->GetMesh();
    // With scale 0.5 and reach 9/32 the half side is 16 x 0.5 x 0.28125 = 2.25 units, and u starts
    // at 0.5 - 0.140625 = 0.359375, which is 11.5 texels.
    const float half = 16.0f * c.scale * c.reach;
    ExpectNear(mesh.GetVertices()[0], Vector3(-half, -half, 0), c.what, 0);
    ExpectNear(mesh.GetVertices()[2], Vector3(half, half, 0), c.what, 2);
    EXPECT_EQ(mesh.GetTexCoords()[0].u, 0.5f - 0.5f * c.reach) << c.what;
    EXPECT_EQ(mesh.GetTexCoords()[2].v, 0.5f + 0.5f * c.reach) << c.what;
    const auto draw = std::find_if(renderer->draws.begin(), renderer->draws.end(),
                                   [&](const auto& call) { return call.texture == puff.Get(); });
    ASSERT_NE(draw, renderer->draws.end()) << c.what;
    EXPECT_EQ(draw->fullSizeSampling, c.fullSizeSampling) << c.what;
    system->SetVisible(false, false);
  }
}

// A minified particle trimmed on the way draws whole again when a particle
// after it makes the draw read the mipmaps, since those reach farther.
TEST_F(TrimmedParticleTest, AMinifiedParticleIsTrimmedOnlyWhenTheWholeDrawSkipsTheMipmaps) {
  const auto camera = AddCamera(0, 0);
  for (const bool laterAlike : {true, false}) {
    // A new puff in each round lets DeviationAsked count that round's draw alone.
    const Core::SmartPtr<Testing::FakeTexture> puff = Puff(true, true);
    const auto system = PuffSystem(puff, 2);
    for (Particle& particle : system->GetParticles()) {
      particle = At(0, 0, 0);
      particle.scaleX = particle.scaleY = 0.5f;
      particle.r = particle.g = particle.b = 0.0f;
      particle.a = 0.002f;
    }
    // The second particle now strays by 200 x 0.02 = 4 steps, so the draw must read the mipmaps.
    // The checks look at the first particle, whose own 0.4 steps would have allowed trimming: its
    // half side goes back from 2.25 units to 8.
    if (!laterAlike) system->GetParticles()[1].a = 0.02f;
    renderer->draws.clear();
    UpdateAndRender(camera);
    const float reach = laterAlike ? Middle : 1.0f;
    const float half = 8.0f * reach;
    const char* what = laterAlike ? "both alike" : "the later one reads the mipmaps";
    ExpectNear(system->GetMesh()->GetVertices()[0], Vector3(-half, -half, 0), what, 0);
    EXPECT_EQ(system->GetMesh()->GetTexCoords()[2].u, 0.5f + 0.5f * reach) << what;
    EXPECT_EQ(puff->DeviationAsked(), 1) << what << ": the levels are looked at once a draw";
    system->SetVisible(false, false);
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
    // World-space particles already hold their final x and y, so adding the parent's 100 and 50
    // would shift them twice; only its z of -3 stays in the matrix.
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

// Bounds of 40 around x = 1000 begin at 980, far past the view's edge near 276, so the system as a
// whole is skipped. The HUD row has the same bounds and must still be drawn.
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
    // A draw is recognised by its vertex array pointing at the first vertex of this system's mesh,
    // so draws of other meshes don't count.
    for (const auto& draw : renderer->draws) drawn |= draw.vertexArray == &system->GetMesh()->GetVertices()[0].x;
    EXPECT_EQ(drawn, c.drawn) << "x " << c.x << " hud " << c.hud;
    system->SetVisible(false, false);
  }
}

// The size is the full side: 40 around x = 100 spans 80 to 120. Taking the extremes of the corners
// keeps the test free of their order in the box.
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
  // Changing the copy's record after cloning would show shared storage: with one mesh for both,
  // the two first corners would agree. Kept apart, they lie at 10 - 16 = -6 and 500 - 16 = 484.
  copy->GetParticles()[0] = At(500, 0, 0);
  system->GetParent()->AddChild(copy);
  QueueTree();
  EXPECT_EQ(system->GetMesh()->GetVertices()[0], Vector3(-6, -16, 0));
  EXPECT_EQ(copy->GetMesh()->GetVertices()[0], Vector3(484, -16, 0));
}

}  // namespace
