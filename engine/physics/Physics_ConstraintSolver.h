#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Physics_ConstraintRows.h"
#include "Physics_LaneSweep.h"

namespace Core {
class File;
}

namespace Physics2D {

// Projected Gauss-Seidel over bounded constraint rows between pairs of bodies.
// The engine fills the rows through the constraints, hands each solve body an
// accumulator and solves; afterwards accumulator k holds M^-1 J^T lambda for
// body k: the constraint acceleration (x, y, angular, radians per s^2).
//
// Storage only grows: rows and accumulators are reused from pass to pass, and
// a pass allocates only when it needs more than every earlier one, and then
// half as much again.
class ConstraintSolver {
 public:
  using Accumulator = std::array<float, 3>;

  static constexpr std::uint32_t DefaultIterations = 75;

  // Sets the row and body counts for the next solve and clears what the
  // constraints write. The multipliers survive unless the rows outgrow the
  // storage, which warm starting relies on.
  void Resize(std::uint32_t rows, std::uint32_t bodies);
  void Solve();
  // Drops the row records' hold on their bodies, which otherwise lasts until
  // a later solve overwrites them.
  void ReleaseBodies();

  // Mirrored in Settings::PositionPass, which the contacts read.
  void SetPositionPass(bool value);
  bool IsPositionPass() const { return positionPass; }

  // The times a solve asks to sweep its rows; a solve of many rows sweeps
  // them fewer times (SweepsOf).
  void SetIterations(std::uint32_t value) { iterations = value; }
  std::uint32_t GetIterations() const { return iterations; }
  // The times the last solve swept its rows.
  std::uint32_t GetSweeps() const { return sweeps; }
  // `asked` sweeps of `rows` rows, or as many as Core::MaxSolveRowSweeps
  // rows swept hold, at least one.
  static std::uint32_t SweepsOf(std::uint32_t rows, std::uint32_t asked);
  void SetWarmStart(bool value) { warmStart = value; }
  bool GetWarmStart() const { return warmStart; }
  void SetRelaxation(float value) { relaxation = value; }
  float GetRelaxation() const { return relaxation; }

  std::uint32_t GetRowCount() const { return rowCount; }
  std::uint32_t GetBodyCount() const { return bodyCount; }
  // Views from row `first` on; valid until the next Resize.
  ConstraintRows GetRows(std::uint32_t first);
  ConstraintRowInfo& GetRowInfo(std::uint32_t row) { return info[row]; }
  float GetMultiplier(std::uint32_t row) const { return lambda[row]; }
  float* GetAccumulator(std::uint32_t body) { return accumulators[body].data(); }
  // Whether the last solve swept its rows two sweeps at a time (a plan of
  // its own, chosen where it is cheaper; the values are the same either way).
  bool SweptTwoAtATime() const { return twoSweepStepCount > 0; }
  // Whether the last solve swept four runs side by side, one SSE2 register
  // lane each, or eight, one AVX2 lane each (same values).
  bool SweptFourLanes() const { return laneWidth == 4; }
  bool SweptEightLanes() const { return laneWidth == 8; }
  // When a wide plan is taken: never, where its estimated cost is lower
  // (the default: piles of boxes side by side take it, tall columns keep
  // the two-lane plan), or wherever it puts two runs side by side. Eight
  // lanes are planned where the processor has AVX2 and they are not set to
  // Never; four lanes otherwise.
  enum class LanePlan { Never, ByCost, Always };
  void SetFourLanes(LanePlan value) { fourLanes = value; }
  void SetEightLanes(LanePlan value) { eightLanes = value; }
  // Whether this build and processor can sweep eight lanes.
  static bool CanSweepEightLanes() { return LaneSweep::HasEightLanes(); }

  // int32 iterations, u8 warm start, f32 relaxation.
  void SaveSettings(Core::File& file) const;
  // A negative iteration count or one above the engine's maximum is refused
  // (the stream is failed); fewer than its minimum are raised to it as its
  // setter does.
  void LoadSettings(Core::File& file, std::uint32_t minimumIterations, std::uint32_t maximumIterations);

 private:
  void GrowRows(std::uint32_t rows);
  void CacheAccumulators();
  void ComputeRightHandSide();
  void ComputeInverseMassRows();
  void StartMultipliers();
  void ScaleRows();
  void PackRows();
  template <std::uint32_t Lanes>
  using LaneStep = LaneSweep::Step<Lanes>;
  using SweepStep = LaneStep<2>;
  // A plan of four or eight lanes: its steps, the rows packed for them, and
  // how the lanes change accumulators before each step, with one change more
  // after the last that lets go of everything.
  template <std::uint32_t Lanes>
  struct WidePlan {
    std::vector<LaneStep<Lanes>> steps;
    std::vector<LaneSweep::PackedRows<Lanes>> rows;
    std::vector<LaneSweep::Switch<Lanes>> switches;
  };
  bool MarkRuns(bool trustStill);
  template <std::uint32_t Lanes>
  std::uint32_t PairRuns(std::uint32_t sweeps, LaneStep<Lanes>* plan);
  void PlanSweeps();
  void PlanSweepsAfresh();
  bool PlannedRunsAgain() const;
  void NotePlannedRuns();
  static double PlanCost(const SweepStep* plan, std::uint32_t planSteps, std::uint32_t* aloneRows);
  template <std::uint32_t Lanes>
  static double WidePlanCost(const LaneStep<Lanes>* plan, std::uint32_t planSteps, bool* anyBeside);
  void PlanWideLanes(double twoLaneCost);
  template <std::uint32_t Lanes>
  static void GrowWidePlan(WidePlan<Lanes>& plan, std::uint32_t rows);
  template <std::uint32_t Lanes>
  void TakeWidePlan(WidePlan<Lanes>& plan, LanePlan choice, double twoLaneCost);
  template <std::uint32_t Lanes>
  void PackLanes(WidePlan<Lanes>& plan);
  template <std::uint32_t Lanes>
  void SweepLanes(WidePlan<Lanes>& plan);
  template <std::uint32_t Lanes>
  static float PackedMultiplier(const WidePlan<Lanes>& plan, std::uint32_t slot);
  void PackWideRows();
  void SweepWide();
  static void SweepPinned(void* solver, std::uint32_t run, std::uint32_t begin, std::uint32_t end);
  float* SlotAccumulator(std::uint32_t slot);
  void ToHome(std::uint32_t slot);
  void FromHome(std::uint32_t slot);
  void SaveSweepState();
  void RestoreSweepState();
  bool StillAccumulatorsMoved() const;
  void SweepAll();
  void Sweep(const SweepStep* plan, std::uint32_t planSteps);
  void SweepInMemory(std::uint32_t begin, std::uint32_t end);

  // A row as the sweep reads it, scaled, in one record: the six Jacobian
  // entries and the six of M^-1 J^T in the order the row's sum takes them,
  // first body x, y, angular, then the second body's.
  struct SweepRow {
    float jacobian[6];
    float inverseMass[6];
    float rightHandSide;
    float softness;
    float lower;
    float upper;
    std::int32_t linkedRow;
    float coefficient;
  };
  // Consecutive rows between the same two accumulators.
  struct RowRun {
    std::uint32_t begin;
    std::uint32_t end;
    float* first;
    float* second;
    // The two accumulators share no float. Otherwise (a body paired with
    // itself, two immovable sides, or accumulators handed out by hand that
    // overlap) each row reads and writes memory as it goes.
    bool disjoint;
    // Swept in its place in the row order, never beside another run: it
    // reads memory row by row, or a friction row of it is bounded by a
    // normal row outside it.
    bool pinned;
    // The accumulator is still: no row moves it (see MarkRuns).
    bool firstStill;
    bool secondStill;
    // Which accumulator each side is, as MarkRuns numbers them; Unstored
    // for one handed out by hand.
    std::uint32_t firstSlot;
    std::uint32_t secondSlot;

    bool operator==(const RowRun& o) const {
      return begin == o.begin && end == o.end && first == o.first && second == o.second && disjoint == o.disjoint &&
             pinned == o.pinned && firstStill == o.firstStill && secondStill == o.secondStill &&
             firstSlot == o.firstSlot && secondSlot == o.secondSlot;
    }
  };
  static constexpr std::uint32_t NoRun = LaneSweep::NoRun;

  std::uint32_t iterations = DefaultIterations;
  std::uint32_t sweeps = 0;
  bool warmStart = false;
  float relaxation = 1.0f;
  bool positionPass = false;

  std::uint32_t rowCount = 0;
  std::uint32_t bodyCount = 0;
  std::vector<JacobianRow> jacobian;
  std::vector<JacobianRow> inverseMassRows;  // B = M^-1 J^T, row by row
  std::vector<ConstraintRowInfo> info;
  std::vector<float> bias;
  std::vector<float> softness;
  std::vector<float> diagonal;
  std::vector<float> rightHandSide;
  std::vector<float> lower;
  std::vector<float> upper;
  std::vector<float> lambda;
  // Each row's two accumulators, looked up once per solve.
  std::vector<float*> accumulator1;
  std::vector<float*> accumulator2;
  std::vector<Accumulator> accumulators;
  std::vector<SweepRow> sweepRows;
  std::vector<RowRun> runs;
  std::uint32_t runCount = 0;
  // The plans of one sweep and of two in a row; the second is empty where
  // one sweep's plan serves every sweep.
  std::vector<SweepStep> steps;
  std::uint32_t stepCount = 0;
  std::vector<SweepStep> twoSweepSteps;
  std::uint32_t twoSweepStepCount = 0;
  std::vector<unsigned char> runPlanned;
  // The four- and eight-lane plans; `laneWidth` says which one is taken, 0
  // where the two-lane plan is.
  std::uint32_t laneWidth = 0;
  WidePlan<4> quad;
  WidePlan<8> oct;
  std::uint32_t wideStepCount = 0;
  std::uint32_t wideRowCount = 0;
  // By row: where its multiplier lives among the packed rows' lanes (block
  // times the width plus lane), NoRun where it stays in `lambda`.
  std::vector<std::uint32_t> packedSlot;
  LanePlan fourLanes = LanePlan::ByCost;
  LanePlan eightLanes = LanePlan::ByCost;
  // By accumulator, the immovable stand-in last: whether a row of the solve
  // would move it.
  std::vector<unsigned char> accumulatorMoves;
  // Every run's accumulators are the solver's own, so that two runs share
  // one exactly when their slots match; the planning then counts, by slot
  // and by run, what the busy lanes and the runs a free lane passes over
  // hold, instead of comparing each candidate with each of them.
  bool slotsKnown = false;
  std::vector<std::uint32_t> slotHolders;
  std::vector<std::uint32_t> runHolders;
  // The runs, sweep count and choice of lanes the plans in `steps`,
  // `twoSweepSteps`, `quad` and `oct` were made for. A position
  // pass usually has the runs of the velocity pass before it, and its plans
  // are then the same: they are kept instead of made again.
  std::vector<RowRun> plannedRuns;
  std::uint32_t plannedRunCount = 0;
  std::uint32_t plannedSweeps = 0;
  LanePlan plannedFourLanes = LanePlan::Never;
  LanePlan plannedEightLanes = LanePlan::Never;
  bool plansKept = false;
  // What the sweeps start from, kept while the plan trusts the still
  // accumulators to stay still.
  std::vector<float> savedLambda;
  std::vector<float> savedLower;
  std::vector<float> savedUpper;
  std::vector<Accumulator> savedAccumulators;
  // By slot, where the wide sweeps keep the accumulators the lanes let go
  // of; what a lane taking nothing loads, and where a lane writes what is
  // not to be kept.
  std::vector<LaneSweep::Home> homes;
  LaneSweep::Home zeroHome{};
  LaneSweep::Home scratchHome{};
  // A sweep found a still accumulator moved.
  bool stillMoved = false;
  // Stands in for a body the engine gave no accumulator (only a caller driving
  // the solver by hand does that): the body counts as immovable, so this
  // stays zero.
  Accumulator immovable{};
};

}  // namespace Physics2D
