#pragma once

#include <string>
#include <vector>

#include "MyGame_ContentRows.h"

class MyLevelFactory;

namespace Vantrel {
class Layer;
}

// The one recipe per kind that makes every object of the levels from its
// row. Each new object stays in a counted handle until its layer takes it,
// so an exception (an allocation failing) releases exactly what the object
// had made, puts its slot back to null and leaves the build.
namespace ContentRecipe {

// Whether collision objects, bodies, forces and joints are made: outside a
// network game, or on its server. Asked anew at every step that needs it;
// IsServer only once IsNetworkGame has answered true.
bool NetworkAllows();

// Test seam: what NetworkAllows asks in place of the game's network engine.
// Null puts the game's engine back.
struct NetworkQuestions {
  virtual ~NetworkQuestions() = default;
  virtual bool IsNetworkGame() = 0;
  virtual bool IsServer() = 0;
};
void SetNetworkQuestions(NetworkQuestions* questions);

// Test seam: where set, every call the recipe makes to build an object (its
// animations, the object and its collision object, their members, the slot
// and the layer) is appended by the called member's or made class's name,
// in the order made. Null stops it.
void SetCallLog(std::vector<std::string>* log);

// The rows of a layer in order into `layer`, the row at position i written
// to slot firstSlot + i.
void BuildLayer(MyLevelFactory& factory, Vantrel::Layer& layer, const Content::LayerTable& table, int firstSlot);

// Asks the network question once, joints or not (null for a layer without
// rows), and where it allows makes the table's joints in order on the
// bodies of the objects in their rows' slots.
void BuildJoints(const Content::LayerTable* table, int firstSlot);

// Test hook: the n-th allocation the recipe makes from now on (animations,
// objects, collision objects, forces, emitters) throws std::bad_alloc; 0
// turns it off. Allocations() gives how many the recipe has made since.
void FailAllocation(long long n);
long long Allocations();

}  // namespace ContentRecipe
