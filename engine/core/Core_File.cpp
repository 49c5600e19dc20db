#include "Core_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "OS_Error.h"
#include "OS_FileSystem.h"

namespace Core {

File::~File() = default;

File::Entry* File::FindById(std::int32_t id) {
  const auto found = entryById.find(id);
  return found == entryById.end() ? nullptr : &objects[found->second];
}

void File::Remember(std::int32_t id, Object* object) {
  const std::size_t index = objects.size();
  objects.push_back({id, object});
  entryById.emplace(id, index);
  // A freed object's address may come back for a new one.
  if (object) entryByObject.insert_or_assign(object, index);
}

void File::ClearObjectTable() {
  objects.clear();
  entryById.clear();
  entryByObject.clear();
  rejected.clear();
  lastId = 0;
  leftOut = 0;
  objectsBroken = false;
}

void File::WriteObject(Object* object) {
  if (failed) return;
  if (!object) {
    WriteValue<std::uint8_t>(0);
    return;
  }
  WriteValue<std::uint8_t>(1);
  const String name(object->GetClassName());
  const auto known = entryByObject.find(object);
  if (known != entryByObject.end()) {
    *this << name;
    WriteValue(objects[known->second].id);
    return;
  }
  // Recorded before Save runs, so a cycle back to this object is written as a
  // later occurrence.
  Remember(++lastId, object);
  *this << name;
  WriteValue(lastId);
  if (failed) return;
  object->Save(*this);
}

Object* File::ReadObject() { return ReadReference(nullptr); }

Object* File::ReadObjectReusing(Object* candidate) { return ReadReference(candidate); }

const Object* File::FindObjectById(std::int32_t id) const {
  const auto found = entryById.find(id);
  return found == entryById.end() ? nullptr : objects[found->second].object;
}

Object* File::ReadReference(Object* candidate) {
  if (HasFailed() || objectsBroken) return nullptr;
  std::uint8_t flag = 0;
  ReadValue(flag);
  if (flag == 0 || HasFailed()) return nullptr;
  String name;
  std::int32_t id = 0;
  *this >> name;
  ReadValue(id);
  if (HasFailed()) return nullptr;
  if (Entry* known = FindById(id)) return known->object;
  if (readDepth >= MaxObjectDepth) {
    MarkFailed();
    return nullptr;
  }
  // An object the stream knows already has a record of its own.
  const bool reuse = candidate && name == candidate->GetClassName() && entryByObject.count(candidate) == 0 &&
                     heldByRecord.count(candidate) == 0;
  Object* object = reuse ? candidate : CreateObjectByName(name.c_str());
  Remember(id, object);
  if (!object) {
    // Its data has no length: nothing after it can be found any more.
    objectsBroken = true;
    MarkFailed();
    return nullptr;
  }
  // Held until the record ends: a nested record can take a reference to an
  // object and drop it again (a control tree that closes a cycle lets its
  // children go), which would free it in the middle of its own Load, or
  // leave the table naming a freed object for the next reference.
  object->AddReference();
  recordObjects.push_back(object);
  heldByRecord.insert(object);
  if (readDepth > 0) return LoadRecord(object);
  try {
    LoadRecord(object);
  } catch (...) {
    EndRecord(nullptr);
    throw;
  }
  EndRecord(object);
  return object;
}

Object* File::LoadRecord(Object* object) {
  struct Nesting {
    explicit Nesting(int& depth) : depth(depth) { ++depth; }
    ~Nesting() { --depth; }
    int& depth;
  } nesting(readDepth);
  object->Load(*this);
  return object;
}

// An object has the one entry it was made under.
void File::Forget(Object* object) {
  const auto found = entryByObject.find(object);
  if (found == entryByObject.end()) return;
  objects[found->second].object = nullptr;
  entryByObject.erase(found);
}

void File::RejectObject(Object* object) {
  MarkFailed();
  if (!object) return;
  Forget(object);
  rejected.emplace_back(object);
}

void File::JoinRecord(Object* object) {
  if (!object || readDepth == 0 || heldByRecord.count(object) != 0) return;
  object->AddReference();
  recordObjects.push_back(object);
  heldByRecord.insert(object);
}

std::int32_t File::CountHolders(const Object* object) const {
  return object->GetReferenceCount() - (heldByRecord.count(object) != 0 ? 1 : 0);
}

// Releasing an object lets go of what it held, which may leave more objects
// held by nothing but the stream: the links are checked again and those go
// too, until every object left is held.
void File::EndRecord(Object* result) {
  for (;;) {
    for (const Object* object : recordObjects) {
      if (object && object != result && object->GetReferenceCount() == 1) leaving.insert(object);
    }
    for (Object* object : recordObjects) {
      if (object) object->CheckRecordLinks(*this);
    }
    if (leaving.empty()) break;
    for (Object*& object : recordObjects) {
      if (!object || leaving.count(object) == 0) continue;
      Object* released = object;
      object = nullptr;
      heldByRecord.erase(released);
      Forget(released);
      released->Release();
    }
    leaving.clear();
  }
  for (Object* object : recordObjects) {
    if (object) object->DropTemporaryReference();
  }
  recordObjects.clear();
  heldByRecord.clear();
}

bool File::ReadCount(std::int32_t& count, int minItemBytes) {
  std::int32_t value = 0;
  ReadValue(value);
  const std::int64_t needed = static_cast<std::int64_t>(value) * (minItemBytes > 0 ? minItemBytes : 0);
  if (HasFailed() || value < 0 || needed > GetRemaining()) {
    MarkFailed();
    return false;
  }
  count = value;
  return true;
}

bool File::ReserveUnbacked(std::int64_t bytes) {
  if (bytes < 0 || bytes > UnbackedBudget - unbackedReserved) {
    MarkFailed();
    return false;
  }
  unbackedReserved += bytes;
  return true;
}

File& File::ReadObjectInto(File& file, Object*& out) {
  out = file.ReadObject();
  return file;
}

File& operator<<(File& file, const String& text) {
  const auto length = static_cast<std::int32_t>(text.size());
  file.WriteValue(length);
  if (length != 0) file.Write(text.data(), length);
  return file;
}

File& operator>>(File& file, String& text) {
  std::int32_t length = 0;
  file.ReadValue(length);
  if (file.HasFailed()) return file;
  if (length == 0) {
    text.clear();
    return file;
  }
  if (length < 0 || length > file.GetRemaining()) {
    file.MarkFailed();
    return file;
  }
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length) + 1]());
  file.Read(buffer.get(), length);
  if (file.HasFailed()) return file;
  text = String(buffer.get());  // stops at an embedded zero byte
  return file;
}

File& WriteObjectReference(File& file, Object* object) {
  file.WriteObject(object);
  return file;
}

DiskFile::DiskFile(const String& path, int mode) { Open(path, mode); }

DiskFile::~DiskFile() { Close(); }

bool DiskFile::Open(const String& path, int mode) {
  Close();
  streamBad = false;
  ClearFailure();
  const char* how = mode == 0 ? "rb" : mode == 1 ? "wb" : nullptr;
  if (how) stream = OS::OpenRegularFile(path.c_str(), how);
  readSize = 0;
  if (stream && mode == 0 && std::fseek(stream, 0, SEEK_END) == 0) {
    const long end = std::ftell(stream);
    readSize = end > 0 ? end : 0;
    std::rewind(stream);
  }
  return stream != nullptr;
}

bool DiskFile::Close() {
  const bool wasOpen = stream != nullptr;
  if (stream && std::fclose(stream) != 0) {
    streamBad = true;
    OS::SetLastError(errno);
  }
  stream = nullptr;
  ClearObjectTable();
  return wasOpen && !streamBad;
}

bool DiskFile::HasFailed() const { return !stream || streamBad || File::HasFailed(); }

void DiskFile::Write(const void* data, int count) {
  if (!stream || count <= 0) return;
  if (std::fwrite(data, 1, static_cast<size_t>(count), stream) != static_cast<size_t>(count)) {
    streamBad = true;
    OS::SetLastError(errno);
  }
}

void DiskFile::Read(void* out, int count) {
  if (!stream || count <= 0) return;
  if (std::fread(out, 1, static_cast<size_t>(count), stream) != static_cast<size_t>(count)) streamBad = true;
}

std::int64_t DiskFile::GetRemaining() {
  if (!stream) return 0;
  const long here = std::ftell(stream);
  return here >= 0 && readSize > here ? readSize - here : 0;
}

MemoryFile::MemoryFile(const void* data, int count) {
  if (data && count > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer.bytes.assign(bytes, bytes + count);
  }
}

void MemoryFile::Write(const void* data, int count) {
  if (!data || count <= 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer.bytes.insert(buffer.bytes.end(), bytes, bytes + count);
}

void MemoryFile::Read(void* out, int count) {
  if (count <= 0) return;
  const std::int64_t available = GetRemaining();
  const int copied = available < count ? static_cast<int>(available) : count;
  if (copied > 0) std::memcpy(out, buffer.bytes.data() + buffer.readPosition, static_cast<size_t>(copied));
  buffer.readPosition += copied;
  if (copied < count) MarkFailed();
}

std::int64_t MemoryFile::GetRemaining() {
  const std::int64_t left = static_cast<std::int64_t>(buffer.bytes.size()) - buffer.readPosition;
  return left > 0 ? left : 0;
}

BoundedMemoryFile::BoundedMemoryFile(std::uint64_t bound) : bound(bound) {}

// The copy comes last, with nothing needed after it: a write that fits the
// room is a compare, two sums and the copy.
void BoundedMemoryFile::Write(const void* data, int count) {
  if (!data || count <= 0) return;
  const auto length = static_cast<std::size_t>(count);
  if (length > room) {
    WriteGrowing(data, length);
    return;
  }
  std::uint8_t* const at = bytes.get() + size;
  size += length;
  room -= length;
  std::memcpy(at, data, length);
}

void BoundedMemoryFile::WriteGrowing(const void* data, std::size_t length) {
  if (HasFailed()) return;
  if (length > bound - size) {
    room = 0;
    MarkFailed();
    return;
  }
  const std::uint64_t grown = std::min<std::uint64_t>(size + std::max(size, length), bound);
  std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[grown]);
  if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
  bytes = std::move(larger);
  room = static_cast<std::size_t>(grown) - size;
  std::memcpy(bytes.get() + size, data, length);
  size += length;
  room -= length;
}

void BoundedMemoryFile::Read(void*, int count) {
  if (count > 0) MarkFailed();
}

}  // namespace Core
