#pragma once

#include "OS_MessageBox.h"

namespace OS {

// A back end's own message boxes, behind the default reporter of
// OS_MessageBox.h.
class MessageBoxSystem {
 public:
  virtual ~MessageBoxSystem() = default;

  // Shows a modal box and sets the button pressed; false when the back end
  // cannot show one (no display), and the report goes to standard error.
  virtual bool Show(const MessageBoxRequest& request, MessageResult& pressed) = 0;
};

}  // namespace OS
