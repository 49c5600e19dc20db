/*
 * Keeps two tables of texture names by unit and target, one for what the context holds and one for
 * what is wanted, in a single state made at first use. Want records a wish and marks its unit
 * pending; Apply visits the pending units and binds where the tables differ. BindNow writes both
 * tables, so they agree afterwards.
 */
#include "Internal_TextureBindings.h"

#include <GL/gl.h>

#include <array>

#include "Internal_GLExtensionFunctions.h"

namespace Renderer {
namespace TextureBindings {
namespace {

constexpr std::int32_t UnitCount = 32;
// No name is this one: what a forgotten binding holds, so that it differs
// from every name wanted.
constexpr std::uint32_t Unknown = ~std::uint32_t{0};

// By target: 0 one-dimensional, 1 two-dimensional.
using Names = std::array<std::uint32_t, 2>;

struct Bindings {
  std::array<Names, UnitCount> held;
  std::array<Names, UnitCount> wanted{};
  // Units with a wish that may differ from what is held.
  std::array<bool, UnitCount> pending{};
  bool anyPending = false;
  std::int32_t activeUnit = 0;
  bool tracking = true;

  Bindings() { Forget(); }
  void Forget() {
    // The wishes stay, so marking every unit pending makes the next Apply bind them all again,
    // name 0 included.
    for (Names& names : held) names = {Unknown, Unknown};
    pending.fill(true);
    anyPending = true;
  }
};

Bindings& State() {
  static Bindings bindings;
  return bindings;
}

GLenum Target(int index) { return index == 0 ? GL_TEXTURE_1D : GL_TEXTURE_2D; }

void Select(std::int32_t unit) {
  const auto select = GetExtensionFunctions().glActiveTextureARB;
  if (select) select(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

bool InRange(std::int32_t unit) { return unit >= 0 && unit < UnitCount; }

}  // namespace

void SetTracking(bool on) {
  State().tracking = on;
  State().Forget();
}

void Forget() { State().Forget(); }

void NoteActiveUnit(std::int32_t unit) {
  // An index out of range is dropped, since BindNow indexes the tables with this unit unchecked.
  if (InRange(unit)) State().activeUnit = unit;
}

void BindNow(bool oneDimensional, std::uint32_t name) {
  Bindings& state = State();
  const int target = oneDimensional ? 0 : 1;
  glBindTexture(Target(target), name);
  state.held[state.activeUnit][target] = name;
  state.wanted[state.activeUnit][target] = name;
}

void Want(std::int32_t unit, bool oneDimensional, std::uint32_t name) {
  if (!InRange(unit)) return;
  Bindings& state = State();
  state.wanted[unit][oneDimensional ? 0 : 1] = name;
  state.pending[unit] = true;
  state.anyPending = true;
  if (state.tracking) return;
  // Makes Apply see a difference even when the same name is wanted twice running.
  state.held[unit][oneDimensional ? 0 : 1] = Unknown;
  Apply();
}

void Apply() {
  Bindings& state = State();
  if (!state.anyPending) return;
  // Follows the context's selection: with unit 0 active and binds due on 0 and 2, only 2 and the
  // return to 0 are selected.
  std::int32_t selected = state.activeUnit;
  for (std::int32_t unit = 0; unit < UnitCount; ++unit) {
    if (!state.pending[unit]) continue;
    state.pending[unit] = false;
    for (int target = 0; target < 2; ++target) {
      const std::uint32_t name = state.wanted[unit][target];
      if (state.held[unit][target] == name) continue;
      if (selected != unit) Select(selected = unit);
      glBindTexture(Target(target), name);
      state.held[unit][target] = name;
    }
  }
  if (selected != state.activeUnit) Select(state.activeUnit);
  state.anyPending = false;
}

void Deleted(std::uint32_t name) {
  if (name == 0) return;
  Bindings& state = State();
  for (std::int32_t unit = 0; unit < UnitCount; ++unit) {
    for (int target = 0; target < 2; ++target) {
      // OpenGL may hand a deleted name out again; a stale record would then suppress the new
      // texture's bind.
      if (state.held[unit][target] == name) state.held[unit][target] = 0;
      if (state.wanted[unit][target] == name) state.wanted[unit][target] = 0;
    }
  }
}

}  // namespace TextureBindings
}  // namespace Renderer
