/*
 * Creates an object by name for every row of a table and compares it with the class expected under
 * that name. The table pairs each name with a type test, and the first test walks it: create, read
 * the reference count, take the object into a smart pointer, then compare name and dynamic type.
 * The second test asks for misspelt case and expects null.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Core_Object.h"
#include "MyGame_AltEndClass.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_CameraEndLvlClass.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_CollectClass.h"
#include "MyGame_EndClass.h"
#include "MyGame_EndCreditsClass.h"
#include "MyGame_ForcefieldClass.h"
#include "MyGame_HingeClass.h"
#include "MyGame_IntroClass.h"
#include "MyGame_Level10Class.h"
#include "MyGame_Level1Class.h"
#include "MyGame_Level2Class.h"
#include "MyGame_Level3Class.h"
#include "MyGame_Level4Class.h"
#include "MyGame_Level5Class.h"
#include "MyGame_Level6Class.h"
#include "MyGame_Level7Class.h"
#include "MyGame_Level8Class.h"
#include "MyGame_Level9Class.h"
#include "MyGame_LevelSelect.h"
#include "MyGame_MainCredits.h"
#include "MyGame_Menu.h"
#include "MyGame_MouseMenuClass.h"
#include "MyGame_MyForm0_FORM.h"
#include "MyGame_OpeningClass.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_SwitchClass.h"
#include "MyGame_TrackerClass.h"
#include "MyGame_WeightPlatformClass.h"
#include "Vantrel_Level.h"

namespace {

// typeid on a reference to a polymorphic object gives its dynamic type, and the comparison holds
// for that exact type only. An object of a class derived from T fails here, where a dynamic_cast
// would let it through.
template <typename T>
bool Is(const Core::Object& object) {
  return typeid(object) == typeid(T);
}

// The name serves twice: as the key given to the factory and as the text the new object must
// return from GetClassName. A class in a namespace is therefore listed with its qualifier, as
// "Vantrel::Level" is.
struct Registration {
  const char* name;
  // Null: the class is not built yet; its row is checked by name once
  // something registers it.
  bool (*isClass)(const Core::Object&);
};

// Every class the game registers, and the framework's plain level.
const Registration Registrations[] = {
    {"AltEndClass", &Is<AltEndClass>},
    {"ArmClass", &Is<ArmClass>},
    {"BulletClass", &Is<BulletClass>},
    {"CameraAltEndLvlClass", &Is<CameraAltEndLvlClass>},
    {"CameraEndLvlClass", &Is<CameraEndLvlClass>},
    {"ChainPlatformClass", &Is<ChainPlatformClass>},
    {"CollectClass", &Is<CollectClass>},
    {"EndClass", &Is<EndClass>},
    {"EndCreditsClass", &Is<EndCreditsClass>},
    {"ForcefieldClass", &Is<ForcefieldClass>},
    {"HingeClass", &Is<HingeClass>},
    {"IntroClass", &Is<IntroClass>},
    {"Level10Class", &Is<Level10Class>},
    {"Level1Class", &Is<Level1Class>},
    {"Level2Class", &Is<Level2Class>},
    {"Level3Class", &Is<Level3Class>},
    {"Level4Class", &Is<Level4Class>},
    {"Level5Class", &Is<Level5Class>},
    {"Level6Class", &Is<Level6Class>},
    {"Level7Class", &Is<Level7Class>},
    {"Level8Class", &Is<Level8Class>},
    {"Level9Class", &Is<Level9Class>},
    {"LevelSelect", &Is<LevelSelect>},
    {"MainCredits", &Is<MainCredits>},
    {"Menu", &Is<Menu>},
    {"MouseMenuClass", &Is<MouseMenuClass>},
    {"MyForm0", &Is<MyForm0>},
    {"OpeningClass", &Is<OpeningClass>},
    {"PillarClass", &Is<PillarClass>},
    {"PusherClass", &Is<PusherClass>},
    {"SoundFXClass", &Is<SoundFXClass>},
    {"SwitchClass", &Is<SwitchClass>},
    {"TrackerClass", &Is<TrackerClass>},
    {"WeightPlatformClass", &Is<WeightPlatformClass>},
    {"Vantrel::Level", &Is<Vantrel::Level>},
};

// The array's size over one row's size is the row count, so adding or dropping a row without
// changing the 35 stops the compile.
static_assert(sizeof(Registrations) / sizeof(Registrations[0]) == 35);

// Each name makes a new object of exactly its class, handed over with no
// reference taken, which names itself by the name it was made by.
TEST(GameClassRegistrations, EveryNameMakesItsClass) {
  std::vector<std::string> pending;
  for (const Registration& r : Registrations) {
    SCOPED_TRACE(r.name);
    Core::Object* made = Core::CreateObjectByName(r.name);
    // Null is accepted only for a row without a type function. For the others the ASSERT below
    // ends the whole test, so the rows after a missing class are not tried in that run.
    if (!made && !r.isClass) {
      pending.push_back(r.name);
      continue;
    }
    ASSERT_NE(made, nullptr);
    // Read before held is made, so the zero is the count as the factory left it.
    EXPECT_EQ(made->GetReferenceCount(), 0);
    const Core::SmartPtr<Core::Object> held(made);
    EXPECT_STREQ(made->GetClassName(), r.name);
    if (r.isClass) {
      EXPECT_TRUE(r.isClass(*made)) << typeid(*made).name();
    }
  }
  // RecordProperty adds the names to the test's report and does not fail the test.
  if (!pending.empty()) {
    std::string names;
    for (const std::string& name : pending) names += " " + name;
    RecordProperty("not_yet_registered", names);
  }
}

// Names are compared exactly.
TEST(GameClassRegistrations, NamesInAnotherCaseFindNothing) {
  // Each spelling differs from a table name in case alone, "Pusherclass" by a single letter.
  for (const char* name : {"pusherclass", "PUSHERCLASS", "menu", "armclass", "vantrel::level", "Pusherclass"}) {
    EXPECT_EQ(Core::CreateObjectByName(name), nullptr) << name;
  }
}

}  // namespace
