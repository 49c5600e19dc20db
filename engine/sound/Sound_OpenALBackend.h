#pragma once

#include "Sound_Backend.h"

// The device back end: one OpenAL device with its context, current for as
// long as this lives. Its jobs live in three files: the device, listener and
// formats (Sound_OpenALDevice.cpp), the buffer uploads
// (Sound_OpenALBuffers.cpp) and the sources with the update step
// (Sound_OpenALSources.cpp). No OpenAL type appears here.
class OpenALBackend final : public SoundBackend {
 public:
  // Takes an open device and a context made current on it.
  OpenALBackend(void* device, void* context);
  // The context is made non-current and destroyed, the device closed.
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  bool ReadSpeedOfSound(float& speed) override;
  Core::String GetVendor() const override;
  Core::String GetVersion() const override;
  Core::String GetRenderer() const override;

  bool SetListenerPosition(const Math::Vector3& position) override;
  bool SetListenerGain(float gain) override;
  bool SetDistanceModel(int index) override;

  std::int32_t LookUpFormat(const char* name, std::int32_t headerValue) const override;

  bool LoadStatic(SoundBuffer& buffer, const Core::String& fileName, float split) override;
  bool PrepareStream(SoundBuffer& buffer, std::uint32_t chunkSize, std::uint32_t count) override;

  bool CreateSource(SoundSource& source, bool relative, bool looping) override;
  bool AttachBuffer(SoundSource& source, SoundBuffer* buffer) override;
  void DestroySource(SoundSource& source) override;
  bool Play(SoundSource& source) override;
  bool Stop(SoundSource& source) override;
  bool Rewind(SoundSource& source) override;
  bool Pause(SoundSource& source) override;
  bool IsPlaying(SoundSource& source) override;
  void Update(SoundSource& source) override;

 private:
  void UpdateStatic(SoundSource& source);
  void UpdateIntroLoop(SoundSource& source);
  void UpdateStreamed(SoundSource& source);

  void* device;   // ALCdevice
  void* context;  // ALCcontext
};
