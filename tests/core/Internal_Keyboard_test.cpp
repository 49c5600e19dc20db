/*
 * Drives Input::Keyboard through the headless backend: a test sets the state of virtual keys,
 * calls Update, and reads the answers back by engine key code. Nothing set through Hold shows
 * until the next Update. Local keyboards read the machine, while remote ones take their state from
 * snapshots or recorded changes. The tests also pin the wait that holds input back after creation
 * or Reset, and which keyboard is the current instance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HeadlessTest.h"
#include "InputTestSupport.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "OS_Headless.h"
#include "OS_VirtualKeys.h"

namespace {

using InputTest::Answers;
using InputTest::Flags;
using InputTest::FlagsOf;

// Engine codes for letters run in alphabetical order, so W is LetterA + 22. They are not virtual
// keys: Hold takes 'W', while the queries take W.
constexpr int W = Input::KeyCode::LetterA + ('W' - 'A');
constexpr int D = Input::KeyCode::LetterA + ('D' - 'A');
// After a reset, input resumes at the 121st update even with keys held.
constexpr int WaitUpdates = 120;

class KeyboardTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    keyboard = Input::Keyboard::CreateLocal();
    // A new local keyboard starts out waiting, and without this call a key held from the first
    // update would read as released.
    keyboard->CancelWait();
  }

  static void Hold(int virtualKey, bool down) { OS::Headless::SetKeyDown(virtualKey, down); }

  Core::SmartPtr<Input::Keyboard> keyboard;
};

// Builds one snapshot record by hand: the flags at the front, then the virtual key in bytes 8 to
// 11, lowest byte first. The cast to unsigned keeps the shifts well defined for negative keys, and
// -1 becomes four bytes of 0xFF.
std::vector<std::uint8_t> Record(const Flags& flags, std::int32_t virtualKey) {
  std::vector<std::uint8_t> record(Input::Keyboard::SnapshotRecordSize, 0);
  flags.Write(record.data());
  const auto bits = static_cast<std::uint32_t>(virtualKey);
  for (int i = 0; i < 4; ++i) record[8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return record;
}

}  // namespace

TEST_F(KeyboardTest, HoldingWOverUpdates) {
  ASSERT_EQ(W, 75);
  struct Step {
    bool held;
    Flags expected;
  };
  // The answers are pressed, triggered, down and up. Triggered and down hold for the first update
  // of a press, and up for the first update after the release. The last step shows that a new
  // press triggers again.
  const Step steps[] = {
      {true, Answers(true, true, true, false)},   {true, Answers(true, false, false, false)},
      {true, Answers(true, false, false, false)}, {false, Answers(false, false, false, true)},
      {false, Answers(false, false, false, false)}, {true, Answers(true, true, true, false)},
  };
  int update = 0;
  for (const Step& step : steps) {
    Hold('W', step.held);
    keyboard->Update();
    ++update;
    EXPECT_EQ(FlagsOf(*keyboard, W), step.expected) << "update " << update;
    EXPECT_EQ(FlagsOf(*keyboard, D), Flags{}) << "update " << update;
  }
}

TEST_F(KeyboardTest, ResetHoldsInputBackFor120UpdatesAtMost) {
  // W stays held throughout, so the wait cannot end early through a release and runs its full
  // length.
  Hold('W', true);
  keyboard->Update();
  keyboard->Reset();
  EXPECT_FALSE(keyboard->IsPressed(W));
  for (int update = 1; update <= 200; ++update) {
    keyboard->Update();
    if (update <= WaitUpdates) {
      ASSERT_FALSE(keyboard->IsPressed(W)) << "update " << update;
    } else {
      ASSERT_TRUE(keyboard->IsPressed(W)) << "update " << update;
      // The held key counts as a new press when the wait ends, so it triggers at update 121 and at
      // no later one.
      EXPECT_EQ(keyboard->IsTriggered(W), update == WaitUpdates + 1);
    }
  }
}

TEST_F(KeyboardTest, WaitEndsAtTheFirstUpdateWithEverythingReleased) {
  // This keyboard keeps its starting wait, unlike the one from the fixture.
  Core::SmartPtr<Input::Keyboard> fresh = Input::Keyboard::CreateLocal();
  Hold(OS::VirtualKey::LeftButton, true);  // mouse buttons hold the wait too
  for (int update = 0; update < 3; ++update) fresh->Update();
  Hold(OS::VirtualKey::LeftButton, false);
  Hold('W', false);
  // This update finds nothing held and ends the wait, so the next one already reads W as a new
  // press, long before the 121st.
  fresh->Update();
  Hold('W', true);
  fresh->Update();
  EXPECT_EQ(FlagsOf(*fresh, W), Answers(true, true, true, false));
}

TEST_F(KeyboardTest, KeyAsChar) {
  struct Case {
    int code;
    bool shift;
    bool caps;
    bool num;
    int expected;
  };
  // Shift and Caps Lock cancel out on letters, while Caps Lock leaves digits alone. Numpad digits
  // and the decimal point need Num Lock, but the operators do not. Return gives a line feed, 10,
  // and a key without a character or a code outside the table gives 0.
  const Case cases[] = {
      {Input::KeyCode::LetterA, false, false, false, 'a'},
      {Input::KeyCode::LetterA, true, false, false, 'A'},
      {Input::KeyCode::LetterA, false, true, false, 'A'},
      {Input::KeyCode::LetterA, true, true, false, 'a'},
      {Input::KeyCode::LetterA + 25, false, false, false, 'z'},
      {Input::KeyCode::Digit0, false, false, false, '0'},
      {Input::KeyCode::Digit0, true, false, false, ')'},
      {Input::KeyCode::Digit0 + 2, true, false, false, '@'},
      {Input::KeyCode::Digit0 + 9, true, true, false, '('},
      {Input::KeyCode::Numpad0, false, false, true, '0'},
      {Input::KeyCode::Numpad0 + 9, true, false, true, '9'},
      {Input::KeyCode::Numpad0, false, false, false, 0},
      {Input::KeyCode::Multiply, false, false, false, '*'},
      {Input::KeyCode::Multiply, false, false, true, '*'},
      {Input::KeyCode::Add, false, false, false, '+'},
      {Input::KeyCode::Subtract, false, false, false, '-'},
      {Input::KeyCode::Divide, false, false, false, '/'},
      {Input::KeyCode::Decimal, false, false, true, '.'},
      {Input::KeyCode::Decimal, false, false, false, 0},
      {Input::KeyCode::Tab, false, false, false, 9},
      {Input::KeyCode::Return, false, false, false, 10},
      {Input::KeyCode::Space, true, false, false, 32},
      {Input::KeyCode::Semicolon, false, false, false, ';'},
      {Input::KeyCode::Semicolon, true, false, false, ':'},
      {Input::KeyCode::Semicolon + 6, false, false, false, '`'},
      {Input::KeyCode::Semicolon + 10, false, false, false, '\''},
      {Input::KeyCode::Semicolon + 10, true, false, false, '"'},
      {Input::KeyCode::F1, false, false, false, 0},
      {Input::KeyCode::Escape, true, false, false, 0},
      {Input::KeyCodeCount, false, false, false, 0},
      {-1, false, false, false, 0},
  };
  for (const Case& c : cases) {
    // All three modifiers are set for each case, so none carries over from the row before.
    Hold(OS::VirtualKey::RightShift, c.shift);
    OS::Headless::SetKeyToggled(OS::VirtualKey::CapsLock, c.caps);
    OS::Headless::SetKeyToggled(OS::VirtualKey::NumLock, c.num);
    keyboard->Update();
    EXPECT_EQ(keyboard->GetKeyAsChar(c.code), c.expected)
        << "code " << c.code << " shift " << c.shift << " caps " << c.caps << " num " << c.num;
  }
}

TEST_F(KeyboardTest, LowestPressedAndTriggeredCodes) {
  int code = -1;
  EXPECT_FALSE(keyboard->GetPressed(&code));
  Hold('D', true);
  Hold('A', true);
  keyboard->Update();
  ASSERT_TRUE(keyboard->GetPressed(&code));
  // D was held first, but the lowest engine code is reported, not the earliest press.
  EXPECT_EQ(code, Input::KeyCode::LetterA);
  Hold('A', false);
  Hold(OS::VirtualKey::Space, true);
  keyboard->Update();
  // D is still held but no longer triggered, so Space is the one new press. It is also the lowest
  // pressed code, as it comes before D.
  ASSERT_TRUE(keyboard->GetTriggered(&code));
  EXPECT_EQ(code, Input::KeyCode::Space);
  ASSERT_TRUE(keyboard->GetPressed(&code));
  EXPECT_EQ(code, Input::KeyCode::Space);
}

TEST_F(KeyboardTest, MouseButtonsAreNotKeys) {
  Hold(OS::VirtualKey::LeftButton, true);
  Hold(OS::VirtualKey::ExtraButton1, true);
  keyboard->Update();
  int code = -1;
  EXPECT_TRUE(keyboard->IsPressed(0));  // engine code 0 is the left button
  EXPECT_FALSE(keyboard->AnyKey());
  EXPECT_FALSE(keyboard->GetPressed(&code));
  // The second extra button does count for AnyKey, unlike the left and first extra buttons above.
  Hold(OS::VirtualKey::ExtraButton2, true);
  keyboard->Update();
  EXPECT_TRUE(keyboard->AnyKey());
}

TEST_F(KeyboardTest, LastVirtualKeyIsNeverRead) {
  Hold(0xFF, true);
  keyboard->Update();
  EXPECT_FALSE(keyboard->AnyKey());
  EXPECT_FALSE(keyboard->IsPressed(Input::KeyCodeCount - 1));
}

TEST_F(KeyboardTest, CodesOutsideTheTableAnswerFalse) {
  // With virtual keys 1 to 254 all held, a code wrongly brought into range would probably meet a
  // pressed key and show up.
  for (int key = 1; key < 0xFF; ++key) Hold(key, true);
  keyboard->Update();
  for (int code : {-1, Input::KeyCodeCount, 1000}) {
    EXPECT_FALSE(keyboard->IsPressed(code));
    EXPECT_FALSE(keyboard->IsTriggered(code));
    EXPECT_FALSE(keyboard->IsDown(code));
    EXPECT_FALSE(keyboard->IsUp(code));
  }
  // The held keys belong to the headless backend, not to the keyboard object, and do not go away
  // with it.
  OS::Headless::ReleaseAllKeys();
}

TEST_F(KeyboardTest, SnapshotRecordBytes) {
  const void* records = nullptr;
  int size = -1;
  // With no key to record, the snapshot is a null pointer and a size of zero. The size starts at
  // -1 to show that it is written.
  keyboard->TakeSnapshot(&records, &size);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(size, 0);

  Hold(OS::VirtualKey::LeftButton, true);
  keyboard->Update();
  keyboard->TakeSnapshot(&records, &size);
  ASSERT_EQ(size, Input::Keyboard::SnapshotRecordSize);
  const auto* bytes = static_cast<const std::uint8_t*>(records);
  // The flags come first, and the virtual key follows from byte 8, where the left button is 1.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size),
            (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0, 0, 0, 0x01, 0, 0, 0}));
}

TEST_F(KeyboardTest, RemoteKeyboardReproducesALocalSnapshot) {
  Hold('W', true);
  keyboard->Update();
  Hold(OS::VirtualKey::LeftShift, true);
  Hold(OS::VirtualKey::Return, true);
  keyboard->Update();
  Hold('W', false);
  keyboard->Update();  // W up, Shift and Return held

  const void* records = nullptr;
  int size = 0;
  keyboard->TakeSnapshot(&records, &size);
  // A key that was just released still gets a record, since its up answer has to travel too. W,
  // Shift and Return make three.
  EXPECT_EQ(size, 3 * Input::Keyboard::SnapshotRecordSize);
  Core::SmartPtr<Input::Keyboard> remote = Input::Keyboard::CreateRemote();
  Hold('A', true);
  // The local keyboard is not updated after A goes down, so if the remote one read the machine,
  // the two would differ at that key.
  remote->Update();  // a remote keyboard never reads this machine
  remote->ApplySnapshot(records, size);
  for (int code = 0; code < Input::KeyCodeCount; ++code) {
    ASSERT_EQ(FlagsOf(*remote, code), FlagsOf(*keyboard, code)) << "code " << code;
  }
  // Making a remote keyboard does not take the role of instance from the local one.
  EXPECT_EQ(Input::Keyboard::GetInstance(), keyboard.Get());

  // Each snapshot replaces the whole state.
  remote->ApplySnapshot(nullptr, 0);
  EXPECT_FALSE(remote->AnyKey());
  remote->TakeSnapshot(&records, &size);
  EXPECT_EQ(size, 0);
}

TEST_F(KeyboardTest, SnapshotRecordsOutsideTheKeyArrayAreSkipped) {
  const Flags held = Answers(true, false, false, false);
  std::vector<std::uint8_t> records;
  // The valid keys 0x41 and 0x44 stand after keys outside the array, which shows that a bad record
  // is passed over without ending the reading.
  for (std::int32_t key : {256, -1, 0x41, 0x7FFFFFFF, 0x44}) {
    const std::vector<std::uint8_t> record = Record(held, key);
    records.insert(records.end(), record.begin(), record.end());
  }
  // Five records of 12 bytes and 5 more make 65, so the reader has to stop after the fifth whole
  // record.
  records.resize(records.size() + 5, 0xFF);  // a partial record at the end
  Core::SmartPtr<Input::Keyboard> remote = Input::Keyboard::CreateRemote();
  remote->ApplySnapshot(records.data(), static_cast<int>(records.size()));
  EXPECT_TRUE(remote->IsPressed(Input::KeyCode::LetterA));
  EXPECT_TRUE(remote->IsPressed(D));
  int code = -1;
  remote->GetPressed(&code);
  EXPECT_EQ(code, Input::KeyCode::LetterA);
  // The keys out of range must not be clamped onto the first or last code either.
  EXPECT_FALSE(remote->IsPressed(0));
  EXPECT_FALSE(remote->IsPressed(Input::KeyCodeCount - 1));

  keyboard->ApplySnapshot(records.data(), static_cast<int>(records.size()));  // local: ignored
  EXPECT_FALSE(keyboard->AnyKey());
}

TEST_F(KeyboardTest, RecordedChangesReplayIntoAnotherKeyboard) {
  std::vector<std::uint8_t> keys;
  std::vector<Flags> states;
  keyboard->Update();
  EXPECT_FALSE(keyboard->GetChanges(keys, states));
  Hold('W', true);
  keyboard->Update();
  ASSERT_TRUE(keyboard->GetChanges(keys, states));
  // Changes are recorded by virtual key, one byte each, with the flags for each key at the same
  // place in the other vector.
  EXPECT_EQ(keys, std::vector<std::uint8_t>{'W'});

  Core::SmartPtr<Input::Keyboard> replay = Input::Keyboard::CreateRemote();
  replay->ApplyChanges(keys, states);
  EXPECT_EQ(FlagsOf(*replay, W), Answers(true, true, true, false));
  // There are two keys but one state, so A is applied and D, which has no state, is left alone. W
  // is cleared, because the changes replace what was there before.
  replay->ApplyChanges({'A', 'D'}, {Answers(true, false, false, false)});
  EXPECT_FALSE(replay->IsPressed(W));
  EXPECT_TRUE(replay->IsPressed(Input::KeyCode::LetterA));
  EXPECT_FALSE(replay->IsPressed(D));
}

TEST_F(KeyboardTest, ExitKeyDefaultsToEscape) {
  EXPECT_EQ(keyboard->GetExitKey(), Input::KeyCode::Escape);
  keyboard->SetExitKey(W);
  EXPECT_EQ(keyboard->GetExitKey(), W);
}

// The devices' instances go with them: code that asks later (a GUI built
// after a game has ended) finds none rather than a freed one.
TEST(InputInstances, TheLocalDevicesStopBeingTheInstancesWhenTheyGo) {
  // No fixture keyboard lives in this test, so nothing else can be the instance once these two are
  // gone.
  Core::SmartPtr<Input::Keyboard> keyboard = Input::Keyboard::CreateLocal();
  Core::SmartPtr<Input::Mouse> mouse = Input::Mouse::CreateLocal();
  ASSERT_EQ(Input::Keyboard::GetInstance(), keyboard.Get());
  ASSERT_EQ(Input::Mouse::GetInstance(), mouse.Get());
  Core::SmartPtr<Input::Keyboard> remote = Input::Keyboard::CreateRemote();
  // A remote keyboard never held the role, so its end must not clear it.
  remote = nullptr;
  EXPECT_EQ(Input::Keyboard::GetInstance(), keyboard.Get());
  keyboard = nullptr;
  mouse = nullptr;
  EXPECT_EQ(Input::Keyboard::GetInstance(), nullptr);
  EXPECT_EQ(Input::Mouse::GetInstance(), nullptr);

  // An older device that goes after a newer one took the role leaves the newer.
  Core::SmartPtr<Input::Keyboard> older = Input::Keyboard::CreateLocal();
  Core::SmartPtr<Input::Keyboard> newer = Input::Keyboard::CreateLocal();
  // The newer keyboard took the role when it was made, so the older one may give the role up only
  // if it still holds it.
  older = nullptr;
  EXPECT_EQ(Input::Keyboard::GetInstance(), newer.Get());
}
