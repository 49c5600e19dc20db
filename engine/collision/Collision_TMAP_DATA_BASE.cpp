/*
 * Puts the five fields of a contact entry on file and reads them back in the same order. Write and
 * Read are the part derived records share, and loading goes through a temporary so a failed read
 * changes nothing.
 */
#include "Collision_TMAP_DATA_BASE.h"

#include "Core_File.h"

namespace Collision2D {

void TMAP_DATA_BASE::Write(Core::File& file) const {
  file.WriteValue(id);
  file.WriteValue(cellX);
  file.WriteValue(cellY);
  file.WriteValue(collisionSide);
  file.WriteValue(hotSpotIndex);
}

void TMAP_DATA_BASE::Read(Core::File& file) {
  file.ReadValue(id);
  file.ReadValue(cellX);
  file.ReadValue(cellY);
  file.ReadValue(collisionSide);
  file.ReadValue(hotSpotIndex);
}

void TMAP_DATA_BASE::Save(Core::File& file) const { Write(file); }

bool TMAP_DATA_BASE::Load(Core::File& file) {
  TMAP_DATA_BASE loaded;
  loaded.Read(file);
  if (file.HasFailed()) return false;
  *this = loaded;
  return true;
}

}  // namespace Collision2D
