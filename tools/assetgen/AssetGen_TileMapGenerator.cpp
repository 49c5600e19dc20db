/*
 * Writes the same fixture text to two files that differ only in their line ends, stopping at the
 * first failure.
 */
#include "AssetGen_TileMapGenerator.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "AssetGen_TileMapTable.h"
#include "OS_Path.h"

namespace AssetGen {

bool GenerateTileMapFixtures(const Context& context) {
  const struct {
    const char* name;
    const char* lineEnd;
  } files[] = {{TileMapFixtureLf, "\n"}, {TileMapFixtureCrlf, "\r\n"}};
  for (const auto& file : files) {
    const std::string path = context.EnginePath((std::string(TileMapFolder) + file.name).c_str());
    if (!MakeParentFolders(path)) return false;
    const std::string text = TileMapFixtureText(file.lineEnd);
    // Binary mode keeps the line ends as given; text mode on Windows would turn "\r\n" into
    // "\r\r\n".
    std::ofstream out(OS::NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open also ends up here, since the stream stays failed through the write.
    if (!out) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace AssetGen
