#pragma once

#include <vector>

#include "Core_Object.h"

namespace Vantrel {

// What a game object's network component is made of: one list, empty until
// networked objects carry components.
class QelComponentManager : public Core::Object {
 public:
  const std::vector<Core::SmartPtr<Core::Object>>& GetComponents() const { return components; }

 private:
  std::vector<Core::SmartPtr<Core::Object>> components;
};

}  // namespace Vantrel
