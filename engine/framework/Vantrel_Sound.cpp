#include "Vantrel_Sound.h"

#include <string>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Math_Vector3.h"
#include "Sound_Engine.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_RunningEngines.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Sound, "Vantrel::Sound")

namespace {

constexpr const char* SoundFolder = "\\Resources\\Sounds\\";
constexpr const char* SoundFolderPlace = "Sounds\\";

// What a record keeps of a sound's file. A file of the sounds folder keeps
// its bare name, the form in which records name those files; any other file
// below Resources (the groups' sounds below "FX") keeps its place there. A
// file outside Resources, which no load could find again, keeps its bare
// name as well.
Core::String SavedName(const Core::String& path) {
  const Core::String place = Core::StoredResourceName(path);
  const std::size_t prefix = std::char_traits<char>::length(SoundFolderPlace);
  const bool inSoundFolder = place.compare(0, prefix, SoundFolderPlace) == 0 &&
                             place.find('\\', prefix) == Core::String::npos;
  return place.empty() || inSoundFolder ? Core::StoredFileName(path) : place;
}

// The file a saved name stands for: a bare name's in the sounds folder, a
// name with folders below Resources; the empty name (no file) for a bare ".".
Core::String SavedPath(const Core::String& savedName) {
  if (savedName.find_first_of("/\\") == Core::String::npos) {
    const Core::String name = Core::StoredFileName(savedName);
    return name.empty() ? name : Core::String(RunningGame::GetDirectory() + SoundFolder + name);
  }
  return Core::ResourcePath(savedName);
}

// Whether a record may hold a saved name, given the file SavedPath makes of
// it: no name, and a bare ".", stand for no file and open nothing; any other
// name must stay inside Resources by its text and where its file really lies.
bool IsSavedNameAllowed(const Core::String& savedName, const Core::String& path) {
  if (path.empty()) return savedName.empty() || Core::IsStoredResourceName(savedName);
  return Core::IsStoredResourceName(savedName) && Core::LeadsInsideResources(path);
}

// The depth the level puts the listener at: its camera's layer's z-order;
// 0 without a listener camera or for one in no layer.
float ListenerDepth() {
  const Camera* camera = Camera::GetActiveListener();
  const Layer* layer = camera ? camera->GetLayer() : nullptr;
  return layer ? layer->GetZOrder() : 0.0f;
}

}  // namespace

Sound::Sound() = default;

Sound::Sound(const Sound& source)
    : GameObject(source),
      fileName(source.fileName),
      looping(source.looping),
      split(source.split),
      mode(source.mode),
      volume(source.volume),
      pitch(source.pitch),
      intensity(source.intensity),
      forceStatic(source.forceStatic) {
  // An unbound original stays unbound in its copy; a bound one is bound again
  // by name, which finds its static buffer in the cache or opens a new stream.
  if (source.buffer) Bind(source.fileName);
  StartClonedScript(source);
}

Sound::~Sound() = default;

Sound* Sound::SoundFromFile(const Core::String& fileName, int mode, float intensity, bool looping, float split,
                            bool forceStatic) {
  auto* sound = ENGINE_NEW Sound();
  sound->LoadSoundFile(fileName, mode, intensity, looping, split, forceStatic);
  return sound;
}

void Sound::Bind(const Core::String& path) {
  buffer = SoundBufferHandle();
  // A copy, a clone and a replay's restore bind a name read from a record
  // again; where it leads is judged anew each time.
  SoundEngine* engine = Core::ResourcePathLeadsOut(path) ? nullptr : GetRunningSoundEngine();
  if (engine) {
    buffer = engine->FindCachedBuffer(path, split);
    if (!buffer) {
      buffer = (split != 0.0f || forceStatic) ? engine->CreateStaticBuffer(path, split)
                                               : engine->CreateBuffer(path, SoundEngine::StaticLimit);
    }
  }
  fileName = buffer ? buffer.GetFileName() : path;
}

void Sound::LoadSoundFile(const Core::String& path, int newMode, float newIntensity, bool newLooping, float newSplit,
                          bool newForceStatic) {
  forceStatic = newForceStatic ? 1 : 0;
  split = newSplit;
  Bind(path);
  intensity = newIntensity;
  looping = newLooping ? 1 : 0;
  mode = newMode;
  volume = 1.0f;
  pitch = 1.0f;
  source = SoundSourceHandle();
}

int Sound::VovoToLua(lua_State* L) { return PushToLua(L, "Sound"); }

Sound* Sound::Clone() const {
  auto* clone = ENGINE_NEW Sound();
  clone->LoadSoundFile(fileName, mode, intensity, looping != 0, split, forceStatic != 0);
  if (volume >= 0.0f) clone->volume = volume;
  if (pitch > 0.0f) clone->pitch = pitch;
  clone->SetName(GetNameRef());
  clone->SetPosition(GetPosition());
  return clone;
}

// --- Playback ------------------------------------------------------------------

SoundSourceHandle Sound::LiveSource() {
  if (source.GetId() != 0 && !source) source = SoundSourceHandle();
  return source;
}

bool Sound::Play(bool restart) {
  SoundEngine* engine = GetRunningSoundEngine();
  if (!engine) return false;
  if (!LiveSource()) {
    source = engine->CreateSource(buffer, mode == ListenerRelative, looping != 0);
  } else if (restart) {
    engine->Stop(source);
  }
  if (!source) return false;
  if (volume >= 0.0f) source.SetGain(volume);
  if (pitch > 0.0f) source.SetPitch(pitch);
  source.SetLooping(looping != 0);
  return engine->Play(source);
}

void Sound::Stop() {
  SoundEngine* engine = GetRunningSoundEngine();
  if (engine && LiveSource()) engine->Stop(source);
}

bool Sound::Pause() {
  SoundEngine* engine = GetRunningSoundEngine();
  return engine && LiveSource() && engine->Pause(source);
}

void Sound::Rewind() {
  SoundEngine* engine = GetRunningSoundEngine();
  if (engine && LiveSource()) engine->Rewind(source);
}

bool Sound::IsPlaying() {
  SoundEngine* engine = GetRunningSoundEngine();
  return engine && LiveSource() && engine->IsPlaying(source);
}

// --- Settings ------------------------------------------------------------------

void Sound::SetVolume(float value) {
  if (!(value >= 0.0f)) return;
  volume = value;
  if (LiveSource()) source.SetGain(value);
}

float Sound::GetVolume() const { return source ? source.GetGain() : volume; }

void Sound::SetPitch(float value) {
  if (!(value > 0.0f)) return;
  pitch = value;
  if (LiveSource()) source.SetPitch(value);
}

float Sound::GetPitch() const { return source ? source.GetPitch() : pitch; }

void Sound::SetLooping(bool value) {
  looping = value ? 1 : 0;
  if (LiveSource()) source.SetLooping(value);
}

// --- Game-object hooks ---------------------------------------------------------

void Sound::Destroy() {
  GameObject::Destroy();
  Stop();
}

void Sound::Update(float dt) {
  GameObject::Update(dt);
  OnUpdate(dt);
  if (!LiveSource()) return;
  source.SetReferenceDistance(intensity);
  const Math::Point2D& p = GetPosition();
  if (mode == ListenerPlane) {
    source.SetPosition(Math::Vector3(p.x, p.y, ListenerDepth()));
  } else if (mode == OwnLayer) {
    source.SetPosition(Math::Vector3(p.x, p.y, GetLayer() ? GetLayer()->GetZOrder() : 0.0f));
  }
  SoundEngine* engine = GetRunningSoundEngine();
  if (engine && !engine->GetPlayingFlag(source)) {
    engine->DestroySource(source);
    source = SoundSourceHandle();
  }
}

// --- Saved record --------------------------------------------------------------

void Sound::Save(Core::File& file) {
  GameObject::Save(file);
  file << SavedName(fileName);
  file.WriteValue(mode);
  file.WriteValue(split);
  file.WriteValue(forceStatic);
  file.WriteValue(GetVolume());
  file.WriteValue(GetPitch());
  file.WriteValue(intensity);
  file.WriteValue(looping);
  file.WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void Sound::Load(Core::File& file) {
  GameObject::Load(file);
  Core::String savedName;
  std::int32_t savedMode = ListenerRelative;
  float savedSplit = 0.0f;
  std::uint8_t savedForceStatic = 0;
  float savedVolume = 1.0f;
  float savedPitch = 1.0f;
  float savedIntensity = 1.0f;
  std::uint8_t savedLooping = 0;
  std::uint8_t playing = 0;
  file >> savedName;
  file.ReadValue(savedMode);
  file.ReadValue(savedSplit);
  file.ReadValue(savedForceStatic);
  file.ReadValue(savedVolume);
  file.ReadValue(savedPitch);
  file.ReadValue(savedIntensity);
  file.ReadValue(savedLooping);
  file.ReadValue(playing);
  if (file.HasFailed()) return;
  const Core::String path = SavedPath(savedName);
  // A name that would leave Resources, by its text or through a link on the
  // way, is no name this engine writes: the record is damaged, as one with a
  // count beyond its end is.
  if (!IsSavedNameAllowed(savedName, path)) {
    file.MarkFailed();
    return;
  }
  // No file binds nothing but keeps what was saved, so that the next save
  // still names it.
  if (path.empty()) {
    forceStatic = savedForceStatic;
    split = savedSplit;
    buffer = SoundBufferHandle();
    fileName = savedName;
    intensity = savedIntensity;
    looping = savedLooping != 0 ? 1 : 0;
    mode = savedMode;
    source = SoundSourceHandle();
  } else {
    LoadSoundFile(path, savedMode, savedIntensity, savedLooping != 0, savedSplit, savedForceStatic != 0);
  }
  if (savedVolume >= 0.0f) volume = savedVolume;
  if (savedPitch > 0.0f) pitch = savedPitch;
  if (playing) Play(false);
}

// --- Network sync --------------------------------------------------------------

void Sound::NetworkSyncSend(Core::File& file) {
  GameObject::NetworkSyncSend(file);
  file.WriteValue(GetVolume());
  file.WriteValue(GetPitch());
  file.WriteValue(intensity);
  file.WriteValue(looping);
  file.WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void Sound::NetworkSyncReceive(Core::File& file) {
  float sentVolume = 1.0f;
  float sentPitch = 1.0f;
  float sentIntensity = 1.0f;
  std::uint8_t sentLooping = 0;
  std::uint8_t playing = 0;
  const auto read = [&](Core::File& in) {
    in.ReadValue(sentVolume);
    in.ReadValue(sentPitch);
    in.ReadValue(sentIntensity);
    in.ReadValue(sentLooping);
    in.ReadValue(playing);
  };
  ReceiveNetworkSync(file, read, [&] {
    SetLooping(sentLooping != 0);
    intensity = sentIntensity;
    // The setters ignore a negative volume and a pitch of 0 or less.
    SetVolume(sentVolume);
    SetPitch(sentPitch);
    if (!playing) {
      Stop();
    } else if (!IsPlaying()) {
      Play(true);
    }
  });
}

}  // namespace Vantrel
