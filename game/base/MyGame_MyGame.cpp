#include "MyGame_MyGame.h"

#include "MyGame_ProgressFile.h"
#include "MyGame_Resources.h"
#include "MyGame_SavedFields.h"
#include "OS_Error.h"
#include "OS_FileSystem.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Report.h"
#include "Vantrel_Sprite.h"

namespace {

constexpr const char* SaveFolder = "\\ZEPT_Saves";
constexpr const char* PhotosFileName = "\\spi.txt";
constexpr const char* LevelsFileName = "\\spl.txt";

// The arrays hold ten elements whatever levelCount says.
int Elements(std::int32_t levelCount) {
  if (levelCount < 0) return 0;
  return levelCount < MyGame::PlayLevelCount ? levelCount : MyGame::PlayLevelCount;
}

bool AllSet(const std::int32_t* values, int count) {
  for (int k = 0; k < count; ++k) {
    if (values[k] == 0) return false;
  }
  return true;
}

void ShowSprite(const char* name) {
  if (auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(name)) sprite->SetVisible(true);
}

}  // namespace

MyGame::MyGame(Vantrel::LevelFactory* factory, const Settings& settings, int startingLevel)
    : Vantrel::Game(factory, settings, startingLevel) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
  SetMasterVolume(MasterVolume);
  GetPhysicsEngine()->SetScale(PhysicsScale);
  GetPhysicsEngine()->SetAccuracy(PhysicsAccuracy);
  // The window's title passes through the game's working name on the way.
  SetTitle("MyGame");
  SetIcon(GetDirectory() + GameAssets::Resources::GameIcon);
  SetTitle("Z.E.P.T.");
}

MyGame::MyGame(Vantrel::LevelFactory* factory) : MyGame(factory, GameSettings, 0) {}

MyGame::~MyGame() = default;

MyGame* MyGame::GetInstance() { return dynamic_cast<MyGame*>(Vantrel::Game::GetInstance()); }

// The player's progress is the progress files' and stays out of saved games.
auto MyGame::RunFields() {
  return std::tie(level1TitlePending, paused, inputLocked, fireLocked, allLevelsCompleted, endingShown,
                  allPhotosCollected, altEndingShown, muted, timeTrialLevel, juggleCounter);
}

void MyGame::Save(Core::File& file) {
  Vantrel::Game::Save(file);
  SavedFields::Save(file, RunFields());
}

void MyGame::Load(Core::File& file) {
  Vantrel::Game::Load(file);
  SavedFields::Load(file, RunFields());
}

void MyGame::BuildProgressPaths() {
  photosFile.clear();
  levelsFile.clear();
  const std::string documents = OS::GetDocumentsDirectory();
  if (documents.empty()) {
    Vantrel::Report("No documents folder: the progress of this run is kept in memory only");
    return;
  }
  const Core::String folder = Core::String(documents) + SaveFolder;
  // A folder that cannot be made leaves the files unopenable, which the
  // readers and writers take in their stride.
  OS::CreateDirectories(folder.ToStdString());
  photosFile = folder + PhotosFileName;
  levelsFile = folder + LevelsFileName;
}

void MyGame::ReadProgress() {
  ProgressFile::Read(photosFile, photos, Elements(levelCount));
  ProgressFile::Read(levelsFile, completedLevels, Elements(levelCount));
}

void MyGame::WritePhotos() { WriteProgress(photosFile, photos, photosUnsaved); }

void MyGame::WriteCompletedLevels() { WriteProgress(levelsFile, completedLevels, levelsUnsaved); }

// A missing path was reported when the paths were built. A player told once
// that progress is not being kept needs no line at every level or photo.
void MyGame::WriteProgress(const Core::String& path, const std::int32_t* values, bool& failing) {
  if (path.empty()) return;
  OS::ClearLastError();
  const bool written = ProgressFile::Write(path, values, Elements(levelCount));
  if (!written && !failing) {
    Core::String line = "Progress not saved, the file could not be written and keeps what it held: " +
                        Vantrel::SystemPath(path);
    if (const int code = OS::GetLastErrorCode(); code != 0) line += " (" + Core::String(OS::GetErrorText(code)) + ")";
    Vantrel::Report(line);
  }
  failing = !written;
}

void MyGame::FinishLevel(int nextLevel) {
  WriteCompletedLevels();
  inputLocked = 0;
  fireLocked = 0;
  GoToLevel(nextLevel == 99 ? Core::String("LevelSelect") : Core::String("Level_" + Core::ToString(nextLevel)));
  allLevelsCompleted = AllSet(completedLevels, Elements(levelCount)) ? 1 : 0;
  allPhotosCollected = AllSet(photos, Elements(levelCount)) ? 1 : 0;
}

void MyGame::ClearProgress() {
  for (int k = 0; k < Elements(levelCount); ++k) {
    photos[k] = 0;
    completedLevels[k] = 0;
  }
}

void MyGame::ClearEndingFlags() {
  allLevelsCompleted = 0;
  endingShown = 0;
  allPhotosCollected = 0;
  altEndingShown = 0;
}

void MyGame::ResetProgress() {
  ClearProgress();
  WritePhotos();
  WriteCompletedLevels();
  ClearEndingFlags();
}

void MyGame::RestartLevelBehindLoadScreen() {
  ShowSprite("loadScreen");
  level1TitlePending = 0;
  RestartLevel();
}

bool MyGame::IsMouseCursorOverClicked(Core::String name) {
  const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("mouseCursor");
  if (!cursor || !cursor->GetCollisionResults().IsCollidedWithSprite(name, false)) return false;
  return GetMouse()->IsTriggered(0);
}
