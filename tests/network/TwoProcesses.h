#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "NetworkTestSupport.h"

namespace NetTest {

// The ports a host hands its client: the game port it listens on and the
// broadcast port, free when chosen.
struct Ports {
  std::uint16_t game;
  std::uint16_t broadcast;
};

// How long the host runs while it waits for its client to exit: past every
// wait of the client's, each of them at most the shared bound.
constexpr std::chrono::milliseconds ClientExitBound = 5 * Testing::WaitBound;

// A client in a forked child, since one process has one active network game.
// The child waits for the host's ports, runs `main` and leaves with its
// answer. `main` sends its log through `out` and may signal the host with
// single bytes through `signal`, which the host reads without waiting.
class ClientProcess {
 public:
  using Main = std::function<int(const Ports& ports, int out, int signal)>;

  explicit ClientProcess(const Main& main) {
    int toChild[2];
    int fromChild[2];
    int signals[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0 || pipe(signals) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(toChild[1]);
      close(fromChild[0]);
      close(signals[0]);
      Ports ports{};
      const bool got = read(toChild[0], &ports, sizeof(ports)) == static_cast<ssize_t>(sizeof(ports));
      _exit(got ? main(ports, fromChild[1], signals[1]) : 1);
    }
    close(toChild[0]);
    close(fromChild[1]);
    close(signals[1]);
    portsOut = toChild[1];
    logIn = fromChild[0];
    signalIn = signals[0];
    fcntl(signalIn, F_SETFL, fcntl(signalIn, F_GETFL) | O_NONBLOCK);
  }
  ~ClientProcess() {
    for (int fd : {portsOut, logIn, signalIn}) {
      if (fd >= 0) close(fd);
    }
    if (pid > 0 && !exited) waitpid(pid, &status, 0);
  }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  bool Started() const { return pid > 0; }
  bool SendPorts(const Ports& ports) const {
    return write(portsOut, &ports, sizeof(ports)) == static_cast<ssize_t>(sizeof(ports));
  }
  // The next signal byte, or 0 while none is waiting.
  char TakeSignal() const {
    char byte = 0;
    return read(signalIn, &byte, 1) == 1 ? byte : 0;
  }
  bool HasExited() {
    if (!exited) exited = waitpid(pid, &status, WNOHANG) == pid;
    return exited;
  }
  // The child's log, once it has exited.
  std::string ReadLog() const {
    std::string log;
    char buffer[4096];
    for (ssize_t got; (got = read(logIn, buffer, sizeof(buffer))) > 0;) log.append(buffer, static_cast<std::size_t>(got));
    return log;
  }
  bool ExitedCleanly() const { return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  int Status() const { return status; }

 private:
  pid_t pid = -1;
  int portsOut = -1;
  int logIn = -1;
  int signalIn = -1;
  int status = -1;
  bool exited = false;
};

// Writes a whole log to the host; 0 when it all went.
inline int SendLog(int out, const std::string& log) {
  return write(out, log.data(), log.size()) == static_cast<ssize_t>(log.size()) ? 0 : 4;
}

}  // namespace NetTest
