#pragma once

#include "Core_String.h"

namespace PAL {

// Engine button codes: a button set is the sum of its buttons.
enum MessageBoxButton {
  ButtonNone = 0,  // the answer of Abort, which has no code of its own
  ButtonContinue = 4,
  ButtonCancel = 2,
  ButtonIgnore = 8,
  ButtonNo = 16,
  ButtonOk = 32,
  ButtonRetry = 64,
  ButtonTryAgain = 128,
  ButtonYes = 256,
};

// Any other value shows no icon.
enum MessageBoxIcon {
  IconInformation = 1,
  IconWarning = 2,
  IconError = 3,
  IconQuestion = 4,
};

// A modal box with one of the engine's button sets (OK + Cancel, Retry +
// Cancel, Retry + Ignore shown as Abort/Retry/Ignore, Yes + No, Yes + No +
// Cancel, Try Again + Continue + Cancel; anything else is OK alone). Answers
// the engine code of the button pressed.
int ShowMessageBox(const Core::String& caption, const Core::String& text, int iconKind, int buttons);

}  // namespace PAL
