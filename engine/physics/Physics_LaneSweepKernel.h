#pragma once

// The lane sweep written once for every register width. Only the files that
// sweep include it, each with its own `V` in an unnamed namespace: a width's
// instantiation is then private to the file compiled for its instruction
// set, and no inline function built for AVX2 can stand in for one another
// file calls.

#include <cstdint>

#include "Physics_LaneSweep.h"

namespace Physics2D {
namespace LaneSweep {

// The same operations on the same operands in the same order as a row swept
// alone, a lane's multiply and add kept apart as they are in scalar code.
// Where some lane leaves its bounds, the clamp selects by masks; the
// comparisons and differences are the scalar ones, so the values are the
// same, not-a-number included.
//
// The accumulators stay in registers from step to step. Where a step changes
// a lane's pair, every lane stores and loads through the step's tables, the
// ones that keep theirs to and from scratch: which lanes change differs from
// step to step beyond any branch predictor, and a settled pile's runs are
// a few rows long, so the change is made at nearly every step. It moves
// whole homes, a lane's three values with one aligned store or load, and
// turns them between lanes and components with shuffles: a store and a
// load per value made the change cost as much as the rows it served. The
// multipliers and bounds are read and written where they were packed.
//
// `V` is the register: `Lanes`, and `Float` and `Mask` with loads, stores,
// arithmetic, selection, comparison, and the moves of accumulators between
// the lanes and their homes, three registers of lanes to a home per lane.
template <class V>
bool Sweep(const Step<V::Lanes>* plan, std::uint32_t planSteps, PackedRows<V::Lanes>* packed,
           const Switch<V::Lanes>* switches, Pinned pinned) {
  using F = typename V::Float;
  using M = typename V::Mask;
  constexpr std::uint32_t Lanes = V::Lanes;
  const F sign = V::Splat(-0.0f);
  F f0 = V::Zero();
  F f1 = f0, f2 = f0, s0 = f0, s1 = f0, s2 = f0;
  F previous = f0;
  M stillChanged = V::NoLanes();
  // Everything is stored before anything is loaded, so that a load is
  // current even where it overlaps something held.
  const auto change = [&](const Switch<Lanes>& lanes) {
    V::Scatter(lanes.to[0], f0, f1, f2);
    V::Scatter(lanes.to[1], s0, s1, s2);
    const F take = V::LoadBits(lanes.take);
    F x, y, angular;
    V::Gather(lanes.from[0], x, y, angular);
    f0 = V::Select(take, x, f0);
    f1 = V::Select(take, y, f1);
    f2 = V::Select(take, angular, f2);
    V::Gather(lanes.from[1], x, y, angular);
    s0 = V::Select(take, x, s0);
    s1 = V::Select(take, y, s1);
    s2 = V::Select(take, angular, s2);
  };
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    const Step<Lanes>& step = plan[index];
    if (switches[index].any) change(switches[index]);
    if (step.block == NoRun) {
      std::uint32_t lane = 0;
      while (step.begin[lane] == step.end[lane]) ++lane;
      pinned.sweep(pinned.solver, step.run[lane], step.begin[lane], step.end[lane]);
      continue;
    }
    PackedRows<Lanes>* q = packed + step.block;
    for (std::uint32_t k = 0; k < step.rows; ++k, ++q) {
      F applied = V::Mul(V::Load(q->jacobian[0]), f0);
      applied = V::Add(applied, V::Mul(V::Load(q->jacobian[1]), f1));
      applied = V::Add(applied, V::Mul(V::Load(q->jacobian[2]), f2));
      applied = V::Add(applied, V::Mul(V::Load(q->jacobian[3]), s0));
      applied = V::Add(applied, V::Mul(V::Load(q->jacobian[4]), s1));
      applied = V::Add(applied, V::Mul(V::Load(q->jacobian[5]), s2));
      const F multiplier = V::Load(q->multiplier);
      F delta = V::Sub(V::Sub(V::Load(q->rightHandSide), V::Mul(multiplier, V::Load(q->softness))), applied);
      const F friction = V::LoadBits(q->friction);
      // Where no lane reads its normal multiplier back, every friction lane
      // takes it from the register.
      const F linked =
          q->readsLinked ? V::Select(V::LoadBits(q->previous), previous, V::Multipliers(packed, q->linked)) : previous;
      const F frictionUpper = V::Mul(linked, V::Load(q->coefficient));
      const F upperBound = V::Select(friction, frictionUpper, V::Load(q->upper));
      const F lowerBound = V::Select(friction, V::Xor(frictionUpper, sign), V::Load(q->lower));
      const F next = V::Add(multiplier, delta);
      const F below = V::Less(next, lowerBound);
      const F above = V::Greater(next, upperBound);
      previous = next;
      // Most rows stay within their bounds: the branch keeps the clamp's
      // selections off the chain from one row to the next.
      if (V::Any(V::Or(below, above))) {
        const F clamped = V::Or(below, V::AndNot(below, above));
        const F bound = V::Select(below, lowerBound, upperBound);
        delta = V::Select(clamped, V::Sub(bound, multiplier), delta);
        previous = V::Select(clamped, bound, next);
      }
      V::Store(q->multiplier, previous);
      V::Store(q->upper, upperBound);
      V::Store(q->lower, lowerBound);
      const F n0 = V::Add(f0, V::Mul(delta, V::Load(q->inverseMass[0])));
      const F n1 = V::Add(f1, V::Mul(delta, V::Load(q->inverseMass[1])));
      const F n2 = V::Add(f2, V::Mul(delta, V::Load(q->inverseMass[2])));
      const F m0 = V::Add(s0, V::Mul(delta, V::Load(q->inverseMass[3])));
      const F m1 = V::Add(s1, V::Mul(delta, V::Load(q->inverseMass[4])));
      const F m2 = V::Add(s2, V::Mul(delta, V::Load(q->inverseMass[5])));
      if (q->anyStill) {
        // A still accumulator is held, maybe by several lanes, but never
        // stored: a change to it is noted instead.
        const M firstStill = V::LoadMask(q->firstStill);
        const M secondStill = V::LoadMask(q->secondStill);
        stillChanged = V::Changed(stillChanged, n0, f0, firstStill);
        stillChanged = V::Changed(stillChanged, n1, f1, firstStill);
        stillChanged = V::Changed(stillChanged, n2, f2, firstStill);
        stillChanged = V::Changed(stillChanged, m0, s0, secondStill);
        stillChanged = V::Changed(stillChanged, m1, s1, secondStill);
        stillChanged = V::Changed(stillChanged, m2, s2, secondStill);
      }
      f0 = n0, f1 = n1, f2 = n2, s0 = m0, s1 = m1, s2 = m2;
    }
  }
  change(switches[planSteps]);
  return V::AnyMask(stillChanged);
}

}  // namespace LaneSweep
}  // namespace Physics2D
