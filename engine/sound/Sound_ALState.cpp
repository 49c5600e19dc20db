/*
 * Keeps one process-wide atomic flag, false at start, that threads share without a lock.
 */
#include "Sound_ALState.h"

#include <atomic>

namespace SoundAL {
namespace {

std::atomic<bool> contextCurrent{false};

}  // namespace

void SetContextCurrent(bool current) { contextCurrent.store(current); }
bool IsContextCurrent() { return contextCurrent.load(); }

}  // namespace SoundAL
