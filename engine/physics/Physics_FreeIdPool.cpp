#include "Physics_FreeIdPool.h"

#include "Core_File.h"

namespace Physics2D {

void FreeIdPool::Save(Core::File& file) const {
  file.WriteValue(static_cast<std::int32_t>(ids.size()));
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) file.WriteValue(*id);
}

void FreeIdPool::Load(Core::File& file) {
  ids.clear();
  std::int32_t count = 0;
  if (!file.ReadCount(count, static_cast<int>(sizeof(std::int32_t)))) return;
  ids.resize(static_cast<std::size_t>(count));
  // The file lists the top first; the top is the back of the stack.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) file.ReadValue(*id);
  if (file.HasFailed()) ids.clear();
}

}  // namespace Physics2D
