/*
 * Routes message box requests through one replaceable function pointer, currentReporter. Its
 * default asks the back end's message box system to show the box and, when that cannot, writes the
 * caption and text to standard error and answers with the button FirstButton picks. A caller
 * therefore gets an answer without a display too.
 */
#include "OS_MessageBox.h"

#include <cstdio>

#include "OS_Backend.h"
#include "OS_MessageBoxSystem.h"

namespace OS {
namespace {

const char* IconLabel(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return "Information";
    case MessageIcon::Warning:
      return "Warning";
    case MessageIcon::Error:
      return "Error";
    case MessageIcon::Question:
      return "Question";
    case MessageIcon::None:
      break;
  }
  return "Message";
}

MessageResult DefaultReporter(const MessageBoxRequest& request) {
  MessageResult pressed = MessageResult::Ok;
  // The value in pressed counts only when Show answers true; after false it is dropped.
  if (GetMessageBoxSystem().Show(request, pressed)) return pressed;
  return ReportToStandardError(request);
}

MessageBoxReporter currentReporter = &DefaultReporter;

}  // namespace

MessageResult ShowMessageBox(const MessageBoxRequest& request) { return currentReporter(request); }

MessageBoxReporter SetMessageBoxReporter(MessageBoxReporter reporter) {
  MessageBoxReporter previous = currentReporter;
  // Null is never stored, which is why ShowMessageBox can call the pointer unchecked.
  currentReporter = reporter ? reporter : &DefaultReporter;
  return previous;
}

MessageResult ReportToStandardError(const MessageBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n%s\n", IconLabel(request.icon), request.caption.c_str(), request.text.c_str());
  std::fflush(stderr);
  return FirstButton(request.buttons);
}

// RetryCancel gives Retry but CancelTryContinue gives Cancel, so the answer given without a user
// is not always the one that goes ahead.
MessageResult FirstButton(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return MessageResult::Ok;
    case MessageButtons::RetryCancel:
      return MessageResult::Retry;
    case MessageButtons::AbortRetryIgnore:
      return MessageResult::Abort;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageResult::Yes;
    case MessageButtons::CancelTryContinue:
      return MessageResult::Cancel;
    case MessageButtons::Ok:
      break;
  }
  return MessageResult::Ok;
}

}  // namespace OS
