#pragma once

#include <string>

namespace OS {

enum class MessageButtons { Ok, OkCancel, RetryCancel, AbortRetryIgnore, YesNo, YesNoCancel, CancelTryContinue };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageResult { Ok, Cancel, Abort, Retry, Ignore, Yes, No, TryAgain, Continue };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
};

// Shows the request to the user and answers the button pressed. Replaceable so
// that tests see every report and nothing waits for a user.
using MessageBoxReporter = MessageResult (*)(const MessageBoxRequest& request);

// A modal box on the SDL back end when a display is there; otherwise the text
// goes to standard error and the answer is the box's first button.
MessageResult ShowMessageBox(const MessageBoxRequest& request);
// Null restores the default reporter; answers the reporter it replaced.
MessageBoxReporter SetMessageBoxReporter(MessageBoxReporter reporter);
MessageResult ReportToStandardError(const MessageBoxRequest& request);

// The button a box shows first, which is also its default.
MessageResult FirstButton(MessageButtons buttons);

}  // namespace OS
