// Window-icon files from outside, read by name as the window reads its icon:
// whatever the file holds, the loader answers with an icon within the size
// limit or with none.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "ImageSeeds.h"
#include "OS_FileSystem.h"
#include "OS_IconFile.h"
#include "OS_Path.h"

using Fuzz::Bytes;

namespace {

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  seeds.push_back({"icon", Fuzz::IconFile()});
  seeds.push_back({"icon_overrun", Fuzz::IconWithOverrunningPng()});
  Bytes gameIcon;
  if (OS::ReadRegularFile(OS::ExecutableFolder() + "/Resources/GameIcon/GameIcon.ico", gameIcon)) {
    seeds.push_back({"game_icon", gameIcon});
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<OS::IconImage> icon = OS::LoadIconFile(Fuzz::WriteScratch("icon.ico", data, size));
  if (!icon) return 0;
  if (icon->width < 1 || icon->height < 1 || icon->width > OS::MaxIconDimension ||
      icon->height > OS::MaxIconDimension) {
    Fuzz::Fail("an icon of a refused size");
  }
  if (icon->pixels.size() != static_cast<std::size_t>(icon->width) * icon->height * 4) {
    Fuzz::Fail("an icon's pixels do not match its size");
  }
  return 0;
}
