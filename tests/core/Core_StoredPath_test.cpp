#include "Core_StoredPath.h"

#include <gtest/gtest.h>

#include <string>

#include "OS_Path.h"

namespace {

// A whole path leads inside Resources only where its text lies below that
// folder as the engine builds it; its place there is walked by its text,
// "." and empty parts passed over and ".." taken back to the part before,
// and one that climbs above the folder is outside, wherever it would lead
// once resolved. A whole path from a record is judged so in time linear in
// its length, its text never resolved prefix by prefix. ResourcePathLeadsOut
// is no negation of it: it holds only for a path whose text lies below the
// folder, and a path written elsewhere leads out of nothing.
TEST(LeadsInsideResources, AWholePathLeadsInsideOnlyBelowTheFolderByItsText) {
  const std::string folder = OS::ExecutableFolder();
  const std::string resources = folder + "\\Resources\\";
  std::string dots;
  for (int i = 0; i < 400; ++i) dots += ".\\";
  const std::string bin = folder.substr(folder.find_last_of('/') + 1);
  struct Case {
    const char* what;
    std::string path;
    bool inside;
    bool leadsOut;
  };
  const Case cases[] = {
      {"a file", resources + "Sounds\\Shoot FX2.wav", true, false},
      {"a missing file", resources + "Sounds\\gone.wav", true, false},
      {"forward separators", folder + "/Resources/Sounds/Shoot FX2.wav", true, false},
      {"\".\" and empty parts", resources + dots + "Sounds\\\\.\\Shoot FX2.wav", true, false},
      {"a climb back below the folder", resources + "Fonts\\..\\Sounds\\Shoot FX2.wav", true, false},
      {"a climb above the folder and back", resources + "..\\Resources\\Sounds\\Shoot FX2.wav", false, true},
      {"another spelling of the folder", folder + "\\..\\" + bin + "\\Resources\\Sounds\\Shoot FX2.wav", false,
       false},
      {"the folder itself", resources + "Sounds\\..", false, true},
      {"outside", "/etc/hostname", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Core::LeadsInsideResources(Core::String(c.path)), c.inside);
    EXPECT_EQ(Core::ResourcePathLeadsOut(Core::String(c.path)), c.leadsOut);
  }
}

}  // namespace
