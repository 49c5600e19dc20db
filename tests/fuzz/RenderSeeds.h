#pragma once

// Valid scene-node records for the seed corpora: a small tree with a group,
// a transformation group, a sprite with its animations, a text and a plain node.

#include <initializer_list>
#include <vector>

#include "Engine_Group.h"
#include "Engine_Node.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "FuzzSupport.h"
#include "Renderer_TextureManager.h"

namespace Fuzz {

class SceneTree {
 public:
  SceneTree() {
    using namespace Engine;
    const std::vector<AnimationFrame> frames = {{0, 0, 0.1f}, {1, 0, 0.1f}, {2, 1, 0.25f}};
    // The sheet's file is missing; the cache gives the checkerboard and the
    // record carries the name.
    walk = ENGINE_NEW SpriteAnimation(Renderer::TextureManager::CreateTexture("missing_sheet.png", true), 32, 48,
                                      frames);
    walk->SetName("walk");
    walk->SetLoopStartingFrame(1);
    walk->SetLoopEndingFrame(2);
    idle = ENGINE_NEW SpriteAnimation(nullptr, 32, 48, {{0, 2, 1.0f}});
    idle->SetName("idle");
    sprite = ENGINE_NEW Sprite(Sprite::AnimationList{walk, idle});
    sprite->SetName("pusher");
    sprite->SetFlipHorizontal(true);
    text = ENGINE_NEW Text("Z.E.P.T.\tscore 10\n", false);
    text->SetName("title");
    leaf = ENGINE_NEW Node();
    leaf->SetName("marker");
    moved = ENGINE_NEW TransformationGroup();
    moved->SetName("moved");
    moved->AddChild(Core::SmartPtr<Node>(leaf));
    root = ENGINE_NEW Group();
    root->SetName("level");
    root->AddChild(Core::SmartPtr<Node>(sprite));
    root->AddChild(Core::SmartPtr<Node>(text));
    root->AddChild(Core::SmartPtr<Node>(moved));
  }

  // Every node, and the animations, in a list for seeding: the root first,
  // whose record holds the whole tree.
  std::vector<Core::Object*> Objects() const {
    return {root.Get(), moved.Get(), sprite.Get(), text.Get(), leaf.Get(), walk.Get(), idle.Get()};
  }

  // A node written on its own may name no parent: only the group reading a
  // node holds it. Call after the root's record is written.
  void Detach() {
    for (Engine::Node* node : std::initializer_list<Engine::Node*>{moved.Get(), sprite.Get(), text.Get(), leaf.Get()}) {
      node->SetParent(nullptr);
    }
  }

  Core::SmartPtr<Engine::SpriteAnimation> walk;
  Core::SmartPtr<Engine::SpriteAnimation> idle;
  Core::SmartPtr<Engine::Sprite> sprite;
  Core::SmartPtr<Engine::Text> text;
  Core::SmartPtr<Engine::Node> leaf;
  Core::SmartPtr<Engine::TransformationGroup> moved;
  Core::SmartPtr<Engine::Group> root;
};

}  // namespace Fuzz
