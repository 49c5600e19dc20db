#include "OS_ImageScratch.h"

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "OS_Image.h"

namespace OS {
namespace ImageScratch {
namespace {

// Smaller blocks are reused by malloc itself; larger ones are each a mapping
// of their own (OS_SdlGLSystem.cpp), fresh pages every time.
constexpr std::size_t SmallestKept = std::size_t{1} << 20;
// A bound on what the kept blocks may hold beside everything else: two
// full-screen pictures' decoding buffers.
constexpr std::size_t MostKeptBytes = std::size_t{12} << 20;

struct KeptBlock {
  void* block = nullptr;
  std::size_t size = 0;
};

struct Kept {
  std::mutex mutex;
  std::array<KeptBlock, 4> blocks;
  std::size_t bytes = 0;
};

Kept& TheKept() {
  static Kept kept;
  return kept;
}

// Takes the smallest kept block that holds `size` bytes; null when none does.
void* Take(Kept& kept, std::size_t size) {
  KeptBlock* best = nullptr;
  for (KeptBlock& slot : kept.blocks) {
    if (slot.block && slot.size >= size && (!best || slot.size < best->size)) best = &slot;
  }
  if (!best) return nullptr;
  void* block = best->block;
  kept.bytes -= best->size;
  *best = KeptBlock();
  return block;
}

void FreeAll(Kept& kept) {
  for (KeptBlock& slot : kept.blocks) {
    std::free(slot.block);
    slot = KeptBlock();
  }
  kept.bytes = 0;
}

// How many LargeBlocksCleared live on this thread.
thread_local int largeBlocksCleared = 0;

}  // namespace

LargeBlocksCleared::LargeBlocksCleared() { ++largeBlocksCleared; }
LargeBlocksCleared::~LargeBlocksCleared() { --largeBlocksCleared; }

// The JPEG decoder reads some of what it asks for before it writes it: its
// state (tables a damaged file never defines) and the planes of a component
// that no scan fills or a scan cut short. Its state is a small block, always
// cleared; its planes are large blocks, cleared inside a LargeBlocksCleared.
// A fresh large block is fresh pages, already zero, so clearing it costs
// nothing.
void* Allocate(std::size_t size) {
  if (size >= SmallestKept) {
    Kept& kept = TheKept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (void* block = Take(kept, size)) return largeBlocksCleared > 0 ? std::memset(block, 0, size) : block;
    // None holds it: kept blocks would only add to the memory this larger
    // picture takes.
    FreeAll(kept);
  }
  return std::calloc(1, size);
}

// The decoder grows its output by doubling; a kept block often has the room.
// What a block grows by is left as it is: the decoder grows only the buffers
// it fills in order (inflated data, the file's image data) and reads no
// further than it has filled.
void* Reallocate(void* block, std::size_t size) {
  if (!block) return Allocate(size);
  if (malloc_usable_size(block) >= size) return block;
  return std::realloc(block, size);
}

void Free(void* block) {
  if (!block) return;
  const std::size_t size = malloc_usable_size(block);
  if (size >= SmallestKept) {
    Kept& kept = TheKept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.bytes + size <= MostKeptBytes) {
      for (KeptBlock& slot : kept.blocks) {
        if (slot.block) continue;
        slot = KeptBlock{block, size};
        kept.bytes += size;
        return;
      }
    }
  }
  std::free(block);
}

}  // namespace ImageScratch

void ReleaseImageScratch() {
  ImageScratch::Kept& kept = ImageScratch::TheKept();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  ImageScratch::FreeAll(kept);
}

}  // namespace OS
