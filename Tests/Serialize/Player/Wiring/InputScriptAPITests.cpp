// The input script API in a started player: key codes and mouse buttons over the input manager, a touch seen
// as mouse button 0 through the touch emulation, touches by index, and keyboard objects over the shell's one
// on-screen keyboard (a scripted stand-in for the shell's keyboard functions).

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InputBindings.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;

// The shell's keyboard as a script: shown with a text, typed into, finished.
struct ScriptedKeyboard
{
    // The shell callbacks installed by SetUp capture nothing, so they and the test bodies meet in
    // this one function-local instance. It outlives a single test, which is why SetUp assigns it a
    // fresh value.
    static ScriptedKeyboard& Get()
    {
        static ScriptedKeyboard keyboard;
        return keyboard;
    }
    bool active = false, done = false, canceled = false;
    core::string text;
};

class InputScriptAPITest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override
    {
        StartPlayer("zorva-input-api");
        // A copy by value, taken before the lines below overwrite the same table through a
        // reference. Taken any later, it would make TearDown put the scripted functions back.
        m_Saved = GetKeyboardShellFunctions();
        KeyboardShellFunctions& functions = GetKeyboardShellFunctions();
        ScriptedKeyboard::Get() = ScriptedKeyboard();
        // Showing clears done and replaces the text but leaves canceled as it was; a null initial
        // text counts as empty.
        functions.show = [](int, bool, bool, bool, bool, const char* initial, const char*)
        {
            ScriptedKeyboard& k = ScriptedKeyboard::Get();
            k.active = true;
            k.done = false;
            k.text = initial != nullptr ? initial : "";
        };
        functions.hide = [] { ScriptedKeyboard::Get().active = false; };
        functions.setText = [](const char* text) { ScriptedKeyboard::Get().text = text; };
        functions.getText = [](core::string& out) { out = ScriptedKeyboard::Get().text; };
        functions.isActive = [] { return ScriptedKeyboard::Get().active; };
        functions.isDone = [] { return ScriptedKeyboard::Get().done; };
        functions.wasCanceled = [] { return ScriptedKeyboard::Get().canceled; };
    }
    void TearDown() override
    {
        // The function table and the touch state outlive the fixture, so they are put back here or
        // the next test would start with this one's keyboard and finger.
        GetKeyboardShellFunctions() = m_Saved;
        ResetTouches();
        ResetTouchEmulationState();
        StartedPlayerOnDataTest::TearDown();
    }
    KeyboardShellFunctions m_Saved;
};

TEST_F(InputScriptAPITest, KeyCodesAreCheckedAndMouseButtonsOutsideTheKeysAreFalse)
{
    EXPECT_FALSE(api::Input::GetKey(0));
    // 569 is the highest code accepted and 570 the first that raises, so the two checks pin the
    // upper bound from both sides.
    EXPECT_FALSE(api::Input::GetKey(569));
    std::string exceptionClass;
    EXPECT_EQ(api::kInvalidKeyCodeMessage, RaisedMessage([] { api::Input::GetKey(570); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    EXPECT_EQ(api::kInvalidKeyCodeMessage, RaisedMessage([] { api::Input::GetKeyDown(-1); }));
    // Button 0 reads key 323, as the next test shows. Counting on from there, 247 would be key
    // 570, the first invalid code, while -1 would be 322, a valid one. Neither raises as GetKey
    // does.
    for (const int32_t button : {-1, 247, 100000, -100000})
        EXPECT_FALSE(api::Input::GetMouseButton(button)) << button;
    // Touch indices start at 0, so the count itself is the first index out of bounds, however many
    // touches there are.
    EXPECT_EQ(api::kTouchIndexOutOfBoundsMessage,
              RaisedMessage([] { api::Input::GetTouch(api::Input::get_touchCount()); }));
    EXPECT_EQ(api::Input::GetAxis(CreateScriptingString("no such axis")), 0.0f);
}

TEST_F(InputScriptAPITest, ATouchIsMouseButtonZeroThroughTheEmulation)
{
    ResetTouches();
    ResetTouchEmulationState();
    PlatformTouch finger;
    finger.identity = 1;
    finger.phase = kTouchBegan;
    finger.x = 10.0f;
    finger.y = 20.0f;
    // The previous position equals the current one, so the finger lands without having moved.
    finger.previousX = 10.0f;
    finger.previousY = 20.0f;
    UpdateTouches(&finger, 1, &finger, 1);
    UpdateTouchPhases();
    EXPECT_EQ(api::Input::get_touchCount(), 1);
    // Equality alone would also hold if both were false, so the next line requires the button to
    // be down.
    EXPECT_EQ(api::Input::GetMouseButton(0), GetInputManager().GetKey(323));
    EXPECT_TRUE(api::Input::GetMouseButton(0));
    EXPECT_TRUE(api::Input::GetMouseButtonDown(0));
    const api::Touch touch = api::Input::GetTouch(0);
    EXPECT_EQ(touch.get_phase(), kTouchBegan);
    EXPECT_EQ(touch.get_tapCount(), 1);
}

TEST_F(InputScriptAPITest, KeyboardsReadTheSharedKeyboardUntilTheirRecordIsDestroyed)
{
    api::TouchScreenKeyboard* first = api::TouchScreenKeyboard::Open(CreateScriptingString("hi"), 0, true);
    api::TouchScreenKeyboard* second = api::TouchScreenKeyboard::Open(CreateScriptingString(""), 0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->get_active());
    // The user types and finishes.
    ScriptedKeyboard::Get().text = "hello";
    // The text and the flag change behind the objects' backs; the getters below must ask the shell
    // again rather than return the "hi" given to Open.
    ScriptedKeyboard::Get().done = true;
    EXPECT_EQ(ScriptingStringToStdString(first->get_text()), "hello");
    EXPECT_TRUE(first->get_done());
    EXPECT_FALSE(first->get_wasCanceled());
    first->Destroy();
    // The shell still holds "hello" with active and done set, so the empty and false answers come
    // from the destroyed record, not from the keyboard.
    EXPECT_EQ(ScriptingStringToStdString(first->get_text()), "");
    EXPECT_FALSE(first->get_active());
    EXPECT_FALSE(first->get_done());
    // Had this write reached the shell, the second object would read "ignored" two lines down.
    first->set_text(CreateScriptingString("ignored"));
    EXPECT_EQ(ScriptingStringToStdString(second->get_text()), "hello") << "the other still reads the keyboard";
    EXPECT_TRUE(second->get_done());
    second->set_active(false);
    EXPECT_FALSE(ScriptedKeyboard::Get().active);
    second->Destroy(); // what its finaliser does; the host's shutdown runs none
}
} // namespace
