/*
 * Puts image bytes through the palette check, then decodes what that hands on.
 */
#include "OS_ImageDecoder.h"

#include <climits>

#include <stb/stb_image.h>

#include "OS_ImagePalette.h"

namespace OS {

std::uint8_t* DecodeRgba(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  const ImagePalette::DecoderInput input(data, size);
  // Padding can lengthen the input, so its own size must fit an int.
  if (input.Refused() || input.Size() > INT_MAX) return nullptr;
  int channels = 0;
  return stbi_load_from_memory(input.Data(), static_cast<int>(input.Size()), &width, &height, &channels, 4);
}

}  // namespace OS
