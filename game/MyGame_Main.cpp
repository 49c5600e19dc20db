#include "Core_Core.h"

// Stand-in entry until the engine main routine and the game application exist:
// starts the core and shuts it down again.
int main() {
  Core::CoreScope core;
  return 0;
}
