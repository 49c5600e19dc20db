/*
 * Keeps five flags for each virtual key and answers questions asked by engine key code, with
 * KeyTable translating between the two. A local keyboard fills the flags in Update from the
 * platform's key state, then hands them out as a snapshot or as the list of keys that changed or
 * are held. A remote one ignores Update and takes its flags from ApplySnapshot. ApplyChanges
 * overwrites the flags in either mode. A new or reset local keyboard first waits for all keys to
 * be released.
 */
#include "Internal_Keyboard.h"

#include <algorithm>
#include <iterator>

#include "Input_Bytes.h"
#include "OS_Backend.h"
#include "OS_VirtualKeys.h"

namespace Input {
namespace {

// The last virtual key is never read from the platform.
constexpr int UpdatedKeyCount = OS::VirtualKeyCount - 1;
// Virtual keys below this are mouse buttons, which AnyKey does not count.
constexpr int FirstKeyboardKey = 0x06;
// GetPressed and GetTriggered search from this engine code on.
constexpr int FirstSearchedCode = 6;
// A record is 12 bytes: the flags in bytes 0 to 4, zeros in 5 to 7, and the key as a little-endian
// number in 8 to 11.
constexpr int FlagsAt = 0;
constexpr int VirtualKeyAt = 8;

// Indexed by the digit itself, on a US layout: shifted 2 is '@'.
constexpr int DigitShifted[] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
constexpr int PunctuationCount = 11;
// Both punctuation tables are indexed by the distance from KeyCode::Semicolon, so they must keep
// the order of the engine codes and stay in step with each other.
constexpr int Punctuation[PunctuationCount] = {';', '=', ',', '-', '.', '/', '`', '[', '\\', ']', '\''};
constexpr int PunctuationShifted[PunctuationCount] = {':', '+', '<', '_', '>', '?', '~', '{', '|', '}', '"'};

// One record per virtual key at most; shared by every keyboard of the process,
// so a snapshot stays valid only until the next one is taken.
std::uint8_t snapshotBuffer[OS::VirtualKeyCount * Keyboard::SnapshotRecordSize];

Keyboard* localKeyboard = nullptr;

bool InRange(int code, int first, int count) { return code >= first && code < first + count; }

bool AnyDown(const std::uint8_t (&state)[OS::VirtualKeyCount]) {
  return std::any_of(state, state + UpdatedKeyCount, [](std::uint8_t key) { return (key & OS::KeyDownBit) != 0; });
}

}  // namespace

Core::SmartPtr<Keyboard> Keyboard::CreateLocal() {
  Core::SmartPtr<Keyboard> keyboard(ENGINE_NEW KeyboardImp(KeyboardImp::LocalMode));
  // The global pointer holds no reference; the destructor clears it.
  localKeyboard = keyboard.Get();
  return keyboard;
}

Core::SmartPtr<Keyboard> Keyboard::CreateRemote() {
  return Core::SmartPtr<Keyboard>(ENGINE_NEW KeyboardImp(KeyboardImp::RemoteMode));
}

Keyboard* Keyboard::GetInstance() { return localKeyboard; }

KeyboardImp::~KeyboardImp() {
  // The test matters when a newer local keyboard has taken over: the older one going must not
  // clear it.
  if (localKeyboard == this) localKeyboard = nullptr;
}

void KeyboardImp::Update() {
  if (IsRemote()) return;
  std::uint8_t state[OS::VirtualKeyCount];
  OS::GetInputSystem().ReadKeyboardState(state);
  if (Waiting(state)) return;
  changedKeys.clear();
  changedStates.clear();
  for (int key = 0; key < UpdatedKeyCount; ++key) {
    // Advance is true for held keys as well as for the release, so a key down for two updates is
    // listed in three. Every key must pass through it, listed or not, for its flags to move on.
    if (!keys[key].Advance((state[key] & OS::KeyDownBit) != 0)) continue;
    changedKeys.push_back(static_cast<std::uint8_t>(key));
    changedStates.push_back(keys[key]);
  }
}

bool KeyboardImp::IsPressed(int code) {
  const InputFlags* flags = Key(code);
  return flags && flags->pressed;
}

bool KeyboardImp::IsTriggered(int code) {
  const InputFlags* flags = Key(code);
  return flags && flags->triggered;
}

bool KeyboardImp::IsDown(int code) {
  const InputFlags* flags = Key(code);
  return flags && flags->down;
}

bool KeyboardImp::IsUp(int code) {
  const InputFlags* flags = Key(code);
  return flags && flags->up;
}

bool KeyboardImp::AnyKey() {
  return std::any_of(keys + FirstKeyboardKey, std::end(keys), [](const InputFlags& key) { return key.pressed; });
}

bool KeyboardImp::GetPressed(int* code) { return FindLowest(&InputFlags::pressed, code); }

bool KeyboardImp::GetTriggered(int* code) { return FindLowest(&InputFlags::triggered, code); }

// Gives the character a key would type, or 0 when it has none. Shift comes from the flags of the
// last update, while the lock keys are asked of the platform at the time of the call.
int KeyboardImp::GetKeyAsChar(int code) {
  if (!Key(code)) return 0;
  const bool shift = IsPressed(KeyCode::LeftShift) || IsPressed(KeyCode::RightShift);
  OS::InputSystem& input = OS::GetInputSystem();
  switch (code) {
    case KeyCode::Tab:
      return '\t';
    case KeyCode::Return:
      return '\n';
    case KeyCode::Space:
      return ' ';
    case KeyCode::Multiply:
      return '*';
    case KeyCode::Add:
      return '+';
    case KeyCode::Subtract:
      return '-';
    case KeyCode::Divide:
      return '/';
    case KeyCode::Decimal:
      return input.IsKeyToggled(OS::VirtualKey::NumLock) ? '.' : 0;
    default:
      break;
  }
  if (InRange(code, KeyCode::Digit0, 10)) {
    const int digit = code - KeyCode::Digit0;
    return shift ? DigitShifted[digit] : '0' + digit;
  }
  if (InRange(code, KeyCode::LetterA, 26)) {
    // Shift and caps lock cancel out: either one alone gives a capital, both together a small
    // letter.
    const bool capital = shift != input.IsKeyToggled(OS::VirtualKey::CapsLock);
    return (capital ? 'A' : 'a') + (code - KeyCode::LetterA);
  }
  if (InRange(code, KeyCode::Numpad0, 10)) {
    // Without num lock the keypad digits type nothing, and shift plays no part.
    return input.IsKeyToggled(OS::VirtualKey::NumLock) ? '0' + (code - KeyCode::Numpad0) : 0;
  }
  if (InRange(code, KeyCode::Semicolon, PunctuationCount)) {
    const int index = code - KeyCode::Semicolon;
    return shift ? PunctuationShifted[index] : Punctuation[index];
  }
  return 0;
}

void KeyboardImp::Reset() {
  std::fill(std::begin(keys), std::end(keys), InputFlags{});
  waitForRelease = 1;
}

void KeyboardImp::CancelWait() {
  waitForRelease = 0;
  waitUpdates = 0;
}

void KeyboardImp::ApplySnapshot(const void* records, int size) {
  if (!IsRemote()) return;
  // Snapshots leave out keys without flags, so the old state must be cleared first or a released
  // key would stay down. The wait that Reset also starts has no effect here, because a remote
  // Update returns before testing it.
  Reset();
  if (!records || size <= 0) return;
  const auto* record = static_cast<const std::uint8_t*>(records);
  // The division drops an incomplete last record: 30 bytes hold two records, and the other 6 are
  // not read.
  for (int i = 0; i < size / SnapshotRecordSize; ++i, record += SnapshotRecordSize) {
    // Snapshots arrive from the network: a code outside the key array is dropped.
    const std::int32_t key = GetInt32(record + VirtualKeyAt);
    if (key < 0 || key >= OS::VirtualKeyCount) continue;
    keys[key] = InputFlags::Read(record + FlagsAt);
  }
}

void KeyboardImp::TakeSnapshot(const void** records, int* size) {
  *records = nullptr;
  *size = 0;
  if (IsRemote()) return;
  // Clears what earlier snapshots left, including the bytes between flags and key that no field
  // fills.
  std::fill(std::begin(snapshotBuffer), std::end(snapshotBuffer), std::uint8_t{0});
  int count = 0;
  for (int key = 0; key < OS::VirtualKeyCount; ++key) {
    // Any rather than pressed, so that a key released in the last update still travels with its
    // `up` flag.
    if (!keys[key].Any()) continue;
    std::uint8_t* record = snapshotBuffer + count * SnapshotRecordSize;
    keys[key].Write(record + FlagsAt);
    PutInt32(record + VirtualKeyAt, key);
    ++count;
  }
  // With no flag set on any key, the caller keeps the null pointer and zero size set above.
  if (count == 0) return;
  *records = snapshotBuffer;
  *size = count * SnapshotRecordSize;
}

bool KeyboardImp::GetChanges(std::vector<std::uint8_t>& keyList, std::vector<InputFlags>& states) {
  // On false the caller's lists are left as they were.
  if (changedKeys.empty()) return false;
  keyList = changedKeys;
  states = changedStates;
  return true;
}

void KeyboardImp::ApplyChanges(const std::vector<std::uint8_t>& keyList, const std::vector<InputFlags>& states) {
  // The lists replace the whole state: a key they do not name is up afterwards, with no `up` flag.
  std::fill(std::begin(keys), std::end(keys), InputFlags{});
  // The lists are matched by position, so entries without a partner are ignored.
  const size_t count = std::min(keyList.size(), states.size());
  for (size_t i = 0; i < count; ++i) keys[keyList[i]] = states[i];
}

int KeyboardImp::VovoToLua(lua_State* L) { return PushToLua(L, "KeyboardImp"); }

const InputFlags* KeyboardImp::Key(int code) const {
  if (code < 0 || code >= KeyCodeCount) return nullptr;
  // Several steps meet here: the engine code picks a table entry, and that entry, a virtual key,
  // picks the flags.
  return &keys[KeyTable[code]];
}

// After a reset, input stays held back until every key and button is up, or
// for MaxWaitUpdates updates at most.
bool KeyboardImp::Waiting(const std::uint8_t (&state)[OS::VirtualKeyCount]) {
  if (!waitForRelease) return false;
  // With a key held throughout and the count starting at 0, updates 1 to 120 are held back and
  // update 121 goes through. That key then reads as triggered, because Reset cleared its `held`
  // flag.
  if (++waitUpdates <= MaxWaitUpdates && AnyDown(state)) return true;
  waitForRelease = 0;
  waitUpdates = 0;
  return false;
}

// Lowest means by engine code, not by virtual key. `code` may be null when only the answer
// matters, and it is not written when nothing is found.
bool KeyboardImp::FindLowest(std::uint8_t InputFlags::*flag, int* code) const {
  for (int candidate = FirstSearchedCode; candidate < KeyCodeCount; ++candidate) {
    if (!(keys[KeyTable[candidate]].*flag)) continue;
    if (code) *code = candidate;
    return true;
  }
  return false;
}

}  // namespace Input
