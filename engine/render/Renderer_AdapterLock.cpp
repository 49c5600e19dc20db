#include "Renderer_AdapterLock.h"

namespace Renderer {

int AdapterLock::useCount = 0;

AdapterLock::AdapterLock() {
  adapter = Adapter::GetInstance();
  if (!adapter) adapter = Adapter::Create();
  ++useCount;
}

AdapterLock::~AdapterLock() { --useCount; }

}  // namespace Renderer
