#pragma once

namespace MyGame {

// The pictures of the stand-in's demo scene, as engine paths below the
// executable's folder. The asset generator writes them from these very
// names, so the two cannot drift apart; they go when the game arrives.
struct DemoAssets {
  // Frames of a bouncing ball side by side, one row.
  static constexpr const char* BallSheet = "\\Resources\\Demo\\DemoBall.png";
  static constexpr int BallFrameSize = 64;
  static constexpr int BallFrameCount = 4;
  // A soft white dot whose alpha falls off towards its rim.
  static constexpr const char* Spark = "\\Resources\\Demo\\DemoSpark.png";
  static constexpr int SparkSize = 16;
};

}  // namespace MyGame
