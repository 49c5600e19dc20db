/*
 * Drives a whole game through a harness, pass by pass, and checks the order of its hooks, the
 * steps each pass runs, how level requests are accepted and carried out, and what a shutdown
 * releases. Most tests start a logging game, get it past its building passes with Boot, run
 * further passes and compare the shared call log, the recorded dts or the harness's reports with
 * exact values. Game, levels and probes write to the same log, so tests often clear it just before
 * the pass they examine. A level request marks a change as pending, and the next step carries it
 * out, so tests ask, run a pass and then look.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Collision_CollisionActor.h"
#include "Gui_Control.h"
#include "Gui_Graphics.h"
#include "Gui_SkinNames.h"
#include "Input_KeyTable.h"
#include "Lua_ScriptEngine.h"
#include "FrameworkTestGame.h"
#include "Physics_RigidBody.h"
#include "Renderer_TextureManager.h"

namespace FrameworkTest {
namespace {

using ::testing::ElementsAre;

// What the engines and devices hold at the moment of a hook: lets the log
// show which steps of a level change had run by then.
std::string EngineState() {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  // Tests compare this text whole, so the names, their order and the single spaces are part of the
  // expectations. It reads everything through the running instance and needs a live game.
  return "forms=" + std::to_string(game->GetHUD().GetFormCount()) +
         " layers=" + std::to_string(game->GetCollisionEngine()->GetLayerCount()) +
         " bodies=" + std::to_string(game->GetPhysicsEngine()->GetRigidBodyList().size()) +
         " key=" + std::to_string(game->GetKeyboard()->IsPressed(Input::KeyCode::LetterA)) +
         " button=" + std::to_string(game->GetMouse()->IsPressed(Input::Mouse::LeftButton)) +
         " assets=" + std::to_string(game->GetCollisionAssets().size()) +
         " index=" + std::to_string(game->GetCurrentLevelIndex());
}

// Gives the running level a collision layer, a body, a collision asset and a
// managed object, so a change has something to clear at each step.
void Populate() {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  // The HUD form lets the level change test tell the HUD's reset from the later steps: forms is
  // already 0 in OnEnd while the other counts are still 1.
  game->GetHUD().AddForm(Core::SmartPtr<GUI::Control>(ENGINE_NEW GUI::Control(Math::Point2D(10, 10), 20, 20)));
  game->GetCollisionEngine()->AddLayer();
  game->GetPhysicsEngine()->AddRigidBody(ENGINE_NEW Physics2D::RigidBody());
  game->AddCollisionAssets(ENGINE_NEW Collision2D::CollisionActor());
  game->GetCurrentLevel();
}

TEST_F(FrameworkTest, TheFirstPassBuildsTheStartingLevelAndUpdatesNothing) {
  StartLogging(LoggingFactory(3), 1);
  harness->RunPass();
  EXPECT_THAT(CallLog(), ElementsAre("CreateLevel 1", "OnInitialize", "OnStart 1"));
  EXPECT_EQ(harness->GetGame().GetCurrentLevelIndex(), 1);
  // Two more passes give one step. The pass after the build measures no time, because the clock
  // restarts when the level has started; the pass after that holds the first step.
  harness->RunPasses(2);
  EXPECT_THAT(CallLog(), ElementsAre("CreateLevel 1", "OnInitialize", "OnStart 1", "OnUpdate", "Level::Update 1",
                                     "OnPostCollision"));
}

TEST_F(FrameworkTest, AStepRunsTheGameThenTheLevelThenPhysicsAroundThePostCollisionHook) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  const Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
  // The callback logs instead of moving the body, which marks the moment physics reaches its
  // bodies within the step.
  game.GetPhysicsEngine()->AddRigidBody(ENGINE_NEW Physics2D::RigidBody(
      mass, Physics2D::RigidBody::EulerSolver, [](Physics2D::RigidBody*, void*) { Log("physics integrates"); },
      nullptr, nullptr));
  // This replaces the function alone. The data pointer handed to it is still the game, and the
  // logged text shows that.
  game.GetPhysicsEngine()->SetContactListUpdate([](Physics2D::PhysicsEngine*, void* data) {
    Log(data == Vantrel::Game::GetInstance() ? "contacts for the game" : "contacts for someone else");
  });
  // Boot runs the passes that build the level and play no step, so each pass after it runs exactly
  // one. The log cleared here then holds a single step.
  harness->Boot();
  CallLog().clear();
  harness->RunPass();
  EXPECT_THAT(CallLog(), ElementsAre("OnUpdate", "Level::Update 0", "physics integrates", "OnPostCollision",
                                     "contacts for the game"));
}

TEST_F(FrameworkTest, TheHudSeesTheMouseBeforeTheGamesHook) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control(Math::Point2D(100, 100), 64, 64));
  game.GetHUD().AddForm(control);
  std::vector<bool> hovered;
  // The hover is sampled inside the hook. The mouse moves between passes, so the fourth sample is
  // true only if the HUD handled the new position earlier in that same step; otherwise it would
  // show one step late.
  game.onUpdate = [&] { hovered.push_back(game.GetHUD().GetHoverControl() == control.Get()); };
  harness->MoveMouse(400, 400);
  harness->Boot();
  harness->RunPasses(3);
  harness->MoveMouse(120, 120);
  harness->RunPass();
  EXPECT_EQ(hovered, (std::vector<bool>{false, false, false, true}));
}

TEST_F(FrameworkTest, AStartingIndexNotBelowTheCountBecomesZero) {
  struct Case {
    std::int32_t starting;
    std::int32_t expected;
  };
  // With three levels, 2 is the last valid index and 3 the first one too high. A negative index
  // becomes 0 as well, not the nearest valid one.
  for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{1000, 0}}) {
    LoggingGame& game = StartLogging(LoggingFactory(3), c.starting);
    EXPECT_EQ(game.GetStartingLevelIndex(), c.expected) << c.starting;
    EXPECT_EQ(game.GetCurrentLevelIndex(), c.expected) << c.starting;
    // One game runs at a time, so each case ends its own before the next one starts.
    harness->Shutdown();
  }
}

TEST_F(FrameworkTest, APassThatMeasuresNoTimeRunsNoStep) {
  LoggingGame& game = StartLogging(LoggingFactory(2));
  harness->Boot();
  // Passes with no time between them: the first still runs the step the
  // harness's pass measured; after it every pass measures 0 and runs no
  // step, so not even the pending request is carried out.
  game.Update();
  game.Update();
  ASSERT_FALSE(CallLog().empty());
  CallLog().clear();
  game.GoToNextLevel();
  game.Update();
  EXPECT_TRUE(CallLog().empty());
  EXPECT_TRUE(game.IsLevelChangePending());
}

TEST_F(FrameworkTest, EveryDtOfSixHundredStepsIsExactlyOneSixtieth) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  harness->Boot();
  ASSERT_EQ(harness->RunPasses(600), 600);
  ASSERT_EQ(game.dts.size(), 600u);
  // Exact equality can be asked of a float here because dt is the fixed step length, not a
  // measured difference that would vary with the clock's rounding.
  for (float dt : game.dts) ASSERT_EQ(dt, 1.0f / 60.0f);
}

// The game advances in steps of 1/60 s whatever the length of its passes:
// each pass runs the steps its time holds, carries the rest, and runs four
// at the most, so a slow machine slows the game rather than piling up steps,
// and a stall costs no burst.
TEST_F(FrameworkTest, PassesRunTheWholeStepsTheirTimeHolds) {
  // `steps` is the total expected over `passes`, `mostInAPass` the largest number in one pass. At
  // 36 a second a pass lasts 27.8 ms, or 1.67 steps: the carried rest makes passes run one or two,
  // and 360 passes last 10 s, so 600 steps. At 10 a second a pass holds six steps but runs four,
  // so 30 passes give 120 and the other two of each pass are dropped.
  struct Case {
    const char* what;
    double passMs;
    int passes;
    int steps;
    int mostInAPass;
  } cases[] = {
      {"60 a second", 1000.0 / 60.0, 600, 600, 1},
      // A display a hair off 60 Hz still runs one step a pass.
      {"59.94 a second", 1000.0 / 59.94, 600, 600, 1},
      {"60.05 a second", 1000.0 / 60.05, 600, 600, 1},
      {"36 a second", 1000.0 / 36.0, 360, 600, 2},
      {"30 a second", 1000.0 / 30.0, 300, 600, 2},
      {"120 a second", 1000.0 / 120.0, 600, 300, 1},
      {"10 a second", 100.0, 30, 120, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingGame& game = StartLogging(LoggingFactory(1));
    harness->Boot();
    // A pass plays the time since the pass before it started: on the
    // harness's clock, the length set after that pass.
    harness->SetPassLength([&c] { return c.passMs; });
    // This pass still plays the length in force before the change, so its step is thrown away and
    // counting starts with the first pass of the new length.
    harness->RunPass();
    game.dts.clear();
    int most = 0;
    for (int pass = 0; pass < c.passes; ++pass) {
      harness->RunPass();
      most = std::max(most, game.GetLastPassSteps());
    }
    // The rest carried in or out of the counted passes can move one step across either end. At
    // 60.05 a second, 600 passes hold 599.5 steps.
    EXPECT_NEAR(static_cast<double>(game.dts.size()), c.steps, 1.0);
    EXPECT_EQ(most, c.mostInAPass);
    for (float dt : game.dts) ASSERT_EQ(dt, 1.0f / 60.0f);
    // Cleared so that the next case boots at the usual pass length, not at this one's.
    harness->SetPassLength(nullptr);
    harness->Shutdown();
  }
}

TEST_F(FrameworkTest, AStallOfSecondsCostsAtMostOnePassOfFourSteps) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  harness->Boot();
  harness->AdvanceTime(5000.0);
  game.dts.clear();
  harness->RunPasses(3);
  // The stall holds about 300 steps. The first pass runs four and forgets the rest, and the next
  // two run one each. Were the rest carried over, all three would run four and the count would be
  // 12.
  EXPECT_EQ(game.dts.size(), 4u + 2u);
}

TEST_F(FrameworkTest, ALevelChangeEndsResetsAndStartsInOrderAtTheNextStep) {
  // The function in the list runs for level 0. Level 1 has none and adds nothing itself, so the
  // zeros logged after the change are the work of the reset.
  LoggingGame& game = StartLogging(LoggingFactory(3, {[] {
                                      Populate();
                                      Vantrel::Game::GetInstance()->GetCurrentLevel()->AddManagedObject(
                                          ENGINE_NEW ReleaseProbe("level object"), "probe");
                                    }}));
  auto* factory = static_cast<Harness::TestLevelFactory*>(game.GetLevelFactory());
  factory->onReset = [] { Log("ResetLevelObjects " + EngineState()); };
  // New devices ignore input until they have seen a quiet step.
  harness->Boot();
  // Boot plays no step, so this pass is the quiet one. Without it the presses below would be
  // ignored and key and button would read 0 before the change too.
  harness->RunPass();
  harness->PressKey(Input::KeyCode::LetterA);
  harness->PressMouseButton(Input::Mouse::LeftButton);
  harness->RunPass();
  game.GoToNextLevel();
  EXPECT_TRUE(game.IsLevelChangePending());
  EXPECT_EQ(game.GetCurrentLevelIndex(), 0);

  // The HUD is reset before the level ends; everything else still stands then.
  const std::string before = "forms=0 layers=1 bodies=1 key=1 button=1 assets=1 index=0";
  CallLog().clear();
  game.onUpdate = [] { Log("state " + EngineState()); };
  // The returned text is appended to the level's OnEnd line, which captures the state at the
  // instant the old level ends.
  onEnd = [] { return EngineState(); };
  harness->RunPass();
  onEnd = nullptr;
  // The old level's objects are released before the factory's reset, and the index has already
  // moved to 1 by then, ahead of CreateLevel. The key and button are never let go, yet they read 0
  // through the new level's first step, which runs in the same pass as the change.
  EXPECT_THAT(CallLog(), ElementsAre("OnEnd 0 " + before, "released level object",
                                     "ResetLevelObjects forms=0 layers=0 bodies=0 key=0 button=0 assets=0 index=1",
                                     "CreateLevel 1", "OnStart 1", "OnUpdate",
                                     "state forms=0 layers=0 bodies=0 key=0 button=0 assets=0 index=1",
                                     "Level::Update 1", "OnPostCollision"));
  EXPECT_FALSE(game.IsLevelChangePending());
}

TEST_F(FrameworkTest, TheTimeALevelChangeTakesIsNotPartOfTheNextDt) {
  // The second function runs as level 1 starts and moves the clock by 250 ms, standing in for a
  // slow load. That is 15 steps' worth of time, so counting it would make a later pass run four
  // steps.
  LoggingGame& game = StartLogging(LoggingFactory(2, {{}, [this] { harness->AdvanceTime(250.0); }}));
  harness->Boot();
  game.GoToNextLevel();
  const double before = harness->Now();
  harness->RunPasses(3);
  // Makes sure the slow start really happened; without it the dts below would prove nothing.
  ASSERT_GE(harness->Now() - before, 250.0);
  // The change's pass ends at the instant the new level started, so the
  // next pass measures nothing; the one after it one step, not the change.
  ASSERT_EQ(game.dts.size(), 2u);
  EXPECT_EQ(game.dts[0], 1.0f / 60.0f);
  EXPECT_EQ(game.dts[1], 1.0f / 60.0f);
}

// `current` is the level the game starts on. `requested` is compared only when `pending` is true,
// so its 0 in the refused rows carries no meaning.
struct RequestCase {
  const char* name;
  std::uint32_t levels;
  std::int32_t current;
  std::function<void(Vantrel::Game&)> request;
  bool pending;
  std::int32_t requested;
};

// One comparison refuses both ends of the range: -1 read as an unsigned 32-bit number is
// 4294967295, which is not below a count of 3. The same holds for the last level of none, where 0
// - 1 is asked.
TEST_F(FrameworkTest, LevelRequestsTestTheirIndexUnsigned) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Numbers lose their fraction towards zero, so 2.9 asks for 2 and -0.5 for 0, both valid. NaN,
  // infinity and 2^32 fit no 32-bit index and must be refused before any conversion: 2^32 cut to
  // 32 bits would be 0 and pass as the first level.
  const RequestCase cases[] = {
      {"next", 3, 0, [](Vantrel::Game& g) { g.GoToNextLevel(); }, true, 1},
      {"next on the last", 3, 2, [](Vantrel::Game& g) { g.GoToNextLevel(); }, false, 0},
      {"previous", 3, 2, [](Vantrel::Game& g) { g.GoToPreviousLevel(); }, true, 1},
      {"previous on 0", 3, 0, [](Vantrel::Game& g) { g.GoToPreviousLevel(); }, false, 0},
      {"last", 3, 0, [](Vantrel::Game& g) { g.GoToLastLevel(); }, true, 2},
      {"last of none", 0, 0, [](Vantrel::Game& g) { g.GoToLastLevel(); }, false, 0},
      {"first", 3, 2, [](Vantrel::Game& g) { g.GoToFirstLevel(); }, true, 0},
      {"first of none", 0, 0, [](Vantrel::Game& g) { g.GoToFirstLevel(); }, false, 0},
      {"starting", 3, 2, [](Vantrel::Game& g) { g.GoToStartingLevel(); }, true, 2},
      {"restart", 3, 1, [](Vantrel::Game& g) { g.RestartLevel(); }, true, 1},
      {"number 2.9", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(2.9); }, true, 2},
      {"number -0.5", 3, 2, [](Vantrel::Game& g) { g.GoToLevel(-0.5); }, true, 0},
      {"number 3", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(3.0); }, false, 0},
      {"number -1", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(-1.0); }, false, 0},
      {"number NaN", 3, 0, [nan](Vantrel::Game& g) { g.GoToLevel(nan); }, false, 0},
      {"number infinity", 3, 0, [infinity](Vantrel::Game& g) { g.GoToLevel(infinity); }, false, 0},
      {"number 2^32", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(4294967296.0); }, false, 0},
      {"name", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(Core::String("Level2")); }, true, 2},
      {"unknown name", 3, 0, [](Vantrel::Game& g) { g.GoToLevel(Core::String("Level9")); }, false, 0},
  };
  for (const RequestCase& c : cases) {
    // The starting index doubles as the current level, which is why the "starting" row, begun on
    // 2, expects 2. Like "restart", it shows that asking for the level already running still
    // counts as a change.
    LoggingGame& game = StartLogging(LoggingFactory(c.levels), c.current);
    harness->Boot();
    c.request(game);
    EXPECT_EQ(game.IsLevelChangePending(), c.pending) << c.name;
    if (c.pending) {
      EXPECT_EQ(game.GetRequestedLevelIndex(), c.requested) << c.name;
      harness->RunPass();
      EXPECT_EQ(game.GetCurrentLevelIndex(), c.requested) << c.name;
    }
    harness->Shutdown();
  }
}

TEST_F(FrameworkTest, TheLastRequestBeforeTheStepWins) {
  LoggingGame& game = StartLogging(LoggingFactory(3));
  harness->Boot();
  game.GoToLevel(1.0);
  game.GoToLevel(2.0);
  harness->RunPass();
  EXPECT_EQ(game.GetCurrentLevelIndex(), 2);
  // The counts show that the first request was replaced, not carried out on the way: level 1 is
  // never built.
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 2"), 1);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 1"), 0);
}

// A request from a level's OnStart is the new level's, for the next step,
// as one from the first level's is.
TEST_F(FrameworkTest, ARequestFromInitializeStandsAndOneFromANewLevelsStartIsDroppedInALine) {
  // OnInitialize runs during the first pass, after the first level is created and before it
  // starts. A request made there must outlive that start and wait for the first step.
  struct RequestingGame : LoggingGame {
    using LoggingGame::LoggingGame;
    void OnInitialize() override {
      LoggingGame::OnInitialize();
      GoToLevel(1.0);
    }
  };
  // The second function asks for level 2 while the change to level 1 is still under way, and that
  // request is the one refused.
  auto* factory = LoggingFactory(3, {{}, [] { Vantrel::Game::GetInstance()->GoToLevel(2.0); }});
  auto& game = harness->Start<RequestingGame>(factory, 0);
  harness->RunPass();
  EXPECT_TRUE(game.IsLevelChangePending());
  // Far more passes than a pending change needs, so staying on level 1 means the request is gone
  // and not merely late.
  harness->RunPasses(10);
  EXPECT_EQ(game.GetCurrentLevelIndex(), 1);
  EXPECT_FALSE(game.IsLevelChangePending());
  // A dropped request still leaves its index behind. Whether a change is due must be read from
  // IsLevelChangePending, not from this value.
  EXPECT_EQ(game.GetRequestedLevelIndex(), 2);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 1"), 1);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 2"), 0);
  EXPECT_EQ(harness->GetReports(),
            std::vector<std::string>{"Level change dropped, a level change runs, and the new level's build and "
                                     "OnStart ask none: level index 2"});
}

// The running level holds the texture of `path`, as its sprites would.
void HoldTexture(const Core::String& path) {
  // The level holds the texture as a managed object, so its hold ends with the level. A current
  // level must exist when this is called.
  Vantrel::Game::GetInstance()->GetCurrentLevel()->AddManagedObject(
      Renderer::TextureManager::CreateTexture(path, true).Get(), path);
}

// The textures the next level uses are still loaded when it is built, not
// read again; the rest go with the old level once the new one stands.
TEST_F(FrameworkTest, ALevelChangeKeepsTheTexturesTheNextLevelUsesAndDropsTheRest) {
  const Core::String shared = GUI::GetOverlayPath(GUI::SkinNames::ComboDown);
  const Core::String dropped = GUI::GetSkinFilePath("Gray.png");
  // Plain pointers, kept for comparing identity. They hold no reference and so cannot keep a
  // texture loaded and falsify the result.
  const Renderer::ITexture* loaded = nullptr;
  const Renderer::ITexture* foundByTheNextLevel = nullptr;
  LoggingGame& game = StartLogging(LoggingFactory(2, {[&] {
                                                        HoldTexture(shared);
                                                        HoldTexture(dropped);
                                                        loaded = Renderer::TextureManager::Find(shared);
                                                      },
                                                      [&] {
                                                        // The lookup has to come before HoldTexture, which
                                                        // creates the texture if it is missing and would
                                                        // hide that the change had dropped it.
                                                        foundByTheNextLevel = Renderer::TextureManager::Find(shared);
                                                        HoldTexture(shared);
                                                      }}));
  harness->Boot();
  ASSERT_NE(loaded, nullptr);
  game.GoToNextLevel();
  harness->RunPass();
  EXPECT_EQ(foundByTheNextLevel, loaded);
  EXPECT_EQ(Renderer::TextureManager::Find(shared), loaded);
  EXPECT_EQ(Renderer::TextureManager::Find(dropped), nullptr);
}

TEST_F(FrameworkTest, RestartRebuildsTheLevelFromTheFactory) {
  LoggingGame& game = StartLogging(LoggingFactory(2));
  harness->Boot();
  game.RestartLevel();
  CallLog().clear();
  harness->RunPass();
  // The index stays 0 on both sides, yet the level is ended, created and started again, so a
  // restart takes the same path as any other change.
  EXPECT_THAT(LogWithout({"OnUpdate", "Level::Update", "OnPostCollision"}),
              ElementsAre("OnEnd 0", "CreateLevel 0", "OnStart 0"));
  EXPECT_EQ(game.GetCurrentLevelIndex(), 0);
  EXPECT_FALSE(game.IsLevelChangePending());
}

TEST_F(FrameworkTest, AFactoryWithoutALevelLeavesTheGameRunningWithoutOne) {
  std::vector<Harness::TestLevelFactory::Entry> levels = {
      {"Empty", [](std::uint32_t) { return static_cast<Vantrel::Level*>(nullptr); }},
      {"Real", [](std::uint32_t index) {
         return static_cast<Vantrel::Level*>(ENGINE_NEW LoggingLevel(index));
       }}};
  LoggingGame& game = StartLogging(ENGINE_NEW Harness::TestLevelFactory(levels));
  harness->RunPasses(4);
  EXPECT_EQ(game.GetCurrentLevel(), nullptr);
  // The first pass initializes the game, the second measures no time and the last two run a step
  // each. With no level there is no OnStart or Level::Update, but the game's own hooks still run.
  EXPECT_THAT(CallLog(), ElementsAre("OnInitialize", "OnUpdate", "OnPostCollision", "OnUpdate", "OnPostCollision"));
  // The missing level is reported once, when it is asked for, and not again in each pass that runs
  // without it.
  EXPECT_EQ(harness->GetReports().size(), 1u);

  // Requests still work, and a real level starts; OnInitialize stays at one.
  game.GoToNextLevel();
  CallLog().clear();
  harness->RunPass();
  // No CreateLevel line appears because these levels come from the entries above and not from
  // LoggingFactory.
  EXPECT_THAT(CallLog(), ElementsAre("OnStart 1", "OnUpdate", "Level::Update 1", "OnPostCollision"));
  harness->RunPass();
  game.GoToFirstLevel();
  harness->RunPass();
  EXPECT_EQ(game.GetCurrentLevel(), nullptr);
  EXPECT_EQ(harness->GetReports().size(), 2u);
  // The log was cleared after the first OnInitialize, so 0 here means that neither later level
  // change called it again.
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnInitialize"), 0);
}

TEST_F(FrameworkTest, ShutdownEndsTheLevelThenReleasesWhatTheGameManages) {
  LoggingGame& game = StartLogging(LoggingFactory(1, {Populate}));
  auto* shared = ENGINE_NEW ReleaseProbe("shared");
  // The keeper's reference outlives the game's, so the shutdown must give up its hold on this
  // probe without destroying it.
  Core::SmartPtr<ReleaseProbe> keeper(shared);
  game.AddManagedObject(shared, "shared");
  game.AddManagedObject(ENGINE_NEW ReleaseProbe("game object"), "own");
  harness->RunPasses(2);
  CallLog().clear();
  harness->Shutdown();
  // Only the probe the game alone held is destroyed. The shared one logs nothing, and its count of
  // 1 is the keeper's.
  EXPECT_THAT(CallLog(), ElementsAre("OnEnd 0", "OnShutdown", "released game object"));
  EXPECT_EQ(shared->GetReferenceCount(), 1);
}

TEST_F(FrameworkTest, TheScriptStateLivesFromTheGamesStartToItsShutdown) {
  StartLogging(LoggingFactory(1));
  ASSERT_NE(Lua::GetState(), nullptr);
  // The script is left for the shutdown to clear away, which the count of 0 below confirms.
  ASSERT_NE(CreateScript(), nullptr);
  harness->Shutdown();
  EXPECT_EQ(Lua::GetState(), nullptr);
  EXPECT_EQ(GetScriptCount(), 0u);
}

TEST_F(FrameworkTest, AScriptStateOpenedBeforeTheGameIsLeftOpen) {
  ASSERT_TRUE(Lua::OpenState());
  StartLogging(LoggingFactory(1));
  harness->Shutdown();
  EXPECT_NE(Lua::GetState(), nullptr);
  // The game closes only a state it opened itself, so the test closes this one. Left open, it
  // would carry over into later tests.
  Lua::CloseState();
}

TEST_F(FrameworkTest, ShutdownWithoutALevelSkipsTheLevelHooks) {
  StartLogging(LoggingFactory(1));
  // No pass has run, so no level was built and OnInitialize never came. The shutdown then skips
  // OnShutdown along with OnEnd.
  CallLog().clear();
  harness->Shutdown();
  EXPECT_TRUE(CallLog().empty());
}

TEST_F(FrameworkTest, TheContactRuleDefaultsToRestitutionAndFriction) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  float restitution = 0.0f;
  float friction = 0.0f;
  // The default rule reads neither of its first two arguments, so null will do. Both outputs start
  // at 0 to show that the call wrote them.
  EXPECT_TRUE(game.OnContact(nullptr, nullptr, &restitution, &friction));
  EXPECT_EQ(restitution, 0.3f);
  EXPECT_EQ(friction, 0.5f);
}

TEST_F(FrameworkTest, TheGameIsTheInstanceWhileItLives) {
  EXPECT_EQ(Vantrel::Game::GetInstance(), nullptr);
  LoggingGame& game = StartLogging(LoggingFactory(1));
  EXPECT_EQ(Vantrel::Game::GetInstance(), &game);
  // The game registers itself as the contact callback's data when it starts, before any pass, so
  // the callback can find its way back to it.
  EXPECT_EQ(game.GetPhysicsEngine()->GetContactListUpdateData(), &game);
  harness->Shutdown();
  EXPECT_EQ(Vantrel::Game::GetInstance(), nullptr);
}

}  // namespace
}  // namespace FrameworkTest
