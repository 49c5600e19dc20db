#pragma once

#include <cstddef>
#include <cstdint>

// The one way every picture of the layer goes into the image decoder: the
// textures' images (OS_Image.h) and the icon files' PNGs (OS_IconFile.h)
// alike, so each meets the same palette check (OS_ImagePalette.h) first.
// Internal to the OS layer.
namespace OS {

// The decoder's R, G, B, A pixels of a PNG, BMP or JPEG file's bytes, the
// top row first, in its own buffer (FreeDecodedPixels); null where it, or the
// palette check, refuses them. The bytes are taken as they are: the size
// checks of OS_Image.h are the caller's.
std::uint8_t* DecodeRgba(const std::uint8_t* data, std::size_t size, int& width, int& height);

}  // namespace OS
