// The image decoder's implementation, alone in this file so that the build
// can treat it as the outside code it is: its JPEG bit reader shifts by more
// than a word's width on damaged data (garbage pixels, no memory fault), so
// the sanitizer builds check its memory use but not its shift arithmetic.

#include "OS_Image.h"
#include "OS_ImageScratch.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(size) OS::ImageScratch::Allocate(size)
#define STBI_REALLOC(block, size) OS::ImageScratch::Reallocate(block, size)
#define STBI_FREE(block) OS::ImageScratch::Free(block)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

static_assert(OS::MaxImageDimension == STBI_MAX_DIMENSIONS, "the decoder's limit is the layer's limit");
