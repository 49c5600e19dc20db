#include "Vantrel_OwnWorkCost.h"

#include <algorithm>
#include <limits>

namespace Vantrel {
namespace {

// How many times `then` a size of `now` is; counted from one, so that work
// of nothing is no zero to divide by.
double Growth(double now, double then) { return (std::max(now, 0.0) + 1.0) / (std::max(then, 0.0) + 1.0); }

// How many times the last cost the guess is.
constexpr double Margin = 2.0;

}  // namespace

double OwnWorkCost::Expect(const Size& size) const {
  if (!known) return 0.0;
  return Margin * seconds * std::max({1.0, Growth(size.objects, last.objects), Growth(size.bytes, last.bytes)});
}

double OwnWorkCost::ExpectOrUnbounded(const Size& size) const {
  return known ? Expect(size) : std::numeric_limits<double>::infinity();
}

void OwnWorkCost::Learn(const Size& size, double spent) {
  known = true;
  seconds = std::max(spent, 0.0);
  last = size;
}

}  // namespace Vantrel
