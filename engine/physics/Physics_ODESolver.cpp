/*
 * Keeps the state, work and scratch vectors that the stepping methods share, and moves them to and
 * from a file. A method's Step fills work with the new state and calls Advance last, which commits
 * it and moves time on. Load checks the lengths once everything is read, and any failure empties
 * every vector.
 */
#include "Physics_ODESolver.h"

#include <algorithm>
#include <cstdint>

#include "Core_File.h"

namespace Physics2D {

namespace {

void WriteVector(Core::File& file, const StateVector& values) {
  file.WriteValue(static_cast<std::int32_t>(values.size()));
  for (const float value : values) file.WriteValue(value);
}

void ReadVector(Core::File& file, StateVector& values) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, static_cast<int>(sizeof(float)))) return;
  values.resize(static_cast<std::size_t>(count));
  for (float& value : values) file.ReadValue(value);
}

}  // namespace

ODESolver::ODESolver(int scratchCount) : scratchCount(scratchCount) {}

ODESolver::ODESolver(int scratchCount, DerivativeFunction function, const StateVector& initialState, void* data)
    : derivative(function), state(initialState), work(initialState), userData(data), scratchCount(scratchCount) {
  // Only the vectors the method uses get a length; the others stay empty and are neither saved nor
  // compared.
  for (int i = 0; i < scratchCount; ++i) scratch[i] = initialState;
}

void ODESolver::Advance(float h) {
  // The copy does not resize, so state must already be as long as work.
  std::copy(work.begin(), work.end(), state.begin());
  time += h;
}

void ODESolver::Save(Core::File& file) {
  WriteVector(file, state);
  WriteVector(file, work);
  file.WriteValue(time);
  for (int i = 0; i < scratchCount; ++i) WriteVector(file, scratch[i]);
}

void ODESolver::Load(Core::File& file) {
  ReadVector(file, state);
  ReadVector(file, work);
  file.ReadValue(time);
  for (int i = 0; i < scratchCount; ++i) ReadVector(file, scratch[i]);
  // Every step loops over the work vector's length and indexes all the others
  // with it: unequal lengths would run past the end.
  if (file.HasFailed() || !HasEqualLengths()) {
    file.MarkFailed();
    MakeEmpty();
  }
}

bool ODESolver::HasEqualLengths() const {
  if (state.size() != work.size()) return false;
  for (int i = 0; i < scratchCount; ++i) {
    if (scratch[i].size() != work.size()) return false;
  }
  return true;
}

void ODESolver::MakeEmpty() {
  state.clear();
  work.clear();
  for (StateVector& values : scratch) values.clear();
}

}  // namespace Physics2D
