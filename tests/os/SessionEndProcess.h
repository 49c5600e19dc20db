#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OS_Path.h"
#include "RealTimeWait.h"

// Xlib's connection, as its header names it.
struct _XDisplay;

// Programs of the session-end tests' own, on X servers of their own, asked
// to end as a desktop session asks: the processes, the servers, another
// client on the display, and the home folder each program runs in.
namespace SessionEnd {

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
  // error goes to `errors` when given, and descriptor `keep` stays open. The
  // termination signals are the system's defaults in the child, whatever
  // this process was started with.
  void Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const fs::path& errors = {}, int keep = -1) {
    pid = fork();
    if (pid != 0) return;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::signal(number, SIG_DFL);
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
  // A process that only works, for ever, as a busy machine's other programs
  // do: it never returns here.
  void Spin() {
    pid = fork();
    if (pid != 0) return;
    for (volatile unsigned long turns = 0;; turns = turns + 1) {
    }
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

std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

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
  std::ifstream in(path, std::ios::binary);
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

// Another program on the game's display, as a window manager, a session
// manager or xdotool is. Its calls are Xlib's, made in a file of their own
// (SessionEndProcess_gl.cpp): Xlib's macros (None, Status, Bool) would
// rename the engine's own words in every file that came after them.
class OtherClient {
 public:
  // A window's id on the display.
  using WindowId = unsigned long;

  explicit OtherClient(const std::string& name);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // The mapped top-level window that process `pid` names as its own
  // (_NET_WM_PID, which SDL sets), or 0.
  WindowId WindowOf(pid_t pid);
  // Whether the window shows anything but black: its program has drawn.
  bool ShowsAPicture(WindowId window);
  void Destroy(WindowId window);
  // The server closes the connection of the program that made the window.
  void KillOwner(WindowId window);

 private:
  long PidOf(WindowId window, unsigned long pidAtom);

  ::_XDisplay* display;
};

// What a program of this binary's own is told, and what it leaves, in a
// folder of the test's: it says "ready" there once it runs its passes.
constexpr const char* FolderVariable = "ZEPT_SESSION_END_FOLDER";

// Between two looks at the game's picture, read whole from the display.
constexpr std::chrono::milliseconds PicturePause{20};

// A home folder of the test's own for the program it starts.
class SessionEndFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("zept session end " + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }

  // Starts `test`, a disabled test of this binary, as a program of its own
  // on `display`, and waits until it says it is ready or ends.
  void StartTest(const char* test, const std::string& display, const std::vector<std::string>& extra = {}) {
    child.Start({(fs::path(OS::ExecutableFolder()) / OS::ExecutableName()).string(), "--gtest_also_run_disabled_tests",
                 std::string("--gtest_filter=") + test},
                Environment(display, extra), errors());
    Testing::WaitUntil([&] { return fs::exists(home / "ready") || child.Ended(); });
  }
  // Starts the game on `display` and waits until it runs its passes: its
  // first pass makes its progress folder, then puts its window full screen
  // and draws. An end that comes while SDL still waits on the display for a
  // change it asked of the window (full screen) is the watchdog's to end.
  void StartGame(const std::string& display, const std::vector<std::string>& extra = {}) {
    child.Start({(fs::path(OS::ExecutableFolder()) / "zept").string()}, Environment(display, extra), errors());
    OtherClient other(display);
    Testing::StepUntil([] {},
                       [&] {
                         const OtherClient::WindowId window = fs::exists(saves()) ? other.WindowOf(child.Pid()) : 0;
                         return (window != 0 && other.ShowsAPicture(window)) || child.Ended();
                       },
                       Testing::WaitBound, PicturePause);
  }

  fs::path errors() const { return home / "stderr.txt"; }
  fs::path saves() const { return home / "Documents" / "ZEPT_Saves"; }

  fs::path home;
  Child child;

 private:
  std::vector<std::string> Environment(const std::string& display, const std::vector<std::string>& extra) const {
    std::vector<std::string> environment{"DISPLAY=" + display, "HOME=" + home.string(),
                                         "XDG_CONFIG_HOME=" + (home / "config").string(),
                                         "XDG_DATA_HOME=" + (home / "data").string(),
                                         std::string(FolderVariable) + "=" + home.string()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
  }
};

}  // namespace SessionEnd
