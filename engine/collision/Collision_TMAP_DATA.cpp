/*
 * Writes and reads one contact entry field by field in a fixed order, the base part first,
 * replacing the target only after a complete read.
 */
#include "Collision_TMAP_DATA.h"

#include "Core_File.h"

namespace Collision2D {

void TMAP_DATA::Save(Core::File& file) const {
  Write(file);
  position.Save(file);
  normal.Save(file);
  file.WriteValue(zAngle);
}

bool TMAP_DATA::Load(Core::File& file) {
  TMAP_DATA loaded;
  loaded.Read(file);
  loaded.position.Load(file);
  loaded.normal.Load(file);
  file.ReadValue(loaded.zAngle);
  if (file.HasFailed()) return false;
  *this = loaded;
  return true;
}

}  // namespace Collision2D
