#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core_Core.h"
#include "Core_SanitizerBuild.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"
#include "OS_Path.h"

#if defined(ZEPT_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Test fixtures write below ::testing::TempDir() under fixed names. Each run
// gets a folder of its own, so two binaries (or two checkouts) running at once
// never read each other's half-written files.
class PrivateTempDir {
 public:
  PrivateTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zept-test-XXXXXX";
    if (mkdtemp(pattern.data())) {
      folder = pattern;
      setenv("TEST_TMPDIR", (folder + "/").c_str(), 1);
    }
  }
  ~PrivateTempDir() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

 private:
  std::string folder;
};

}  // namespace

// Every test binary runs inside a started core, as the engine main routine does.
// The gl binaries open real windows under Xvfb; every other one runs headless.
// No test ever waits on a message box: reports go to standard error.
int main(int argc, char** argv) {
  const PrivateTempDir tempDir;
  ::testing::InitGoogleTest(&argc, argv);
  const bool display = EndsWith(OS::ExecutableName(), "_gl");
  OS::SelectBackend(display ? OS::BackendKind::Sdl : OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  int result = 0;
  {
    Core::CoreScope core;
    result = RUN_ALL_TESTS();
  }
#if defined(ZEPT_ADDRESS_SANITIZER)
  // Leaks are looked for now, not at exit: the exit handlers close the display
  // and Mesa unloads its driver, whose globals still point at what it keeps.
  // Checked after that, those blocks would read as leaked.
  __lsan_do_leak_check();
#endif
  return result;
}
