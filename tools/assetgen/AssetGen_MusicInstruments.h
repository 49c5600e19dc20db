#pragma once

#include <cstddef>
#include <vector>

#include "AssetGen_MusicScores.h"
#include "AssetGen_SoundNoise.h"

namespace AssetGen::Music {

// One note as the band is asked to play it.
struct Strike {
  double frequency;  // hertz; the drums ignore it
  double velocity;   // 0 to 1
  std::size_t gate;  // frames the note is held
};

// The samples of one note at SoundRate from its start for as long as it
// sounds, its release or ring included; peaks about `velocity`. The note
// starts at zero, so it never clicks on. `noise` is the piece's own, read in
// the order the notes are played.
void Play(Voice voice, const Strike& strike, Noise& noise, std::vector<double>& out);

}  // namespace AssetGen::Music
