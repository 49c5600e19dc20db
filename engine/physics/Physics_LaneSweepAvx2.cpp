// Compiled for AVX2 where the compiler can: nothing here runs before
// HasEightLanes has asked the processor.

#include "Physics_LaneSweep.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "Physics_LaneSweepKernel.h"
#endif

namespace Physics2D {
namespace LaneSweep {

#if defined(__AVX2__)
namespace {

// Eight lanes of AVX2, lane 0 lowest. The comparisons are the ordered ones
// SSE2's less and greater are, so a NaN compares false in both.
struct Avx2 {
  // Also sets the alignment of PackedRows to 32 bytes and the divisor that splits a slot into
  // block and lane.
  static constexpr std::uint32_t Lanes = 8;
  using Float = __m256;
  using Mask = __m256i;

  static Float Zero() { return _mm256_setzero_ps(); }
  static Float Splat(float value) { return _mm256_set1_ps(value); }
  static Mask NoLanes() { return _mm256_setzero_si256(); }
  // Faults unless the address is a multiple of 32, which the alignas of PackedRows<8> and
  // Switch<8> gives. Homes are aligned to 16 only and go through Pair and Put instead.
  static Float Load(const float* p) { return _mm256_load_ps(p); }
  static Float LoadBits(const std::uint32_t* p) { return _mm256_load_ps(reinterpret_cast<const float*>(p)); }
  static Mask LoadMask(const std::uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(float* p, Float value) { _mm256_store_ps(p, value); }
  static Float Add(Float a, Float b) { return _mm256_add_ps(a, b); }
  static Float Sub(Float a, Float b) { return _mm256_sub_ps(a, b); }
  static Float Mul(Float a, Float b) { return _mm256_mul_ps(a, b); }
  static Float Or(Float a, Float b) { return _mm256_or_ps(a, b); }
  // Computes ~a & b; the kernel's clamp relies on this order to take the upper bound only where
  // the lower one was not crossed.
  static Float AndNot(Float a, Float b) { return _mm256_andnot_ps(a, b); }
  static Float Xor(Float a, Float b) { return _mm256_xor_ps(a, b); }
  static Float Less(Float a, Float b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
  static Float Greater(Float a, Float b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
  // Picks single bits, so a mask lane that is neither all ones nor all zeros would blend the two
  // values.
  static Float Select(Float mask, Float ifSet, Float otherwise) {
    return _mm256_or_ps(_mm256_and_ps(mask, ifSet), _mm256_andnot_ps(mask, otherwise));
  }
  // Collects the sign bit of each lane, which is enough for the full masks the comparisons
  // produce.
  static bool Any(Float mask) { return _mm256_movemask_ps(mask) != 0; }
  static bool AnyMask(Mask mask) { return _mm256_movemask_epi8(mask) != 0; }
  // Adds to `changed` and never clears it, so one difference in a still lane lasts to the end of
  // the sweep. The integer comparison treats a NaN with the same bits as unchanged and 0.0 against
  // -0.0 as changed.
  static Mask Changed(Mask changed, Float now, Float before, Mask still) {
    const Mask same = _mm256_cmpeq_epi32(_mm256_castps_si256(now), _mm256_castps_si256(before));
    return _mm256_or_si256(changed, _mm256_andnot_si256(same, still));
  }
  // With eight lanes, slot 21 is lane 5 of packed[2].
  static float Multiplier(const PackedRows<Lanes>* packed, std::uint32_t slot) {
    return packed[slot / Lanes].multiplier[slot % Lanes];
  }
  // The slots may lie in different blocks, so each value is fetched singly; setr places the first
  // argument in lane 0.
  static Float Multipliers(const PackedRows<Lanes>* packed, const std::uint32_t* slots) {
    return _mm256_setr_ps(Multiplier(packed, slots[0]), Multiplier(packed, slots[1]), Multiplier(packed, slots[2]),
                          Multiplier(packed, slots[3]), Multiplier(packed, slots[4]), Multiplier(packed, slots[5]),
                          Multiplier(packed, slots[6]), Multiplier(packed, slots[7]));
  }
  // Lanes k and k + 4 of a register come from and go to homes k and k + 4:
  // the shuffles work within each half, as SSE2's do on four lanes.
  static Float Pair(const Home* low, const Home* high) {
    // The cast leaves the upper half undefined until the insert fills it from `high`.
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(low->value)), _mm_load_ps(high->value), 1);
  }
  // The reverse of Pair: the lower half goes to `low`, the upper half to `high`.
  static void Put(Home* low, Home* high, Float values) {
    _mm_store_ps(low->value, _mm256_castps256_ps128(values));
    _mm_store_ps(high->value, _mm256_extractf128_ps(values, 1));
  }
  static void Gather(const Home* const* homes, Float& x, Float& y, Float& angular) {
    // Holds x0 y0 a0 and padding in the lower half, x4 y4 a4 and padding in the upper.
    const __m256 h0 = Pair(homes[0], homes[4]);
    const __m256 h1 = Pair(homes[1], homes[5]);
    const __m256 h2 = Pair(homes[2], homes[6]);
    const __m256 h3 = Pair(homes[3], homes[7]);
    // Gives x0 x1 y0 y1 in the lower half and x4 x5 y4 y5 in the upper.
    const __m256 xy01 = _mm256_unpacklo_ps(h0, h1);
    const __m256 xy23 = _mm256_unpacklo_ps(h2, h3);
    // The casts to double change no bits; they let the unpack move two floats as one unit, which
    // yields x0 x1 x2 x3 and x4 x5 x6 x7.
    x = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(xy01), _mm256_castps_pd(xy23)));
    y = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(xy01), _mm256_castps_pd(xy23)));
    // The high unpack yields a0 a1 followed by two paddings, and the low unpack below keeps only
    // the angular pairs.
    const __m256 aa01 = _mm256_unpackhi_ps(h0, h1);
    const __m256 aa23 = _mm256_unpackhi_ps(h2, h3);
    angular = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(aa01), _mm256_castps_pd(aa23)));
  }
  static void Scatter(Home* const* homes, Float x, Float y, Float angular) {
    const __m256 xy01 = _mm256_unpacklo_ps(x, y);
    const __m256 xy23 = _mm256_unpackhi_ps(x, y);
    const __m256 aa01 = _mm256_unpacklo_ps(angular, angular);
    const __m256 aa23 = _mm256_unpackhi_ps(angular, angular);
    // Joins the low pairs of each half: x0 y0 with a0 a0 for home 0, and x4 y4 with a4 a4 for home
    // 4.
    const auto low = [](__m256 a, __m256 b) {
      return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    };
    const auto high = [](__m256 a, __m256 b) {
      return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    };
    Put(homes[0], homes[4], low(xy01, aa01));
    Put(homes[1], homes[5], high(xy01, aa01));
    Put(homes[2], homes[6], low(xy23, aa23));
    Put(homes[3], homes[7], high(xy23, aa23));
  }
};

}  // namespace

// Call only after HasEightLanes has returned true, since a processor without AVX2 cannot execute
// these instructions.
bool SweepEightLanes(const Step<8>* plan, std::uint32_t planSteps, PackedRows<8>* packed, const Switch<8>* switches,
                     Pinned pinned) {
  return Sweep<Avx2>(plan, planSteps, packed, switches, pinned);
}
#else
// Keeps the symbol defined for the linker; it sweeps nothing, and its false does not mean that a
// sweep found no change.
bool SweepEightLanes(const Step<8>*, std::uint32_t, PackedRows<8>*, const Switch<8>*, Pinned) { return false; }
#endif

}  // namespace LaneSweep
}  // namespace Physics2D
