#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "files and the wire are little-endian");

namespace Core {

// Abstract byte stream; also carries the object-reference format, which writes
// an object graph (shared references and cycles included) and re-creates it by
// class name.
class File {
 public:
  struct Entry {
    std::int32_t id;
    Object* object;
  };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  virtual ~File();
  virtual void Write(const void* data, int count) = 0;
  virtual void Read(void* out, int count) = 0;
  // Writes nothing into a stream marked failed, the object's Save not run:
  // a record that cannot be read back whole is work for nothing past its
  // fault (a bounded writer that is full).
  virtual void WriteObject(Object* object);
  virtual Object* ReadObject();
  // Reads a reference as ReadObject does, but where the reference is the
  // first of an object of `candidate`'s class, its record loads into
  // `candidate` in place of a new object: a reader whose owner has made an
  // object again (a script run anew) gives it the record's state.
  Object* ReadObjectReusing(Object* candidate);

  // A malformed or short stream is failed; reads after that deliver nothing new.
  virtual bool HasFailed() const { return failed; }
  void MarkFailed() { failed = true; }
  // Bytes a reader may still consume; bounds every count and length read from file.
  virtual std::int64_t GetRemaining() = 0;

  // Fixed-size little-endian values. bool travels as one byte; long and size_t
  // have no fixed size and never travel.
  template <typename T>
  void WriteValue(T value) {
    static_assert(std::is_arithmetic<T>::value && !std::is_same<T, bool>::value && !std::is_same<T, long>::value &&
                      !std::is_same<T, unsigned long>::value,
                  "only fixed-size values go to a file");
    Write(&value, static_cast<int>(sizeof(T)));
  }
  template <typename T>
  void ReadValue(T& value) {
    static_assert(std::is_arithmetic<T>::value && !std::is_same<T, bool>::value && !std::is_same<T, long>::value &&
                      !std::is_same<T, unsigned long>::value,
                  "only fixed-size values come from a file");
    Read(&value, static_cast<int>(sizeof(T)));
  }
  void WriteBool(bool value) { WriteValue<std::uint8_t>(value ? 1 : 0); }
  void ReadBool(bool& value) {
    std::uint8_t byte = value ? 1 : 0;
    ReadValue(byte);
    value = byte != 0;
  }

  // Reads a count written before `count` items of at least `minItemBytes` each;
  // false (and the stream failed) when it is negative or more than the bytes left.
  bool ReadCount(std::int32_t& count, int minItemBytes = 1);

  // Memory a reader makes for counts that no bytes of the stream back
  // (capacities, allocated but unused entries) is drawn from one budget per
  // stream. Each such count has its own bound; the budget keeps a damaged
  // file of many records from multiplying those bounds into gigabytes. False,
  // and the stream failed, when `bytes` more would exceed it.
  bool ReserveUnbacked(std::int64_t bytes);
  static constexpr std::int64_t UnbackedBudget = std::int64_t{64} << 20;

  static File& ReadObjectInto(File& file, Object*& out);

  // Objects whose data lies inside another's nest no deeper than this
  // (Core_Bounds.h); a deeper reference fails the stream.
  static constexpr int MaxObjectDepth = Core::MaxObjectDepth;

  // Marks the stream failed and forgets `object`. It is kept until the object
  // table is cleared, then deleted if nothing holds it: the rejected object may
  // be one whose Load is still running further up the stack.
  void RejectObject(Object* object);

  // A record is what one outermost ReadObject reads: the object it returns
  // and every object made while reading it. The stream holds each object it
  // makes until the record ends. Then every object of the record checks its
  // plain links (Object::CheckRecordLinks), and the objects that nothing but
  // the stream holds are released with the record: a reference that was an
  // object's only mention (a mount link, a playlist's owner, the layer saved
  // inside a sprite's own record) leaves nothing behind. The returned object
  // goes to the caller with the count its other holders give it.
  //
  // A reader whose own fields hold references of several records (a saved
  // game's level and its own list) reads them as one: every object read
  // while a span is open belongs to one record, checked and released at
  // the span's end, so that a link between objects holds whichever of them
  // came first. The reader holds what it keeps before the span ends.
  class RecordSpan {
   public:
    explicit RecordSpan(File& file) : file(file), outermost(file.readDepth == 0) { ++file.readDepth; }
    ~RecordSpan() {
      --file.readDepth;
      if (outermost) file.EndRecord(nullptr);
    }
    RecordSpan(const RecordSpan&) = delete;
    RecordSpan& operator=(const RecordSpan&) = delete;

   private:
    File& file;
    const bool outermost;
  };

  // While a record's links are checked: false for an object the record is
  // about to release.
  bool Keeps(const Object* object) const { return leaving.count(object) == 0; }
  // The references to `object` besides the stream's own hold on the objects
  // of the record being read.
  std::int32_t CountHolders(const Object* object) const;

  // An object a reader loads in place rather than one the stream makes (in a
  // saved game of the first version, an owner's managed object, made again
  // by its script, reads its record from the owner's): while a record is
  // read, it is held and checked with the record's own objects at the
  // record's end, since its plain links name them. Nothing outside a record.
  void JoinRecord(Object* object);

  // The object the stream wrote or read under `id`: an address only while
  // writing, since an object written may have gone since (a script's save
  // hook may let one go); while reading, null for an id the stream never
  // made or has let go.
  const Object* FindObjectById(std::int32_t id) const;
  // Whether the stream wrote `object` already (or read it): a reference
  // written now names that record.
  bool HasObject(const Object* object) const { return entryByObject.count(object) != 0; }
  // Links a writer wrote as none, since a load could not take their object
  // back (a control's user data): what the record leaves out.
  void CountLeftOut() { ++leftOut; }
  std::int32_t GetLeftOut() const { return leftOut; }
  // The ids the stream gave the objects it wrote or read, in order.
  template <typename Visit>
  void ForEachObjectId(Visit visit) const {
    for (const Entry& entry : objects) visit(entry.id, static_cast<const Object*>(entry.object));
  }

  // Which version of their records the objects read: 0 where the stream
  // names none, the newest, which every writer writes; a reader that finds
  // the mark of an earlier version sets its number, and each record reads
  // as that version wrote it.
  std::int32_t GetRecordVersion() const { return recordVersion; }
  void SetRecordVersion(std::int32_t version) { recordVersion = version; }

 protected:
  // Forgets the objects and, with them, a break in object reading.
  void ClearObjectTable();
  // A stream reopened on another file starts good, with the whole budget.
  void ClearFailure() {
    failed = false;
    unbackedReserved = 0;
    recordVersion = 0;
  }

 private:
  Entry* FindById(std::int32_t id);
  void Remember(std::int32_t id, Object* object);
  void Forget(Object* object);
  Object* ReadReference(Object* candidate);
  Object* LoadRecord(Object* object);
  void EndRecord(Object* result);

  std::vector<Entry> objects;
  // Indexes into `objects` by id and by object, each naming the first entry
  // that matches, as a search in insertion order would: a stream of many
  // objects looks up every reference.
  std::unordered_map<std::int32_t, std::size_t> entryById;
  std::unordered_map<const Object*, std::size_t> entryByObject;
  std::vector<SmartPtr<Object>> rejected;
  // The objects of the record being read, in the order they were made, each
  // holding one reference; those the record is releasing.
  std::vector<Object*> recordObjects;
  std::unordered_set<const Object*> heldByRecord;
  std::unordered_set<const Object*> leaving;
  std::int32_t lastId = 0;
  std::int32_t leftOut = 0;
  std::int64_t unbackedReserved = 0;
  int readDepth = 0;
  std::int32_t recordVersion = 0;
  bool failed = false;
  // After an unknown class the rest of the stream cannot be found: every later
  // reference reads as null.
  bool objectsBroken = false;
};

File& operator<<(File& file, const String& text);
File& operator>>(File& file, String& text);
File& WriteObjectReference(File& file, Object* object);

template <typename T>
File& ReadSmartPtr(File& file, SmartPtr<T>& handle) {
  Object* object = file.ReadObject();
  T* typed = dynamic_cast<T*>(object);
  if (object && !typed) {
    // A reference naming an object of another class: never hand it out typed.
    file.RejectObject(object);
  }
  handle = typed;
  return file;
}

template <typename T>
File& ReadObjectVector(File& file, std::vector<SmartPtr<T>>& elements) {
  std::int32_t count = 0;
  file.ReadValue(count);
  if (file.HasFailed() || count < 0 || count > file.GetRemaining()) {
    file.MarkFailed();
    return file;
  }
  elements.resize(static_cast<std::size_t>(count));
  for (auto& element : elements) ReadSmartPtr(file, element);
  return file;
}

// A binary file: mode 0 reads, mode 1 writes (create or truncate).
class DiskFile : public File {
 public:
  DiskFile() = default;
  DiskFile(const String& path, int mode);
  ~DiskFile() override;

  bool Open(const String& path, int mode);
  // True when a file was open and every byte written to it reached the
  // system (a full disk often shows only here, when the buffer is flushed).
  bool Close();
  bool HasFailed() const override;
  bool IsOpen() const { return stream != nullptr; }
  void Write(const void* data, int count) override;
  void Read(void* out, int count) override;
  std::int64_t GetRemaining() override;

 private:
  std::FILE* stream = nullptr;
  bool streamBad = false;
  // Measured once when a file is opened for reading: every checked count asks
  // for the bytes left, and seeking to the end each time would drop stdio's buffer.
  std::int64_t readSize = 0;
};

class MemoryBuffer {
 public:
  int GetSize() const { return static_cast<int>(bytes.size()); }
  const std::uint8_t* GetData() const { return bytes.data(); }
  std::uint8_t* GetData() { return bytes.data(); }

  std::int32_t readPosition = 0;
  std::vector<std::uint8_t> bytes;
};

class MemoryFile : public File {
 public:
  MemoryFile() = default;
  MemoryFile(const void* data, int count);

  void Write(const void* data, int count) override;
  // Reads past the end copy what is there, leave the rest of `out` as it was
  // and mark the stream failed.
  void Read(void* out, int count) override;
  std::int64_t GetRemaining() override;

  MemoryBuffer& GetBuffer() { return buffer; }
  const MemoryBuffer& GetBuffer() const { return buffer; }

 private:
  MemoryBuffer buffer;
};

// A record written into memory up to a bound: a write that would take it
// past the bound writes nothing and fails the stream, and so does every
// write after it, so that a record larger than its reader takes (a saved
// game past what a load reads) stops where it passes the bound rather than
// being made whole first; the objects after it are not written
// (File::WriteObject). It only writes. A record is hundreds of thousands of
// values, each one write: one that fits the room the writer holds costs a
// compare and a copy.
class BoundedMemoryFile : public File {
 public:
  explicit BoundedMemoryFile(std::uint64_t bound);

  void Write(const void* data, int count) override;
  // Nothing to read: a read fails the stream.
  void Read(void* out, int count) override;
  std::int64_t GetRemaining() override { return 0; }

  const std::uint8_t* GetData() const { return bytes.get(); }
  std::size_t GetSize() const { return size; }

 private:
  // Kept out of the line of the writes that fit the room.
  [[gnu::noinline]] void WriteGrowing(const void* data, std::size_t length);

  // The room doubles as a vector's does, but never past the bound; once
  // the bound is passed, it is none.
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  std::size_t room = 0;
  std::uint64_t bound;
};

}  // namespace Core
