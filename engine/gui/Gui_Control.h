#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Core_WeakLink.h"
#include "Gui_EventHandler.h"
#include "Gui_NRectangle.h"
#include "Math_Color.h"
#include "Math_Point2D.h"

namespace Engine {
class BitmapFont;
class StringRenderContext;
}  // namespace Engine

namespace GUI {

class Cursor;

// The thirteen events of a control, in the order of its event lists. The
// four mouse events hand their handlers a MouseEventArgs as well.
enum class Event : int {
  Click,
  DoubleClick,
  ReservedEvent,
  MouseClick,
  MouseDoubleClick,
  MouseEnter,
  MouseHover,
  MouseLeave,
  MouseMove,
  MouseUp,
  MouseDown,
  ReservedMouseEvent,
  Resize,
  Count
};

// The GUI's depth counter: zeroed by the HUD at the start of every update and
// raised by one by every control as it updates, so a parent lies below its
// children and a later sibling's subtree above an earlier one's.
float GetDepthCounter();
void SetDepthCounter(float value);

// The base of every GUI element: geometry inside its parent, appearance,
// state flags, children with their tab order, event lists and the per-step
// mouse and keyboard handling. A parent holds its children counted; a child's
// parent link is plain and is cleared when the parent lets the child go.
class Control : public Core::Object {
  CORE_DECLARE_CLASS(Control)

 public:
  static constexpr int EventCount = static_cast<int>(Event::Count);
  static constexpr int FirstMouseEvent = static_cast<int>(Event::MouseMove);
  static constexpr float DefaultSize = 64.0f;

  Control();
  Control(const Math::Point2D& position, float width, float height);
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  static Core::Object* Create();

  // Core::Object
  int VovoToLua(lua_State* L) override;
  // Controls are not cloned.
  Core::Object* Clone() const override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  // Properties and geometry.
  virtual void SetPosition(const Math::Point2D& point);
  void SetPosition(float x, float y) { SetPosition(Math::Point2D(x, y)); }
  virtual void SetText(const Core::String& value) { text = value; }
  virtual Core::String GetText() const { return text; }
  virtual void SetVisible(bool value);
  virtual void SetFont(const Core::String& name);
  virtual void SetModulationColor(const Math::Color& color) { modulationColor = color; }
  virtual void SetOpacity(float value);
  virtual void SetEnabled(bool value);

  // Events: each raises its list in list order.
  virtual void OnClick();
  virtual void OnDoubleClick();
  virtual void OnReservedEvent();
  virtual void OnMouseClick();
  virtual void OnMouseDoubleClick();
  virtual void OnMouseEnter();
  virtual void OnMouseHover();
  virtual void OnMouseLeave();
  virtual void OnMouseMove(MouseEventArgs* args);
  // Moves focus and activation first, then raises MouseDown.
  virtual void OnMouseDown(MouseEventArgs* args);
  virtual void OnMouseUp(MouseEventArgs* args);
  virtual void OnReservedMouseEvent(MouseEventArgs* args);
  virtual void OnResize();

  // Hooks of the widgets.
  virtual void ApplySkin() {}
  virtual void OnFontChanged() {}
  virtual void OnTopLevelPressed() {}
  virtual void OnUpdate(float) {}
  virtual void Draw(float) {}
  virtual bool IsMouseOver() const { return mouseOver; }
  // Offset of the client origin from the control's position.
  virtual Math::Point2D GetClientOffset() const { return Math::Point2D(); }
  virtual void UpdatePosition();
  virtual void UpdateDepth();
  virtual void OnEnabledChanged() {}
  virtual void OnOpacityChanged() {}
  virtual void Focus();
  virtual void Unfocus();
  virtual void FocusNextTabStop();
  virtual bool SelectNextTabStop();
  virtual bool SelectTabIndex(int index);
  virtual void FocusSelectedTabStop();
  virtual void FocusFirstTabStop();
  virtual void PostUpdate(float) {}
  virtual void UpdateClientRectangle() { clientRectangle = rectangle; }

  void SetName(const Core::String& value) { name = value; }
  const Core::String& GetName() const { return name; }
  void SetSkin(const Core::String& value);
  const Core::String& GetSkin() const { return skinName; }
  const Core::String& GetFontName() const { return fontName; }
  const Core::SmartPtr<Engine::BitmapFont>& GetFont() const { return font; }
  void SetControlSize(float newWidth, float newHeight);
  void SetWidth(float value);
  void SetHeight(float value);
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  void SetTextModulationColor(const Math::Color& color) { textModulationColor = color; }
  const Math::Color& GetTextModulationColor() const { return textModulationColor; }
  const Math::Color& GetModulationColor() const { return modulationColor; }
  const Math::Point2D& GetPosition() const { return position; }
  Math::Point2D GetAbsolutePosition() const;
  const NRectangle& GetRectangle() const { return rectangle; }
  const NRectangle& GetClientRectangle() const { return clientRectangle; }
  const NRectangle& GetVisibleRectangle() const { return visibleRectangle; }
  const NRectangle& GetVisibleClientRectangle() const { return visibleClientRectangle; }
  NRectangle GetClipRectangle() const;
  void SetClipMode(std::int32_t mode) { clipMode = mode; }
  std::int32_t GetClipMode() const { return clipMode; }
  float GetDepth() const { return depth; }
  void SetTabIndex(std::int32_t index) { tabIndex = index; }
  std::int32_t GetTabIndex() const { return tabIndex; }
  void SetTabStop(bool value);
  bool GetTabStop() const { return tabStop; }
  bool GetFocused() const { return focused; }
  // The control holds no reference to its user data: what it names is
  // held elsewhere, and once it goes the control answers none.
  void SetUserData(Core::Object* object) { userData.Reset(object); }
  Core::Object* GetUserData() const { return userData.Get(); }
  Control* GetParent() const { return parent; }
  void SetClickOnEnter(bool value) { clickOnEnter = value; }
  bool IsFocusProxy() const { return focusProxy; }
  // Own values and the effective ones (own and every ancestor's).
  bool GetOwnVisible() const { return visible; }
  bool GetOwnEnabled() const { return enabled; }
  float GetOwnOpacity() const { return opacity; }
  bool GetVisible() const;
  bool GetEnabled() const;
  float GetOpacity() const;
  const Core::SmartPtr<Cursor>& GetCursor() const { return cursor; }
  const Core::SmartPtr<Engine::StringRenderContext>& GetTextContext() const { return textContext; }

  // Children. AddControl refuses none, the control itself and any of its
  // ancestors (a cycle would recurse for ever); a child already listed is
  // listed again.
  void AddControl(const Core::SmartPtr<Control>& child);
  // None for an index outside 0 .. count - 1.
  Control* GetControl(int index) const;
  Control* FindControl(const Core::String& childName) const;
  int GetControlsCount() const { return static_cast<int>(children.size()); }
  bool IsAncestorOf(const Control* control) const;
  // Whether a counted link of this control's tree (children, pending
  // removals, tab order, the child to bring to front) leads to target; for
  // a widget's own counted links read from a record.
  bool LeadsTo(const Control* target) const;
  // Asks the HUD to dispose of the control at its next update.
  void Destroy();

  // Adds a handler for a one-argument event (or, with the second form, a
  // mouse event); the same object and member function are kept once.
  template <typename T>
  void AddHandler(Event event, T* object, void (T::*method)(Control*));
  template <typename T>
  void AddHandler(Event event, T* object, void (T::*method)(Control*, MouseEventArgs*));
  int GetHandlerCount(Event event) const;

  // Geometry upkeep.
  void UpdateRectangles();
  void UpdateVisibleRectangles();

  // Input and focus.
  void Update(float dt);
  bool ContainsMouse() const;
  bool IsHovered() const;
  void ResetTabPosition() { tabPosition = previousTabPosition = -1; }
  void SortTabOrder();
  void Select();
  void RestoreSelection();
  bool PassesModalGate() const;
  bool IsFree() const;
  std::int32_t GetTabPosition() const { return tabPosition; }
  std::int32_t GetPreviousTabPosition() const { return previousTabPosition; }
  int GetTabOrderCount() const { return static_cast<int>(tabOrder.size()); }
  Control* GetTabOrderEntry(int index) const;
  Control* GetLastSelectedChild() const { return lastSelectedChild; }
  bool IsMouseEntered() const { return mouseEntered; }
  bool IsPressed() const { return pressed; }
  const Math::Point2D& GetMouseCursorPosition() const { return mouseCursorPosition; }

  // Run by the HUD for a destroy request: unregisters the subtree and hands
  // the control to its parent's pending removals (or the HUD's, for a form).
  // Once only; a control already let go with a disposed ancestor is skipped.
  void Dispose();
  void UnregisterTree();
  void ApplyPendingRemovals();
  void Activate();
  bool IsLoading() const { return loading; }
  // Depth 0 for the control and its whole subtree.
  void ResetDepths();

 protected:
  // Width and height without a resize event, for a widget's constructor that
  // builds its parts for the size itself.
  void SetSizeQuietly(float newWidth, float newHeight) {
    width = newWidth;
    height = newHeight;
  }
  // A reference held while code that may drop the last outside one runs
  // (handlers, disposal). None while the control is not yet held at all (a
  // widget's constructor raising Resize): taking and dropping one then would
  // free the control under construction.
  Core::SmartPtr<Control> KeepAlive() { return Core::SmartPtr<Control>(GetReferenceCount() > 0 ? this : nullptr); }
  void RaiseEvent(Event event);
  void RaiseMouseEvent(Event event, MouseEventArgs* args);
  // Lets children go: each child whose parent link names this control loses
  // it, so a child still held elsewhere does not keep a dangling parent.
  void ReleaseChildren();
  void ForgetChild(const Control* child);

 private:
  using HandlerList = std::vector<std::unique_ptr<ControlHandler>>;
  using MouseHandlerList = std::vector<std::unique_ptr<MouseHandler>>;

  HandlerList& Handlers(Event event) { return handlers[static_cast<int>(event)]; }
  MouseHandlerList& MouseHandlers(Event event) { return mouseHandlers[static_cast<int>(event) - FirstMouseEvent]; }

  void StepFirstUpdate();
  void StepKeys();
  void StepMouseEnterAndLeave();
  void StepHoverMoveAndPress();
  void StepPress();
  void StepDoubleClickTimer(float dt);
  void StepRelease();
  void MoveFocusAfterStateChange();
  void UpdateChildToFront();
  void LoadChecked(Core::File& file, const Control* listedBy);
  // The user data as a record writes it: none, counted on the file, where a
  // load could not put its object back.
  Core::Object* SavedUserData(Core::File& file) const;
  bool ReachesItself() const { return LeadsTo(this); }

  // Event lists: the nine one-argument events keep their slots here (the four
  // mouse slots stay empty), the four mouse events in mouseHandlers.
  HandlerList handlers[EventCount];
  MouseHandlerList mouseHandlers[4];
  Math::Point2D position;
  NRectangle rectangle;

 protected:
  NRectangle clientRectangle;

 private:
  NRectangle visibleRectangle;
  NRectangle visibleClientRectangle;
  std::vector<Core::SmartPtr<Control>> children;
  std::vector<Core::SmartPtr<Control>> childrenPendingRemoval;
  Control* parent = nullptr;
  Control* lastAddedChild = nullptr;
  Control* lastSelectedChild = nullptr;
  Core::String name;
  Core::SmartPtr<Cursor> cursor;
  Math::Color modulationColor;
  Math::Color textModulationColor;
  float opacity = 1.0f;
  bool visible = true;
  bool enabled = true;
  bool tabStop = true;
  bool focused = false;
  bool firstUpdate = true;
  std::int32_t tabIndex = 0;
  Core::String text;
  Core::String fontName;
  Core::SmartPtr<Engine::BitmapFont> font;
  Core::SmartPtr<Engine::StringRenderContext> textContext;
  Core::String skinName;
  float depth = 0.0f;
  std::int32_t clipMode = 2;
  std::int32_t tabPosition = -1;
  std::int32_t previousTabPosition = -1;
  Core::WeakLink userData;
  std::vector<Core::SmartPtr<Control>> tabOrder;
  float width = DefaultSize;
  float height = DefaultSize;
  Math::Point2D previousMousePosition;
  bool mouseEntered = false;
  bool pressed = false;
  bool focusProxy = false;
  bool awaitingSecondClick = false;
  float doubleClickMinTime = 0.1f;
  float doubleClickMaxTime = 0.5f;
  float timeSinceClick = 0.0f;
  bool clickOnEnter = true;
  bool mouseOver = false;
  Math::Point2D mouseCursorPosition;
  Core::SmartPtr<Control> childToFront;
  // Not part of the record: set while Load runs, and once Dispose has run.
  bool loading = false;
  bool disposed = false;
};

template <typename T>
void Control::AddHandler(Event event, T* object, void (T::*method)(Control*)) {
  const int index = static_cast<int>(event);
  if (!object || (index >= FirstMouseEvent && event != Event::Resize)) return;
  HandlerList& list = Handlers(event);
  for (const auto& handler : list) {
    const auto* same = dynamic_cast<const MemberFunction1Param<T, Control*>*>(handler.get());
    if (same && same->Matches(object, method)) return;
  }
  list.emplace_back(ENGINE_NEW MemberFunction1Param<T, Control*>(object, method));
}

template <typename T>
void Control::AddHandler(Event event, T* object, void (T::*method)(Control*, MouseEventArgs*)) {
  const int index = static_cast<int>(event);
  if (!object || index < FirstMouseEvent || index >= static_cast<int>(Event::Resize)) return;
  MouseHandlerList& list = MouseHandlers(event);
  for (const auto& handler : list) {
    const auto* same = dynamic_cast<const MemberFunction2Param<T, Control*, MouseEventArgs*>*>(handler.get());
    if (same && same->Matches(object, method)) return;
  }
  list.emplace_back(ENGINE_NEW MemberFunction2Param<T, Control*, MouseEventArgs*>(object, method));
}

}  // namespace GUI
