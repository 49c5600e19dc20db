#pragma once

#include <atomic>
#include <cstdint>

#include "Math_Vector3.h"

class SoundBuffer;

// One OpenAL source, a record in the sound engine's source list. The engine
// creates, attaches and destroys it under its mutex; its update thread reads
// the attachment and the two flags below. Callers hold a SoundSourceHandle,
// never the record.
class SoundSource {
 public:
  enum State { NoBuffer = 0, Static = 1, IntroLoop = 2, Streamed = 3 };

  SoundSource() = default;
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  // alGenSources with AL_SOURCE_RELATIVE and the looping flag; takes the next
  // process-wide id. False when already created or on an AL error.
  bool Create(bool relative, bool looping);
  // A null buffer detaches. Otherwise the layout of the buffer decides the
  // state: one AL buffer static, two with a split intro+loop, more streamed.
  bool AttachBuffer(SoundBuffer* buffer);
  bool DetachBuffer();
  // Stops and detaches, then deletes the AL source.
  void Destroy();
  // Back to the start; a stream is refilled from its beginning. A source that
  // was playing plays on from there.
  bool Rewind();

  bool SetPosition(const Math::Vector3& value);
  bool SetGain(float value);
  float GetGain() const { return gain; }
  bool SetPitch(float value);
  float GetPitch() const { return pitch; }
  bool SetReferenceDistance(float value);
  float GetReferenceDistance() const { return referenceDistance; }
  // Reaches OpenAL only for a static source; the update thread honours it for
  // the others.
  bool SetLooping(bool value);
  bool GetLooping() const { return looping.load() != 0; }
  SoundBuffer* GetBuffer() const { return buffer; }

  bool IsCreated() const { return created; }
  int GetState() const { return state; }
  std::int32_t GetId() const { return id; }
  std::uint32_t GetALSource() const { return alSource; }
  bool IsRelative() const { return relative != 0; }
  const Math::Vector3& GetPosition() const { return position; }

  bool GetPlayingFlag() const { return playing.load() != 0; }
  void SetPlayingFlag(bool value) { playing.store(value ? 1 : 0); }

  const void* GetOwner() const { return owner; }
  void SetOwner(const void* engine) { owner = engine; }

 private:
  bool QueueAll();

  bool created = false;
  int state = NoBuffer;
  std::int32_t id = 0;
  Math::Vector3 position;
  std::uint8_t relative = 0;
  // Both flags are read by the update thread while the main thread sets them.
  std::atomic<std::uint8_t> looping{0};
  std::atomic<std::uint8_t> playing{0};
  float gain = 1.0f;
  float pitch = 1.0f;
  float referenceDistance = 0.0f;
  std::uint32_t alSource = 0;
  SoundBuffer* buffer = nullptr;
  const void* owner = nullptr;
};
