#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Collision_Engine.h"
#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_RenderingApplication.h"
#include "Engine_SceneGraph.h"
#include "Gui_HUD.h"
#include "Physics_Engine.h"
#include "Sound_Engine.h"
#include "Vantrel_Level.h"
#include "Vantrel_LevelFactory.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_QelBroadcast.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_QelPlayer.h"
#include "Vantrel_ReplayFrame.h"
#include "Vantrel_RequestCosts.h"
#include "Vantrel_RequestSlot.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_StepClock.h"

namespace Vantrel {

class GameObject;

// The application class of every game on the engine and the driver of its
// main loop's passes. It owns the HUD and the engines (collision, physics,
// sound, network, the scene graph), holds the current level and the game's
// level factory. The game advances in fixed steps of 1/60 s (StepClock):
// each pass of the main loop runs as many steps as the time it measured
// holds, each step in its stages (pending file requests and a pending level
// change, input, the game's hook and the level, physics, collision, network,
// transforms and the scene's animation), then draws once. Level changes,
// saves, loads and replay starts are requests: they are recorded when asked
// for and carried out at the start of the next step. One game exists at a
// time; its constructor makes it the global instance.
class Game : public Engine::RenderingApplication, public RunningGame {
 public:
  // A starting level not below the factory's count becomes 0. No level exists
  // until the first Update.
  Game(LevelFactory* factory, const Settings& settings, std::int32_t startingLevel);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Null before the first game is built and after it is gone.
  static Game* GetInstance();

  LuaScript* GetScript() override { return script; }
  int VovoToLua(lua_State* L) override;

  // One pass of the main loop. The first builds the starting level and
  // updates nothing; every later one hands the time to the step clock, runs
  // the steps it answers (UpdateStep) and draws the level once (DrawPass),
  // once a step has run since the level started (a level whose objects have
  // not been placed yet is not drawn). The pass after a level change or a
  // load measures no time.
  void Update() override;
  // Ends the level and the engines; only the destructor may follow.
  void Shutdown() override;

  // Hooks of the game application.
  virtual void OnInitialize() {}
  virtual void OnShutdown() {}
  // The step hook: the game's own work in every step, after the input stage.
  virtual void OnUpdate(float) {}
  // The contact rule for two game objects; the default asks for restitution
  // 0.3 and friction 0.5 and accepts the contact.
  bool OnContact(GameObject* a, GameObject* b, float* restitution, float* friction) override;
  virtual void OnPostCollision(float) {}
  virtual bool OnPlayerJoinRequest(QelPlayer*) { return true; }
  virtual void OnJoinResult(int) {}
  virtual void OnJoinedGame() {}
  virtual void OnHostedGame() {}
  virtual void OnSessionEnded() {}
  virtual void OnPlayerJoined(QelPlayer*) {}
  virtual void OnPlayerLeft(QelPlayer*) {}
  virtual void OnTextMessage(QelPlayer*, const Core::String&) {}
  virtual void OnDataMessage(QelPlayer*, int, int, const void*) {}

  // Level requests. Each asks the request slot for the index when the index
  // is below the factory's count (compared unsigned) and does nothing
  // otherwise; the slot says when the change runs, or that it is dropped.
  void GoToLevel(const Core::String& levelName);
  // The script form: the number truncated towards zero. NaN, infinities and
  // numbers outside the index range ask for nothing.
  void GoToLevel(double number);
  void GoToNextLevel();
  void GoToPreviousLevel();
  void GoToLastLevel();
  void GoToFirstLevel();
  void GoToStartingLevel();
  // Rebuilds the current level from the factory at the next step.
  void RestartLevel();
  bool IsLevelChangePending() const { return requests.IsLevelChangePending(); }
  std::int32_t GetRequestedLevelIndex() const { return requests.GetRequestedLevelIndex(); }

  // Saved games and replays, request side: each asks the request slot,
  // which decides what runs, where requests meet and which game each acts
  // on (Vantrel_RequestSlot.h), and says what it refuses or drops.
  void RequestSave(const Core::String& fileName);
  void RequestLoad(const Core::String& fileName);
  void ReplayRecordingStart(const Core::String& replayName);
  void ReplayRecordingStop();
  void ReplayStart(const Core::String& replayName);
  void ReplayStop();
  // What the next step writes, saves, loads and builds.
  RequestSlot::Plan GetPendingStep() const { return requests.Peek(); }
  // The playback asked where one waits, else the replay that runs or ran
  // last.
  const Core::String& GetReplayName() const { return requests.GetNamedReplay(); }
  bool IsRecording() const { return requests.IsRecording(); }
  // A playback plays: its frames feed the steps.
  bool IsPlayingBack() const { return requests.IsPlayingBack(); }
  // A playback's start waits for its step.
  bool IsPlaybackAsked() const { return requests.IsPlaybackAsked(); }
  const std::vector<ReplayFrame>& GetReplayFrames() const { return replayFrames; }
  // The largest saved game and replay data file (Core_Bounds.h).
  static constexpr std::uint64_t MaxSavedGameBytes = Core::MaxSavedGameBytes;
  static constexpr std::uint64_t MaxReplayDataBytes = Core::MaxReplayDataBytes;

  // The saved-game record: collision assets and engine, the level, the
  // last pass's length and the level-switching state, HUD, title, listener,
  // id counter and physics engine, then the physics engine's contacts, which
  // its own record leaves out and the next step solves, and the state of the
  // engine's random generator (u32), which particles and shuffles draw from
  // next.
  // An application that overrides them calls these first.
  // A failed Load leaves the stream failed; the caller cleans up.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  // Ends and unloads the running level and empties the engines before a
  // load; neither the level index changes nor is a level made.
  void TearDownLevel();
  // The names of the save folder's entries that are files, in listing order;
  // the saved games among them (neither snapshots nor replay data);
  // the replays, named without their data suffix.
  std::vector<Core::String> ListSaveFolder() const;
  std::vector<Core::String> GetSavedGameNames() const;
  std::vector<Core::String> GetReplayNames() const;

  // The executable's folder (RunningGame::GetDirectory).
  using RunningGame::GetDirectory;
  static Core::String GetExecutableName();
  // The name without a final ".exe" (lower case only).
  static Core::String GetExecutableNameNoExtension();
  static Core::String RemoveExeExtension(const Core::String& fileName);

  Collision2D::CollisionEngine* GetCollisionEngine() const override { return collisionEngine.get(); }
  Physics2D::PhysicsEngine* GetPhysicsEngine() const override { return physicsEngine.Get(); }
  SoundEngine* GetSoundEngine() const override { return soundEngine.get(); }
  QelNet* GetNetworkEngine() const override { return network.Get(); }
  Engine::SceneGraph* GetSceneGraph() const override { return sceneGraph.Get(); }
  // From construction until Shutdown.
  GUI::HUD& GetHUD() const { return *hud; }
  Level* GetCurrentLevel() const override { return currentLevel.Get(); }
  std::int32_t GetCurrentLevelIndex() const { return currentLevelIndex; }
  std::int32_t GetStartingLevelIndex() const { return startingLevelIndex; }
  std::uint32_t GetLevelsCount() const;
  LevelFactory* GetLevelFactory() const { return levelFactory.Get(); }
  std::int32_t GetResolutionWidth() const { return resolutionWidth; }
  std::int32_t GetResolutionHeight() const { return resolutionHeight; }
  // Milliseconds between the last two pass starts; 0 for a pass that came
  // right after a level change or a load.
  double GetLastPassMs() const { return stepClock.GetLastPassMs(); }
  // A level change or a load has just run: the next pass measures no time
  // and runs no step.
  bool IsStepClockRestarted() const { return stepClock.IsRestarted(); }
  // Steps run since the game was made; and by the last pass.
  std::uint64_t GetStepsRun() const { return stepClock.GetStepsRun(); }
  int GetLastPassSteps() const { return stepClock.GetPassSteps(); }
  // A tool's hooks around each step, apart from the game's own step hook
  // (OnUpdate): for tools that hand input to the step it belongs to (a route
  // player, a recorder of inputs by step). `beforeStep` answering false ends
  // the pass there, its time kept for the next one. Either may be empty.
  struct ToolHooks {
    std::function<bool()> beforeStep;
    std::function<void()> afterStep;
  };
  void SetToolHooks(ToolHooks hooks) { toolHooks = std::move(hooks); }

  // The master volume, the sound engine's listener gain: clamped to 0 .. 10;
  // the answer is the sound engine's (false while it runs silent).
  bool SetMasterVolume(float volume);
  float GetMasterVolume() const;

  void SetTitle(const Core::String& title);
  Core::String GetTitle();
  void SetIcon(const Core::String& iconFile);
  Core::String GetIcon();

  // The game owns the actor from then on; null is ignored.
  void AddCollisionAssets(Collision2D::CollisionActor* actor);
  CollisionAssetList GetCollisionAssets() const override { return collisionAssets; }
  // Deletes every actor of the list (each takes its animations and
  // collision frames).
  void ClearCollisionAssets();

  // The game keeps a counted reference until Shutdown. False, and nothing
  // changed, for null or an object the ownership tree refuses
  // (ManagedObjects::Check).
  bool AddManagedObject(Core::Object* object, const Core::String& objectName);
  std::size_t GetManagedObjectsCount() const { return managedObjects.Count(); }
  const ManagedObjects& GetManagedObjects() const { return managedObjects; }

  void SetOneWayCollision(bool on) { oneWayCollision = on ? 1 : 0; }

  // Networking: a listening client, a hosted session, a join.
  static constexpr std::uint16_t DefaultBroadcastPort = 3000;
  // The game announces and listens on the default port; a test that runs
  // beside others picks a free one.
  void SetNetworkBroadcastPort(std::uint16_t port) { networkBroadcastPort = port; }
  bool NetworkStart(const Core::String& networkId);
  bool NetworkShutdown();
  bool HostNetworkGame(const Core::String& sessionName, const Core::String& playerName,
                       const Core::String& password, std::int32_t maximumPlayers);
  bool JoinNetworkGame(const Core::String& playerName, const QelBroadcast& session, const Core::String& password);
  bool IsNetworkGame() const { return network && network->IsNetworkGame(); }
  bool IsServer() const { return network && network->IsServer(); }
  std::size_t GetOnlineSessionsCount() const { return sessionList.size(); }
  // Null for an index not below the count.
  const QelBroadcast* GetOnlineSession(std::uint32_t index) const;
  // The network layer's callback: false without a game; otherwise the hook
  // of the message's kind runs and the answer is true (a join request
  // answers the hook's verdict).
  static bool OnNetworkMessage(NetMessage* message);

 protected:
  // One step of game time, in its stages (Vantrel_Game.cpp lists them);
  // `dt` is the step's length until a playback replaces it with the
  // recorded replay frame's.
  void UpdateStep(float& dt);
  // The drawing of a pass, once after its steps: clearing, the level and
  // the HUD, as the last step left them.
  void DrawPass();
  // The requests stage of a step: the requests the slot holds, in its
  // order (a stopped recording's frames to their file, a script's save or
  // load, then a replay's own: a recording's start snapshot, a playback's
  // start, its frames read and its start snapshot found before anything is
  // written, or the return to the player's game), then the pending level
  // change. WriteReplayData writes the frames under the recording `name`;
  // ReadReplayData answers whether the frames of the replay `name` were
  // read into `frames`.
  void WriteReplayData(const Core::String& name);
  bool ReadReplayData(const Core::String& name, std::vector<ReplayFrame>& frames);
  // Answers whether the step builds its level change (RequestSlot::FinishStep).
  bool ProcessFileRequests();
  void ProcessLevelChange();
  // The network stage: the session list holds the announcements of this
  // game's network id.
  void RefreshSessionList();
  // In the input stage, one replay frame a step. Recording appends the
  // step's input and dt; playing back feeds the next replay frame to
  // keyboard and mouse and replaces `dt` with its time, and ends the
  // playback on the stop key or the last replay frame.
  void RecordReplayFrame(float dt);
  void PlayReplayFrame(float& dt);
  // The save and the load a request carries out at the start of a step
  // (engine path); false, the save with one report line, when nothing was
  // written, and the load when the file is missing or damaged. A derived
  // game may save or load at once. A replay's save runs its hooks and makes
  // its record as the recording's did, and writes nothing, in a line.
  enum class SaveTarget { File, ReplayOnly };
  bool SaveGameFile(const Core::String& path, SaveTarget target = SaveTarget::File);
  bool LoadGameFile(const Core::String& path);
  // What a load left: the file's game; the game unchanged, its file
  // missing or refused unread; the game put back as it was, or its level
  // built again, the file proving damaged once read. `by` is what the
  // load is: a Load, a PlaybackStart or the Return.
  enum class LoadOutcome { Loaded, Unchanged, PutBack, Restarted };
  LoadOutcome LoadGame(const Core::String& path, RequestSlot::Kind by);

 private:
  // Makes the level of `index` the current one, with a report when the
  // factory made none.
  void CreateCurrentLevel();
  void RequestLevel(std::uint32_t index);
  void FreeReplayFrames();
  // A playback's start: the replay's files found whole before anything is
  // written, the player's game kept when the playback begins from it, then
  // the replay's start loaded. One that cannot start leaves the game that
  // runs as the slot settles it (RefusePlayback), in a line.
  void StartPlayback(const RequestSlot::Plan& step);
  void RefusePlayback();
  void ReturnToPlayerGame();
  // The save a game asked while a load replaced it, written from the record
  // the load made of it (null where none could be made).
  void WriteLeavingSave(const RequestSlot::Request& save, const Core::BoundedMemoryFile* record,
                        RequestSlot::Kind by);
  // The return to the player's game at the exit, in a pass of its own.
  void ReturnAtExit();
  // At the game's exit, before its hooks and again after them: what the
  // slot leaves the exit to do (a stopped recording's frames, a save).
  void RunRequestsAtExit(const RequestSlot::Plan& step);
  void SaveStartSnapshot(const Core::String& path);
  void EndRunningRecording(bool networkGame);
  // Whether a saved game's level index is one of the game's levels.
  bool IsLevelIndex(std::int32_t index) const;
  bool WriteSaveFolderFile(const Core::String& path, const Core::MemoryBuffer& bytes);
  bool WriteSaveFolderFile(const Core::String& path, const std::uint8_t* data, std::size_t size);
  // The HUD reset and the running level ended and unloaded; then every
  // engine, the input, the collision assets, the factory's objects and the
  // id counter emptied, with `levelIndex` the current index from then on,
  // as a level change and a load both begin.
  void EndCurrentLevel();
  void ClearEngines(std::int32_t levelIndex);
  // The running game into `record` as a save makes it, its hooks under
  // their part of the load's budget; false when a load could not take the
  // record whole.
  bool RecordRunningGame(Core::BoundedMemoryFile& record);
  // A record read into the torn-down game, its scripts under `share` of
  // what the load's budget has left (whether they spent it into
  // `scriptsSpent`); false when the game it leaves is not whole.
  bool ReadGame(Core::MemoryFile& file, double share, bool& scriptsSpent);
  // The line of a failed load (of `path`) where the game that runs is not
  // the player's, by the slot's answer.
  static void SayWhereThePlayersGameIs(RequestSlot::AfterRead after, const Core::String& path);
  // What a failed read brought in goes without its level's hooks running,
  // and the engines are emptied as a teardown leaves them.
  void DiscardReadGame();
  void RebuildCurrentLevel();
  void RelinkRigidBodies();
  bool IsLoadedGameWhole() const;
  // The running level ended at the game's exit, its hooks and OnShutdown
  // under the exit's budget, which Shutdown opens; then the save they asked
  // for written, the HUD gone and the level unloaded.
  void EndLevelAtExit();
  void CloseScriptState();

  LuaScript* script = nullptr;
  bool ownsScriptState = false;
  ManagedObjects managedObjects{*this};
  Core::SmartPtr<LevelFactory> levelFactory;
  std::vector<QelBroadcast> sessionList;
  Core::SmartPtr<Engine::SceneGraph> sceneGraph;
  std::unique_ptr<Collision2D::CollisionEngine> collisionEngine;
  Core::SmartPtr<Physics2D::PhysicsEngine> physicsEngine;
  std::unique_ptr<SoundEngine> soundEngine;
  Core::SmartPtr<QelNet> network;
  std::uint16_t networkBroadcastPort = DefaultBroadcastPort;
  Core::SmartPtr<Level> currentLevel;
  // Measures the passes and counts their steps; restarted at every level
  // change and load.
  StepClock stepClock;
  // What the last save, load and level build cost the engine's own work.
  RequestCosts requestCosts;
  // The objects scripts made that the last record made of the game holds.
  std::size_t madeObjectsSaved = 0;
  ToolHooks toolHooks;
  std::int32_t resolutionWidth = 0;
  std::int32_t resolutionHeight = 0;
  std::int32_t currentLevelIndex = 0;
  std::int32_t startingLevelIndex = 0;
  // What the next step's requests stage runs, the level change with them,
  // whether a recording or a playback runs and the replay's name.
  RequestSlot requests;
  CollisionAssetList collisionAssets;
  std::vector<ReplayFrame> replayFrames;
  // What the recording's data file will hold, its replay frame count included.
  std::size_t recordedReplayBytes = 0;
  std::int32_t playbackCursor = 0;
  // Made after the renderer (it draws through it) and gone before it.
  std::unique_ptr<GUI::HUD> hud;
  // The first pass has run: the starting level was asked for and OnInitialize ran.
  bool started = false;
  bool shutDown = false;
};

}  // namespace Vantrel
