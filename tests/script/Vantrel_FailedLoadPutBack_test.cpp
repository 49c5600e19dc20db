// A load whose file proves damaged once read puts the game back from a
// record made as a save makes one. What no saved game keeps does not come
// back with it: a copy the level's script made and keeps in a variable
// alone, a control's user data a load could not put back. The failed
// load's line names them, where there are any.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "HeadlessTest.h"
#include "ScriptedLevelGame.h"

namespace FailedLoadPutBack {

// The level's script saves at its first step, makes what the case makes
// at its second, and asks for the load of the damaged save at its third.
std::string LevelScript(const std::string& make) {
  return R"lua(
local function find(name) return self:GetGameObjectsByName(name)[1] end
steps = 0
function Update(dt)
  steps = steps + 1
  if steps == 1 then
    game:Save(saveName)
  elseif steps == 2 then
    )lua" + make + R"lua(
  elseif steps == 3 then
    game:Load(damagedName)
  end
end
)lua";
}

struct Case {
  const char* name;
  const char* make;
  // What the failed load's line says between "stays as it was" and the path.
  const char* leftOut;
};

const Case Cases[] = {
    {"nothing", "", ""},
    {"a copy in the level's layer", "self:GetLayer(0):AddGameObject(find('data'):Clone())", ""},
    {"a copy kept in a variable", "kept = find('data'):Clone()",
     ", but for 1 copy its scripts made that no layer or owner holds, which no saved game keeps"},
    {"two copies kept in a table", "kept = {find('data'):Clone(), find('data'):Clone()}",
     ", but for 2 copies its scripts made that no layer or owner holds, which no saved game keeps"},
    {"the game as a form's user data", "menu:SetUserData(game)",
     ", but for 1 control's user data, which no saved game keeps"},
    {"a copy kept and a form's user data", "kept = find('data'):Clone() menu:SetUserData(kept)",
     ", but for 1 copy its scripts made that no layer or owner holds and 1 control's user data, which no saved "
     "game keeps"},
};

class FailedLoadPutBackTest : public HeadlessTest {};

TEST_F(FailedLoadPutBackTest, TheLineNamesWhatThePutBackGameLacks) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    Testing::ScriptedLevelGame world(LevelScript(c.make), {"data"});
    const Core::SmartPtr<GUI::Form> menu(ENGINE_NEW GUI::Form());
    menu->SetName("menu");
    world.game->GetHUD().AddForm(menu.Get());
    world.Share("menu", menu.Get());
    const std::string save = world.SaveName("putback");
    const std::string damaged = world.SaveName("putback_damaged");
    world.Share("saveName", save);
    world.Share("damagedName", damaged);

    // The first save and the first load each wait for a pass of their own.
    for (int pass = 0; pass < 8 && !std::filesystem::exists(world.SaveFile(save)); ++pass) world.harness.RunPass();
    ASSERT_TRUE(std::filesystem::exists(world.SaveFile(save)));
    // The record's last value cut off: the file passes the load's first
    // checks, and the read finds it short.
    {
      std::ifstream in(world.SaveFile(save), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::ofstream(world.SaveFile(damaged), std::ios::binary).write(bytes.data(), bytes.size() - 4);
    }
    world.harness.ClearReports();
    for (int pass = 0; pass < 8 && world.harness.GetReports().empty(); ++pass) world.harness.RunPass();

    const std::string path = world.SaveFile(damaged).string();
    ASSERT_EQ(world.harness.GetReports(),
              std::vector<std::string>{"Load failed, the saved game is damaged and the game stays as it was" +
                                       std::string(c.leftOut) + ": " + path});
  }
}

}  // namespace FailedLoadPutBack
