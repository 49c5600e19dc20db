#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AssetGen_MusicScores.h"

namespace AssetGen::Music {

// Frames of one time round the piece at SoundRate.
std::size_t LoopFrames(const Piece& piece);

// The piece played from its score, one loop long at SoundRate, its loudest
// sample at 1. A note that rings past the loop's end sounds on at its start,
// and the echoes fall round the loop too, so the end runs into the start as
// any frame runs into the next. `seed` starts the noise of the drums and the
// breath. False, with the reason in `fault`, when the score does not read.
bool Compose(const Piece& piece, std::uint32_t seed, std::vector<double>& out, std::string& fault);

}  // namespace AssetGen::Music
