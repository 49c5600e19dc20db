#pragma once

#include <memory>
#include <vector>

#include "Core_Object.h"
#include "Engine_ScreenObject.h"
#include "Gui_Control.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace GUI {

class Cursor;
class CursorManager;
class Graphics;

// The root of the GUI: owns the top-level controls, keeps a flat register of
// every control for the hit test, tracks the seven roles single controls play
// (active form, focus, hover, ...), routes the mouse once per step, keeps the
// system pointer hidden inside the window while the GUI draws its own, and is
// saved, loaded and reset with the game. One per game; not counted.
class HUD {
 public:
  HUD();
  virtual ~HUD();
  HUD(const HUD&) = delete;
  HUD& operator=(const HUD&) = delete;

  virtual LuaScript* GetScript() { return nullptr; }
  // Pointer-sized userdata holding the HUD, metatable "HUD".
  virtual int VovoToLua(lua_State* L);

  // The live HUD; none before the first and after the last is destroyed.
  static HUD* GetInstance();

  // Update submits the whole GUI to the render queue; Render draws what the
  // last update submitted, once however many updates ran since the last
  // Render, and again when none did.
  void Update(float dt);
  void Render();
  void Reset();
  void Save(Core::File& file);
  // Appends what it reads to the lists as they stand. A failed stream leaves
  // the HUD as it was and still ends the load.
  void Load(Core::File& file);

  void AddForm(const Core::SmartPtr<Control>& form);
  Control* FindForm(const Core::String& name) const;
  // The form at a position of forms; none outside 0 .. count - 1.
  Control* GetForm(int index) const;
  int GetFormCount() const { return static_cast<int>(forms.size()); }
  void RemoveForm(Control* control);
  void RegisterControl(Control* control);
  void UnregisterControl(Control* control);
  void ForgetControl(Control* control);
  void DestroyControl(Control* control);
  // The blink belongs to forms; plain controls made modal have none.
  void FlashModalForm();
  void SetModalForm(Control* control);

  Control* FindControlUnderMouse() const;
  Control* FindTopmostForm() const;

  Control* GetActiveForm() const { return activeForm; }
  void SetActiveForm(Control* control) { activeForm = control; }
  Control* GetSelectedControl() const { return selectedControl; }
  void SetSelectedControl(Control* control) { selectedControl = control; }
  Control* GetFocusedControl() const { return focusedControl; }
  void SetFocusedControl(Control* control) { focusedControl = control; }
  Control* GetPressedControl() const { return pressedControl; }
  void SetPressedControl(Control* control) { pressedControl = control; }
  Control* GetHoverControl() const { return hoverControl; }
  Control* GetFormToFront() const { return formToFront; }
  void SetFormToFront(Control* control) { formToFront = control; }
  Control* GetModalForm() const { return modalForm; }

  void ShowCursor(bool show) { drawCursor = show; }
  bool IsCursorVisible() const { return drawCursor; }
  bool IsSystemCursorShown() const { return systemCursorShown; }
  bool IsLoading() const { return loading; }
  // While the HUD reads a saved GUI, control constructors leave everything to Load.
  static bool IsInstanceLoading();

  const std::vector<Core::SmartPtr<Control>>& GetForms() const { return forms; }
  const std::vector<Control*>& GetRegisteredControls() const { return registeredControls; }
  int GetPendingDestroyCount() const { return static_cast<int>(controlsToDestroy.size()); }
  const Core::SmartPtr<Cursor>& GetDefaultCursor() const { return defaultCursor; }
  Graphics* GetGraphics() const { return graphics.get(); }
  CursorManager* GetCursorManager() const { return cursorManager.Get(); }

 private:
  // The seven tracked roles, in the order they are saved, loaded and cleared.
  static constexpr int TrackedCount = 7;
  Control** Tracked(int index);

  void UpdateSystemCursor();
  void ApplyPendingFormRemovals();
  void BringFormToFront();
  void UpdateForms(float dt);
  void UpdatePressedControl();
  void DisposeRequested();
  Control* FindLargestDepth(bool (*accept)(const Control&)) const;
  void ClearTracked(const Control* control);
  static void FixParentLinks(Control* control, int depth);

  std::vector<Core::SmartPtr<Control>> forms;
  std::vector<Core::SmartPtr<Control>> formsPendingRemoval;
  std::vector<Control*> registeredControls;
  // Counted: a form and its child destroyed in one step must both live
  // until their own turn comes.
  std::vector<Core::SmartPtr<Control>> controlsToDestroy;
  std::unique_ptr<Graphics> graphics;
  Core::SmartPtr<CursorManager> cursorManager;
  Core::SmartPtr<Cursor> defaultCursor;
  Control* activeForm = nullptr;
  Control* selectedControl = nullptr;
  Control* focusedControl = nullptr;
  Control* pressedControl = nullptr;
  Control* hoverControl = nullptr;
  Control* formToFront = nullptr;
  Control* modalForm = nullptr;
  bool drawCursor = true;
  bool systemCursorShown = false;
  bool loading = false;
  // What the last update submitted, kept for a Render with no update before it.
  std::vector<Core::SmartPtr<Engine::ScreenObject>> lastSubmitted;
  bool submittedSinceRender = false;
};

}  // namespace GUI
