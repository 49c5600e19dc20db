#pragma once

// Scripts of owners whose state lies in their managed objects, shared by
// the saved-game tests and fuzz targets.
namespace Testing {

// Keeps a copy of itself, made by its constructor, under "kept"; the copy's
// own script, told so by "OnClone", makes none.
constexpr const char* KeepsACopyOfItself = R"lua(
function OnClone() copied = true end
function Constructor()
  if copied then return end
  kept = self:Clone()
  kept:SetName('kept')
  self:AddManagedObject(kept, 'kept')
end
)lua";

// Manages the layer it is in when it has one as its constructor runs, which
// is only when a record is read into it, and whatever "Manage" hands it.
constexpr const char* ManagesItsLayer = R"lua(
function Constructor()
  local layer = self:GetLayer()
  if layer then self:AddManagedObject(layer, 'kept') end
end
function Manage(object) self:AddManagedObject(object, 'kept') end
)lua";

}  // namespace Testing
