// Remote input from outside: keyboard and mouse snapshots as they arrive from
// another machine, and the change lists that replays keep. The first byte
// picks which the rest is. A remote device answers every question about any
// code, and what it answers after a snapshot depends on that snapshot alone.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

using Fuzz::Bytes;

namespace {

// ModeCount must stay last: the first input byte is taken modulo it, so with four modes a byte of
// 6 picks KeyboardChanges. A mode added before it also needs its own case in
// LLVMFuzzerTestOneInput, or it runs as mouse changes.
enum Mode : std::uint8_t { KeyboardSnapshot, MouseSnapshot, KeyboardChanges, MouseChanges, ModeCount };

// Every answer a device gives, codes just outside its range included.
Bytes Answers(Input::Keyboard& keyboard) {
  // The order of the pushes is fixed, so two devices' answers can be compared as plain byte
  // vectors.
  Bytes answers;
  for (int code = -2; code < 200; ++code) {
    answers.push_back(keyboard.IsPressed(code));
    answers.push_back(keyboard.IsTriggered(code));
    answers.push_back(keyboard.IsDown(code));
    answers.push_back(keyboard.IsUp(code));
    answers.push_back(static_cast<std::uint8_t>(keyboard.GetKeyAsChar(code)));
  }
  // Starts at -1 so the byte pushed is defined even if no call writes a code. Only the low byte is
  // kept: a code of 300 would be recorded as 44.
  int code = -1;
  answers.push_back(keyboard.AnyKey());
  answers.push_back(keyboard.GetPressed(&code));
  answers.push_back(static_cast<std::uint8_t>(code));
  answers.push_back(keyboard.GetTriggered(&code));
  answers.push_back(static_cast<std::uint8_t>(code));
  return answers;
}

Bytes Answers(Input::Mouse& mouse) {
  Bytes answers;
  // Runs from one below the first button to one past the last, so both edges of the range are
  // asked about.
  for (int button = -1; button <= Input::Mouse::ButtonCount; ++button) {
    answers.push_back(mouse.IsPressed(button));
    answers.push_back(mouse.IsTriggered(button));
    answers.push_back(mouse.IsDown(button));
    answers.push_back(mouse.IsUp(button));
  }
  int x = 0;
  int y = 0;
  mouse.GetPosition(&x, &y);
  const Math::Point2D point = mouse.GetPosition();
  if (mouse.GetPositionX() != x || mouse.GetPositionY() != y) Fuzz::Fail("a mouse gives two positions");
  Fuzz::Put(answers, x);
  Fuzz::Put(answers, y);
  Fuzz::Put(answers, point.x);
  Fuzz::Put(answers, point.y);
  answers.push_back(mouse.IsInWindow());
  answers.push_back(mouse.IsMoved());
  answers.push_back(mouse.IsCursorVisible());
  return answers;
}

// A snapshot applied over another one answers as it does on a fresh device.
template <typename Device>
void CheckSnapshot(Core::SmartPtr<Device> (*create)(), const std::uint8_t* data, std::size_t size) {
  // The reference device sees nothing but this snapshot, so its answers are the expected ones.
  const Core::SmartPtr<Device> fresh = create();
  fresh->ApplySnapshot(data, static_cast<int>(size));
  const Bytes expected = Answers(*fresh);
  const Core::SmartPtr<Device> reused = create();
  // The same bytes back to front, {1, 2, 3} becoming {3, 2, 1}, give an earlier snapshot of equal
  // length that depends on the input alone, so a failure repeats. For an empty input the pointer
  // passed on may be null, with size 0.
  const Bytes reversed(std::make_reverse_iterator(data + size), std::make_reverse_iterator(data));
  reused->ApplySnapshot(reversed.data(), static_cast<int>(reversed.size()));
  // A step between the two snapshots, so anything Update carries over from the first would show in
  // the answers too.
  reused->Update();
  reused->ApplySnapshot(data, static_cast<int>(size));
  if (Answers(*reused) != expected) Fuzz::Fail("a snapshot's answers depend on an earlier snapshot");
}

// Entries of one code byte and five flag bytes.
void ReadChanges(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& codes,
                 std::vector<Input::InputFlags>& states) {
  // Only whole entries of six bytes are read. With 13 bytes, entries start at 0 and 6 and the last
  // byte is left over; the odd size then drops one state, leaving two codes and one state.
  for (std::size_t at = 0; at + 1 + Input::InputFlags::ByteCount <= size; at += 1 + Input::InputFlags::ByteCount) {
    codes.push_back(data[at]);
    states.push_back(Input::InputFlags::Read(data + at + 1));
  }
  // Lists of unequal length are applied up to the shorter one.
  if (size % 2 == 1 && !states.empty()) states.pop_back();
}

void ExerciseKeyboardChanges(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> keys;
  std::vector<Input::InputFlags> states;
  ReadChanges(data, size, keys, states);
  const Core::SmartPtr<Input::Keyboard> keyboard = Input::Keyboard::CreateRemote();
  keyboard->ApplyChanges(keys, states);
  // The answers are dropped: this only checks that every question can be asked after the changes.
  Answers(*keyboard);
}

void ExerciseMouseChanges(const std::uint8_t* data, std::size_t size) {
  Input::MouseChangeRecord record;
  // A shorter input leaves the record as constructed, and all its bytes are read as change
  // entries.
  if (size >= 8) {
    // Low byte first. The top byte is widened to unsigned before its shift, since a set high bit
    // would not fit a signed int.
    record.currentX = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24);
    record.currentY = static_cast<std::int32_t>(data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t{data[7]} << 24);
    data += 8;
    size -= 8;
  }
  std::vector<std::uint8_t> buttons;
  std::vector<Input::InputFlags> states;
  ReadChanges(data, size, buttons, states);
  const Core::SmartPtr<Input::Mouse> mouse = Input::Mouse::CreateRemote();
  mouse->ApplyChanges(record, buttons, states);
  // The result is unused, but the call still fails if the mouse gives two positions.
  Answers(*mouse);
}

// A record per key as a local keyboard writes it: the five flags, three
// unused bytes, the virtual-key code.
Bytes KeyRecord(std::int32_t key, Input::InputFlags flags) {
  Bytes record(Input::Keyboard::SnapshotRecordSize, 0);
  flags.Write(record.data());
  // The code sits at offset 8, low byte first: 300 is stored as 0x2C, 0x01, 0, 0.
  for (int i = 0; i < 4; ++i) record[8 + i] = static_cast<std::uint8_t>(key >> (8 * i));
  return record;
}

Fuzz::Seeds MakeSeeds() {
  const Input::InputFlags held{1, 0, 1, 0, 0};
  const Input::InputFlags struck{1, 1, 1, 1, 0};
  const Input::InputFlags released{0, 0, 0, 0, 1};
  Bytes keys;
  // 300 needs more than one byte and lies past the codes that Answers asks about.
  for (const auto& [key, flags] : {std::pair{0x10, held}, std::pair{0x41, struck}, std::pair{0x0D, released},
                                   std::pair{0xA0, held}, std::pair{300, struck}}) {
    const Bytes record = KeyRecord(key, flags);
    keys.insert(keys.end(), record.begin(), record.end());
  }
  Bytes mouse(Input::Mouse::SnapshotSize, 0);
  struck.Write(mouse.data());
  released.Write(mouse.data() + 10);
  // The last index written is 27, so the snapshot must hold at least 28 bytes.
  for (int i = 15; i < 28; ++i) mouse[i] = static_cast<std::uint8_t>(i);
  Bytes changes;
  // Three entries make 18 bytes, an even size, so ReadChanges keeps every state.
  for (const auto& [code, flags] : {std::pair{1, struck}, std::pair{2, held}, std::pair{0x41, released}}) {
    changes.push_back(static_cast<std::uint8_t>(code));
    const Bytes bytes = {flags.pressed, flags.triggered, flags.held, flags.down, flags.up};
    changes.insert(changes.end(), bytes.begin(), bytes.end());
  }
  // The position comes first, x = 0x0140 = 320 and y = 32, followed by the entries.
  Bytes mouseChanges = {0x40, 0x01, 0, 0, 0x20, 0, 0, 0};
  mouseChanges.insert(mouseChanges.end(), changes.begin(), changes.end());
  return {Fuzz::Selected("keyboard_snapshot", KeyboardSnapshot, keys),
          Fuzz::Selected("mouse_snapshot", MouseSnapshot, mouse),
          Fuzz::Selected("keyboard_changes", KeyboardChanges, changes),
          Fuzz::Selected("mouse_changes", MouseChanges, mouseChanges)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The selector byte must exist before it is read; the rest may be empty.
  if (size < 1) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % ModeCount) {
    case KeyboardSnapshot:
      CheckSnapshot<Input::Keyboard>(&Input::Keyboard::CreateRemote, rest, length);
      break;
    case MouseSnapshot:
      CheckSnapshot<Input::Mouse>(&Input::Mouse::CreateRemote, rest, length);
      break;
    case KeyboardChanges:
      ExerciseKeyboardChanges(rest, length);
      break;
    // Only remainder 3, MouseChanges, gets here.
    default:
      ExerciseMouseChanges(rest, length);
      break;
  }
  return 0;
}
