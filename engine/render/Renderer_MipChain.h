#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OS_Image.h"

// The mip chain of an image whose level 0 is the image itself: every level
// resampled from the full-size image, never from the level above, halving each
// side per level down to 1 x 1. The texture loader builds it on loading; the
// asset generator stores levels 1 and up beside each image it makes, so that
// loading the game's own images only decodes them.
//
// The stored levels lie in one image (a PNG) named after the image's own file
// with ".mips" appended: level 1 at the top left, each further level below the
// one before, all at the left edge; the strip is as wide as level 1 and as high
// as the levels' heights added up.
namespace Renderer {
namespace MipChain {

// Side of level `level` of a chain whose level 0 has side `side`: halved per level, never below 1.
std::int32_t LevelSide(std::int32_t side, int level);

// Number of levels below level 0 of a width x height chain.
int LevelCount(std::int32_t width, std::int32_t height);

// `source` brought to width x height with the engine's resampling; `source`
// itself when it already has that size.
bool MakeLevel(const OS::Bitmap& source, std::int32_t width, std::int32_t height, OS::Bitmap& level);
// Levels 1 and up of `source`'s chain, each as MakeLevel makes it: for
// whoever makes them all (the asset generator), with the source prepared for
// the resampler once instead of once a level. It holds four times the
// source's bytes meanwhile.
bool MakeLevels(const OS::Bitmap& source, std::vector<OS::Bitmap>& levels);

std::string StripPath(const std::string& imagePath);

// Writes the stored levels of `source` beside the image at `imagePath`;
// nothing for a 1 x 1 image, which has no level below its own.
bool WriteStrip(const std::string& imagePath, const OS::Bitmap& source);

// Levels 1 and up of the width x height image at `imagePath`, from its stored
// strip; false when there is none or it does not fit an image of that size
// (a stale strip of an image since redrawn at another size).
bool ReadStrip(const std::string& imagePath, std::int32_t width, std::int32_t height,
               std::vector<OS::Bitmap>& levels);
// Whether a decoded strip of stripWidth x stripHeight is the one of a width x
// height image, and the row of the strip where level `level` (1 and up)
// begins: a loader may take each level where it lies.
bool StripFits(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t width, std::int32_t height);
std::int32_t LevelTop(std::int32_t height, int level);

}  // namespace MipChain
}  // namespace Renderer
