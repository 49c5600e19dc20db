// The sweep kernels, one moving shape against one still shape over one
// sub-step: a circle against a segment and a segment against a segment, for
// a batch of still shapes that the mover meets, grazes or misses. Reported
// as time per pair.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionAnimation.h"
#include "Collision_CollisionFrame.h"
#include "Collision_DynamicObject.h"
#include "Collision_SweepKernels.h"

namespace {

using namespace Collision2D;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Point2D;

class CountingSink final : public ContactSink {
 public:
  void Give(const SweptContact& contact) override {
    ++contacts;
    fractions += contact.fraction;
  }
  int contacts = 0;
  float fractions = 0.0f;
};

constexpr float Dt = 0.1f;
constexpr float SubStep = 5.0f;

// An object moving 10 units right and turning 5 degrees in its step, 10
// sub-steps; the pairs are tested in sub-step 5.
class Mover {
 public:
  Mover() {
    auto* frame = new CollisionFrame();
    frame->SetBoundingRectangle(QelRect{2, -2, 2, -2}, true);
    frame->AddLineSegment({0, 1}, {0, -1}, 1, true);
    frame->AddCircle({0, 0}, 1, 2, true);
    auto* animation = new CollisionAnimation();
    animation->AddCollisionFrame(frame);
    actor.AddCollisionAnimation(animation);
    object.AddCollisionData(&actor, 0, 0);
    object.SetOldPosition({0, 0});
    object.SetPosition({10, 0});
    object.SetOrientation(5);
    object.Refresh();
    // A test against an object without shapes only places the mover at the
    // end of the sub-step, which the kernels read.
    DynamicObject nobody;
    float best = 2.0f;
    object.SweepLineSegmentsVsLineSegments(nobody, Dt, SubStep, best);
  }

  Point2D At(const Point2D& local, float t) const { return object.PoseTransform(local, t); }

  CollisionActor actor;
  DynamicObject object;
};

// Upright still segments across the mover's path, at heights from a clean
// hit to a clear miss.
std::vector<LineSegment2D> Walls() {
  std::vector<LineSegment2D> walls;
  for (int k = 0; k < 64; ++k) {
    const float x = 4.2f + 0.01f * static_cast<float>(k % 8);
    const float y = -3.0f + 0.1f * static_cast<float>(k);
    walls.emplace_back(Point2D(x, y - 1.5f), Point2D(x, y + 1.5f));
  }
  return walls;
}

template <typename Moving, typename Kernel>
void SweepBatch(benchmark::State& state, const Moving& moving, Mover& mover, Kernel kernel) {
  const std::vector<LineSegment2D> walls = Walls();
  CountingSink sink;
  bool hit = false;
  for (auto _ : state) {
    SweepPhase phase(mover.object.GetMotion(), Dt, 10, 0.5f, hit, sink);
    phase.BeginSubStep(SubStep, mover.At(Point2D(0, 0), (SubStep - 1.0f) * Dt), mover.object.GetSubStepPosition());
    for (const LineSegment2D& wall : walls) kernel(phase, moving, wall);
    benchmark::DoNotOptimize(sink.fractions);
  }
  const auto pairs = static_cast<double>(state.iterations()) * static_cast<double>(walls.size());
  state.counters["pairs"] = benchmark::Counter(pairs);
  state.counters["contacts"] = benchmark::Counter(sink.contacts, benchmark::Counter::kAvgIterations);
  state.counters["time_per_pair"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void CircleAgainstSegment(benchmark::State& state) {
  Mover mover;
  const Circle2D& local = *mover.object.GetFrameCircles()[0];
  MovingCircle moving;
  moving.local = &local;
  moving.start = Circle2D(mover.At(local.center, 0.4f), local.radius);
  moving.endCenter = mover.At(local.center, 0.5f);
  moving.subStepRadius = local.radius;
  moving.oldCenter = mover.At(local.center, 0.0f);
  moving.Derive();
  SweepBatch(state, moving, mover, SweepCircleAgainstSegment);
}

void SegmentAgainstSegment(benchmark::State& state) {
  Mover mover;
  const LineSegment2D& local = *mover.object.GetFrameLineSegments()[0];
  MovingSegment moving;
  moving.local = &local;
  moving.start = LineSegment2D(mover.At(local.pointA, 0.4f), mover.At(local.pointB, 0.4f));
  moving.end = LineSegment2D(mover.At(local.pointA, 0.5f), mover.At(local.pointB, 0.5f));
  moving.Derive();
  SweepBatch(state, moving, mover, SweepSegmentAgainstSegment);
}

}  // namespace

BENCHMARK(CircleAgainstSegment);
BENCHMARK(SegmentAgainstSegment);

BENCHMARK_MAIN();
