#include "RouteRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Core_Random.h"
#include "Input_KeyTable.h"
#include "Input_Mouse.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_PusherClass.h"
#include "OS_Events.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_InputSystem.h"
#include "RunHash.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace Route {
namespace {

constexpr const char* PlayLevels[] = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                      "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"};
constexpr int HashEvery = 60;

bool ParseKey(const std::string& word, int* key) {
  if (word.size() != 1 || word[0] < 'A' || word[0] > 'Z') return false;
  *key = Input::KeyCode::Letter(word[0]);
  return true;
}

bool ParseButton(const std::string& word, int* button) {
  if (word == "left") *button = Input::Mouse::LeftButton;
  else if (word == "right") *button = Input::Mouse::RightButton;
  else if (word == "middle") *button = Input::Mouse::MiddleButton;
  else return false;
  return true;
}

// What the run's course depends on: the pusher and the objects it moves.
std::uint64_t StateHash(std::uint64_t previous) {
  TestSupport::Fnv1a hash(previous);
  for (const char* name : {"pusher", "box1", "photo", "vovoOrb", "mouseTarget", "arm"}) {
    const auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(name);
    if (!sprite) continue;
    hash.Add(sprite->GetPositionX());
    hash.Add(sprite->GetPositionY());
    hash.Add(sprite->GetRotationAngle());
    Math::Vector2D velocity(0.0f, 0.0f);
    if (sprite->GetVelocity(&velocity)) {
      hash.Add(velocity.x);
      hash.Add(velocity.y);
    }
  }
  return hash.Value();
}

}  // namespace

std::optional<std::vector<Event>> Parse(const std::string& text, std::string* error) {
  std::vector<Event> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    Event event;
    std::string verb;
    if (!(in >> event.step)) {
      std::string rest;
      if (std::istringstream(line) >> rest) {
        *error = "line " + std::to_string(number) + ": no step number";
        return std::nullopt;
      }
      continue;
    }
    bool good = event.step >= 0 && static_cast<bool>(in >> verb);
    std::string word;
    if (good && (verb == "down" || verb == "up")) {
      event.kind = verb == "down" ? Event::Kind::Down : Event::Kind::Up;
      good = static_cast<bool>(in >> word) && ParseKey(word, &event.key);
    } else if (good && verb == "point") {
      event.kind = Event::Kind::Point;
      good = static_cast<bool>(in >> event.x >> event.y);
    } else if (good && verb == "click") {
      event.kind = Event::Kind::Click;
      good = static_cast<bool>(in >> word) && ParseButton(word, &event.button);
    } else {
      good = false;
    }
    if (good && (in >> word)) good = false;
    if (!good) {
      *error = "line " + std::to_string(number) + ": '" + line + "' is not an event";
      return std::nullopt;
    }
    if (!events.empty() && event.step < events.back().step) {
      *error = "line " + std::to_string(number) + ": steps go back";
      return std::nullopt;
    }
    events.push_back(event);
  }
  return events;
}

std::optional<std::vector<Event>> ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, error);
}

std::string LevelOfRouteFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  return name.substr(0, name.find('.'));
}

std::vector<std::filesystem::path> RouteFilesOf(const std::filesystem::path& folder, const std::string& level) {
  std::vector<std::filesystem::path> others;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() == ".route" && path.stem() != level && LevelOfRouteFile(path) == level) {
      others.push_back(path);
    }
  }
  std::sort(others.begin(), others.end());
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(folder / (level + ".route"))) files.push_back(folder / (level + ".route"));
  files.insert(files.end(), others.begin(), others.end());
  return files;
}

int PlayIndex(const std::string& level) {
  for (int i = 0; i < static_cast<int>(std::size(PlayLevels)); ++i) {
    if (level == PlayLevels[i]) return i;
  }
  return -1;
}

std::function<double()> JitteredPasses(std::uint32_t seed, double lowMs, double highMs) {
  return [state = std::uint64_t{seed} * 2654435761u + 1, lowMs, highMs]() mutable {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) / static_cast<double>(std::uint64_t{1} << 53);
    return lowMs + unit * (highMs - lowMs);
  };
}

PusherClass* FindPusher() { return Vantrel::FindObjectByName<PusherClass>("pusher"); }

Runner::Runner(std::filesystem::path folder) : documents(std::move(folder)) {
  OS::Headless::Reset();
  while (!OS::PumpEvents()) {
  }
  std::filesystem::remove_all(documents);
  std::filesystem::create_directories(documents);
  // The harness starts from a reset headless machine: the folder comes after it.
  harness = std::make_unique<Harness::GameHarness>();
  OS::Headless::SetDocumentsDirectory(documents.string());
  // The engine's number sequence runs on through a process: each run starts
  // it where a fresh process would, so two runs of one route agree.
  Core::SeedRand(1);
}

Runner::~Runner() {
  harness.reset();
  OS::Headless::Reset();
  std::error_code ignored;
  std::filesystem::remove_all(documents, ignored);
}

void Runner::Boot() {
  if (game) return;
  game = &harness->Start<MyGame>(ENGINE_NEW MyLevelFactory());
  // The start level is built and its first step run: every pass from here on runs a step.
  harness->RunPasses(4);
  OS::GetInputSystem().GetCursorPosition(restX, restY);
  entryNumbers = Core::Random::Engine().GetState();
}

// The engine ignores input after a level change until every key and button
// is up, and the pusher's aim (and with it its outline) follows the cursor:
// a route counts on neither being left over from before, nor on what the
// levels before drew from the number sequence.
void Runner::PrepareEntry() {
  harness->ReleaseAllKeys();
  OS::Headless::SetCursorPosition(restX, restY);
  Core::Random::Engine().Seed(entryNumbers);
}

std::string Runner::LevelName() const {
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  return level ? std::string(level->GetName().c_str()) : std::string("(none)");
}

// A pass that measures no time runs no step, and so no level change: the
// one right after a change (a route that has just finished its level) would
// put the new level's start a pass later, and a route's first step a step
// earlier in its level. The entry waits such a pass out first.
void Runner::Enter(const std::string& level) {
  Boot();
  while (game->IsStepClockRestarted()) harness->RunPass();
  game->GoToLevel(Core::String(level.c_str()));
  PrepareEntry();
  AwaitLevelChange();
}

void Runner::AwaitLevelChange() {
  while (game->IsLevelChangePending() && harness->RunPass()) {
  }
  while (game->IsStepClockRestarted() && harness->RunPass()) {
  }
}

void Runner::Idle(int steps) { harness->RunPasses(steps); }

void Runner::Apply(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Down: harness->PressKey(event.key); break;
    case Event::Kind::Up: harness->ReleaseKey(event.key); break;
    case Event::Kind::Point:
      harness->MoveMouse(static_cast<int>(event.x + 400.0f), static_cast<int>(event.y + 300.0f));
      break;
    case Event::Kind::Click: harness->PressMouseButton(event.button); break;
  }
}

Outcome Runner::Play(const std::string& level, const std::vector<Event>& events,
                     const std::function<void(const Pose&)>& onPose) {
  Enter(level);
  return PlayCurrent(events, onPose);
}

Outcome Runner::PlayCurrent(const std::vector<Event>& events, const std::function<void(const Pose&)>& onPose) {
  Boot();
  Outcome outcome;
  outcome.startLevel = LevelName();
  const int index = PlayIndex(outcome.startLevel);
  const int lastStep = events.empty() ? 0 : events.back().step;
  std::size_t next = 0;
  std::vector<int> releases;
  std::uint64_t hash = TestSupport::Fnv1a::OffsetBasis;
  bool dying = false;
  // Once the game has asked for another level, the route's inputs are over.
  bool leaving = false;
  int step = 0;
  bool over = false;

  const auto releaseClicks = [&] {
    for (int button : releases) harness->ReleaseMouseButton(button);
    releases.clear();
  };
  // Gives the events of every step up to `upTo`.
  const auto giveEvents = [&](int upTo) {
    for (; !leaving && next < events.size() && events[next].step <= upTo; ++next) {
      Apply(events[next]);
      if (events[next].kind == Event::Kind::Click) releases.push_back(events[next].button);
    }
  };
  const auto beginStep = [&] {
    releaseClicks();
    giveEvents(step);
  };
  const auto endStep = [&] {
    outcome.steps = step + 1;
    if (LevelName() != outcome.startLevel) {
      outcome.changedAtStep = step;
      over = true;
      return;
    }
    // A restart after a death asks for the same level; the route plays on.
    if (!leaving && game->IsLevelChangePending() && game->GetRequestedLevelIndex() != game->GetCurrentLevelIndex()) {
      leaving = true;
      PrepareEntry();
    }
    if (const PusherClass* pusher = FindPusher()) {
      const bool nowDying = pusher->IsDying();
      if (nowDying && !dying) ++outcome.deaths;
      dying = nowDying;
      if (outcome.exitTouchStep < 0 &&
          pusher->GetCollisionResults().IsCollidedWithSprite(Core::String("exit"), false)) {
        outcome.exitTouchStep = step;
      }
      if (onPose && step % PoseEvery == 0) {
        Math::Vector2D velocity(0.0f, 0.0f);
        pusher->GetVelocity(&velocity);
        onPose(Pose{step, pusher->GetPositionX(), pusher->GetPositionY(), velocity.x, velocity.y,
                    pusher->inAir != 0});
      }
    }
    hash = StateHash(hash);
    if ((step + 1) % HashEvery == 0) outcome.hashes.push_back(hash);
    if (++step > lastStep + Tail || step == stepLimit) over = true;
  };

  if (!passLength) {
    while (!over) {
      beginStep();
      if (!harness->RunPass()) break;
      endStep();
    }
  } else {
    const double start = harness->Now();
    const bool byStep = passTiming == Timing::ByStep;
    game->SetToolHooks({[&] {
                          if (over) return false;
                          if (byStep) beginStep();
                          return true;
                        },
                        [&] { endStep(); }});
    harness->SetPassLength(passLength);
    while (!over) {
      // The pass after a level change measures no time and runs no step,
      // as at one step a pass, where it is a step of its own.
      const bool stepless = game->IsStepClockRestarted();
      if (!byStep) {
        releaseClicks();
        giveEvents(static_cast<int>(std::floor((harness->Now() - start) / Harness::GameHarness::PassMs + 1e-6)));
      } else if (stepless) {
        beginStep();
      }
      if (!harness->RunPass()) break;
      if (stepless && !over) endStep();
    }
    game->SetToolHooks({});
    harness->SetPassLength(nullptr);
  }
  harness->ReleaseAllKeys();
  outcome.endLevel = LevelName();
  if (index >= 0) {
    outcome.photo = game->photos[index] != 0;
    outcome.completed = game->completedLevels[index] != 0;
  }
  return outcome;
}

}  // namespace Route
