/*
 * Checks controls as a tree and as a saved record. The first tests cover what a child derives from
 * its parent (position, clipping, opacity), then handler lists, the rules for adding children, and
 * how destroyed controls leave the HUD over several steps. The last two write controls to memory
 * and read them back, once intact and once with bytes damaged at computed offsets, where the
 * reader has to report failure. Most tests need no step, as the getters answer at once; those
 * about destruction depend on the exact number of steps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core_File.h"
#include "Gui_Cursor.h"
#include "GuiHudFixture.h"

namespace {

using GuiTest::HudTest;

// A control whose client area starts 8 pixels in, as a form's border does.
class FramedControl : public GUI::Control {
 public:
  // The base class gets the outer rectangle; the 8 pixels affect only where children are placed.
  FramedControl(float x, float y, float width, float height) : GUI::Control(Math::Point2D(x, y), width, height) {}
  Math::Point2D GetClientOffset() const override { return Math::Point2D(8.0f, 8.0f); }
};

Core::SmartPtr<GUI::Control> Make(float x, float y, float width = 64.0f, float height = 64.0f) {
  return Core::SmartPtr<GUI::Control>(ENGINE_NEW GUI::Control(Math::Point2D(x, y), width, height));
}

// Compares with EXPECT_FLOAT_EQ, so just a few units in the last place are allowed. The rectangle
// is given by its lower left corner and its size, not by two corners.
void ExpectRectangleNear(const GUI::NRectangle& r, float left, float bottom, float width, float height) {
  EXPECT_FLOAT_EQ(r.left, left);
  EXPECT_FLOAT_EQ(r.bottom, bottom);
  EXPECT_FLOAT_EQ(r.width, width);
  EXPECT_FLOAT_EQ(r.height, height);
}

using ControlTest = HudTest;

TEST_F(ControlTest, AChildSitsAtItsParentsClientOriginAndFollowsIt) {
  Core::SmartPtr<GUI::Control> parent(ENGINE_NEW FramedControl(100, 100, 200, 200));
  Core::SmartPtr<GUI::Control> child = Make(10, 20);
  parent->AddControl(child);
  // Parent position, client offset and own position add up: 100 + 8 + 10 = 118 and 100 + 8 + 20 =
  // 128.
  EXPECT_EQ(child->GetAbsolutePosition(), Math::Point2D(118, 128));
  ExpectRectangleNear(child->GetRectangle(), 118, 128, 64, 64);
  parent->SetPosition(0, 0);
  ExpectRectangleNear(child->GetRectangle(), 18, 28, 64, 64);
  // The stored position is relative to the parent, so moving the parent leaves it alone.
  EXPECT_EQ(child->GetPosition(), Math::Point2D(10, 20));
}

TEST_F(ControlTest, VisibleRectanglesAreClippedByTheParent) {
  struct Case {
    const char* name;
    std::int32_t clipMode;
    float x;
    float y;
    GUI::NRectangle expected;
  };
  // The parent covers (0, 0) to (100, 100); the child is 64 x 64.
  const Case cases[] = {
      {"half outside, mode 2", 2, 60, 10, {60, 10, 40, 64}},
      {"wholly outside, mode 2", 2, 200, 10, {0, 0, 0, 0}},
      {"half outside, mode 1", 1, 10, 70, {10, 70, 64, 30}},
      {"mode 0 does not clip", 0, 60, 10, {60, 10, 64, 64}},
      {"an unknown mode clips to nothing", 7, 10, 10, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Core::SmartPtr<GUI::Control> parent = Make(0, 0, 100, 100);
    Core::SmartPtr<GUI::Control> child = Make(c.x, c.y);
    child->SetClipMode(c.clipMode);
    parent->AddControl(child);
    const GUI::NRectangle& r = child->GetVisibleRectangle();
    ExpectRectangleNear(r, c.expected.left, c.expected.bottom, c.expected.width, c.expected.height);
  }
}

TEST_F(ControlTest, OpacityClampsAndMultipliesOnlyUnderATranslucentParent) {
  struct Case {
    float parent;
    float child;
    float own;
    float effective;
  };
  // The setter clamps to 0 to 1, so 1.5 becomes 1 and -2 becomes 0. The parent's value enters only
  // the effective opacity, 0.5 x 0.5 = 0.25, and the child's own stays 0.5.
  const Case cases[] = {
      {1.0f, 1.5f, 1.0f, 1.0f}, {1.0f, -2.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.25f}, {1.0f, 0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    Core::SmartPtr<GUI::Control> parent = Make(0, 0);
    Core::SmartPtr<GUI::Control> child = Make(0, 0);
    parent->AddControl(child);
    parent->SetOpacity(c.parent);
    child->SetOpacity(c.child);
    EXPECT_FLOAT_EQ(child->GetOwnOpacity(), c.own) << c.child;
    EXPECT_FLOAT_EQ(child->GetOpacity(), c.effective) << c.parent << " x " << c.child;
  }
}

TEST_F(ControlTest, ClipRectangleOfAChildIsItsParentsVisibleRectangle) {
  Core::SmartPtr<GUI::Control> parent(ENGINE_NEW FramedControl(0, 0, 100, 100));
  Core::SmartPtr<GUI::Control> child = Make(0, 0);
  parent->AddControl(child);
  for (std::int32_t mode : {0, 1, 2}) {
    child->SetClipMode(mode);
    // The parent's whole rectangle is expected, not its client area 8 pixels in, and the same for
    // mode 0, although that mode does not clip.
    ExpectRectangleNear(child->GetClipRectangle(), 0, 0, 100, 100);
  }
}

// Counts its calls, so a test can tell how often a handler ran and not just that it did.
class Counter {
 public:
  void Count(GUI::Control*) { ++count; }
  int count = 0;
};

TEST_F(ControlTest, AHandlerAddedTwiceIsKeptOnce) {
  Core::SmartPtr<GUI::Control> control = Make(0, 0);
  Counter first;
  Counter second;
  control->AddHandler(GUI::Event::Click, &first, &Counter::Count);
  // The same object with the same method is one handler; a different object with that method is
  // another.
  control->AddHandler(GUI::Event::Click, &first, &Counter::Count);
  EXPECT_EQ(control->GetHandlerCount(GUI::Event::Click), 1);
  control->AddHandler(GUI::Event::Click, &second, &Counter::Count);
  EXPECT_EQ(control->GetHandlerCount(GUI::Event::Click), 2);
  // A null object is ignored. The type is spelled out because nullptr gives none to deduce.
  control->AddHandler<Counter>(GUI::Event::Click, nullptr, &Counter::Count);
  EXPECT_EQ(control->GetHandlerCount(GUI::Event::Click), 2);
  control->OnClick();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
}

// A handler that adds a handler and a child while the walk runs.
class Grower {
 public:
  // Holds a plain reference, so the control must outlive this object.
  explicit Grower(GUI::Control& control) : control(control) {}
  void Grow(GUI::Control*) {
    ++calls;
    // Runs on each call, but a repeated pair of object and method is dropped, so there is one such
    // handler however often this runs.
    control.AddHandler(GUI::Event::Click, &other, &Counter::Count);
    control.AddControl(Make(0, 0));
  }
  GUI::Control& control;
  Counter other;
  int calls = 0;
};

TEST_F(ControlTest, AHandlerAddingHandlersAndChildrenDoesNotBreakTheWalk) {
  Core::SmartPtr<GUI::Control> control = Make(0, 0);
  Grower grower(*control);
  control->AddHandler(GUI::Event::Click, &grower, &Grower::Grow);
  control->OnClick();
  EXPECT_EQ(grower.calls, 1);
  EXPECT_EQ(grower.other.count, 0);  // joins from the next raise
  // The second raise reaches both handlers. Grow has now run twice and added two children, while
  // its second attempt to add the handler changed nothing.
  control->OnClick();
  EXPECT_EQ(grower.other.count, 1);
  EXPECT_EQ(control->GetControlsCount(), 2);
}

TEST_F(ControlTest, ChildrenByIndexAndName) {
  Core::SmartPtr<GUI::Control> parent = Make(0, 0);
  Core::SmartPtr<GUI::Control> child = Make(0, 0);
  child->SetName("ok");
  parent->AddControl(child);
  EXPECT_EQ(parent->GetControl(0), child.Get());
  EXPECT_EQ(parent->GetControl(-1), nullptr);
  EXPECT_EQ(parent->GetControl(1), nullptr);
  EXPECT_EQ(parent->FindControl("ok"), child.Get());
  // Names are matched with regard to case.
  EXPECT_EQ(parent->FindControl("OK"), nullptr);
}

TEST_F(ControlTest, AddControlRefusesItselfAndItsAncestors) {
  Core::SmartPtr<GUI::Control> root = Make(0, 0);
  Core::SmartPtr<GUI::Control> middle = Make(0, 0);
  Core::SmartPtr<GUI::Control> leaf = Make(0, 0);
  root->AddControl(middle);
  middle->AddControl(leaf);
  // From here leaf is offered itself, its parent and its grandparent. Each would close a loop that
  // a walk down the tree could not leave.
  leaf->AddControl(leaf);
  leaf->AddControl(middle);
  leaf->AddControl(root);
  EXPECT_EQ(leaf->GetControlsCount(), 0);
  EXPECT_EQ(middle->GetParent(), root.Get());
  // A child listed under a second parent names only the last; the cycle
  // through the first is refused all the same.
  Core::SmartPtr<GUI::Control> other = Make(0, 0);
  // This does not take leaf off middle's list. Climbing from leaf by GetParent now leads to other
  // and misses root, so that climb alone would not find the loop.
  other->AddControl(leaf);
  EXPECT_EQ(leaf->GetParent(), other.Get());
  leaf->AddControl(root);
  EXPECT_EQ(leaf->GetControlsCount(), 0);
  // Double listing otherwise stays.
  root->AddControl(leaf);
  root->AddControl(leaf);
  // Middle once and leaf twice.
  EXPECT_EQ(root->GetControlsCount(), 3);
  // Runs updates over the tree to show that a control listed more than once does not upset them.
  hud->AddForm(root);
  Steps(2);
}

TEST_F(ControlTest, ReleasedChildrenLoseTheirParentLink) {
  Core::SmartPtr<GUI::Control> child = Make(10, 10);
  {
    Core::SmartPtr<GUI::Control> parent = Make(100, 100);
    parent->AddControl(child);
    // The parent goes at the end of this block, while the child lives on through the test's own
    // reference.
    ASSERT_EQ(child->GetParent(), parent.Get());
  }
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_TRUE(child->GetVisible());
  // Without the parent the stored position counts from the origin; under it the child stood at
  // (110, 110).
  EXPECT_EQ(child->GetAbsolutePosition(), Math::Point2D(10, 10));
}

TEST_F(ControlTest, AFormAndItsChildDestroyedInOneStep) {
  Core::SmartPtr<GUI::Control> form = Make(0, 0, 200, 200);
  GUI::Control* child = nullptr;
  {
    Core::SmartPtr<GUI::Control> made = Make(10, 10);
    // A plain pointer, so that the test holds no reference that would keep the child alive. It may
    // be used until the next step, which can free the child.
    child = made.Get();
    form->AddControl(made);
  }
  hud->AddForm(form);
  Step();
  form->Destroy();
  child->Destroy();
  // A second Destroy before the step must change nothing.
  child->Destroy();
  GUI::Control* formPointer = form.Get();
  // Gives up the test's reference, so the form is left to the HUD while it is taken apart.
  form = nullptr;
  Step();
  const auto& registered = hud->GetRegisteredControls();
  EXPECT_TRUE(registered.empty());
  // Disposal and removal are separate steps: the controls are unregistered at once, but the form
  // leaves the HUD's list in the update after.
  EXPECT_EQ(hud->GetFormCount(), 1);
  Step();
  EXPECT_EQ(hud->GetFormCount(), 0);
  EXPECT_EQ(hud->GetActiveForm(), nullptr);
  (void)formPointer;
}

TEST_F(ControlTest, ADestroyedChildStaysCountedUntilItsParentsNextUpdate) {
  Core::SmartPtr<GUI::Control> form = Make(0, 0, 200, 200);
  Core::SmartPtr<GUI::Control> child = Make(10, 10);
  form->AddControl(child);
  hud->AddForm(form);
  Step();
  child->Destroy();
  Step();
  // Disposed at the end of that update: unregistered, still listed.
  EXPECT_EQ(form->GetControlsCount(), 1);
  EXPECT_EQ(std::count(hud->GetRegisteredControls().begin(), hud->GetRegisteredControls().end(), child.Get()), 0);
  Step();
  EXPECT_EQ(form->GetControlsCount(), 0);
  // The test's reference keeps the child alive, so its cleared parent link can still be read.
  EXPECT_EQ(child->GetParent(), nullptr);
}

// --- record -------------------------------------------------------------------

std::vector<std::uint8_t> SaveObject(Core::Object* object) {
  // Writes the object with its header, whose size the offsets further down count on.
  Core::MemoryFile file;
  file.WriteObject(object);
  return file.GetBuffer().bytes;
}

Core::SmartPtr<Core::Object> ReadObject(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  // The smart pointer takes hold of the result at once, so even what a failed read returns is
  // released.
  Core::SmartPtr<Core::Object> object(file.ReadObject());
  if (failed) *failed = file.HasFailed();
  return object;
}

TEST_F(ControlTest, ARecordRestoresStateButNoHandlers) {
  Core::SmartPtr<GUI::Control> parent(ENGINE_NEW FramedControl(5, 6, 300, 200));
  Core::SmartPtr<GUI::Control> child = Make(10, 20, 30, 40);
  parent->AddControl(child);
  Core::SmartPtr<GUI::Control> root = Make(1, 2, 400, 300);
  root->AddControl(parent);
  child->SetName("child");
  child->SetText("Press");
  child->SetSkin("Blue");
  child->SetClipMode(1);
  child->SetTabIndex(3);
  child->SetOpacity(0.25f);
  child->SetTextModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  child->SetEnabled(false);
  Counter counter;
  child->AddHandler(GUI::Event::Click, &counter, &Counter::Count);

  const std::vector<std::uint8_t> bytes = SaveObject(root.Get());
  // Starts as true, so the check below passes only if the reader reports success.
  bool failed = true;
  Core::SmartPtr<Core::Object> loaded = ReadObject(bytes, &failed);
  ASSERT_FALSE(failed);
  auto* loadedRoot = dynamic_cast<GUI::Control*>(loaded.Get());
  ASSERT_NE(loadedRoot, nullptr);
  // Saving the loaded tree again must give the same bytes, which covers written fields that have
  // no check of their own below.
  EXPECT_EQ(SaveObject(loadedRoot), bytes);
  GUI::Control* loadedParent = loadedRoot->GetControl(0);
  ASSERT_NE(loadedParent, nullptr);
  GUI::Control* loadedChild = loadedParent->GetControl(0);
  ASSERT_NE(loadedChild, nullptr);
  EXPECT_EQ(loadedChild->GetParent(), loadedParent);
  EXPECT_EQ(loadedChild->GetName(), "child");
  EXPECT_EQ(loadedChild->GetText(), "Press");
  EXPECT_EQ(loadedChild->GetSkin(), "Blue");
  EXPECT_EQ(loadedChild->GetClipMode(), 1);
  EXPECT_FALSE(loadedChild->GetOwnEnabled());
  EXPECT_FLOAT_EQ(loadedChild->GetOwnOpacity(), 0.25f);
  // Offsets add up over three levels: 1 + 5 + 8 + 10 = 24 across and 2 + 6 + 8 + 20 = 36 up.
  EXPECT_TRUE(loadedChild->GetRectangle() == child->GetRectangle());
  EXPECT_EQ(loadedParent->GetTabOrderEntry(0), loadedChild);
  EXPECT_EQ(loadedChild->GetHandlerCount(GUI::Event::Click), 0);
  ASSERT_NE(loadedChild->GetCursor(), nullptr);
  EXPECT_EQ(loadedChild->GetCursor()->GetHotSpot(), Math::Point2D(0, 32));
  // Controls are not copied by Clone, which answers null.
  EXPECT_EQ(loadedChild->Clone(), nullptr);
}

// Offsets inside a default control's record written as the first object of a
// file: presence byte, the class name "GUI::Control" (4 + 12 bytes), the id.
constexpr std::size_t RecordStart = 1 + 4 + 12 + 4;
// 21 + 8 + 64 = 93. These offsets follow the order in which a control writes its fields, so a
// field added before this point has to be counted here too.
constexpr std::size_t ChildrenCountAt = RecordStart + 8 + 64;
// 93 + 8 = 101: the count's four bytes and four more come first. With no parent, a single zero
// byte stands here.
constexpr std::size_t ParentAt = ChildrenCountAt + 8;

TEST_F(ControlTest, RecordsThatCannotHoldFailTheStream) {
  Core::SmartPtr<GUI::Control> control = Make(0, 0);
  const std::vector<std::uint8_t> good = SaveObject(control.Get());

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<std::uint8_t> bytes = good;
    // The count is stored low byte first and is 0 in the good record, so setting its two low bytes
    // makes it 65535.
    bytes[ChildrenCountAt] = 0xFF;  // more children than bytes left
    bytes[ChildrenCountAt + 1] = 0xFF;
    cases.push_back({"children count past the end", bytes});
  }
  {
    // The control names itself as its own parent: id 1 is the record itself.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(ParentAt));
    // A reference in the file's own form: presence byte 1, name length 12, the name, then the id,
    // low byte first.
    const std::uint8_t selfReference[] = {1, 12, 0, 0, 0, 'G', 'U', 'I', ':', ':', 'C', 'o', 'n', 't', 'r', 'o', 'l',
                                          1, 0,  0, 0};
    bytes.insert(bytes.end(), std::begin(selfReference), std::end(selfReference));
    // Resumes one byte on, past the byte that said there was no parent.
    bytes.insert(bytes.end(), good.begin() + static_cast<long>(ParentAt) + 1, good.end());
    cases.push_back({"its own parent", bytes});
  }
  {
    // Itself among its own children.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(ChildrenCountAt));
    // The first four bytes are the new children count, 1; the reference to the record itself
    // follows.
    const std::uint8_t selfChild[] = {1, 0, 0, 0, 1, 12, 0, 0, 0, 'G', 'U', 'I', ':', ':', 'C', 'o', 'n', 't', 'r',
                                      'o', 'l', 1, 0, 0, 0};
    bytes.insert(bytes.end(), std::begin(selfChild), std::end(selfChild));
    // Skips the four bytes of the old count, which the inserted one replaces.
    bytes.insert(bytes.end(), good.begin() + static_cast<long>(ChildrenCountAt) + 4, good.end());
    cases.push_back({"its own child", bytes});
  }
  // Three bytes short, so the last read runs past the end.
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 3)});

  for (const Case& c : cases) {
    bool failed = false;
    ReadObject(c.bytes, &failed);
    EXPECT_TRUE(failed) << c.name;
  }
  bool failed = true;
  // The undamaged record loads, so the failures above come from the changed bytes and not from the
  // record's form.
  ReadObject(good, &failed);
  EXPECT_FALSE(failed);
}

}  // namespace
