#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OS_Path.h"
#include "PAL_Window.h"
#include "RealTimeWait.h"

namespace {

namespace fs = std::filesystem;

// A child process of the test's own, ended by its PID alone (never by name:
// other servers and games run beside this one) if the test leaves it running.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Runs `arguments` with `environment` added to this process's; standard
  // error goes to `errors` when given, and descriptor `keep` stays open.
  void Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const fs::path& errors = {}, int keep = -1) {
    pid = fork();
    if (pid != 0) return;
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    const int stderrTarget = errors.empty() ? quiet : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(stderrTarget, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // True once the process has ended, its status in `status`.
  bool Ended(int* status = nullptr) {
    int ended = 0;
    if (pid <= 0 || waitpid(pid, &ended, WNOHANG) != pid) return pid <= 0;
    pid = -1;
    if (status) *status = ended;
    return true;
  }
  // Within the shared bound.
  bool WaitEnded(int* status = nullptr) {
    return Testing::WaitUntil([&] { return Ended(status); });
  }
  pid_t Pid() const { return pid; }

 private:
  pid_t pid = -1;
};

// The display number Xvfb writes to its -displayfd, or -1 when the pipe ends
// first or no line comes within the shared bound.
int ReadDisplayNumber(int fd) {
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string text;
  bool whole = false;
  // Reads what has come; true once the line is whole or the pipe has ended.
  const auto ended = [&] {
    char c = 0;
    ssize_t got = 0;
    while ((got = read(fd, &c, 1)) == 1 && c != '\n') text += c;
    whole = got == 1;
    return got >= 0;
  };
  return Testing::WaitUntil(ended) && whole && !text.empty() ? std::atoi(text.c_str()) : -1;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An X server of the test's own, which the test ends as a session's log-out does.
class OwnServer {
 public:
  OwnServer() {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return;
    server.Start({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1024x768x24", "-nolisten",
                  "tcp", "-noreset"},
                 {}, {}, displayPipe[1]);
    close(displayPipe[1]);
    display = ReadDisplayNumber(displayPipe[0]);
    close(displayPipe[0]);
  }
  // ":N", or empty when the server did not start.
  std::string Display() const { return display < 0 ? "" : ":" + std::to_string(display); }
  bool End() { return kill(server.Pid(), SIGTERM) == 0 && server.WaitEnded(); }

 private:
  Child server;
  int display = -1;
};

// Set in the watched process that the test below starts: the file it makes
// once its window is up.
constexpr const char* WatchedReadyVariable = "ZEPT_DISPLAY_LOSS_READY";

// The game on an X server of the test's own; once its first pass has made
// its progress folder, the server ends (as it does when the session it
// served logs out). The game must end with a line saying why: ending in
// exit() alone leaves it hanging in SDL's shutdown over the dead connection.
// A hang is ended by its PID afterwards.
TEST(DisplayLoss, TheGameEndsWithItsLineWhenItsXServerEnds) {
  const fs::path game = fs::path(OS::ExecutableFolder()) / "zept";
  ASSERT_TRUE(fs::exists(game)) << game;
  const fs::path home = fs::temp_directory_path() / ("zept display loss " + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path errors = home / "stderr.txt";

  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";

  Child player;
  player.Start({game.string()},
               {"DISPLAY=" + server.Display(), "HOME=" + home.string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "data").string(),
                "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"},
               errors);
  const fs::path progress = home / "Documents" / "ZEPT_Saves";
  Testing::WaitUntil([&] { return fs::exists(progress) || player.Ended(); });
  ASSERT_TRUE(fs::exists(progress)) << "the game did not start: " << ReadText(errors);
  ASSERT_FALSE(player.Ended()) << ReadText(errors);

  ASSERT_TRUE(server.End());
  int status = 0;
  EXPECT_TRUE(player.WaitEnded(&status)) << "the game outlived its display";
  const std::string ending = WIFSIGNALED(status) ? " ended by signal " + std::to_string(WTERMSIG(status))
                                                  : " exit status " + std::to_string(WEXITSTATUS(status));
  EXPECT_NE(ReadText(errors).find("the connection to the display was lost"), std::string::npos)
      << ReadText(errors) << ending;
  fs::remove_all(home);
}

// The process the test below watches, run by it alone: a window on the test's
// X server, and then a main thread that waits and never calls the display
// again, as the game's does while it builds a level.
TEST(DisplayLoss, DISABLED_WatchedProcessWaitsAwayFromTheDisplay) {
  const char* ready = std::getenv(WatchedReadyVariable);
  ASSERT_NE(ready, nullptr);
  PAL::Window window(320, 240);
  window.SetVisible(true);
  PAL::PumpMessages();
  std::ofstream(ready) << "shown\n";
  for (;;) pause();
}

// A process whose main thread makes no call to the display ends, with its
// line, once its X server ends: the connection is watched on a thread of its
// own, whatever the main thread is doing, and however long the main thread
// would take to meet the lost connection itself.
TEST(DisplayLoss, AProcessAwayFromTheDisplayEndsWithItsLineWhenItsXServerEnds) {
  const fs::path home = fs::temp_directory_path() / ("zept display watch " + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path errors = home / "stderr.txt";
  const fs::path ready = home / "ready";

  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const fs::path self = fs::path(OS::ExecutableFolder()) / OS::ExecutableName();
  Child watched;
  watched.Start({self.string(), "--gtest_also_run_disabled_tests",
                 "--gtest_filter=DisplayLoss.DISABLED_WatchedProcessWaitsAwayFromTheDisplay"},
                {"DISPLAY=" + server.Display(), std::string(WatchedReadyVariable) + "=" + ready.string(),
                 "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"},
                errors);
  ASSERT_TRUE(Testing::WaitUntil([&] { return fs::exists(ready) || watched.Ended(); })) << ReadText(errors);
  ASSERT_FALSE(watched.Ended()) << "the watched process did not show its window: " << ReadText(errors);

  ASSERT_TRUE(server.End());
  EXPECT_TRUE(watched.WaitEnded()) << "the process outlived its display";
  EXPECT_NE(ReadText(errors).find("the connection to the display was lost"), std::string::npos) << ReadText(errors);
  fs::remove_all(home);
}

}  // namespace
