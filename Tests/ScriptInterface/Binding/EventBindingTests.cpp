/*
 * Drives the natives behind the script-side Event and some GUI calls by their full names, through
 * the internal-call lookup, with the signature supplied at each call. A script Event points to a
 * NativeEvent record, either its own or one it merely wraps, and the tests follow that record as
 * it is created, copied, filled from the queue, made current and freed. GUI state and event queue
 * are global: set-up creates the one and empties the other, and tear-down clears both away before
 * the script host goes.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Tests/Support/EngineScriptModuleTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using ZorvaEngine::Event;
using Ref = ScriptingObjectPtr;

// The cast can't check the signature, so the type given by the caller must match the native
// exactly: calls on an Event take the script object first, while the static GUI calls take only
// their own arguments.
template <class Function> Function Call(const char* name)
{
    auto function = reinterpret_cast<Function>(scripthost::LookupInternalCall(name));
    EXPECT_NE(function, nullptr) << name;
    return function;
}

// The class name of what the call raised, "" when nothing.
template <class Body> std::string Raised(Body body)
{
    // Only script exceptions are turned into a class name; any other C++ exception passes through
    // and fails the test.
    try
    {
        body();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        return thrown.exception->GetClass()->GetFullName();
    }
    return "";
}

class EventBindingTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override {}
    void SetUp() override
    {
        RegisterIMGUIScriptClasses();
        EngineScriptModuleTest::SetUp();
        // The state must exist before a test calls GetGUIState. The queue is emptied as well,
        // since a leftover event would upset the count in the PopEvent test.
        GUIState::Create();
        GetGUIEventQueue().Clear();
    }
    void TearDown() override
    {
        GetGUIEventQueue().Clear();
        GUIState::Destroy();
        EngineScriptModuleTest::TearDown();
    }

    NativeEvent& RecordOf(Event* event) { return *static_cast<NativeEvent*>(event->m_Ptr); }

    // rawType reads the type as stored, while type passes it through the GUI's filter, so the two
    // can differ for one event.
    static int32_t rawType(Ref event) { return Call<int32_t (*)(Ref)>("ZorvaEngine.Event::get_rawType")(event); }
    static int32_t type(Ref event) { return Call<int32_t (*)(Ref)>("ZorvaEngine.Event::get_type")(event); }
    static void use(Ref event) { Call<void (*)(Ref)>("ZorvaEngine.Event::Use")(event); }
};

TEST_F(EventBindingTest, All29CallsAreRegistered)
{
    const char* names[] = {"Init",
                           "Cleanup",
                           "InitCopy",
                           "InitPtr",
                           "get_rawType",
                           "get_type",
                           "set_type",
                           "GetTypeForControl",
                           "INTERNAL_CALL_Internal_SetMousePosition",
                           "Internal_GetMousePosition",
                           "INTERNAL_CALL_Internal_SetMouseDelta",
                           "Internal_GetMouseDelta",
                           "get_button",
                           "set_button",
                           "get_modifiers",
                           "set_modifiers",
                           "get_pressure",
                           "set_pressure",
                           "get_clickCount",
                           "set_clickCount",
                           "get_character",
                           "set_character",
                           "get_keyCode",
                           "set_keyCode",
                           "get_commandName",
                           "set_commandName",
                           "Internal_SetNativeEvent",
                           "Use",
                           "PopEvent"};
    // Ties the list to the number in the test's name: adding or dropping an entry stops the build.
    static_assert(sizeof(names) / sizeof(names[0]) == 29);
    for (const char* name : names)
    {
        const std::string full = std::string("ZorvaEngine.Event::") + name;
        EXPECT_NE(scripthost::LookupInternalCall(full.c_str()), nullptr) << full;
        EXPECT_FALSE(scripthost::IsStandInInternalCall(full.c_str())) << full;
    }
}

TEST_F(EventBindingTest, ANewEventIsIgnoreAndAUsedOneReadsUsedEvenWithTheGUIDisabled)
{
    Event* event = Event::Create();
    EXPECT_EQ(rawType(event), kGUIEventIgnore);
    EXPECT_EQ(type(event), kGUIEventIgnore);
    use(event);
    // The disabled GUI must not hide a used event, so both getters agree here. For the press below
    // they part: type says Ignore, rawType says MouseDown.
    GetGUIState().enabled = 0;
    EXPECT_EQ(rawType(event), kGUIEventUsed);
    EXPECT_EQ(type(event), kGUIEventUsed);

    // A press that the filter hides (pointer outside every clip) still reads 0 raw.
    GetGUIState().enabled = 1;
    Call<void (*)(Ref, int32_t)>("ZorvaEngine.Event::set_type")(event, kGUIEventMouseDown);
    EXPECT_EQ(type(event), kGUIEventIgnore);
    EXPECT_EQ(rawType(event), kGUIEventMouseDown);
    event->Finalize();
    // Finalize clears m_Ptr, so the second call finds nothing left to free.
    EXPECT_EQ(event->m_Ptr, nullptr);
    event->Finalize();
}

TEST_F(EventBindingTest, FieldsRoundTripAndTheSettersKeepTheLow16BitsOfCharacterAndKeyCode)
{
    Event* event = Event::Create();
    // 0x12345 & 0xFFFF is 0x2345, and for the key code 0x10113 & 0xFFFF is 0x0113. The higher bits
    // are lost without an error.
    Call<void (*)(Ref, int32_t)>("ZorvaEngine.Event::set_character")(event, 0x12345);
    EXPECT_EQ(Call<int32_t (*)(Ref)>("ZorvaEngine.Event::get_character")(event), 0x2345);
    Call<void (*)(Ref, int32_t)>("ZorvaEngine.Event::set_keyCode")(event, 0x10113);
    EXPECT_EQ(Call<int32_t (*)(Ref)>("ZorvaEngine.Event::get_keyCode")(event), 0x0113);
    Call<void (*)(Ref, float)>("ZorvaEngine.Event::set_pressure")(event, 0.75f);
    EXPECT_EQ(Call<float (*)(Ref)>("ZorvaEngine.Event::get_pressure")(event), 0.75f);
    // 0x41 has two bits set, so the getter must return the whole mask and not a single modifier.
    Call<void (*)(Ref, int32_t)>("ZorvaEngine.Event::set_modifiers")(event, 0x41);
    EXPECT_EQ(Call<int32_t (*)(Ref)>("ZorvaEngine.Event::get_modifiers")(event), 0x41);
    const ZorvaEngine::Vector2 position(3.0f, 4.0f);
    Call<void (*)(Ref, const ZorvaEngine::Vector2*)>("ZorvaEngine.Event::INTERNAL_CALL_Internal_SetMousePosition")(
        event, &position);
    ZorvaEngine::Vector2 read;
    Call<void (*)(Ref, ZorvaEngine::Vector2*)>("ZorvaEngine.Event::Internal_GetMousePosition")(event, &read);
    EXPECT_EQ(read.x, 3.0f);
    EXPECT_EQ(read.y, 4.0f);

    // Without a command name the getter answers "", never null.
    auto getName = Call<ScriptingStringPtr (*)(Ref)>("ZorvaEngine.Event::get_commandName");
    ScriptingStringPtr name = getName(event);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ScriptingStringToStdString(name), "");
    event->Finalize();
}

TEST_F(EventBindingTest, ACopyOwnsItsCommandNameAndAMissingRecordRaisesGetRef)
{
    auto setName = Call<void (*)(Ref, ScriptingStringPtr)>("ZorvaEngine.Event::set_commandName");
    auto getName = Call<ScriptingStringPtr (*)(Ref)>("ZorvaEngine.Event::get_commandName");
    Event* source = Event::Create();
    setName(source, CreateScriptingString("Copy"));
    // An object made this way has no record yet, unlike one from Event::Create. InitCopy supplies
    // it, with the target as first argument and the source as second.
    Event* copy = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    Call<void (*)(Ref, Ref)>("ZorvaEngine.Event::InitCopy")(copy, source);
    setName(copy, CreateScriptingString("Paste"));
    // Renaming the copy leaves the source at "Copy", so the name was duplicated. A shared one
    // would change in both events and be at stake twice when both are finalized.
    EXPECT_EQ(ScriptingStringToStdString(getName(source)), "Copy");
    EXPECT_EQ(ScriptingStringToStdString(getName(copy)), "Paste");

    Event* empty = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    EXPECT_EQ(Raised([&] { rawType(empty); }), "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { rawType(nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { Call<void (*)(Ref, Ref)>("ZorvaEngine.Event::InitCopy")(copy, empty); }),
              "System.NullReferenceException");
    // The failed InitCopy left the copy's record and name as they were, so a source without a
    // record does no damage to the target.
    EXPECT_EQ(ScriptingStringToStdString(getName(copy)), "Paste");
    // Cleanup accepts a null event, where the getters raise.
    Call<void (*)(Ref)>("ZorvaEngine.Event::Cleanup")(nullptr);
    source->Finalize();
    copy->Finalize();
}

TEST_F(EventBindingTest, PopEventFetchesItsOutputFirstAndTakesTheOldestEvent)
{
    auto pop = Call<bool (*)(Ref)>("ZorvaEngine.Event::PopEvent");
    NativeEvent queued;
    queued.type = kGUIEventMouseDown;
    GetGUIEventQueue().Push(queued);
    // A failed pop must not lose the event: the output record is looked up before anything is
    // taken, so the count stays 1.
    EXPECT_EQ(Raised([&] { pop(nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(GetGUIEventQueue().GetCount(), 1);

    Event* event = Event::Create();
    EXPECT_TRUE(pop(event));
    EXPECT_EQ(rawType(event), kGUIEventMouseDown);
    // On an empty queue pop returns false and leaves the output alone, which therefore still reads
    // MouseDown. Callers have to go by the return value.
    EXPECT_FALSE(pop(event));
    EXPECT_EQ(rawType(event), kGUIEventMouseDown);
    event->Finalize();
}

TEST_F(EventBindingTest, OnlyRecordsTheGUIIssuedMayBeWrappedOrMadeCurrent)
{
    auto initPtr = Call<void (*)(Ref, intptr_t)>("ZorvaEngine.Event::InitPtr");
    auto setNative = Call<void (*)(intptr_t)>("ZorvaEngine.Event::Internal_SetNativeEvent");
    GUIState& state = GetGUIState();
    // A valid NativeEvent, but on this function's stack and not issued by the GUI. Were it
    // accepted, the GUI could hold a pointer to it after the test has returned.
    NativeEvent stray;
    stray.type = kGUIEventKeyDown;

    Event* wrapper = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    EXPECT_EQ(Raised([&] { initPtr(wrapper, reinterpret_cast<intptr_t>(&stray)); }), "System.ArgumentException");
    EXPECT_EQ(wrapper->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { setNative(reinterpret_cast<intptr_t>(&stray)); }), "System.ArgumentException");
    EXPECT_EQ(Raised([&] { setNative(0); }), "System.ArgumentException");
    EXPECT_EQ(state.currentEvent, &GUIState::GetMasterEvent());

    // The master event and a record an Event allocated are accepted; wrapping never frees what it wraps.
    initPtr(wrapper, reinterpret_cast<intptr_t>(&GUIState::GetMasterEvent()));
    EXPECT_EQ(wrapper->m_Ptr, &GUIState::GetMasterEvent());
    Event* owner = Event::Create();
    setNative(reinterpret_cast<intptr_t>(owner->m_Ptr));
    EXPECT_EQ(state.currentEvent, owner->m_Ptr);
    Event* second = static_cast<Event*>(NewScriptingObject(&scripthost::ClassOf<Event>()));
    // Two script objects now point to one record. Finalizing the wrapping one must leave it alone,
    // because owner still reads it on the next line but one and frees it at the end.
    initPtr(second, reinterpret_cast<intptr_t>(owner->m_Ptr));
    second->Finalize();
    EXPECT_EQ(rawType(owner), kGUIEventIgnore);
    wrapper->Finalize();
    EXPECT_EQ(GUIState::GetMasterEvent().type, kGUIEventIgnore);

    // Freeing the current record hands the GUI back its master event.
    owner->Finalize();
    // The current event was the record just freed; going back to the master event keeps the GUI
    // from reading freed memory.
    EXPECT_EQ(state.currentEvent, &GUIState::GetMasterEvent());
}

TEST_F(EventBindingTest, TheGUIStateCallsReadAndWriteTheState)
{
    auto setTooltip = Call<void (*)(ScriptingStringPtr)>("ZorvaEngine.GUI::Internal_SetTooltip");
    auto getTooltip = Call<ScriptingStringPtr (*)()>("ZorvaEngine.GUI::Internal_GetTooltip");
    setTooltip(CreateScriptingString("hint"));
    EXPECT_EQ(ScriptingStringToStdString(getTooltip()), "hint");
    setTooltip(CreateScriptingString(""));
    // A cleared tooltip reads back as null, unlike get_commandName, which answers with an empty
    // string.
    EXPECT_EQ(getTooltip(), nullptr);
    EXPECT_TRUE(Call<bool (*)()>("ZorvaEngine.GUI::get_usePageScrollbars")());
    EXPECT_EQ(Call<float (*)()>("ZorvaEngine.GUISettings::Internal_GetCursorFlashSpeed")(), 2.0f);
    auto permanent = Call<int32_t (*)()>("ZorvaEngine.GUIUtility::GetPermanentControlID");
    const int32_t first = permanent();
    // Compared with the ID before it, so the test does not depend on how many were handed out
    // earlier.
    EXPECT_EQ(permanent(), first + 1);
    Call<void (*)(int32_t)>("ZorvaEngine.GUIUtility::set_keyboardControl")(17);
    EXPECT_EQ(GetGUIState().keyboardControl, 17);
    EXPECT_EQ(ScriptingStringToStdString(Call<ScriptingStringPtr (*)()>("ZorvaEngine.GUI::GetNameOfFocusedControl")()),
              "");
    auto push =
        Call<void (*)(const ZorvaEngine::Rect*, const ZorvaEngine::Vector2*, const ZorvaEngine::Vector2*, bool)>(
            "ZorvaEngine.GUIClip::INTERNAL_CALL_Push");
    GUIState& state = GetGUIState();
    // Begin and End enclose the use of the clip stack for the current event, and the Pop below
    // balances the Push before End is reached.
    state.clipStack.Begin(*state.currentEvent);
    const ZorvaEngine::Rect rect(10.0f, 20.0f, 100.0f, 50.0f);
    const ZorvaEngine::Vector2 zero(0.0f, 0.0f);
    push(&rect, &zero, &zero, false);
    ZorvaEngine::Vector2 point(0.0f, 0.0f);
    Call<void (*)(ZorvaEngine::Vector2*)>("ZorvaEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2")(&point);
    // The point (0, 0) inside a clip at (10, 20), with both offset vectors zero, unclips to (10,
    // 20). The clip's size of 100 by 50 plays no part.
    EXPECT_EQ(point.x, 10.0f);
    EXPECT_EQ(point.y, 20.0f);
    Call<void (*)()>("ZorvaEngine.GUIClip::Pop")();
    state.clipStack.End(*state.currentEvent);
}
} // namespace
