#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Sound_Handles.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {

// A game object that plays one sound file through the running sound engine.
// It binds a buffer when it is given a file, makes its source on the first
// Play, places that source every step by its mode and gives it back once the
// sound has ended. Buffers and sources belong to the engine, which destroys
// them all at every level change and game load: the object holds only
// checked handles, so one that outlives such a reset finds them gone and
// answers as a sound without a file or a source.
//
// The class lives with the framework, not with the sound engine, because it
// is a game object and the sound folder sits below the framework.
class Sound : public GameObject {
  CORE_DECLARE_CLASS(Sound)

 public:
  // Where the source goes each step.
  enum Mode : std::int32_t {
    ListenerRelative = 0,  // at the listener, never moved, full level
    ListenerPlane = 1,     // the object's x, y in the listener's depth plane
    OwnLayer = 2,          // the object's x, y at its own layer's depth
  };

  // No file: the registry makes sounds this way and Load binds the file.
  Sound();
  // The game-object copy, the same settings and the same file: a static
  // buffer is shared through the engine's cache, a streamed sound opens a
  // stream of its own (one stream cannot feed two sources). No source.
  Sound(const Sound& source);
  Sound& operator=(const Sound&) = delete;
  // Neither stops nor gives back the source: the engine keeps it, stopped
  // or playing, until its next reset.
  ~Sound() override;

  static Sound* SoundFromFile(const Core::String& fileName, int mode, float intensity, bool looping, float split,
                              bool forceStatic);
  // Binds the file (a cached static buffer when there is one; a split or
  // forceStatic loads it whole; otherwise it streams above 256 KB of PCM) and
  // takes the settings; volume and pitch go back to 1. A source held before
  // is forgotten, not destroyed. A file that cannot be bound keeps the asked
  // path as the file name, so the saved record still names it. A path below
  // Resources is bound only where it leads inside Resources at the moment of
  // the bind (Core::ResourcePathLeadsOut), as at every later bind of the
  // name: a copy's, a clone's, a replay's restore.
  void LoadSoundFile(const Core::String& fileName, int mode, float intensity, bool looping, float split,
                     bool forceStatic);

  int VovoToLua(lua_State* L) override;
  // Silent, with the name and position of this one and nothing else of its
  // game-object state.
  Sound* Clone() const override;
  // After the game-object record: the file's name, i32 mode, f32 split, u8
  // force static, f32 volume, f32 pitch, f32 intensity, u8 looping, u8
  // playing. The name is bare for a file of "\Resources\Sounds\" (and for one
  // outside Resources), else the file's place below Resources with
  // backslashes ("FX\PusherFX\Run FX.wav").
  void Save(Core::File& file) override;
  // Finds a bare name in "\Resources\Sounds\" beside the executable and a
  // name with folders below "\Resources\", and plays again when it was
  // playing. A name that would lead out of Resources (a ".." or empty
  // component, an absolute path, a drive, a link on the way to a place
  // outside or to none) or whose place there is longer than 1,024 bytes
  // fails the stream.
  void Load(Core::File& file) override;
  // After the game object's sync record: f32 volume, pitch and intensity,
  // u8 looping and playing. A copy starts when its host's sound plays and
  // stops when it stops.
  void NetworkSyncSend(Core::File& file) override;
  void NetworkSyncReceive(Core::File& file) override;

  // Leaves the layer and stops; the source stays with the engine.
  void Destroy() override;
  // The game-object update, OnUpdate once more, then the source: its
  // reference distance, its position by mode, and given back when its
  // playing flag has cleared (a paused source stays).
  void Update(float dt) override;
  void OnUpdate(float dt) override { GameObject::OnUpdate(dt); }

  // False while already playing (unless restarted), without a source, or on
  // an engine error. Restart stops first, which rewinds a stream.
  bool Play(bool restart);
  void Stop();
  bool Pause();
  void Rewind();
  // Paused counts as not playing.
  bool IsPlaying();

  // Negative volumes and pitches of 0 or less are ignored.
  void SetVolume(float value);
  float GetVolume() const;
  void SetPitch(float value);
  float GetPitch() const;
  void SetLooping(bool value);
  bool GetLooping() const { return looping != 0; }
  // The source's reference distance, applied by Update.
  void SetIntensity(float value) { intensity = value; }
  float GetIntensity() const { return intensity; }

  const Core::String& GetFileName() const { return fileName; }
  int GetMode() const { return mode; }
  float GetSplit() const { return split; }
  bool GetForceStatic() const { return forceStatic != 0; }
  // Null once the engine has let them go.
  SoundBufferHandle GetBuffer() const { return buffer; }
  SoundSourceHandle GetSource() const { return source; }

 private:
  void Bind(const Core::String& path);
  // The source while it lives; a stale one is forgotten here.
  SoundSourceHandle LiveSource();

  SoundBufferHandle buffer;
  SoundSourceHandle source;
  Core::String fileName;
  std::uint8_t looping = 0;
  float split = 0.0f;
  std::int32_t mode = ListenerRelative;
  float volume = 1.0f;
  float pitch = 1.0f;
  float intensity = 1.0f;
  std::uint8_t forceStatic = 0;
};

}  // namespace Vantrel
