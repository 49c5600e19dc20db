/*
 * Looks shells up by pointer in the vector of live shells, whose front is the oldest, and takes
 * single ones out while the rest keep their order.
 */
#include "MyGame_ShellQueue.h"

#include <algorithm>

std::int32_t ShellQueue::IndexOfShell(const BulletClass* shell) const {
  const auto found = std::find(liveShells.begin(), liveShells.end(), shell);
  return found == liveShells.end() ? -1 : static_cast<std::int32_t>(found - liveShells.begin());
}

bool ShellQueue::IsFrontShell(const BulletClass* shell) const {
  return shell && !liveShells.empty() && liveShells.front() == shell;
}

bool ShellQueue::RemoveShell(const BulletClass* shell) {
  const auto found = std::find(liveShells.begin(), liveShells.end(), shell);
  if (found == liveShells.end()) return false;
  // Shells behind the removed one move up a place, so an index taken earlier may no longer fit.
  liveShells.erase(found);
  return true;
}
