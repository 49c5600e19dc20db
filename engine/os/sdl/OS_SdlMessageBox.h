#pragma once

#include "OS_MessageBoxSystem.h"

namespace OS {

// Modal SDL message boxes without a parent window; false when SDL could not
// show one (no display).
class SdlMessageBoxSystem : public MessageBoxSystem {
 public:
  bool Show(const MessageBoxRequest& request, MessageResult& pressed) override;
};

SdlMessageBoxSystem& GetSdlMessageBoxSystem();

}  // namespace OS
