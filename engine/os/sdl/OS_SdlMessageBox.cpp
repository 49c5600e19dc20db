#include "OS_SdlMessageBox.h"

#include <SDL.h>

#include <vector>

#include "OS_Events.h"

namespace OS {
namespace {

struct ButtonLabel {
  MessageResult result;
  const char* text;
};

std::vector<ButtonLabel> ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return {{MessageResult::Ok, "OK"}, {MessageResult::Cancel, "Cancel"}};
    case MessageButtons::RetryCancel:
      return {{MessageResult::Retry, "Retry"}, {MessageResult::Cancel, "Cancel"}};
    case MessageButtons::AbortRetryIgnore:
      return {{MessageResult::Abort, "Abort"}, {MessageResult::Retry, "Retry"}, {MessageResult::Ignore, "Ignore"}};
    case MessageButtons::YesNo:
      return {{MessageResult::Yes, "Yes"}, {MessageResult::No, "No"}};
    case MessageButtons::YesNoCancel:
      return {{MessageResult::Yes, "Yes"}, {MessageResult::No, "No"}, {MessageResult::Cancel, "Cancel"}};
    case MessageButtons::CancelTryContinue:
      return {{MessageResult::Cancel, "Cancel"}, {MessageResult::TryAgain, "Try Again"},
              {MessageResult::Continue, "Continue"}};
    case MessageButtons::Ok:
      break;
  }
  return {{MessageResult::Ok, "OK"}};
}

Uint32 FlagsOf(MessageIcon icon) {
  // SDL has no question icon; a question is shown as information.
  switch (icon) {
    case MessageIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Information:
    case MessageIcon::Question:
      return SDL_MESSAGEBOX_INFORMATION;
    case MessageIcon::None:
      break;
  }
  return 0;
}

// Escape answers Cancel where the box has one, else the last button.
Uint32 ButtonFlags(const std::vector<ButtonLabel>& labels, size_t index) {
  Uint32 flags = index == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
  bool hasCancel = false;
  for (const ButtonLabel& label : labels) hasCancel = hasCancel || label.result == MessageResult::Cancel;
  const bool escape = hasCancel ? labels[index].result == MessageResult::Cancel : index + 1 == labels.size();
  if (escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  return flags;
}

}  // namespace

// A game asked to end from outside has nobody left to answer a box: its
// window or its display is gone, or the session is closing. The text goes to
// standard error instead, and the ordered exit goes on.
bool SdlMessageBoxSystem::Show(const MessageBoxRequest& request, MessageResult& pressed) {
  if (IsEndingFromOutside()) return false;
  const std::vector<ButtonLabel> labels = ButtonsOf(request.buttons);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < labels.size(); ++i) {
    buttons.push_back({ButtonFlags(labels, i), static_cast<int>(labels[i].result), labels[i].text});
  }
  const SDL_MessageBoxData data{FlagsOf(request.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                nullptr,
                                request.caption.c_str(),
                                request.text.c_str(),
                                static_cast<int>(buttons.size()),
                                buttons.data(),
                                nullptr};
  int id = -1;
  if (SDL_ShowMessageBox(&data, &id) != 0) return false;
  // Closing the box without a button answers as Escape would.
  if (id < 0) {
    for (const SDL_MessageBoxButtonData& button : buttons) {
      if (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) id = button.buttonid;
    }
  }
  pressed = static_cast<MessageResult>(id);
  return true;
}

SdlMessageBoxSystem& GetSdlMessageBoxSystem() {
  static SdlMessageBoxSystem system;
  return system;
}

}  // namespace OS
