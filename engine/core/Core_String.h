#pragma once

#include <string>

#include "Core_Allocator.h"

namespace Core {

using StringBase = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

// The engine's narrow text: the standard string over the engine pools.
class String : public StringBase {
 public:
  using StringBase::StringBase;
  String() = default;
  String(const StringBase& other) : StringBase(other) {}
  String(StringBase&& other) noexcept : StringBase(std::move(other)) {}
  String(const std::string& other) : StringBase(other.data(), other.size()) {}

  bool EndsWith(const String& suffix) const;
  // Removes `count` characters at `start`; out-of-range requests change nothing.
  void Erase(int start, int count);
  String SubstringFrom(int start) const;
  std::u16string ToWideString() const;
  std::string ToStdString() const { return std::string(data(), size()); }
};

String ToString(int value);
// The part after the last backslash (forward slashes are not separators here).
String GetFileName(const String& path);

}  // namespace Core

namespace std {
template <>
struct hash<Core::String> {
  size_t operator()(const Core::String& s) const noexcept {
    return hash<string_view>()(string_view(s.data(), s.size()));
  }
};
}  // namespace std
