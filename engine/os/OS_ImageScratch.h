#pragma once

#include <cstddef>

// The image decoder's memory. Internal to the OS layer; callers let the kept
// blocks go through OS::ReleaseImageScratch (OS_Image.h).
namespace OS {
namespace ImageScratch {

// The decoder's malloc, realloc and free. Large blocks freed here are kept,
// up to a bound, and handed to the next large request they can hold: on
// this system a fresh block costs a page fault per page, several times the
// cost of decoding into it, and a level's pictures come one after another.
// Every block Allocate hands out is cleared, except a kept block (the
// pixels of an earlier picture) outside a LargeBlocksCleared.
void* Allocate(std::size_t size);
void* Reallocate(void* block, std::size_t size);
void Free(void* block);

// While one lives on a thread, the kept blocks that thread is handed are
// cleared too: for a decoder that may read parts of its planes it never
// writes. Clearing costs a pass over the block's memory, which decoders that
// write every byte before they read it are spared.
class LargeBlocksCleared {
 public:
  LargeBlocksCleared();
  ~LargeBlocksCleared();
  LargeBlocksCleared(const LargeBlocksCleared&) = delete;
  LargeBlocksCleared& operator=(const LargeBlocksCleared&) = delete;
};

}  // namespace ImageScratch
}  // namespace OS
