#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// The files of a folder opened or read since the last look, as inotify
// reports them: a test's proof that a file was never touched.
class OpenWatch {
 public:
  explicit OpenWatch(const std::filesystem::path& folder) : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (descriptor >= 0 && inotify_add_watch(descriptor, folder.c_str(), IN_OPEN | IN_ACCESS) < 0) {
      close(descriptor);
      descriptor = -1;
    }
  }
  ~OpenWatch() {
    if (descriptor >= 0) close(descriptor);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Works() const { return descriptor >= 0; }
  // One line per open or read, naming the file.
  std::string Opened() {
    std::string names;
    alignas(inotify_event) char events[4096];
    for (ssize_t read = 0; (read = ::read(descriptor, events, sizeof(events))) > 0;) {
      for (ssize_t at = 0; at < read;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        names += std::string(event->len ? event->name : "(the folder)") + "\n";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int descriptor;
};
