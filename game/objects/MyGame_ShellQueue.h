#pragma once

#include <cstdint>
#include <vector>

class BulletClass;

// The queue of live shells, oldest first, that the player's arm keeps. The
// arm appends what it fires; the shells take themselves out (by pointer,
// never by position) when they detonate, dissipate or leave the world, so
// every entry is a shell still in a layer. The queue owns nothing.
//
// The arm is a ShellQueue: a shell reaches the queue as the object named
// "arm" that is one, and so knows this file and never the arm's.
class ShellQueue {
 public:
  // 0-based place of the shell, -1 when it is not queued.
  std::int32_t IndexOfShell(const BulletClass* shell) const;
  bool IsFrontShell(const BulletClass* shell) const;
  // False when the shell was not queued.
  bool RemoveShell(const BulletClass* shell);

  std::vector<BulletClass*> liveShells;
  // Set by the shell a right click detonates and cleared as each of the
  // arm's updates begins (the arm updates before the shells it fired): one
  // click detonates one shell, also when a middle click in the same step
  // hands the front of the queue to the next stuck shell.
  std::uint8_t detonatedThisStep = 0;

 protected:
  ShellQueue() = default;
  // A queue names shells of one arm: a copy of the arm starts with a new one.
  ShellQueue(const ShellQueue&) = delete;
  ShellQueue& operator=(const ShellQueue&) = delete;
  // Virtual so a shell can go from the queue it found to the arm's sprite.
  virtual ~ShellQueue() = default;
};
