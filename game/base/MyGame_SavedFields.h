#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Core_File.h"
#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_FileFields.h"

// A game class's own fields travel in its saved record, after its base
// record and its state machine, in the order the class lists them (its
// OwnFields(), a tie of references to them). A loaded game, and a replay,
// which starts from one, goes on from where the saved one stood: OnStart is
// not run after a load, and fields a load did not set would send every
// object another way than the game it was saved from.
//
// Links to other objects travel as object references and come back plain,
// checked when the record ends (Core::Object::CheckRecordLinks, Keep). A
// reference that a damaged file makes to an object of another class fails
// the stream and reads as none.
namespace SavedFields {

template <typename T>
void Write(Core::File& file, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    file.WriteBool(value);
  } else {
    file.WriteValue(value);
  }
}
inline void Write(Core::File& file, const Core::String& text) { file << text; }
inline void Write(Core::File& file, const Math::Vector2D& vector) {
  file.WriteValue(vector.x);
  file.WriteValue(vector.y);
}
inline void Write(Core::File& file, const Math::Point2D& point) { Vantrel::WritePoint(file, point); }
template <typename T>
void Write(Core::File& file, const Core::SmartPtr<T>& link) {
  file.WriteObject(link.Get());
}

// A counted link as a record gives it back: held plain while the record is
// read, and counted (Keep) only when the record keeps its object once read.
// Links a damaged file makes between objects that no layer holds then
// cannot hold each other for ever.
template <typename T>
struct ReadLink {
  T* object = nullptr;
};
template <typename T>
void Write(Core::File& file, const std::vector<T*>& links) {
  file.WriteValue(static_cast<std::int32_t>(links.size()));
  for (T* link : links) file.WriteObject(link);
}

template <typename T>
void Read(Core::File& file, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    file.ReadBool(value);
  } else {
    file.ReadValue(value);
  }
}
inline void Read(Core::File& file, Core::String& text) { file >> text; }
inline void Read(Core::File& file, Math::Vector2D& vector) {
  file.ReadValue(vector.x);
  file.ReadValue(vector.y);
}
inline void Read(Core::File& file, Math::Point2D& point) {
  file.ReadValue(point.x);
  file.ReadValue(point.y);
}
// The stream holds what it read until the record ends; the counted handle
// is the reader's way to the object's class check.
template <typename T>
T* ReadPlain(Core::File& file) {
  Core::SmartPtr<T> read;
  Core::ReadSmartPtr(file, read);
  return read.Get();
}
template <typename T>
void Read(Core::File& file, ReadLink<T>& link) {
  link.object = ReadPlain<T>(file);
}
// Each reference takes at least its one flag byte.
template <typename T>
void Read(Core::File& file, std::vector<T*>& links) {
  links.clear();
  std::int32_t count = 0;
  if (!file.ReadCount(count, 1)) return;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    if (T* typed = ReadPlain<T>(file)) links.push_back(typed);
  }
}

// At the end of the record (Core::Object::CheckRecordLinks).
template <typename T>
void Keep(const Core::File& record, ReadLink<T>& link, Core::SmartPtr<T>& into) {
  into = link.object && record.Keeps(link.object) ? link.object : nullptr;
  link.object = nullptr;
}
template <typename T>
void Keep(const Core::File& record, std::vector<T*>& links) {
  std::vector<T*> kept;
  for (T* link : links) {
    if (record.Keeps(link) && std::find(kept.begin(), kept.end(), link) == kept.end()) kept.push_back(link);
  }
  links = std::move(kept);
}

template <typename... T>
void Save(Core::File& file, const std::tuple<T&...>& fields) {
  std::apply([&file](const auto&... field) { (Write(file, field), ...); }, fields);
}
template <typename... T>
void Load(Core::File& file, const std::tuple<T&...>& fields) {
  std::apply([&file](auto&... field) { (Read(file, field), ...); }, fields);
}

}  // namespace SavedFields

// Save and Load of a class whose record is its base's and then its own
// fields, with nothing between them.
#define MYGAME_SAVED_FIELDS(Class, Base)       \
  void Class::Save(Core::File& file) {         \
    Base::Save(file);                          \
    SavedFields::Save(file, OwnFields());      \
  }                                            \
  void Class::Load(Core::File& file) {         \
    Base::Load(file);                          \
    SavedFields::Load(file, OwnFields());      \
  }
