#pragma once
// Fixture of the tests of skins, the GUI utility, the basic controls and the layout: the script-side GUI's
// fixture with warnings captured too, a 640 x 480 screen, the built-in and default skins answered by the test
// (a skin of the test's own), and helpers that run one GUI pass of a given event type as a behaviour would
// (the behaviour's control-ID list bound, the pass depth raised, GUIUtility.BeginGUI and EndGUI around it).

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Tests/IMGUI/ScriptSide/ScriptSideTest.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace guiscriptsidetest
{
struct Screen
{
    int32_t width = 640;
    int32_t height = 480;
    ZorvaEngine::GUISkin* defaultSkin = nullptr;
    scripthost::ManagedObject* builtinOne = nullptr; // what built-in skin 1 answers
};

inline Screen& TheScreen()
{
    static Screen screen;
    return screen;
}
inline int32_t FakeScreenWidth()
{
    return TheScreen().width;
}
inline int32_t FakeScreenHeight()
{
    return TheScreen().height;
}
inline ScriptingObjectPtr FakeDefaultSkin(int32_t)
{
    return TheScreen().defaultSkin;
}
inline ScriptingObjectPtr FakeBuiltinSkin(int32_t index)
{
    if (index == 0)
        return TheScreen().defaultSkin;
    return index == 1 ? TheScreen().builtinOne : nullptr;
}

template <class Signature, class Function> void Install(const char* name, Function function)
{
    scripthost::AddInternalCall(name, reinterpret_cast<scripthost::InternalCallFunction>(function),
                                scripthost::InternalCallSignatureOf<Signature>::Get());
}
} // namespace guiscriptsidetest

class GUIScriptSideTest : public ScriptSideTest
{
  protected:
    // Skins are scripted assets: they need the script component class for their engine objects.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::MonoBehaviour::kClassID, &::MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    }
    void OnScriptHostStarted() override
    {
        ScriptSideTest::OnScriptHostStarted();
        Warnings().clear();
        SetLogCallback(&Capture, false);
        using namespace guiscriptsidetest;
        TheScreen() = Screen();
        Install<int32_t()>("ZorvaEngine.Screen::get_width", &FakeScreenWidth);
        Install<int32_t()>("ZorvaEngine.Screen::get_height", &FakeScreenHeight);
        Install<ScriptingObjectPtr(int32_t)>("ZorvaEngine.GUIUtility::Internal_GetDefaultSkin", &FakeDefaultSkin);
        Install<ScriptingObjectPtr(int32_t)>("ZorvaEngine.GUIUtility::Internal_GetBuiltinSkin", &FakeBuiltinSkin);
    }

    void SetUp() override
    {
        ScriptSideTest::SetUp();
        ZorvaEngine::GUISkin* skin = ZorvaEngine::GUISkin::Create();
        skin->OnEnable();
        guiscriptsidetest::TheScreen().defaultSkin = skin;
        ZorvaEngine::Event::set_currentEvent(nullptr);
        Warnings().clear();
    }

    void TearDown() override
    {
        guiscriptsidetest::TheScreen() = guiscriptsidetest::Screen();
        ScriptSideTest::TearDown();
    }

    static std::vector<std::string>& Warnings()
    {
        static std::vector<std::string> warnings;
        return warnings;
    }
    static void Capture(const char* message, const char* file, LogType type)
    {
        if (type == kLogTypeWarning)
            Warnings().emplace_back(message);
        else
            CaptureError(message, file, type);
    }

    // Runs the code as one GUI pass of a behaviour (owner) with the current event of the given type, the
    // pointer at (x, y); framed by BeginGUI and EndGUI with layout mode 1.
    void Pass(int32_t type, const std::function<void()>& code, int32_t owner = 1, float x = 0.0f, float y = 0.0f)
    {
        ZorvaEngine::Event* current = ZorvaEngine::Event::get_currentEvent();
        current->set_type(type);
        current->set_mousePosition(ZorvaEngine::Vector2(x, y));
        GUIState& state = GetGUIState();
        state.BeginOnGUI(m_Behaviours[owner]);
        state.clipStack.Begin(*state.currentEvent);
        ZorvaEngine::GUIUtility::BeginGUI(0, owner, 1);
        code();
        ZorvaEngine::GUIUtility::EndGUI(1);
        state.clipStack.End(*state.currentEvent);
        state.EndOnGUI();
    }

    // The layout pass, then the pass of the type.
    void RunEvent(int32_t type, const std::function<void()>& code, int32_t owner = 1, float x = 0.0f, float y = 0.0f)
    {
        Pass(8, code, owner, x, y);
        Pass(type, code, owner, x, y);
    }

  private:
    std::map<int32_t, BehaviourGUIState> m_Behaviours;
};
