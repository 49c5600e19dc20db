/*
 * Turns a level index into a built level and a level name into its index, both through one name
 * table. Each build refills the shared collision actor array before the index is checked. The
 * reset only nulls that array and deletes nothing.
 */
#include "MyGame_MyLevelFactory.h"

#include "MyGame_CollisionShapeLibrary.h"
#include "MyGame_StandInGame.h"
#include "Vantrel_Game.h"
#include "Vantrel_Level.h"

// A name's position is its index: "Level_6" is 14 and "Level_10" is 17, so reordering entries
// changes which level a number builds.
const char* const MyLevelFactory::levelNames[LevelCount] = {
    "Menu",    "Level_1", "Level_2", "Level_3", "Level_4", "Intro",   "Level_5",    "LevelSelect", "Opening",
    "Level_7", "Level_8", "End",     "Level_9", "AltEnd",  "Level_6", "EndCredits", "MainCredits", "Level_10",
};

Vantrel::Level* MyLevelFactory::CreateLevel(std::uint32_t index) {
  CreateCollisionActors();
  if (index >= LevelCount) return nullptr;
  return MyGame::StandInLevel::Build(levelNames[index]);
}

void MyLevelFactory::ResetLevelObjects() {
  for (Collision2D::CollisionActor*& entry : collisionActors) entry = nullptr;
}

bool MyLevelFactory::GetLevelIndex(const Core::String& name, int* index) {
  for (std::uint32_t i = 0; i < LevelCount; ++i) {
    if (name == levelNames[i]) {
      *index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void MyLevelFactory::CreateCollisionActors() {
  CollisionShapes::BuildCollisionActors(collisionActors, [](Collision2D::CollisionActor* actor) {
    Vantrel::Game::GetInstance()->AddCollisionAssets(actor);
  });
}
