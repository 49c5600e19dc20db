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
// no object at all; a save of an object the script keeps on its own loads
// back with none.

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

struct Case {
  const char* name;
  const char* give;
  // What the script is answered, and whether the loaded form names the
  // level's "keeper": an object the saved game does not hold is none there.
  const char* answered;
  bool keeperLoaded;
};

const Case Cases[] = {
    {"an object of the level, destroyed", "menu:SetUserData(find('data')) find('data'):Destroy()", "0", false},
    {"a copy the script made, destroyed and dropped",
     "local copy = find('data'):Clone() self:GetLayer(0):AddGameObject(copy) menu:SetUserData(copy) copy:Destroy()",
     "0", false},
    {"a control of the form, destroyed", "menu:SetUserData(button) button:Destroy()", "0", false},
    {"an object of the level that stays", "menu:SetUserData(find('keeper'))", "1", true},
    {"a copy the script keeps in no layer", "kept = find('data'):Clone() menu:SetUserData(kept)", "1", false},
};

class ControlUserDataGameTest : public HeadlessTest {};

TEST_F(ControlUserDataGameTest, AScriptsSaveAfterTheUserDataWentWritesNoneAndLoadsBack) {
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
    EXPECT_EQ(world.Global("answered"), c.answered);
    ASSERT_TRUE(std::filesystem::exists(world.SaveFile(save)));
    ASSERT_TRUE(world.game->LoadNow(save));
    EXPECT_TRUE(world.harness.GetReports().empty()) << world.harness.GetReports()[0];
    const GUI::Control* loaded = world.game->GetHUD().FindForm("menu");
    ASSERT_NE(loaded, nullptr);
    const Vantrel::GameObject* keeper = Vantrel::FindObjectByName<Vantrel::GameObject>("keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(loaded->GetUserData(), c.keeperLoaded ? keeper : nullptr);
  }
}

}  // namespace
