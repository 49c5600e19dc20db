/*
 * Records a variable's present state before each change and undoes the records from the newest to
 * the oldest, so that a variable changed twice ends as it was before the first change.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Environment variables set or removed for a test, put back as they were
// when the scope ends.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry) {
      if (entry->set) {
        setenv(entry->name.c_str(), entry->value.c_str(), 1);
      } else {
        unsetenv(entry->name.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  struct Saved {
    std::string name;
    bool set;
    std::string value;
  };
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // An unset variable is recorded apart from one set to an empty text: the first is removed
    // again, the second set to "" again.
    saved.push_back({name, value != nullptr, value ? value : ""});
  }

  std::vector<Saved> saved;
};
