#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "Core_Allocator.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Core {

class File;
class WeakLink;

// Root of the engine's counted, name-creatable classes. Counts are plain
// integers: counted objects live on the main thread only.
class Object : public Base {
 public:
  Object() = default;
  Object(const Object&) : Base() {}
  Object& operator=(const Object&) { return *this; }

  virtual LuaScript* GetScript();
  // Pushes the object as pointer-sized userdata with the metatable registered
  // under the class's script name; returns lua_setmetatable's result.
  virtual int VovoToLua(lua_State* L);
  virtual ~Object();
  virtual Object* Clone() const;
  virtual void Save(File& file);
  virtual void Load(File& file);
  // Runs on every object a record made, once the whole record is read and
  // while all of them are still alive, before the record releases those that
  // nothing outside the stream holds: a plain (uncounted) link to an object
  // `record.Keeps` refuses must be cut here, or it would dangle.
  virtual void CheckRecordLinks(const File& record);
  virtual const char* GetClassName() const;
  virtual int GetClassSize() const;

  static Object* Create();

  void AddReference() { ++refCount; }
  // Drops one reference and deletes the object when it was the last.
  void Release();
  std::int32_t GetReferenceCount() const { return refCount; }
  // Gives back a reference taken only to keep the object alive for a while
  // (the stream reader holds each object while it loads): the object stays
  // as its owners left it, and is never deleted here.
  void DropTemporaryReference() { --refCount; }

 protected:
  // For VovoToLua overrides: the script name of the class's metatable.
  int PushToLua(lua_State* L, const char* scriptName);

 private:
  friend class WeakLink;

  std::int32_t refCount = 0;
  // Whether a WeakLink names the object, which its destruction then empties.
  // Not copied: a copy is named by no link.
  bool watched = false;
};

// Intrusive counted handle.
template <typename T>
class SmartPtr {
 public:
  SmartPtr() = default;
  SmartPtr(T* object) : pointer(object) {  // NOLINT: handles take raw pointers implicitly
    if (pointer) pointer->AddReference();
  }
  SmartPtr(const SmartPtr& other) : SmartPtr(other.pointer) {}
  template <typename U>
  SmartPtr(const SmartPtr<U>& other) : SmartPtr(other.Get()) {}
  ~SmartPtr() {
    if (pointer) pointer->Release();
  }

  SmartPtr& operator=(const SmartPtr& other) { return Assign(other.pointer); }
  SmartPtr& operator=(T* object) { return Assign(object); }
  // A handle of a derived class assigns directly; without this the handle's
  // own conversions (to T* and to SmartPtr<T>) would make it ambiguous.
  template <typename U>
  SmartPtr& operator=(const SmartPtr<U>& other) {
    return Assign(other.Get());
  }

  T* Get() const { return pointer; }
  T* operator->() const { return pointer; }
  T& operator*() const { return *pointer; }
  explicit operator bool() const { return pointer != nullptr; }
  operator T*() const { return pointer; }

 private:
  SmartPtr& Assign(T* object) {
    if (object == pointer) return *this;
    if (object) object->AddReference();
    T* old = pointer;
    pointer = object;
    if (old) old->Release();
    return *this;
  }

  T* pointer = nullptr;
};

using ObjectCreator = Object* (*)();

struct ClassRegistrar {
  ClassRegistrar(const char* className, ObjectCreator creator);
  const char* className;
  ObjectCreator creator;
};

struct ClassNameLess {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using ClassRegistry = std::map<const char*, ClassRegistrar, ClassNameLess>;

ClassRegistry& GetClassRegistry();
// A new object of the registered class with count 0, or null for an unknown name.
Object* CreateObjectByName(const char* className);

}  // namespace Core

// Inside a class body: the class answers its registered name and its size.
#define CORE_DECLARE_CLASS(ClassType)        \
 public:                                     \
  const char* GetClassName() const override; \
  int GetClassSize() const override;         \
  static const Core::ClassRegistrar registrar;

// In the class's source file: the class's one registrar, whose creator makes
// the class with its default constructor.
#define CORE_REGISTER_CLASS(ClassType, Name)                                                  \
  const Core::ClassRegistrar ClassType::registrar(                                            \
      Name, []() -> Core::Object* { return ENGINE_NEW ClassType(); });                        \
  const char* ClassType::GetClassName() const { return registrar.className; }                 \
  int ClassType::GetClassSize() const { return static_cast<int>(sizeof(ClassType)); }
