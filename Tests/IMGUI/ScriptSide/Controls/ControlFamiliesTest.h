/*
 * Style draws pass through recording functions that copy their arguments into a shared list and
 * then call the native they displaced, so tests see each draw while the real drawing still
 * happens. The recorder and the keyboard are function-local statics, because the installed
 * functions are plain addresses that cannot carry a fixture pointer. The draw functions are
 * swapped once the script host has started; the clock and the keyboard are swapped in SetUp and
 * put back in TearDown. Since the statics outlive a test, SetUp also resets what the previous one
 * left in them.
 */
#pragma once
// Fixture of the control-family tests: the script-side GUI fixture with every style draw recorded (and then
// drawn by the real native), a clock the test sets behind GuiClock.get_now, and a fake on-screen keyboard
// behind the keyboard shell functions.

#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Tests/IMGUI/ScriptSide/GUIScriptSideTest.h"

#include <string>
#include <vector>

namespace controlfamilies
{
// One draw, from either entry point. RecordDraw leaves id at 0, and RecordDraw2 leaves hover and
// active false, as those arguments do not reach it. The style is the native address, to be
// compared with GetNativeStyleAddress.
struct Drawn
{
    intptr_t style = 0;
    ZorvaEngine::Rect position;
    bool hover = false;
    bool active = false;
    bool on = false;
    int32_t id = 0;
    std::string text;
};

// The two function pointers are the displaced natives, stored without their signatures; they must
// be set before a recorded draw runs. The time is in milliseconds, as Advance counts it.
struct Recorder
{
    std::vector<Drawn> draws;
    scripthost::InternalCallFunction draw = nullptr;
    scripthost::InternalCallFunction draw2 = nullptr;
    int64_t now = 1000000;
};

inline Recorder& TheRecorder()
{
    static Recorder recorder;
    return recorder;
}

// A null content and a content without text both give an empty string, so recording never fails on
// them.
inline std::string ContentText(ScriptingObjectPtr content)
{
    auto* c = static_cast<ZorvaEngine::GUIContent*>(content);
    return c != nullptr && c->get_text() != nullptr ? scripthost::StringToUtf8(c->get_text()) : "";
}

inline void RecordDraw(ScriptingObjectPtr content, const ZorvaEngine::InternalDrawArguments* arguments)
{
    Drawn d;
    d.style = arguments->style;
    d.position = arguments->position;
    d.hover = arguments->isHover != 0;
    d.active = arguments->isActive != 0;
    d.on = arguments->on != 0;
    d.text = ContentText(content);
    TheRecorder().draws.push_back(d);
    // The cast has to name exactly the signature under which the native was registered, the same
    // one that Replace is given.
    reinterpret_cast<void (*)(ScriptingObjectPtr, const ZorvaEngine::InternalDrawArguments*)>(TheRecorder().draw)(
        content, arguments);
}

inline void RecordDraw2(intptr_t style, const ZorvaEngine::Rect* position, ScriptingObjectPtr content, int32_t id,
                        bool on)
{
    Drawn d;
    d.style = style;
    d.position = *position;
    d.on = on;
    d.id = id;
    d.text = ContentText(content);
    TheRecorder().draws.push_back(d);
    reinterpret_cast<void (*)(intptr_t, const ZorvaEngine::Rect*, ScriptingObjectPtr, int32_t, bool)>(
        TheRecorder().draw2)(style, position, content, id, on);
}

inline int64_t FakeNow()
{
    return TheRecorder().now;
}

// The shell's keyboard as the test scripts it.
struct FakeKeyboard
{
    bool active = false;
    bool done = false;
    bool multiline = false;
    bool secure = false;
    int shown = 0;
    core::string text;
};

inline FakeKeyboard& TheKeyboard()
{
    static FakeKeyboard keyboard;
    return keyboard;
}
} // namespace controlfamilies

class ControlFamiliesTest : public GUIScriptSideTest
{
  protected:
    // Runs after the base step, since looking up and installing internal calls needs the host that
    // has just started.
    void OnScriptHostStarted() override
    {
        GUIScriptSideTest::OnScriptHostStarted();
        using namespace controlfamilies;
        Replace<void(ScriptingObjectPtr, const ZorvaEngine::InternalDrawArguments*)>(
            "ZorvaEngine.GUIStyle::Internal_Draw", &RecordDraw, TheRecorder().draw);
        Replace<void(intptr_t, const ZorvaEngine::Rect*, ScriptingObjectPtr, int32_t, bool)>(
            "ZorvaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &RecordDraw2, TheRecorder().draw2);
    }

    void SetUp() override
    {
        GUIScriptSideTest::SetUp();
        using namespace controlfamilies;
        TheRecorder().draws.clear();
        TheRecorder().now = 1000000;
        ZorvaEngine::GuiClock::SetSource(&FakeNow);
        // Copied before any entry is overwritten; k below refers to the live table, so each
        // assignment takes effect at once.
        m_SavedKeyboard = GetKeyboardShellFunctions();
        TheKeyboard() = FakeKeyboard();
        KeyboardShellFunctions& k = GetKeyboardShellFunctions();
        // Opening starts a fresh entry: done is cleared, a null initial text becomes empty, and
        // shown counts the openings so that a test can tell one from two.
        k.show = [](int, bool, bool multiline, bool secure, bool, const char* initial, const char*)
        {
            FakeKeyboard& f = TheKeyboard();
            f.active = true;
            f.done = false;
            f.multiline = multiline;
            f.secure = secure;
            f.text = initial != nullptr ? initial : "";
            ++f.shown;
        };
        // Hiding keeps the text, so a field can still read it after the keyboard has closed.
        k.hide = [] { TheKeyboard().active = false; };
        k.setText = [](const char* text) { TheKeyboard().text = text; };
        k.getText = [](core::string& out) { out = TheKeyboard().text; };
        k.isActive = [] { return TheKeyboard().active; };
        k.isDone = [] { return TheKeyboard().done; };
        k.wasCanceled = [] { return false; };
        // The hot control, the focus and the field that holds the keyboard are static state of the
        // GUI classes; one left behind by a test would change hover and press results in the next.
        // For the text field -1 means none.
        ZorvaEngine::GUIUtility::set_hotControl(0);
        ZorvaEngine::GUIUtility::set_keyboardControl(0);
        ZorvaEngine::GUI::set_hotTextField(-1);
        ZorvaEngine::GUI::set_pagingSide(0);
    }

    void TearDown() override
    {
        GetKeyboardShellFunctions() = m_SavedKeyboard;
        ZorvaEngine::GuiClock::SetSource(nullptr);
        GUIScriptSideTest::TearDown();
    }

    static std::vector<controlfamilies::Drawn>& Draws() { return controlfamilies::TheRecorder().draws; }
    static void Advance(int64_t milliseconds) { controlfamilies::TheRecorder().now += milliseconds; }

    // Installs the recorder for the internal call, keeping the native it replaces (once per process: call sites
    // bind their native once).
    template <class Signature, class Function>
    static void Replace(const char* name, Function recorder, scripthost::InternalCallFunction& original)
    {
        const auto recording = reinterpret_cast<scripthost::InternalCallFunction>(recorder);
        scripthost::InternalCallFunction current = scripthost::LookupInternalCall(name);
        // When the recorder is already in place the stored native is kept. Storing the lookup
        // result then would make the recorder its own native, and the first draw would recurse
        // without end.
        if (current != recording)
            original = current;
        guiscriptsidetest::Install<Signature>(name, recorder);
    }

  private:
    KeyboardShellFunctions m_SavedKeyboard;
};
