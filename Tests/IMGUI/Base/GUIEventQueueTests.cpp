/*
 * Checks that an event record owns its command name through copy, assignment and reset, and that
 * the event queue hands records out oldest first. The records are built by a small helper and
 * pushed into the queue returned by GetGUIEventQueue, then read back with GetAt or Pop. That queue
 * is shared between tests, so the fixture empties it around each one that uses it.
 */
#include "Runtime/IMGUI/Base/GUIEventQueue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The x position serves as a tag to tell queued records apart; with the default null command the
// record carries no name.
NativeEvent MakeEvent(int type, float x, const char* command = nullptr)
{
    NativeEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, 0.0f);
    event.SetCommandName(command);
    return event;
}

class GUIEventQueueTest : public ::testing::Test
{
  protected:
    // Clearing on both sides matters because a failed ASSERT leaves a test early, with its events
    // still queued.
    void SetUp() override { GetGUIEventQueue().Clear(); }
    void TearDown() override { GetGUIEventQueue().Clear(); }
};

TEST(NativeEventTest, TheEmptyRecordIsIgnoreWithEverythingElseZero)
{
    NativeEvent event;
    EXPECT_EQ(event.type, kGUIEventIgnore);
    EXPECT_EQ(event.mousePosition.x, 0.0f);
    EXPECT_EQ(event.mouseDelta.y, 0.0f);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.modifiers, 0u);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.commandName, nullptr);

    // A filled record, name included, has to fall back to the same state as a new one.
    event = MakeEvent(kGUIEventKeyDown, 3.0f, "Copy");
    event.Init();
    EXPECT_EQ(event.type, kGUIEventIgnore);
    EXPECT_EQ(event.mousePosition.x, 0.0f);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(NativeEventTest, CopiesOwnTheirCommandNameAndAssigningNoNameClearsTheTarget)
{
    NativeEvent source = MakeEvent(kGUIEventKeyDown, 1.0f, "Copy");
    NativeEvent copy(source);
    ASSERT_NE(copy.commandName, nullptr);
    // Different addresses with equal text show a deep copy; a shared buffer would let one record
    // change or free the other's name.
    EXPECT_NE(copy.commandName, source.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");

    copy.SetCommandName("Paste");
    EXPECT_STREQ(source.commandName, "Copy");

    NativeEvent assigned;
    assigned = source;
    EXPECT_NE(assigned.commandName, source.commandName);
    // Dropping the source's name after the assignment shows that the target does not lean on it.
    source.SetCommandName(nullptr);
    EXPECT_STREQ(assigned.commandName, "Copy");

    assigned = NativeEvent();
    EXPECT_EQ(assigned.commandName, nullptr);
    assigned = assigned; // self-assignment keeps the record
    EXPECT_EQ(assigned.type, kGUIEventIgnore);
}

TEST_F(GUIEventQueueTest, IgnoreEventsAreDroppedAndEveryOtherTypeIsQueued)
{
    GUIEventQueue& queue = GetGUIEventQueue();
    queue.Push(MakeEvent(kGUIEventIgnore, 1.0f));
    EXPECT_EQ(queue.GetCount(), 0);
    // A used event still takes a place in the queue; the filter concerns the ignore type.
    queue.Push(MakeEvent(kGUIEventUsed, 2.0f));
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetAt(0).type, kGUIEventUsed);
}

TEST_F(GUIEventQueueTest, PopTakesTheOldestAndAnEmptyQueueLeavesTheOutputAlone)
{
    GUIEventQueue& queue = GetGUIEventQueue();
    // Filled beforehand so that a write by the failing Pop would show.
    NativeEvent output = MakeEvent(kGUIEventKeyDown, 9.0f, "Keep");
    EXPECT_FALSE(queue.Pop(output));
    EXPECT_EQ(output.type, kGUIEventKeyDown);
    EXPECT_EQ(output.mousePosition.x, 9.0f);
    EXPECT_STREQ(output.commandName, "Keep");

    queue.Push(MakeEvent(kGUIEventMouseDown, 1.0f, "first"));
    queue.Push(MakeEvent(kGUIEventMouseUp, 2.0f));
    ASSERT_TRUE(queue.Pop(output));
    EXPECT_EQ(output.type, kGUIEventMouseDown);
    EXPECT_STREQ(output.commandName, "first");
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetAt(0).type, kGUIEventMouseUp);
    EXPECT_EQ(queue.GetAt(0).mousePosition.x, 2.0f);

    // The popped record is the output's own: the queue forgetting its copy leaves it intact, and popping an
    // event without a name clears the output's.
    queue.Clear();
    EXPECT_STREQ(output.commandName, "first");
    queue.Push(MakeEvent(kGUIEventMouseUp, 3.0f));
    ASSERT_TRUE(queue.Pop(output));
    EXPECT_EQ(output.commandName, nullptr);
}

TEST_F(GUIEventQueueTest, AQueuedEventIsACopyAndClearEmptiesTheQueue)
{
    GUIEventQueue& queue = GetGUIEventQueue();
    NativeEvent event = MakeEvent(kGUIEventMouseDrag, 4.0f, "Drag");
    queue.Push(event);
    event.SetCommandName("Changed");
    event.type = kGUIEventMouseUp;
    EXPECT_EQ(queue.GetAt(0).type, kGUIEventMouseDrag);
    EXPECT_STREQ(queue.GetAt(0).commandName, "Drag");
    // Clear now has two records to remove, not one.
    queue.Push(event);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
}
} // namespace
