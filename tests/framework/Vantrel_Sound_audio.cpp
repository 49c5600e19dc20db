/*
 * Plays sound objects through real OpenAL sources and checks each step from two sides: what the
 * sound answers, and what the AL source or the engine's source count shows. A sound is bound to a
 * file first and takes a source when Play succeeds; Update then places that source, or gives it
 * back once the sound has ended. The cases therefore follow the order bind, Play, Update, and keep
 * a copy of the source handle where they must still ask about a source the sound may have dropped.
 * The later cases carry the same state through an engine reset, copies, a saved record and a
 * network sync.
 */
#include <AL/al.h>

#include <gtest/gtest.h>

#include "ByteImage.h"
#include "Math_Vector3.h"
#include "NetworkRecordTest.h"
#include "RealTimeWait.h"
#include "SoundObjectTest.h"
#include "Sound_Source.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"

using namespace SoundObjectTest;
using Vantrel::Sound;

namespace {

using Testing::WaitUntil;

// The source handle is followed without a check, so the sound must hold a live source: call this
// after a successful Play and before an Update that may release the source.
ALuint AlName(const Sound& sound) { return sound.GetSource().Get()->GetALSource(); }

// For a source with AL_SOURCE_RELATIVE set, these coordinates are an offset from the listener, so
// a mode 0 sound reads 0, 0, 0 wherever the listener is.
Math::Vector3 AlPosition(const Sound& sound) {
  ALfloat x = 0, y = 0, z = 0;
  alGetSource3f(AlName(sound), AL_POSITION, &x, &y, &z);
  return {x, y, z};
}

ALint AlInt(const Sound& sound, ALenum what) {
  ALint value = 0;
  alGetSourcei(AlName(sound), what, &value);
  return value;
}

// Sound objects on OpenAL Soft's null driver: real sources mixed in real
// time, heard by no one.
class SoundObjectAudioTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    // With true the engine makes real sources, which the AL helpers above depend on; the base
    // set-up has to come first.
    StartEngine(true);
  }
};

// The source count goes from before to before + 1 at Play and back at the Update after the end.
// The end alone releases nothing: the sound gives its source up only when it is updated.
TEST_F(SoundObjectAudioTest, AOneShotGivesItsSourceBackAtTheFirstUpdateAfterItsEnd) {
  for (const char* file : {Blip, ShortOgg}) {
    SCOPED_TRACE(file);
    const std::size_t before = engine->GetSourceCount();
    const SoundHandle sound = MakeSound(file, 0);
    sound->SetVolume(0.5f);
    EXPECT_TRUE(sound->Play(false));
    EXPECT_FALSE(sound->Play(false)) << "already playing";
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(engine->GetSourceCount(), before + 1);
    // A second handle outlives the sound's own, so the test can later tell a source destroyed in
    // the engine from one the sound has merely let go.
    const SoundSourceHandle source = sound->GetSource();
    // The wait asks the engine about the source and runs no Update, so the release is left to the
    // single Update that follows.
    ASSERT_TRUE(WaitUntil([&] { return !engine->GetPlayingFlag(source); }));
    sound->Update(Dt);
    EXPECT_FALSE(sound->GetSource());
    EXPECT_FALSE(source) << "destroyed in the engine";
    EXPECT_EQ(engine->GetSourceCount(), before);
    EXPECT_FALSE(sound->IsPlaying());
    // The volume is kept in the sound itself and survives the loss of its source.
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    // The next Play makes a new source.
    EXPECT_TRUE(sound->Play(false));
    EXPECT_NE(sound->GetSource(), source);
    // A sound stopped by hand gives its source back in the same way, by the next Update.
    sound->Stop();
    sound->Update(Dt);
    EXPECT_EQ(engine->GetSourceCount(), before);
  }
}

TEST_F(SoundObjectAudioTest, APausedSoundKeepsItsSourceAndPlayResumesIt) {
  const SoundHandle sound = MakeSound(Long, 1, true);
  ASSERT_TRUE(sound->Play(false));
  const SoundSourceHandle source = sound->GetSource();
  EXPECT_TRUE(sound->Pause());
  EXPECT_FALSE(sound->IsPlaying());
  // A paused sound answers not playing, just as an ended one does, so Update must tell the two
  // apart. If it released the source here, the playing position would go with it and Play could
  // not resume.
  sound->Update(Dt);
  sound->Update(Dt);
  EXPECT_EQ(sound->GetSource(), source);
  EXPECT_EQ(AlInt(*sound, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_TRUE(sound->Play(false));
  EXPECT_EQ(sound->GetSource(), source);
  EXPECT_TRUE(sound->IsPlaying());
  // On a sound that already plays, Play(true) succeeds where Play(false) returns false.
  EXPECT_TRUE(sound->Play(true)) << "a restart plays again";
  EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundObjectAudioTest, SettingsReachTheSourceAndOutOfRangeValuesChangeNothing) {
  const SoundHandle sound = MakeSound(Long, 1, true, 5.0f);
  // Volume and pitch are set while there is no source yet, so Play has to hand the stored values
  // to the source it makes.
  sound->SetVolume(0.3f);
  sound->SetPitch(1.5f);
  ASSERT_TRUE(sound->Play(false));
  ALfloat gain = 0, pitch = 0;
  alGetSourcef(AlName(*sound), AL_GAIN, &gain);
  alGetSourcef(AlName(*sound), AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(gain, 0.3f);
  EXPECT_FLOAT_EQ(pitch, 1.5f);
  // A negative volume and a pitch of zero are dropped whole, not clamped: the getters still give
  // 0.3 and 1.5, and the gain in AL stays 0.3.
  sound->SetVolume(-1.0f);
  sound->SetPitch(0.0f);
  EXPECT_FLOAT_EQ(sound->GetVolume(), 0.3f);
  EXPECT_FLOAT_EQ(sound->GetPitch(), 1.5f);
  alGetSourcef(AlName(*sound), AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.3f);
  sound->Update(Dt);
  // The intensity of 5 given at binding arrives in AL as the reference distance, the range at
  // which the source is heard at its plain gain.
  ALfloat reference = 0;
  alGetSourcef(AlName(*sound), AL_REFERENCE_DISTANCE, &reference);
  EXPECT_FLOAT_EQ(reference, 5.0f);
}

// Mode 0 stays at the listener; mode 1 takes the listener's depth plane,
// the z-order of the active listener camera's layer (0 without such a
// camera, or for one in no layer); mode 2 its own layer's.
TEST_F(SoundObjectAudioTest, UpdatePlacesTheSourceByItsMode) {
  enum class Listener { None, InLayer, NoLayer };
  Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(7.0f));
  Core::SmartPtr<Vantrel::Layer> cameraLayer(ENGINE_NEW Vantrel::Layer(-3.0f));
  struct Case {
    int mode;
    bool inLayer;
    Listener listener;
    Math::Vector3 expected;
    ALint relative;
  };
  // The two layers have different depths so that a mix-up shows: with the sound in the layer at 7
  // and the listener in the one at -3, mode 1 must give z = -3 and mode 2 must give z = 7.
  const Case cases[] = {{0, false, Listener::None, {0.0f, 0.0f, 0.0f}, AL_TRUE},
                        {0, false, Listener::InLayer, {0.0f, 0.0f, 0.0f}, AL_TRUE},
                        {1, false, Listener::None, {12.0f, -4.0f, 0.0f}, AL_FALSE},
                        {1, true, Listener::None, {12.0f, -4.0f, 0.0f}, AL_FALSE},
                        {1, false, Listener::InLayer, {12.0f, -4.0f, -3.0f}, AL_FALSE},
                        {1, true, Listener::InLayer, {12.0f, -4.0f, -3.0f}, AL_FALSE},
                        {1, true, Listener::NoLayer, {12.0f, -4.0f, 0.0f}, AL_FALSE},
                        {2, true, Listener::None, {12.0f, -4.0f, 7.0f}, AL_FALSE},
                        {2, true, Listener::InLayer, {12.0f, -4.0f, 7.0f}, AL_FALSE},
                        {2, false, Listener::None, {12.0f, -4.0f, 0.0f}, AL_FALSE}};
  ASSERT_EQ(Vantrel::Camera::GetActiveListener(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.inLayer ? " in a layer" : "") << ", listener "
                                    << static_cast<int>(c.listener));
    Core::SmartPtr<Vantrel::Camera> camera;
    if (c.listener != Listener::None) {
      camera = Core::SmartPtr<Vantrel::Camera>(ENGINE_NEW Vantrel::Camera());
      // The camera stands away from the sound's 12, -4, so a source placed by the camera's x and y
      // would fail the case.
      camera->SetPosition(30.0f, 40.0f);
      ASSERT_TRUE(camera->IsActiveListener());
      if (c.listener == Listener::InLayer) {
        ASSERT_TRUE(cameraLayer->AddGameObject(camera.Get()));
      }
    }
    const SoundHandle sound = MakeSound(Long, c.mode, true);
    sound->SetPosition(12.0f, -4.0f);
    if (c.inLayer) {
      ASSERT_TRUE(layer->AddGameObject(sound.Get()));
      layer->Update(Dt);
      ASSERT_EQ(sound->GetLayer(), layer.Get());
    }
    ASSERT_TRUE(sound->Play(false));
    // Read before the first Update: Play itself must already have set whether the position is
    // relative, while the position is checked after Update.
    EXPECT_EQ(AlInt(*sound, AL_SOURCE_RELATIVE), c.relative);
    sound->Update(Dt);
    const Math::Vector3 p = AlPosition(*sound);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
    sound->Stop();
    if (c.inLayer) sound->Destroy();
    // A camera becomes the active listener just by being made, so it has to be taken out of the
    // world again, or the next case would start with it as listener.
    if (camera) {
      camera->Destroy();
      cameraLayer->Update(Dt);
      camera->RemoveFromWorld();
    }
    ASSERT_EQ(Vantrel::Camera::GetActiveListener(), nullptr) << "the next case starts without a listener";
  }
  // The last case uses no layer, so without this the layer would get no update after the last
  // Destroy of a sound in it.
  layer->Update(Dt);
}

// Unlike a one-shot's end followed by Update, Destroy silences the source at once but does not
// lower the source count.
TEST_F(SoundObjectAudioTest, DestroyStopsButLeavesTheSourceWithTheEngine) {
  const SoundHandle sound = MakeSound(Long, 1, true);
  ASSERT_TRUE(sound->Play(false));
  const SoundSourceHandle source = sound->GetSource();
  const std::size_t count = engine->GetSourceCount();
  sound->Destroy();
  EXPECT_FALSE(engine->GetPlayingFlag(source));
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(source);
  EXPECT_EQ(engine->GetSourceCount(), count);
}

// The engine destroys every source and buffer at each level change; a sound
// held across it answers as one without a file or a source.
TEST_F(SoundObjectAudioTest, ASoundHeldAcrossTheEngineResetAnswersFalse) {
  const SoundHandle sound = MakeSound(Long, 1, true);
  ASSERT_TRUE(sound->Play(false));
  engine->DestroyAllSourcesAndBuffers();
  // The sound still holds handles to a source and a buffer that are gone; each of these calls must
  // notice that instead of reaching through them.
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_FALSE(sound->Pause());
  sound->Stop();
  sound->Rewind();
  EXPECT_EQ(sound->GetVolume(), 1.0f);
  sound->Update(Dt);
  EXPECT_EQ(sound->GetSource().GetId(), 0) << "the stale source is forgotten";
  // The buffer is stale too, so neither a plain Play nor a restart may make a source.
  EXPECT_FALSE(sound->Play(false));
  EXPECT_FALSE(sound->Play(true));
  EXPECT_EQ(engine->GetSourceCount(), 0u) << "nothing made from the stale buffer";
}

TEST_F(SoundObjectAudioTest, CopiesShareAShortBufferAndAreSilentAndALongFileGetsItsOwnStream) {
  for (const char* file : {Short, Long}) {
    SCOPED_TRACE(file);
    const SoundHandle sound = MakeSound(file, 1, true);
    ASSERT_TRUE(sound->Play(false));
    const SoundHandle copy(ENGINE_NEW Sound(*sound));
    const SoundHandle clone(sound->Clone());
    // The list holds the constant Long itself, so comparing the pointers is enough.
    const bool streamed = file == Long;
    for (const Sound* other : {copy.Get(), clone.Get()}) {
      EXPECT_FALSE(other->GetSource());
      EXPECT_EQ(other->GetBuffer() == sound->GetBuffer(), !streamed);
    }
    // Each copy plays through a source of its own at the same time.
    EXPECT_TRUE(copy->Play(false));
    EXPECT_TRUE(clone->Play(false));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_TRUE(clone->IsPlaying());
    for (Sound* each : {sound.Get(), copy.Get(), clone.Get()}) each->Stop();
  }
}

TEST_F(SoundObjectAudioTest, APlayingSoundPlaysAgainAfterLoad) {
  // A shipped file is used because a record keeps a name that is looked for below Resources when
  // it is loaded.
  const SoundHandle sound = MakeSoundAt(ShippedPath(ShippedLong), 2, true, 3.0f);
  sound->SetVolume(0.6f);
  ASSERT_TRUE(sound->Play(false));
  const SoundHandle loaded = RoundTrip(*sound);
  EXPECT_TRUE(loaded->IsPlaying());
  EXPECT_FLOAT_EQ(loaded->GetVolume(), 0.6f);
  EXPECT_NE(loaded->GetSource(), sound->GetSource());
  sound->Stop();
  // The same sound is saved once more after Stop, which shows that the record carries the playing
  // state of the moment of saving.
  const SoundHandle stopped = RoundTrip(*sound);
  EXPECT_FALSE(stopped->IsPlaying());
  EXPECT_FALSE(stopped->GetSource());
  loaded->Stop();
}

// A copy made as a client makes one (a silent clone) follows its host's
// sound: it starts when the host plays, takes the settings, and stops.
TEST_F(SoundObjectAudioTest, ASyncStartsTheCopyWithTheHostsSettingsAndStopsIt) {
  using namespace NetworkRecordTest;
  // The clone is made before the host's settings change, so volume 0.5, pitch 1.5 and looping can
  // reach it only through the sync.
  const SoundHandle host = MakeSound(Short, 1, false, 3.0f);
  const SoundHandle copy(host->Clone());
  host->SetVolume(0.5f);
  host->SetPitch(1.5f);
  host->SetLooping(true);
  ASSERT_TRUE(host->Play(false));
  const Bytes playing = Written([&](Core::File& f) { host->NetworkSyncSend(f); });
  Testing::ByteImage own;
  // The sound's own part ends the sync: volume, pitch and intensity as three floats, then two flag
  // bytes, 14 bytes in all. Only this tail is compared, so what stands before it may change
  // freely.
  own.F32s({0.5f, 1.5f, 3.0f}).U8(1).U8(1);
  EXPECT_EQ(Tail(playing, own.bytes.size()), own.bytes);
  const auto receive = [&](Core::File& f) { copy->NetworkSyncReceive(f); };
  // One byte short, the sync must fail as a whole; the copy may start only after the last field
  // has been read.
  EXPECT_FALSE(ReadBack(playing, receive, playing.size() - 1));
  EXPECT_FALSE(copy->IsPlaying()) << "a cut-off sync starts nothing";

  ASSERT_TRUE(ReadBack(playing, receive));
  ASSERT_TRUE(copy->IsPlaying());
  const SoundSourceHandle source = copy->GetSource();
  EXPECT_FLOAT_EQ(copy->GetVolume(), 0.5f);
  EXPECT_FLOAT_EQ(copy->GetPitch(), 1.5f);
  EXPECT_TRUE(copy->GetLooping());
  EXPECT_EQ(AlInt(*copy, AL_LOOPING), AL_TRUE);
  // The host may send the same state again while the copy plays. The unchanged source handle shows
  // that a repeated sync leaves the playback running.
  ASSERT_TRUE(ReadBack(playing, receive));
  EXPECT_EQ(copy->GetSource(), source) << "a sound already playing is not restarted";

  host->Stop();
  ASSERT_TRUE(ReadBack(Written([&](Core::File& f) { host->NetworkSyncSend(f); }), receive));
  EXPECT_FALSE(copy->IsPlaying());
}

}  // namespace
