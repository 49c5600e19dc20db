#pragma once

#include "OS_MessageBoxSystem.h"

namespace OS {

// No display to show a box on: every report goes to standard error.
class HeadlessMessageBoxSystem : public MessageBoxSystem {
 public:
  bool Show(const MessageBoxRequest&, MessageResult&) override { return false; }
};

HeadlessMessageBoxSystem& GetHeadlessMessageBoxSystem();

}  // namespace OS
