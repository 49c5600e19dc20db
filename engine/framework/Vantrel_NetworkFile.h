#pragma once

#include <cstddef>

#include "Core_File.h"
#include "Core_String.h"

namespace Vantrel {

class GameObject;

// A memory file for network payloads. Its object record needs no id table:
// u8 present, the class name as a string, then the object's network state.
// Strings are a u32 length and the bytes, no terminator.
class NetworkFile : public Core::MemoryFile {
 public:
  NetworkFile() = default;
  NetworkFile(const void* data, int count) : Core::MemoryFile(data, count) {}

  using Core::MemoryFile::WriteObject;
  void WriteObject(GameObject* object);
  // Makes only game objects: a class name of anything else, or an unknown
  // one, reads as null and fails the file.
  Core::Object* ReadObject() override;

  static Core::File& WriteString(Core::File& file, const Core::String& text);
};

// Reads a string whose length fits in what is left; the text is taken up to
// its first zero byte, and a length of 0 leaves `text` as it was. A peer's
// string longer than `bound` keeps its first `bound` bytes, and the cut is
// said (ReportPeerCut) naming `what`.
Core::File& ReadString(Core::File& file, Core::String& text, std::size_t bound, const char* what);

// A string a peer sent, `length` bytes long, cut to its `bound`: said in one
// line the first time in a network session, since a peer that sends one
// sends it again with every record.
void ReportPeerCut(const char* what, std::size_t length, std::size_t bound);
// A new session says its first cut again.
void ResetPeerCuts();

}  // namespace Vantrel
