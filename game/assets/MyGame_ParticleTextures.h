#pragma once

namespace GameAssets {

// The particle textures the levels name, each found by the engine as the
// executable's folder + ParticleTextureFolder + file name. The asset
// generator paints every one of them from this table, so a level cannot name
// a texture that is not there; the spellings are the levels' own, one entry
// per file whatever number of levels share it.
constexpr const char* ParticleTextureFolder = "\\Resources\\ParticleSystems\\";

// What a texture looks like; every kind is white or lightly tinted (the
// systems colour their particles) and fades out towards its rim.
enum class ParticleLook {
  Puff,       // a round cloud of steam or smoke
  Pixel,      // a tiny dot, opaque in the middle
  Spark,      // a hot four-pointed glint
  ShellTrail, // the glowing air behind a flying shell
  Pusher,     // the ghost of the jumping pusher, for its motion blur
  Box,        // the ghost of a box
  Platform,   // the ghost of a moving platform
};

// A particle's quad is its texture's size times its scale, so a trail that
// follows an object is that object's picture size: the pusher's 128 px cell,
// a 44 px box, the 198 x 46 moving platform, the hinge's 56 x 234 plank.
struct ParticleTexture {
  const char* fileName;
  ParticleLook look;
  int width;
  int height;
};

constexpr ParticleTexture ParticleTextures[] = {
    {"Particle_Texture.png", ParticleLook::Puff, 64, 64},
    {"pixel.png", ParticleLook::Pixel, 2, 2},
    {"sparks.png", ParticleLook::Spark, 16, 4},
    {"sparks0.png", ParticleLook::Spark, 16, 4},
    {"shell_air0001.png", ParticleLook::ShellTrail, 32, 32},
    {"jump_blur.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur0.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur00.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur1.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur2.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur3.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur4.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur40.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur5.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur6.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur7.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur70.png", ParticleLook::Pusher, 128, 128},
    {"jump_blur71.png", ParticleLook::Pusher, 128, 128},
    {"box_blur.png", ParticleLook::Box, 44, 44},
    {"box_blur0.png", ParticleLook::Box, 44, 44},
    {"box_blur1.png", ParticleLook::Box, 44, 44},
    {"box_blur10.png", ParticleLook::Box, 44, 44},
    {"box_blur2.png", ParticleLook::Box, 44, 44},
    {"box_blur3.png", ParticleLook::Box, 44, 44},
    {"box_blur4.png", ParticleLook::Box, 44, 44},
    {"box_blur40.png", ParticleLook::Box, 44, 44},
    {"box_blur5.png", ParticleLook::Box, 44, 44},
    {"hingePlat_blur.png", ParticleLook::Platform, 56, 234},
    {"plat-blur.png", ParticleLook::Platform, 198, 46},
};

}  // namespace GameAssets
