#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "Engine_RenderingApplication.h"
#include "OS_MessageBox.h"
#include "OS_Path.h"
#include "RealTimeWait.h"

// Last: Xlib's macros (None, Status, Bool) would rename the engine's own words.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
// manager or xdotool is.
class OtherClient {
 public:
  // Errors are the game's business here: a window that goes away between
  // two of the test's requests must not end the test (Xlib's default).
  explicit OtherClient(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~OtherClient() {
    if (display) XCloseDisplay(display);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // The mapped top-level window that process `pid` names as its own
  // (_NET_WM_PID, which SDL sets), or 0.
  Window WindowOf(pid_t pid) {
    if (!display) return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (pidAtom == None || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state != IsUnmapped &&
          PidOf(children[i], pidAtom) == pid) {
        found = children[i];
      }
    }
    if (children) XFree(children);
    return found;
  }
  // Whether the window shows anything but black: its program has drawn.
  bool ShowsAPicture(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool drawn = false;
    for (int y = 0; y < attributes.height && !drawn; y += 4) {
      for (int x = 0; x < attributes.width && !drawn; x += 4) drawn = XGetPixel(image, x, y) != 0;
    }
    XDestroyImage(image);
    return drawn;
  }
  void Destroy(Window window) {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  // The server closes the connection of the program that made the window.
  void KillOwner(Window window) {
    XKillClient(display, window);
    XSync(display, False);
  }

 private:
  long PidOf(Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items == 1) {
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
  }

  Display* display;
};

// What the engine process below is told, and what it leaves, in a folder of
// the test's.
constexpr const char* FolderVariable = "ZEPT_SESSION_END_FOLDER";
constexpr const char* StuckVariable = "ZEPT_SESSION_END_STUCK";
// A grace no machine's ordered exit reaches: where the test watches the
// ordered exit, the watchdog is out of its reach.
constexpr const char* GraceOutOfReach = "ZEPT_END_GRACE_MS=3600000";
constexpr const char* ExitBoxText = "the exit's own box";

// Between two looks at the game's picture, read whole from the display.
constexpr std::chrono::milliseconds PicturePause{20};

void Append(const fs::path& file, const std::string& line) { std::ofstream(file, std::ios::app) << line << '\n'; }

// The game's shape in small: a full-screen rendering application that draws
// every pass (its picture copied to the window, the swap that meets a window
// gone), runs its exit's hooks in Shutdown and shows a box there. Once it
// has drawn twice it says so; told to be stuck, its main thread then waits
// for ever inside a pass, as one that builds a level for long.
class WatchedApplication : public Engine::RenderingApplication {
 public:
  WatchedApplication()
      : RenderingApplication(Settings{320, 240, 60, 0, 1, 0}),
        folder(std::getenv(FolderVariable)),
        stuck(std::getenv(StuckVariable) != nullptr) {}

  void EndFrame() override {
    RenderingApplication::EndFrame();
    if (++passes != 2) return;
    std::ofstream(folder / "ready") << "drawn\n";
    if (!stuck) return;
    for (;;) pause();
  }
  void Shutdown() override {
    Append(folder / "log", "shut down");
    OS::MessageBoxRequest box;
    box.caption = "Session end";
    box.text = ExitBoxText;
    OS::ShowMessageBox(box);
  }

  static Core::SmartPtr<Engine::Application> Create(const char*) {
    return Core::SmartPtr<Engine::Application>(ENGINE_NEW WatchedApplication());
  }

 private:
  fs::path folder;
  bool stuck;
  int passes = 0;
};

// The process the tests below start, run by them alone: the engine's main
// routine over the application above, as the game's main runs it, with the
// game's own message boxes.
TEST(SessionEnd, DISABLED_EngineRunsUntilItIsEnded) {
  ASSERT_NE(std::getenv(FolderVariable), nullptr);
  OS::SetMessageBoxReporter(nullptr);
  const int returned = Engine::RunMainRoutine("", &WatchedApplication::Create);
  Append(fs::path(std::getenv(FolderVariable)) / "log", "returned " + std::to_string(returned));
}

enum class Program { Engine, Game };
enum class Ending { WindowDestroyed, ConnectionKilled, ServerEnds, Terminate, Interrupt, HangUp };

struct EndCase {
  const char* name;
  Program program;
  Ending ending;
  // Said on standard error, or null for a line of none.
  const char* line;
};

constexpr const char* WindowLine = "the window was destroyed by another program";
constexpr const char* DisplayLine = "the connection to the display was lost";

// Every way a session ends a game that a close does not: each ends it as a
// close does, its exit's hooks run, main returns 0 and nothing waits for an
// answer. The game's own rows keep its progress files as they were.
const EndCase EndCases[] = {
    {"WindowDestroyedByAnotherProgram", Program::Engine, Ending::WindowDestroyed, WindowLine},
    {"ConnectionKilled", Program::Engine, Ending::ConnectionKilled, DisplayLine},
    {"ServerEnds", Program::Engine, Ending::ServerEnds, DisplayLine},
    {"Terminate", Program::Engine, Ending::Terminate, nullptr},
    {"Interrupt", Program::Engine, Ending::Interrupt, nullptr},
    {"HangUp", Program::Engine, Ending::HangUp, nullptr},
    {"GameWindowDestroyedByAnotherProgram", Program::Game, Ending::WindowDestroyed, WindowLine},
    {"GameServerEnds", Program::Game, Ending::ServerEnds, DisplayLine},
    {"GameHangUp", Program::Game, Ending::HangUp, nullptr},
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

int SignalOf(Ending ending) {
  switch (ending) {
    case Ending::Terminate:
      return SIGTERM;
    case Ending::Interrupt:
      return SIGINT;
    case Ending::HangUp:
      return SIGHUP;
    default:
      return 0;
  }
}

// Ends the display server, or sends the program the ending's signal.
bool AskToEnd(OwnServer& server, pid_t program, Ending ending) {
  if (ending == Ending::ServerEnds) return server.End();
  return kill(program, SignalOf(ending)) == 0;
}

// Ten little-endian int32 per file, as the game keeps them; values the game
// writes back as it read them.
void SeedProgress(const fs::path& saves) {
  fs::create_directories(saves);
  for (const char* name : {"spl.txt", "spi.txt"}) {
    std::string bytes;
    for (std::int32_t value : {1, 0, 1, 7, 0, 0, 1, 0, 0, 1}) {
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    std::ofstream(saves / name, std::ios::binary) << bytes;
  }
}

// A home folder of the test's own for the program it starts.
class SessionEndFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("zept session end " + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }

  // Starts the program on `display` and waits until it runs its passes: the
  // engine's process says so once it has drawn twice; the game's first pass
  // makes its progress folder, then puts its window full screen and draws.
  // An end that comes while SDL still waits on the display for a change it
  // asked of the window (full screen) is the watchdog's to end.
  void Start(Program program, const std::string& display, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> environment{"DISPLAY=" + display, "HOME=" + home.string(),
                                         "XDG_CONFIG_HOME=" + (home / "config").string(),
                                         "XDG_DATA_HOME=" + (home / "data").string(),
                                         std::string(FolderVariable) + "=" + home.string()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    const fs::path bin = OS::ExecutableFolder();
    if (program == Program::Game) {
      child.Start({(bin / "zept").string()}, environment, errors());
    } else {
      child.Start({(bin / OS::ExecutableName()).string(), "--gtest_also_run_disabled_tests",
                   "--gtest_filter=SessionEnd.DISABLED_EngineRunsUntilItIsEnded"},
                  environment, errors());
    }
    if (program == Program::Engine) {
      Testing::WaitUntil([&] { return fs::exists(home / "ready") || child.Ended(); });
      return;
    }
    OtherClient other(display);
    Testing::StepUntil([] {},
                       [&] {
                         const Window window = fs::exists(saves()) ? other.WindowOf(child.Pid()) : 0;
                         return (window != 0 && other.ShowsAPicture(window)) || child.Ended();
                       },
                       Testing::WaitBound, PicturePause);
  }

  fs::path errors() const { return home / "stderr.txt"; }
  fs::path saves() const { return home / "Documents" / "ZEPT_Saves"; }

  fs::path home;
  Child child;
};

class SessionEndTest : public SessionEndFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEndTest, EndsAsACloseDoes) {
  const EndCase& end = GetParam();
  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  Start(end.program, server.Display(), {GraceOutOfReach});
  ASSERT_FALSE(child.Ended()) << "it did not start: " << ReadText(errors());
  // The game reads its progress in its first pass and writes it only as a
  // level is finished or reset: the files stay as they are through its end.
  if (end.program == Program::Game) SeedProgress(saves());
  const std::string progress = ReadText(saves() / "spl.txt") + ReadText(saves() / "spi.txt");

  if (end.ending == Ending::WindowDestroyed || end.ending == Ending::ConnectionKilled) {
    OtherClient other(server.Display());
    Window window = 0;
    ASSERT_TRUE(Testing::WaitUntil([&] { return (window = other.WindowOf(child.Pid())) != 0; }))
        << "no window of its own on the display";
    if (end.ending == Ending::WindowDestroyed) {
      other.Destroy(window);
    } else {
      other.KillOwner(window);
    }
  } else {
    ASSERT_TRUE(AskToEnd(server, child.Pid(), end.ending));
  }

  int status = 0;
  ASSERT_TRUE(child.WaitEnded(&status)) << "it outlived its end: " << ReadText(errors());
  const std::string said = ReadText(errors());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << said;
  if (end.line) {
    ASSERT_NE(said.find(end.line), std::string::npos) << said;
  }
  if (end.program == Program::Engine) {
    ASSERT_EQ(ReadText(home / "log"), "shut down\nreturned 0\n") << said;
    ASSERT_NE(said.find(ExitBoxText), std::string::npos) << "the exit's box was not said\n" << said;
  } else {
    ASSERT_EQ(ReadText(saves() / "spl.txt") + ReadText(saves() / "spi.txt"), progress);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndTest, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

struct StuckCase {
  const char* name;
  Ending ending;
  int status;
  // Said before the watchdog's line, or null for a line of none.
  const char* line;
};

// A main thread that never comes back to its loop (a pass stuck in a wait,
// a level built for long, a call into the display that waits for ever) ends
// all the same, the grace after it is asked to: by the watchdog, with its
// line, with the status of what asked. Nothing else can end it, so no
// machine's pace decides which limit comes first.
const StuckCase StuckCases[] = {
    {"Terminate", Ending::Terminate, 128 + SIGTERM, nullptr},
    {"HangUp", Ending::HangUp, 128 + SIGHUP, nullptr},
    {"ServerEnds", Ending::ServerEnds, 1, DisplayLine},
};

void PrintTo(const StuckCase& end, std::ostream* out) { *out << end.name; }

class StuckEndTest : public SessionEndFixture, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckEndTest, EndsByTheWatchdog) {
  const StuckCase& end = GetParam();
  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  Start(Program::Engine, server.Display(), {std::string(StuckVariable) + "=1"});
  ASSERT_FALSE(child.Ended()) << "it did not start: " << ReadText(errors());
  ASSERT_TRUE(AskToEnd(server, child.Pid(), end.ending));

  int status = 0;
  ASSERT_TRUE(child.WaitEnded(&status)) << "it outlived its end: " << ReadText(errors());
  const std::string said = ReadText(errors());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == end.status) << DescribeStatus(status) << "\n" << said;
  ASSERT_NE(said.find("did not end within"), std::string::npos) << said;
  if (end.line) {
    ASSERT_NE(said.find(end.line), std::string::npos) << said;
  }
  ASSERT_FALSE(fs::exists(home / "log")) << "the stuck pass went on: " << ReadText(home / "log");
}

INSTANTIATE_TEST_SUITE_P(Stuck, StuckEndTest, ::testing::ValuesIn(StuckCases),
                         [](const ::testing::TestParamInfo<StuckCase>& info) { return info.param.name; });

}  // namespace
