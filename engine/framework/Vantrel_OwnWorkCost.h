#pragma once

namespace Vantrel {

// What the engine's own work in one kind of request (a save, a load, a level
// build) cost the last time it ran, in CPU seconds with its scripts' left
// out, and the size of the game it handled then: the next one's cost is
// guessed from them before it starts, so that a pass starts it only when it
// has that much of its budget left (Lua::PassBudget::HasLeftFor).
//
// The work grows with the objects it records, ends or reads and with the
// bytes of the file it reads, with a part that is the same whatever their
// number. Such a cost is at most the last one's times the largest of the
// sizes' growths since (and never less than the last one's): a guess that is
// not short for a game that grew, and one pass's wait at most for one that
// shrank, after which the request that ran teaches the smaller cost. The
// same work costs up to half as much again from one time to the next (the
// heap's state, the machine's load): the guess is twice the last cost.
class OwnWorkCost {
 public:
  // The objects the running level made, its copies included (the id
  // counter: those that went count too), and the bytes of the file a load
  // reads.
  struct Size {
    double objects = 0.0;
    double bytes = 0.0;
  };

  // The expected cost of work of `size`; 0 before the first has run.
  double Expect(const Size& size) const;
  // The same, but unbounded before the first has run: a kind of work not
  // run yet has no cost to go by.
  double ExpectOrUnbounded(const Size& size) const;
  void Learn(const Size& size, double seconds);

 private:
  bool known = false;
  double seconds = 0.0;
  Size last;
};

}  // namespace Vantrel
