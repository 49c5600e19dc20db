#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core_Allocator.h"
#include "Core_Base.h"
#include "Core_String.h"
#include "Math_Vector3.h"

class SoundBuffer;
class SoundSource;

// What the sound engine asks of the machinery below it. The engine holds one
// back end at a time: an open OpenAL device while Init has one, the null back
// end otherwise (the headless back end, a failed device open, a driver list
// that names no driver, before Init and after Shutdown). The engine's jobs
// call the back end they hold and never ask which one it is.
//
// Sources are made only by a device back end; the source operations of the
// null back end are never reached and answer false.
class SoundBackend : public Core::Base {
 public:
  constexpr SoundBackend() = default;
  virtual ~SoundBackend() = default;

  // What the implementation reports of itself (AL_SPEED_OF_SOUND, AL_VENDOR,
  // AL_VERSION, AL_RENDERER). False, or empty, for the null back end.
  virtual bool ReadSpeedOfSound(float& speed) = 0;
  virtual Core::String GetVendor() const = 0;
  virtual Core::String GetVersion() const = 0;
  virtual Core::String GetRenderer() const = 0;

  // The listener; true once the value has reached the device.
  virtual bool SetListenerPosition(const Math::Vector3& position) = 0;
  virtual bool SetListenerGain(float gain) = 0;
  // 0 none, 1 to 6 the inverse, linear and exponent models (plain, clamped);
  // false for any other index.
  static constexpr int DistanceModelCount = 7;
  virtual bool SetDistanceModel(int index) = 0;

  // The AL value of a format name of the format table; `headerValue` is the
  // value the OpenAL headers give it.
  virtual std::int32_t LookUpFormat(const char* name, std::int32_t headerValue) const = 0;

  // A static sound of the file in `buffer`: a device back end decodes it whole
  // and fills one AL buffer (split 0) or an intro and a loop (split in
  // (0, 1]); the null back end reads the header only. False when the file
  // cannot be read or the device refuses the data.
  virtual bool LoadStatic(SoundBuffer& buffer, const Core::String& fileName, float split) = 0;
  // A stream of the file already open in `buffer`, in `count` pieces of
  // `chunkSize` bytes: a device back end fills its first pieces; the null back
  // end closes the file.
  virtual bool PrepareStream(SoundBuffer& buffer, std::uint32_t chunkSize, std::uint32_t count) = 0;

  // The source operations, each on a record of the engine's source list.
  virtual bool CreateSource(SoundSource& source, bool relative, bool looping) = 0;
  virtual bool AttachBuffer(SoundSource& source, SoundBuffer* buffer) = 0;
  virtual void DestroySource(SoundSource& source) = 0;
  // False, changing nothing, when the source is already playing.
  virtual bool Play(SoundSource& source) = 0;
  // Clears the playing flag; a stream is rewound.
  virtual bool Stop(SoundSource& source) = 0;
  virtual bool Rewind(SoundSource& source) = 0;
  virtual bool Pause(SoundSource& source) = 0;
  virtual bool IsPlaying(SoundSource& source) = 0;
  // The update thread's step for one source of a pass: notices an ended
  // sound, drops a played intro, refills a stream.
  virtual void Update(SoundSource& source) = 0;
};

// The back end of a silent engine: it accepts every call and keeps nothing.
SoundBackend& GetNullSoundBackend();

// The back end whose context is current, for what is asked without an engine
// at hand (the format a buffer's header chooses); the null back end while no
// device is open.
const SoundBackend& GetCurrentSoundBackend();
// A device back end makes itself current with its context; null gives the
// null back end back.
void SetCurrentSoundBackend(const SoundBackend* backend);

// OpenAL's device names in the implementation's order, and the position of
// its default device among them (0 when no name matches).
void ListOpenALDevices(std::vector<Core::String, Core::Allocator<Core::String>>& names, int& defaultIndex);
// Opens the named device (null: OpenAL's own default) with a current
// context; null when either cannot be made.
std::unique_ptr<SoundBackend> OpenOpenALDevice(const char* name);
