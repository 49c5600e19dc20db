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
void* Allocate(std::size_t size);
void* Reallocate(void* block, std::size_t size);
void Free(void* block);

}  // namespace ImageScratch
}  // namespace OS
