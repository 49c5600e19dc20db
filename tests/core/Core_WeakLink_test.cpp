#include <gtest/gtest.h>

#include <array>

#include "Core_WeakLink.h"

namespace {

using Core::Object;
using Core::SmartPtr;
using Core::WeakLink;

// Every link to an object reads as none once the object goes, whichever
// links were dropped or moved before (the first of an object's links, one
// in the middle, the last), and the links to other objects stay.
TEST(WeakLink, EveryLinkToAnObjectThatGoesReadsNone) {
  const std::size_t watchedBefore = WeakLink::GetWatchedCount();
  struct Case {
    const char* name;
    int moved;  // which of the four links to the first object goes elsewhere first, or -1
  };
  for (const Case c : {Case{"none moved", -1}, Case{"the newest", 3}, Case{"a middle one", 1},
                       Case{"the oldest", 0}}) {
    SCOPED_TRACE(c.name);
    SmartPtr<Object> first(ENGINE_NEW Object());
    const SmartPtr<Object> second(ENGINE_NEW Object());
    std::array<WeakLink, 4> links;
    for (WeakLink& link : links) link.Reset(first.Get());
    WeakLink toSecond(second.Get());
    if (c.moved >= 0) links[static_cast<std::size_t>(c.moved)].Reset(second.Get());
    EXPECT_EQ(WeakLink::GetWatchedCount(), watchedBefore + 2);

    first = nullptr;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(links[static_cast<std::size_t>(i)].Get(), i == c.moved ? second.Get() : nullptr);
    EXPECT_EQ(toSecond.Get(), second.Get());
    EXPECT_EQ(WeakLink::GetWatchedCount(), watchedBefore + 1);
  }
  EXPECT_EQ(WeakLink::GetWatchedCount(), watchedBefore);
}

// A link holds no reference, and a link that goes first, or is cleared,
// leaves nothing watched.
TEST(WeakLink, HoldsNothingAndLeavesNothingBehind) {
  const std::size_t watchedBefore = WeakLink::GetWatchedCount();
  const SmartPtr<Object> object(ENGINE_NEW Object());
  {
    WeakLink link(object.Get());
    EXPECT_EQ(object->GetReferenceCount(), 1);
    EXPECT_TRUE(link);
    WeakLink again;
    again.Reset(object.Get());
    again.Reset(object.Get());
    again.Reset(nullptr);
    EXPECT_FALSE(again);
    EXPECT_EQ(link.Get(), object.Get());
  }
  EXPECT_EQ(WeakLink::GetWatchedCount(), watchedBefore);
}

}  // namespace
