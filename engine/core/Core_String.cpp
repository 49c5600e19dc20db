/*
 * Suffix tests, cuts and conversions for the engine string. Bad indices leave the text as it is or
 * give an empty string, and nothing here throws for them.
 */
#include "Core_String.h"

#include <cstdio>

namespace Core {

bool String::EndsWith(const String& suffix) const {
  // Sizes are unsigned, so without this test a longer suffix would wrap the subtraction below.
  if (suffix.size() > size()) return false;
  return compare(size() - suffix.size(), suffix.size(), suffix) == 0;
}

void String::Erase(int start, int count) {
  if (empty() || count <= 0) return;
  // A negative start becomes a huge unsigned number and fails here too.
  if (static_cast<unsigned>(start) >= size()) return;
  // A count past the end is refused, not shortened: on "abcd", start 2 with count 3 removes
  // nothing.
  if (static_cast<size_t>(start) + static_cast<size_t>(count) > size()) return;
  *this = String(substr(0, static_cast<size_t>(start))) + String(substr(static_cast<size_t>(start + count)));
}

String String::SubstringFrom(int start) const {
  if (empty() || static_cast<unsigned>(start) > size() - 1) return String();
  return String(substr(static_cast<size_t>(start)));
}

std::u16string String::ToWideString() const {
  std::u16string wide;
  wide.reserve(size());
  // Going through unsigned char keeps bytes from 0x80 up from sign-extending: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (unsigned char c : *this) wide.push_back(static_cast<char16_t>(c));
  return wide;
}

String ToString(int value) {
  // The longest value, -2147483648, needs 11 characters and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%i", value);
  return String(buffer);
}

String GetFileName(const String& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == String::npos ? path : String(path.substr(slash + 1));
}

}  // namespace Core
