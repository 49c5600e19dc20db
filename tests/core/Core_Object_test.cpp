/*
 * Checks the reference counts that Core::SmartPtr keeps on a Core::Object, and the registry that
 * makes objects from class names. Tracked counts its destructions in a static, so a test that
 * reads the count first sets it back to zero. The registrations at namespace scope run during
 * static initialization, and the tests find their names already in the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Core_Object.h"

namespace {

// Counts its destructions so tests can see exactly when a handle deletes.
class Tracked : public Core::Object {
  CORE_DECLARE_CLASS(Tracked)
 public:
  static int destroyed;
  ~Tracked() override { ++destroyed; }
  // The copy starts with a count of zero, so the caller has to put it into a handle, whose release
  // then deletes it.
  Core::Object* Clone() const override { return ENGINE_NEW Tracked(*this); }
};
int Tracked::destroyed = 0;
CORE_REGISTER_CLASS(Tracked, "Test::Tracked")

// A class that registers nothing of its own answers its nearest base's name.
class Unregistered : public Tracked {};

Core::Object* CreateFirst() { return ENGINE_NEW Tracked(); }
Core::Object* CreateSecond() { return ENGINE_NEW Core::Object(); }
// Objects at namespace scope in one source file are initialized in the order they are written, so
// CreateFirst is registered before CreateSecond. With these two lines swapped, "Test::Duplicate"
// would make a plain Core::Object and FirstRegistrationOfANameWins would fail.
const Core::ClassRegistrar first("Test::Duplicate", &CreateFirst);
const Core::ClassRegistrar second("Test::Duplicate", &CreateSecond);

}  // namespace

TEST(Object, HandlesCountAndDeleteOnLastRelease) {
  Tracked::destroyed = 0;
  auto* object = ENGINE_NEW Tracked();
  EXPECT_EQ(object->GetReferenceCount(), 0);
  {
    Core::SmartPtr<Tracked> a(object);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    Core::SmartPtr<Tracked> b = a;
    EXPECT_EQ(object->GetReferenceCount(), 2);
    Core::SmartPtr<Tracked>& same = a;
    a = same;  // self-assignment changes nothing
    b = object;  // same object through a raw pointer changes nothing
    EXPECT_EQ(object->GetReferenceCount(), 2);
    a = nullptr;
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_EQ(Tracked::destroyed, 0);
  }
  // The handle b held the last reference and gave it up at the end of the block.
  EXPECT_EQ(Tracked::destroyed, 1);
}

TEST(Object, ReassigningReleasesTheOldObjectAfterTakingTheNew) {
  Tracked::destroyed = 0;
  Core::SmartPtr<Tracked> handle(ENGINE_NEW Tracked());
  // The first object falls from one reference to zero and is deleted, while the second rises from
  // zero to one.
  handle = ENGINE_NEW Tracked();
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_EQ(handle->GetReferenceCount(), 1);
}

TEST(Object, CopiesAndClonesStartUncounted) {
  Core::SmartPtr<Tracked> a(ENGINE_NEW Tracked());
  Core::SmartPtr<Tracked> b(a);
  // This copy lives on the stack and must not go into a handle, whose last release would delete
  // it. The count of two on *a is not copied.
  Tracked copy(*a);
  EXPECT_EQ(copy.GetReferenceCount(), 0);
  Core::SmartPtr<Core::Object> clone(a->Clone());
  EXPECT_EQ(clone->GetReferenceCount(), 1);
  EXPECT_STREQ(clone->GetClassName(), "Test::Tracked");
}

TEST(ClassRegistry, CreatesByNameAndIgnoresUnknownNames) {
  Core::SmartPtr<Core::Object> plain(Core::CreateObjectByName("Object"));
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetClassName(), "Object");
  EXPECT_EQ(plain->GetClassSize(), static_cast<int>(sizeof(Core::Object)));

  // A lookup that added an entry for a missing name would make the registry grow.
  const size_t before = Core::GetClassRegistry().size();
  EXPECT_EQ(Core::CreateObjectByName("No::SuchClass"), nullptr);
  EXPECT_EQ(Core::CreateObjectByName(nullptr), nullptr);
  EXPECT_EQ(Core::GetClassRegistry().size(), before);
}

TEST(ClassRegistry, LookupComparesCharactersNotPointers) {
  // The local array has an address of its own, so a lookup that compared pointers would miss the
  // registered name.
  char name[] = "Test::Tracked";
  Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(name));
  ASSERT_TRUE(object);
  EXPECT_NE(dynamic_cast<Tracked*>(object.Get()), nullptr);
}

TEST(ClassRegistry, FirstRegistrationOfANameWins) {
  Core::SmartPtr<Core::Object> object(Core::CreateObjectByName("Test::Duplicate"));
  EXPECT_NE(dynamic_cast<Tracked*>(object.Get()), nullptr);
}

TEST(ClassRegistry, UnregisteredSubclassReportsItsBase) {
  Unregistered object;
  EXPECT_STREQ(object.GetClassName(), "Test::Tracked");
  EXPECT_EQ(object.GetClassSize(), static_cast<int>(sizeof(Tracked)));
}

// Every registered class must be creatable, and must report the name it was
// registered under, or saved objects could not be read back.
TEST(ClassRegistry, EveryRegisteredNameCreatesItsOwnClass) {
  for (const auto& [name, registrar] : Core::GetClassRegistry()) {
    if (std::string(name) == "Test::Duplicate") continue;  // deliberately registered under a foreign class
    Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(name));
    ASSERT_TRUE(object) << name;
    EXPECT_STREQ(object->GetClassName(), name);
    Core::SmartPtr<Core::Object> again(Core::CreateObjectByName(object->GetClassName()));
    ASSERT_TRUE(again) << name;
    // On a reference to a polymorphic class typeid gives the class of the object itself, so the
    // check compares what was really made.
    const Core::Object& made = *object;
    const Core::Object& madeAgain = *again;
    EXPECT_EQ(typeid(madeAgain), typeid(made)) << name;
  }
}

TEST(Object, DerivedHandleAssignsToABaseHandle) {
  Core::SmartPtr<Tracked> derived(ENGINE_NEW Tracked());
  Core::SmartPtr<Core::Object> base;
  base = derived;
  EXPECT_EQ(base.Get(), derived.Get());
  EXPECT_EQ(derived->GetReferenceCount(), 2);
}
