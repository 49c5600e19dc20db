/*
 * Maps picture paths to rectangles inside sheet images, using the text indexes that lie beside the
 * sheets. Find reads the indexes of a path's folder on the first request and then answers from a
 * registry shared by the whole process; Expect and Forget work on that same registry. An index
 * that cannot be read or parsed is reported and skipped, and the others in the folder still count.
 * SheetPicture::Create turns a found place into a texture that keeps its sheet alive and is listed
 * in the texture manager until it is destroyed.
 */
#include "Renderer_PictureSheet.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "Core_Allocator.h"
#include "Core_Report.h"
#include "OS_FileSystem.h"
#include "Renderer_TextureManager.h"

namespace Renderer {
namespace {

constexpr char IndexEnding[] = ".pictures";
// An index is a few lines a picture; anything larger is not one.
constexpr std::uint64_t MostIndexBytes = std::uint64_t{1} << 20;
// No texture side reaches this, so no sum of two coordinates overflows.
constexpr long MostCoordinate = 1L << 16;

constexpr Core::FileKind IndexKind{"Picture-sheet index", "not a picture-sheet index"};

OS::FileFault WhyNotRead(OS::FileRead read, const std::string& path) {
  return read == OS::FileRead::TooLarge ? OS::FileFault::TooLarge : OS::WhyNotOpened(path);
}

struct Known {
  Core::String sheetPath;
  PictureSheets::Place place;
};

// Folders are stored with their trailing separator and pictures under folder plus file name, so a
// requested path is itself the lookup key.
struct Registry {
  std::set<Core::String> foldersRead;
  std::map<Core::String, Known> pictures;
  std::set<Core::String> sheetsExpected;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool EndsWith(const std::string& text, const char* ending) {
  const std::size_t length = std::char_traits<char>::length(ending);
  // The text must be longer than the ending, so a file named just ".pictures" is no index: it
  // would leave an empty sheet name.
  return text.size() > length && text.compare(text.size() - length, length, ending) == 0;
}

// A whole decimal number from `at` on, up to a blank; `at` moves past it and
// the blanks after it.
bool ReadNumber(const std::string& line, std::size_t& at, long& value) {
  const std::size_t start = at;
  value = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
    value = value * 10 + (line[at] - '0');
    // Checked after every digit, so value never exceeds 65536 before the next multiplication by
    // ten and cannot overflow even a 32-bit long.
    if (value > MostCoordinate) return false;
    ++at;
  }
  // A number must be followed by a blank, which also means a line ending after its fourth number
  // is refused here, before any name is looked for.
  if (at == start || at >= line.size() || line[at] != ' ') return false;
  while (at < line.size() && line[at] == ' ') ++at;
  return true;
}

// For "1 35 32 32 coin.png" the four reads leave `at` at 11, where the name starts: left 1, top
// 35, 32 x 32, "coin.png". Blanks inside the name are kept.
bool ReadEntry(const std::string& line, PictureSheets::Entry& entry) {
  std::size_t at = 0;
  long numbers[4] = {};
  for (long& number : numbers) {
    if (!ReadNumber(line, at, number)) return false;
  }
  entry.place = PictureSheets::Place{static_cast<std::int32_t>(numbers[0]), static_cast<std::int32_t>(numbers[1]),
                                     static_cast<std::int32_t>(numbers[2]), static_cast<std::int32_t>(numbers[3])};
  entry.fileName = line.substr(at);
  // The border takes the texel before the first and after the last.
  const PictureSheets::Place& p = entry.place;
  return p.x >= 1 && p.y >= 1 && p.width >= 1 && p.height >= 1 && !entry.fileName.empty() &&
         entry.fileName.find_first_of("/\\") == std::string::npos;
}

std::size_t FolderEnd(const Core::String& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == Core::String::npos ? 0 : separator + 1;
}

// Why an index's bytes give no pictures; None when they do.
OS::FileFault WhyRefused(const std::vector<std::uint8_t>& bytes, std::vector<PictureSheets::Entry>& entries) {
  if (bytes.empty()) return OS::FileFault::Empty;
  // Tested before parsing because ParseIndex accepts a last line without a line end, and a name
  // cut off halfway would pass as a valid one.
  if (bytes.back() != '\n') return OS::FileFault::CutShort;
  if (!PictureSheets::ParseIndex(std::string(bytes.begin(), bytes.end()), entries)) return OS::FileFault::Damaged;
  return OS::FileFault::None;
}

// Names the index of an expected sheet when there is none.
void CheckIndexOf(const Core::String& sheetPath) {
  const std::string indexPath = sheetPath.ToStdString() + IndexEnding;
  if (!OS::GetFileAttributes(indexPath).exists) {
    Core::ReportFileFault(IndexKind, Core::String(indexPath), OS::WhyNotOpened(indexPath));
  }
}

// Reads every index in the folder (given with its trailing separator) once.
void ReadFolder(const Core::String& folder) {
  Registry& registry = TheRegistry();
  // The folder is marked before anything is read, so a folder that cannot be listed, or whose
  // indexes are refused, is not tried again until Forget.
  if (!registry.foldersRead.insert(folder).second) return;
  for (const Core::String& sheetPath : registry.sheetsExpected) {
    if (sheetPath.substr(0, FolderEnd(sheetPath)) == folder) CheckIndexOf(sheetPath);
  }
  std::vector<std::string> names;
  if (!OS::ListDirectory(std::string(folder.c_str(), folder.size()), names)) return;
  for (const std::string& name : names) {
    if (!EndsWith(name, IndexEnding)) continue;
    std::vector<std::uint8_t> bytes;
    const std::string indexPath = std::string(folder.c_str(), folder.size()) + name;
    // The sheet's pictures are then looked for as files of their own.
    const OS::FileRead read = OS::ReadRegularFile(indexPath, bytes, MostIndexBytes);
    if (read != OS::FileRead::Read) {
      Core::ReportFileFault(IndexKind, Core::String(indexPath), WhyNotRead(read, indexPath));
      continue;
    }
    std::vector<PictureSheets::Entry> entries;
    const OS::FileFault refused = WhyRefused(bytes, entries);
    if (refused != OS::FileFault::None) {
      Core::ReportFileFault(IndexKind, Core::String(indexPath), refused);
      continue;
    }
    // sizeof counts the terminating null, hence the minus one: "icons.png.pictures" has 18
    // characters, loses 9 and gives "icons.png".
    const Core::String sheetPath = folder + Core::String(name.substr(0, name.size() - (sizeof(IndexEnding) - 1)).c_str());
    for (const PictureSheets::Entry& entry : entries) {
      // When two indexes in a folder name the same picture, the one listed later replaces the
      // earlier.
      registry.pictures[folder + Core::String(entry.fileName.c_str())] = Known{sheetPath, entry.place};
    }
  }
}

}  // namespace

bool PictureSheets::ParseIndex(const std::string& text, std::vector<Entry>& entries) {
  entries.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Indexes with CR LF line ends parse the same; otherwise the CR would become part of the file
    // name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Entry entry;
    if (!ReadEntry(line, entry)) {
      // One bad line refuses the whole index, so entries already gathered are dropped too.
      entries.clear();
      return false;
    }
    entries.push_back(entry);
  }
  return true;
}

bool PictureSheets::Find(const Core::String& path, Core::String& sheetPath, Place& place) {
  const std::size_t folderEnd = FolderEnd(path);
  // A bare name (the missing-file texture's among them) has no folder to look in.
  if (folderEnd == 0) return false;
  ReadFolder(path.substr(0, folderEnd));
  const Registry& registry = TheRegistry();
  const auto found = registry.pictures.find(path);
  if (found == registry.pictures.end()) return false;
  sheetPath = found->second.sheetPath;
  place = found->second.place;
  return true;
}

void PictureSheets::Expect(const Core::String& sheetPath) {
  Registry& registry = TheRegistry();
  if (!registry.sheetsExpected.insert(sheetPath).second) return;
  // ReadFolder checks only the sheets expected at the time it runs, so a sheet announced after its
  // folder was read is checked here.
  if (registry.foldersRead.count(sheetPath.substr(0, FolderEnd(sheetPath)))) CheckIndexOf(sheetPath);
}

void PictureSheets::Forget() {
  TheRegistry().foldersRead.clear();
  TheRegistry().pictures.clear();
}

Core::SmartPtr<ITexture> SheetPicture::Create(const Core::String& path, const Core::String& sheetPath,
                                              const PictureSheets::Place& place) {
  // Asking again for a path that is still loaded shares the existing texture, without touching the
  // sheet.
  if (ITexture* loaded = TextureManager::Find(path)) return Core::SmartPtr<ITexture>(loaded);
  // Without mip levels: see the class comment of PictureSheets.
  const Core::SmartPtr<ITexture> sheet = TextureManager::CreateTexture(sheetPath, false);
  // The border column after the picture is x + width, so the sheet must be at least x + width + 1
  // wide: a picture 16 wide at x = 1 needs 18. The border before it is assured by ReadEntry, which
  // demands x and y of at least 1.
  if (place.x + place.width + 1 > sheet->GetWidth() || place.y + place.height + 1 > sheet->GetHeight()) {
    return TextureManager::CreateTexture(Core::String(), false);
  }
  SheetPicture* picture = ENGINE_NEW SheetPicture(path, sheet, place);
  TextureManager::Add(path, picture);
  return Core::SmartPtr<ITexture>(picture);
}

SheetPicture::SheetPicture(const Core::String& path, const Core::SmartPtr<ITexture>& sheet,
                           const PictureSheets::Place& place)
    : fileName(path), sheet(sheet), place(place) {}

// Passes itself along with the path, so the manager can tell which texture is leaving; fileName is
// still intact in the destructor's body.
SheetPicture::~SheetPicture() { TextureManager::Remove(fileName, this); }

}  // namespace Renderer
