#include "Vantrel_Game.h"

#include <cmath>
#include <vector>

#include "Core_Clock.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "OS_FileFault.h"
#include "OS_FileSystem.h"
#include "Renderer_TextureManager.h"
#include "Vantrel_ContactGeneration.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Report.h"

namespace Vantrel {

std::uint8_t oneWayCollision = 0;

namespace {

Game* instance = nullptr;

// The sound engine opens the default device, wakes its thread every 30 ms
// and models distance as inverse distance, clamped.
constexpr int DefaultSoundDevice = -1;
constexpr int SoundUpdateMs = 30;
constexpr int SoundDistanceModel = 2;

constexpr Core::FileKind ResourceFolderKind{"Resources folder", "not a folder"};

// Every file a game draws, plays or builds a level from lies in the
// Resources folder beside its executable. Without the folder each of them is
// named missing in turn; this line, said before them and once a process,
// names the cause.
void CheckResourceFolder() {
  const Core::String folder = RunningGame::GetDirectory() + "\\Resources";
  const OS::FileAttributes attributes = OS::GetFileAttributes(folder.ToStdString());
  const OS::FileFault fault = !attributes.exists        ? OS::WhyNotOpened(folder.ToStdString())
                              : !attributes.directory ? OS::FileFault::NotOfItsKind
                                                      : OS::FileFault::None;
  Core::ReportFileFault(ResourceFolderKind, folder, fault);
}

}  // namespace

Game::Game(LevelFactory* factory, const Settings& settings, std::int32_t startingLevel)
    : Engine::RenderingApplication(settings) {
  CheckResourceFolder();
  hud.reset(ENGINE_NEW GUI::HUD());
  instance = this;
  // Scripts run in one state, open before the level builder's first script;
  // a state opened by someone else (a test) stays theirs.
  ownsScriptState = Lua::OpenState();
  levelFactory = factory;
  stepClock.Start(Core::GetTimeMs());
  sceneGraph = ENGINE_NEW Engine::SceneGraph(GetRenderer().Get());
  startingLevelIndex = static_cast<std::uint32_t>(startingLevel) < GetLevelsCount() ? startingLevel : 0;
  currentLevelIndex = startingLevelIndex;
  collisionEngine.reset(ENGINE_NEW Collision2D::CollisionEngine());
  physicsEngine = ENGINE_NEW Physics2D::PhysicsEngine();
  physicsEngine->SetContactListUpdate(&GenerateContacts);
  physicsEngine->SetContactListUpdateData(this);
  // Without a device the engine runs silent and accepts every call.
  soundEngine.reset(ENGINE_NEW SoundEngine());
  soundEngine->Init(DefaultSoundDevice, SoundUpdateMs);
  soundEngine->SetDistanceModel(SoundDistanceModel);
  network = ENGINE_NEW QelNet();
  resolutionWidth = settings.width;
  resolutionHeight = settings.height;
}

// Whatever Shutdown left is released here, the level first: its unloading
// still finds this game and its scene graph.
Game::~Game() {
  hud.reset();
  currentLevel = nullptr;
  // The collision actors are the game's alone, held by plain pointers: a game
  // dropped without Shutdown frees them here, after the level that used them.
  ClearCollisionAssets();
  FreeReplayFrames();
  sceneGraph = nullptr;
  levelFactory = nullptr;
  managedObjects.Clear();
  CloseScriptState();
  if (instance == this) instance = nullptr;
}

Game* Game::GetInstance() { return instance; }

RunningGame* GetRunningGame() { return instance; }

RunningGame* RunningGameFromCallbackData(void* data) { return static_cast<Game*>(data); }

int Game::VovoToLua(lua_State* L) { return PushToLua(L, "Game"); }

// The main loop's pass: the steps the time since the last pass holds (each
// in UpdateStep's stages), then the drawing, once (DrawPass). What the pass
// runs at scripts' asking shares the pass's budget: once that is spent, the
// pass runs no further step and draws. A step whose save, load or level
// change the pass does not start now (RequestCosts) waits for the next pass,
// which begins with it: the request is kept, and this pass draws.
void Game::Update() {
  const Lua::PassBudget scripts;
  const int steps = stepClock.BeginPass(Core::GetTimeMs());
  if (!started) {
    started = true;
    const RequestCosts::Scope build(requestCosts, RequestCosts::Kind::Build, 0.0,
                                    RequestCosts::Scope::SetAside::Nothing);
    CreateCurrentLevel();
    OnInitialize();
    if (currentLevel) currentLevel->OnStart();
    stepClock.Restart();
  }
  for (int i = 0; i < steps && !stepClock.IsRestarted(); ++i) {
    if (scripts.IsSpent()) {
      scripts.DropSteps(steps - i);
      break;
    }
    if (!requestCosts.StartsNow(requests.Peek())) break;
    if (toolHooks.beforeStep && !toolHooks.beforeStep()) break;
    float dt = StepClock::StepSeconds;
    UpdateStep(dt);
    stepClock.StepRan();
    if (toolHooks.afterStep) toolHooks.afterStep();
  }
  if (stepClock.HasStepSinceRestart()) DrawPass();
}

// A factory may fail to make a level (an index it does not know, a builder
// that gave up): the game then runs on without one, its steps skipping the
// level's updates, until a request brings a level again.
void Game::CreateCurrentLevel() {
  currentLevel = levelFactory ? levelFactory->CreateLevel(static_cast<std::uint32_t>(currentLevelIndex)) : nullptr;
  if (!currentLevel) Report("The level factory made no level for index " + Core::ToString(currentLevelIndex));
}

// One step of game time: everything that runs once per 1/60 s goes here, in
// its stage; nothing here draws. The stages, in order:
//  1. requests: a replay to write or to read, the pending save, load or
//     playback start, then the pending level change;
//  2. input: mouse and keyboard, a playback's recorded input, the HUD,
//     the recording of the step's input;
//  3. updates: the game's hook, the level and its objects;
//  4. physics: forces and integration;
//  5. collision: detection, the game's hook, then the contacts solved;
//  6. network;
//  7. transforms: objects to their scene nodes, the scene's animation.
// Input is read every step: a key that went down during the pass is seen
// going down by its first step and held by the rest, as at one step a pass.
// The script entries of the stages after the requests share the step's
// budget of CPU time; those of a save or a load share what the pass has
// left of its budget, and fail whole when they spend it; those of a level's
// building share it too, the build going on without the entries past it.
void Game::UpdateStep(float& dt) {
  if (ProcessFileRequests()) ProcessLevelChange();

  const Lua::ScopeBudget scripts(Lua::Scope::Step);
  const bool playingBack = requests.IsPlayingBack();
  if (!playingBack) GetMouse()->Update();
  GetKeyboard()->Update();
  if (playingBack) PlayReplayFrame(dt);
  hud->Update(dt);
  if (requests.IsRecording()) RecordReplayFrame(dt);

  OnUpdate(dt);
  Level* level = currentLevel.Get();
  if (level) {
    level->UpdateFrame(dt);
    level->UpdateObjectsPhase1(dt);
    level->UpdateObjectsPhase2(dt);
  }

  physicsEngine->Update(dt);

  collisionEngine->Update(dt);
  OnPostCollision(dt);
  physicsEngine->PostCollisionUpdate(dt);

  network->ResetRemoteKeyboards(dt);
  network->Update(dt);
  RefreshSessionList();

  if (level) level->UpdateTransforms();
  sceneGraph->UpdateScene(dt);
}

// Once a pass, after its steps: everything that draws goes here, and only
// here, so a pass of several steps draws once and a pass of none draws the
// last step's state again.
void Game::DrawPass() {
  Level* level = currentLevel.Get();
  if (level && level->GetClearBackBuffer()) sceneGraph->ClearScreen(level->GetClearColor());
  if (level) level->Render();
  hud->Render();
  Renderer::TextureManager::PassDrawn();
}

// The change is taken once the outgoing level has ended (its OnEnd hooks
// may ask another in its place). One the builder or the new level's OnStart
// asks is dropped, in a line: a level that asks a change as it starts would
// otherwise chain builds step after step.
void Game::ProcessLevelChange() {
  // The outgoing level's textures live until the new level is built: those
  // it uses again are not read, decoded and uploaded again.
  const std::vector<Core::SmartPtr<Renderer::ITexture>> outgoingTextures = Renderer::TextureManager::HoldAll();
  {
    const RequestCosts::Scope build(requestCosts, RequestCosts::Kind::Build);
    {
      // The outgoing level's OnEnd hooks leave the new level's scripts
      // their room, however long they would run.
      const Lua::ScopeBudget ending(Lua::Scope::LevelBuild, Lua::LeadingPartShare);
      EndCurrentLevel();
    }
    ClearEngines(requests.TakeLevelChange());
    CreateCurrentLevel();
    if (currentLevel) currentLevel->OnStart();
    requests.LevelBuilt();
  }
  if (network->IsNetworkGame() && !network->IsServer()) {
    const QelPlayer* player = network->GetLocalPlayer();
    const std::int32_t playerId = player ? player->GetID() : 0;
    network->SendMessage(QelNet::ClientChangedLevelMessage, &playerId, sizeof(playerId), nullptr, true);
  }
  // The time the change took does not count towards the next steps.
  stepClock.Restart();
}

// Where a playback runs, or the return to the player's game waits, the
// player's game comes back first (ReturnAtExit), so that the exit is that
// game's as any exit is; then the exit writes what waits for it and ends
// the level, under its own budget.
void Game::Shutdown() {
  if (shutDown) return;
  shutDown = true;
  if (requests.TakeReturnAtExit().Loads()) {
    ReturnAtExit();
    requests.FinishStep();
  }
  {
    const Lua::ScopeBudget scripts(Lua::Scope::Exit);
    const bool networkGame = network->IsNetworkGame();
    RunRequestsAtExit(requests.TakeAtExit());
    network->Shutdown();
    EndLevelAtExit();
    if (requests.TakeLastAtExit().writeFrames) WriteReplayData(requests.GetReplayName());
    EndRunningRecording(networkGame);
  }
  ClearCollisionAssets();
  levelFactory = nullptr;
  network = nullptr;
  soundEngine.reset();
  physicsEngine = nullptr;
  collisionEngine.reset();
  FreeReplayFrames();
  // Managed objects may be shared: the game lets go of its references and
  // leaves the deleting to the last holder.
  managedObjects.Clear();
  CloseScriptState();
}

// The exit's work (a save still to be written, the objects' and the
// level's OnEnd, the game's OnShutdown, a save those hooks ask for) shares
// one budget, a pass's at most, as a level change's endings do: thousands
// of copies whose endings each run to their own limits would otherwise
// hold a closed window for minutes. Past the budget the later hooks are
// skipped, in the exit's one line, and every object is ended and freed all
// the same. The hooks take at most half of it, so that a save they ask for
// has room for its own hooks: it holds the game as they leave it, its HUD
// and its level still there, which the HUD's reset and the level's
// unloading then end.
void Game::EndLevelAtExit() {
  if (currentLevel) {
    {
      const Lua::ScopeBudget endings(Lua::Scope::Exit, Lua::LeadingPartShare);
      currentLevel->EndObjects();
      currentLevel->OnEnd();
      OnShutdown();
    }
    RunRequestsAtExit(requests.TakeAtExit());
  }
  hud.reset();
  if (!currentLevel) return;
  currentLevel->Unload();
  currentLevel = nullptr;
}

// After the last script: the level and its objects have let theirs go.
void Game::CloseScriptState() {
  if (!ownsScriptState) return;
  ownsScriptState = false;
  Lua::CloseState();
}

void Game::ClearCollisionAssets() {
  for (Collision2D::CollisionActor* actor : collisionAssets) delete actor;
  collisionAssets.clear();
}

void Game::AddCollisionAssets(Collision2D::CollisionActor* actor) {
  if (actor) collisionAssets.push_back(actor);
}

bool Game::OnContact(GameObject*, GameObject*, float* restitution, float* friction) {
  *restitution = 0.3f;
  *friction = 0.5f;
  return true;
}

std::uint32_t Game::GetLevelsCount() const { return levelFactory ? levelFactory->GetLevelsCount() : 0; }

void Game::RequestLevel(std::uint32_t index) {
  if (index >= GetLevelsCount()) return;
  requests.AskLevel(static_cast<std::int32_t>(index));
}

void Game::GoToLevel(const Core::String& levelName) {
  int index = 0;
  if (!levelFactory || !levelFactory->GetLevelIndex(levelName, &index)) return;
  RequestLevel(static_cast<std::uint32_t>(index));
}

// Truncation of a number outside the int range is undefined, so such
// numbers (and NaN) are turned away before it; what is left goes through
// the same unsigned test as every index.
void Game::GoToLevel(double number) {
  if (!std::isfinite(number)) return;
  const double truncated = std::trunc(number);
  if (truncated < 0.0 || truncated >= static_cast<double>(GetLevelsCount())) return;
  RequestLevel(static_cast<std::uint32_t>(truncated));
}

void Game::GoToNextLevel() { RequestLevel(static_cast<std::uint32_t>(currentLevelIndex) + 1u); }

void Game::GoToPreviousLevel() {
  if (currentLevelIndex == 0) return;
  RequestLevel(static_cast<std::uint32_t>(currentLevelIndex) - 1u);
}

void Game::GoToLastLevel() { RequestLevel(GetLevelsCount() - 1u); }

void Game::GoToFirstLevel() { RequestLevel(0); }

void Game::GoToStartingLevel() { RequestLevel(static_cast<std::uint32_t>(startingLevelIndex)); }

void Game::RestartLevel() { RequestLevel(static_cast<std::uint32_t>(currentLevelIndex)); }

}  // namespace Vantrel
