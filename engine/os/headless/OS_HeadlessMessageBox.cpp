/*
 * Provides the one shared headless message box system.
 */
#include "OS_HeadlessMessageBox.h"

namespace OS {

HeadlessMessageBoxSystem& GetHeadlessMessageBoxSystem() {
  static HeadlessMessageBoxSystem system;
  return system;
}

}  // namespace OS
