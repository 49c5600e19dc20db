#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "OS_Path.h"
#include "ScopedEnvironment.h"

// A scratch copy of the game's folder: this test binary in "bin", the few
// files of Resources a case needs below "bin/Resources", links there that
// lead where the cases want, and a folder "outside" beside "bin" for the
// files that links lead out to. The copy of the binary, run from "bin", takes
// that folder for its own, as the engine finds Resources beside its
// executable; the built Resources folder stays as it is.
class ScratchGameFolder {
 public:
  // `variable` names the copy's folder to the run of the copy, so that its
  // cases know they run there; the scratch folder is `name` below the test's
  // temporary folder, made anew.
  ScratchGameFolder(const std::string& name, const char* variable)
      : home(std::filesystem::path(::testing::TempDir()) / name), variable(variable) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(Resources());
    std::filesystem::create_directories(home / OutsideName);
    std::filesystem::copy_file(Built() / OS::ExecutableName(), home / "bin" / OS::ExecutableName());
  }
  ~ScratchGameFolder() { std::filesystem::remove_all(home); }
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;

  static constexpr const char* OutsideName = "outside";

  std::filesystem::path Resources() const { return home / "bin" / "Resources"; }
  std::filesystem::path Outside() const { return home / OutsideName; }
  // The outside folder as the copy run from the scratch folder finds it.
  static std::filesystem::path OutsideOfCopy() {
    return std::filesystem::path(OS::ExecutableFolder()).parent_path() / OutsideName;
  }
  // The folder of the running binary, with the built Resources.
  static std::filesystem::path Built() { return OS::ExecutableFolder(); }

  // A file of the built Resources at the same place in the copy's.
  void CopyResource(const std::string& place) const {
    std::filesystem::create_directories((Resources() / place).parent_path());
    std::filesystem::copy_file(Built() / "Resources" / place, Resources() / place);
  }

  // A link at `place` below the copy's Resources to `target`: an "@" first
  // stands for the scratch folder ("@/outside/…" leads to Outside); any
  // other target is written as it is.
  void Link(const std::string& place, std::string target) const {
    if (!target.empty() && target[0] == '@') target = std::filesystem::canonical(home).string() + target.substr(1);
    std::filesystem::create_directories((Resources() / place).parent_path());
    std::filesystem::create_symlink(target, Resources() / place);
  }

  // Runs the copy's cases of `suite` from its folder: every case of the
  // suite must run there and pass. The copy is this binary, so the cases it
  // holds are counted here.
  void RunSuite(const std::string& suite) const {
    const int tests = CasesOf(suite);
    ASSERT_GT(tests, 0) << "no case of " << suite;
    const std::filesystem::path bin = std::filesystem::canonical(home / "bin");
    ScopedEnvironment environment;
    environment.Set(variable, bin.string());
    environment.Unset("GTEST_TOTAL_SHARDS");
    environment.Unset("GTEST_SHARD_INDEX");
    const std::filesystem::path output = home / "output.txt";
    const std::string command = "cd \"" + bin.string() + "\" && ./" + OS::ExecutableName() +
                                " --gtest_filter=" + suite + ".* > \"" + output.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    const std::string passed = std::to_string(tests) + (tests == 1 ? " test." : " tests.");
    EXPECT_NE(text.find("[  PASSED  ] " + passed), std::string::npos)
        << "every case ran from the copy:\n"
        << text;
  }

  // Whether this process is the copy run from the scratch folder that
  // `variable` names; any other run leaves the copy's cases alone.
  static bool IsCopyRun(const char* variable) {
    const char* scratch = std::getenv(variable);
    return scratch && OS::ExecutableFolder() == scratch;
  }

 private:
  // The cases of `suite` in this binary that a run of it runs: all but the
  // disabled ones.
  static int CasesOf(const std::string& suite) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const ::testing::TestSuite& cases = *unit.GetTestSuite(i);
      if (cases.name() == suite) return cases.total_test_count() - cases.disabled_test_count();
    }
    return 0;
  }

  std::filesystem::path home;
  const char* variable;
};
