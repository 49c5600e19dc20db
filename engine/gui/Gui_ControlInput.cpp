// A control's update, once a step: depth, pending removals, the mouse and the
// Tab and Enter keys turned into events, focus and the tab order.

#include <algorithm>
#include <cstdint>

#include "Gui_Control.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_RadioButton.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

namespace GUI {
namespace {

bool KeyTriggered(int code) {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  return keyboard && keyboard->IsTriggered(code);
}

// The first of the three buttons whose answer holds, as 0 left, 1 middle,
// 2 right; -1 when none does.
template <typename Ask>
int FirstButton(Ask ask) {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse) return -1;
  // The lowest index wins: when left (0) and right (2) go down in the same step, 0 is returned and
  // the right button goes unreported by this call.
  for (int button = 0; button < Input::Mouse::ButtonCount; ++button) {
    if (ask(*mouse, button)) return button;
  }
  return -1;
}

int ButtonDown() {
  return FirstButton([](Input::Mouse& mouse, int button) { return mouse.IsDown(button); });
}

int ButtonUp() {
  return FirstButton([](Input::Mouse& mouse, int button) { return mouse.IsUp(button); });
}

// Left held, else right gone down, else middle gone down, else none.
int MoveButton() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse) return MouseEventArgs::NoButton;
  if (mouse->IsPressed(Input::Mouse::LeftButton)) return Input::Mouse::LeftButton;
  if (mouse->IsDown(Input::Mouse::RightButton)) return Input::Mouse::RightButton;
  if (mouse->IsDown(Input::Mouse::MiddleButton)) return Input::Mouse::MiddleButton;
  return MouseEventArgs::NoButton;
}

bool Eligible(const Control* control) { return control && control->GetEnabled() && control->GetVisible(); }

}  // namespace

// --- update, once a step ----------------------------------------------------

void Control::Update(float dt) {
  // A handler may drop the last outside reference to this control.
  const Core::SmartPtr<Control> keep = KeepAlive();
  // Before the walk over the children below, so that a child brought to the front is already
  // updated last in this step.
  UpdateChildToFront();
  SetDepthCounter(GetDepthCounter() + 1.0f);
  UpdateDepth();
  ApplyPendingRemovals();
  if (firstUpdate) StepFirstUpdate();
  mouseOver = IsHovered();
  mouseCursorPosition = GetMousePosition();
  StepKeys();
  StepMouseEnterAndLeave();
  if (IsHovered() && IsFree()) StepHoverMoveAndPress();
  StepDoubleClickTimer(dt);
  HUD* hud = HUD::GetInstance();
  if (hud && hud->GetPressedControl() == this) StepRelease();
  // Kept until the next step, where it tells a move from a hover: (10, 5) followed by (12, 5) is a
  // move, and (12, 5) again is a hover.
  previousMousePosition = mouseCursorPosition;
  OnUpdate(dt);
  // By index over the count at the start, holding each child: a handler that
  // adds a child does not break the walk (the new one joins next step).
  const size_t count = children.size();
  // The second bound covers a handler that removes children: the list may then be shorter than
  // count, and the index would run past its end.
  for (size_t i = 0; i < count && i < children.size(); ++i) {
    const Core::SmartPtr<Control> child = children[i];
    if (child) child->Update(dt);
  }
  Draw(dt);
}

// The child moves to the end of the list and the others keep their order: with A to be moved, A,
// B, C becomes B, C, A.
void Control::UpdateChildToFront() {
  if (!childToFront) return;
  const auto found = std::find(children.begin(), children.end(), childToFront);
  if (found == children.end()) return;
  // Held through the erase, as the list's entry may be the last reference to the child.
  const Core::SmartPtr<Control> moved = *found;
  children.erase(found);
  children.push_back(moved);
  childToFront = nullptr;
}

void Control::StepFirstUpdate() {
  FocusFirstTabStop();
  RadioButton::CheckFirstOfGroup(*this);
  firstUpdate = false;
}

// A parentless control handles Tab before it updates its children, so a child that gains focus
// here is already focused when its own keys are checked later in the same step.
void Control::StepKeys() {
  HUD* hud = HUD::GetInstance();
  // Tab moves among the direct children of the active top-level control only.
  if (!parent && hud && hud->GetActiveForm() == this && KeyTriggered(Input::KeyCode::Tab)) FocusNextTabStop();
  // Enter clicks, and only clicks: no MouseClick, no double click.
  if (PassesModalGate() && focused && clickOnEnter && KeyTriggered(Input::KeyCode::Return)) OnClick();
}

// mouseEntered is the latch that pairs the two events: one enter, then one leave, however many
// steps the pointer stays. While another control holds the mouse neither is raised, so a leave can
// come late, after the release.
void Control::StepMouseEnterAndLeave() {
  if (IsHovered() && IsFree()) {
    if (PassesModalGate() && GetEnabled() && mouseOver) {
      // The HUD's own manager: the global one may outlive its HUD.
      HUD* hud = HUD::GetInstance();
      if (CursorManager* manager = hud ? hud->GetCursorManager() : nullptr) manager->SetCursor(cursor);
    }
    if (PassesModalGate() && mouseOver && !mouseEntered) {
      mouseEntered = true;
      OnMouseEnter();
    }
  }
  // For every free control, hovered or not.
  if (IsFree() && PassesModalGate() && !mouseOver && mouseEntered) {
    mouseEntered = false;
    OnMouseLeave();
  }
}

void Control::StepHoverMoveAndPress() {
  if (PassesModalGate() && mouseOver && previousMousePosition == mouseCursorPosition) OnMouseHover();
  if (PassesModalGate() && mouseOver && previousMousePosition != mouseCursorPosition) {
    // Lives on the stack, so a handler must not keep the pointer beyond the call.
    MouseEventArgs args;
    args.button = MoveButton();
    args.x = mouseCursorPosition.x;
    args.y = mouseCursorPosition.y;
    OnMouseMove(&args);
  }
  StepPress();
}

void Control::StepPress() {
  const int button = ButtonDown();
  if (!mouseOver || button < 0) return;
  // Tested after the button, so the modal form flashes on a press outside it and not while the
  // pointer merely passes over other controls.
  if (!PassesModalGate()) {
    if (HUD* hud = HUD::GetInstance()) hud->FlashModalForm();
    return;
  }
  pressed = true;
  // It holds the mouse from its press on: its release must reach it even when
  // its handlers put another control under the pointer.
  if (HUD* hud = HUD::GetInstance()) hud->SetPressedControl(this);
  MouseEventArgs args;
  args.button = button;
  args.x = mouseCursorPosition.x;
  args.y = mouseCursorPosition.y;
  OnMouseDown(&args);
}

// Tested before it grows: a release in the step the timer passes the maximum
// still finds the old value.
void Control::StepDoubleClickTimer(float dt) {
  // With a maximum of 0.5 and a step of 0.1, a timer at 0.45 grows to 0.55; the next step sees
  // that it is over, ends the wait and sets it to 0. A release in either step is a first click
  // again.
  if (timeSinceClick > doubleClickMaxTime) {
    awaitingSecondClick = false;
    timeSinceClick = 0.0f;
  } else if (awaitingSecondClick) {
    timeSinceClick += dt;
  }
}

// A double click takes the place of the second click. With limits of 0.1 and 0.5, releases at 0,
// 0.3 and 0.5 give click, double click, click: the second ends the wait, so the third starts a new
// one.
void Control::StepRelease() {
  if (!PassesModalGate() || !pressed) return;
  const int button = ButtonUp();
  if (button < 0) return;
  pressed = false;
  // The pointer may have been dragged off since the press; the leave event has then cleared
  // mouseEntered, and the release gives a mouse-up without a click.
  if (mouseEntered) {
    const bool inTime = doubleClickMinTime <= timeSinceClick && timeSinceClick <= doubleClickMaxTime;
    if (awaitingSecondClick && inTime) {
      awaitingSecondClick = false;
      OnDoubleClick();
      OnMouseDoubleClick();
    } else {
      awaitingSecondClick = true;
      OnClick();
      OnMouseClick();
    }
    timeSinceClick = 0.0f;
  }
  MouseEventArgs args;
  args.button = button;
  args.x = mouseCursorPosition.x;
  args.y = mouseCursorPosition.y;
  OnMouseUp(&args);
}

void Control::OnMouseDown(MouseEventArgs* args) {
  const Core::SmartPtr<Control> keep = KeepAlive();
  HUD* hud = HUD::GetInstance();
  // With focusProxy set the press counts for the parent: the parent's own place in the
  // grandparent's tab order is selected, and below the parent is activated and selected instead of
  // this control.
  if (focusProxy) {
    Control* grandparent = parent ? parent->parent : nullptr;
    if (grandparent && grandparent->SelectTabIndex(parent->tabIndex)) grandparent->FocusSelectedTabStop();
  } else if (!parent) {
    if (hud && hud->GetFocusedControl()) hud->GetFocusedControl()->OnTopLevelPressed();
  } else if (parent->SelectTabIndex(tabIndex)) {
    parent->FocusSelectedTabStop();
  }
  Control* target = focusProxy ? parent : this;
  if (target) {
    target->Activate();
    if (target->parent) {
      target->Select();
    } else {
      target->RestoreSelection();
    }
  }
  // Last, so that handlers find the new focus and active form already in place.
  RaiseMouseEvent(Event::MouseDown, args);
}

// --- hit test, gate, activation ---------------------------------------------

bool Control::ContainsMouse() const {
  if (!GetVisible()) return false;
  const Math::Point2D mouse = GetMousePosition();
  const Math::Point2D absolute = GetAbsolutePosition();
  NRectangle area(absolute.x, absolute.y, width, height);
  // Mode 1 clips to the parent's whole visible rectangle, mode 2 to its visible client area, and
  // other modes do not clip. A control from x 90 to 130 under a clip ending at 100 is hit from 90
  // to 100.
  if (parent && (clipMode == 1 || clipMode == 2)) {
    const NRectangle& clip = clipMode == 2 ? parent->visibleClientRectangle : parent->visibleRectangle;
    NRectangle clipped;
    if (!Intersect(clipped, area, clip)) return false;
    area = clipped;
  }
  return area.IsInside(mouse.x, mouse.y);
}

bool Control::IsHovered() const {
  const HUD* hud = HUD::GetInstance();
  return hud && hud->GetHoverControl() == this;
}

bool Control::PassesModalGate() const {
  const HUD* hud = HUD::GetInstance();
  const Control* modal = hud ? hud->GetModalForm() : nullptr;
  // The parent test looks one level up: the modal control and its direct children pass, a
  // grandchild does not.
  return !modal || modal == this || parent == modal;
}

bool Control::IsFree() const {
  const HUD* hud = HUD::GetInstance();
  const Control* held = hud ? hud->GetPressedControl() : nullptr;
  return !held || held == this;
}

void Control::Activate() {
  HUD* hud = HUD::GetInstance();
  if (!hud) return;
  Control* root = this;
  while (root->parent) root = root->parent;
  if (root == hud->GetActiveForm()) return;
  if (hud->FindTopmostForm()) hud->SetFormToFront(root);
  if (Control* active = hud->GetActiveForm()) active->Unfocus();
  hud->SetActiveForm(root);
  root->Focus();
}

// --- focus and tab order ----------------------------------------------------

Control* Control::GetTabOrderEntry(int index) const {
  if (index < 0 || index >= static_cast<int>(tabOrder.size())) return nullptr;
  return tabOrder[static_cast<size_t>(index)].Get();
}

void Control::Focus() {
  if (!GetEnabled()) return;
  focused = true;
  if (HUD* hud = HUD::GetInstance()) hud->SetFocusedControl(this);
}

void Control::Unfocus() {
  if (!GetEnabled()) return;
  focused = false;
  HUD* hud = HUD::GetInstance();
  if (hud && hud->GetFocusedControl() == this) hud->SetFocusedControl(nullptr);
}

// Moves the positions alone; FocusSelectedTabStop then unfocuses the previous entry and focuses
// the new one.
bool Control::SelectTabIndex(int index) {
  if (index == tabPosition || !Eligible(GetTabOrderEntry(index))) return false;
  previousTabPosition = tabPosition;
  tabPosition = index;
  return true;
}

bool Control::SelectNextTabStop() {
  // Without an eligible entry the loop below would not end, and an empty list would mean a
  // division by zero.
  if (std::none_of(tabOrder.begin(), tabOrder.end(), [](const auto& entry) { return Eligible(entry.Get()); })) {
    return false;
  }
  previousTabPosition = tabPosition;
  const std::int64_t size = static_cast<std::int64_t>(tabOrder.size());
  // Any stored position (-1, stale, negative from a record) wraps into range.
  std::int64_t next = tabPosition;
  do {
    // With 3 entries, 2 goes to 0, -1 goes to 0 and -5 goes to 2; adding size before the second
    // remainder lifts a negative first one. The 64-bit type keeps next + 1 from overflowing at the
    // largest stored position.
    next = ((next + 1) % size + size) % size;
  } while (!Eligible(tabOrder[static_cast<size_t>(next)].Get()));
  tabPosition = static_cast<std::int32_t>(next);
  return tabPosition != previousTabPosition;
}

void Control::FocusSelectedTabStop() {
  Control* selected = GetTabOrderEntry(tabPosition);
  if (!Eligible(selected)) return;
  // Held: Unfocus runs widget code that may change the tab order.
  const Core::SmartPtr<Control> keep(selected);
  if (previousTabPosition != tabPosition) {
    if (Control* previous = GetTabOrderEntry(previousTabPosition)) previous->Unfocus();
  }
  selected->Focus();
}

void Control::FocusNextTabStop() {
  if (SelectNextTabStop()) FocusSelectedTabStop();
}

void Control::FocusFirstTabStop() {
  for (size_t i = 0; i < tabOrder.size(); ++i) {
    const Core::SmartPtr<Control> entry = tabOrder[i];
    if (!Eligible(entry.Get())) continue;
    tabPosition = previousTabPosition = static_cast<std::int32_t>(i);
    entry->Focus();
    return;
  }
}

void Control::SetTabStop(bool value) {
  if (value == tabStop) return;
  tabStop = value;
  if (!parent) return;
  if (value) {
    parent->tabOrder.push_back(this);
  } else {
    const auto found = std::find(parent->tabOrder.begin(), parent->tabOrder.end(), this);
    if (found != parent->tabOrder.end()) parent->tabOrder.erase(found);
  }
  parent->SortTabOrder();
}

void Control::SortTabOrder() {
  // Ties keep their order: entries 0 and 1 followed by a new one that also has 1 end up as 0, 1,
  // 2, the new one last. After a removal, 0 and 2 become 0 and 1.
  std::stable_sort(tabOrder.begin(), tabOrder.end(),
                   [](const auto& a, const auto& b) { return a->tabIndex < b->tabIndex; });
  for (size_t i = 0; i < tabOrder.size(); ++i) tabOrder[i]->tabIndex = static_cast<std::int32_t>(i);
}

void Control::MoveFocusAfterStateChange() {
  if (parent->SelectNextTabStop()) parent->FocusSelectedTabStop();
}

void Control::SetVisible(bool value) {
  visible = value;
  if (parent && focused && enabled && parent->GetEnabled()) MoveFocusAfterStateChange();
}

void Control::SetEnabled(bool value) {
  // Set before the focus moves, so that the search for the next stop passes over a control that
  // has just been disabled.
  enabled = value;
  if (parent && focused && (!value || !parent->GetEnabled())) MoveFocusAfterStateChange();
  // Parent before children, depth first.
  std::vector<Control*> stack{this};
  while (!stack.empty()) {
    Control* control = stack.back();
    stack.pop_back();
    control->OnEnabledChanged();
    // Pushed last to first, so the first child is popped next and its whole subtree is done before
    // the second child.
    for (size_t i = control->children.size(); i-- > 0;) stack.push_back(control->children[i].Get());
  }
}

void Control::Select() {
  if (!Eligible(this)) return;
  if (HUD* hud = HUD::GetInstance()) hud->SetSelectedControl(this);
  if (parent) parent->lastSelectedChild = this;
}

void Control::RestoreSelection() {
  const bool listed = std::any_of(children.begin(), children.end(),
                                  [this](const auto& child) { return child.Get() == lastSelectedChild; });
  // The remembered pointer is compared with the children before it is used, since the child may
  // have left the list.
  if (!listed || !lastSelectedChild) {
    lastSelectedChild = nullptr;
    return;
  }
  if (!Eligible(lastSelectedChild)) return;
  if (HUD* hud = HUD::GetInstance()) hud->SetSelectedControl(lastSelectedChild);
  if (lastSelectedChild->parent) lastSelectedChild->parent->lastSelectedChild = lastSelectedChild;
}

}  // namespace GUI
