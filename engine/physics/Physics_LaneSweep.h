#pragma once

#include <cstdint>

namespace Physics2D {

// The constraint solver's sweep of runs side by side, one register lane per
// run: four lanes of SSE2, x86-64's baseline, and eight of AVX2 where the
// processor has it. The solver plans the steps and packs the rows; these
// sweep them. Each width has its own translation unit, compiled for its
// instruction set, so that nothing built for AVX2 runs before the processor
// has been asked.
namespace LaneSweep {

constexpr std::uint32_t NoRun = ~std::uint32_t{0};

// What the sweep does next: rows [begin, end) of a run in each lane, a row
// of each in turn; begin == end leaves a lane free. `block` is where a step's
// rows start among the packed rows, NoRun where the step is a pinned run
// swept in memory. The solver's scalar two-lane plan uses the same steps
// without packing.
template <std::uint32_t Lanes>
struct Step {
  std::uint32_t run[Lanes];
  std::uint32_t begin[Lanes];
  std::uint32_t end[Lanes];
  std::uint32_t block;
  // Packed steps only: the rows each busy lane sweeps.
  std::uint32_t rows;
};

// The rows of a step, one of each lane, field by field: the twelve factors
// of a row (its Jacobian entries and those of M^-1 J^T, first body x, y,
// angular, then the second's), right-hand side, softness, bounds and
// friction coefficient, a float per lane each. The lanes' multipliers and
// friction bounds live here from the packing to the end of the solve, so a
// sweep reads and writes them a register at a time; `linked` is where a
// friction row's normal multiplier lives among them (block times Lanes plus
// lane).
template <std::uint32_t Lanes>
struct PackedRows {
  static constexpr std::uint32_t Align = 4 * Lanes;
  alignas(Align) float jacobian[6][Lanes];
  alignas(Align) float inverseMass[6][Lanes];
  alignas(Align) float rightHandSide[Lanes];
  alignas(Align) float softness[Lanes];
  alignas(Align) float lower[Lanes];
  alignas(Align) float upper[Lanes];
  alignas(Align) float coefficient[Lanes];
  alignas(Align) float multiplier[Lanes];
  // All ones where the lane's row is friction; where its normal row is the
  // row the lane swept just before, `previous` takes the multiplier from
  // the register that still holds it.
  alignas(Align) std::uint32_t friction[Lanes];
  alignas(Align) std::uint32_t previous[Lanes];
  // All ones where the lane's first or second accumulator is still: it is
  // compared after the row, never stored.
  alignas(Align) std::uint32_t firstStill[Lanes];
  alignas(Align) std::uint32_t secondStill[Lanes];
  // NoRun in a free lane.
  std::uint32_t row[Lanes];
  std::uint32_t linked[Lanes];
  // Some lane's normal multiplier is read back from the packed rows.
  bool readsLinked;
  bool anyStill;
};

// Where an accumulator waits while no lane holds it: x, y, angular and a
// float of padding, so that a lane's three values go in and out in one
// aligned move.
struct alignas(16) Home {
  float value[4];
};

// How the lanes change accumulators before a step, known from the plan:
// every lane writes what it holds to `to` (its homes where it lets go of a
// pair that moves, scratch otherwise), then the lanes set in `take` load
// their run's pair from `from` (zeros in the others). Doing all lanes the
// same way keeps branches that no predictor could follow out of the sweep.
template <std::uint32_t Lanes>
struct Switch {
  alignas(4 * Lanes) std::uint32_t take[Lanes];
  const Home* from[2][Lanes];
  Home* to[2][Lanes];
  bool any;
};

// A pinned run's step goes back to the solver, which sweeps it in memory:
// its rows [begin, end) of run `run`, every lane having let go.
struct Pinned {
  void (*sweep)(void* solver, std::uint32_t run, std::uint32_t begin, std::uint32_t end);
  void* solver;
};

// Sweeps the plan's steps once, in order; `switches` has one entry more
// than the plan, which lets go of everything. Returns whether some row
// changed a still accumulator.
bool SweepFourLanes(const Step<4>* plan, std::uint32_t planSteps, PackedRows<4>* packed, const Switch<4>* switches,
                    Pinned pinned);
bool SweepEightLanes(const Step<8>* plan, std::uint32_t planSteps, PackedRows<8>* packed, const Switch<8>* switches,
                     Pinned pinned);

// Whether this build and this processor have each width. Four lanes need
// only SSE2; where a width is missing its sweep is never called.
bool HasFourLanes();
bool HasEightLanes();

}  // namespace LaneSweep
}  // namespace Physics2D
