/*
 * Sets up the game's window, frame rate and physics, keeps the player's progress and answers where
 * the mouse points. Progress lives in two arrays that are read from and written to disk whole, at
 * paths that must be built before either happens; an empty path turns both into no-ops. The flags
 * of the current run take another route, into the saved game behind the base class's record. Level
 * endings, resets and restarts combine these pieces, and the pointer tests work in view-centred
 * units against the collision rectangles.
 */
#include "MyGame_MyGame.h"

#include "Collision_CollisionActor.h"
#include "Collision_CollisionFrame.h"
#include "Collision_DynamicObject.h"
#include "Collision_QelRect.h"
#include "Input_Mouse.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ProgressFile.h"
#include "MyGame_Resources.h"
#include "MyGame_SavedFields.h"
#include "OS_Error.h"
#include "OS_FileSystem.h"
#include "Renderer_PictureSheet.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Report.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace {

constexpr const char* SaveFolder = "\\ZEPT_Saves";
constexpr const char* PhotosFileName = "\\spi.txt";
constexpr const char* LevelsFileName = "\\spl.txt";

// The arrays hold ten elements whatever levelCount says.
int Elements(std::int32_t levelCount) {
  // A negative count gives 0, 4 gives 4, and 12 is cut to the ten elements that exist, so loops
  // bounded by this stay inside both arrays.
  if (levelCount < 0) return 0;
  return levelCount < MyGame::PlayLevelCount ? levelCount : MyGame::PlayLevelCount;
}

// Stops at the first zero; with a count of 0 there is nothing to fail and the answer is true.
bool AllSet(const std::int32_t* values, int count) {
  for (int k = 0; k < count; ++k) {
    if (values[k] == 0) return false;
  }
  return true;
}

void ShowSprite(const char* name) {
  // A level without a sprite of that name is left as it is, so a restart goes ahead even where
  // there is no load screen to show.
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
  // A sheet's pictures are never asked for while their level is not built:
  // its index, when missing, is named as soon as its folder is read.
  for (const GameAssets::PictureSheet& sheet : GameAssets::PictureSheets) {
    Renderer::PictureSheets::Expect(GetDirectory() + GameAssets::AnimationFolder + sheet.fileName);
  }
}

MyGame::MyGame(Vantrel::LevelFactory* factory) : MyGame(factory, GameSettings, StartLevel) {}

MyGame::~MyGame() = default;

MyGame* MyGame::GetInstance() { return dynamic_cast<MyGame*>(Vantrel::Game::GetInstance()); }

// The player's progress is the progress files' and stays out of saved games.
auto MyGame::RunFields() {
  // The tie holds references, so one list serves both writing and reading. Its order and the
  // fields' types are the record's layout: inserting, removing or moving an entry changes how
  // existing saves are read. Because the return type is deduced, this definition has to stand
  // above Save and Load.
  return std::tie(level1TitlePending, paused, inputLocked, fireLocked, allLevelsCompleted, endingShown,
                  allPhotosCollected, altEndingShown, muted, timeTrialLevel, juggleCounter);
}

void MyGame::Save(Core::File& file) {
  Vantrel::Game::Save(file);
  SavedFields::Save(file, RunFields());
}

void MyGame::Load(Core::File& file) {
  // Must mirror Save: the base record comes first in the stream, and the run's fields start where
  // it ends.
  Vantrel::Game::Load(file);
  SavedFields::Load(file, RunFields());
}

void MyGame::BuildProgressPaths() {
  // Emptied first so that the early return below leaves no path from a previous call in use.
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
  // Keeps the code of some earlier, unrelated failure from being quoted in the report below.
  OS::ClearLastError();
  // The file is replaced by exactly this many values: with levelCount 4 it becomes 16 bytes long,
  // whatever it held before.
  const bool written = ProgressFile::Write(path, values, Elements(levelCount));
  if (!written && !failing) {
    Core::String line = "Progress not saved, the file could not be written and keeps what it held: " +
                        Vantrel::SystemPath(path);
    if (const int code = OS::GetLastErrorCode(); code != 0) line += " (" + Core::String(OS::GetErrorText(code)) + ")";
    Vantrel::Report(line);
  }
  // Each file has its own flag: two failures in a row give one report, while failure, success,
  // failure gives two.
  failing = !written;
}

void MyGame::FinishLevel(int nextLevel) {
  // Writes the array as it stands, so the caller has to mark the finished level in completedLevels
  // beforehand. Photos are not written here.
  WriteCompletedLevels();
  inputLocked = 0;
  fireLocked = 0;
  if (nextLevel == 99) {
    GoToLevel(Core::String(LevelNames::LevelSelect));
  } else if (nextLevel >= 1 && nextLevel <= LevelNames::ChamberCount) {
    // Chambers count from 1 and the table from 0: nextLevel 3 takes Chambers[2].
    GoToLevel(Core::String(LevelNames::Chambers[nextLevel - 1]));
  }
  // Both flags are worked out afresh from the arrays, so they can also drop back to 0.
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
  // The writes follow the clearing, so the files receive zeros; the ending flags are not part of
  // either file.
  WritePhotos();
  WriteCompletedLevels();
  ClearEndingFlags();
}

void MyGame::RestartLevelBehindLoadScreen() {
  ShowSprite("loadScreen");
  level1TitlePending = 0;
  RestartLevel();
}

bool MyGame::GetPointerInView(Math::Point2D& out) {
  const Vantrel::Level* level = GetCurrentLevel();
  const Vantrel::Viewport* viewport = level ? level->GetViewport(0) : nullptr;
  Input::Mouse* mouse = GetMouse();
  if (!viewport || !mouse) return false;
  const Math::Point2D pointer = mouse->GetPosition();
  // Moves the origin from the view's corner to its middle: in an 800 x 600 viewport a pointer at
  // (500, 200) becomes (100, -100).
  out = Math::Point2D(pointer.x - static_cast<float>(viewport->GetWidth()) * 0.5f,
                      pointer.y - static_cast<float>(viewport->GetHeight()) * 0.5f);
  return true;
}

// The resting frame's rectangle, not the current one: a click's own frames
// carry a rectangle far off the arrow.
bool MyGame::IsMouseCursorOver(const Core::String& name) {
  const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("mouseCursor");
  const Collision2D::DynamicObject* cursorObject = cursor ? cursor->GetCollisionObject() : nullptr;
  const Collision2D::CollisionActor* actor = cursorObject ? cursorObject->GetCollisionActor() : nullptr;
  const Collision2D::CollisionFrame* resting = actor ? actor->GetFrame(0, 0) : nullptr;
  Math::Point2D pointer;
  // A resting frame is only found through the cursor, so cursor cannot be null once the first test
  // has passed.
  if (!resting || !cursor->GetLayer() || !GetPointerInView(pointer)) return false;
  Collision2D::QelRect area;
  Collision2D::RotatedBounds(resting->GetBoundingRectangle(Collision2D::NoFlip), area, pointer, 0.0f);
  Vantrel::Layer::GameObjectList named;
  cursor->GetLayer()->GetGameObjectsByName(name, named);
  for (const Vantrel::GameObject* object : named) {
    const Collision2D::DynamicObject* other = object->GetCollisionObject();
    Collision2D::QelRect overlap;
    // Several objects may share the name and one overlap is enough; those without a collision
    // object are passed over.
    if (other && Collision2D::IntersectRectangles(area, other->GetCurrentBoundingRectangle(), overlap)) return true;
  }
  return false;
}

bool MyGame::IsMouseCursorOverClicked(const Core::String& name) {
  // The order matters: a true first half means GetPointerInView found a mouse, so GetMouse() is
  // not null in the second.
  return IsMouseCursorOver(name) && GetMouse()->IsTriggered(0);
}
