#pragma once

#include "MyGame_ContentRecipe.h"

namespace MyGameTest {

// Stands in for the game's network engine in the content recipe's question
// of whether collision, bodies and joints are made, for as long as it lives.
class NetworkAnswers : public ContentRecipe::NetworkQuestions {
 public:
  NetworkAnswers(bool networkGame, bool server) : networkGame(networkGame), server(server) {
    ContentRecipe::SetNetworkQuestions(this);
  }
  ~NetworkAnswers() override { ContentRecipe::SetNetworkQuestions(nullptr); }
  bool IsNetworkGame() override { return networkGame; }
  bool IsServer() override { return server; }

 private:
  bool networkGame;
  bool server;
};

}  // namespace MyGameTest
