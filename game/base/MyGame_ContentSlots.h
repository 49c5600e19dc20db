#pragma once

#include <cstdint>

#include "Core_String.h"
#include "MyGame_LevelNames.h"

namespace Vantrel {
class GameObject;
class Level;
}  // namespace Vantrel

// One slot per object row of every level, over all levels: the build writes
// each new object into its row's slot, and a few play-time routines write
// the particle systems they make into a slot of their own. A slot holds no
// reference and never dangles: it answers only while its object is still in
// a layer of the level it was written for, and every slot goes back to null
// at each level change.
namespace ContentSlots {

constexpr int SlotCount = 604;
constexpr int LevelCount = LevelNames::Count;
constexpr int LayerCount = 3;

// Rows per level index and layer (HUD, "layer1", "layer2").
constexpr int RowCounts[LevelCount][LayerCount] = {
    {0, 12, 0},   // Menu
    {14, 30, 0},  // Level_1
    {11, 39, 0},  // Level_2
    {12, 28, 0},  // Level_3
    {13, 40, 0},  // Level_4
    {12, 24, 0},  // Intro
    {12, 30, 0},  // Level_5
    {0, 20, 0},   // LevelSelect
    {8, 22, 0},   // Opening
    {12, 27, 0},  // Level_7
    {12, 30, 0},  // Level_8
    {3, 1, 0},    // End
    {12, 39, 0},  // Level_9
    {4, 2, 0},    // AltEnd
    {12, 38, 0},  // Level_6
    {10, 20, 0},  // EndCredits
    {0, 9, 0},    // MainCredits
    {10, 36, 0},  // Level_10
};

// The first slot of a layer's rows: the layers follow one another in level
// index order, HUD first.
constexpr int FirstSlot(int level, int layer) {
  int slot = 0;
  for (int l = 0; l < level; ++l)
    for (int m = 0; m < LayerCount; ++m) slot += RowCounts[l][m];
  for (int m = 0; m < layer; ++m) slot += RowCounts[level][m];
  return slot;
}

constexpr int SlotsInUse() { return FirstSlot(LevelCount - 1, LayerCount); }
static_assert(SlotsInUse() == SlotCount, "one slot per row of every layer");

// The slots play-time code writes: Level_1's shell trail and shell flash
// (a shell's and the opening's), and Level_9's hinge blur (a blast on the
// hinge).
constexpr int ShellPS = FirstSlot(LevelNames::IndexOf("Level_1"), 1) + 28;
constexpr int ForceField = FirstSlot(LevelNames::IndexOf("Level_1"), 1) + 29;
constexpr int HingeEff = FirstSlot(LevelNames::IndexOf("Level_9"), 1) + 34;

// The level whose layers the slots' objects live in; null clears every slot.
void SetLevel(Vantrel::Level* level);
// Every slot back to null.
void Clear();
// Out-of-range slots are ignored.
void Write(int slot, Vantrel::GameObject* object);
// The slot's object while it is still in a layer of the slots' level; null
// (and the slot cleared) once it has left the world.
Vantrel::GameObject* Read(int slot);
// What the slot holds, unchecked: for tests that prove no slot is left
// naming anything. Never dereference it.
const Vantrel::GameObject* Peek(int slot);
// How many slots answer now.
int CountFilled();

}  // namespace ContentSlots
