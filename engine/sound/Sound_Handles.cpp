/*
 * Maps ids to live buffer and source records, and builds the handles' methods on that lookup. A
 * handle stores just a number; each call looks the record up afresh, then forwards to it or
 * answers null, false, zero or empty. The maps own nothing: whoever frees a record must remove it
 * first. There is no lock here, so calls have to stay on one thread.
 */
#include "Sound_Handles.h"

#include <functional>
#include <unordered_map>
#include <utility>

#include "Core_Allocator.h"
#include "Sound_Buffer.h"
#include "Sound_Source.h"

namespace {

// Each record type gets its own map, so a buffer and a source may carry the same id without
// clashing.
template <typename T>
using RecordMap = std::unordered_map<std::int32_t, T*, std::hash<std::int32_t>, std::equal_to<std::int32_t>,
                                     Core::Allocator<std::pair<const std::int32_t, T*>>>;

// Never destroyed: an engine that is itself a static may unregister its
// records during exit, after function-local statics are gone.
template <typename T>
RecordMap<T>& Records() {
  static RecordMap<T>* const records = new RecordMap<T>();
  return *records;
}

template <typename T>
T* Find(std::int32_t id) {
  // Zero is the id of a default-constructed handle, so it answers null without a search.
  if (id == 0) return nullptr;
  const auto& records = Records<T>();
  // Uses find because operator[] would insert a null entry for each stale id asked about.
  const auto found = records.find(id);
  return found == records.end() ? nullptr : found->second;
}

}  // namespace

namespace SoundRegistry {

// The record must have its id before it is added; adding a second record under the same id would
// replace the first.
void Add(SoundBuffer* buffer) { Records<SoundBuffer>()[buffer->GetId()] = buffer; }
void Remove(const SoundBuffer* buffer) { Records<SoundBuffer>().erase(buffer->GetId()); }
SoundBuffer* FindBuffer(std::int32_t id) { return Find<SoundBuffer>(id); }
void Add(SoundSource* source) { Records<SoundSource>()[source->GetId()] = source; }
void Remove(const SoundSource* source) { Records<SoundSource>().erase(source->GetId()); }
SoundSource* FindSource(std::int32_t id) { return Find<SoundSource>(id); }

}  // namespace SoundRegistry

SoundBuffer* SoundBufferHandle::Get() const { return SoundRegistry::FindBuffer(id); }

Core::String SoundBufferHandle::GetFileName() const {
  const SoundBuffer* buffer = Get();
  return buffer ? buffer->GetFileName() : Core::String();
}

double SoundBufferHandle::GetDuration() const {
  const SoundBuffer* buffer = Get();
  return buffer ? buffer->GetDuration() : 0.0;
}

SoundSource* SoundSourceHandle::Get() const { return SoundRegistry::FindSource(id); }

bool SoundSourceHandle::SetPosition(const Math::Vector3& position) const {
  SoundSource* source = Get();
  return source && source->SetPosition(position);
}

bool SoundSourceHandle::SetGain(float gain) const {
  SoundSource* source = Get();
  return source && source->SetGain(gain);
}

float SoundSourceHandle::GetGain() const {
  const SoundSource* source = Get();
  // A result of 0 can mean a silent source or one that is gone; test the handle itself to tell
  // them apart.
  return source ? source->GetGain() : 0.0f;
}

bool SoundSourceHandle::SetPitch(float pitch) const {
  SoundSource* source = Get();
  return source && source->SetPitch(pitch);
}

float SoundSourceHandle::GetPitch() const {
  const SoundSource* source = Get();
  return source ? source->GetPitch() : 0.0f;
}

bool SoundSourceHandle::SetReferenceDistance(float distance) const {
  SoundSource* source = Get();
  return source && source->SetReferenceDistance(distance);
}

bool SoundSourceHandle::SetLooping(bool looping) const {
  SoundSource* source = Get();
  return source && source->SetLooping(looping);
}

bool SoundSourceHandle::GetLooping() const {
  const SoundSource* source = Get();
  return source && source->GetLooping();
}

SoundBufferHandle SoundSourceHandle::GetBuffer() const {
  const SoundSource* source = Get();
  // The source keeps a plain pointer, which is valid here because the engine destroys its sources
  // before it frees its buffers. A source that is gone and one without a buffer both give a null
  // handle.
  const SoundBuffer* buffer = source ? source->GetBuffer() : nullptr;
  return buffer ? SoundBufferHandle(buffer->GetId()) : SoundBufferHandle();
}
