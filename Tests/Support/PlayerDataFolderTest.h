#pragma once
// The set-up the tests that start the player share: a fresh test folder with the data folder the content
// builder writes, the application's folders below it, the console captured and the audio output the null
// device. A fixture derives from it, calls MakeDataFolder first in SetUp, starts the engine its own way, and
// calls RemoveDataFolder last in TearDown.

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/SharedTestContent.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"
#include "Tools/ContentBuilder/ManagedModuleContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Writes the game's Data folder as BuildDataFolder does, from the copy this test program's build shares
// (written by its first test, see SharedTestContent.h). The script modules are registered with the host as
// the builder registers them, so the copied manifests match this process's modules. False with the reason in
// error when neither the copy nor a build of its own succeeds.
inline bool WriteGameDataFolder(const std::string& dataFolder, core::string* error)
{
    std::string reason;
    const std::string shared = testcontent::SharedFolder(
        "Data-" + testcontent::ThisProgramKey(),
        [](const std::string& folder) { return BuildDataFolder((folder + "/Data").c_str(), nullptr); }, &reason);
    if (!shared.empty() && testcontent::CopyFolderContents(shared + "/Data", dataFolder, &reason))
    {
        GetScriptAssemblyNames();
        return true;
    }
    return BuildDataFolder(dataFolder.c_str(), error);
}

class PlayerDataFolderTest : public ::testing::Test
{
  protected:
    // A fatal failure when the folder or its data cannot be made (the caller checks HasFatalFailure).
    // extraLevels: further levels after the build's own (see BuildDataFolder).
    void MakeDataFolder(const char* prefix, const std::vector<InterfaceLevelDescription>* extraLevels = nullptr)
    {
        setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
        m_Bundle = MakeTestDataFolder(prefix);
        ASSERT_FALSE(m_Bundle.empty());
        ClearCurrentDirectory();
        m_Data = m_Bundle + "/Data";
        core::string error;
        ASSERT_TRUE(extraLevels != nullptr ? BuildDataFolder(m_Data.c_str(), &error, *extraLevels)
                                           : WriteGameDataFolder(m_Data, &error))
            << error.c_str();
        CaptureConsoleLines(&m_Console);
        m_Folders.bundle = m_Bundle;
        SetApplicationFolderProvider(&m_Folders);
    }
    // After the player has shut down: the console and folders released, the loaded level forgotten.
    void RemoveDataFolder()
    {
        CaptureConsoleLines(nullptr);
        SetApplicationFolderProvider(nullptr);
        ResetLoadedLevel(-1);
        if (!m_Bundle.empty())
            RemoveTestDataFolder(m_Bundle);
    }

    std::string m_Bundle; // the test folder, the player's bundle
    std::string m_Data;   // its "Data" folder
    std::vector<std::string> m_Console;
    TestBundleFolders m_Folders;
};
