#pragma once

// What every fuzz target shares: the engine started as the tests start it, the
// seed corpus written on request, and the round trip every accepted record
// must survive.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core_File.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"

namespace Fuzz {

using Bytes = std::vector<std::uint8_t>;

struct Seed {
  std::string name;
  Bytes bytes;
};
using Seeds = std::vector<Seed>;

// The flag that asks a target for its seed corpus instead of a fuzzing run.
constexpr const char* SeedsFlag = "-zept_seeds=";

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Empties `folder` of earlier seeds (and of what a run added to them), then
// writes one file per seed.
inline void WriteSeeds(const std::string& folder, const Seeds& seeds) {
  namespace fs = std::filesystem;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const Seed& seed : seeds) {
    std::ofstream out(fs::path(folder) / seed.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) Fail("cannot write a seed file");
  }
}

// Selects the headless back end, once per process. With the seeds flag among
// the arguments the target writes its corpus and the process ends before
// libFuzzer reads its own flags.
//
// No core scope: its allocator lock is not re-entrant, and a sanitizer report
// raised inside malloc or free (a double free, the fuzzer's malloc limit)
// calls back into the fuzzer, which allocates and would wait on that lock for
// ever. A target runs the engine on one thread, so the pools need no lock.
inline void Start(int* argc, char*** argv, Seeds (*makeSeeds)()) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  for (int i = 1; i < *argc; ++i) {
    const char* argument = (*argv)[i];
    if (std::strncmp(argument, SeedsFlag, std::strlen(SeedsFlag)) != 0) continue;
    WriteSeeds(argument + std::strlen(SeedsFlag), makeSeeds());
    std::exit(0);
  }
}

// Puts `flag` ("-name=value") among the fuzzer's arguments unless one of that
// name is there: libFuzzer reads its flags after LLVMFuzzerInitialize.
inline void DefaultFlag(int* argc, char*** argv, const char* flag) {
  const std::size_t name = std::strcspn(flag, "=") + 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], flag, name) == 0) return;
  }
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(const_cast<char*>(flag));
  arguments.push_back(nullptr);
  *argv = arguments.data();
  ++*argc;
}

// A seed: the selector byte that picks the record kind, then its bytes.
inline Seed Selected(const std::string& name, std::uint8_t selector, const Bytes& record) {
  Seed seed{name, {selector}};
  seed.bytes.insert(seed.bytes.end(), record.begin(), record.end());
  return seed;
}

// Files the engine reads by name are written here, one folder per process.
inline std::filesystem::path Scratch() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("zept_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline std::string WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (Scratch() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write a scratch file");
  return path;
}

inline Core::MemoryFile Reader(const std::uint8_t* data, std::size_t size) {
  return Core::MemoryFile(data, static_cast<int>(size));
}

// A value's bytes as a little-endian machine holds them.
template <typename T>
void Put(Bytes& bytes, T value) {
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline Bytes BytesOf(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

// The bytes a record with its own Save writes.
template <typename T>
Bytes SaveBytes(T& record) {
  Core::MemoryFile file;
  record.Save(file);
  return BytesOf(file);
}

// Where two saves part, for the report of a failed round trip.
inline void DumpDifference(const Bytes& once, const Bytes& twice) {
  std::size_t at = 0;
  while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
  std::fprintf(stderr, "saves of %zu and %zu bytes part at byte %zu:", once.size(), twice.size(), at);
  for (std::size_t i = at; i < at + 16; ++i) {
    std::fprintf(stderr, " %02x/%02x", i < once.size() ? once[i] : 0, i < twice.size() ? twice[i] : 0);
  }
  std::fprintf(stderr, "\n");
}

// A record read from outside input and accepted must save to bytes that load
// again and save to the same bytes: what one load accepts, the next must
// reproduce. The first save may differ from the input (process-wide values,
// text cut at a zero byte), so the comparison starts there.
template <typename T, typename Load>
void CheckRoundTrip(T& accepted, Load load) {
  const Bytes once = SaveBytes(accepted);
  Core::MemoryFile file(once.data(), static_cast<int>(once.size()));
  T again;
  if (!load(again, file) || file.HasFailed()) Fail("a saved record does not load again");
  if (file.GetRemaining() != 0) Fail("a saved record leaves bytes unread");
  const Bytes twice = SaveBytes(again);
  if (twice != once) {
    DumpDifference(once, twice);
    Fail("a reloaded record saves different bytes");
  }
}

// One object as the object-reference format writes it: flag, class, id, data.
inline Bytes ObjectRecord(Core::Object* object) {
  Core::MemoryFile file;
  file.WriteObject(object);
  return BytesOf(file);
}

// The data of an object's record without the reference head (flag, class
// name, id): what the object's own Load reads.
inline Bytes ObjectData(Core::Object* object) {
  const Bytes record = ObjectRecord(object);
  const std::size_t head = 1 + 4 + std::strlen(object->GetClassName()) + 4;
  return Bytes(record.begin() + static_cast<std::ptrdiff_t>(head), record.end());
}

// An object read from outside input and accepted must write a record that
// reads back, whole, as an object of its class and writes the same bytes.
inline void CheckObjectRoundTrip(Core::Object* accepted) {
  const Bytes once = ObjectRecord(accepted);
  Core::MemoryFile file(once.data(), static_cast<int>(once.size()));
  const Core::SmartPtr<Core::Object> again(file.ReadObject());
  if (file.HasFailed() || !again) Fail("a saved object does not read again");
  if (std::strcmp(again->GetClassName(), accepted->GetClassName()) != 0) Fail("a saved object reads as another class");
  if (file.GetRemaining() != 0) Fail("a saved object leaves bytes unread");
  const Bytes twice = ObjectRecord(again.Get());
  if (twice != once) {
    DumpDifference(once, twice);
    Fail("a reread object writes different bytes");
  }
}

}  // namespace Fuzz
