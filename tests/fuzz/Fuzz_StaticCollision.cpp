// Static-collision text files from outside input: the reader adds the shapes
// it reads up to the first fault, reports that fault in one line and never
// leaves the collision layer broken. The first byte picks where the file goes:
// straight to the text reader, or through a file on disk by an engine path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "FuzzSupport.h"
#include "Vantrel_StaticCollisionFile.h"

using namespace Collision2D;

namespace {

Fuzz::Bytes Text(const std::string& text) { return Fuzz::Bytes(text.begin(), text.end()); }

Fuzz::Seeds MakeSeeds() {
  std::string many = "segments 40";
  for (int i = 0; i < 40; ++i) many += "\n" + std::to_string(i * 10 - 200) + ",-300," + std::to_string(i * 10) + ",-290,1,7";
  many += "\ncircles 2\n0,0,15,0,3\n-50.5,20,1e1,-1,4\n";
  return {
      Fuzz::Selected("floor", 0, Text("walls 1\n-400,-300,400,-300,0,7\ncircles 0\n")),
      Fuzz::Selected("floor_crlf", 1, Text("walls 1\r\n-400,-300,400,-300,0,7\r\ncircles 0\r\n")),
      Fuzz::Selected("spaced", 0, Text("s 1 10 ,20 , 30,40,2.7,5 c 1 1,2,3,-1,4")),
      Fuzz::Selected("many", 0, Text(many)),
      Fuzz::Selected("truncated", 0, Text("s 2 0,0,1,1,0,1 0,0,1")),
  };
}

void Check(bool condition, const char* what) {
  if (!condition) Fuzz::Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CollisionLayer::ResetLayerNumberCounter();
  StaticCollisionCircle::ResetIdCounter();
  StaticCollisionLineSegment::ResetIdCounter();
  CollisionEngine engine;
  const auto layer = static_cast<std::uint8_t>(engine.AddLayer());
  engine.SetLayerGrid(layer, {-400, -300}, 800, 600, 100);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Vantrel::StaticCollisionReadResult result;
  if (data[0] % 2 == 0) {
    result = Vantrel::ReadStaticCollisionText(text, "fuzz.txt", engine, layer);
  } else {
    const std::string path = Fuzz::WriteScratch("level0_layer0.txt", data + 1, size - 1);
    result = Vantrel::ReadStaticCollisionFile(path.c_str(), engine, layer);
  }
  const CollisionLayer& target = *engine.GetLayer(layer);
  Check(target.GetLineSegmentsNumber() - 1 == result.segmentsAdded, "the segment count and the layer disagree");
  Check(target.GetCirclesNumber() - 1 == result.circlesAdded, "the circle count and the layer disagree");
  Check(result.failure.find('\n') == std::string::npos, "a report runs over more than one line");
  std::string reason;
  if (!target.Validate(&reason)) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    Fuzz::Fail("the layer breaks the rules of its structure");
  }
  engine.Update(1.0f / 60.0f);
  return 0;
}
