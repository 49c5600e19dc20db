#pragma once

#include <cstdint>

#include "Core_Base.h"

namespace GUI {

class Control;

// What a mouse event hands its handlers; built on the stack for each raise.
struct MouseEventArgs {
  static constexpr std::int32_t NoButton = 3;

  std::int32_t button = NoButton;  // 0 left, 1 middle, 2 right, 3 none
  std::int32_t reserved0 = 0;
  std::int32_t reserved1 = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// A handler of a one-argument event. Matches lets a list refuse a second copy
// of the same object and member function.
template <typename P>
class MemberFunctionBase1Param : public Core::Base {
 public:
  virtual ~MemberFunctionBase1Param() = default;
  virtual void Invoke(P argument) = 0;
};

template <typename T, typename P>
class MemberFunction1Param : public MemberFunctionBase1Param<P> {
 public:
  using Method = void (T::*)(P);

  MemberFunction1Param(T* object, Method method) : object(object), method(method) {}
  void Invoke(P argument) override { (object->*method)(argument); }
  bool Matches(const T* other, Method otherMethod) const { return object == other && method == otherMethod; }

 private:
  T* object;
  Method method;
};

template <typename P1, typename P2>
class MemberFunctionBase2Param : public Core::Base {
 public:
  virtual ~MemberFunctionBase2Param() = default;
  virtual void Invoke(P1 first, P2 second) = 0;
};

template <typename T, typename P1, typename P2>
class MemberFunction2Param : public MemberFunctionBase2Param<P1, P2> {
 public:
  using Method = void (T::*)(P1, P2);

  MemberFunction2Param(T* object, Method method) : object(object), method(method) {}
  void Invoke(P1 first, P2 second) override { (object->*method)(first, second); }
  bool Matches(const T* other, Method otherMethod) const { return object == other && method == otherMethod; }

 private:
  T* object;
  Method method;
};

using ControlHandler = MemberFunctionBase1Param<Control*>;
using MouseHandler = MemberFunctionBase2Param<Control*, MouseEventArgs*>;

}  // namespace GUI
