#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "HeadlessTest.h"
#include "ScriptedLevelGame.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"

namespace {

// A control keeps its user data without a reference, and a level script may
// hand it any object it reaches and then let that object go. The control
// answers none from then on, to the script and to a save, which writes it as
// no object at all. A save writes as none, in a line, any object a load
// could not put back (one the script keeps on its own, the game, an
// engine), and loads back.

std::vector<std::uint8_t> Record(GUI::Control& control) {
  Core::MemoryFile file;
  file.WriteObject(&control);
  return file.GetBuffer().bytes;
}

TEST(ControlUserData, AnObjectThatGoesLeavesNoneAndTheRecordOfAControlNeverGivenOne) {
  const Core::SmartPtr<GUI::Control> never(ENGINE_NEW GUI::Control());
  const Core::SmartPtr<GUI::Control> given(ENGINE_NEW GUI::Control());
  const Core::SmartPtr<GUI::Control> other(ENGINE_NEW GUI::Control());
  auto* object = ENGINE_NEW Core::Object();
  Core::SmartPtr<Core::Object> holder(object);
  given->SetUserData(object);
  other->SetUserData(object);
  EXPECT_EQ(given->GetUserData(), object);
  EXPECT_EQ(object->GetReferenceCount(), 1);

  holder = nullptr;
  EXPECT_EQ(given->GetUserData(), nullptr);
  EXPECT_EQ(other->GetUserData(), nullptr);
  EXPECT_EQ(Record(*given), Record(*never));
}

// The level's script gives the form "menu" an object as its user data, then
// lets the object go; a later step collects the script's garbage, asks the
// form for its user data back and saves the game.
std::string LevelScript(const std::string& give) {
  return R"lua(
local function find(name) return self:GetGameObjectsByName(name)[1] end
steps = 0
function Update(dt)
  if not menu then return end
  steps = steps + 1
  if steps == 1 then
    )lua" + give + R"lua(
  elseif steps == 6 then
    collectgarbage('collect')
    answered = select('#', menu:GetUserData())
    game:Save(saveName)
  end
end
)lua";
}

// What the loaded form names: none, the level's "keeper", the level, the
// form's button.
enum class Loaded { None, Keeper, Level, Button };

struct Case {
  const char* name;
  const char* give;
  // What the script is answered, what the loaded form names, and the line
  // the save says: an object a load could not put back is written as none.
  const char* answered;
  Loaded loaded;
  const char* line;
};

const char* const SavedAsNone = "Save wrote 1 control's user data as none, a load could not put it back";

const Case Cases[] = {
    {"an object of the level, destroyed", "menu:SetUserData(find('data')) find('data'):Destroy()", "0", Loaded::None,
     nullptr},
    {"a copy the script made, destroyed and dropped",
     "local copy = find('data'):Clone() self:GetLayer(0):AddGameObject(copy) menu:SetUserData(copy) copy:Destroy()",
     "0", Loaded::None, nullptr},
    {"a control of the form, destroyed", "menu:SetUserData(button) button:Destroy()", "0", Loaded::None, nullptr},
    {"an object of the level that stays", "menu:SetUserData(find('keeper'))", "1", Loaded::Keeper, nullptr},
    {"the level", "menu:SetUserData(self)", "1", Loaded::Level, nullptr},
    {"a control of the form that stays", "menu:SetUserData(button)", "1", Loaded::Button, nullptr},
    {"a copy the script keeps in no layer", "kept = find('data'):Clone() menu:SetUserData(kept)", "1", Loaded::None,
     SavedAsNone},
    {"the game", "menu:SetUserData(game)", "1", Loaded::None, SavedAsNone},
    {"the game's physics engine", "menu:SetUserData(game:GetPhysicsEngine())", "1", Loaded::None, SavedAsNone},
};

class ControlUserDataGameTest : public HeadlessTest {};

// Every save a script makes loads back, whatever its controls' user data
// named.
TEST_F(ControlUserDataGameTest, AScriptsSaveWritesTheUserDataALoadPutsBackAndNoneForAnyOther) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    Testing::ScriptedLevelGame world(LevelScript(c.give), {"keeper", "data"});
    {
      const Core::SmartPtr<GUI::Form> menu(ENGINE_NEW GUI::Form());
      menu->SetName("menu");
      const Core::SmartPtr<GUI::Button> button(ENGINE_NEW GUI::Button());
      menu->AddControl(button.Get());
      world.game->GetHUD().AddForm(menu.Get());
      world.Share("menu", menu.Get());
      world.Share("button", button.Get());
    }
    const std::string save = world.SaveName("userdata");
    world.Share("saveName", save);

    world.harness.RunPasses(8);
    ASSERT_EQ(world.Global("answered"), c.answered);
    ASSERT_TRUE(std::filesystem::exists(world.SaveFile(save)));
    const std::vector<std::string> said = world.harness.GetReports();
    if (c.line) {
      ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      ASSERT_EQ(said[0].rfind(c.line, 0), 0u) << said[0];
    } else {
      ASSERT_TRUE(said.empty()) << said[0];
    }
    world.harness.ClearReports();
    ASSERT_TRUE(world.game->LoadNow(save)) << ::testing::PrintToString(world.harness.GetReports());
    ASSERT_TRUE(world.harness.GetReports().empty()) << world.harness.GetReports()[0];
    const GUI::Control* loaded = world.game->GetHUD().FindForm("menu");
    ASSERT_NE(loaded, nullptr);
    const Core::Object* expected = nullptr;
    switch (c.loaded) {
      case Loaded::None:
        break;
      case Loaded::Keeper:
        expected = Vantrel::FindObjectByName<Vantrel::GameObject>("keeper");
        break;
      case Loaded::Level:
        expected = world.game->GetCurrentLevel();
        break;
      case Loaded::Button:
        for (int k = 0; k < loaded->GetControlsCount(); ++k) {
          if (dynamic_cast<const GUI::Button*>(loaded->GetControl(k))) expected = loaded->GetControl(k);
        }
        break;
    }
    if (c.loaded != Loaded::None) {
      ASSERT_NE(expected, nullptr);
    }
    ASSERT_EQ(loaded->GetUserData(), expected);
  }
}

}  // namespace
