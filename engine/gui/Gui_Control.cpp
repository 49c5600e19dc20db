#include "Gui_Control.h"

#include <algorithm>
#include <unordered_set>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"

namespace GUI {
namespace {

float depthCounter = 0.0f;

// The control whose children list is being read, while its elements are
// read: the only control a child's record may name as its parent.
const Control* readingChildrenOf = nullptr;

class ReadingChildrenOf {
 public:
  explicit ReadingChildrenOf(const Control* owner) : saved(readingChildrenOf) { readingChildrenOf = owner; }
  ~ReadingChildrenOf() { readingChildrenOf = saved; }
  ReadingChildrenOf(const ReadingChildrenOf&) = delete;
  ReadingChildrenOf& operator=(const ReadingChildrenOf&) = delete;

 private:
  const Control* saved;
};

// Every control's own pointer: the arrow whose top-left corner points.
Core::SmartPtr<Cursor> MakeArrowCursor() {
  Core::SmartPtr<Cursor> arrow(ENGINE_NEW Cursor(GetCursorPath("Arrow.png")));
  arrow->SetHotSpot(Math::Point2D(0.0f, 32.0f));
  return arrow;
}

template <typename List>
bool Contains(const List& list, const Control* control) {
  return std::any_of(list.begin(), list.end(), [control](const auto& entry) { return entry == control; });
}

template <typename List>
void EraseFirst(List& list, const Control* control) {
  const auto found = std::find_if(list.begin(), list.end(), [control](const auto& entry) { return entry == control; });
  if (found != list.end()) list.erase(found);
}

}  // namespace

float GetDepthCounter() { return depthCounter; }
void SetDepthCounter(float value) { depthCounter = value; }

CORE_REGISTER_CLASS(Control, "GUI::Control")

Control::Control() : Control(Math::Point2D(), DefaultSize, DefaultSize) {}

Control::Control(const Math::Point2D& position, float width, float height)
    : position(position),
      cursor(MakeArrowCursor()),
      modulationColor(1.0f, 1.0f, 1.0f, 1.0f),
      textModulationColor(1.0f, 1.0f, 1.0f, 1.0f),
      textContext(ENGINE_NEW Engine::StringRenderContext()),
      width(width),
      height(height) {
  UpdateRectangles();
  depth = 0.0f;
}

Control::~Control() {
  // Nothing may keep pointing here: a control let go without a destroy
  // request (its holder simply released it) leaves the register too.
  if (HUD* hud = HUD::GetInstance()) hud->UnregisterControl(this);
  childToFront = nullptr;
  tabOrder.clear();
  childrenPendingRemoval.clear();
  ReleaseChildren();
}

Core::Object* Control::Create() { return ENGINE_NEW Control(Math::Point2D(), DefaultSize, DefaultSize); }

int Control::VovoToLua(lua_State* L) { return PushToLua(L, "Control"); }

Core::Object* Control::Clone() const { return nullptr; }

// --- properties -------------------------------------------------------------

void Control::SetSkin(const Core::String& value) {
  if (value == skinName) return;
  skinName = value;
  ApplySkin();
}

void Control::SetFont(const Core::String& value) {
  if (value == fontName) return;
  fontName = value;
  font = GetNamedFont(fontName);
  OnFontChanged();
}

void Control::SetControlSize(float newWidth, float newHeight) {
  width = newWidth;
  height = newHeight;
  OnResize();
}

void Control::SetWidth(float value) {
  width = value;
  OnResize();
}

void Control::SetHeight(float value) {
  height = value;
  OnResize();
}

void Control::SetOpacity(float value) {
  opacity = std::clamp(value, 0.0f, 1.0f);
  // Parent before children, depth first; indexes survive a hook that adds.
  OnOpacityChanged();
  std::vector<Control*> stack;
  for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i].Get());
  while (!stack.empty()) {
    Control* control = stack.back();
    stack.pop_back();
    control->OnOpacityChanged();
    for (size_t i = control->children.size(); i-- > 0;) stack.push_back(control->children[i].Get());
  }
}

bool Control::GetVisible() const {
  for (const Control* control = this; control; control = control->parent) {
    if (!control->visible) return false;
  }
  return true;
}

bool Control::GetEnabled() const {
  for (const Control* control = this; control; control = control->parent) {
    if (!control->enabled) return false;
  }
  return true;
}

float Control::GetOpacity() const {
  if (!parent) return opacity;
  const float parentOpacity = parent->GetOpacity();
  return parentOpacity < 1.0f ? parentOpacity * opacity : opacity;
}

// --- geometry ---------------------------------------------------------------

Math::Point2D Control::GetAbsolutePosition() const {
  if (!parent) return position;
  return parent->GetAbsolutePosition() + parent->GetClientOffset() + position;
}

NRectangle Control::GetClipRectangle() const {
  if (!parent) {
    return NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
  }
  return clipMode == 2 ? parent->visibleClientRectangle : parent->visibleRectangle;
}

void Control::SetPosition(const Math::Point2D& point) {
  position = point;
  for (size_t i = 0; i < children.size(); ++i) children[i]->UpdatePosition();
  const Math::Point2D absolute = GetAbsolutePosition();
  rectangle = NRectangle(absolute.x, absolute.y, width, height);
  UpdateClientRectangle();
  UpdateVisibleRectangles();
  for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateRectangles();
}

void Control::UpdatePosition() {
  if (parent) SetPosition(position);
  for (size_t i = 0; i < children.size(); ++i) children[i]->UpdatePosition();
}

void Control::UpdateRectangles() {
  const Math::Point2D absolute = GetAbsolutePosition();
  rectangle = NRectangle(absolute.x, absolute.y, width, height);
  UpdateClientRectangle();
  UpdateVisibleRectangles();
  for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateRectangles();
}

void Control::UpdateVisibleRectangles() {
  visibleRectangle = rectangle;
  visibleClientRectangle = clientRectangle;
  if (clipMode == 0 || !parent) return;
  NRectangle clip;
  if (clipMode == 2) {
    clip = parent->visibleClientRectangle;
  } else if (clipMode == 1) {
    clip = parent->visibleRectangle;
  }
  if (!Intersect(visibleRectangle, rectangle, clip)) visibleRectangle = NRectangle();
  if (!Intersect(visibleClientRectangle, clientRectangle, clip)) visibleClientRectangle = NRectangle();
}

void Control::UpdateDepth() { depth = GetDepthCounter(); }

// Recursive, as Update is over the same tree: no scratch list to allocate
// every step.
void Control::ResetDepths() {
  depth = 0.0f;
  for (const auto& child : children) {
    if (child) child->ResetDepths();
  }
}

// --- children ---------------------------------------------------------------

bool Control::IsAncestorOf(const Control* control) const {
  // Through the children lists, not the parent links: a child listed under
  // two parents names only the last, and a cycle through the other would
  // recurse for ever in Update.
  std::vector<const Control*> stack{this};
  std::unordered_set<const Control*> seen{this};
  while (!stack.empty()) {
    const Control* next = stack.back();
    stack.pop_back();
    for (const auto& child : next->children) {
      if (child.Get() == control) return true;
      if (child && seen.insert(child.Get()).second) stack.push_back(child.Get());
    }
  }
  return false;
}

void Control::AddControl(const Core::SmartPtr<Control>& child) {
  if (!child || child.Get() == this || child->IsAncestorOf(this)) return;
  child->parent = this;
  children.push_back(child);
  if (child->tabStop) tabOrder.push_back(child);
  SortTabOrder();
  child->UpdatePosition();
  lastAddedChild = child.Get();
  if (HUD* hud = HUD::GetInstance()) hud->RegisterControl(child.Get());
}

Control* Control::GetControl(int index) const {
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return children[static_cast<size_t>(index)].Get();
}

Control* Control::FindControl(const Core::String& childName) const {
  for (const auto& child : children) {
    if (child->name == childName) return child.Get();
  }
  return nullptr;
}

void Control::Destroy() {
  if (HUD* hud = HUD::GetInstance()) hud->DestroyControl(this);
}

void Control::ForgetChild(const Control* child) {
  if (lastAddedChild == child) lastAddedChild = nullptr;
  if (lastSelectedChild == child) lastSelectedChild = nullptr;
}

void Control::ReleaseChildren() {
  std::vector<Core::SmartPtr<Control>> released;
  released.swap(children);
  for (const auto& child : released) {
    if (child && child->parent == this) child->parent = nullptr;
  }
  lastAddedChild = nullptr;
  lastSelectedChild = nullptr;
}

void Control::UnregisterTree() {
  // Held while its subtree is let go: the children's references may be the
  // last ones on the path back to this control.
  const Core::SmartPtr<Control> keep = KeepAlive();
  disposed = true;
  for (size_t i = 0; i < children.size(); ++i) {
    const Core::SmartPtr<Control> child = children[i];
    if (child) child->UnregisterTree();
  }
  if (HUD* hud = HUD::GetInstance()) hud->UnregisterControl(this);
  tabOrder.clear();
  childToFront = nullptr;
  ReleaseChildren();
}

void Control::Dispose() {
  if (disposed) return;
  const Core::SmartPtr<Control> keep = KeepAlive();
  UnregisterTree();
  HUD* hud = HUD::GetInstance();
  if (parent) {
    parent->childrenPendingRemoval.push_back(this);
    if (hud) hud->ForgetControl(this);
  } else if (hud) {
    hud->RemoveForm(this);
  }
  if (hud) hud->ForgetControl(this);
}

void Control::ApplyPendingRemovals() {
  if (childrenPendingRemoval.empty()) return;
  std::vector<Core::SmartPtr<Control>> pending;
  pending.swap(childrenPendingRemoval);
  HUD* hud = HUD::GetInstance();
  for (const auto& child : pending) {
    if (!child || child.Get() == this) continue;
    EraseFirst(children, child.Get());
    EraseFirst(tabOrder, child.Get());
    SortTabOrder();
    if (hud) hud->UnregisterControl(child.Get());
    ForgetChild(child.Get());
    if (child->parent == this && !Contains(children, child.Get())) child->parent = nullptr;
  }
}

// --- events -----------------------------------------------------------------

void Control::RaiseEvent(Event event) {
  // By index over the count at the start: a handler that adds handlers (or
  // frees this control's last holder) does not break the walk.
  const Core::SmartPtr<Control> keep = KeepAlive();
  HandlerList& list = Handlers(event);
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(this);
}

void Control::RaiseMouseEvent(Event event, MouseEventArgs* args) {
  const Core::SmartPtr<Control> keep = KeepAlive();
  MouseHandlerList& list = MouseHandlers(event);
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(this, args);
}

int Control::GetHandlerCount(Event event) const {
  const int index = static_cast<int>(event);
  if (index < 0 || index >= EventCount) return 0;
  if (index >= FirstMouseEvent && event != Event::Resize) {
    return static_cast<int>(mouseHandlers[index - FirstMouseEvent].size());
  }
  return static_cast<int>(handlers[index].size());
}

void Control::OnClick() { RaiseEvent(Event::Click); }
void Control::OnDoubleClick() { RaiseEvent(Event::DoubleClick); }
void Control::OnReservedEvent() { RaiseEvent(Event::ReservedEvent); }
void Control::OnMouseClick() { RaiseEvent(Event::MouseClick); }
void Control::OnMouseDoubleClick() { RaiseEvent(Event::MouseDoubleClick); }
void Control::OnMouseEnter() { RaiseEvent(Event::MouseEnter); }
void Control::OnMouseHover() { RaiseEvent(Event::MouseHover); }
void Control::OnMouseLeave() { RaiseEvent(Event::MouseLeave); }
void Control::OnResize() { RaiseEvent(Event::Resize); }
void Control::OnMouseMove(MouseEventArgs* args) { RaiseMouseEvent(Event::MouseMove, args); }
void Control::OnMouseUp(MouseEventArgs* args) { RaiseMouseEvent(Event::MouseUp, args); }
void Control::OnReservedMouseEvent(MouseEventArgs* args) { RaiseMouseEvent(Event::ReservedMouseEvent, args); }

// --- record -----------------------------------------------------------------

namespace {

void WriteControls(Core::File& file, const std::vector<Core::SmartPtr<Control>>& list) {
  file.WriteValue(static_cast<std::int32_t>(list.size()));
  for (const auto& entry : list) file.WriteObject(entry.Get());
}

// Controls only: an object of another class fails the stream and reads as none.
void ReadControls(Core::File& file, std::vector<Core::SmartPtr<Control>>& list) {
  std::int32_t count = 0;
  // A reference takes at least its presence byte.
  if (!file.ReadCount(count, 1)) return;
  list.resize(static_cast<size_t>(count));
  for (auto& entry : list) Core::ReadSmartPtr(file, entry);
  // The lists never hold none at run time, and every walk over them relies on it.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void WriteColor(Core::File& file, const Math::Color& color) {
  file.WriteValue(color.r);
  file.WriteValue(color.g);
  file.WriteValue(color.b);
  file.WriteValue(color.a);
}

void ReadColor(Core::File& file, Math::Color& color) {
  file.ReadValue(color.r);
  file.ReadValue(color.g);
  file.ReadValue(color.b);
  file.ReadValue(color.a);
}

void WritePoint(Core::File& file, const Math::Point2D& point) {
  file.WriteValue(point.x);
  file.WriteValue(point.y);
}

void ReadPoint(Core::File& file, Math::Point2D& point) {
  file.ReadValue(point.x);
  file.ReadValue(point.y);
}

}  // namespace

// The user data is written as a reference to a record the file holds
// already: a game object of the game's layers (the level comes before the
// HUD in a saved game), a control written before it. Any other object (the
// game, an engine, a copy in no layer) would be written whole here, where
// a load could not take it back, since nothing of the game holds it there
// but this link, which holds nothing: it is written as none, counted for
// the writer's line, and the record loads back.
Core::Object* Control::SavedUserData(Core::File& file) const {
  Core::Object* data = userData.Get();
  if (!data || file.HasObject(data)) return data;
  file.CountLeftOut();
  return nullptr;
}

void Control::Save(Core::File& file) {
  WritePoint(file, position);
  file << rectangle << clientRectangle << visibleRectangle << visibleClientRectangle;
  WriteControls(file, children);
  WriteControls(file, childrenPendingRemoval);
  file.WriteObject(parent);
  file.WriteObject(lastAddedChild);
  file.WriteObject(lastSelectedChild);
  file << name;
  file.WriteObject(cursor.Get());
  WriteColor(file, modulationColor);
  WriteColor(file, textModulationColor);
  file.WriteValue(opacity);
  for (const bool flag : {visible, enabled, tabStop, focused, firstUpdate}) file.WriteBool(flag);
  file.WriteValue(tabIndex);
  file << text << fontName << skinName;
  file.WriteValue(depth);
  file.WriteValue(clipMode);
  file.WriteValue(tabPosition);
  file.WriteValue(previousTabPosition);
  file.WriteObject(SavedUserData(file));
  WriteControls(file, tabOrder);
  file.WriteValue(width);
  file.WriteValue(height);
  WritePoint(file, previousMousePosition);
  for (const bool flag : {mouseEntered, pressed, focusProxy, awaitingSecondClick}) file.WriteBool(flag);
  file.WriteValue(doubleClickMinTime);
  file.WriteValue(doubleClickMaxTime);
  file.WriteValue(timeSinceClick);
  file.WriteBool(clickOnEnter);
  file.WriteBool(mouseOver);
  WritePoint(file, mouseCursorPosition);
  file.WriteObject(childToFront.Get());
}

namespace {

// A plain link read from a record. It must name a control that something
// holds (or whose record is being read around this one): an object held by
// nobody would outlive the stream unseen, and one of another class is not a
// control at all. Anything else fails the stream and reads as none.
Control* ReadControlLink(Core::File& file) {
  Core::Object* object = file.ReadObject();
  auto* control = dynamic_cast<Control*>(object);
  if (object && (!control || (!control->IsLoading() && file.CountHolders(control) == 0))) {
    file.RejectObject(object);
    return nullptr;
  }
  return control;
}

}  // namespace

void Control::Load(Core::File& file) {
  loading = true;
  const Control* listedBy = readingChildrenOf;
  {
    ReadingChildrenOf none(nullptr);
    LoadChecked(file, listedBy);
  }
  loading = false;
  // The record closes any cycle in the tree here, in the last of its members
  // to finish reading: one would recurse for ever in Update and never be freed.
  if (ReachesItself()) {
    file.RejectObject(this);
    tabOrder.clear();
    childrenPendingRemoval.clear();
    childToFront = nullptr;
    ReleaseChildren();
    parent = nullptr;
  }
  // The font is not stored: it comes from its name, as SetFont fetches it.
  font = fontName.empty() ? Core::SmartPtr<Engine::BitmapFont>() : GetNamedFont(fontName);
}

void Control::LoadChecked(Core::File& file, const Control* listedBy) {
  ReadPoint(file, position);
  file >> rectangle >> clientRectangle >> visibleRectangle >> visibleClientRectangle;
  {
    ReadingChildrenOf owner(this);
    ReadControls(file, children);
  }
  ReadControls(file, childrenPendingRemoval);
  // The parent is the control whose children list holds this record: it lets
  // go of the link when it lets go of the child. Any other would be left
  // dangling once it is gone.
  Core::Object* parentObject = file.ReadObject();
  parent = dynamic_cast<Control*>(parentObject);
  if (parentObject && (!parent || parent != listedBy)) {
    file.RejectObject(parentObject);
    parent = nullptr;
  }
  // Kept only while they name a child: removing a child forgets it here.
  lastAddedChild = ReadControlLink(file);
  lastSelectedChild = ReadControlLink(file);
  file >> name;
  Core::SmartPtr<Cursor> loadedCursor;
  Core::ReadSmartPtr(file, loadedCursor);
  cursor = loadedCursor;
  ReadColor(file, modulationColor);
  ReadColor(file, textModulationColor);
  file.ReadValue(opacity);
  for (bool* flag : {&visible, &enabled, &tabStop, &focused, &firstUpdate}) file.ReadBool(*flag);
  file.ReadValue(tabIndex);
  file >> text >> fontName >> skinName;
  file.ReadValue(depth);
  file.ReadValue(clipMode);
  file.ReadValue(tabPosition);
  file.ReadValue(previousTabPosition);
  // userData holds no reference: an object nothing else of the saved game
  // holds (one a script kept on its own) goes as the record ends, and the
  // link reads as none from then on.
  userData.Reset(file.ReadObject());
  ReadControls(file, tabOrder);
  file.ReadValue(width);
  file.ReadValue(height);
  ReadPoint(file, previousMousePosition);
  for (bool* flag : {&mouseEntered, &pressed, &focusProxy, &awaitingSecondClick}) file.ReadBool(*flag);
  file.ReadValue(doubleClickMinTime);
  file.ReadValue(doubleClickMaxTime);
  file.ReadValue(timeSinceClick);
  file.ReadBool(clickOnEnter);
  file.ReadBool(mouseOver);
  ReadPoint(file, mouseCursorPosition);
  Core::SmartPtr<Control> front;
  Core::ReadSmartPtr(file, front);
  childToFront = front;
  if (!Contains(children, lastAddedChild)) lastAddedChild = nullptr;
  if (!Contains(children, lastSelectedChild)) lastSelectedChild = nullptr;
}

bool Control::LeadsTo(const Control* target) const {
  std::vector<const Control*> stack{this};
  std::unordered_set<const Control*> seen;
  while (!stack.empty()) {
    const Control* control = stack.back();
    stack.pop_back();
    auto visit = [&](const Control* next) {
      if (!next) return false;
      if (next == target) return true;
      if (seen.insert(next).second) stack.push_back(next);
      return false;
    };
    for (const auto* list : {&control->children, &control->childrenPendingRemoval, &control->tabOrder}) {
      for (const auto& entry : *list) {
        if (visit(entry.Get())) return true;
      }
    }
    if (visit(control->childToFront.Get())) return true;
  }
  return false;
}

}  // namespace GUI
