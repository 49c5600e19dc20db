// Forms, buttons and radio buttons inside a HUD, driven by the headless mouse
// as the game drives them: whole passes of 1/60 s, one step each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_FontCache.h"
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_RadioButton.h"
#include "Gui_SkinNames.h"
#include "GuiHudFixture.h"
#include "Internal_RenderQueue.h"
#include "RecordingRenderer.h"
#include "Renderer_TextureManager.h"

namespace {

using GUI::Button;
using GUI::Form;
using GUI::RadioButton;

// What a new form reports as its modulation colour. The blink, activation and round-the-frame
// checks below read a form's state by which of these two tints its images carry.
const Math::Color FormTint(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f);
const Math::Color InactiveTint(129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f);

// The HUD fixture with what the widgets draw through: a recording renderer,
// the texture registry, a render queue and a font cache.
class WidgetTest : public GuiTest::HudTest {
 protected:
  // The base fixture goes first, since it brings up the HUD and the headless mouse. The queue
  // needs the renderer handed to it, so the renderer is made before it. The font cache is a member
  // of the fixture, and its address serves as the shared instance until TearDown takes it back.
  void SetUp() override {
    HudTest::SetUp();
    renderer = Testing::RecordingRenderer::Create(800, 600);
    Renderer::TextureManager::Create();
    queue = std::make_unique<Engine::RenderQueue>();
    queue->SetRenderer(renderer.Get());
    Engine::FontCache::SetInstance(&fonts);
  }
  // The HUD goes first, so its widgets let go of their images, fonts and screen objects while the
  // cache, queue and texture registry still exist. The rest follows roughly in reverse of SetUp.
  // The shared font cache pointer is cleared before the fixture that holds the cache dies, or it
  // would dangle into the next test.
  void TearDown() override {
    hud.reset();
    Engine::FontCache::SetInstance(nullptr);
    fonts.Clear();
    queue.reset();
    Renderer::TextureManager::Destroy();
    renderer = nullptr;
    HudTest::TearDown();
  }

  // A pass as the game runs it at 1/60 s: one step's update, then the screen
  // objects drawn.
  void Pass() {
    // Input and state change in the step, and what a widget picks at draw time, such as a button's
    // record after a setter, shows only after the Render that follows. Tests that look between the
    // two call Step alone.
    Step();
    hud->Render();
  }
  void Passes(int count) {
    for (int i = 0; i < count; ++i) Pass();
  }
  // Moves, lets the HUD find the control under the pointer, then presses and releases. Press and
  // release get a pass of their own; with both set before one pass, the button would read as up
  // again and no press would be seen. On return one pass has run since the release.
  void Click(int x, int y) {
    MoveMouse(x, y);
    Passes(2);
    HoldButton(0, true);
    Pass();
    HoldButton(0, false);
    Pass();
  }

  // The form keeps its default 256 x 256 size, so its client area starts 8 right of and 8 above
  // (x, y). The name is what FindForm looks up later. The caller and the HUD both hold the form,
  // so it outlives its removal from the HUD while the caller keeps the pointer.
  Core::SmartPtr<Form> AddForm(const char* name, float x, float y) {
    Core::SmartPtr<Form> form(ENGINE_NEW Form());
    form->SetName(name);
    form->SetPosition(x, y);
    hud->AddForm(form);
    return form;
  }
  // The fixed 60 x 20 size makes click points easy to work out: in a default form at (0, 0), a
  // button at (10, 10) spans 18 to 78 by 18 to 38, with its centre at (48, 28).
  static Core::SmartPtr<Button> AddButton(GUI::Control& parent, const char* name, float x, float y) {
    Core::SmartPtr<Button> button(ENGINE_NEW Button());
    button->SetName(name);
    button->SetControlSize(60, 20);
    button->SetPosition(x, y);
    parent.AddControl(button);
    return button;
  }
  // The size stays at the radio button's own 13 x 13. In a default form at (0, 0), one at (70, 10)
  // spans 78 to 91 by 18 to 31, so a click at (84, 24) hits it.
  static Core::SmartPtr<RadioButton> AddRadio(GUI::Control& parent, const char* name, float x, float y) {
    Core::SmartPtr<RadioButton> radio(ENGINE_NEW RadioButton());
    radio->SetName(name);
    radio->SetPosition(x, y);
    parent.AddControl(radio);
    return radio;
  }
  // Compares addresses, so it answers for this very object and not for an equal one.
  bool Queued(const Engine::ScreenObject* object) const {
    const auto& list = queue->GetScreenObjects();
    return std::any_of(list.begin(), list.end(), [object](const auto& entry) { return entry.Get() == object; });
  }

  Core::SmartPtr<Testing::RecordingRenderer> renderer;
  std::unique_ptr<Engine::RenderQueue> queue;
  // Held by value, so it must be cleared in TearDown while the texture registry and renderer are
  // still there; its own destructor runs too late for that.
  Engine::FontCache fonts;
};

// Exact float comparison works here because the layouts are sums of whole numbers, which floats
// hold exactly at this size.
void ExpectRectangle(const GUI::NRectangle& r, float left, float bottom, float width, float height,
                     const std::string& what) {
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.bottom, bottom) << what;
  EXPECT_EQ(r.width, width) << what;
  EXPECT_EQ(r.height, height) << what;
}

// A missing image ends this helper before the pointer is used, but not the calling test: a fatal
// gtest assertion returns from its own function only.
void ExpectImage(const GUI::GuiImage* image, float x, float y, float width, float height, std::int32_t record,
                 const std::string& what) {
  ASSERT_NE(image, nullptr) << what;
  EXPECT_EQ(image->GetPosition(), Math::Point2D(x, y)) << what;
  EXPECT_EQ(image->GetWidth(), width) << what;
  EXPECT_EQ(image->GetHeight(), height) << what;
  EXPECT_EQ(image->GetSliceRecord(), record) << what;
}

// --- form layout ------------------------------------------------------------

TEST_F(WidgetTest, TheDefaultFormLaysOutItsFrameClientAreaAndCloseButton) {
  // The form is never added to the HUD, so these numbers come from the constructor and SetPosition
  // alone, with no update or draw.
  const Core::SmartPtr<Form> form(ENGINE_NEW Form());
  form->SetPosition(100, 50);
  EXPECT_EQ(form->GetWidth(), 256.0f);
  EXPECT_EQ(form->GetHeight(), 256.0f);
  EXPECT_EQ(form->GetSkin(), "");
  EXPECT_EQ(form->GetFontName(), "DefaultFont");
  EXPECT_EQ(form->GetModulationColor(), FormTint);
  EXPECT_EQ(form->GetInactiveModulationColor(), InactiveTint);
  EXPECT_EQ(form->GetPicture(), GUI::GetSkinFilePath("Gray.png"));
  EXPECT_NE(form->GetPictureTexture().Get(), nullptr);
  // With y up, the caption takes the top: 256 - 32 = 224 above the form's bottom. The side borders
  // stand on the 8 high bottom border and end under the caption, so they are 256 - 32 - 8 = 216
  // high. The client area lies between them and is 256 - 8 - 8 = 240 wide.
  ExpectImage(form->GetCaptionImage(), 100, 50 + 224, 256, 32, 0, "caption");
  ExpectImage(form->GetBottomBorderImage(), 100, 50, 256, 8, 3, "bottom");
  ExpectImage(form->GetLeftBorderImage(), 100, 58, 8, 216, 1, "left");
  ExpectImage(form->GetRightBorderImage(), 100 + 248, 58, 8, 216, 2, "right");
  ExpectRectangle(form->GetClientRectangle(), 108, 58, 240, 216, "client");

  Button* close = form->GetCloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(form->FindControl("CloseCloseClose"), close);
  EXPECT_EQ(close->GetParent(), form.Get());
  // A child's position counts from the client origin, not from the form's corner: 226 + 8 = 234
  // inside the form. With a side of 20 the button ends at 254, two short of the form's 256.
  EXPECT_EQ(close->GetPosition(), Math::Point2D(226, 226));
  EXPECT_EQ(close->GetAbsolutePosition(), Math::Point2D(100 + 234, 50 + 234));
  EXPECT_EQ(close->GetWidth(), 20.0f);
  EXPECT_EQ(close->GetHeight(), 20.0f);
  EXPECT_EQ(close->GetSkin(), "DefaultFormSkin");
  EXPECT_EQ(close->GetText(), "");
  EXPECT_FALSE(close->GetTabStop());
  EXPECT_EQ(close->GetClipMode(), 1);
  EXPECT_EQ(close->GetNormalSliceRecord(), 4);
  EXPECT_EQ(close->GetPressedSliceRecord(), 5);
  EXPECT_EQ(close->GetHoverSliceRecord(), 6);
  // Disabled and focused share the normal record, so the close button changes its look for press
  // and hover alone.
  EXPECT_EQ(close->GetDisabledSliceRecord(), 4);
  EXPECT_EQ(close->GetFocusedSliceRecord(), 4);
  ExpectImage(close->GetImage(), 100 + 234, 50 + 234, 20, 20, 4, "close");
  // This one handler is what closes the form, so a second one would close it twice over.
  EXPECT_EQ(close->GetHandlerCount(GUI::Event::Click), 1);
}

// The expected sides fit the caption height less 2, held between 2 and 20: 12 gives 10, 32 would
// give 30 but stops at 20, and no caption at all still leaves 2. The setters run after
// SetPosition, so each must lay the frame out again.
TEST_F(WidgetTest, TheCloseButtonFollowsTheCaptionHeightAndEndsTwoInsideTheCorner) {
  struct Case {
    const char* name;
    float caption;
    float left;
    float right;
    float side;
  };
  const Case cases[] = {
      {"default", 32, 8, 8, 20}, {"no caption", 0, 8, 8, 2},   {"tall caption", 100, 8, 8, 20},
      {"short", 12, 8, 8, 10},   {"wide left", 32, 30, 8, 20}, {"wide right", 32, 8, 40, 20},
  };
  for (const Case& c : cases) {
    const Core::SmartPtr<Form> form(ENGINE_NEW Form());
    form->SetPosition(10, 20);
    form->SetCaptionHeight(c.caption);
    form->SetLeftBorderWidth(c.left);
    form->SetRightBorderWidth(c.right);
    const Button* close = form->GetCloseButton();
    EXPECT_EQ(close->GetWidth(), c.side) << c.name;
    EXPECT_EQ(close->GetHeight(), c.side) << c.name;
    // The corner does not depend on the borders, though the button's position is relative to the
    // client area. For the wide left border the client area starts at 10 + 30 = 40 and the button
    // at 264 - 20 = 244, so its relative x must drop from 226 to 204.
    const Math::Point2D corner = close->GetAbsolutePosition() + Math::Point2D(c.side, c.side);
    EXPECT_EQ(corner, Math::Point2D(10 + 256 - 2, 20 + 256 - 2)) << c.name;
    EXPECT_EQ(close->GetImage()->GetPosition(), close->GetAbsolutePosition()) << c.name;
    ExpectImage(form->GetCaptionImage(), 10, 20 + 256 - c.caption, 256, c.caption, 0, c.name);
    // The side borders shrink as the caption grows: a caption of 100 leaves 256 - 100 - 8 = 148.
    ExpectImage(form->GetRightBorderImage(), 10 + 256 - c.right, 28, c.right, 256 - c.caption - 8, 2, c.name);
    ExpectRectangle(form->GetClientRectangle(), 10 + c.left, 28, 256 - c.left - c.right, 256 - c.caption - 8,
                    c.name);
  }
}

// The frame images take the form's opacity as it is. The close button is also a child control: the
// form sets its own opacity to 0.5, and its effective opacity multiplies in the parent's, giving
// 0.5 * 0.5 = 0.25, which its image then carries.
TEST_F(WidgetTest, FormOpacityReachesTheFrameAndTheCloseButtonTwice) {
  const Core::SmartPtr<Form> form(ENGINE_NEW Form());
  form->SetOpacity(0.5f);
  for (const GUI::GuiImage* image : {form->GetCaptionImage(), form->GetBottomBorderImage(),
                                     form->GetLeftBorderImage(), form->GetRightBorderImage()}) {
    EXPECT_EQ(image->GetOpacity(), 0.5f);
  }
  EXPECT_EQ(form->GetCloseButton()->GetOwnOpacity(), 0.5f);
  EXPECT_EQ(form->GetCloseButton()->GetOpacity(), 0.25f);
  EXPECT_EQ(form->GetCloseButton()->GetImage()->GetOpacity(), 0.25f);
}

// The wish for a close button and the form's visibility are kept apart. The wish made while the
// form is hidden has no effect yet, but takes hold once the form is shown. Showing only the
// controls hides the close button as well, although it is itself a child control.
TEST_F(WidgetTest, TheCloseButtonShowsOnlyOnAVisibleFormThatWantsIt) {
  const Core::SmartPtr<Form> form(ENGINE_NEW Form());
  Button* close = form->GetCloseButton();
  form->SetVisible(false);
  form->SetCloseButtonVisible(true);
  EXPECT_FALSE(close->GetOwnVisible());
  form->SetVisible(true);
  EXPECT_TRUE(close->GetOwnVisible());
  form->SetShowOnlyControls(true);
  EXPECT_FALSE(close->GetOwnVisible());
  form->SetShowOnlyControls(false);
  form->SetCloseButtonVisible(false);
  EXPECT_FALSE(close->GetOwnVisible());
}

TEST_F(WidgetTest, ReskinnedFrameImagesStartAtTheOriginUntilPlaced) {
  const Core::SmartPtr<Form> form(ENGINE_NEW Form());
  // Position and caption height are set before the skin, so the caption's place afterwards shows
  // that a change of skin keeps the layout: 256 - 20 = 236 above the form's bottom. The close
  // button takes over the new skin too.
  form->SetPosition(40, 30);
  form->SetCaptionHeight(20);
  // The button skin stands in for another form skin: it has the records.
  form->SetSkin(GUI::SkinNames::DefaultButtonSkin);
  EXPECT_EQ(form->GetCaptionImage()->GetName(), GUI::GetSkinPath("DefaultButtonSkin"));
  ExpectImage(form->GetCaptionImage(), 40, 30 + 236, 256, 20, 0, "caption after the skin");
  EXPECT_EQ(form->GetCloseButton()->GetSkin(), "DefaultButtonSkin");
}

// --- blink, drag, modal ------------------------------------------------------

TEST_F(WidgetTest, ABlinkFlipsEverySeventhStepAndEndsOnTheFortyNinth) {
  // The first pass settles the form as the active one. Without that the request to blink would be
  // ignored, as the next test shows.
  const Core::SmartPtr<Form> form = AddForm("blinker", 300, 200);
  Pass();
  ASSERT_EQ(hud->GetActiveForm(), form.Get());
  form->StartBlinking();
  std::vector<int> flips;
  bool inactive = true;
  // Step 1 already shows the inactive tint, so steps 1 to 6 are inactive, 7 to 13 active, and so
  // on. Seven flips, an odd number, end on the form's own tint at step 49. The form still counts
  // as blinking through step 48, and the end is checked after the loop.
  for (int step = 1; step <= 49; ++step) {
    Pass();
    const bool nowInactive = form->GetCaptionImage()->GetColor() == InactiveTint;
    if (step == 1) {
      EXPECT_TRUE(nowInactive);
    }
    if (step > 1 && nowInactive != inactive) flips.push_back(step);
    inactive = nowInactive;
    if (step < 49) {
      EXPECT_TRUE(form->IsBlinking()) << step;
    }
  }
  EXPECT_EQ(flips, (std::vector<int>{7, 14, 21, 28, 35, 42, 49}));
  EXPECT_EQ(form->GetCaptionImage()->GetColor(), FormTint);
  EXPECT_FALSE(form->IsBlinking());
  // The phase rests at true, ready for the next blink.
  EXPECT_TRUE(form->GetBlinkPhase());
  for (const GUI::GuiImage* image :
       {form->GetBottomBorderImage(), form->GetLeftBorderImage(), form->GetRightBorderImage()}) {
    EXPECT_EQ(image->GetColor(), FormTint);
  }
}

// Of two forms added in turn, the later one is active.
TEST_F(WidgetTest, AnInactiveFormIsTintedAndKeepsItsBlinkPending) {
  const Core::SmartPtr<Form> first = AddForm("first", 0, 0);
  const Core::SmartPtr<Form> second = AddForm("second", 300, 0);
  Pass();
  ASSERT_EQ(hud->GetActiveForm(), second.Get());
  EXPECT_EQ(first->GetCaptionImage()->GetColor(), InactiveTint);
  EXPECT_EQ(second->GetCaptionImage()->GetColor(), FormTint);
  // A blink asks for the active form only.
  first->StartBlinking();
  EXPECT_FALSE(first->IsBlinking());
  // This blink is accepted because the form is active at the time. The 60 passes without activity
  // are more than the 49 steps a blink lasts, yet it is still pending after them: its steps count
  // only while the form is active. Once active again it takes the full 49.
  second->StartBlinking();
  hud->SetActiveForm(first.Get());
  Passes(60);
  EXPECT_TRUE(second->IsBlinking());
  EXPECT_EQ(second->GetCaptionImage()->GetColor(), InactiveTint);
  hud->SetActiveForm(second.Get());
  Passes(49);
  EXPECT_FALSE(second->IsBlinking());
}

TEST_F(WidgetTest, ACaptionDragMovesTheFormOnlyInStepsWithMovement) {
  const Core::SmartPtr<Form> form = AddForm("dragged", 100, 100);
  MoveMouse(150, 340);  // inside the caption (y 324 .. 356)
  // The HUD needs to know the pointer is over the caption before the button goes down, or the
  // press would be judged by the old place.
  Passes(2);
  HoldButton(0, true);
  Pass();
  ASSERT_TRUE(form->IsDragging());
  // The offset is the pointer less the form's position at the press: (150 - 100, 340 - 100). Each
  // later move places the form at pointer less offset, so (170, 330) gives (120, 90).
  EXPECT_EQ(form->GetDragOffset(), Math::Point2D(50, 240));
  // Holding the button with the pointer at rest must not shift the form.
  Passes(3);
  EXPECT_EQ(form->GetPosition(), Math::Point2D(100, 100));
  MoveMouse(170, 330);
  Pass();
  EXPECT_EQ(form->GetPosition(), Math::Point2D(120, 90));
  EXPECT_EQ(form->GetCaptionImage()->GetPosition(), Math::Point2D(120, 90 + 224));
  Passes(2);
  EXPECT_EQ(form->GetPosition(), Math::Point2D(120, 90));
  HoldButton(0, false);
  Pass();
  EXPECT_FALSE(form->IsDragging());
  // The release clears the offset too, so the later move with the button up finds nothing to
  // follow.
  EXPECT_EQ(form->GetDragOffset(), Math::Point2D());
  MoveMouse(200, 300);
  Passes(2);
  EXPECT_EQ(form->GetPosition(), Math::Point2D(120, 90));
}

TEST_F(WidgetTest, APressOutsideTheCaptionOrOnAControlsOnlyFormStartsNoDrag) {
  const Core::SmartPtr<Form> form = AddForm("still", 100, 100);
  // The client area spans y 108 to 324 here, so 200 is well below the caption.
  MoveMouse(150, 200);  // the client area
  Passes(2);
  HoldButton(0, true);
  Pass();
  EXPECT_FALSE(form->IsDragging());
  // The release between the two halves makes the second press a fresh one and not a button still
  // held.
  HoldButton(0, false);
  Pass();
  // The same point over the caption starts a drag in the test above; with only the controls shown
  // there is no caption to take hold of.
  form->SetShowOnlyControls(true);
  MoveMouse(150, 340);
  Passes(2);
  HoldButton(0, true);
  Pass();
  EXPECT_FALSE(form->IsDragging());
  HoldButton(0, false);
  Pass();
}

TEST_F(WidgetTest, AChildFormDragsByItsRelativePosition) {
  // The outer form's client area starts at (108, 58), so the inner form's relative (20, 10) is
  // (128, 68) on the screen.
  const Core::SmartPtr<Form> outer = AddForm("outer", 100, 50);
  Core::SmartPtr<Form> inner(ENGINE_NEW Form());
  inner->SetControlSize(100, 100);
  inner->SetPosition(20, 10);
  outer->AddControl(inner);
  // Inner's caption: absolute (128, 60 + 68 .. 60 + 100).
  MoveMouse(140, 150);
  Passes(2);
  HoldButton(0, true);
  Pass();
  ASSERT_TRUE(inner->IsDragging());
  // The pointer moves by (10, -5), and the relative position follows by the same amount: (20, 10)
  // becomes (30, 5), on the screen (108 + 30, 58 + 5). The offset must be taken in the parent's
  // terms, or the form would jump by the parent's origin at the first move. The outer form stays
  // put.
  MoveMouse(150, 145);
  Pass();
  EXPECT_EQ(inner->GetPosition(), Math::Point2D(30, 5));
  EXPECT_EQ(inner->GetAbsolutePosition(), Math::Point2D(138, 63));
  EXPECT_EQ(outer->GetPosition(), Math::Point2D(100, 50));
  HoldButton(0, false);
  Pass();
}

// Covers two things: presses outside the modal form are swallowed and make it blink, and the
// form's own flag is kept in step with the HUD's choice of modal form.
TEST_F(WidgetTest, AModalFormBlocksPressesElsewhereAndBlinks) {
  const Core::SmartPtr<Form> a = AddForm("a", 0, 0);
  const Core::SmartPtr<Button> onA = AddButton(*a, "onA", 10, 10);
  const Core::SmartPtr<Form> b = AddForm("b", 400, 0);
  const Core::SmartPtr<Button> onB = AddButton(*b, "onB", 10, 10);
  GuiTest::EventLog log;
  log.Watch(*onA);
  log.Watch(*onB);
  // Tells the HUD as well as setting the flag. From here on the button on the other form spans 18
  // to 78 by 18 to 38 under the click at (30, 20), yet gets no event.
  b->SetModal(true);
  EXPECT_EQ(hud->GetModalForm(), b.Get());
  Pass();
  Click(30, 20);  // on onA
  EXPECT_TRUE(log.Clicks().empty());
  EXPECT_TRUE(b->IsBlinking());
  // Forgets the first click's events, so the count below belongs to the second click alone.
  log.Clear();
  Click(430, 20);  // on onB
  EXPECT_EQ(log.Count("onB.Click"), 1);

  const Core::SmartPtr<Form> c = AddForm("c", 200, 300);
  // Becoming modal takes the flag from the form that was the HUD's modal one, so of the two just
  // one remains flagged. The same happens in the other direction when b asks again.
  c->SetModal(true);
  EXPECT_FALSE(b->GetModal());
  EXPECT_TRUE(c->GetModal());
  EXPECT_EQ(hud->GetModalForm(), c.Get());
  b->SetModal(true);
  EXPECT_FALSE(c->GetModal());
  EXPECT_EQ(hud->GetModalForm(), b.Get());
  // The HUD made c modal by itself: b keeps its flag but is not the modal one.
  hud->SetModalForm(c.Get());
  b->SetModal(false);
  // Giving up the flag clears the HUD's choice only if the HUD still points at this form; here it
  // points at c, which must stay modal.
  EXPECT_FALSE(b->GetModal());
  EXPECT_EQ(hud->GetModalForm(), c.Get());
  // Asking to be modal again while already the HUD's modal one keeps the flag.
  c->SetModal(true);
  EXPECT_TRUE(c->GetModal());
  EXPECT_EQ(hud->GetModalForm(), c.Get());
  c->SetModal(false);
  // The modal form giving up its place leaves the HUD without an active form as well.
  EXPECT_EQ(hud->GetModalForm(), nullptr);
  EXPECT_EQ(hud->GetActiveForm(), nullptr);
}

// The HUD accepts any control as its modal one, not just a Form. Flashing it, and then replacing
// it with a real form, must both work although there is no Form behind the pointer.
TEST_F(WidgetTest, APlainModalControlLosesNoFlagAndDoesNotBlink) {
  const Core::SmartPtr<GUI::Control> plain = MakeControl("plain", 500, 400, 50, 50);
  hud->AddForm(plain);
  hud->SetModalForm(plain.Get());
  hud->FlashModalForm();
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  form->SetModal(true);
  EXPECT_EQ(hud->GetModalForm(), form.Get());
}

TEST_F(WidgetTest, TheCloseButtonClosesItsForm) {
  const Core::SmartPtr<Form> form = AddForm("closing", 100, 100);
  // The close button spans 234 to 254 inside the form, so 244 is its centre.
  Click(100 + 244, 100 + 244);
  // Closing is deferred: the form is still in the HUD after the pass that handled the release, and
  // goes in the next one.
  EXPECT_EQ(hud->GetFormCount(), 1);
  Pass();
  EXPECT_EQ(hud->GetFormCount(), 0);
}

TEST_F(WidgetTest, TheHudTellsAFormItWasAdded) {
  // Counts calls of the two hooks. Neither override calls the Form version, so the counts are
  // their whole effect.
  class Counting : public Form {
   public:
    void OnAddedToHUD() override { ++added; }
    void OnClose() override { ++closed; }
    int added = 0;
    int closed = 0;
  };
  const Core::SmartPtr<Counting> form(ENGINE_NEW Counting());
  hud->AddForm(form);
  EXPECT_EQ(form->added, 1);
  // Close calls the hook at once, before any pass, while the removal from the HUD waits for the
  // passes below.
  form->Close(nullptr);
  EXPECT_EQ(form->closed, 1);
  Passes(2);
  EXPECT_EQ(hud->GetFormCount(), 0);
}

// --- button -------------------------------------------------------------------

TEST_F(WidgetTest, AButtonsRecordFollowsTheMouseAndFocus) {
  // The records a button shows here are 0 for normal, 1 pressed, 2 under the pointer, 3 focused
  // and 4 disabled.
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  // The first tab stop takes the focus at the form's first update.
  const Core::SmartPtr<Button> focused = AddButton(*form, "focused", 10, 10);
  const Core::SmartPtr<Button> plain = AddButton(*form, "plain", 10, 100);
  Pass();
  ASSERT_TRUE(focused->GetFocused());
  // Points at the smart pointers declared above, which outlive the loop, so the table adds no
  // owners.
  struct Case {
    const Core::SmartPtr<Button>* button;
    int y;
    std::int32_t leaveRecord;
  };
  // Absolute centres: client origin (8, 8) + position + (30, 10).
  for (const Case& c : {Case{&plain, 118, 0}, Case{&focused, 28, 3}}) {
    // The plain button goes first because its press takes the focus from the other; the focus is
    // then handed back, so the second case starts with a focused button again.
    Button& button = **c.button;
    const std::string name = button.GetName().ToStdString();
    MoveMouse(48, c.y);
    Passes(2);
    EXPECT_EQ(button.GetImage()->GetSliceRecord(), 2) << name << " entered";
    HoldButton(0, true);
    Pass();
    EXPECT_EQ(button.GetImage()->GetSliceRecord(), 1) << name << " pressed";
    HoldButton(0, false);
    Pass();
    // The press has given the button the focus, but while the pointer is on it the hover record
    // wins. The focused record appears once the pointer leaves.
    EXPECT_EQ(button.GetImage()->GetSliceRecord(), 2) << name << " released";
    // This point lies outside the 256 x 256 form, so no control of it is under the pointer.
    MoveMouse(400, 500);
    Passes(2);
    // The pressed one took the focus.
    EXPECT_EQ(button.GetImage()->GetSliceRecord(), 3) << name << " left after a press";
    if (&button == plain.Get()) {
      // Unfocused again by the other's press; a mere pass leaves it Normal.
      focused->Focus();
      plain->Unfocus();
      MoveMouse(48, c.y);
      Passes(2);
      MoveMouse(400, 500);
      Passes(2);
      EXPECT_EQ(button.GetImage()->GetSliceRecord(), c.leaveRecord) << name << " left";
    }
  }
}

TEST_F(WidgetTest, ADisabledButtonShowsRecordFourAndRaisesNothingGated) {
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  const Core::SmartPtr<Button> button = AddButton(*form, "button", 10, 100);
  GuiTest::EventLog log;
  log.Watch(*button);
  Pass();
  // Disabling changes the state at once; the click that follows covers enter, press, release and
  // click, and the log must stay empty for all of them.
  button->SetEnabled(false);
  EXPECT_EQ(button->GetState(), GUI::ButtonState::Disabled);
  Click(48, 118);
  Pass();
  EXPECT_EQ(button->GetImage()->GetSliceRecord(), 4);
  EXPECT_TRUE(log.All().empty());
  // Not gated: a double click still reaches the handlers.
  button->OnDoubleClick();
  EXPECT_EQ(log.Count("DoubleClick"), 1);
  // Re-enabled under the mouse: Normal until the enter its next update raises.
  MoveMouse(48, 118);
  Passes(2);
  // The pointer already rests on the button, but the enter was held back while it was disabled.
  // The state therefore passes through Normal and turns to Hover with the next step.
  button->SetEnabled(true);
  EXPECT_EQ(button->GetState(), GUI::ButtonState::Normal);
  Pass();
  EXPECT_EQ(button->GetState(), GUI::ButtonState::Hover);
  EXPECT_EQ(button->GetImage()->GetSliceRecord(), 2);
  // A disabled parent disables it too.
  form->SetEnabled(false);
  // The button's own flag is still set; the state takes the parent's into account, and does so
  // without waiting for a pass.
  EXPECT_EQ(button->GetState(), GUI::ButtonState::Disabled);
}

TEST_F(WidgetTest, RecordSettersShowAtTheNextDraw) {
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  const Core::SmartPtr<Button> button = AddButton(*form, "button", 10, 100);
  const Core::SmartPtr<Button> other = AddButton(*form, "other", 10, 10);
  Pass();
  // As the form's first tab stop the button got the focus in the first pass. It has to lose it, or
  // the focused record would hide the normal one that is being changed.
  button->Unfocus();
  Pass();
  ASSERT_EQ(button->GetImage()->GetSliceRecord(), 0);
  // The setter stores the number only. The image keeps record 0 until the draw picks the record
  // for the current state again.
  button->SetNormalSliceRecord(2);
  EXPECT_EQ(button->GetImage()->GetSliceRecord(), 0);
  Pass();
  EXPECT_EQ(button->GetImage()->GetSliceRecord(), 2);
}

// The control and its image start with different sizes, and nothing evens them out until a size is
// set. Setting the width alone passes both measures on, so the image's height jumps from 25 to the
// control's 64.
TEST_F(WidgetTest, ANewButtonIsSixtyFourSquareWhileItsImageIsSeventyFiveByTwentyFive) {
  const Core::SmartPtr<Button> button(ENGINE_NEW Button());
  EXPECT_EQ(button->GetWidth(), 64.0f);
  EXPECT_EQ(button->GetImage()->GetWidth(), 75.0f);
  EXPECT_EQ(button->GetImage()->GetHeight(), 25.0f);
  EXPECT_EQ(button->GetSkin(), "DefaultButtonSkin");
  EXPECT_EQ(button->GetFontName(), "DefaultFont");
  button->SetWidth(90);
  EXPECT_EQ(button->GetImage()->GetWidth(), 90.0f);
  EXPECT_EQ(button->GetImage()->GetHeight(), 64.0f);
}

TEST_F(WidgetTest, ButtonTextIsCentredOnTheCentreSliceAndClippedToIt) {
  const Core::SmartPtr<Form> form = AddForm("form", 100, 100);
  // Three cases for the placing: a slice wider than its text, one much narrower, and a disabled
  // button, whose colour differs. The fourth has no text at all.
  const Core::SmartPtr<Button> wide = AddButton(*form, "wide", 10, 10);
  wide->SetControlSize(200, 40);
  const Core::SmartPtr<Button> narrow = AddButton(*form, "narrow", 10, 100);
  narrow->SetControlSize(20, 30);
  const Core::SmartPtr<Button> disabled = AddButton(*form, "disabled", 10, 150);
  disabled->SetEnabled(false);
  const Core::SmartPtr<Button> empty = AddButton(*form, "empty", 100, 150);
  wide->SetText("OK");
  narrow->SetText("A much longer label");
  disabled->SetText("OK");
  wide->SetTextModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 1.0f));
  Pass();
  Engine::BitmapFont* font = wide->GetFont().Get();
  ASSERT_NE(font, nullptr);
  GUI::Graphics* graphics = GUI::Graphics::GetInstance();
  for (Button* button : {wide.Get(), narrow.Get(), disabled.Get()}) {
    const std::string name = button->GetName().ToStdString();
    const GUI::NRectangle& c = button->GetImage()->GetSlice(GUI::GuiImage::Centre);
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(button->GetText(), w, h);
    // Text narrower than the slice is centred and then moved 2 to the right; wider text starts at
    // the left edge plus 2, so its beginning stays readable. In a slice 100 wide, a text of 40
    // starts at 30 + 2 = 32, a text of 120 at 2.
    const float x = (c.width - w > 0.0f ? c.left + (c.width - w) / 2.0f : c.left) + 2.0f;
    const float lineHeight = font->GetLineHeight();
    // Centred by the font's line height, not by the measured height of this text. A slice lower
    // than a line puts the text on its bottom edge.
    const float y = c.height - lineHeight > 0.0f ? c.bottom + (c.height - lineHeight) / 2.0f : c.bottom;
    // The same text drawn where it belongs, through the same clip.
    Engine::StringRenderContext expected;
    // The graphics object is shared with the widgets, so what the pass left in it is reset before
    // the expected text is drawn.
    graphics->Reset();
    GUI::NRectangle clip;
    // The text is cut by both the centre slice and the button's own clip rectangle, which already
    // reflects its parents.
    GUI::Intersect(clip, c, button->GetClipRectangle());
    graphics->SetClipRectangle(clip);
    graphics->DrawText(&expected, x, y, button->GetText(), font);
    const Engine::StringRenderContext& drawn = *button->GetTextContext();
    // Without any quads the comparison below would pass on two empty lists and prove nothing.
    ASSERT_GT(drawn.GetQuadCount(), 0) << name;
    EXPECT_EQ(drawn.vertices, expected.vertices) << name;
    // The small step in depth sets the text apart from the button's own image.
    EXPECT_EQ(drawn.depth, button->GetDepth() + 0.1f) << name;
  }
  EXPECT_EQ(wide->GetTextContext()->color, Math::Color(0.1f, 0.2f, 0.3f, 1.0f));
  // A disabled button ignores its text colour and uses this fixed grey.
  EXPECT_EQ(disabled->GetTextContext()->color, Math::Color(172.0f / 255, 168.0f / 255, 153.0f / 255, 1.0f));
  EXPECT_EQ(empty->GetTextContext()->GetQuadCount(), 0);
}

TEST_F(WidgetTest, OnlyALoadedFocusProxyDrawsTheArrow) {
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  // Being the only tab stop added, this button has the focus after the pass. Focus alone must not
  // put its arrow in the queue.
  const Core::SmartPtr<Button> button = AddButton(*form, "button", 10, 10);
  Pass();
  EXPECT_FALSE(Queued(button->GetArrowContext().Get()));
  EXPECT_FALSE(button->GetArrowContext()->IsVisible() && button->GetArrowContext()->HasEffect());
}

// --- radio buttons --------------------------------------------------------------

class CheckedLog {
 public:
  // Notes the state at the moment of the call, "+" for checked. The static cast holds because the
  // handler is joined to radio buttons alone.
  void OnChanged(GUI::Control* control) {
    auto* radio = static_cast<RadioButton*>(control);
    entries.push_back(radio->GetName().ToStdString() + (radio->GetChecked() ? "+" : "-"));
  }
  std::vector<std::string> entries;
};

TEST_F(WidgetTest, ClickingARadioButtonChecksItAndUnchecksItsSibling) {
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  const Core::SmartPtr<RadioButton> r1 = AddRadio(*form, "r1", 10, 10);
  const Core::SmartPtr<RadioButton> r2 = AddRadio(*form, "r2", 40, 10);
  const Core::SmartPtr<RadioButton> r3 = AddRadio(*form, "r3", 70, 10);
  // Disabled before the first update, so the group's first choice has to pass over it to r2.
  r1->SetEnabled(false);
  CheckedLog log;
  for (RadioButton* radio : {r1.Get(), r2.Get(), r3.Get()}) radio->AddCheckedChangedHandler(&log, &CheckedLog::OnChanged);
  // The size comes from the image's 13 x 13 record, with no skin named.
  EXPECT_EQ(r2->GetWidth(), 13.0f);
  EXPECT_EQ(r2->GetImage()->GetWidth(), 13.0f);
  EXPECT_EQ(r2->GetSkin(), "");
  Pass();
  // The first enabled one of the group is checked at the first update.
  EXPECT_FALSE(r1->GetChecked());
  EXPECT_TRUE(r2->GetChecked());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"r2+"}));
  log.entries.clear();

  Click(8 + 76, 8 + 16);  // r3
  EXPECT_TRUE(r3->GetChecked());
  EXPECT_FALSE(r2->GetChecked());
  // Raised once, before the sibling was unchecked (it still shows checked).
  EXPECT_EQ(log.entries, (std::vector<std::string>{"r3+"}));
  // Clicking the one already checked changes nothing and raises nothing.
  Click(8 + 76, 8 + 16);
  EXPECT_EQ(log.entries.size(), 1u);
  Click(8 + 16, 8 + 16);  // r1, disabled
  EXPECT_FALSE(r1->GetChecked());
  EXPECT_TRUE(r3->GetChecked());
  EXPECT_EQ(r2->GetImage()->GetSliceRecord(), 1);

  // Code may check a disabled button though a click cannot. It shows the checked disabled record,
  // 7, and unchecks its sibling.
  r1->SetChecked(true);
  EXPECT_EQ(r1->GetImage()->GetSliceRecord(), 7);
  EXPECT_FALSE(r3->GetChecked());
  // Unchecking raises no event: the second entry is from the check just before. The group may be
  // left with none checked.
  r1->SetChecked(false);
  EXPECT_EQ(log.entries.size(), 2u);
  EXPECT_FALSE(r1->GetChecked() || r2->GetChecked() || r3->GetChecked());
}

// The checked records lie 5 above the unchecked ones: focused 0 and 5, normal 1 and 6, hover 3 and
// 8. The walk below goes through them in the order a user would meet them.
TEST_F(WidgetTest, RadioRecordsShowLookAndCheckedState) {
  const Core::SmartPtr<Form> form = AddForm("form", 0, 0);
  const Core::SmartPtr<RadioButton> first = AddRadio(*form, "first", 10, 10);
  const Core::SmartPtr<RadioButton> radio = AddRadio(*form, "radio", 40, 10);
  Pass();
  ASSERT_TRUE(first->GetFocused());
  EXPECT_EQ(first->GetImage()->GetSliceRecord(), 5);  // focused, checked
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 1);  // normal
  MoveMouse(8 + 46, 8 + 16);
  Passes(2);
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 3);
  // The first press moves the focus here, and the focused look wins.
  HoldButton(0, true);
  Pass();
  // Still unchecked while the button is held; the release completes the click and checks it. With
  // the pointer still there, the checked hover record, 8, follows.
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 0);
  HoldButton(0, false);
  Pass();
  EXPECT_TRUE(radio->GetChecked());
  EXPECT_FALSE(first->GetChecked());
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 8);
  HoldButton(0, true);
  Pass();
  // On the second press the focus is already here and does not move, so the pressed look shows
  // this time.
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 9);
  HoldButton(0, false);
  Pass();
  MoveMouse(400, 500);
  Passes(2);
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 5);
  radio->Unfocus();
  // Losing the focus or being disabled updates the image at once, with no pass between.
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 6);
  radio->SetEnabled(false);
  EXPECT_EQ(radio->GetImage()->GetSliceRecord(), 7);
}

TEST_F(WidgetTest, RadioGroupsAreOneParentsChildrenAndALoneButtonIsAGroupOfOne) {
  const Core::SmartPtr<Form> left = AddForm("left", 0, 0);
  const Core::SmartPtr<Form> right = AddForm("right", 300, 0);
  const Core::SmartPtr<RadioButton> a = AddRadio(*left, "a", 10, 10);
  const Core::SmartPtr<RadioButton> b = AddRadio(*right, "b", 10, 10);
  // The first update checks one button per parent. Had the two forms shared a group, one of the
  // two would have stayed unchecked.
  Pass();
  EXPECT_TRUE(a->GetChecked());
  EXPECT_TRUE(b->GetChecked());
  // With no parent there are no siblings to look at, and checking it must still work and raise its
  // event.
  const Core::SmartPtr<RadioButton> lone(ENGINE_NEW RadioButton());
  CheckedLog log;
  lone->AddCheckedChangedHandler(&log, &CheckedLog::OnChanged);
  // Joining the same object and method a second time is ignored, so the event below is logged once
  // and not twice.
  lone->AddCheckedChangedHandler(&log, &CheckedLog::OnChanged);
  EXPECT_EQ(lone->GetCheckedChangedHandlerCount(), 1);
  lone->SetChecked(true);
  EXPECT_TRUE(lone->GetChecked());
  EXPECT_EQ(lone->GetImage()->GetSliceRecord(), 6);
  EXPECT_EQ(log.entries.size(), 1u);
}

// --- registry, loading, records ------------------------------------------------

TEST_F(WidgetTest, TheRegistryMakesEachWidget) {
  // The lambdas capture nothing, so they convert to plain function pointers and can sit in the
  // table.
  struct Case {
    const char* name;
    bool (*isKind)(Core::Object*);
  };
  const Case cases[] = {
      {"GUI::Form", [](Core::Object* o) { return dynamic_cast<Form*>(o) != nullptr; }},
      {"GUI::Button", [](Core::Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
      {"GUI::RadioButton", [](Core::Object* o) { return dynamic_cast<RadioButton*>(o) != nullptr; }},
  };
  for (const Case& c : cases) {
    const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName(c.name));
    ASSERT_NE(made.Get(), nullptr) << c.name;
    EXPECT_TRUE(c.isKind(made.Get())) << c.name;
    // The object must report the very name it was made by: a saved record carries the class name,
    // and loading looks it up in the registry.
    EXPECT_STREQ(made->GetClassName(), c.name);
  }
}

// Builds the three widgets while the HUD loads, as the registry does for a
// saved game: they stay without their parts, as a record naming none leaves them.
class LoadingProbe : public GUI::Control {
  CORE_DECLARE_CLASS(LoadingProbe)

 public:
  // Reads the control's own record first, so the stream stands where the next object expects it,
  // and then builds the widgets while the load is still under way.
  void Load(Core::File& file) override {
    Control::Load(file);
    form = ENGINE_NEW Form();
    button = ENGINE_NEW Button();
    radio = ENGINE_NEW RadioButton();
  }
  // Static because the registry makes the loaded probe and the test has no pointer to it. The test
  // must empty them again, or the widgets would live on past the fixture.
  static Core::SmartPtr<Form> form;
  static Core::SmartPtr<Button> button;
  static Core::SmartPtr<RadioButton> radio;
};
Core::SmartPtr<Form> LoadingProbe::form;
Core::SmartPtr<Button> LoadingProbe::button;
Core::SmartPtr<RadioButton> LoadingProbe::radio;
// The name under which the saved probe is found again when the HUD loads it.
CORE_REGISTER_CLASS(LoadingProbe, "GuiTest::LoadingProbe")

using GuiTest::SaveHud;

TEST_F(WidgetTest, WidgetsWithoutTheirPartsDrawNothingOfThemAndCrashNowhere) {
  // The probe is saved and loaded just to get code running inside a load; its record itself is of
  // no interest.
  hud->AddForm(Core::SmartPtr<GUI::Control>(ENGINE_NEW LoadingProbe()));
  const std::vector<std::uint8_t> probe = SaveHud(*hud);
  hud->Reset();
  Core::MemoryFile in(probe.data(), static_cast<int>(probe.size()));
  hud->Load(in);
  ASSERT_FALSE(in.HasFailed());
  const Core::SmartPtr<Form> form = LoadingProbe::form;
  const Core::SmartPtr<Button> button = LoadingProbe::button;
  const Core::SmartPtr<RadioButton> radio = LoadingProbe::radio;
  // Drops the static references now that the locals hold the widgets, so they are freed with this
  // test and not at program end.
  LoadingProbe::form = nullptr;
  LoadingProbe::button = nullptr;
  LoadingProbe::radio = nullptr;
  ASSERT_NE(form.Get(), nullptr);
  EXPECT_EQ(form->GetCaptionImage(), nullptr);
  EXPECT_EQ(form->GetCloseButton(), nullptr);
  EXPECT_EQ(form->GetControlsCount(), 0);
  EXPECT_EQ(button->GetImage(), nullptr);
  EXPECT_EQ(radio->GetImage(), nullptr);
  hud->Reset();

  // Every operation that reaches a part, on widgets that have none.
  form->SetText("bare");
  hud->AddForm(form);
  form->AddControl(button);
  form->AddControl(radio);
  button->SetText("bare");
  // The casts give the braced list one common element type, which the three different widget
  // pointers would not have.
  for (GUI::Control* control : {static_cast<GUI::Control*>(form.Get()), static_cast<GUI::Control*>(button.Get()),
                                static_cast<GUI::Control*>(radio.Get())}) {
    control->SetPosition(5, 5);
    control->SetControlSize(100, 100);
    control->SetVisible(true);
    control->SetModulationColor(Math::Color(1, 1, 1, 1));
    control->SetOpacity(0.5f);
    control->SetSkin(GUI::SkinNames::DefaultButtonSkin);
    control->SetEnabled(false);
    control->SetEnabled(true);
  }
  form->SetCaptionHeight(20);
  form->SetCloseButtonVisible(true);
  form->SetShowOnlyControls(false);
  form->SetModal(true);
  form->StartBlinking();
  radio->SetChecked(true);
  button->RefreshImage();
  MoveMouse(50, 50);
  Passes(2);
  HoldButton(0, true);
  Pass();
  HoldButton(0, false);
  // A step without the draw, so the queue is looked at between the release and the Render further
  // down.
  Step();
  // No skin image at all: the only images are the parts they lack.
  EXPECT_EQ(form->GetPictureTexture().Get(), nullptr);
  // With a skin and a picture set, an image context in the queue would mean that some part had
  // been made after all.
  for (const auto& object : queue->GetScreenObjects()) {
    EXPECT_EQ(dynamic_cast<GUI::ImageRenderContext*>(object.Get()), nullptr);
    EXPECT_NE(object.Get(), form->GetPictureContext().Get());
  }
  hud->Render();

  // Saved and loaded without parts: the close handler has nothing to join.
  const std::vector<std::uint8_t> saved = SaveHud(*hud);
  // The old HUD is destroyed before the new one is built. Assigning straight away would construct
  // the second while the first still lived, and the HUD is reached through one shared instance.
  hud.reset();
  hud = std::make_unique<GUI::HUD>();
  Core::MemoryFile again(saved.data(), static_cast<int>(saved.size()));
  hud->Load(again);
  ASSERT_FALSE(again.HasFailed());
  // Compared before any pass, as a step could change what is saved.
  EXPECT_EQ(SaveHud(*hud), saved);
  auto* loaded = dynamic_cast<Form*>(hud->GetForm(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetCloseButton(), nullptr);
  Passes(2);
}

// A form record as Form::Save writes it, but with an object of another class
// in one of its five part slots.
class ForgedForm : public Form {
 public:
  explicit ForgedForm(int slot) : slot(slot) {}
  // Passes itself off as the plain form, so loading builds a real Form and reads this record with
  // Form's own code.
  const char* GetClassName() const override { return "GUI::Form"; }
  void Save(Core::File& file) override {
    // The control's record comes first, then the five parts, then the plain values. The order and
    // count of the writes must match what the form reads, or whatever follows would be read from
    // the wrong place; the slot -1 case guards this.
    Control::Save(file);
    const Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control());
    const Core::SmartPtr<GUI::GuiImage> image(ENGINE_NEW GUI::GuiImage());
    for (int i = 0; i < 5; ++i) {
      // Slots 0 to 3 get a plain control and slot 4 an image, so the stranger is of a class its
      // slot does not take. The other slots are written as null, which is allowed.
      Core::Object* stranger = i == 4 ? static_cast<Core::Object*>(image.Get()) : control.Get();
      file.WriteObject(i == slot ? stranger : nullptr);
    }
    file << Core::String();
    for (int i = 0; i < 5; ++i) file.WriteBool(false);
    for (int i = 0; i < 10; ++i) file.WriteValue(0.0f);
    file.WriteBool(false);
    file.WriteValue(0.0f);
    file.WriteValue(0.0f);
  }
  int slot;
};

// Slot -1 matches no index in the forged Save, so it writes five nulls and shows that the rest of
// the record is in order. Only then do the failures of slots 0 to 4 point at the part's class.
TEST_F(WidgetTest, APartReferenceOfAnotherClassFailsTheStream) {
  for (int slot = -1; slot < 5; ++slot) {
    hud->Reset();
    hud->AddForm(Core::SmartPtr<GUI::Control>(ENGINE_NEW ForgedForm(slot)));
    const std::vector<std::uint8_t> saved = SaveHud(*hud);
    hud->Reset();
    Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
    hud->Load(in);
    // Slot -1 names no part at all: a well-formed record.
    EXPECT_EQ(in.HasFailed(), slot >= 0) << slot;
    // A failed load leaves no half-read form behind in the HUD.
    EXPECT_EQ(hud->GetFormCount(), slot >= 0 ? 0 : 1) << slot;
  }
}

TEST_F(WidgetTest, AHudOfWidgetsSavesLoadsAndSavesTheSameBytes) {
  const Core::SmartPtr<Form> form = AddForm("form", 100, 80);
  form->SetText("Options");
  const Core::SmartPtr<Button> ok = AddButton(*form, "ok", 10, 10);
  ok->SetText("OK");
  // Three radio buttons at x 10, 40 and 70; the first is checked by the group during the passes
  // below.
  for (int i = 0; i < 3; ++i) AddRadio(*form, ("r" + std::to_string(i)).c_str(), 10.0f + 30.0f * i, 60.0f);
  const Core::SmartPtr<Form> modal = AddForm("modal", 400, 200);
  modal->SetModal(true);
  modal->StartBlinking();
  MoveMouse(148, 98);
  // Three steps leave the blink, which lasts 49, under way, so a running blink is part of what is
  // saved.
  Passes(3);
  const std::vector<std::uint8_t> saved = SaveHud(*hud);

  hud.reset();
  hud = std::make_unique<GUI::HUD>();
  Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
  hud->Load(in);
  ASSERT_FALSE(in.HasFailed());
  // Saved again before any step, since one would move the blink on and change the bytes.
  EXPECT_EQ(SaveHud(*hud), saved);

  auto* loaded = dynamic_cast<Form*>(hud->FindForm("form"));
  auto* loadedModal = dynamic_cast<Form*>(hud->FindForm("modal"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loadedModal, nullptr);
  EXPECT_TRUE(loadedModal->GetModal());
  EXPECT_TRUE(loadedModal->IsBlinking());
  EXPECT_EQ(hud->GetModalForm(), loadedModal);
  // Loading makes new objects, so the widgets are looked up by name; the old pointers still refer
  // to the first HUD's forms.
  auto* loadedOk = dynamic_cast<Button*>(loaded->FindControl("ok"));
  ASSERT_NE(loadedOk, nullptr);
  EXPECT_EQ(loadedOk->GetText(), "OK");
  EXPECT_TRUE(dynamic_cast<RadioButton*>(loaded->FindControl("r0"))->GetChecked());
  EXPECT_NE(loaded->GetPictureTexture().Get(), nullptr);
  ASSERT_NE(loaded->GetCloseButton(), nullptr);
  // The form refers to the close button twice, as its part and as a child. Both must lead to the
  // same loaded object, not to two copies.
  EXPECT_EQ(loaded->GetCloseButton(), loaded->FindControl("CloseCloseClose"));
  // Loading joins the close handler anew, and exactly once.
  EXPECT_EQ(loaded->GetCloseButton()->GetHandlerCount(GUI::Event::Click), 1);

  // The loaded close button still closes its form.
  loadedModal->SetModal(false);
  // The close button's centre, 244 in from the form's corner at (100, 80). The other form has
  // stopped being modal first, or it would swallow this click.
  Click(100 + 244, 80 + 244);
  Passes(2);
  EXPECT_EQ(hud->FindForm("form"), nullptr);
  // The other form is left, so the click closed its own form alone.
  EXPECT_EQ(hud->GetFormCount(), 1);
}

}  // namespace
