#include <gtest/gtest.h>

#include "Core_Object.h"
#include "MyGame_ArmClass.h"
#include "Vantrel_Level.h"

namespace {

// The game's level classes and the arm can be made by their names, as
// reading objects back from a file needs; names are compared exactly.
TEST(GameClassRegistrations, LevelClassesAndTheArmAreMadeByName) {
  const char* const levelClasses[] = {
      "Menu",        "Level1Class",  "Level2Class",  "Level3Class", "Level4Class",     "Level5Class",
      "Level6Class", "Level7Class",  "Level8Class",  "Level9Class", "Level10Class",    "IntroClass",
      "LevelSelect", "OpeningClass", "EndClass",     "AltEndClass", "EndCreditsClass", "MainCredits",
  };
  for (const char* name : levelClasses) {
    const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName(name));
    ASSERT_TRUE(made) << name;
    EXPECT_STREQ(made->GetClassName(), name);
    EXPECT_NE(dynamic_cast<Vantrel::Level*>(made.Get()), nullptr) << name;
  }
  const Core::SmartPtr<Core::Object> arm(Core::CreateObjectByName("ArmClass"));
  EXPECT_NE(dynamic_cast<ArmClass*>(arm.Get()), nullptr);
  EXPECT_EQ(Core::CreateObjectByName("menu"), nullptr);
  EXPECT_EQ(Core::CreateObjectByName("armclass"), nullptr);
  // The framework's plain level stays the plain level.
  const Core::SmartPtr<Core::Object> plain(Core::CreateObjectByName("Vantrel::Level"));
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetClassName(), "Vantrel::Level");
}

}  // namespace
