#pragma once

#include "Core_Object.h"
#include "Renderer_AdapterInformation.h"

namespace Renderer {

// Keeps the adapter alive: the first lock makes it, later locks share it, and
// it goes with the last lock unless someone still holds a reference.
class AdapterLock {
 public:
  AdapterLock();
  ~AdapterLock();
  AdapterLock(const AdapterLock&) = delete;
  AdapterLock& operator=(const AdapterLock&) = delete;

  Adapter* operator->() const { return adapter.Get(); }
  Adapter& operator*() const { return *adapter; }

  static int GetUseCount() { return useCount; }

 private:
  Core::SmartPtr<Adapter> adapter;
  static int useCount;
};

}  // namespace Renderer
