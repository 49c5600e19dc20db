/*
 * Supplies the four-lane register operations for the shared sweep kernel and reports which widths
 * can run. With SSE2, SweepFourLanes instantiates the kernel with these operations; otherwise it
 * is a stub that sweeps nothing. The solver's choice of width rests on HasFourLanes, settled at
 * compile time, and HasEightLanes, which may also depend on the processor.
 */
#include "Physics_LaneSweep.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "Physics_LaneSweepKernel.h"
#endif

namespace Physics2D {
namespace LaneSweep {

#if defined(__SSE2__)
namespace {

// Four lanes of SSE2, lane 0 lowest.
struct Sse2 {
  static constexpr std::uint32_t Lanes = 4;
  using Float = __m128;
  using Mask = __m128i;

  static Float Zero() { return _mm_setzero_ps(); }
  static Float Splat(float value) { return _mm_set1_ps(value); }
  static Mask NoLanes() { return _mm_setzero_si128(); }
  // The aligned moves fault on an address that is not a multiple of 16; the alignas in PackedRows,
  // Switch and Home provides for that.
  static Float Load(const float* p) { return _mm_load_ps(p); }
  // Reinterprets the bits without converting them, so an all-ones word arrives as a full lane
  // mask.
  static Float LoadBits(const std::uint32_t* p) { return _mm_load_ps(reinterpret_cast<const float*>(p)); }
  static Mask LoadMask(const std::uint32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(float* p, Float value) { _mm_store_ps(p, value); }
  static Float Add(Float a, Float b) { return _mm_add_ps(a, b); }
  static Float Sub(Float a, Float b) { return _mm_sub_ps(a, b); }
  static Float Mul(Float a, Float b) { return _mm_mul_ps(a, b); }
  static Float Or(Float a, Float b) { return _mm_or_ps(a, b); }
  // Inverts the first operand, not the second: the result is ~a & b.
  static Float AndNot(Float a, Float b) { return _mm_andnot_ps(a, b); }
  static Float Xor(Float a, Float b) { return _mm_xor_ps(a, b); }
  static Float Less(Float a, Float b) { return _mm_cmplt_ps(a, b); }
  static Float Greater(Float a, Float b) { return _mm_cmpgt_ps(a, b); }
  // Works bit by bit, so each lane of the mask must be all ones or all zeros.
  static Float Select(Float mask, Float ifSet, Float otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
  }
  static bool Any(Float mask) { return _mm_movemask_ps(mask) != 0; }
  static bool AnyMask(Mask mask) { return _mm_movemask_epi8(mask) != 0; }
  // Adds the lanes of `still` where `now` and `before` differ in any bit, a
  // NaN included.
  static Mask Changed(Mask changed, Float now, Float before, Mask still) {
    // Comparing as integers makes an unchanged NaN count as the same, while 0.0 turning into -0.0
    // counts as a change.
    const Mask same = _mm_cmpeq_epi32(_mm_castps_si128(now), _mm_castps_si128(before));
    return _mm_or_si128(changed, _mm_andnot_si128(same, still));
  }
  // Undoes the slot numbering: with four lanes, slot 10 is lane 2 of packed[2].
  static float Multiplier(const PackedRows<Lanes>* packed, std::uint32_t slot) {
    return packed[slot / Lanes].multiplier[slot % Lanes];
  }
  static Float Multipliers(const PackedRows<Lanes>* packed, const std::uint32_t* slots) {
    return _mm_setr_ps(Multiplier(packed, slots[0]), Multiplier(packed, slots[1]), Multiplier(packed, slots[2]),
                       Multiplier(packed, slots[3]));
  }
  // Each lane's home, lane 0 lowest, as its x, y and angular registers.
  static void Gather(const Home* const* homes, Float& x, Float& y, Float& angular) {
    const __m128 h0 = _mm_load_ps(homes[0]->value);
    const __m128 h1 = _mm_load_ps(homes[1]->value);
    const __m128 h2 = _mm_load_ps(homes[2]->value);
    const __m128 h3 = _mm_load_ps(homes[3]->value);
    // The low unpack gives x0 x1 y0 y1, and its partner x2 x3 y2 y3; joining their low halves
    // makes x, their high halves y.
    const __m128 xy01 = _mm_unpacklo_ps(h0, h1);
    const __m128 xy23 = _mm_unpacklo_ps(h2, h3);
    x = _mm_movelh_ps(xy01, xy23);
    // movehl puts the high half of its second operand first, hence the swapped arguments that keep
    // lane 0 lowest.
    y = _mm_movehl_ps(xy23, xy01);
    angular = _mm_movelh_ps(_mm_unpackhi_ps(h0, h1), _mm_unpackhi_ps(h2, h3));
  }
  // The padding takes a copy of the angular value.
  static void Scatter(Home* const* homes, Float x, Float y, Float angular) {
    // Here the unpack gives x0 y0 x1 y1, and the angular one a0 a0 a1 a1, so the first home
    // receives x0 y0 a0 a0.
    const __m128 xy01 = _mm_unpacklo_ps(x, y);
    const __m128 xy23 = _mm_unpackhi_ps(x, y);
    const __m128 aa01 = _mm_unpacklo_ps(angular, angular);
    const __m128 aa23 = _mm_unpackhi_ps(angular, angular);
    _mm_store_ps(homes[0]->value, _mm_movelh_ps(xy01, aa01));
    _mm_store_ps(homes[1]->value, _mm_movehl_ps(aa01, xy01));
    _mm_store_ps(homes[2]->value, _mm_movelh_ps(xy23, aa23));
    _mm_store_ps(homes[3]->value, _mm_movehl_ps(aa23, xy23));
  }
};

}  // namespace

bool SweepFourLanes(const Step<4>* plan, std::uint32_t planSteps, PackedRows<4>* packed, const Switch<4>* switches,
                    Pinned pinned) {
  return Sweep<Sse2>(plan, planSteps, packed, switches, pinned);
}

bool HasFourLanes() { return true; }
#else
bool SweepFourLanes(const Step<4>*, std::uint32_t, PackedRows<4>*, const Switch<4>*, Pinned) { return false; }

bool HasFourLanes() { return false; }
#endif

// The eight-lane file is compiled for AVX2 only where the compiler can; the
// processor is asked once.
bool HasEightLanes() {
#if defined(ZEPT_EIGHT_LANES)
  // A function-local static is initialised on the first call, and later calls reuse the answer.
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

}  // namespace LaneSweep
}  // namespace Physics2D
