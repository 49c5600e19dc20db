/*
 * Writes a collision object's kind code to a file, whatever its value.
 */
#include "Collision_MainCollisionObject.h"

#include "Core_File.h"

namespace Collision2D {

void MainCollisionObject::Save(Core::File& file) const { file.WriteValue(type); }

}  // namespace Collision2D
