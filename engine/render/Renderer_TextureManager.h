#pragma once

#include <map>

#include "Core_String.h"

namespace Renderer {

class TextureOGL;

// The registry of loaded textures by file path (compared byte by byte). It
// holds no references: a texture leaves it when it dies. The renderer makes it
// at the end of its construction and drops it first when destroyed; textures
// made while it does not exist are not shared.
class TextureManager {
 public:
  static void Create();
  static void Destroy();
  static bool Exists() { return instance != nullptr; }

  // Null when the path has no texture or there is no registry.
  static TextureOGL* Find(const Core::String& path);
  static void Add(const Core::String& path, TextureOGL* texture);
  // Drops the entry when it is this texture's.
  static void Remove(const Core::String& path, const TextureOGL* texture);

 private:
  std::map<Core::String, TextureOGL*> textures;
  static TextureManager* instance;
};

}  // namespace Renderer
