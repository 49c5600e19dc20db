/*
 * Runs one set of typed tests over the render state classes, checking that each survives the trip
 * to a renderer and back, clones independently and resets to known values. A traits specialization
 * per class supplies the expected call names, a starting object and a changed object. The fixture
 * applies these to a new recording renderer, whose call log and stored state the tests compare.
 * Plain tests at the end pin literal defaults, the classes whose reset is special, and comparison
 * by type.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "RecordingRenderer.h"
#include "Renderer_CurrentColorState.h"

namespace {

using namespace Renderer;

// Per state class: its renderer operations, how to make one, and a change of
// every field away from both the class defaults and the renderer's initial values.
template <typename T>
struct StateTraits;

// Needs the alias T declared above its use, and a class with a default constructor. The argument
// is turned into text, so Fog gives "SetFogState" and "GetFogState".
#define SIMPLE_STATE_NAMES(Kind)                              \
  static std::string Setter() { return "Set" #Kind "State"; } \
  static std::string Getter() { return "Get" #Kind "State"; } \
  static T Make() { return T(); }

template <>
struct StateTraits<Material> {
  using T = Material;
  static std::string Setter() { return "SetMaterialState"; }
  static std::string Getter() { return "GetMaterialState"; }
  // Built from explicit values instead of the shared macro. This starting ambient is black,
  // whereas Reset gives 0.2 grey, so a made material is not the same as a reset one.
  static T Make() {
    const Math::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    return T(black, black, black, black, 0.0f);
  }
  static void Change(T& s) {
    s.ambient = Math::Color(0.1f, 0.2f, 0.3f, 0.4f);
    s.diffuse = Math::Color(0.5f, 0.6f, 0.7f, 0.8f);
    s.specular = Math::Color(0.9f, 0.1f, 0.2f, 0.3f);
    s.emission = Math::Color(0.4f, 0.5f, 0.6f, 0.7f);
    s.shininess = 12.0f;
  }
};

template <>
struct StateTraits<NormalizeNormalsState> {
  using T = NormalizeNormalsState;
  SIMPLE_STATE_NAMES(NormalizeNormals)
  static void Change(T& s) { s.enabled = true; }
};

template <>
struct StateTraits<LightingState> {
  using T = LightingState;
  SIMPLE_STATE_NAMES(Lighting)
  static void Change(T& s) {
    s.ambient = Math::Color(0.5f, 0.4f, 0.3f, 0.2f);
    // The default is true, so false is the value that shows whether the field travels.
    s.localViewer = false;
    s.enabled = true;
  }
};

// One partial specialization serves all the unit classes. The unit number becomes part of the call
// name, so unit 3 expects "SetTextureUnit3State", and a class that reached another unit's
// operation would fail.
template <int Unit>
struct StateTraits<TextureUnitState<Unit>> {
  using T = TextureUnitState<Unit>;
  static std::string Setter() { return "SetTextureUnit" + std::to_string(Unit) + "State"; }
  static std::string Getter() { return "GetTextureUnit" + std::to_string(Unit) + "State"; }
  static T Make() { return T(); }
  static void Change(T& s) {
    // The default mode is 1, not 0, so a changed value has to avoid both. The last two flags below
    // outlive a Reset, which a separate test relies on.
    s.environmentMode = 3;
    s.filter = 2;
    s.wrapS = 1;
    s.wrapT = 3;
    s.enabled = true;
    s.textureGeneration = true;
    s.oneDimensional = true;
  }
};

template <>
struct StateTraits<LineState> {
  using T = LineState;
  SIMPLE_STATE_NAMES(Line)
  static void Change(T& s) { s.width = 3.5f; }
};

template <>
struct StateTraits<PointState> {
  using T = PointState;
  SIMPLE_STATE_NAMES(Point)
  static void Change(T& s) { s.size = 4.5f; }
};

template <>
struct StateTraits<DitheringState> {
  using T = DitheringState;
  SIMPLE_STATE_NAMES(Dithering)
  static void Change(T& s) { s.enabled = false; }
};

template <>
struct StateTraits<TriangleOffsetState> {
  using T = TriangleOffsetState;
  SIMPLE_STATE_NAMES(TriangleOffset)
  static void Change(T& s) {
    s.offsetFactor = 1.5f;
    s.offsetUnits = -2.0f;
    s.enabled = true;
  }
};

template <>
struct StateTraits<StencilBufferState> {
  using T = StencilBufferState;
  SIMPLE_STATE_NAMES(StencilBuffer)
  static void Change(T& s) {
    s.compareFunction = CompareEqual;
    s.failOperation = StencilZero;
    s.depthFailOperation = StencilIncrement;
    s.passOperation = StencilInvert;
    s.reference = 3;
    // The two masks have no bits in common, so exchanging them on the way to or from the renderer
    // would be noticed.
    s.mask = 0x0F;
    s.writeMask = 0xF0;
    s.enabled = true;
  }
};

template <>
struct StateTraits<DepthBufferState> {
  using T = DepthBufferState;
  SIMPLE_STATE_NAMES(DepthBuffer)
  static void Change(T& s) {
    s.compareFunction = CompareGreaterEqual;
    s.enabled = false;
    s.writeEnabled = false;
  }
};

template <>
struct StateTraits<ShadingState> {
  using T = ShadingState;
  SIMPLE_STATE_NAMES(Shading)
  static void Change(T& s) { s.shadeModel = 0; }
};

template <>
struct StateTraits<FillingState> {
  using T = FillingState;
  SIMPLE_STATE_NAMES(Filling)
  static void Change(T& s) { s.fillMode = 1; }
};

template <>
struct StateTraits<FogState> {
  using T = FogState;
  SIMPLE_STATE_NAMES(Fog)
  static void Change(T& s) {
    s.fogMode = 2;
    // The fog reset test repeats this colour literally, because Reset leaves it alone; change both
    // together.
    s.colour = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
    s.fogStart = 5.0f;
    s.fogEnd = 50.0f;
    s.density = 0.5f;
    s.enabled = true;
  }
};

template <>
struct StateTraits<CullingState> {
  using T = CullingState;
  SIMPLE_STATE_NAMES(Culling)
  static void Change(T& s) {
    s.face = 1;
    s.enabled = false;
  }
};

template <>
struct StateTraits<AlphaTestingState> {
  using T = AlphaTestingState;
  SIMPLE_STATE_NAMES(AlphaTesting)
  static void Change(T& s) {
    s.compareFunction = CompareGreater;
    s.reference = 0.5f;
    s.enabled = true;
  }
};

template <>
struct StateTraits<AlphaBlendingState> {
  using T = AlphaBlendingState;
  SIMPLE_STATE_NAMES(AlphaBlending)
  static void Change(T& s) {
    s.sourceFactor = BlendOne;
    s.destinationFactor = BlendZero;
    s.enabled = true;
  }
};

template <>
struct StateTraits<ScissorState> {
  using T = ScissorState;
  SIMPLE_STATE_NAMES(Scissor)
  static void Change(T& s) {
    // Four different numbers, none of them the default 640 or 480, so a swapped pair of
    // coordinates or sides cannot pass unnoticed.
    s.x = 10;
    s.y = 20;
    s.width = 300;
    s.height = 200;
    s.enabled = true;
  }
};

template <>
struct StateTraits<ColorMaskState> {
  using T = ColorMaskState;
  SIMPLE_STATE_NAMES(ColorMask)
  static void Change(T& s) {
    s.red = false;
    s.green = true;
    s.blue = false;
    s.alpha = false;
  }
};

template <>
struct StateTraits<CurrentColorState> {
  using T = CurrentColorState;
  // These names lack the "State" ending that the macro adds, so they are written out.
  static std::string Setter() { return "SetColor"; }
  static std::string Getter() { return "GetColor"; }
  static T Make() { return T(); }
  static void Change(T& s) { s.colour = Math::Color(0.2f, 0.4f, 0.6f, 0.8f); }
};

#undef SIMPLE_STATE_NAMES

template <typename T>
class StateClassTest : public ::testing::Test {
 protected:
  using Traits = StateTraits<T>;

  // A renderer for each test keeps calls and state from leaking between tests, which matters
  // because the call log is compared whole.
  void SetUp() override { renderer = Testing::RecordingRenderer::Create(); }

  // Gives equal values on every call, so tests can call it again for a reference copy instead of
  // saving one.
  static T Changed() {
    T state = Traits::Make();
    Traits::Change(state);
    return state;
  }

  Core::SmartPtr<Testing::RecordingRenderer> renderer;
};

using StateClasses =
    ::testing::Types<Material, NormalizeNormalsState, LightingState, TextureUnit0State, TextureUnit1State,
                     TextureUnit2State, TextureUnit3State, TextureUnit4State, TextureUnit5State, TextureUnit6State,
                     TextureUnit7State, LineState, PointState, DitheringState, TriangleOffsetState, StencilBufferState,
                     DepthBufferState, ShadingState, FillingState, FogState, CullingState, AlphaTestingState,
                     AlphaBlendingState, ScissorState, ColorMaskState, CurrentColorState>;
// A class added to this list also needs a StateTraits specialization, since the primary template
// is only declared and the tests would not compile without one.
TYPED_TEST_SUITE(StateClassTest, StateClasses);

TYPED_TEST(StateClassTest, ApplyAndFetchEachCallOnlyTheirOwnOperation) {
  TypeParam state = this->Changed();
  state.Apply(this->renderer.Get());
  EXPECT_EQ(this->renderer->GetCalls(), std::vector<std::string>{TestFixture::Traits::Setter()});
  // Without this the log would still hold the setter, and the comparison with a single getter call
  // would fail.
  this->renderer->ClearCalls();
  state.Fetch(this->renderer.Get());
  EXPECT_EQ(this->renderer->GetCalls(), std::vector<std::string>{TestFixture::Traits::Getter()});
}

TYPED_TEST(StateClassTest, FetchReturnsEveryFieldApplied) {
  const TypeParam applied = this->Changed();
  applied.Apply(this->renderer.Get());
  // Starts from unchanged values, so a field that Fetch forgets keeps its old value and breaks the
  // equality. That works only while Change moves the field away from its starting value.
  TypeParam fetched = TestFixture::Traits::Make();
  fetched.Fetch(this->renderer.Get());
  EXPECT_TRUE(fetched == applied);
}

TYPED_TEST(StateClassTest, FetchThenApplyLeavesTheRendererAsItWas) {
  this->Changed().Apply(this->renderer.Get());
  TypeParam roundTrip = TestFixture::Traits::Make();
  roundTrip.Fetch(this->renderer.Get());
  roundTrip.Apply(this->renderer.Get());
  // A third object reads the renderer again, so the check covers what the second Apply wrote, not
  // just what roundTrip holds.
  TypeParam after = TestFixture::Traits::Make();
  after.Fetch(this->renderer.Get());
  EXPECT_TRUE(after == this->Changed());
}

TYPED_TEST(StateClassTest, CloneIsAnIndependentCopyOfTheSameClass) {
  const TypeParam original = this->Changed();
  const Core::SmartPtr<State> clone(original.Clone());
  // Through a reference to the base, typeid reports the object's real class. The assertion stops
  // the test before the static_cast below if Clone returned another class.
  const State& cloned = *clone;
  ASSERT_EQ(typeid(cloned), typeid(TypeParam));
  // The smart pointer is the sole owner, so Clone must hand over an object with no extra
  // reference.
  EXPECT_EQ(clone->GetReferenceCount(), 1);
  auto& typed = static_cast<TypeParam&>(*clone);
  EXPECT_TRUE(typed == original);
  // Resetting the copy must change it and leave the original untouched, which would fail if the
  // two shared storage.
  typed.Reset();
  EXPECT_FALSE(typed == original);
  EXPECT_TRUE(original == this->Changed());
}

// Classes whose Reset restores every field to the default constructor's value.
template <typename T>
class PlainResetTest : public StateClassTest<T> {};
using PlainResetClasses =
    ::testing::Types<NormalizeNormalsState, LightingState, LineState, PointState, DitheringState, TriangleOffsetState,
                     StencilBufferState, DepthBufferState, ShadingState, FillingState, CullingState, AlphaTestingState,
                     AlphaBlendingState, ScissorState, ColorMaskState, CurrentColorState>;
// Material, fog and the texture units are left out because their resets differ from the starting
// object or keep some fields; they have tests of their own below.
TYPED_TEST_SUITE(PlainResetTest, PlainResetClasses);

TYPED_TEST(PlainResetTest, ResetRestoresTheDefaults) {
  TypeParam state = this->Changed();
  // Guards the check that follows: if Change had no effect, a Reset that did nothing would pass.
  ASSERT_FALSE(state == TypeParam());
  state.Reset();
  EXPECT_TRUE(state == TypeParam());
}

TEST(StateDefaults, MatchWhatTheStockEffectsBuildOn) {
  // Literal values are needed here, since the reset tests compare with the default constructor and
  // would follow any change made to it.
  EXPECT_EQ(DepthBufferState().compareFunction, CompareLess);
  EXPECT_TRUE(DepthBufferState().writeEnabled);
  EXPECT_TRUE(CullingState().enabled);
  EXPECT_EQ(ScissorState().width, 640);
  EXPECT_EQ(ScissorState().height, 480);
  EXPECT_EQ(StencilBufferState().mask, 0xFFFFFFFFu);
  EXPECT_EQ(AlphaBlendingState().sourceFactor, BlendSourceAlpha);
  EXPECT_EQ(AlphaBlendingState().destinationFactor, BlendOneMinusSourceAlpha);
  EXPECT_TRUE(LightingState().localViewer);
  EXPECT_EQ(TextureUnit0State().environmentMode, 1);
  EXPECT_EQ(FogState().colour, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(FogState().fogEnd, 100.0f);
  EXPECT_EQ(CurrentColorState().colour, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(StateReset, MaterialGoesToBlackDiffuseNotTheRenderersGrey) {
  using Traits = StateTraits<Material>;
  Material material = Traits::Make();
  // Moves all five fields first, so each value below must come from Reset.
  Traits::Change(material);
  material.Reset();
  EXPECT_EQ(material.ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
  EXPECT_EQ(material.diffuse, Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(material.specular, Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(material.emission, Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(material.shininess, 0.0f);
}

TEST(StateReset, FogKeepsItsColour) {
  FogState fog;
  StateTraits<FogState>::Change(fog);
  fog.Reset();
  // Default apart from the colour, so this also proves that mode, range, density and the enabled
  // flag went back.
  FogState expected;
  expected.colour = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_TRUE(fog == expected);
}

TEST(StateReset, TextureUnitKeepsGenerationAndDimensionFlags) {
  TextureUnit3State unit;
  StateTraits<TextureUnit3State>::Change(unit);
  unit.Reset();
  EXPECT_EQ(unit.environmentMode, 1);
  EXPECT_EQ(unit.filter, 0);
  EXPECT_EQ(unit.wrapS, 0);
  EXPECT_EQ(unit.wrapT, 0);
  EXPECT_FALSE(unit.enabled);
  // Both flags were set by Change and stay set, while the five fields above return to their
  // defaults.
  EXPECT_TRUE(unit.textureGeneration);
  EXPECT_TRUE(unit.oneDimensional);
}

TEST(StateIdentity, ClassesCompareExactlyNotByValue) {
  DepthBufferState a;
  DepthBufferState b;
  // Makes the values differ, so the next check passes only if the class alone is compared.
  b.enabled = false;
  EXPECT_TRUE(StateTypeEqual(a, b));
  EXPECT_FALSE(StateTypeEqual(TextureUnit0State(), TextureUnit1State()));
  // Exactly one of the two orders must hold. Which one is left open, but two equal answers would
  // mean that the ordering cannot tell the units apart.
  EXPECT_NE(StateTypeLess(TextureUnit0State(), TextureUnit1State()),
            StateTypeLess(TextureUnit1State(), TextureUnit0State()));
}

}  // namespace
