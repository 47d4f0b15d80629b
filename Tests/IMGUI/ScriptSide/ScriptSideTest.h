#pragma once
// Fixture of the script-side GUI tests: the engine's script module with the GUI's classes, the internal calls
// installed, a GUI state, an empty event queue, and the error reports of the script log captured.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Tests/Support/EngineScriptModuleTest.h"

#include <string>
#include <vector>

namespace scriptsidetest
{
inline scripthost::ManagedString* S(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

inline std::string Text(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : "(null)";
}
} // namespace scriptsidetest

class ScriptSideTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override {}
    void OnScriptHostStarted() override
    {
        Errors().clear();
        SetLogCallback(&CaptureError, false);
    }
    void SetUp() override
    {
        RegisterIMGUIScriptClasses();
        EngineScriptModuleTest::SetUp();
        GUIState::Create();
        GetGUIEventQueue().Clear();
        // What the runtime manager reported of the classes not built yet is not the tests' business.
        Errors().clear();
    }
    void TearDown() override
    {
        GetGUIEventQueue().Clear();
        GUIState::Destroy();
        EngineScriptModuleTest::TearDown();
    }

    static std::vector<std::string>& Errors()
    {
        static std::vector<std::string> errors;
        return errors;
    }
    static void CaptureError(const char* message, const char*, LogType type)
    {
        if (type == kLogTypeError)
            Errors().emplace_back(message);
    }
};
