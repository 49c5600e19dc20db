#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OS_FileFault.h"

// Windows icon files (.ico): a directory of images, each a PNG stream or a
// 32-bit DIB with its transparency mask. Other DIB depths are not read.
namespace OS {

// R, G, B, A bytes per pixel, the top row first.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Icons beyond this are refused: no icon needs more, and a damaged directory
// must not make the decoder allocate without bound.
constexpr int MaxIconDimension = 1024;

// The largest image of the directory that decodes; nothing when none does.
std::optional<IconImage> DecodeIcon(const std::uint8_t* data, std::size_t size);
// Reads the file at an engine path; nothing when it is missing or unreadable.
std::optional<IconImage> LoadIconFile(const std::string& enginePath);
// For a file LoadIconFile gave nothing for, read again: what stopped it
// (WhyNotOpened; Empty; NotOfItsKind without an icon directory's header;
// CutShort when the directory or an image it lists runs past the end; else
// Damaged).
FileFault WhyIconFails(const std::string& enginePath);

}  // namespace OS
