/*
 * Appends tracks as unplayed, tells whether one is still unplayed, and clears the flags so that
 * the list can be played through again.
 */
#include "Vantrel_Playlist.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Playlist, "Vantrel::Playlist")

bool Playlist::AreAllTracksPlayed() const {
  for (const PlaylistTrack& track : tracks) {
    if (!track.played) return false;
  }
  return true;
}

void Playlist::ClearPlayedFlags() {
  for (PlaylistTrack& track : tracks) track.played = 0;
}

void Playlist::AddTrack(const Core::String& fileName, SoundBufferHandle buffer, std::int32_t repeatCount) {
  tracks.push_back({fileName, buffer, repeatCount > 0 ? repeatCount : 0, 0});
}

}  // namespace Vantrel
