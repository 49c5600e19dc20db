#pragma once

// Level changes more than one screen asks for.
namespace LevelRequests {

// The first test chamber, "Level_1", from the next step on.
void StartLevel1();

}  // namespace LevelRequests
