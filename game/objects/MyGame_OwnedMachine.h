#pragma once

#include "Core_Object.h"
#include "Vantrel_StateMachine.h"

namespace GameObjects {

// What a copy of a machine-owning game class takes of its source's machine:
// a deep clone, in the same state, calling the copy. Null for null.
template <typename T>
Core::SmartPtr<Vantrel::StateMachine<T>> CloneMachine(const Vantrel::StateMachine<T>* source, T* owner) {
  if (!source) return nullptr;
  Core::SmartPtr<Vantrel::StateMachine<T>> clone(static_cast<Vantrel::StateMachine<T>*>(source->CloneState()));
  clone->SetOwner(owner);
  return clone;
}

}  // namespace GameObjects
