// The player's whole life over the content builder's Data folder: built into a temporary bundle, started as
// the shell starts it (script host, both engine halves around a graphics device), level 0 and level 1 loaded,
// then quit and torn down. The console transcript is the one this build prints today, the reports of the subsystems
// that are not built yet included; the revision, the temporary folder and the reload time are the only parts that vary
// between runs and are masked.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Text/Font.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "BootTranscript.h"

namespace
{
// The device the shell makes before the graphics half, as far as the start asks it without a GL context: it
// draws nothing, reports the OpenGL ES 2.0 device's shader capabilities (the fixed-function pipeline and its
// shader platform) and makes texture combiners, so the built-in shaders set up as on the device.
class BootGfxDevice : public GfxDeviceNull
{
  public:
    BootGfxDevice() { rendererKind = kGfxRendererOpenGLES20; }
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
};

void RegisterBootInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    gamecentertest::RegisterGameCenterRecordingNatives();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Transcript(const std::vector<std::string>& lines, const std::string& bundle)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    text = ReplaceAll(text, bundle, "<bundle>");
    text = ReplaceAll(text, GetEngineVersionString(), "<version>");
    text = std::regex_replace(text, std::regex("in +[0-9.]+ seconds"), "in <t> seconds");
    // The profile is named by the device's identifier, which each install makes anew.
    text = std::regex_replace(text, std::regex("Profile '[0-9A-F-]+'"), "Profile '<device>'");
    return std::regex_replace(text, std::regex("[0-9]+\\.[0-9]+ ms"), "<t> ms");
}

TEST(PlayerBoot, BootsFromTheBuiltDataFolderLoadsBothLevelsAndQuits)
{
    // The process audio kit mixes to its null output here (no sound card is probed).
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    const std::string bundle = MakeTestDataFolder("zorva-boot");
    ASSERT_FALSE(bundle.empty());
    ClearCurrentDirectory();
    const std::string data = bundle + "/Data";
    core::string error;
    ASSERT_TRUE(BuildDataFolder(data.c_str(), &error)) << error.c_str();

    std::vector<std::string> console;
    CaptureConsoleLines(&console);
    TestBundleFolders folders;
    folders.bundle = bundle;
    SetApplicationFolderProvider(&folders);

    // The shell's start: the script modules, the internal calls, the host over "Data/Managed".
    RegisterZorvaEngineScriptModule();
    InstallScriptInterfaceInternalCalls();
    // As the shell registers them: the player's own natives with the script interface's (level 0's game-flow
    // behaviours read the screen and the system language when they wake).
    SetScriptInterfaceInternalCallRegistration(&RegisterBootInternalCalls);
    ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));

    ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()));
    BootGfxDevice device;
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().hasFixedFunction = true;
    GetGraphicsCaps().shaderPlatform = 8;
    SetGfxDevice(&device);
    ASSERT_TRUE(PlayerInitEngineGraphics());
    LoadFirstLevel();
    // "mainData" holds the audio manager, which started the kit.
    ASSERT_NE(GetAudioManagerPtr(), nullptr);
    EXPECT_TRUE(GetAudioManagerPtr()->GetSystem());
    EXPECT_EQ(GetAudioManagerPtr()->GetLastErrorCode(), 0);
    // What the real start left unwired; only production installers mark seams, and this program installs
    // no double of its own.
    const std::string openSeams = FormatOpenSeams().c_str();
    EXPECT_EQ(openSeams, kExpectedOpenSeams);
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_NE(FindGameObjectNamed("Game"), nullptr);
    EXPECT_EQ(FindGameObjectNamed("Course"), nullptr);
    // The built-in font loaded from the default resources: dynamic, over the Liberation Sans file.
    Font* arial = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
    ASSERT_NE(arial, nullptr);
    EXPECT_TRUE(arial->IsDynamic());
    EXPECT_EQ(arial->GetFontNames(), (core::vector<core::string>{"Liberation Sans", "Arial", "DejaVu Sans"}));
    int width = 0, rows = 0, pitch = 0, advance = 0;
    Rectf vert;
    EXPECT_NE(arial->RenderGlyph(width, rows, pitch, vert, advance, 'A', 0, 0), nullptr);
    EXPECT_GT(advance, 0);

    // The progress intros of the goal screen and of the shop's goal view came through the files too: each
    // holds the one shared clip, waits for its sequencer (no play on waking) and plays it when asked.
    core::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, false);
    int goalIntros = 0;
    for (Object* object : gameObjects)
        if (std::string(object->GetName()) == "Goal Progress")
        {
            auto* intro = static_cast<Animation*>(
                static_cast<GameObject*>(object)->FindComponentDerivedFrom(Animation::kClassID));
            ASSERT_NE(intro, nullptr);
            ++goalIntros;
            EXPECT_EQ(intro->GetClipCount(), 1);
            EXPECT_FALSE(intro->GetPlayAutomatically());
            EXPECT_FALSE(intro->IsPlaying("GoalIntro"));
            EXPECT_TRUE(intro->Play("GoalIntro", 4));
            EXPECT_TRUE(intro->IsPlaying("GoalIntro"));
        }
    EXPECT_EQ(goalIntros, 2);

    core::string levelPath, sharedAssetsPath;
    int levelIndex = -1;
    ASSERT_TRUE(ResolveLevelFiles("", 1, levelPath, sharedAssetsPath, levelIndex));
    ReleaseAsyncOperation(LoadLevel(levelPath, sharedAssetsPath, levelIndex, kLoadLevelReplace, true));
    GetBackgroundLoadQueue().WaitUntilIdle();
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_NE(FindGameObjectNamed("Course"), nullptr);
    EXPECT_EQ(FindGameObjectNamed("Game"), nullptr);
    // The boot screen's Animation came through the file writer and reader; awake, it plays its first clip and
    // joined the frame's update list (its boot screen waits while it plays).
    GameObject* bootScreen = FindGameObjectNamed("Boot Screen");
    ASSERT_NE(bootScreen, nullptr);
    auto* intro = static_cast<Animation*>(bootScreen->FindComponentDerivedFrom(Animation::kClassID));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetClipCount(), 1);
    EXPECT_TRUE(intro->IsPlaying("Boot Intro"));
    EXPECT_TRUE(intro->IsInUpdateList());

    ASSERT_TRUE(ShutdownPlayer(true, true));
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
    CaptureConsoleLines(nullptr);
    SetApplicationFolderProvider(nullptr);
    GetPlayerShellServices() = PlayerShellServices();

    const std::string transcript = Transcript(console, bundle);
    EXPECT_EQ(transcript, kExpectedBootTranscript);
    // ZORVA_DUMP_BOOT=1 prints the transcript between markers, for refreshing BootTranscript.h when a
    // subsystem lands and the reports change.
    if (std::getenv("ZORVA_DUMP_BOOT") != nullptr)
        std::printf("<<<BOOT\n%s>>>BOOT\n<<<SEAMS\n%s>>>SEAMS\n", transcript.c_str(), openSeams.c_str());

    EXPECT_EQ(Object::FindInstanceIDsOfClass(Object::kClassID, nullptr, false), 0);
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromTable(slot), nullptr) << slot;
    EXPECT_EQ(GetPersistentManager(), nullptr);
    ResetLoadedLevel(-1);
    RemoveTestDataFolder(bundle);
}
} // namespace
