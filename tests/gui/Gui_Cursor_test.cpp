/*
 * Checks where a cursor's quad lands on screen, the render state it carries, which manager counts
 * as the global one, and the bytes both classes are saved as. A quad gets into the fixture's queue
 * through Cursor::Draw, called directly or by way of CursorManager::Update, and is read back with
 * Queued() and DrawnQuad(). Drawing also depends on the global GUI::Graphics instance, which one
 * test takes away to see that nothing is queued.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ByteImage.h"
#include "Core_File.h"
#include "GuiTestSupport.h"
#include "Gui_Cursor.h"

namespace {

using GUI::Cursor;
using GUI::CursorManager;

// The hot spot is measured from the image's lower left corner with y up, so (0, 32) on this 32
// pixel high image is its top left corner. With the mouse at (100, 200) the quad spans y 168 to
// 200.
Core::SmartPtr<Cursor> Arrow() {
  Core::SmartPtr<Cursor> cursor(ENGINE_NEW Cursor(GUI::GetCursorPath("Arrow.png")));
  cursor->SetHotSpot(Math::Point2D(0, 32));
  return cursor;
}

class CursorTest : public GuiDrawingTest {
 protected:
  // The cast is unchecked and the index is not tested against the queue, so assert the size of
  // Queued() before calling this.
  const Engine::TextRenderContext& DrawnQuad(int index = 0) const {
    return static_cast<const Engine::TextRenderContext&>(*Queued()[static_cast<std::size_t>(index)]);
  }
};

TEST_F(CursorTest, TheHotSpotSitsOnTheMouse) {
  const Core::SmartPtr<Cursor> cursor = Arrow();
  ASSERT_TRUE(cursor->GetTexture());
  EXPECT_EQ(cursor->GetTexture()->GetWidth(), 32);
  // Leftover state that must not reach the cursor: the quad below still has the greatest float as
  // its depth and full opacity.
  graphics->SetDepth(3);
  graphics->SetOpacity(0.1f);
  cursor->Draw(Math::Point2D(100, 200), 0.016f);
  ASSERT_EQ(Queued().size(), 1u);
  const Engine::TextRenderContext& quad = DrawnQuad();
  EXPECT_EQ(quad.corners[0], Math::Vector3(100, 168, 0));
  EXPECT_EQ(quad.corners[2], Math::Vector3(132, 200, 0));
  EXPECT_EQ(quad.depth, std::numeric_limits<float>::max());
  EXPECT_EQ(quad.depth, 3.4028235e38f);
  EXPECT_EQ(quad.color, Math::Color(1, 1, 1, 1)) << "drawn from a reset state";
  EXPECT_EQ(quad.texture.Get(), cursor->GetTexture().Get());
  // Pairs of u and v in the order of the corners: lower left, lower right, upper right, upper
  // left. Element 2 is therefore the u of the right edge.
  const std::array<float, 8> whole{0, 0, 1, 0, 1, 1, 0, 1};
  EXPECT_EQ(quad.texCoords, whole);
}

TEST_F(CursorTest, NearTheEdgeThePointerIsCutNotMovedIn) {
  const Core::SmartPtr<Cursor> cursor = Arrow();
  // Uncut, the quad would span x 790 to 822. It stops at 800, leaving 10 of 32 pixels, and u
  // shrinks in step so that the image is not squeezed.
  cursor->Draw(Math::Point2D(790, 595), 0);
  ASSERT_EQ(Queued().size(), 1u);
  const Engine::TextRenderContext& quad = DrawnQuad();
  EXPECT_EQ(quad.corners[0], Math::Vector3(790, 563, 0));
  EXPECT_EQ(quad.corners[2], Math::Vector3(800, 595, 0));
  EXPECT_FLOAT_EQ(quad.texCoords[2], 10.0f / 32.0f) << "the right part is cut off";
}

TEST_F(CursorTest, TheManagerDrawsItsCursorAtTheMouseUntilItHasNone) {
  CursorManager manager;
  EXPECT_EQ(CursorManager::GetInstance(), &manager);
  const Core::SmartPtr<Cursor> cursor = Arrow();
  manager.SetCursor(cursor);
  GUI::SetMousePosition(Math::Point2D(100, 200));
  manager.Update(0.016f);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(DrawnQuad().corners[0], Math::Vector3(100, 168, 0));
  // Drops the quad of the first Update, so that the empty queue below speaks for the second one
  // alone.
  queue->ClearScreenObjects();
  manager.SetCursor(nullptr);
  manager.Update(0.016f);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(CursorTest, ADestroyedManagerIsNoLongerTheGlobalOne) {
  {
    const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("GUI::CursorManager"));
    ASSERT_TRUE(made);
    EXPECT_EQ(CursorManager::GetInstance(), made.Get());
  }
  EXPECT_EQ(CursorManager::GetInstance(), nullptr);
  // Constructing the second manager replaces the first as the global one. Destroying the second
  // leaves null, although the first is still alive: the earlier instance is not restored.
  CursorManager first;
  {
    CursorManager second;
    EXPECT_EQ(CursorManager::GetInstance(), &second);
  }
  EXPECT_EQ(CursorManager::GetInstance(), nullptr) << "the newest one was dropped";
}

TEST_F(CursorTest, WithoutADrawingObjectOrAnImageNothingIsDrawn) {
  // Created by class name, the cursor has no image path and so no texture.
  const Core::SmartPtr<Cursor> unloaded(static_cast<Cursor*>(Core::CreateObjectByName("GUI::Cursor")));
  ASSERT_TRUE(unloaded);
  EXPECT_FALSE(unloaded->GetTexture());
  unloaded->Draw(Math::Point2D(10, 10), 0);
  EXPECT_TRUE(Queued().empty());
  GUI::Graphics::SetInstance(nullptr);
  Arrow()->Draw(Math::Point2D(10, 10), 0);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(CursorTest, RecordsMatchTheirByteImageAndShareTheCursor) {
  const Core::SmartPtr<Cursor> cursor = Arrow();
  const Core::SmartPtr<CursorManager> manager(ENGINE_NEW CursorManager());
  manager->SetCursor(cursor);
  Core::MemoryFile file;
  file.WriteObject(manager.Get());
  file.WriteObject(cursor.Get());  // the HUD's default cursor, shared with the manager
  const std::string path = GUI::GetCursorPath("Arrow.png").ToStdString();
  Testing::ByteImage image;
  image.bytes.reserve(256);
  image.Reference("GUI::CursorManager", 1);
  // The cursor's full record, hot spot and path, lies inside the manager's, since it is first met
  // there. Written again on its own, it shrinks to its class name and the id 2.
  image.Reference("GUI::Cursor", 2).F32s({0, 32}) << path;
  image.U8(1) << "GUI::Cursor" << std::int32_t{2};
  ASSERT_EQ(file.GetBuffer().bytes, image.bytes);

  Core::MemoryFile in(image.bytes.data(), static_cast<int>(image.bytes.size()));
  Core::SmartPtr<CursorManager> loadedManager;
  Core::SmartPtr<Cursor> loadedCursor;
  // Read in the order of writing: the second entry only names id 2, which the manager's record has
  // to define first.
  Core::ReadSmartPtr(in, loadedManager);
  Core::ReadSmartPtr(in, loadedCursor);
  EXPECT_FALSE(in.HasFailed());
  ASSERT_TRUE(loadedManager && loadedCursor);
  EXPECT_EQ(loadedManager->GetCursor().Get(), loadedCursor.Get());
  EXPECT_EQ(loadedCursor->GetHotSpot(), Math::Point2D(0, 32));
  ASSERT_TRUE(loadedCursor->GetTexture());
  EXPECT_EQ(loadedCursor->GetTexture().Get(), cursor->GetTexture().Get()) << "fetched again from the cache";
  ASSERT_TRUE(loadedCursor->GetRenderContext());

  Core::MemoryFile again;
  again.WriteObject(loadedManager.Get());
  again.WriteObject(loadedCursor.Get());
  EXPECT_EQ(again.GetBuffer().bytes, image.bytes);
}

}  // namespace
