#pragma once

#include <cstddef>

namespace Core {

// Empty base that routes an engine class's allocation to the exact-size pools.
// The pool needs the size on release, so deletion must run through the
// most-derived destructor (Core::Object's destructor is virtual for that).
class Base {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const char* file, int line);
  static void operator delete(void* block, std::size_t size);
  // Runs only when a constructor throws after the file-and-line new: the size is
  // unknown here, so a pooled block stays with its pool (a heap block of the
  // checking builds goes back, see EngineAllocate).
  static void operator delete(void* block, const char* file, int line);
};

}  // namespace Core
