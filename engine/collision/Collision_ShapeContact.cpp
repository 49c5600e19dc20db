/*
 * Prepares, empties and serialises a contact record. Saving writes every point slot whatever the
 * count, so the layout doesn't depend on it, and loading must read in exactly that order.
 */
#include "Collision_ShapeContact.h"

#include "Core_File.h"

namespace Collision2D {

ShapeContact::ShapeContact() {
  myCircleUserId.fill(UnsetUserId);
  myLineSegmentUserId.fill(UnsetUserId);
}

void ShapeContact::ClearContacts() {
  myCircleUserId.fill(UnsetUserId);
  myLineSegmentUserId.fill(UnsetUserId);
  numberOfIntersectedPoints = 0;
}

void ShapeContact::Save(Core::File& file) const {
  COLLISION_C::Save(file);
  for (int k = 0; k < MaximumPoints; ++k) {
    contactPoint[k].Save(file);
    normal[k].Save(file);
    file.WriteValue(myCircleUserId[k]);
    file.WriteValue(myLineSegmentUserId[k]);
  }
  file.WriteValue(numberOfIntersectedPoints);
  file.WriteValue(userId);
}

bool ShapeContact::Load(Core::File& file) {
  ShapeContact loaded;
  // Fills a local, so a failed load leaves this record as it was.
  loaded.ReadHead(file);
  for (int k = 0; k < MaximumPoints; ++k) {
    loaded.contactPoint[k].Load(file);
    loaded.normal[k].Load(file);
    file.ReadValue(loaded.myCircleUserId[k]);
    file.ReadValue(loaded.myLineSegmentUserId[k]);
  }
  file.ReadValue(loaded.numberOfIntersectedPoints);
  file.ReadValue(loaded.userId);
  if (file.HasFailed()) return false;
  // The count bounds indexing into the four-slot arrays: 4 passes, 5 or -1 also marks the stream
  // failed, for callers that check only the file.
  if (loaded.numberOfIntersectedPoints < 0 || loaded.numberOfIntersectedPoints > MaximumPoints) {
    file.MarkFailed();
    return false;
  }
  *this = loaded;
  return true;
}

}  // namespace Collision2D
