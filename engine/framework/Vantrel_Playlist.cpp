#include "Vantrel_Playlist.h"

#include "Core_File.h"
#include "Vantrel_Jukebox.h"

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

void Playlist::Save(Core::File& file) {
  file << name;
  file.WriteObject(owner);
  file.WriteValue(static_cast<std::uint32_t>(tracks.size()));
  for (const PlaylistTrack& track : tracks) {
    file << track.fileName;
    file.WriteValue(track.repeatCount);
  }
}

void Playlist::Load(Core::File& file) {
  file >> name;
  Core::Object* object = file.ReadObject();
  owner = dynamic_cast<JukeBox*>(object);
  if (object && !owner) file.RejectObject(object);
  std::int32_t count = 0;
  // A track is at least a string length and a repeat count.
  if (!file.ReadCount(count, 8)) return;
  tracks.clear();
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    PlaylistTrack track;
    file >> track.fileName;
    file.ReadValue(track.repeatCount);
    if (file.HasFailed()) break;
    if (owner) {
      // A track of a file the jukebox could not load has nothing to play.
      track.buffer = owner->FindSound(track.fileName);
      if (!track.buffer) continue;
      if (track.repeatCount < 0) track.repeatCount = 0;
    }
    tracks.push_back(track);
  }
}

void Playlist::CheckRecordLinks(const Core::File& record) {
  if (!owner) return;
  bool listed = false;
  for (std::int32_t i = 0; i < owner->GetPlaylistCount() && !listed; ++i) listed = owner->GetPlaylist(i) == this;
  if (!listed || !record.Keeps(owner)) owner = nullptr;
}

}  // namespace Vantrel
