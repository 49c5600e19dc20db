#pragma once

#include <string>

#include "Vantrel_Game.h"

namespace Testing {

// A game that saves and loads a file of its save folder at once, as a
// request does at the start of a step, so that a test sees the game just
// as it was saved or loaded, with no step after.
class FileGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;
  bool SaveNow(const std::string& name) { return SaveGameFile(SavePath(name)); }
  bool LoadNow(const std::string& name) { return LoadGameFile(SavePath(name)); }

 private:
  static Core::String SavePath(const std::string& name) {
    return Vantrel::Game::GetDirectory() + "\\Saves\\" + name.c_str();
  }
};

}  // namespace Testing
