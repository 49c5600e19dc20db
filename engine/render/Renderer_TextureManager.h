#pragma once

#include <map>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Renderer_ITexture.h"

namespace Renderer {

// The registry of loaded textures by file path (compared byte by byte). It
// holds no references: a texture leaves it when it dies. The renderer makes it
// at the end of its construction and drops it first when destroyed; textures
// made while it does not exist are not shared.
class TextureManager {
 public:
  // The texture of an image file, shared per path while anybody holds it; the
  // renderer's own texture class makes it and enters it here. It never fails:
  // an image that cannot be read becomes the checkerboard. Without a display
  // the image is still decoded, so the texture's size is right. A picture
  // kept in a picture sheet (Renderer_PictureSheet.h) is asked for by its own
  // path all the same.
  static Core::SmartPtr<ITexture> CreateTexture(const Core::String& path, bool mipmaps);

  static void Create();
  static void Destroy();
  static bool Exists() { return instance != nullptr; }

  // Null when the path has no texture or there is no registry.
  static ITexture* Find(const Core::String& path);
  static void Add(const Core::String& path, ITexture* texture);
  // Drops the entry when it is this texture's.
  static void Remove(const Core::String& path, const ITexture* texture);
  // A counted reference to every texture in the registry: held across a
  // change of everything that draws them (a level change), the textures the
  // new users share with the old ones are found loaded, and the rest go when
  // the references do.
  static std::vector<Core::SmartPtr<ITexture>> HoldAll();
  // A pass's drawing is done: the image decoder's buffers, kept from one
  // upload to the next, go (a level's first pass uploads its pictures one
  // after another; later passes rarely upload any).
  static void PassDrawn();

 private:
  std::map<Core::String, ITexture*> textures;
  static TextureManager* instance;
};

}  // namespace Renderer
