// The list of every touch in a touch event, as the tracker and the pointer emulation build it: the changed
// touch as it changed (new position, previous position, phase), every other touch stationary where it was.

#include "Platform/Shell/PointerTouchEmulation.h"
#include "Platform/Shell/TouchTracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Only the fields these tests compare. There is no y here, so a wrong y would pass unnoticed.
struct ListedTouch
{
    intptr_t id;
    shell::TouchPhase phase;
    float x;
    float previousX;
};

// Compares entry by entry, so the order counts too: each expected list is in ascending id, even
// where the higher id began first.
void ExpectAllTouches(const shell::TouchEvent& event, const std::vector<ListedTouch>& expected)
{
    // Leaves the helper before the loop could index past the end of a shorter list. The calling
    // test still goes on.
    ASSERT_EQ(event.allTouches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(event.allTouches[i].id, expected[i].id);
        EXPECT_EQ(event.allTouches[i].phase, expected[i].phase);
        EXPECT_EQ(event.allTouches[i].x, expected[i].x);
        EXPECT_EQ(event.allTouches[i].previousX, expected[i].previousX);
    }
}

TEST(TouchList, AddingTakesTheChangedTouchAndMarksOthersStationary)
{
    shell::TouchEvent event;
    shell::TouchPoint changed;
    changed.id = 2;
    changed.phase = shell::TouchPhase::kMoved;
    changed.x = 9.0f;
    changed.previousX = 4.0f;
    event.changedTouches.push_back(changed);
    shell::TouchPoint other;
    other.id = 1;
    other.phase = shell::TouchPhase::kMoved;
    // Enters as moved but is expected as stationary: adding a touch that did not change overrides
    // its phase.
    other.x = other.previousX = 3.0f;
    // Same id as the changed touch, but with 4 for both positions. The expected 9 and 4 show that
    // the entry is taken from changedTouches by id and not from this argument.
    shell::TouchPoint staleCopyOfChanged = changed;
    staleCopyOfChanged.x = staleCopyOfChanged.previousX = 4.0f;
    shell::AddToAllTouches(event, other);
    shell::AddToAllTouches(event, staleCopyOfChanged);
    ExpectAllTouches(event,
                     {{1, shell::TouchPhase::kStationary, 3.0f, 3.0f}, {2, shell::TouchPhase::kMoved, 9.0f, 4.0f}});
}

TEST(TouchList, TheTrackerListsEveryTrackedTouch)
{
    shell::TouchTracker tracker;
    shell::TouchEvent event;
    ASSERT_TRUE(tracker.Track(7, shell::TouchPhase::kBegan, 1.0f, 1.0f, 0.1, event));
    event = shell::TouchEvent();
    ASSERT_TRUE(tracker.Track(3, shell::TouchPhase::kBegan, 2.0f, 2.0f, 0.2, event));
    ExpectAllTouches(event,
                     {{3, shell::TouchPhase::kBegan, 2.0f, 2.0f}, {7, shell::TouchPhase::kStationary, 1.0f, 1.0f}});
    event = shell::TouchEvent();
    // An ended touch is still listed in the event that ends it, with its last position, 1, as the
    // previous one.
    ASSERT_TRUE(tracker.Track(7, shell::TouchPhase::kEnded, 5.0f, 5.0f, 0.3, event));
    ExpectAllTouches(event,
                     {{3, shell::TouchPhase::kStationary, 2.0f, 2.0f}, {7, shell::TouchPhase::kEnded, 5.0f, 1.0f}});
}

TEST(TouchList, TheEmulationListsEveryHeldButton)
{
    shell::PointerTouchEmulation emulation;
    // One event serves all the calls without being reset; entries kept from an earlier call would
    // fail the size check.
    shell::TouchEvent event;
    shell::PointerEvent pointer;
    pointer.action = shell::PointerAction::kDown;
    pointer.button = 0;
    pointer.x = 1.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    pointer.button = 1;
    pointer.x = 2.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    // A touch's id is the base plus its button number.
    const intptr_t first = shell::kPointerTouchIdBase;
    const intptr_t second = shell::kPointerTouchIdBase + 1;
    ExpectAllTouches(
        event, {{first, shell::TouchPhase::kStationary, 1.0f, 1.0f}, {second, shell::TouchPhase::kBegan, 2.0f, 2.0f}});

    // The button is still 1, yet one move shifts the touches of both held buttons, each from its
    // own last position.
    pointer.action = shell::PointerAction::kMove;
    pointer.x = 6.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    ExpectAllTouches(event,
                     {{first, shell::TouchPhase::kMoved, 6.0f, 1.0f}, {second, shell::TouchPhase::kMoved, 6.0f, 2.0f}});

    // The touch still held keeps x 6 and previousX 2 from the move; becoming stationary does not
    // set previousX to x.
    pointer.action = shell::PointerAction::kUp;
    pointer.button = 0;
    pointer.x = 8.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    ExpectAllTouches(
        event, {{first, shell::TouchPhase::kEnded, 8.0f, 6.0f}, {second, shell::TouchPhase::kStationary, 6.0f, 2.0f}});
}
} // namespace
