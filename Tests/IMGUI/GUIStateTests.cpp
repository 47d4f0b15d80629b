/*
 * Exercises the GUI state that surrounds OnGUI calls: control IDs, keyboard focus, event
 * filtering, control names and the ownership of event records. A test usually sets the type of the
 * current event, then makes requests between BeginOnGUI and EndOnGUI for a behaviour's own record.
 * That record keeps the controls from one event to the next, which is what lets IDs be found again
 * and tab order be worked out afterwards. The fixture creates the state before each test and
 * destroys it after.
 */
#include "Runtime/IMGUI/GUIState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GUIStateTest : public ::testing::Test
{
  protected:
    // GetGUIState is asked after Create, and the pointer is good until TearDown destroys the
    // state.
    void SetUp() override
    {
        GUIState::Create();
        state = &GetGUIState();
    }
    void TearDown() override { GUIState::Destroy(); }

    // One OnGUI call of a behaviour on the current event: its requests (hint, focus type), the IDs they got.
    std::vector<int> Call(BehaviourGUIState& behaviour, const std::vector<std::pair<int, int>>& requests)
    {
        std::vector<int> ids;
        // Requests count towards this behaviour only between Begin and End; the IDs come back in
        // the order of the requests.
        state->BeginOnGUI(behaviour);
        for (const auto& [hint, focus] : requests)
            ids.push_back(state->GetControlID(hint, focus, Rectf(), false));
        state->EndOnGUI();
        return ids;
    }

    // The defaults overwrite character and modifiers too, so a tab or shift from an earlier step
    // does not linger.
    void SetEventType(int type, uint16_t character = 0, uint32_t modifiers = 0)
    {
        state->currentEvent->type = type;
        state->currentEvent->character = character;
        state->currentEvent->modifiers = modifiers;
    }

    GUIState* state = nullptr;
};

TEST_F(GUIStateTest, ControlsKeepTheirIDsWhileTheHintSequenceBeforeThemIsUnchanged)
{
    BehaviourGUIState behaviour;
    SetEventType(kGUIEventLayout);
    // The first two requests share hint 7 and still get different IDs: matching goes by position
    // in the sequence and not by the hint alone.
    const std::vector<int> first = Call(behaviour, {{7, 1}, {7, 1}, {9, 0}});
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(Call(behaviour, {{7, 1}, {7, 1}, {9, 0}}), first);

    // A control added in the middle: it and every later one get fresh IDs this time, and are found again
    // on the next event with the same sequence.
    const std::vector<int> inserted = Call(behaviour, {{7, 1}, {5, 1}, {7, 1}, {9, 0}});
    EXPECT_EQ(inserted[0], first[0]);
    // The trailing 7 and 9 are included: their hints were seen before, but the 5 in front of them
    // breaks the sequence.
    for (size_t i = 1; i < inserted.size(); ++i)
        for (int old : first)
            EXPECT_NE(inserted[i], old);
    EXPECT_EQ(Call(behaviour, {{7, 1}, {5, 1}, {7, 1}, {9, 0}}), inserted);

    // A used event answers -1; outside OnGUI every request is a new permanent ID.
    SetEventType(kGUIEventUsed);
    EXPECT_EQ(Call(behaviour, {{7, 1}}), std::vector<int>{-1});
    const int outside = state->GetControlID(7, 1, Rectf(), false);
    // The repeated hint finds nothing to match here, so the counter just moves on by one, and
    // GetPermanentControlID draws from the same counter.
    EXPECT_EQ(state->GetControlID(7, 1, Rectf(), false), outside + 1);
    EXPECT_EQ(state->GetPermanentControlID(), outside + 2);
}

TEST_F(GUIStateTest, ARectangleIsStoredForFocusableRequestsOutsideLayout)
{
    BehaviourGUIState behaviour;
    SetEventType(kGUIEventLayout);
    state->BeginOnGUI(behaviour);
    // Rectangles passed during layout are not kept; the stored x stays at -1, which marks a
    // control without one.
    state->GetControlID(1, 1, Rectf(1, 2, 3, 4), true);
    state->EndOnGUI();
    EXPECT_EQ(behaviour.controls[0].rect.x, -1.0f);
    SetEventType(kGUIEventRepaint);
    state->BeginOnGUI(behaviour);
    state->GetControlID(1, 1, Rectf(1, 2, 3, 4), true);
    // Focus type 0 cannot take keyboard focus, so its rectangle is not kept even on a repaint.
    state->GetControlID(2, 0, Rectf(5, 6, 7, 8), true);
    state->EndOnGUI();
    EXPECT_EQ(behaviour.controls[0].rect.width, 3.0f);
    EXPECT_EQ(behaviour.controls[1].rect.x, -1.0f);
}

TEST_F(GUIStateTest, TabMovesFocusCyclicallyForwardAndShiftTabBackward)
{
    BehaviourGUIState behaviour;
    SetEventType(kGUIEventLayout);
    const std::vector<int> ids = Call(behaviour, {{1, 1}, {2, 0}, {3, 1}});
    // The order of this array is the order in which focus travels from one behaviour to the next.
    const BehaviourGUIState* states[] = {&behaviour};

    // On the last focusable control, tab goes to the first.
    state->keyboardControl = ids[2];
    // Character 9 is tab. The call repeats the layout's sequence, so the IDs in ids still name the
    // same controls.
    SetEventType(kGUIEventKeyDown, 9);
    Call(behaviour, {{1, 1}, {2, 0}, {3, 1}});
    EXPECT_EQ(GUIState::NextKeyboardControl(states, 1, true), ids[0]);

    // From the first, shift-tab goes to the last of the same (only) state.
    state->keyboardControl = ids[0];
    SetEventType(kGUIEventKeyDown, 9, kGUIModifierShift);
    Call(behaviour, {{1, 1}, {2, 0}, {3, 1}});
    EXPECT_EQ(GUIState::NextKeyboardControl(states, 1, false), ids[2]);
    // Shift is still held on the event, but the direction comes from the argument. Forward from
    // ids[0] passes over ids[1], which has focus type 0, and reaches ids[2].
    EXPECT_EQ(GUIState::NextKeyboardControl(states, 1, true), ids[2]);

    // Two states: backward from the first of the second goes to the last of the first.
    BehaviourGUIState other;
    SetEventType(kGUIEventLayout);
    const std::vector<int> otherIDs = Call(other, {{4, 1}, {5, 1}});
    state->keyboardControl = otherIDs[0];
    SetEventType(kGUIEventKeyDown, 9);
    Call(behaviour, {{1, 1}, {2, 0}, {3, 1}});
    Call(other, {{4, 1}, {5, 1}});
    // The focus order is now ids[0], ids[2], otherIDs[0], otherIDs[1]. From otherIDs[0], one step
    // back crosses into the first behaviour and one step forward stays in the second.
    const BehaviourGUIState* both[] = {&behaviour, &other};
    EXPECT_EQ(GUIState::NextKeyboardControl(both, 2, false), ids[2]);
    EXPECT_EQ(GUIState::NextKeyboardControl(both, 2, true), otherIDs[1]);

    // Nobody focusable: 0.
    BehaviourGUIState none;
    // Focus types 0 and 2 are both left out of the tab order, so the search comes back
    // empty-handed.
    Call(none, {{6, 0}, {7, 2}});
    const BehaviourGUIState* empty[] = {&none};
    EXPECT_EQ(GUIState::NextKeyboardControl(empty, 1, true), 0);
}

TEST_F(GUIStateTest, TheEventFiltersFollowEnabledHotControlAndPointer)
{
    NativeEvent event;
    // Pointer outside every clip (nothing pushed): mouse down and up read 11 for scripts.
    struct Case
    {
        int type;
        int disabled;
        int outsideNoHot;
    };
    // Each row is the type, what it reads as when the GUI is disabled, and what it reads as when
    // enabled with the pointer outside. Types 2 to 6 are held back just by disabling, 0 and 1 by
    // the pointer as well, while 7, 8 and 12 pass in both cases.
    const Case cases[] = {{0, 11, 11}, {1, 11, 11}, {2, 11, 2}, {3, 11, 3},  {4, 11, 4},   {5, 11, 5},
                          {6, 11, 6},  {7, 7, 7},   {8, 8, 8},  {9, 11, 11}, {10, 11, 11}, {12, 12, 12}};
    for (const Case& c : cases)
    {
        event.type = c.type;
        state->enabled = 0;
        EXPECT_EQ(state->GetEventType(event), c.disabled) << c.type;
        EXPECT_EQ(state->GetTypeForControl(event, 5), c.disabled) << c.type;
        state->enabled = 1;
        EXPECT_EQ(state->GetEventType(event), c.outsideNoHot) << c.type;
    }

    // A hot control and the pointer outside: another control sees 0-3 as 11 and key events only as the
    // keyboard control; the hot control sees them all.
    state->permanent->hotControl = 42;
    state->keyboardControl = 7;
    for (int type = 0; type <= 6; ++type)
    {
        event.type = type;
        EXPECT_EQ(state->GetTypeForControl(event, 8), kGUIEventIgnore) << type;
        EXPECT_EQ(state->GetTypeForControl(event, 42), type) << type;
        // Types 4 to 6 reach the keyboard control although another control is hot; 0 to 3 do not.
        EXPECT_EQ(state->GetTypeForControl(event, 7), type >= 4 ? type : kGUIEventIgnore) << type;
    }
    // A repaint must reach every control, or the others would vanish while one is hot.
    event.type = kGUIEventRepaint;
    EXPECT_EQ(state->GetTypeForControl(event, 8), kGUIEventRepaint);
    // Released so that the next check depends on the pointer alone.
    state->permanent->hotControl = 0;

    // Inside the clip everything passes.
    NativeEvent& current = *state->currentEvent;
    // Begin takes the pointer from the current event, and the root clip contains (5, 5). The
    // tested event supplies just the type.
    current.mousePosition = Vector2f(5.0f, 5.0f);
    state->clipStack.Begin(current);
    event.type = kGUIEventMouseDown;
    EXPECT_EQ(state->GetEventType(event), kGUIEventMouseDown);
    state->clipStack.End(current);
}

TEST_F(GUIStateTest, TheNextControlNameGoesToTheNextNameableRequestInsideAWindowToo)
{
    BehaviourGUIState behaviour;
    SetEventType(kGUIEventLayout);
    EXPECT_EQ(state->GetNameOfFocusedControl(), "");
    state->BeginOnGUI(behaviour);
    state->SetNextControlName("field");
    // A passive request does not use up the pending name, so it waits for the named-only request
    // after it.
    const int passive = state->GetControlID(1, kGUIFocusPassive, Rectf(), false);
    const int named = state->GetControlID(2, kGUIFocusNamedOnly, Rectf(), false);
    // The window running at the time of the request is stored with the name; -1 stands for no
    // window.
    state->runningWindowID = 3;
    state->SetNextControlName("in window");
    const int windowed = state->GetControlID(3, kGUIFocusKeyboard, Rectf(), false);
    state->runningWindowID = -1;
    state->EndOnGUI();

    ASSERT_NE(state->namedControls, nullptr);
    EXPECT_EQ(state->namedControls->GetCount(), 2u);
    EXPECT_EQ(state->namedControls->Find("field")->controlID, named);
    EXPECT_EQ(state->namedControls->Find("field")->windowID, -1);
    EXPECT_EQ(state->namedControls->Find("in window")->controlID, windowed);
    EXPECT_EQ(state->namedControls->Find("in window")->windowID, 3);
    EXPECT_NE(passive, named);

    state->FocusControl("in window");
    EXPECT_EQ(state->keyboardControl, windowed);
    EXPECT_EQ(state->GetNameOfFocusedControl(), "in window");
    // An unknown name does not leave the focus where it was: it drops to 0, and the focused name
    // becomes empty.
    state->FocusControl("missing");
    EXPECT_EQ(state->keyboardControl, 0);
    EXPECT_EQ(state->GetNameOfFocusedControl(), "");
}

TEST_F(GUIStateTest, AnOnGUICallStartsFromDefaultsAndItsNameAndTooltipsEndWithIt)
{
    BehaviourGUIState behaviour;
    // Values unlike the defaults, so that a reset left out of BeginOnGUI would show below.
    behaviour.first = 9;
    state->color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    state->enabled = 0;
    state->changed = 1;
    state->depth = -4;
    state->BeginOnGUI(behaviour);
    EXPECT_EQ(state->color.r, 1.0f);
    EXPECT_EQ(state->enabled, 1);
    EXPECT_EQ(state->changed, 0);
    EXPECT_EQ(state->depth, 1);
    EXPECT_EQ(state->onGUIDepth, 1);
    EXPECT_EQ(behaviour.first, -1);
    // No request follows to claim this name. EndOnGUI has to discard it, or the first control of
    // the next call would receive it.
    state->SetNextControlName("unused");
    state->mouseTooltip = std::make_unique<UTF16String>("tip");
    state->EndOnGUI();
    EXPECT_FALSE(state->nextControlName.has_value());
    EXPECT_EQ(state->mouseTooltip, nullptr);
    EXPECT_EQ(state->behaviourState, nullptr);
    // Back from 1 to 0: Begin and End must pair up for the depth to stay right.
    EXPECT_EQ(state->onGUIDepth, 0);
}

TEST_F(GUIStateTest, OnlyIssuedRecordsCountAndAFreedCurrentRecordGivesWayToTheMasterEvent)
{
    // A valid record that was never registered, so it does not count as issued.
    NativeEvent stray;
    EXPECT_TRUE(GUIState::IsIssuedEvent(&GUIState::GetMasterEvent()));
    EXPECT_FALSE(GUIState::IsIssuedEvent(&stray));
    EXPECT_FALSE(GUIState::IsIssuedEvent(nullptr));
    auto* record = new NativeEvent();
    // Just the address identifies the owner; the value is not looked at.
    const int owner = 0;
    GUIState::RegisterScriptEvent(record, &owner);
    EXPECT_TRUE(GUIState::IsIssuedEvent(record));
    EXPECT_TRUE(GUIState::IsScriptEventOwnedBy(record, &owner));
    EXPECT_FALSE(GUIState::IsScriptEventOwnedBy(record, &stray));
    state->currentEvent = record;
    // Unregistering comes before the delete, while the pointer is still valid. It moves
    // currentEvent off the record, which would otherwise dangle; freeing the memory stays with the
    // caller.
    GUIState::UnregisterScriptEvent(record);
    delete record;
    EXPECT_EQ(state->currentEvent, &GUIState::GetMasterEvent());
}
} // namespace
