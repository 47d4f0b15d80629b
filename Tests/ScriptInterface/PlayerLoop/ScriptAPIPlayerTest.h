#pragma once
// A player started on the content builder's data folder with the engine's script module and every internal
// call the production shell registers, and one behaviour whose Update runs what a test hands it: the script
// API is then called from inside the real player loop, as a game's behaviour calls it.

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <functional>
#include <string>
#include <utility>

namespace scriptapitest
{
// What the next Update of the probe runs (once).
inline std::function<void()>& PendingUpdate()
{
    static std::function<void()> pending;
    return pending;
}

// What the next LateUpdate of the probe runs (once).
inline std::function<void()>& PendingLateUpdate()
{
    static std::function<void()> pending;
    return pending;
}

class UpdateProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpdateProbe, ZorvaEngine::MonoBehaviour, "", "UpdateProbe")
  public:
    void Update()
    {
        std::function<void()> run = std::move(PendingUpdate());
        PendingUpdate() = nullptr;
        if (run)
        {
            ++runs;
            run();
        }
    }
    void LateUpdate()
    {
        std::function<void()> run = std::move(PendingLateUpdate());
        PendingLateUpdate() = nullptr;
        if (run)
        {
            ++lateRuns;
            run();
        }
    }
    int32_t runs = 0;
    int32_t lateRuns = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpdateProbe>& c)
    {
        c.Method<&UpdateProbe::Update>("Update").Method<&UpdateProbe::LateUpdate>("LateUpdate");
    }
};

inline void DeclareProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<UpdateProbe>();
}

inline void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

inline scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}
} // namespace scriptapitest

class ScriptAPIPlayerTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-script-api");
        if (HasFatalFailure())
            return;
        scripthost::RegisterModule("ScriptAPIProbe.dll", &scriptapitest::DeclareProbeModule);
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&scriptapitest::RegisterEveryInternalCall);
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
        BeforeEngineGraphics();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Level 0 as a plain scene: its game run stays off.
        QuietLevelZeroGameRun();
        m_Started = true;
        m_Probe = AddComponentOnNew<scriptapitest::UpdateProbe>("Probe");
        ASSERT_NE(m_Probe, nullptr);
        Frame();
    }

    void TearDown() override
    {
        scriptapitest::PendingUpdate() = nullptr;
        scriptapitest::PendingLateUpdate() = nullptr;
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
            GetPlayerShellServices() = PlayerShellServices();
        }
        SetScriptInterfaceInternalCallRegistration(nullptr);
        RemoveDataFolder();
    }

    // Between the two halves of the engine start: the classes are initialised, the message handler table is
    // not built yet (a test registers handlers of its own here).
    virtual void BeforeEngineGraphics() {}

    void Frame(double seconds = 0.02)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }

    // Runs the body in the probe's next Update and steps that frame.
    void InUpdate(std::function<void()> body)
    {
        const int32_t before = m_Probe->runs;
        scriptapitest::PendingUpdate() = std::move(body);
        Frame();
        ASSERT_EQ(m_Probe->runs, before + 1) << "the probe's Update did not run the body";
    }

    // Runs the body in the probe's next LateUpdate (after the frame's particle update began) and steps that
    // frame.
    void InLateUpdate(std::function<void()> body)
    {
        const int32_t before = m_Probe->lateRuns;
        scriptapitest::PendingLateUpdate() = std::move(body);
        Frame();
        ASSERT_EQ(m_Probe->lateRuns, before + 1) << "the probe's LateUpdate did not run the body";
    }

    template <class T> T* AddComponentOnNew(const char* name)
    {
        auto* owner = ZorvaEngine::GameObject::Create(scriptapitest::S(name));
        return dynamic_cast<T*>(owner->AddComponent(ZorvaEngine::TypeOf<T>()));
    }

    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : m_Console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    scriptapitest::UpdateProbe* m_Probe = nullptr;
    bool m_Started = false;
};
