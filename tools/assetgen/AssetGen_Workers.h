#pragma once

#include <cstddef>
#include <functional>

namespace AssetGen {

// The most threads the generator makes files on: its largest sheet is about a
// twelfth of its work, so more workers than this only wait for that one.
constexpr unsigned MostWorkers = 16;

// How many threads make the files: `setting` (the environment's
// ZEPT_ASSETGEN_WORKERS) names the count outright, 1 to 64, so a build can
// hold the generator to fewer threads or check that any count writes the same
// bytes; without it, the machine's `cores`, at least one and at most
// MostWorkers. False, with `count` untouched, when the setting is not such a
// number.
bool ChooseWorkerCount(const char* setting, unsigned cores, unsigned& count);
// The same with the cores this process may run on (OS::CountUsableCores):
// a generator held to one core makes its files on one thread, where one
// sheet at a time is in memory.
bool ChooseWorkerCount(const char* setting, unsigned& count);

// Calls work(0) to work(count - 1), each index once, on up to `workers`
// threads side by side (the caller's among them; no worker counts as one),
// handing the indices out in order. Once a call returns false, no index not
// yet handed out is started. True when every index ran and returned true.
// Each index must own what it writes: nothing orders one call's effects
// before another's.
bool RunSideBySide(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& work);

}  // namespace AssetGen
