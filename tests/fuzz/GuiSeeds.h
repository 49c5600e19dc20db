#pragma once

// GUI records for the object-stream target: a control tree on its own, and
// whole HUD records (top-level controls with children, a modal one, a
// pending destroy, the tracked roles, the drawing state and the cursors).

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Gui_Control.h"
#include "Gui_HUD.h"

namespace Fuzz {

// A top-level control holding a row of children, one of them no tab stop and
// one holding a child of its own.
inline Core::SmartPtr<GUI::Control> GuiTree(const std::string& prefix) {
  Core::SmartPtr<GUI::Control> root(ENGINE_NEW GUI::Control(Math::Point2D(40, 50), 300, 200));
  root->SetName((prefix + "root").c_str());
  for (int i = 0; i < 3; ++i) {
    Core::SmartPtr<GUI::Control> child(
        ENGINE_NEW GUI::Control(Math::Point2D(10.0f + 60.0f * static_cast<float>(i), 10), 50, 30));
    child->SetName((prefix + "child" + std::to_string(i)).c_str());
    child->SetText("Text");
    child->SetTabIndex(i);
    root->AddControl(child);
  }
  root->GetControl(1)->SetTabStop(false);
  root->GetControl(2)->SetClipMode(1);
  root->GetControl(2)->AddControl(Core::SmartPtr<GUI::Control>(ENGINE_NEW GUI::Control(Math::Point2D(2, 2), 8, 8)));
  return root;
}

inline Bytes ControlTreeRecord() {
  const Core::SmartPtr<GUI::Control> tree = GuiTree("");
  return ObjectRecord(tree.Get());
}

// The HUD's own record, after a few steps so the roles are held.
inline Bytes HudRecord() {
  auto hud = std::make_unique<GUI::HUD>();
  hud->AddForm(GuiTree("a_"));
  Core::SmartPtr<GUI::Control> modal = GuiTree("b_");
  hud->AddForm(modal);
  hud->SetModalForm(modal.Get());
  for (int step = 0; step < 2; ++step) hud->Update(1.0f / 60.0f);
  modal->GetControl(0)->Destroy();
  Core::MemoryFile file;
  hud->Save(file);
  return BytesOf(file);
}

}  // namespace Fuzz
