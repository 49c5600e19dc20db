#pragma once

#include "Core_Object.h"

namespace Engine {

class Node;

// Drives a node from outside the node's own update: the node calls Update on
// each of its controllers every step. The target is not counted; the node
// owns its controllers and detaches them as it goes.
class Controller : public Core::Object {
 public:
  Controller* Clone() const override = 0;

  // Null detaches the controller.
  void SetTarget(Node* node) {
    target = node;
    OnSetTarget(node);
  }
  Node* GetTarget() const { return target; }

  virtual void OnSetTarget(Node*) {}
  virtual void Update(float dt) = 0;

 private:
  Node* target = nullptr;
};

}  // namespace Engine
