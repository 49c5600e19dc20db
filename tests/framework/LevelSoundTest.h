#pragma once

#include <vector>

#include "FrameworkTestGame.h"
#include "SoundObjectTest.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Layer.h"

namespace LevelSoundTest {

// What the first level of the game makes when it starts: a layer with a
// playing sound effect, and a jukebox cross-fading its music. The test keeps
// its own references, so both outlive the level.
struct LevelSounds {
  Core::SmartPtr<Vantrel::Sound> effect;
  Core::SmartPtr<Vantrel::JukeBox> jukebox;

  void Build() {
    Vantrel::Level* level = Vantrel::Game::GetInstance()->GetCurrentLevel();
    auto* layer = ENGINE_NEW Vantrel::Layer(2.0f);
    level->AddLayer(layer);
    effect = SoundObjectTest::MakeSound(SoundObjectTest::Long, 2, true);
    layer->AddGameObject(effect.Get());
    effect->Play(false);
    jukebox = Core::SmartPtr<Vantrel::JukeBox>(ENGINE_NEW Vantrel::JukeBox());
    jukebox->SetMusic({SoundObjectTest::SoundPath(SoundObjectTest::Long),
                       SoundObjectTest::SoundPath(SoundObjectTest::ShortOgg)});
    jukebox->SetFadeTime(1.2f);
    jukebox->PlayTrack(0);
    level->SetJukeBox(jukebox.Get());
  }
};

}  // namespace LevelSoundTest
