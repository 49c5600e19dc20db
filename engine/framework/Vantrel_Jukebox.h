#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Sound_Handles.h"
#include "Vantrel_Playlist.h"

namespace Vantrel {

// A level's music player: music files, named playlists of them, and the
// tracks of the current playlist played one after another (in order or
// shuffled, each with its extra repeats, optionally starting over) with a
// cross-fade from one to the next. Music plays through listener-relative
// sources of the running sound engine. Buffers and sources stay the
// engine's: after its reset at a level change the jukebox's handles answer
// null and it behaves as one with nothing playing.
class JukeBox : public Core::Object {
  CORE_DECLARE_CLASS(JukeBox)

 public:
  JukeBox() = default;
  // The playlists may outlive it (a script can hold one): they forget it.
  ~JukeBox() override;

  int VovoToLua(lua_State* L) override;
  // Sound names from "\Resources" on, the playlists, the current one and the
  // playing state.
  void Save(Core::File& file) override;
  // Sound names are taken only below "\Resources" beside the executable; the
  // others are skipped like missing files. A jukebox saved playing starts its
  // track again; one saved stopped stays stopped.
  void Load(Core::File& file) override;

  // A buffer per path that can be made (never from the cache: a stream is
  // one track's own), a fresh "Default" playlist of them made current, and
  // everything else back to stopped, full volume, no fade.
  void SetMusic(const std::vector<Core::String>& paths);
  // Appended; current when there is none.
  Playlist* AddPlaylist(const Core::String& name);
  Playlist* FindPlaylist(const Core::String& name) const;
  // False, and the music plays on, for an unknown name; otherwise the music
  // fades out and the jukebox waits stopped on the new playlist.
  bool SelectPlaylist(const Core::String& name);

  // Starts a track (an index outside the playlist picks the first, or a
  // random unplayed one when shuffling), fading the current one out.
  bool PlayTrack(std::int32_t index);
  // The current track fades out over the fade time (at once for none).
  void Stop();
  // Ramps the current track to `volume` over `fadeTime` seconds (negative
  // reads as 0: at once). Nothing without a current track.
  void SetVolumeRamp(float volume, float fadeTime);
  // Once per step: repeats, the advance to the next track, the cross-fade,
  // the volume ramp and the fade-out.
  void Update(float dt);

  void Pause();
  void Rewind();
  bool IsPlaying();
  // The current track's gain, 0 without one.
  float GetMusicVolume() const;
  void SetRepeat(bool value) { repeat = value ? 1 : 0; }
  bool GetRepeat() const { return repeat != 0; }
  void SetShuffle(bool value) { shuffle = value ? 1 : 0; }
  bool GetShuffle() const { return shuffle != 0; }
  void SetFadeTime(float seconds) { fadeTime = seconds > 0.0f ? seconds : 0.0f; }
  float GetFadeTime() const { return fadeTime; }
  std::int32_t GetCurrentTrack() const { return trackIndex; }

  const std::vector<SoundBufferHandle>& GetSounds() const { return sounds; }
  // The sound made from exactly this path; null when there is none.
  SoundBufferHandle FindSound(const Core::String& path) const;
  std::int32_t GetPlaylistCount() const { return static_cast<std::int32_t>(playlists.size()); }
  Playlist* GetPlaylist(std::int32_t index) const;
  Playlist* GetCurrentPlaylist() const { return currentPlaylist; }
  // Null when none (or gone with the engine's reset).
  SoundSourceHandle GetCurrentSource() const { return currentSource; }
  SoundSourceHandle GetFadingSource() const { return fadingSource; }
  bool IsMeantToPlay() const { return playing != 0; }
  std::int32_t GetRepeatCounter() const { return repeatCounter; }
  float GetElapsed() const { return elapsed; }

 private:
  std::int32_t RandomUnplayedTrack() const;
  void Advance();
  void DestroyFading();
  // The current source becomes the fading one, gone in `seconds`; at once
  // when that is not positive.
  void FadeOutCurrent(float seconds);
  void ForgetStaleSources();

  std::vector<SoundBufferHandle> sounds;
  // The path of each sound, kept apart from its buffer so that a save after
  // the engine's reset still names the music.
  std::vector<Core::String> soundFiles;
  std::vector<Core::SmartPtr<Playlist>> playlists;
  Playlist* currentPlaylist = nullptr;
  std::int32_t trackIndex = -1;
  std::int32_t repeatCounter = 0;
  SoundSourceHandle currentSource;
  SoundSourceHandle fadingSource;
  std::uint8_t playing = 0;
  std::uint8_t repeat = 0;
  std::uint8_t shuffle = 0;
  float musicVolume = 1.0f;
  float fadeTime = 0.0f;
  float volumeRamp = 0.0f;
  float fadeOutRate = 0.0f;
  float elapsed = 0.0f;
};

}  // namespace Vantrel
