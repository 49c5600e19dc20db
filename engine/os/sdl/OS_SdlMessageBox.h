#pragma once

#include "OS_MessageBox.h"

namespace OS {

// A modal SDL message box without a parent window; false when SDL could not
// show one (no display).
bool ShowSdlMessageBox(const MessageBoxRequest& request, MessageResult& pressed);

}  // namespace OS
