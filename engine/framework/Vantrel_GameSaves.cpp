#include <cstdint>
#include <list>
#include <string>
#include <unordered_set>

#include "Collision_DynamicObject.h"
#include "Core_Random.h"
#include "Lua_Budget.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScopeBudget.h"
#include "OS_FileSystem.h"
#include "PAL_FileSystem.h"
#include "Physics_Engine.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ContactGeneration.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_Report.h"

namespace Vantrel {
namespace {

// The suffixes of a saved game's snapshot and of a replay's data, as a name
// in upper case ends with them.
const char* const UpperSavedGameSuffix = "_GAMESAVED";
const char* const UpperReplayDataSuffix = "_REPLAYDATA";

// A save is written as "." + its name + ".writing" beside its target and
// renamed over it; a crash mid-write leaves one behind, which is no saved
// game or replay of the player's.
const char TemporaryPrefix = '.';
const char* const TemporarySuffix = ".writing";

// Whether a save that took `seconds` of CPU time, its scripts' and its own,
// held the game for longer than its steps allow: longer than a step's
// budget.
bool HeldTheGameLongerThanAStep(double seconds) {
  const double step = Lua::GetStepCpuBudget();
  return step > 0 && seconds > step;
}

bool IsSaveTemporary(const Core::String& name) {
  return !name.empty() && name[0] == TemporaryPrefix && name.EndsWith(TemporarySuffix);
}

Core::String UpperCaseAscii(Core::String text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}


// The folder part of an engine path, without its final separator.
Core::String FolderOf(const Core::String& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == Core::String::npos ? Core::String() : path.substr(0, slash);
}

// A record's first word is the negated number of its version; the first
// version had none, and began with the count of collision actors, which is
// never negative. The version is the stream's from there on, and `count`
// the actors'.
bool ReadSavedGameStart(Core::File& file, std::int32_t& count) {
  std::int32_t first = 0;
  file.ReadValue(first);
  if (file.HasFailed()) return false;
  if (first < 0) {
    if (first != -Core::ListedManagedObjectsVersion) {
      file.MarkFailed();
      return false;
    }
    file.SetRecordVersion(Core::ListedManagedObjectsVersion);
    return file.ReadCount(count, 4);
  }
  file.SetRecordVersion(Core::FirstRecordVersion);
  if (std::int64_t{first} * 4 > file.GetRemaining()) {
    file.MarkFailed();
    return false;
  }
  count = first;
  return true;
}

// The objects of the record that scripts made, by the ids the record gave
// them: a load counts each against the object limit again, as a copy of it
// counts. The addresses only are asked after: a script's save hook may have
// let an object go. Answers how many it wrote.
std::size_t WriteMadeObjects(Core::File& file) {
  std::vector<std::int32_t> ids;
  file.ForEachObjectId([&ids](std::int32_t id, const Core::Object* object) {
    if (object && Lua::IsMadeObject(object)) ids.push_back(id);
  });
  file.WriteValue(static_cast<std::int32_t>(ids.size()));
  for (const std::int32_t id : ids) file.WriteValue(id);
  return ids.size();
}

void ReadMadeObjects(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, 4)) return;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    file.ReadValue(id);
    if (file.HasFailed()) return;
    if (const Core::Object* object = file.FindObjectById(id)) {
      Lua::NoteMadeObject(*object, MadeObjectBytes(*object));
    }
  }
}

// The collision actors and the collision engine come first in the record and
// stand on their own: reading them into throw-away copies proves the start
// of a file, and with it most damaged files, before the running level goes.
bool ReadsAsSavedGameStart(const std::vector<std::uint8_t>& bytes) {
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  std::int32_t count = 0;
  if (!ReadSavedGameStart(file, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    Collision2D::CollisionActor actor;
    if (!actor.Load(file) || file.HasFailed()) return false;
  }
  Collision2D::CollisionEngine engine;
  return engine.Load(file) && !file.HasFailed();
}

// Whether the object carries, or is carried by, an object `kept` does not
// answer for.
template <typename Kept>
bool HasMountPartnerNot(const GameObject& object, Kept kept) {
  if (object.GetMountSupport() && !kept(*object.GetMountSupport())) return true;
  for (std::int32_t m = 0; m < object.GetMountsCount(); ++m) {
    if (!kept(*object.GetMount(m))) return true;
  }
  return false;
}

// Mount links are plain pointers: an object the game keeps (FindKeptObjects)
// carries and is carried only by objects it keeps, or a read one would name
// an object nothing takes in, which nothing would then end or free. Asked
// of a game about to be saved and of one just loaded.
bool MountsStayKept(const std::unordered_set<const Core::Object*>& kept) {
  const auto isKept = [&kept](const GameObject& partner) { return kept.count(&partner) != 0; };
  for (const Core::Object* object : kept) {
    const auto* gameObject = dynamic_cast<const GameObject*>(object);
    if (gameObject && HasMountPartnerNot(*gameObject, isKept)) return false;
  }
  return true;
}

// The listener is written on its own, by reference, after the rest of the
// record: it must be an object the game keeps (FindKeptObjects), or a load
// would make it from that reference alone, and nothing would end or free
// it. Asked of a game about to be saved and of one being loaded.
bool KeepsListener(const std::unordered_set<const Core::Object*>& kept) {
  const Camera* listener = Camera::GetActiveListener();
  return !listener || kept.count(listener) != 0;
}

// What a load would refuse as damaged in the record just made, found before
// it is written: the load's own checks, asked of the game as it was saved.
// Null when the load takes the record whole.
const char* FindUnreadableLink(const Level* level, const Game& game) {
  if (!level) return nullptr;
  if (FindHoldingLoop({level, &game})) return "a managed object holds its owner";
  const auto kept = FindKeptObjects({level, &game});
  if (!MountsStayKept(kept)) return "an object is mounted to one the saved game does not keep";
  if (!KeepsListener(kept)) return "the listening camera is an object the saved game does not keep";
  return nullptr;
}

// "1 control's user data", "2 controls' user data".
std::string ControlsUserData(std::int32_t count) {
  return std::to_string(count) + (count == 1 ? " control's" : " controls'") + " user data";
}

// A record that wrote a control's user data as none (Control::Save) says
// so as it is written to its file.
void SayLeftOut(const Core::File& record, const Core::String& path) {
  const std::int32_t count = record.GetLeftOut();
  if (count == 0) return;
  Report(Core::String("Save wrote " + ControlsUserData(count)) +
         " as none, a load could not put it back (only a game object of the game's layers, or a control saved "
         "before it, comes back): " +
         SystemPath(path));
}

// What a failed load's line adds where the game it puts back lacks what its
// record could not hold: copies its scripts made that nothing of the game
// holds (the scripts that kept them run anew), and controls' user data
// written as none.
Core::String LeftOutOfThePutBack(std::size_t copies, std::int32_t userData) {
  std::string parts;
  if (copies > 0) {
    parts = std::to_string(copies) + (copies == 1 ? " copy" : " copies") +
            " its scripts made that no layer or owner holds";
  }
  if (userData > 0) parts += (parts.empty() ? "" : " and ") + ControlsUserData(userData);
  if (parts.empty()) return Core::String();
  return Core::String(", but for " + parts + ", which no saved game keeps");
}

}  // namespace

// The requests are taken off before their work runs: what the work's
// scripts ask for (a save hook's save, a loaded level's load) comes after
// it, for a later step, as any script's request does, and acts on the game
// that asked it (RequestSlot). A stopped recording's frames go first, then
// the script's save or load, then the replay's own request, which may
// replace the game the others were asked in. Answers whether the step
// builds its level change.
bool Game::ProcessFileRequests() {
  if (!requests.HasFileRequests()) return requests.IsLevelChangePending();
  const RequestSlot::Plan step = requests.Take();
  if (step.writeFrames) WriteReplayData(requests.GetReplayName());
  if (!step.save.empty()) SaveGameFile(step.save, step.replaysSave ? SaveTarget::ReplayOnly : SaveTarget::File);
  switch (step.replay) {
    case RequestSlot::Kind::RecordingStart:
      SaveStartSnapshot(step.snapshot);
      break;
    case RequestSlot::Kind::PlaybackStart:
      StartPlayback(step);
      break;
    case RequestSlot::Kind::Return:
      ReturnToPlayerGame();
      break;
    default:
      if (step.Loads()) LoadGame(step.load, RequestSlot::Kind::Load);
      break;
  }
  return requests.FinishStep();
}

// The record is made in memory and written beside the target under a
// temporary name, flushed to the disk and renamed over it: a full disk, a
// read-only folder or a crash mid-write leaves the old file whole. A record
// that passes the largest saved game a load reads stops there, the objects
// after it neither written nor their hooks run, and the file it would
// replace stays.
//
// The record's script hooks share one budget of CPU time: a record whose
// hooks spent it, the later ones skipped, is no whole record, and the file
// it would replace stays. A script may ask for a save every step; the time
// a save held the game for longer than a step's budget, its scripts and the
// making of its record, does not count towards the next steps, so that the
// pass it ran in draws and reads the keys before the next save.
bool Game::SaveGameFile(const Core::String& path, SaveTarget target) {
  const RequestCosts::Scope save(requestCosts, RequestCosts::Kind::Save);
  const Lua::ScopeBudget& scripts = save.Scripts();
  Core::BoundedMemoryFile record(MaxSavedGameBytes);
  Save(record);
  if (HeldTheGameLongerThanAStep(scripts.GetHeld()) || scripts.IsSpent()) stepClock.Restart();
  if (scripts.IsSpent()) {
    Report(Core::String("Save failed, its scripts ran past their shared CPU budget (" + scripts.Account() +
                        "), and the saved game stays as it was: ") +
           SystemPath(path));
    return false;
  }
  if (record.HasFailed()) {
    Report("Save failed, the saved game is larger than a load reads: " + SystemPath(path));
    return false;
  }
  if (const char* unreadable = FindUnreadableLink(currentLevel.Get(), *this)) {
    Report(Core::String("Save refused, ") + unreadable + ": " + SystemPath(path));
    return false;
  }
  if (target == SaveTarget::ReplayOnly) {
    requests.SaySaveNotWritten(path);
    return false;
  }
  SayLeftOut(record, path);
  return WriteSaveFolderFile(path, record.GetData(), record.GetSize());
}

bool Game::WriteSaveFolderFile(const Core::String& path, const Core::MemoryBuffer& bytes) {
  return WriteSaveFolderFile(path, bytes.GetData(), static_cast<std::size_t>(bytes.GetSize()));
}

bool Game::WriteSaveFolderFile(const Core::String& path, const std::uint8_t* data, std::size_t size) {
  if (!OS::PrepareSaveFolder()) {
    Report("Save failed, no save folder can be written: " + SystemPath(path));
    return false;
  }
  const Core::String temporary = FolderOf(path) + "\\" + TemporaryPrefix + Core::GetFileName(path) + TemporarySuffix;
  Core::DiskFile file;
  if (!file.Open(temporary, 1)) {
    Report("Save failed, the file cannot be created: " + SystemPath(path));
    return false;
  }
  if (size > 0) file.Write(data, static_cast<int>(size));
  const bool written = file.Close();
  if (!written || !OS::ReplaceFile(temporary.ToStdString(), path.ToStdString())) {
    OS::RemoveFile(temporary.ToStdString());
    Report("Save failed, the file could not be written whole: " + SystemPath(path));
    return false;
  }
  return true;
}

// A file that is not there does nothing; a folder, or anything else that is
// no file, in its place is refused in a line. One larger than any saved game
// is refused by its size alone, unread; any other is read whole and its
// start checked before the running level is torn down. A fault found only
// after that puts back the game as it was just before the load, from a
// record of it made the way a save makes one, with nothing of the file left
// in any engine. Where that record could not be made (a game whose record
// passes what a load reads is recorded no further than a save would record
// it) or is not read back whole, the level of the current index starts again
// from the factory instead, as a restart would: a player's load goes ahead
// either way. Where the load was a playback's start or the return, the slot
// decides whose game that is (ReadEnded), and a line says where the player's
// game waits when it is not the one that runs.
//
// The load's scripts and the put-back's share one budget of CPU time, in
// turn: the running game's record, the outgoing level's ending, the file,
// the record read back, the level's build. Each part that later ones must
// follow takes at most half of what is left, so that a file, or a game,
// whose hooks run amok leaves room to load the file or put the game back.
// The return reads the player's game with all that is left: what it would
// leave room for is a game that only stands in for the player's.
//
// The load replaces the running game (RequestSlot): what that game asks
// until its level has ended is its own, and a save it asks is written from
// the record made of it here; what the file's game asks as it is read is
// that game's.
bool Game::LoadGameFile(const Core::String& path) {
  return LoadGame(path, RequestSlot::Kind::Load) == LoadOutcome::Loaded;
}

Game::LoadOutcome Game::LoadGame(const Core::String& path, RequestSlot::Kind by) {
  std::vector<std::uint8_t> bytes;
  const OS::FileRead read = OS::ReadRegularFile(path.ToStdString(), bytes, MaxSavedGameBytes);
  if (read == OS::FileRead::NotRead) {
    const OS::FileAttributes entry = OS::GetFileAttributes(path.ToStdString());
    if (entry.directory || entry.special) {
      Report(Core::String("Load refused, the name is ") + (entry.directory ? "a folder" : "no regular file") +
             " in the save folder, not a saved game: " + SystemPath(path));
    }
    return LoadOutcome::Unchanged;
  }
  // Every collision object read sets the sub-step maximum, the check of the
  // file's start included.
  const std::int32_t subSteps = Collision2D::DynamicObject::GetMaximumInterpolationValue();
  if (read == OS::FileRead::TooLarge || !ReadsAsSavedGameStart(bytes)) {
    Collision2D::DynamicObject::SetMaximumInterpolationValue(subSteps);
    Report("Load refused, the saved game is damaged: " + SystemPath(path));
    return LoadOutcome::Unchanged;
  }
  const RequestCosts::Scope load(requestCosts, RequestCosts::Kind::Load, static_cast<double>(bytes.size()));
  const Lua::ScopeBudget& scripts = load.Scripts();
  requests.BeginReplacing(by);
  EndRunningRecording(network->IsNetworkGame());
  Core::BoundedMemoryFile before(MaxSavedGameBytes);
  const bool recorded = RecordRunningGame(before);
  // Copies scripts made that the record holds nowhere (one a script keeps
  // in a variable alone) cannot come back with it.
  const std::size_t madeAlive = Lua::GetMadeObjectCount();
  const std::size_t unrecorded = recorded && madeAlive > madeObjectsSaved ? madeAlive - madeObjectsSaved : 0;
  // The values a damaged file may have overwritten before its fault showed.
  const double period = stepClock.GetLastPassMs();
  const std::int32_t width = resolutionWidth;
  const std::int32_t height = resolutionHeight;
  const std::int32_t index = currentLevelIndex;
  const std::int32_t starting = startingLevelIndex;
  const std::int32_t requested = requests.GetRequestedLevelIndex();
  const std::uint8_t oneWay = oneWayCollision;
  const Core::String title = GetTitle();
  Core::MemoryFile physicsSettings;
  physicsEngine->SaveSettings(physicsSettings);
  const auto putValuesBack = [&] {
    stepClock.SetLastPassMs(period);
    resolutionWidth = width;
    resolutionHeight = height;
    currentLevelIndex = index;
    startingLevelIndex = starting;
    requests.SetLevelChange(false, requested);
    oneWayCollision = oneWay;
    SetTitle(title);
    Core::MemoryFile settingsBack(physicsSettings.GetBuffer().GetData(), physicsSettings.GetBuffer().GetSize());
    physicsEngine->LoadSettings(settingsBack);
    Collision2D::DynamicObject::SetMaximumInterpolationValue(subSteps);
  };
  {
    // The outgoing level's OnEnd hooks are a part of the load too: hooks
    // that run amok there leave the file and the put-back their room.
    const Lua::ScopeBudget ending(Lua::Scope::Load, Lua::LeadingPartShare);
    TearDownLevel();
  }
  WriteLeavingSave(requests.Replaced(), recorded ? &before : nullptr, by);
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  // The scripts the record starts again share the file's part of the
  // budget, their hooks and top levels alike: a load whose scripts spent
  // it, the later ones skipped, is no whole game, and fails as a damaged
  // file does.
  bool scriptsSpent = false;
  const double readShare = by == RequestSlot::Kind::Return ? 1.0 : Lua::LeadingPartShare;
  if (ReadGame(file, readShare, scriptsSpent)) {
    stepClock.Restart();
    requests.ReadEnded(RequestSlot::ReadOutcome::Whole);
    return LoadOutcome::Loaded;
  }
  requests.ReadFailed();
  putValuesBack();
  // The running game's record was made by the same scripts a moment ago;
  // a game whose Load hooks cannot be read back within their part of the
  // budget starts again instead of holding on.
  bool back = false;
  if (recorded) {
    DiscardReadGame();
    Core::MemoryFile again(before.GetData(), static_cast<int>(before.GetSize()));
    bool againSpent = false;
    back = ReadGame(again, Lua::LeadingPartShare, againSpent);
    if (!back) putValuesBack();
  }
  // The record's collision objects set the sub-step maximum as they read:
  // the running game's is the one it had, whatever its objects hold.
  Collision2D::DynamicObject::SetMaximumInterpolationValue(subSteps);
  if (back) {
    stepClock.Restart();
  } else {
    RebuildCurrentLevel();
  }
  // Said once the game is back, so that the line accounts for the budget
  // the put-back spent as well.
  const Core::String outcome =
      back ? "the game stays as it was" + LeftOutOfThePutBack(unrecorded, before.GetLeftOut()) + ": "
           : Core::String("the level starts again: ");
  if (!scriptsSpent) {
    Report("Load failed, the saved game is damaged and " + outcome + SystemPath(path));
  } else {
    Report(Core::String("Load failed, its scripts ran past their shared CPU budget (" + scripts.Account() +
                        "), and ") +
           outcome + SystemPath(path));
  }
  SayWhereThePlayersGameIs(
      requests.ReadEnded(back ? RequestSlot::ReadOutcome::PutBack : RequestSlot::ReadOutcome::Restarted), path);
  return back ? LoadOutcome::PutBack : LoadOutcome::Restarted;
}

// The pre-playback snapshot stays as it is, and neither a save of the game
// that stands in nor the exit's writes over the player's files.
void Game::SayWhereThePlayersGameIs(RequestSlot::AfterRead after, const Core::String& path) {
  switch (after) {
    case RequestSlot::AfterRead::ReturnWaits:
      Report("Replay playback refused, its start could not be loaded nor the game it replaced put back, and the "
             "game returns to where the playbacks began at the next step: " +
             SystemPath(path));
      return;
    case RequestSlot::AfterRead::PlayerGameKept:
      Report("Player's game kept, it could not be read back, and the game that runs stands in for it, writing no "
             "save, until a load or the return of a playback brings a game back: " +
             SystemPath(path));
      return;
    case RequestSlot::AfterRead::AsAsked:
      return;
  }
}

// The record holds the leaving game as it was just before its level ended:
// the game whose hooks asked the save.
void Game::WriteLeavingSave(const RequestSlot::Request& save, const Core::BoundedMemoryFile* record,
                            RequestSlot::Kind by) {
  if (save.kind == RequestSlot::Kind::None) return;
  if (!record) {
    Report(Core::String("Save failed, the game that asked for it could not be recorded before ") +
           RequestSlot::ReplacementName(by) + " replaced it: " + SystemPath(save.path));
    return;
  }
  SayLeftOut(*record, save.path);
  WriteSaveFolderFile(save.path, record->GetData(), record->GetSize());
}

bool Game::RecordRunningGame(Core::BoundedMemoryFile& record) {
  const Lua::ScopeBudget scripts(Lua::Scope::Save, Lua::LeadingPartShare);
  Save(record);
  return !scripts.IsSpent() && !record.HasFailed() && !FindUnreadableLink(currentLevel.Get(), *this);
}

bool Game::ReadGame(Core::MemoryFile& file, double share, bool& scriptsSpent) {
  // The reader releases an object only a plain link named and cuts the
  // link: such a file describes a level that does not own its objects.
  GameObject::ResetDroppedRecordLinks();
  {
    const Lua::ScopeBudget scripts(Lua::Scope::Load, share);
    Load(file);
    scriptsSpent = scripts.IsSpent();
  }
  // Cut whatever else the file holds: a loop would keep its objects for ever.
  const bool holdingLoop = currentLevel && CutHoldingLoops({currentLevel.Get(), this});
  const bool damaged =
      holdingLoop || file.HasFailed() || GameObject::GetDroppedRecordLinks() != 0 || !IsLoadedGameWhole();
  return !damaged && !scriptsSpent;
}

void Game::TearDownLevel() {
  EndCurrentLevel();
  ClearEngines(currentLevelIndex);
  requests.ClearLevelChange();
  stepClock.Restart();
}

void Game::EndCurrentLevel() {
  hud->Reset();
  if (!currentLevel) return;
  currentLevel->EndObjects();
  currentLevel->OnEnd();
  currentLevel->Unload();
  currentLevel = nullptr;
}

// The index changes where the level's own objects are forgotten: the
// factory sees the level it will build next.
void Game::ClearEngines(std::int32_t levelIndex) {
  collisionEngine->Clear();
  physicsEngine->Reset();
  soundEngine->DestroyAllSourcesAndBuffers();
  GetKeyboard()->Reset();
  GetMouse()->Reset();
  ClearCollisionAssets();
  currentLevelIndex = levelIndex;
  if (levelFactory) levelFactory->ResetLevelObjects();
  if (network->IsNetworkGame()) network->ClearBaseNetObjects();
  GameObject::ResetIdCounter();
}

// A half-read level's objects and scripts are not in a state to end: they
// go unloaded, without their hooks.
void Game::DiscardReadGame() {
  hud->Reset();
  if (currentLevel) {
    currentLevel->Unload();
    currentLevel = nullptr;
  }
  // A file may have brought its own physics engine in before failing.
  if (!physicsEngine) physicsEngine = ENGINE_NEW Physics2D::PhysicsEngine();
  physicsEngine->SetContactListUpdate(&GenerateContacts);
  physicsEngine->SetContactListUpdateData(this);
  ClearEngines(currentLevelIndex);
  requests.ClearLevelChange();
}

// What a damaged file brought in goes, and the level of the current index
// starts again.
void Game::RebuildCurrentLevel() {
  DiscardReadGame();
  const Lua::ScopeBudget build(Lua::Scope::LevelBuild);
  CreateCurrentLevel();
  if (currentLevel) currentLevel->OnStart();
  stepClock.Restart();
}

void Game::Save(Core::File& file) {
  file.WriteValue(std::int32_t{-Core::ListedManagedObjectsVersion});
  file.WriteValue(static_cast<std::int32_t>(collisionAssets.size()));
  for (const Collision2D::CollisionActor* actor : collisionAssets) actor->Save(file);
  collisionEngine->Save(file);
  file.WriteObject(currentLevel.Get());
  managedObjects.Save(file);
  madeObjectsSaved = WriteMadeObjects(file);
  file.WriteValue(stepClock.GetLastPassMs());
  file.WriteValue(resolutionWidth);
  file.WriteValue(resolutionHeight);
  file.WriteValue(currentLevelIndex);
  file.WriteValue(startingLevelIndex);
  file.WriteValue(requests.GetRequestedLevelIndex());
  file.WriteValue(static_cast<std::uint8_t>(requests.IsLevelChangePending() ? 1 : 0));
  file.WriteValue(oneWayCollision);
  file.WriteValue(static_cast<std::uint8_t>(requests.IsRecording() ? 1 : 0));
  hud->Save(file);
  file << GetTitle();
  Camera::SaveActiveListener(file);
  file.WriteValue(static_cast<std::int32_t>(GameObject::GetIdCounter()));
  file.WriteValue(static_cast<std::uint32_t>(physicsEngine->GetContactListUpdate() == &GenerateContacts ? 1 : 0));
  file.WriteValue(static_cast<std::uint32_t>(physicsEngine->GetContactListUpdateData() == this ? 1 : 0));
  file.WriteObject(physicsEngine.Get());
  physicsEngine->SaveContacts(file);
  // Particles, the jukebox's shuffle and game code draw from the engine's
  // generator: a loaded game draws what the saved one would have drawn next.
  file.WriteValue(Core::Random::Engine().GetState());
}

void Game::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!ReadSavedGameStart(file, count)) return;
  for (std::int32_t i = 0; i < count; ++i) collisionAssets.push_back(ENGINE_NEW Collision2D::CollisionActor());
  for (Collision2D::CollisionActor* actor : collisionAssets) {
    if (!actor->Load(file)) {
      file.MarkFailed();
      return;
    }
  }
  if (!collisionEngine->Load(file)) {
    file.MarkFailed();
    return;
  }
  {
    // The level and the game's own managed objects are one record: a mount
    // link or a managed object may lie in either.
    const Core::File::RecordSpan record(file);
    Core::ReadSmartPtr(file, currentLevel);
    if (file.HasFailed()) return;
    // The game's managed objects are the record's: none of the running
    // game's is read into, since no script of the game makes them again. A
    // record of the first version leaves them as they are.
    if (ListsManagedObjects(file)) {
      managedObjects.Clear();
      managedObjects.Load(file, nullptr);
    }
  }
  if (ListsManagedObjects(file)) ReadMadeObjects(file);
  if (file.HasFailed()) return;
  double lastPassMs = stepClock.GetLastPassMs();
  file.ReadValue(lastPassMs);
  stepClock.SetLastPassMs(lastPassMs);
  file.ReadValue(resolutionWidth);
  file.ReadValue(resolutionHeight);
  // A level index the game's levels do not have would leave the game
  // without a level at its next build, or make a restart do nothing.
  std::int32_t current = 0;
  std::int32_t starting = 0;
  std::int32_t requested = 0;
  std::uint8_t changePending = 0;
  file.ReadValue(current);
  file.ReadValue(starting);
  file.ReadValue(requested);
  file.ReadValue(changePending);
  if (file.HasFailed() || !IsLevelIndex(current) || !IsLevelIndex(starting) || !IsLevelIndex(requested)) {
    file.MarkFailed();
    return;
  }
  currentLevelIndex = current;
  startingLevelIndex = starting;
  requests.ReadLevelChange(changePending != 0, requested);
  file.ReadValue(oneWayCollision);
  // Whether the saved game was recording: the load has ended the running
  // recording, and no replay name comes with the record to go on with one.
  std::uint8_t savedRecording = 0;
  file.ReadValue(savedRecording);
  hud->Load(file);
  if (file.HasFailed()) return;
  // A game saved before it had a title keeps the window's.
  Core::String title;
  file >> title;
  if (!title.empty()) SetTitle(title);
  Camera::LoadActiveListener(file);
  // The level and the game's managed objects are read: a listener they do
  // not keep goes with the file.
  if (Camera* listener = Camera::GetActiveListener();
      listener && !KeepsListener(FindKeptObjects({currentLevel.Get(), this}))) {
    file.RejectObject(listener);
  }
  std::int32_t idCounter = 0;
  file.ReadValue(idCounter);
  GameObject::SetIdCounter(static_cast<std::uint32_t>(idCounter));
  if (currentLevel) {
    for (std::uint32_t l = 0; l < currentLevel->GetLayersCount(); ++l) {
      if (Layer* layer = currentLevel->GetLayer(l)) layer->RebuildCollisionDisplay();
    }
  }
  std::uint32_t callbackIsGame = 0;
  std::uint32_t dataIsGame = 0;
  file.ReadValue(callbackIsGame);
  file.ReadValue(dataIsGame);
  Core::SmartPtr<Physics2D::PhysicsEngine> loaded;
  Core::ReadSmartPtr(file, loaded);
  if (loaded) loaded->LoadContacts(file);
  std::uint32_t randomState = 0;
  file.ReadValue(randomState);
  if (file.HasFailed() || !loaded) {
    file.MarkFailed();
    return;
  }
  physicsEngine = nullptr;
  physicsEngine = loaded;
  if (callbackIsGame == 1) physicsEngine->SetContactListUpdate(&GenerateContacts);
  if (dataIsGame == 1) physicsEngine->SetContactListUpdateData(this);
  RelinkRigidBodies();
  Core::SeedRand(randomState);
}

// Bodies come back from the file without their pose callbacks and without
// the objects they move; a body no object names keeps no data, and contact
// generation passes it by.
void Game::RelinkRigidBodies() {
  const Physics2D::PhysicsEngine::BodyList& bodies = physicsEngine->GetRigidBodyList();
  GameObject::RestoreRigidBodyCallbacks(bodies);
  for (const auto& body : bodies) {
    if (body) body->SetCallbackData(nullptr);
  }
  if (!currentLevel) return;
  for (std::uint32_t l = 0; l < currentLevel->GetLayersCount(); ++l) {
    Layer* layer = currentLevel->GetLayer(l);
    if (!layer) continue;
    Layer::GameObjectList objects;
    layer->GetGameObjects(objects);
    for (GameObject* object : objects) {
      const std::int32_t id = object->GetPhysicsId();
      if (id < 1 || static_cast<std::size_t>(id) > bodies.size()) continue;
      if (Physics2D::RigidBody* body = bodies[static_cast<std::size_t>(id) - 1].Get()) body->SetCallbackData(object);
    }
  }
}

// The game's first index is its own even where the factory has no level,
// as a game's starting level is.
bool Game::IsLevelIndex(std::int32_t index) const {
  return index == 0 || static_cast<std::uint32_t>(index) < GetLevelsCount();
}

// Mount links are plain pointers: in a damaged file they may name an object
// the game does not keep, which nothing would then end or free.
bool Game::IsLoadedGameWhole() const {
  if (!currentLevel) return true;
  if (!MountsStayKept(FindKeptObjects({currentLevel.Get(), this}))) return false;
  std::string reason;
  return physicsEngine->Validate(&reason);
}

std::vector<Core::String> Game::ListSaveFolder() const {
  const Core::String folder = GetDirectory() + "\\Saves";
  std::list<std::string> names;
  PAL::ListDirectory(folder.ToStdString(), names);
  std::vector<Core::String> files;
  for (const std::string& name : names) {
    const std::string path = folder.ToStdString() + "\\" + name;
    if (!PAL::IsDirectory(path) && !PAL::IsSystemFile(path) && !IsSaveTemporary(name)) files.push_back(name);
  }
  return files;
}

std::vector<Core::String> Game::GetSavedGameNames() const {
  std::vector<Core::String> saves;
  for (const Core::String& name : ListSaveFolder()) {
    const Core::String upper = UpperCaseAscii(name);
    if (name == RequestSlot::PrePlaybackSnapshot) continue;
    if (!upper.EndsWith(UpperSavedGameSuffix) && !upper.EndsWith(UpperReplayDataSuffix)) saves.push_back(name);
  }
  return saves;
}

std::vector<Core::String> Game::GetReplayNames() const {
  std::vector<Core::String> replays;
  for (const Core::String& name : ListSaveFolder()) {
    const Core::String upper = UpperCaseAscii(name);
    if (upper.EndsWith(UpperReplayDataSuffix)) replays.push_back(name.substr(0, upper.rfind(UpperReplayDataSuffix)));
  }
  return replays;
}

}  // namespace Vantrel
