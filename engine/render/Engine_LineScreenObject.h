#pragma once

#include <cstdint>

#include "Engine_ScreenObject.h"

namespace Engine {

// Screen-space lines, which may ask for a stipple pattern around their draw.
// The pattern and factor take effect only while `stipple` is set.
class LineScreenObject : public ScreenObject {
 public:
  std::int32_t GetKind() const final { return KindLines; }

  std::uint8_t stipple = 0;
  std::uint16_t stipplePattern = 0xAAAA;
  std::int32_t stippleFactor = 1;
};

}  // namespace Engine
