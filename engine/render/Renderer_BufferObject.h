#pragma once

#include "Core_Object.h"

namespace Renderer {

// A vertex or index buffer as the renderer sees it: it only switches buffers
// on and off and asks index buffers for their layout.
class BufferObject : public Core::Object {
 public:
  // Index buffers: true for 32-bit, false for 16-bit indices.
  virtual bool Uses32BitIndices() const = 0;
  // Called when the buffer becomes the current vertex or index buffer.
  virtual void Enable() = 0;
  // Called on the buffer that a new one replaces.
  virtual void Disable() = 0;
  // Index buffers: the address, or buffer offset, of the first index.
  virtual const void* GetIndexData() const = 0;
};

}  // namespace Renderer
