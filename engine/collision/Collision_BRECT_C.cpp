/*
 * Writes a contact record and reads it back field by field in the same order, so both sides must
 * change together.
 */
#include "Collision_BRECT_C.h"

#include "Core_File.h"

namespace Collision2D {

void BRECT_C::Save(Core::File& file) const {
  file.WriteValue(id);
  rectangleIntersection.Save(file);
  contactPosition.Save(file);
  file.WriteValue(contactOrientation);
}

bool BRECT_C::Load(Core::File& file) {
  // Reads fill a temporary, so a failure midway cannot leave this record half overwritten.
  BRECT_C loaded;
  file.ReadValue(loaded.id);
  loaded.rectangleIntersection.Load(file);
  loaded.contactPosition.Load(file);
  file.ReadValue(loaded.contactOrientation);
  if (file.HasFailed()) return false;
  *this = loaded;
  return true;
}

}  // namespace Collision2D
