#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Sound_Handles.h"

namespace Vantrel {

class JukeBox;

// One track of a playlist: a music file of its jukebox, with how many extra
// times it plays before the jukebox moves on.
struct PlaylistTrack {
  Core::String fileName;  // the full path, as the jukebox's sound was made with
  SoundBufferHandle buffer;
  std::int32_t repeatCount = 0;
  std::uint8_t played = 0;
};

// A named list of a jukebox's music. The jukebox holds the playlist; the
// playlist knows its jukebox without holding it.
class Playlist : public Core::Object {
  CORE_DECLARE_CLASS(Playlist)

 public:
  Playlist() = default;
  Playlist(const Core::String& name, JukeBox* owner) : name(name), owner(owner) {}

  // Name, owner reference, u32 track count, then per track its full path and
  // i32 repeat count. The record is the jukebox's business and lives with it
  // (Vantrel_Jukebox.cpp).
  void Save(Core::File& file) override;
  // Keeps only the tracks whose file is one of the owner's sounds (bound to
  // that sound's buffer), unplayed; a negative repeat count reads as 0. An
  // owner reference of another class fails the stream.
  void Load(Core::File& file) override;
  // The owner link holds no reference: it must name a jukebox that stays and
  // lists this playlist, which then forgets it when it goes.
  void CheckRecordLinks(const Core::File& record) override;

  // True for an empty playlist.
  bool AreAllTracksPlayed() const;
  void ClearPlayedFlags();
  // Appended unplayed; a negative repeat count is stored as 0.
  void AddTrack(const Core::String& fileName, SoundBufferHandle buffer, std::int32_t repeatCount = 0);

  const Core::String& GetName() const { return name; }
  JukeBox* GetOwner() const { return owner; }
  void ForgetOwner() { owner = nullptr; }
  std::vector<PlaylistTrack>& GetTracks() { return tracks; }
  const std::vector<PlaylistTrack>& GetTracks() const { return tracks; }
  std::int32_t GetTrackCount() const { return static_cast<std::int32_t>(tracks.size()); }

 private:
  std::vector<PlaylistTrack> tracks;
  Core::String name;
  JukeBox* owner = nullptr;
};

}  // namespace Vantrel
