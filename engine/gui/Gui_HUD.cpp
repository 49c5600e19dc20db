#include "Gui_HUD.h"

#include <algorithm>

#include "Core_File.h"
#include "Core_ScriptPush.h"
#include "Gui_Cursor.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"


namespace GUI {
namespace {

HUD* currentHud = nullptr;

template <typename List>
void EraseAll(List& list, const Control* control) {
  list.erase(std::remove_if(list.begin(), list.end(), [control](const auto& entry) { return entry == control; }),
             list.end());
}

void WriteList(Core::File& file, const std::vector<Core::SmartPtr<Control>>& list) {
  file.WriteValue(static_cast<std::int32_t>(list.size()));
  for (const auto& entry : list) file.WriteObject(entry.Get());
}

void ReadList(Core::File& file, std::vector<Core::SmartPtr<Control>>& list) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, 1)) return;
  list.resize(static_cast<size_t>(count));
  for (auto& entry : list) Core::ReadSmartPtr(file, entry);
  // The lists never hold none at run time, and every walk over them relies on it.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// A plain (uncounted) control reference: it must name a control that the
// record holds somewhere, else it would dangle or leak. Anything else fails
// the stream and reads as none.
Control* ReadPlainControl(Core::File& file) {
  Core::Object* object = file.ReadObject();
  auto* control = dynamic_cast<Control*>(object);
  if (object && (!control || file.CountHolders(control) == 0)) {
    file.RejectObject(object);
    return nullptr;
  }
  return control;
}

bool IsHitCandidate(const Control& control) { return control.GetEnabled() && control.ContainsMouse(); }

bool IsTopmostCandidate(const Control& control) {
  return !control.GetParent() && control.GetEnabled() && control.GetVisible();
}

Core::SmartPtr<Cursor> MakeDefaultCursor() {
  Core::SmartPtr<Cursor> arrow(ENGINE_NEW Cursor(GetCursorPath("Arrow.png")));
  arrow->SetHotSpot(Math::Point2D(0.0f, 32.0f));
  return arrow;
}

}  // namespace

HUD::HUD() : graphics(std::make_unique<Graphics>()), cursorManager(ENGINE_NEW CursorManager()) {
  Graphics::SetInstance(graphics.get());
  currentHud = this;
  if (Input::Mouse* mouse = Input::Mouse::GetInstance()) mouse->ShowCursor(false);
  defaultCursor = MakeDefaultCursor();
}

HUD::~HUD() {
  // Cleared first: the controls released below find no HUD to unregister from.
  if (currentHud == this) currentHud = nullptr;
  defaultCursor = nullptr;
  cursorManager = nullptr;
  if (Graphics::GetInstance() == graphics.get()) Graphics::SetInstance(nullptr);
  graphics.reset();
  controlsToDestroy.clear();
  registeredControls.clear();
  formsPendingRemoval.clear();
  forms.clear();
  Core::ForgetInScripts(this);
}

HUD* HUD::GetInstance() { return currentHud; }

bool HUD::IsInstanceLoading() { return currentHud && currentHud->IsLoading(); }

int HUD::VovoToLua(lua_State* L) { return Core::PushToScript(L, this, "HUD"); }

Control** HUD::Tracked(int index) {
  Control** tracked[TrackedCount] = {&activeForm,   &selectedControl, &focusedControl, &pressedControl,
                                     &hoverControl, &formToFront,     &modalForm};
  return tracked[index];
}

void HUD::ClearTracked(const Control* control) {
  for (int i = 0; i < TrackedCount; ++i) {
    if (*Tracked(i) == control) *Tracked(i) = nullptr;
  }
}

// --- lists ------------------------------------------------------------------

void HUD::AddForm(const Core::SmartPtr<Control>& form) {
  if (!form) return;
  forms.push_back(form);
  registeredControls.push_back(form.Get());
  if (auto* added = dynamic_cast<Form*>(form.Get())) added->OnAddedToHUD();
  form->Activate();
}

Control* HUD::FindForm(const Core::String& name) const {
  for (const auto& form : forms) {
    if (form && form->GetName() == name) return form.Get();
  }
  return nullptr;
}

Control* HUD::GetForm(int index) const {
  if (index < 0 || index >= static_cast<int>(forms.size())) return nullptr;
  return forms[static_cast<size_t>(index)].Get();
}

void HUD::RemoveForm(Control* control) {
  formsPendingRemoval.emplace_back(control);
  EraseAll(registeredControls, control);
  ClearTracked(control);
}

void HUD::RegisterControl(Control* control) { registeredControls.push_back(control); }

void HUD::UnregisterControl(Control* control) {
  EraseAll(registeredControls, control);
  ClearTracked(control);
}

void HUD::ForgetControl(Control* control) { ClearTracked(control); }

void HUD::DestroyControl(Control* control) {
  if (control) controlsToDestroy.emplace_back(control);
}

void HUD::FlashModalForm() {
  // Only a form blinks; a plain control made modal has nothing to show.
  if (auto* form = dynamic_cast<Form*>(modalForm)) form->StartBlinking();
}

void HUD::SetModalForm(Control* control) { formToFront = activeForm = modalForm = control; }

// --- once per step, and Render once a pass ----------------------------------

void HUD::Update(float dt) {
  // Every update submits the whole GUI anew: what an earlier step of the
  // same pass submitted is superseded, not drawn as well.
  if (Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance()) queue->ClearScreenObjects();
  submittedSinceRender = true;
  UpdateSystemCursor();
  ApplyPendingFormRemovals();
  SetDepthCounter(0.0f);
  BringFormToFront();
  // The controls see the control under the pointer where it is now, found in
  // the layout the last step left: a press in the step the pointer arrives
  // goes to the control it arrived on, not to the one it left.
  hoverControl = FindControlUnderMouse();
  UpdateForms(dt);
  if (cursorManager) cursorManager->Update(dt);
  hoverControl = FindControlUnderMouse();
  if (!hoverControl && cursorManager) cursorManager->SetCursor(drawCursor ? defaultCursor : nullptr);
  UpdatePressedControl();
  DisposeRequested();
}

void HUD::UpdateSystemCursor() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse) return;
  // The GUI draws its own pointer inside the window; outside, the system's
  // shows. The system is told only of a change.
  const bool wanted = !mouse->IsInWindow();
  if (wanted == systemCursorShown) return;
  systemCursorShown = wanted;
  mouse->ShowCursor(wanted);
}

void HUD::ApplyPendingFormRemovals() {
  std::vector<Core::SmartPtr<Control>> pending;
  pending.swap(formsPendingRemoval);
  for (const auto& control : pending) EraseAll(forms, control.Get());
}

void HUD::BringFormToFront() {
  if (!formToFront) return;
  const Core::SmartPtr<Control> front(formToFront);
  EraseAll(forms, front.Get());
  forms.push_back(front);
  formToFront = nullptr;
}

void HUD::UpdateForms(float dt) {
  for (const auto& form : forms) form->ResetDepths();
  // By index over the count at the start, holding each form: a handler that
  // adds a form does not break the walk (the new one runs from the next step).
  const size_t count = forms.size();
  for (size_t i = 0; i < count && i < forms.size(); ++i) {
    const Core::SmartPtr<Control> form = forms[i];
    form->Update(dt);
    form->PostUpdate(dt);
  }
  for (size_t i = 0; i < forms.size(); ++i) {
    const Core::SmartPtr<Control> form = forms[i];
    form->UpdateRectangles();
  }
}

void HUD::UpdatePressedControl() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  bool held = false;
  for (int button = 0; mouse && button < Input::Mouse::ButtonCount; ++button) held = held || mouse->IsPressed(button);
  if (!held) {
    pressedControl = nullptr;
  } else if (!pressedControl) {
    pressedControl = hoverControl;
  }
}

void HUD::DisposeRequested() {
  if (controlsToDestroy.empty()) return;
  std::vector<Core::SmartPtr<Control>> requests;
  requests.swap(controlsToDestroy);
  for (const auto& control : requests) control->Dispose();
}

// A pass that ran no update (no step of game time) shows the GUI the last
// update submitted, as it shows the level where the last step left it.
void HUD::Render() {
  Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance();
  if (!queue) return;
  if (submittedSinceRender) {
    lastSubmitted.assign(queue->GetScreenObjects().begin(), queue->GetScreenObjects().end());
  } else {
    for (const auto& object : lastSubmitted) queue->AddScreenObject(object);
  }
  submittedSinceRender = false;
  queue->DrawScreenObjects();
}

// --- hit test ---------------------------------------------------------------

// The accepted control of largest depth; of equal depths the later one in the
// register, as a stable ascending sort taking its last entry would give.
Control* HUD::FindLargestDepth(bool (*accept)(const Control&)) const {
  Control* best = nullptr;
  for (Control* control : registeredControls) {
    if (!control || !accept(*control)) continue;
    if (!best || !(control->GetDepth() < best->GetDepth())) best = control;
  }
  return best;
}

Control* HUD::FindControlUnderMouse() const { return FindLargestDepth(&IsHitCandidate); }

Control* HUD::FindTopmostForm() const { return FindLargestDepth(&IsTopmostCandidate); }

// --- reset, save, load ------------------------------------------------------

void HUD::Reset() {
  registeredControls.clear();
  {
    // Moved out before release: a released control may look at the lists.
    std::vector<Core::SmartPtr<Control>> pending;
    std::vector<Core::SmartPtr<Control>> released;
    pending.swap(formsPendingRemoval);
    released.swap(forms);
  }
  controlsToDestroy.clear();
  for (int i = 0; i < TrackedCount; ++i) *Tracked(i) = nullptr;
  systemCursorShown = false;
  if (Input::Mouse* mouse = Input::Mouse::GetInstance()) mouse->ShowCursor(false);
  if (Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance()) queue->ClearScreenObjects();
  lastSubmitted.clear();
  submittedSinceRender = false;
  loading = false;
}

void HUD::Save(Core::File& file) {
  WriteList(file, forms);
  WriteList(file, formsPendingRemoval);
  file.WriteValue(static_cast<std::int32_t>(registeredControls.size()));
  for (Control* control : registeredControls) file.WriteObject(control);
  WriteList(file, controlsToDestroy);
  file.WriteObject(defaultCursor.Get());
  for (int i = 0; i < TrackedCount; ++i) file.WriteObject(*Tracked(i));
  file.WriteBool(drawCursor);
  file.WriteBool(systemCursorShown);
  file.WriteValue(GetDepthCounter());
  graphics->Save(file);
  cursorManager->Save(file);
  const Math::Point2D mouse = GetMousePosition();
  file.WriteValue(mouse.x);
  file.WriteValue(mouse.y);
}

void HUD::Load(Core::File& file) {
  loading = true;
  // Read aside and taken in only when the whole record has read well.
  std::vector<Core::SmartPtr<Control>> loadedForms;
  std::vector<Core::SmartPtr<Control>> loadedPending;
  std::vector<Control*> loadedRegistered;
  std::vector<Core::SmartPtr<Control>> loadedDestroy;
  ReadList(file, loadedForms);
  ReadList(file, loadedPending);
  std::int32_t count = 0;
  if (file.ReadCount(count, 1)) {
    for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
      if (Control* control = ReadPlainControl(file)) loadedRegistered.push_back(control);
    }
  }
  ReadList(file, loadedDestroy);
  Core::SmartPtr<Cursor> loadedCursor;
  Core::ReadSmartPtr(file, loadedCursor);
  Control* loadedTracked[TrackedCount] = {};
  for (Control*& tracked : loadedTracked) tracked = ReadPlainControl(file);
  bool loadedDrawCursor = drawCursor;
  bool loadedSystemCursorShown = systemCursorShown;
  float loadedDepth = GetDepthCounter();
  file.ReadBool(loadedDrawCursor);
  file.ReadBool(loadedSystemCursorShown);
  file.ReadValue(loadedDepth);
  graphics->Load(file);
  cursorManager->Load(file);
  Math::Point2D mouse;
  file.ReadValue(mouse.x);
  file.ReadValue(mouse.y);
  if (!file.HasFailed()) {
    forms.insert(forms.end(), loadedForms.begin(), loadedForms.end());
    formsPendingRemoval.insert(formsPendingRemoval.end(), loadedPending.begin(), loadedPending.end());
    registeredControls.insert(registeredControls.end(), loadedRegistered.begin(), loadedRegistered.end());
    controlsToDestroy.insert(controlsToDestroy.end(), loadedDestroy.begin(), loadedDestroy.end());
    defaultCursor = loadedCursor;
    for (int i = 0; i < TrackedCount; ++i) *Tracked(i) = loadedTracked[i];
    drawCursor = loadedDrawCursor;
    systemCursorShown = loadedSystemCursorShown;
    SetDepthCounter(loadedDepth);
    SetMousePosition(mouse);
  }
  loading = false;
}

}  // namespace GUI
