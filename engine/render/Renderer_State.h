#pragma once

#include <cstdint>
#include <typeinfo>

#include "Core_Object.h"

namespace Renderer {

class IRenderer;

// Comparison codes of the depth, stencil and alpha tests. Greater-or-equal
// comes before not-equal, the reverse of OpenGL's token order.
enum CompareFunction : std::int32_t {
  CompareNever = 0,
  CompareLess = 1,
  CompareEqual = 2,
  CompareLessEqual = 3,
  CompareGreater = 4,
  CompareGreaterEqual = 5,
  CompareNotEqual = 6,
  CompareAlways = 7,
};

// Any code outside the table means zero.
enum BlendFactor : std::int32_t {
  BlendZero = 0,
  BlendOne = 1,
  BlendSourceColor = 2,
  BlendOneMinusSourceColor = 3,
  BlendDestinationColor = 4,
  BlendOneMinusDestinationColor = 5,
  BlendSourceAlpha = 6,
  BlendOneMinusSourceAlpha = 7,
  BlendDestinationAlpha = 8,
  BlendOneMinusDestinationAlpha = 9,
  BlendSourceAlphaSaturate = 10,
};

// Any code outside the table means keep.
enum StencilOperation : std::int32_t {
  StencilKeep = 0,
  StencilZero = 1,
  StencilReplace = 2,
  StencilIncrement = 3,
  StencilDecrement = 4,
  StencilInvert = 5,
};

// One group of fixed-function settings, paired with one setter and one getter
// of the renderer. States are shared by counted reference: a pass applies
// whatever its state objects hold at the time, so editing a state in place
// changes every later draw of the pass.
class State : public Core::Object {
 public:
  State* Clone() const override = 0;

  // Hands this state to the renderer's setter of its class.
  virtual void Apply(IRenderer* renderer) const;
  // Overwrites every field with the renderer's current values of its class.
  virtual void Fetch(IRenderer* renderer);
  // Back to the class defaults.
  virtual void Reset() = 0;
};

// Passes hold at most one state of each run-time class and techniques restore
// one per class; classes compare exactly, so texture unit 0 and unit 1 differ.
inline bool StateTypeEqual(const State& a, const State& b) { return typeid(a) == typeid(b); }
// An arbitrary but fixed order of the classes within one run of the program.
inline bool StateTypeLess(const State& a, const State& b) { return typeid(a).before(typeid(b)); }

}  // namespace Renderer
