#include "Vantrel_Jukebox.h"

#include <algorithm>

#include "Core_File.h"
#include "Core_Random.h"
#include "Core_StoredPath.h"
#include "Sound_Engine.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

CORE_REGISTER_CLASS(JukeBox, "Vantrel::JukeBox")

namespace {

// Music is saved from the resources folder on, so that a game moved with its
// resources still finds it.
Core::String SavedSoundName(const Core::String& path) {
  std::size_t at = path.rfind("\\resources");
  if (at == Core::String::npos) at = path.rfind("\\Resources");
  return at == Core::String::npos ? Core::String() : Core::String(path.substr(at));
}

// The place below the resources folder a saved name keeps, after the
// folder's name as SavedSoundName writes it; the empty place, which no file
// has, for a name that begins otherwise.
Core::String SavedMusicPlace(const Core::String& name) {
  for (const char* folder : {"\\Resources\\", "\\resources\\"}) {
    const Core::String prefix(folder);
    if (name.compare(0, prefix.size(), prefix) == 0) return Core::String(name.substr(prefix.size()));
  }
  return Core::String();
}

bool IsValidIndex(const Playlist* playlist, std::int32_t index) {
  return playlist && index >= 0 && index < playlist->GetTrackCount();
}

}  // namespace

JukeBox::~JukeBox() {
  for (auto& playlist : playlists) {
    if (playlist->GetOwner() == this) playlist->ForgetOwner();
  }
}

int JukeBox::VovoToLua(lua_State* L) { return PushToLua(L, "JukeBox"); }

Playlist* JukeBox::GetPlaylist(std::int32_t index) const {
  if (index < 0 || index >= GetPlaylistCount()) return nullptr;
  return playlists[static_cast<std::size_t>(index)].Get();
}

SoundBufferHandle JukeBox::FindSound(const Core::String& path) const {
  for (std::size_t i = 0; i < soundFiles.size(); ++i) {
    if (soundFiles[i] == path) return sounds[i];
  }
  return SoundBufferHandle();
}

// --- Music and playlists ---------------------------------------------------------

void JukeBox::SetMusic(const std::vector<Core::String>& paths) {
  SoundEngine* engine = GetRunningSoundEngine();
  // The sources of the music this replaces would otherwise play on, owned by
  // no one, until the next level change.
  if (engine) {
    engine->DestroySource(currentSource);
    engine->DestroySource(fadingSource);
  }
  sounds.clear();
  soundFiles.clear();
  for (const Core::String& path : paths) {
    const SoundBufferHandle buffer = engine ? engine->CreateBuffer(path, SoundEngine::StaticLimit) : SoundBufferHandle();
    if (!buffer) continue;
    sounds.push_back(buffer);
    soundFiles.push_back(path);
  }
  currentPlaylist = nullptr;
  trackIndex = -1;
  repeatCounter = 0;
  Playlist* defaults = AddPlaylist("Default");
  for (const Core::String& path : paths) {
    if (const SoundBufferHandle buffer = FindSound(path)) defaults->AddTrack(path, buffer, 0);
  }
  musicVolume = 1.0f;
  currentSource = SoundSourceHandle();
  fadingSource = SoundSourceHandle();
  fadeTime = 0.0f;
  playing = 0;
  volumeRamp = 0.0f;
  repeat = 0;
  shuffle = 0;
  elapsed = 0.0f;
}

Playlist* JukeBox::AddPlaylist(const Core::String& name) {
  auto* playlist = ENGINE_NEW Playlist(name, this);
  playlists.emplace_back(playlist);
  if (!currentPlaylist) currentPlaylist = playlist;
  return playlist;
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const {
  for (const auto& playlist : playlists) {
    if (playlist->GetName() == name) return playlist.Get();
  }
  return nullptr;
}

bool JukeBox::SelectPlaylist(const Core::String& name) {
  Playlist* found = FindPlaylist(name);
  if (!found) return false;
  Stop();
  if (currentPlaylist) currentPlaylist->ClearPlayedFlags();
  trackIndex = -1;
  repeatCounter = 0;
  currentPlaylist = found;
  return true;
}

// --- Playing ---------------------------------------------------------------------

std::int32_t JukeBox::RandomUnplayedTrack() const {
  if (currentPlaylist->AreAllTracksPlayed()) return 0;
  const auto& tracks = currentPlaylist->GetTracks();
  const int count = currentPlaylist->GetTrackCount();
  for (;;) {
    const int drawn = Core::Rand() % count;
    if (!tracks[static_cast<std::size_t>(drawn)].played) return drawn;
  }
}

void JukeBox::ForgetStaleSources() {
  if (currentSource.GetId() != 0 && !currentSource) currentSource = SoundSourceHandle();
  if (fadingSource.GetId() != 0 && !fadingSource) fadingSource = SoundSourceHandle();
}

void JukeBox::DestroyFading() {
  if (SoundEngine* engine = GetRunningSoundEngine()) engine->DestroySource(fadingSource);
  fadingSource = SoundSourceHandle();
}

void JukeBox::FadeOutCurrent(float seconds) {
  DestroyFading();
  fadingSource = currentSource;
  currentSource = SoundSourceHandle();
  if (!fadingSource) return;
  // A fade of no time would divide by zero: the rate would be infinite or
  // not a number, and a NaN rate would leave the source playing for ever.
  if (!(seconds > 0.0f)) {
    DestroyFading();
    return;
  }
  fadeOutRate = -fadingSource.GetGain() / seconds;
}

bool JukeBox::PlayTrack(std::int32_t index) {
  ForgetStaleSources();
  SoundEngine* engine = GetRunningSoundEngine();
  if (!engine || !currentPlaylist || currentPlaylist->GetTrackCount() == 0) return false;
  if (currentPlaylist->AreAllTracksPlayed()) currentPlaylist->ClearPlayedFlags();
  if (!IsValidIndex(currentPlaylist, index)) index = shuffle ? RandomUnplayedTrack() : 0;
  PlaylistTrack& track = currentPlaylist->GetTracks()[static_cast<std::size_t>(index)];
  track.played = 0;
  // One stream cannot feed two sources: the same buffer never fades into itself.
  if (currentSource && currentSource.GetBuffer() == track.buffer) {
    DestroyFading();
    engine->DestroySource(currentSource);
    currentSource = SoundSourceHandle();
  } else {
    FadeOutCurrent(fadeTime);
  }
  currentSource = engine->CreateSource(track.buffer, true, false);
  if (!currentSource || !engine->Play(currentSource)) return false;
  currentSource.SetGain(0.0f);
  SetVolumeRamp(musicVolume, fadeTime);
  trackIndex = index;
  elapsed = 0.0f;
  repeatCounter = 0;
  playing = 1;
  return true;
}

void JukeBox::Advance() {
  auto& tracks = currentPlaylist->GetTracks();
  const std::int32_t count = currentPlaylist->GetTrackCount();
  if (IsValidIndex(currentPlaylist, trackIndex)) tracks[static_cast<std::size_t>(trackIndex)].played = 1;
  if (currentPlaylist->AreAllTracksPlayed()) {
    if (!repeat) return;
    currentPlaylist->ClearPlayedFlags();
  }
  std::int32_t next = shuffle ? RandomUnplayedTrack() : trackIndex + 1;
  if (repeat && next >= count) next = 0;
  if (next < 0 || next >= count) return;
  SoundEngine* engine = GetRunningSoundEngine();
  if (!engine) return;
  const PlaylistTrack& track = tracks[static_cast<std::size_t>(next)];
  if (fadingSource && fadingSource.GetBuffer() == track.buffer) DestroyFading();
  currentSource = engine->CreateSource(track.buffer, true, false);
  if (currentSource && engine->Play(currentSource)) {
    currentSource.SetGain(0.0f);
    SetVolumeRamp(musicVolume, fadeTime);
    elapsed = 0.0f;
    trackIndex = next;
  }
}

void JukeBox::Stop() {
  ForgetStaleSources();
  FadeOutCurrent(fadeTime);
  if (currentPlaylist) currentPlaylist->ClearPlayedFlags();
  repeatCounter = 0;
  playing = 0;
  elapsed = 0.0f;
  trackIndex = -1;
}

void JukeBox::SetVolumeRamp(float volume, float seconds) {
  if (!currentSource) return;
  musicVolume = volume;
  volumeRamp = seconds > 0.0f ? (volume - currentSource.GetGain()) / seconds : 0.0f;
}

void JukeBox::Update(float dt) {
  ForgetStaleSources();
  SoundEngine* engine = GetRunningSoundEngine();
  if (!engine) return;
  if (!currentSource) {
    elapsed = 0.0f;
  } else if (!engine->GetPlayingFlag(currentSource)) {
    // The track has ended, was stopped, or never started.
    if (!playing) {
      engine->DestroySource(currentSource);
      currentSource = SoundSourceHandle();
      return;
    }
    if (IsValidIndex(currentPlaylist, trackIndex) &&
        currentPlaylist->GetTracks()[static_cast<std::size_t>(trackIndex)].repeatCount > repeatCounter) {
      ++repeatCounter;
      engine->Play(currentSource);
      currentSource.SetGain(musicVolume);
      elapsed = 0.0f;
      return;
    }
    repeatCounter = 0;
    engine->DestroySource(currentSource);
    currentSource = SoundSourceHandle();
    elapsed = 0.0f;
    if (currentPlaylist) Advance();
  } else if (engine->IsPlaying(currentSource) && playing) {
    elapsed += dt;
    const float remaining = static_cast<float>(currentSource.GetBuffer().GetDuration()) - elapsed;
    const bool repeatsLeft =
        IsValidIndex(currentPlaylist, trackIndex) &&
        currentPlaylist->GetTracks()[static_cast<std::size_t>(trackIndex)].repeatCount > repeatCounter;
    if (!repeatsLeft && remaining <= fadeTime) {
      // The old track fades to silence exactly as it ends.
      FadeOutCurrent(remaining);
      elapsed = 0.0f;
      repeatCounter = 0;
      if (currentPlaylist) Advance();
    }
  }

  if (currentSource) {
    float gain = musicVolume;
    if (volumeRamp != 0.0f) {
      gain = currentSource.GetGain() + volumeRamp * dt;
      if ((volumeRamp > 0.0f && gain >= musicVolume) || (volumeRamp < 0.0f && gain <= musicVolume)) gain = musicVolume;
    }
    currentSource.SetGain(gain);
  }

  if (fadingSource) {
    if ((currentSource && currentSource.GetBuffer() == fadingSource.GetBuffer()) || !(fadeOutRate < 0.0f)) {
      DestroyFading();
    } else {
      const float gain = fadingSource.GetGain() + fadeOutRate * dt;
      if (gain <= 0.0f) {
        fadeOutRate = 0.0f;
        DestroyFading();
      } else {
        fadingSource.SetGain(gain);
      }
    }
  }
}

void JukeBox::Pause() {
  SoundEngine* engine = GetRunningSoundEngine();
  if (engine && currentSource) engine->Pause(currentSource);
}

void JukeBox::Rewind() {
  SoundEngine* engine = GetRunningSoundEngine();
  if (engine && currentSource) engine->Rewind(currentSource);
  elapsed = 0.0f;
}

bool JukeBox::IsPlaying() {
  SoundEngine* engine = GetRunningSoundEngine();
  return engine && currentSource && engine->IsPlaying(currentSource);
}

float JukeBox::GetMusicVolume() const { return currentSource ? currentSource.GetGain() : 0.0f; }

// --- Saved record ----------------------------------------------------------------

void JukeBox::Save(Core::File& file) {
  file.WriteValue(static_cast<std::uint32_t>(soundFiles.size()));
  for (const Core::String& path : soundFiles) file << SavedSoundName(path);
  file.WriteValue(static_cast<std::uint32_t>(playlists.size()));
  for (const auto& playlist : playlists) file.WriteObject(playlist.Get());
  file.WriteObject(currentPlaylist);
  file.WriteValue(trackIndex);
  file.WriteValue(repeatCounter);
  file.WriteValue(playing);
  file.WriteValue(repeat);
  file.WriteValue(shuffle);
  file.WriteValue(musicVolume);
  file.WriteValue(fadeTime);
  file.WriteValue(volumeRamp);
  file.WriteValue(fadeOutRate);
  file.WriteValue(elapsed);
  file.WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void JukeBox::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, 4)) return;
  std::vector<Core::String> paths;
  const Core::String directory = RunningGame::GetDirectory();
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::String name;
    file >> name;
    // No name is music that lay outside the resources folder, which no load
    // finds again.
    if (file.HasFailed() || name.empty()) continue;
    // Any other name that leads out of that folder, by its text or through a
    // link on the way, is no name this engine writes: the record is damaged.
    const Core::String path = directory + name;
    if (!Core::IsStoredResourceName(SavedMusicPlace(name)) || !Core::LeadsInsideResources(path)) {
      file.MarkFailed();
      return;
    }
    paths.push_back(path);
  }
  if (file.HasFailed()) return;
  SetMusic(paths);
  if (!file.ReadCount(count, 1)) return;
  std::vector<Core::SmartPtr<Playlist>> saved;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::SmartPtr<Playlist> playlist;
    Core::ReadSmartPtr(file, playlist);
    if (!playlist) continue;
    // The owner is known without a reference: only the jukebox that lists
    // a playlist may stay its owner, or a damaged file could leave it naming
    // a jukebox that is gone.
    if (playlist->GetOwner() != this) playlist->ForgetOwner();
    saved.push_back(playlist);
  }
  // The saved list already holds the "Default" this jukebox was first filled
  // with. Keeping SetMusic's fresh one beside it would add another "Default"
  // at every load, and a saved game would grow each time it was loaded and
  // saved again.
  if (!saved.empty()) {
    playlists = std::move(saved);
    currentPlaylist = nullptr;
  }
  Core::SmartPtr<Playlist> current;
  Core::ReadSmartPtr(file, current);
  // The current playlist is held only through the list: one the list does
  // not hold would be freed under the jukebox.
  if (current && std::any_of(playlists.begin(), playlists.end(), [&](const auto& p) { return p == current; })) {
    currentPlaylist = current.Get();
  }
  std::int32_t savedIndex = -1;
  std::int32_t savedRepeatCounter = 0;
  std::uint8_t savedPlaying = 0;
  std::uint8_t sourcePlaying = 0;
  file.ReadValue(savedIndex);
  file.ReadValue(savedRepeatCounter);
  file.ReadValue(savedPlaying);
  file.ReadValue(repeat);
  file.ReadValue(shuffle);
  file.ReadValue(musicVolume);
  file.ReadValue(fadeTime);
  file.ReadValue(volumeRamp);
  file.ReadValue(fadeOutRate);
  file.ReadValue(elapsed);
  file.ReadValue(sourcePlaying);
  if (file.HasFailed()) return;
  trackIndex = savedIndex;
  repeatCounter = savedRepeatCounter;
  playing = savedPlaying;
  // A jukebox saved stopped stays stopped.
  if (savedPlaying) PlayTrack(trackIndex);
}

// --- A playlist's record -------------------------------------------------------------
// It names its jukebox and keeps only the tracks of that jukebox's sounds, so
// it is read and written here, beside the jukebox; the playlist itself knows
// no more of its owner than the name of its class.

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
