/*
 * Checks what a game object sends over the network, both byte by byte and by loading it into a
 * second object. A source object is filled and saved to a network file, the bytes are compared
 * with an image built by hand, and the same bytes are then given to a copy whose state is
 * examined. The sync test sends a position to such a copy, first cut short and then whole. The
 * last test covers counted strings and object references, bad input included.
 */
#include <gtest/gtest.h>

#include "ByteImage.h"
#include "Core_Bounds.h"
#include "Core_File.h"
#include "FrameworkTestWorld.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_NetworkFile.h"

namespace FrameworkTest {
namespace {

using Handle = Core::SmartPtr<Vantrel::GameObject>;
using Vantrel::GameObject;

class GameObjectNetworkTest : public World {};

// A string is its length in 32 bits and then its characters, without a closing zero, so an empty
// one is four zero bytes.
Testing::ByteImage& Str(Testing::ByteImage& image, const std::string& text) {
  image.U32(static_cast<std::uint32_t>(text.size()));
  for (char c : text) image.U8(static_cast<std::uint8_t>(c));
  return image;
}

// Returns a copy, so a pointer taken straight from a call's result is good only until the end of
// that statement.
std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

TEST_F(GameObjectNetworkTest, TheFullStateRecordHasItsFieldsInOrderAndLoadsBack) {
  const Handle source(ENGINE_NEW GameObject());
  source->SetName("box");
  source->SetPosition(10.0f, 20.0f);
  source->SetRotationAngle(30.0f);
  source->SetScale(2.0f, 3.0f);
  source->SetLifeTime(4.0f);
  source->SetZOrder(5.0f);
  source->SetModulationColor(Math::Color(0.5f, 0.25f, 1.0f, 0.75f));
  source->SetNetworkObjectID(ENGINE_NEW Vantrel::NetObjectID(2, 9, true));
  Vantrel::NetworkFile file;
  source->NetworkSave(file);

  Testing::ByteImage image;
  Str(image, "box");
  image.F32s({10.0f, 20.0f}).F32s({source->GetCenter().x, source->GetCenter().y}).F32(30.0f).F32s({2.0f, 3.0f});
  image.U8(1).F32s({4.0f, 0.0f, 5.0f}).F32s({0.5f, 0.25f, 1.0f, 0.75f}).U32(0).U32(0);
  image.U8(1).U32(2).U32(9).U8(0);
  Str(image, "").U8(0).U8(0);
  EXPECT_EQ(BytesOf(file), image.bytes);

  const Handle copy(ENGINE_NEW GameObject());
  Vantrel::NetworkFile in(BytesOf(file).data(), static_cast<int>(BytesOf(file).size()));
  copy->NetworkLoad(in);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(in.GetRemaining(), 0);
  EXPECT_EQ(copy->GetName(), "box");
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(10.0f, 20.0f));
  ASSERT_TRUE(copy->IsNetworkObject());
  EXPECT_EQ(copy->GetNetworkObjectID()->GetOwnerID(), 2);
  EXPECT_EQ(copy->GetNetworkObjectID()->GetObjectID(), 9);
  // The source made its id with true and the copy reads false, yet both save to the same bytes:
  // the record does not carry that flag, and a loaded object counts as made elsewhere.
  EXPECT_FALSE(copy->GetNetworkObjectID()->IsCreatedHere());
  Vantrel::NetworkFile again;
  copy->NetworkSave(again);
  EXPECT_EQ(BytesOf(again), BytesOf(file)) << "save, load, save";
}

TEST_F(GameObjectNetworkTest, TheFirstSyncPlacesTheObjectAndACutOffSyncChangesNothing) {
  const Handle source(ENGINE_NEW GameObject());
  source->SetPosition(10.0f, 0.0f);
  Vantrel::NetworkFile sync;
  source->NetworkSyncSend(sync);
  const Handle copy(ENGINE_NEW GameObject());
  Vantrel::NetworkFile full;
  source->NetworkSave(full);
  Vantrel::NetworkFile fullIn(BytesOf(full).data(), static_cast<int>(BytesOf(full).size()));
  copy->NetworkLoad(fullIn);
  // Moved off the loaded position, so that a later (10, 0) can come from the sync alone.
  copy->SetPosition(0.0f, 0.0f);

  const std::vector<std::uint8_t> bytes = BytesOf(sync);
  // The record ends three bytes early. The receiver has to read all of it before it applies
  // anything, and the failed sync must not count as the first one, which places the object at
  // once.
  Vantrel::NetworkFile cut(bytes.data(), static_cast<int>(bytes.size()) - 3);
  copy->NetworkSyncReceive(cut);
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(0.0f, 0.0f));
  Vantrel::NetworkFile whole(bytes.data(), static_cast<int>(bytes.size()));
  copy->NetworkSyncReceive(whole);
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(10.0f, 0.0f)) << "the first sync stands it where the host has it";
  EXPECT_EQ(copy->GetNetworkTargetPosition(), Math::Point2D(10.0f, 0.0f));
}

TEST_F(GameObjectNetworkTest, StringsAreCountedAndAnEmptyOneLeavesTheTarget) {
  Vantrel::NetworkFile file;
  Vantrel::NetworkFile::WriteString(file, "");
  EXPECT_EQ(BytesOf(file), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  Vantrel::NetworkFile in(BytesOf(file).data(), 4);
  Core::String kept = "kept";
  Vantrel::ReadString(in, kept, Core::MaxNameLength, "name");
  EXPECT_EQ(kept, "kept");
  // The count says 200 but one byte follows, so the read fails and the target keeps its old text.
  const std::vector<std::uint8_t> tooLong = {200, 0, 0, 0, 'a'};
  Vantrel::NetworkFile lying(tooLong.data(), 5);
  Vantrel::ReadString(lying, kept, Core::MaxNameLength, "name");
  EXPECT_TRUE(lying.HasFailed());
  EXPECT_EQ(kept, "kept");

  const std::vector<std::uint8_t> absent = {0};
  Vantrel::NetworkFile none(absent.data(), 1);
  EXPECT_EQ(none.ReadObject(), nullptr);
  EXPECT_EQ(none.GetRemaining(), 0);
  // A registered class that is no game object is not made.
  Vantrel::NetworkFile notAGameObject;
  notAGameObject.WriteValue<std::uint8_t>(1);
  Vantrel::NetworkFile::WriteString(notAGameObject, "QelComponentManagerNotRegistered");
  Vantrel::NetworkFile read(BytesOf(notAGameObject).data(), static_cast<int>(BytesOf(notAGameObject).size()));
  EXPECT_EQ(read.ReadObject(), nullptr);
  // The result is null as for the absent object above, so the failure mark is what tells of the
  // refusal.
  EXPECT_TRUE(read.HasFailed());
}

}  // namespace
}  // namespace FrameworkTest
