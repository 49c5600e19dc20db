#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core_File.h"
#include "OS_Path.h"

namespace {

// An object that refers to another one, for shared references and cycles.
class Link : public Core::Object {
  CORE_DECLARE_CLASS(Link)
 public:
  void Save(Core::File& file) override {
    Core::Object::Save(file);
    file.WriteValue(value);
    file.WriteObject(next.Get());
  }
  void Load(Core::File& file) override {
    Core::Object::Load(file);
    file.ReadValue(value);
    Core::ReadSmartPtr(file, next);
  }
  std::int32_t value = 0;
  Core::SmartPtr<Core::Object> next;
};
CORE_REGISTER_CLASS(Link, "Test::Link")

// Holds a typed handle, so a reference to another class must not slip in.
class TypedHolder : public Core::Object {
  CORE_DECLARE_CLASS(TypedHolder)
 public:
  void Save(Core::File& file) override { file.WriteObject(link.Get()); }
  void Load(Core::File& file) override { Core::ReadSmartPtr(file, link); }
  Core::SmartPtr<Link> link;
};
CORE_REGISTER_CLASS(TypedHolder, "Test::TypedHolder")

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

std::vector<std::uint8_t> Hex(std::initializer_list<int> values) {
  return std::vector<std::uint8_t>(values.begin(), values.end());
}

std::string TempPath(const char* name) { return OS::ExecutableFolder() + "/" + name; }

}  // namespace

TEST(ObjectReference, ByteImages) {
  Core::MemoryFile file;
  file.WriteObject(nullptr);
  EXPECT_EQ(Bytes(file), Hex({0x00}));

  Core::MemoryFile plain;
  Core::SmartPtr<Core::Object> object(ENGINE_NEW Core::Object());
  plain.WriteObject(object.Get());
  const auto first = Hex({0x01, 0x06, 0, 0, 0, 'O', 'b', 'j', 'e', 'c', 't', 0x01, 0, 0, 0});
  EXPECT_EQ(Bytes(plain), first);
  plain.WriteObject(object.Get());
  auto twice = first;
  twice.insert(twice.end(), first.begin(), first.end());
  EXPECT_EQ(Bytes(plain), twice);
}

TEST(ObjectReference, CycleSurvivesADiskFile) {
  Core::SmartPtr<Link> a(ENGINE_NEW Link());
  Core::SmartPtr<Link> b(ENGINE_NEW Link());
  a->value = 1;
  b->value = 2;
  a->next = b.Get();
  b->next = a.Get();
  const std::string path = TempPath("cycle.bin");
  {
    Core::DiskFile out(path, 1);
    ASSERT_FALSE(out.HasFailed());
    out.WriteObject(a.Get());
  }
  a->next = nullptr;  // break the cycle so both are released

  Core::DiskFile in(path, 0);
  Core::SmartPtr<Link> readA(dynamic_cast<Link*>(in.ReadObject()));
  ASSERT_TRUE(readA);
  auto* readB = dynamic_cast<Link*>(readA->next.Get());
  ASSERT_NE(readB, nullptr);
  EXPECT_EQ(readA->value, 1);
  EXPECT_EQ(readB->value, 2);
  EXPECT_EQ(readB->next.Get(), readA.Get());
  readB->next = nullptr;
  std::remove(path.c_str());
}

TEST(ObjectReference, SharedReferencesStayShared) {
  Core::SmartPtr<Link> shared(ENGINE_NEW Link());
  Core::SmartPtr<Link> x(ENGINE_NEW Link());
  Core::SmartPtr<Link> y(ENGINE_NEW Link());
  x->next = shared.Get();
  y->next = shared.Get();
  Core::MemoryFile file;
  file.WriteObject(x.Get());
  file.WriteObject(y.Get());

  Core::MemoryFile in(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  Core::SmartPtr<Link> readX(dynamic_cast<Link*>(in.ReadObject()));
  Core::SmartPtr<Link> readY(dynamic_cast<Link*>(in.ReadObject()));
  ASSERT_TRUE(readX && readY);
  EXPECT_NE(readX.Get(), readY.Get());
  EXPECT_EQ(readX->next.Get(), readY->next.Get());
  EXPECT_EQ(readX->next->GetReferenceCount(), 2);
}

TEST(DiskFile, OpenCloseAndEndOfFile) {
  Core::DiskFile never;
  never.Close();
  EXPECT_TRUE(never.HasFailed());

  Core::DiskFile badMode(Core::String(TempPath("mode2.bin")), 2);
  EXPECT_TRUE(badMode.HasFailed());

  const std::string path = TempPath("empty.bin");
  { Core::DiskFile out(path, 1); }
  Core::DiskFile in(path, 0);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_TRUE(in.HasFailed());
  std::remove(path.c_str());
}

TEST(DiskFile, BytesLeftFollowTheReadPosition) {
  const std::string path = TempPath("ten-bytes.bin");
  {
    Core::DiskFile out(path, 1);
    out.WriteValue<std::int32_t>(7);
    out << Core::String("ab");
    EXPECT_EQ(out.GetRemaining(), 0);
  }
  Core::DiskFile in(path, 0);
  EXPECT_EQ(in.GetRemaining(), 10);
  std::int32_t value = 0;
  in.ReadValue(value);
  EXPECT_EQ(in.GetRemaining(), 6);
  Core::String text;
  in >> text;
  EXPECT_EQ(text, Core::String("ab"));
  EXPECT_EQ(in.GetRemaining(), 0);
  in.ReadValue(value);
  EXPECT_TRUE(in.HasFailed());
  EXPECT_EQ(in.GetRemaining(), 0);
  std::remove(path.c_str());
}

// Opening another file starts the stream afresh: a failure met in the previous
// file (here an unknown class, which also ends object reading) is not carried over.
TEST(DiskFile, ReopeningForgetsTheLastFilesFailure) {
  const std::string broken = TempPath("unknown-class.bin");
  const std::string good = TempPath("plain-object.bin");
  {
    Core::DiskFile out(broken, 1);
    out.WriteValue<std::uint8_t>(1);
    out << Core::String("No::SuchClass");
    out.WriteValue<std::int32_t>(1);
  }
  {
    Core::DiskFile out(good, 1);
    Core::SmartPtr<Core::Object> plain(ENGINE_NEW Core::Object());
    out.WriteObject(plain.Get());
  }
  Core::DiskFile in(broken, 0);
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_TRUE(in.HasFailed());

  ASSERT_TRUE(in.Open(good, 0));
  EXPECT_FALSE(in.HasFailed());
  Core::SmartPtr<Core::Object> read(in.ReadObject());
  EXPECT_NE(read.Get(), nullptr);
  EXPECT_FALSE(in.HasFailed());
  in.Close();
  std::remove(broken.c_str());
  std::remove(good.c_str());
}

// Paths are built with backslashes inside the engine; the file still opens.
TEST(DiskFile, OpensEngineStylePaths) {
  const std::string folder = OS::ExecutableFolder();
  Core::String enginePath(folder + "\\engine-path.bin");
  {
    Core::DiskFile out(enginePath, 1);
    ASSERT_FALSE(out.HasFailed());
    out.WriteValue<std::int32_t>(7);
  }
  Core::DiskFile in(enginePath, 0);
  std::int32_t value = 0;
  in.ReadValue(value);
  EXPECT_EQ(value, 7);
  std::remove((folder + "/engine-path.bin").c_str());
}

TEST(StringOnFile, LengthPrefixedAndCutAtZero) {
  Core::MemoryFile out;
  out << Core::String("abc") << Core::String();
  EXPECT_EQ(Bytes(out), Hex({3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}));

  // Each record is followed by the value 42: the read ends where the record
  // does, whatever the text held before it.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"zero length", Hex({0, 0, 0, 0}), ""},
      {"three bytes", Hex({3, 0, 0, 0, 'a', 'b', 'c'}), "abc"},
      {"cut at an embedded zero", Hex({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'}), "ab"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = c.record;
    bytes.insert(bytes.end(), {0x2A, 0, 0, 0});
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Core::String text("the text it was made with");
    std::int32_t after = 0;
    in >> text;
    in.ReadValue(after);
    EXPECT_EQ(text, c.expected) << c.what;
    EXPECT_EQ(after, 42) << c.what;
    EXPECT_FALSE(in.HasFailed()) << c.what;
  }
}

// Malformed input: every case fails the stream and leaves the target as it was.
TEST(StringOnFile, ImpossibleLengthsFailTheStream) {
  const std::vector<std::vector<std::uint8_t>> inputs = {
      Hex({0xFF, 0xFF, 0xFF, 0xFF, 'a'}),  // negative
      Hex({0x00, 0x00, 0x00, 0x40, 'a'}),  // a gigabyte announced, one byte present
      Hex({0x05, 0x00, 0x00, 0x00, 'a'}),  // short
  };
  for (const auto& input : inputs) {
    Core::MemoryFile in(input.data(), static_cast<int>(input.size()));
    Core::String text("kept");
    in >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(in.HasFailed());
  }
}

TEST(MemoryFile, ReadPastTheEndIsBoundedAndFails) {
  const auto data = Hex({1, 2});
  Core::MemoryFile in(data.data(), 2);
  std::uint8_t out[4] = {9, 9, 9, 9};
  in.Read(out, 4);
  EXPECT_EQ(Hex({out[0], out[1], out[2], out[3]}), Hex({1, 2, 9, 9}));
  EXPECT_TRUE(in.HasFailed());
}

// Every write into a bounded record that fits is kept, however many times
// its room grows: the one that would pass the bound writes nothing and fails
// the stream, and so does every write after it, however small.
TEST(BoundedMemoryFile, KeepsWhatFitsAndFailsAtTheFirstWritePastTheBound) {
  Core::BoundedMemoryFile out(6);
  out.WriteValue(std::uint8_t{1});
  out.WriteValue(std::uint8_t{2});
  out.WriteValue(std::uint16_t{0x0403});
  out.WriteValue(std::uint16_t{0x0605});
  EXPECT_FALSE(out.HasFailed());
  out.WriteValue(std::uint8_t{7});
  EXPECT_TRUE(out.HasFailed());
  ASSERT_EQ(out.GetSize(), 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()), Hex({1, 2, 3, 4, 5, 6}));

  Core::BoundedMemoryFile cut(5);
  cut.WriteValue(std::uint32_t{0x04030201});
  cut.WriteValue(std::uint16_t{0x0605});
  cut.WriteValue(std::uint8_t{7});
  EXPECT_TRUE(cut.HasFailed());
  ASSERT_EQ(cut.GetSize(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(cut.GetData(), cut.GetData() + cut.GetSize()), Hex({1, 2, 3, 4}));
}

// A record within its bound holds the bytes a memory file does.
TEST(BoundedMemoryFile, WritesTheBytesAMemoryFileWrites) {
  Core::SmartPtr<Link> first(ENGINE_NEW Link());
  first->value = 7;
  auto* second = ENGINE_NEW Link();
  second->value = 9;
  first->next = second;
  Core::MemoryFile plain;
  Core::BoundedMemoryFile bounded(1024);
  for (Core::File* file : {static_cast<Core::File*>(&plain), static_cast<Core::File*>(&bounded)}) {
    file->WriteObject(first.Get());
    *file << Core::String(std::string(300, 'x').c_str());
  }
  EXPECT_FALSE(bounded.HasFailed());
  EXPECT_EQ(std::vector<std::uint8_t>(bounded.GetData(), bounded.GetData() + bounded.GetSize()), Bytes(plain));
}

namespace {

// An object that counts the records it wrote.
class Counted : public Core::Object {
  CORE_DECLARE_CLASS(Counted)
 public:
  void Save(Core::File& file) override {
    ++saves;
    file.WriteValue(std::int32_t{0});
  }
  static inline int saves = 0;
};
CORE_REGISTER_CLASS(Counted, "Test::Counted")

}  // namespace

// Once a writer has failed, the objects still to come are not written:
// their Save, and whatever work it would do, does not run. The second
// object's reference passes the bound before its record would begin.
TEST(ObjectReference, AFailedWriterRunsNoLaterObjectsSave) {
  Counted::saves = 0;
  const Core::SmartPtr<Core::Object> first(ENGINE_NEW Counted());
  const Core::SmartPtr<Core::Object> second(ENGINE_NEW Counted());
  const Core::SmartPtr<Core::Object> third(ENGINE_NEW Counted());
  // A reference with its record: the flag, the class name and the id, then
  // the record's one value.
  const std::size_t referenceBytes = 1 + 4 + std::string("Test::Counted").size() + 4 + 4;
  Core::BoundedMemoryFile out(referenceBytes + 12);
  out.WriteObject(first.Get());
  ASSERT_FALSE(out.HasFailed());
  ASSERT_EQ(out.GetSize(), referenceBytes);
  out.WriteObject(second.Get());
  EXPECT_TRUE(out.HasFailed());
  out.WriteObject(third.Get());
  EXPECT_EQ(Counted::saves, 1);
  EXPECT_LE(out.GetSize(), referenceBytes + 12);
}

TEST(File, UnbackedMemoryIsDrawnFromOneBudgetPerStream) {
  Core::MemoryFile in;
  EXPECT_TRUE(in.ReserveUnbacked(Core::File::UnbackedBudget - 10));
  EXPECT_TRUE(in.ReserveUnbacked(10));
  EXPECT_FALSE(in.HasFailed());
  EXPECT_FALSE(in.ReserveUnbacked(1));
  EXPECT_TRUE(in.HasFailed());

  Core::MemoryFile other;
  EXPECT_FALSE(other.ReserveUnbacked(-1));
  EXPECT_TRUE(other.HasFailed());
}

TEST(ObjectReference, UnknownClassStopsAllLaterReads) {
  Core::MemoryFile out;
  out.WriteValue<std::uint8_t>(1);
  out << Core::String("No::SuchClass");
  out.WriteValue<std::int32_t>(1);
  out.WriteValue<std::int32_t>(1234);  // its data, which nobody can interpret
  Core::SmartPtr<Core::Object> plain(ENGINE_NEW Core::Object());
  out.WriteObject(plain.Get());

  Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_TRUE(in.HasFailed());
  EXPECT_EQ(in.ReadObject(), nullptr);
}

TEST(ObjectReference, BackReferenceOfAnotherClassIsRejected) {
  // Object 1 is a plain Object; the holder's typed handle then names id 1.
  Core::MemoryFile out;
  Core::SmartPtr<Core::Object> plain(ENGINE_NEW Core::Object());
  out.WriteObject(plain.Get());
  out.WriteValue<std::uint8_t>(1);
  out << Core::String("Test::TypedHolder");
  out.WriteValue<std::int32_t>(2);
  out.WriteValue<std::uint8_t>(1);
  out << Core::String("Object");
  out.WriteValue<std::int32_t>(1);

  Core::SmartPtr<Core::Object> first;
  {
    Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
    first = in.ReadObject();
    Core::SmartPtr<TypedHolder> holder(dynamic_cast<TypedHolder*>(in.ReadObject()));
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->link);
    EXPECT_TRUE(in.HasFailed());
  }
  EXPECT_EQ(first->GetReferenceCount(), 1);
}

TEST(ObjectReference, RejectingTheObjectBeingReadLeavesItAlive) {
  // The holder's typed handle names the holder itself, whose Load is running.
  Core::MemoryFile out;
  for (int i = 0; i < 2; ++i) {
    out.WriteValue<std::uint8_t>(1);
    out << Core::String("Test::TypedHolder");
    out.WriteValue<std::int32_t>(1);
  }
  Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
  Core::SmartPtr<TypedHolder> holder(dynamic_cast<TypedHolder*>(in.ReadObject()));
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->link);
  EXPECT_TRUE(in.HasFailed());
}

TEST(ObjectVector, CountsAreCheckedAgainstTheData) {
  std::vector<Core::SmartPtr<Core::Object>> elements(2);
  const auto negative = Hex({0xFF, 0xFF, 0xFF, 0xFF});
  Core::MemoryFile in(negative.data(), 4);
  Core::ReadObjectVector(in, elements);
  EXPECT_EQ(elements.size(), 2u);
  EXPECT_TRUE(in.HasFailed());

  Core::MemoryFile out;
  out.WriteValue<std::int32_t>(2);
  out.WriteObject(nullptr);
  Core::SmartPtr<Core::Object> plain(ENGINE_NEW Core::Object());
  out.WriteObject(plain.Get());
  Core::MemoryFile good(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
  Core::ReadObjectVector(good, elements);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_FALSE(elements[0]);
  EXPECT_TRUE(elements[1]);
  EXPECT_FALSE(good.HasFailed());
}

namespace {

// Each link's data holds the next link, so the records nest `depth` deep. Built
// byte by byte: writing such a chain would itself recurse once per level.
std::vector<std::uint8_t> NestedLinks(int depth) {
  Core::MemoryFile file;
  for (int level = 1; level <= depth; ++level) {
    file.WriteValue<std::uint8_t>(1);
    file << Core::String("Test::Link");
    file.WriteValue<std::int32_t>(level);
    file.WriteValue<std::int32_t>(level);
  }
  file.WriteValue<std::uint8_t>(0);
  return Bytes(file);
}

}  // namespace

TEST(ObjectReference, NestingDeeperThanTheBoundFailsTheStream) {
  struct Case {
    int depth;
    bool read;
  };
  // The deepest case overflows the stack if every level is followed.
  for (const Case& c : {Case{1, true}, Case{Core::File::MaxObjectDepth, true},
                        Case{Core::File::MaxObjectDepth + 1, false}, Case{50000, false}}) {
    SCOPED_TRACE(c.depth);
    const std::vector<std::uint8_t> bytes = NestedLinks(c.depth);
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Core::SmartPtr<Core::Object> first(in.ReadObject());
    ASSERT_TRUE(first);
    EXPECT_EQ(in.HasFailed(), !c.read);
    int levels = 0;
    const Link* deepest = nullptr;
    for (const auto* link = dynamic_cast<const Link*>(first.Get()); link;
         link = dynamic_cast<const Link*>(link->next.Get())) {
      ++levels;
      deepest = link;
    }
    EXPECT_EQ(levels, c.read ? c.depth : Core::File::MaxObjectDepth);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->value, levels);
  }
}

namespace {

// Holds the objects of its list and names one more by a plain link, which
// holds no reference; counts the instances alive.
class Pointer : public Core::Object {
  CORE_DECLARE_CLASS(Pointer)
 public:
  Pointer() { ++alive; }
  Pointer(const Pointer&) = delete;
  ~Pointer() override { --alive; }
  void Save(Core::File& file) override {
    file.WriteObject(target);
    file.WriteValue(static_cast<std::int32_t>(held.size()));
    for (const auto& object : held) file.WriteObject(object.Get());
  }
  void Load(Core::File& file) override {
    target = dynamic_cast<Pointer*>(file.ReadObject());
    Core::ReadObjectVector(file, held);
  }
  void CheckRecordLinks(const Core::File& record) override {
    if (!record.Keeps(target)) target = nullptr;
  }
  Pointer* target = nullptr;
  std::vector<Core::SmartPtr<Pointer>> held;
  static inline int alive = 0;
};
CORE_REGISTER_CLASS(Pointer, "Test::Pointer")

using PointerHandle = Core::SmartPtr<Pointer>;

PointerHandle NewPointer() { return PointerHandle(ENGINE_NEW Pointer()); }

// Where a case's plain link is: on the record's object or on the first object it holds.
Pointer* Root(Pointer& root) { return &root; }
Pointer* FirstHeld(Pointer& root) { return root.held.empty() ? nullptr : root.held[0].Get(); }

}  // namespace

// A record releases what nothing but the stream holds once it is read, and a
// plain link to such an object is cut first; an object the record holds
// anywhere, before or after the link, stays.
TEST(ObjectRecord, WhatNothingHoldsGoesWithTheRecordAndLinksToItAreCut) {
  struct Case {
    const char* name;
    // Builds the saved graph; the objects the test keeps alive while it is written.
    std::function<std::vector<PointerHandle>()> build;
    Pointer* (*linkOwner)(Pointer& root);
    bool linkStays;
    // The count of the record's object once the caller holds it.
    std::int32_t rootCount;
  };
  const Case cases[] = {
      {"a link that is the object's only mention",
       [] {
         PointerHandle root = NewPointer(), only = NewPointer();
         root->target = only.Get();
         return std::vector<PointerHandle>{root, only};
       },
       &Root, false, 1},
      {"a link to an object the record holds as well",
       [] {
         PointerHandle root = NewPointer(), held = NewPointer();
         root->target = held.Get();
         root->held.push_back(held);
         return std::vector<PointerHandle>{root, held};
       },
       &Root, true, 1},
      {"a link to an object written whole there and held later in the record",
       [] {
         PointerHandle root = NewPointer(), first = NewPointer(), later = NewPointer();
         first->target = later.Get();
         root->held = {first, later};
         return std::vector<PointerHandle>{root, first, later};
       },
       &FirstHeld, true, 1},
      {"a link to an object held only by one that nothing holds",
       [] {
         PointerHandle root = NewPointer(), middle = NewPointer(), holder = NewPointer();
         root->target = middle.Get();
         middle->target = holder.Get();
         holder->held.push_back(middle);
         return std::vector<PointerHandle>{root, middle, holder};
       },
       &Root, false, 1},
      {"the record's own object held by what it links to",
       [] {
         PointerHandle root = NewPointer(), holder = NewPointer();
         root->target = holder.Get();
         holder->held.push_back(root);
         return std::vector<PointerHandle>{root, holder};
       },
       &Root, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    {
      const std::vector<PointerHandle> saved = c.build();
      Core::MemoryFile out;
      out.WriteObject(saved[0].Get());
      bytes = Bytes(out);
      for (const PointerHandle& object : saved) object->held.clear();
    }
    ASSERT_EQ(Pointer::alive, 0);
    {
      Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
      const PointerHandle root(dynamic_cast<Pointer*>(in.ReadObject()));
      ASSERT_TRUE(root);
      EXPECT_FALSE(in.HasFailed());
      EXPECT_EQ(in.GetRemaining(), 0);
      EXPECT_EQ(root->GetReferenceCount(), c.rootCount);
      Pointer* owner = c.linkOwner(*root);
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(owner->target != nullptr, c.linkStays);
      root->held.clear();
    }
    EXPECT_EQ(Pointer::alive, 0) << "an object outlived its record";
  }
}

// A reader whose object was made anew (by a script run again) gives it the
// record of the first reference of its class; any other reference reads as
// ReadObject reads it, and the candidate is left as it was.
TEST(ObjectReference, AFirstReferenceOfTheCandidatesClassLoadsIntoIt) {
  enum class Offered { FreshLink, OtherClass, ReadBefore };
  struct Case {
    const char* name;
    // The stream holds one Link, or one and then a reference: back to it, or
    // to a second Link. The test reads the first before the one it offers
    // the candidate for where there are two.
    int references;
    bool backReference;
    Offered offered;
    bool reused;
  };
  const Case cases[] = {
      {"a first reference of the candidate's class", 1, false, Offered::FreshLink, true},
      {"a first reference of another class", 1, false, Offered::OtherClass, false},
      {"a reference back to an object read before", 2, true, Offered::FreshLink, false},
      {"a candidate the stream read before", 2, false, Offered::ReadBefore, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Core::SmartPtr<Link> first(ENGINE_NEW Link());
    const Core::SmartPtr<Link> second(ENGINE_NEW Link());
    first->value = 7;
    second->value = 9;
    Core::MemoryFile out;
    out.WriteObject(first.Get());
    if (c.references == 2) out.WriteObject(c.backReference ? first.Get() : second.Get());
    const std::vector<std::uint8_t> bytes = Bytes(out);

    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    const Core::SmartPtr<Core::Object> before(c.references == 2 ? in.ReadObject() : nullptr);
    Core::SmartPtr<Core::Object> candidate;
    switch (c.offered) {
      case Offered::FreshLink: candidate = ENGINE_NEW Link(); break;
      case Offered::OtherClass: candidate = ENGINE_NEW TypedHolder(); break;
      case Offered::ReadBefore: candidate = before; break;
    }
    const Core::SmartPtr<Core::Object> read(in.ReadObjectReusing(candidate.Get()));
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetRemaining(), 0);
    EXPECT_EQ(read.Get() == candidate.Get(), c.reused);
    if (c.backReference) {
      EXPECT_EQ(read.Get(), before.Get());
    }
    const auto* link = dynamic_cast<const Link*>(read.Get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->value, c.references == 2 && !c.backReference ? 9 : 7);
    if (const auto* offered = dynamic_cast<const Link*>(candidate.Get()); offered && !c.reused) {
      EXPECT_EQ(offered->value, c.offered == Offered::ReadBefore ? 7 : 0);
    }
  }
}

// Two references read one after the other are two records: an object that
// only the second holds goes with the first, and the first's plain link to
// it is cut. Read inside one span, they are one record, and the link holds.
TEST(ObjectRecord, ReferencesReadInsideASpanAreOneRecord) {
  for (const bool spanned : {false, true}) {
    SCOPED_TRACE(spanned ? "in a span" : "one record each");
    std::vector<std::uint8_t> bytes;
    {
      const PointerHandle linking = NewPointer(), holding = NewPointer(), shared = NewPointer();
      linking->target = shared.Get();
      holding->held.push_back(shared);
      Core::MemoryFile out;
      out.WriteObject(linking.Get());
      out.WriteObject(holding.Get());
      bytes = Bytes(out);
      holding->held.clear();
    }
    ASSERT_EQ(Pointer::alive, 0);
    {
      Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
      PointerHandle linking;
      PointerHandle holding;
      {
        std::optional<Core::File::RecordSpan> span;
        if (spanned) span.emplace(in);
        linking = dynamic_cast<Pointer*>(in.ReadObject());
        holding = dynamic_cast<Pointer*>(in.ReadObject());
      }
      ASSERT_TRUE(linking && holding);
      EXPECT_FALSE(in.HasFailed());
      ASSERT_EQ(holding->held.size(), 1u);
      EXPECT_EQ(linking->target != nullptr, spanned);
      if (spanned) {
        EXPECT_EQ(linking->target, holding->held[0].Get());
      }
      holding->held.clear();
    }
    EXPECT_EQ(Pointer::alive, 0) << "an object outlived its record";
  }
}
