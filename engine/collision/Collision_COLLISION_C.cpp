/*
 * Writes and reads the common head of a contact record in one fixed field order. Loading goes
 * through a scratch record that is assigned over the target only once the stream reports no
 * failure.
 */
#include "Collision_COLLISION_C.h"

#include "Core_File.h"

namespace Collision2D {

void COLLISION_C::Save(Core::File& file) const {
  file.WriteValue(id);
  contactPosition.Save(file);
  file.WriteValue(contactOrientation);
  file.WriteValue(penetrationDistance);
}

void COLLISION_C::ReadHead(Core::File& file) {
  file.ReadValue(id);
  contactPosition.Load(file);
  file.ReadValue(contactOrientation);
  file.ReadValue(penetrationDistance);
  owner = nullptr;
}

bool COLLISION_C::Load(Core::File& file) {
  COLLISION_C loaded;
  loaded.ReadHead(file);
  if (file.HasFailed()) return false;
  *this = loaded;
  return true;
}

}  // namespace Collision2D
