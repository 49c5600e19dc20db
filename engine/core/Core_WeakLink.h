#pragma once

#include <cstddef>

#include "Core_Object.h"

namespace Core {

// A plain link to an object that holds no reference and reads as none once
// the object has gone: for a link that is kept uncounted (a control's user
// data) but that someone may read after its object was let go. The object's
// destruction empties every link that names it. Main thread only, as the
// counts are.
//
// The links naming one object form a list whose head the object's entry in
// one table keeps; an object named by no link has no entry, and its
// destruction looks nothing up.
class WeakLink {
 public:
  WeakLink() = default;
  explicit WeakLink(Object* object) { Reset(object); }
  ~WeakLink() { Reset(nullptr); }
  WeakLink(const WeakLink&) = delete;
  WeakLink& operator=(const WeakLink&) = delete;

  // Names `object` from now on (none for null).
  void Reset(Object* object);
  Object* Get() const { return object; }
  explicit operator bool() const { return object != nullptr; }

  // How many objects some link names: for tests of what the table keeps.
  static std::size_t GetWatchedCount();

 private:
  friend class Object;

  void Unlink();
  // Run by the object's destructor when a link names it: out of line, so
  // that the destructor of an object no link names stays a test of its
  // flag.
  [[gnu::noinline]] static void EmptyLinksTo(const Object& object);

  Object* object = nullptr;
  WeakLink* previous = nullptr;
  WeakLink* next = nullptr;
};

}  // namespace Core
