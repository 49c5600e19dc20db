#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "OS_FileFault.h"

// Why an image file gives no picture, told from its bytes the way a person
// would tell it: nothing there, a file that stops early, something that is no
// image at all, or an image whose content is broken.
namespace OS {

// For a file whose bytes did not decode (DecodeImage, ReadImageSize): Empty;
// CutShort when it starts as a PNG, BMP or JPEG and its own layout runs past
// its end (a PNG's chunks before the end chunk, a BMP's stated file size, a
// JPEG's end marker); NotOfItsKind when it starts as none of them; else
// Damaged.
FileFault WhyImageBytesFail(const std::uint8_t* data, std::size_t size);
// The same for the file at an engine path, read again; WhyNotOpened when it
// cannot be read.
FileFault WhyImageFails(const std::string& enginePath);

}  // namespace OS
