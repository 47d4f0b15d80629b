#pragma once
// A player started on the data folder the content builder writes, with the engine's script module and every
// internal call, the first level loaded; the fixture's TearDown shuts it down and removes the folder.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/ScriptModuleFolder.h"

class StartedPlayerOnDataTest : public PlayerDataFolderTest
{
  protected:
    void StartPlayer(const char* folderPrefix)
    {
        MakeDataFolder(folderPrefix);
        if (HasFatalFailure())
            return;
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Level 0 as a plain scene: its game run stays off.
        QuietLevelZeroGameRun();
        m_Started = true;
    }
    void TearDown() override
    {
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
            GetPlayerShellServices() = PlayerShellServices();
        }
        RemoveDataFolder();
    }

    bool m_Started = false;
};
