/*
 * Lists the OpenAL devices, opens one with a context, and wraps both in a back end that owns them
 * until its destructor. The back end registers itself as the current one on construction and
 * withdraws before its device closes. The listener and query calls act on whichever context is
 * current, so they need that context in place. Those that report success clear the AL error first,
 * so an older failure is not taken for theirs.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>

#include "Sound_AL.h"
#include "Sound_OpenALBackend.h"

namespace {

// A caller's index selects the entry, so the order here is part of the interface; the assert below
// catches a changed count but not a changed order.
constexpr ALenum DistanceModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
static_assert(sizeof(DistanceModels) / sizeof(DistanceModels[0]) == SoundBackend::DistanceModelCount);

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

Core::String ALString(ALenum name) {
  // alGetString answers null on an error, which becomes an empty string here.
  const ALchar* text = alGetString(name);
  return text ? Core::String(text) : Core::String();
}

}  // namespace

// Appends to `names` and leaves `defaultIndex` alone when no listed name equals the default one.
void ListOpenALDevices(std::vector<Core::String, Core::Allocator<Core::String>>& names, int& defaultIndex) {
  // A sequence of NUL-terminated names ending with an empty one.
  const ALCchar* listed = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
  for (const ALCchar* name = listed; name && *name; name += std::strlen(name) + 1) {
    // The size before the append is the index this name is about to get: with two names already in
    // the list, the third is number 2.
    if (defaultName && std::strcmp(name, defaultName) == 0) defaultIndex = static_cast<int>(names.size());
    names.emplace_back(name);
  }
}

std::unique_ptr<SoundBackend> OpenOpenALDevice(const char* name) {
  // A null name asks OpenAL for its default device.
  ALCdevice* device = alcOpenDevice(name);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) {
      // A context has to be non-current before it is destroyed, and a device can only close once
      // its contexts are gone. The destructor keeps the same order.
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    SetCurrentSoundBackend(nullptr);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<SoundBackend>(ENGINE_NEW OpenALBackend(device, context));
}

OpenALBackend::OpenALBackend(void* device, void* context) : device(device), context(context) {
  SetCurrentSoundBackend(this);
}

OpenALBackend::~OpenALBackend() {
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(AsContext(context));
  SetCurrentSoundBackend(nullptr);
  alcCloseDevice(AsDevice(device));
}

bool OpenALBackend::ReadSpeedOfSound(float& speed) {
  SoundAL::ClearError();
  ALfloat value = 0.0f;
  alGetFloatv(AL_SPEED_OF_SOUND, &value);
  // On an error `speed` keeps the caller's value.
  if (!SoundAL::NoError()) return false;
  speed = value;
  return true;
}

Core::String OpenALBackend::GetVendor() const { return ALString(AL_VENDOR); }
Core::String OpenALBackend::GetVersion() const { return ALString(AL_VERSION); }
Core::String OpenALBackend::GetRenderer() const { return ALString(AL_RENDERER); }

bool OpenALBackend::SetListenerPosition(const Math::Vector3& position) {
  SoundAL::ClearError();
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  return SoundAL::NoError();
}

bool OpenALBackend::SetListenerGain(float gain) {
  SoundAL::ClearError();
  alListenerf(AL_GAIN, gain);
  return SoundAL::NoError();
}

bool OpenALBackend::SetDistanceModel(int index) {
  // Guards the table lookup: 0 to 6 are valid.
  if (index < 0 || index >= DistanceModelCount) return false;
  SoundAL::ClearError();
  alDistanceModel(DistanceModels[index]);
  return SoundAL::NoError();
}

// The implementation's own answer: the multichannel formats are extensions
// that an implementation may lack.
std::int32_t OpenALBackend::LookUpFormat(const char* name, std::int32_t) const { return alGetEnumValue(name); }
