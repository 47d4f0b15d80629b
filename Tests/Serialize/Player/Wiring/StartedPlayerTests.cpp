// The player after a real start from the content builder's Data folder, as the shell starts it (script
// host, both engine halves, level 0): what production code wired is checked through its effects, with no
// test double in a seam. The shader language's objects and the device's property names, the clean-up's
// finish-rendering step, the unused-asset pass with the script heap at a level change and at a script's
// request (scene behaviours are roots, prefabs' are not), the GUI event queue, the mouse and cursor state
// of the screen manager, and the device-loss report's mode.

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Platform/Capture/FakeCapture.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/MyAVController.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxResourceReload.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/DisplayAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Platform/Audio/AudioTestData.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A script class with a static reference field: what a game script keeps in a static.
class AssetKeeper : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AssetKeeper, scripthost::ManagedObject, "", "AssetKeeper")
  public:
    // The field lives as long as the process, not the test, so TearDown sets it back to null
    // before the player shuts down. Without that the next test would start with a pointer to an
    // object of a finished script host.
    static scripthost::ManagedObject* s_Kept;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetKeeper>& c)
    {
        // Declaring the field tells the script host about it. The level-change test depends on
        // this: the unused-asset pass has to find the static in order to keep what it points to.
        c.Field<&AssetKeeper::s_Kept>("s_Kept");
    }
};
scripthost::ManagedObject* AssetKeeper::s_Kept = nullptr;

// A behaviour script with a serialized object field: what a dialog prefab's script holds of its art.
class AssetHolder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AssetHolder, ZorvaEngine::MonoBehaviour, "", "AssetHolder")
  public:
    // Typed as the engine's base object so that one field can hold a texture in one holder and
    // another holder's game object in the next, as the script-requested pass test does.
    ZorvaEngine::Object* held = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetHolder>& c) { c.Field<&AssetHolder::held>("held"); }
};

// Counts the device's finish-rendering calls (the recording device does not record them).
class FinishCountingDevice final : public RecordingGfxDevice
{
  public:
    // Counts without calling the base class, so a test that wants the number has to have this
    // device installed before the player shuts down.
    void FinishRendering() override { ++finishCount; }
    int finishCount = 0;
};

// Filled in step with g_LogTypes: the entry at an index here and the one at the same index there
// belong to one log call, so both are cleared together.
std::vector<std::string> g_Logs;
std::vector<LogType> g_LogTypes;

// Network time reports are dropped because they can come at any moment, while tests here compare
// the whole list with an exact expectation or require it to be empty.
void OnLog(const char* message, const char*, LogType type)
{
    if (IsNetworkTimeReport(message))
        return;
    g_Logs.emplace_back(message);
    g_LogTypes.push_back(type);
}

// Starts a complete player on a freshly built data folder for each test and shuts it down
// afterwards. SetUp does the start in the shell's order and sets m_Started last; ShutDown clears
// that flag, so a test may shut the player down itself and TearDown will not do it a second time.
// The log callback goes in after the start, so g_Logs and g_LogTypes hold what the test itself
// causes. The helpers load level 1 and make assets that tests follow by instance ID.
class StartedPlayerTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-wiring");
        // A failed ASSERT inside MakeDataFolder returns from that function alone, so the failure
        // has to be checked here or the start would go on without a usable folder.
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        // The test's script classes are registered before StartScriptHostOn, together with the
        // engine's module and the internal calls, so that they are in place when the host starts.
        scripthost::RegisterModule("WiringTestScripts.dll",
                                   [](scripthost::ModuleBuilder& m)
                                   {
                                       m.Class<AssetKeeper>();
                                       m.Class<AssetHolder>();
                                   });
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        // The player's own natives, as the shell registers them: level 0's services read the application's folders.
        RegisterPlayerInternalCalls();
        gamecentertest::RegisterGameCenterNatives();
        // The player's console text is added to the failure message, since a failed start
        // otherwise says no more than false.
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str())) << ConsoleText();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Level 0 as a plain scene: its game run and its interface stay off.
        QuietLevelZeroGameRun();
        HideLevelZeroInterface();
        // Set after the last start step. If an assertion above fails, the flag stays false and
        // TearDown skips the shutdown.
        m_Started = true;
        // Drops lines that an earlier test may have left in the two global lists; the callback is
        // installed after that, so this test counts from zero.
        g_Logs.clear();
        g_LogTypes.clear();
        SetLogCallback(&OnLog, false);
    }

    void TearDown() override
    {
        // The callback goes first, so lines logged during shutdown do not reach the lists. The
        // folder goes last, once the player that was started on it has ended.
        SetLogCallback(nullptr, false);
        AssetKeeper::s_Kept = nullptr;
        if (m_Started)
            ShutDown();
        RemoveDataFolder();
    }

    std::string ConsoleText() const
    {
        std::string text;
        for (const std::string& line : m_Console)
            text += line;
        return text;
    }

    void ShutDown()
    {
        // Cleared before the shutdown itself, so that TearDown does not shut down again after a
        // test that called this directly.
        m_Started = false;
        EXPECT_TRUE(ShutdownPlayer(true, true));
        // Puts default services back, so that nothing this player hooked into the shell is still
        // in place for the next test.
        GetPlayerShellServices() = PlayerShellServices();
    }

    // Replaces the current level with level 1 and returns once it is in. The load's handle is
    // released at once because the wait is on the queue, not on the operation; the last check
    // shows that the level really changed, not merely that the queue ran empty.
    void LoadLevelOne()
    {
        core::string levelPath, sharedAssetsPath;
        int levelIndex = -1;
        ASSERT_TRUE(ResolveLevelFiles("", 1, levelPath, sharedAssetsPath, levelIndex));
        ReleaseAsyncOperation(LoadLevel(levelPath, sharedAssetsPath, levelIndex, kLoadLevelReplace, true));
        GetBackgroundLoadQueue().WaitUntilIdle();
        ASSERT_EQ(GetLoadedLevelIndex(), 1);
    }

    // Returns the instance ID and not the pointer, because the asset may be destroyed by the pass
    // under test. Looking the ID up afterwards gives null for a destroyed object, where a kept
    // pointer would dangle.
    static int MakeTextAsset(const char* name)
    {
        Object* asset = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        asset->Reset();
        asset->SetName(name);
        asset->AwakeAfterLoad(0);
        return asset->GetInstanceID();
    }

    bool m_Started = false;
};

TEST_F(StartedPlayerTest, ShaderLanguageStartsWithTheEngineAndTheDeviceNamesItsPropertiesThroughIt)
{
    using namespace Lumaquill;
    ASSERT_NE(GetGlobalPropertySheet(), nullptr);
    // Each of the six dimensions, 0 to 5, must have its own default environment: one shared by two
    // dimensions would report the wrong bound dimension for one of them.
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        const TexEnv* environment = GetDefaultTexEnv(dimension);
        ASSERT_NE(environment, nullptr) << dimension;
        EXPECT_EQ(environment->GetBoundDimension(), dimension);
    }
    // The largest 32-bit signed integer, so at the start no shader LOD value is above the limit.
    EXPECT_EQ(GetGlobalMaximumLOD(), 2147483647);
    // One registry: a name a device parameter list registers has the shader language's index, and the device
    // reads its value through the shader language's lookup (the global sheet here).
    GpuProgramParameters params;
    params.AddVectorParam("_WiringTestColor", 0, 0, 4, -1, nullptr);
    params.MakeReady();
    ASSERT_EQ(params.GetValueParams().size(), 1u);
    // Equal indices show that the parameter list and the shader language use the same name table.
    // With two tables the device would look up another property's value, or none.
    EXPECT_EQ(params.GetValueParams()[0].name, FastPropertyName::Make("_WiringTestColor").index);
    GetGlobalPropertySheet()->SetVectorXYZW(FastPropertyName::Make("_WiringTestColor"), 1, 2, 3, 4);
    // Zeroed first, so that a value the lookup never writes reads as 0 and fails the check below.
    float values[4] = {};
    params.PrepareValues(nullptr, reinterpret_cast<uint8_t*>(values), reinterpret_cast<uint8_t*>(values), nullptr,
                         nullptr);
    // The four components differ (1, 2, 3, 4), so index 2 must read 3: a shifted or reordered copy
    // would give another number.
    EXPECT_EQ(values[2], 3.0f);
}

TEST_F(StartedPlayerTest, CleanUpFinishesRenderingAndShutsTheShaderLanguageDown)
{
    FinishCountingDevice device;
    // Installed before the shutdown because the call to be counted is made during it. It is taken
    // out again before the local object goes out of scope.
    SetGfxDevice(&device);
    ShutDown();
    SetGfxDevice(nullptr);
    // At least one call is required; how many the clean-up makes is left open.
    EXPECT_GE(device.finishCount, 1);
    // Both lookups give objects in a started player, as the test above checks, so null here is the
    // effect of the shutdown.
    EXPECT_EQ(Lumaquill::GetGlobalPropertySheet(), nullptr);
    EXPECT_EQ(Lumaquill::GetDefaultTexEnv(2), nullptr);
}

// Both assets are made the same way and both have a script wrapper. They differ in that a static
// field holds one wrapper, so the different outcome of the level change comes from that field.
TEST_F(StartedPlayerTest, ALevelChangeKeepsTheAssetAScriptStaticHoldsAndUnloadsTheOneNothingHolds)
{
    const int kept = MakeTextAsset("Kept by a static");
    const int dropped = MakeTextAsset("Held by nothing");
    // The engine's wrapper of the dropped one exists too (held by the engine's own handle only).
    ASSERT_NE(GetOrCreateScriptingObjectForInstanceID(dropped), nullptr);
    // The static holds the wrapper, not the native asset, so the pass has to get from the script
    // object to the asset behind it to keep it.
    AssetKeeper::s_Kept = GetOrCreateScriptingObjectForInstanceID(kept);
    ASSERT_NE(AssetKeeper::s_Kept, nullptr);

    LoadLevelOne();

    EXPECT_NE(Object::FindLiveObject(kept), nullptr);
    EXPECT_EQ(Object::FindLiveObject(dropped), nullptr);
}

// Four holders cover the cases: a scene holder with a texture, a prefab nothing refers to, a
// prefab, and a scene holder that refers to that last prefab. A script request must remove the
// lone prefab with its behaviour and texture, and keep the rest.
TEST_F(StartedPlayerTest, AScriptRequestedPassKeepsWhatSceneBehavioursHoldAndNotWhatAPrefabAloneHolds)
{
    // A game object with an AssetHolder holding the object; a prefab's is marked as loaded from a file.
    struct Holder
    {
        GameObject* owner;
        // Null when the wrapper or the component could not be made; the loop after the four
        // holders are built turns that into a failure.
        AssetHolder* script;
    };
    auto makeHolder = [](const char* name, bool prefab, int heldID) -> Holder
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* wrapper = dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(owner));
        auto* script = wrapper != nullptr
                           ? dynamic_cast<AssetHolder*>(wrapper->AddComponent(ZorvaEngine::TypeOf<AssetHolder>()))
                           : nullptr;
        // Reported through a null script because ASSERT macros return nothing and so cannot be
        // used in a lambda that returns a Holder.
        if (script == nullptr)
            return {owner, nullptr};
        script->held = dynamic_cast<ZorvaEngine::Object*>(GetOrCreateScriptingObjectForInstanceID(heldID));
        if (prefab)
        {
            // The flag is what makes this a prefab for the pass. It goes on every component as
            // well as the owner: the AssetHolder is itself a component, and unflagged it would
            // count as a scene behaviour and keep its texture.
            owner->SetPersistentFlag(true);
            for (int i = 0; i < owner->GetComponentCount(); ++i)
                owner->GetComponentPtrAtIndex(i)->SetPersistentFlag(true);
        }
        return {owner, script};
    };
    auto makeTexture = []
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        return texture->GetInstanceID();
    };
    const int sceneArt = makeTexture();
    const int loneArt = makeTexture();
    const int referencedArt = makeTexture();
    // The order matters for the last two: the referenced prefab has to exist before the referrer
    // is made, since the referrer takes its instance ID.
    const Holder scene = makeHolder("Scene holder", false, sceneArt);
    const Holder lonePrefab = makeHolder("Lone prefab", true, loneArt);
    const Holder referencedPrefab = makeHolder("Referenced prefab", true, referencedArt);
    // The chain to follow is the referrer's behaviour, the prefab's game object, the prefab's own
    // AssetHolder and then its texture. A pass that stopped at the game object would lose the
    // texture.
    const Holder referrer = makeHolder("Prefab referrer", false, referencedPrefab.owner->GetInstanceID());
    for (const Holder* holder : {&scene, &lonePrefab, &referencedPrefab, &referrer})
        ASSERT_NE(holder->script, nullptr) << holder->owner->GetName();
    // The cast that fills held gives null on a wrong type. Then nothing would refer to the prefab
    // and the checks below would fail for a misleading reason.
    ASSERT_NE(referrer.script->held, nullptr);
    // IDs are read before the pass, because the lone prefab and its behaviour are destroyed by it
    // and their pointers may not be used afterwards.
    const int lonePrefabID = lonePrefab.owner->GetInstanceID();
    const int loneBehaviourID = GetScriptingWrapperInstanceID(lonePrefab.script);
    const int referencedPrefabID = referencedPrefab.owner->GetInstanceID();
    const int referencedBehaviourID = GetScriptingWrapperInstanceID(referencedPrefab.script);

    auto* operation = ZorvaEngine::Resources::UnloadUnusedAssets();
    ASSERT_NE(operation, nullptr);
    // The request just starts the work; the checks are valid once the load queue has finished it.
    GetBackgroundLoadQueue().WaitUntilIdle();

    EXPECT_NE(Object::FindLiveObject(sceneArt), nullptr) << "held by a scene behaviour";
    EXPECT_EQ(Object::FindLiveObject(loneArt), nullptr) << "held only by a prefab nothing uses";
    EXPECT_EQ(Object::FindLiveObject(lonePrefabID), nullptr);
    EXPECT_EQ(Object::FindLiveObject(loneBehaviourID), nullptr);
    EXPECT_NE(Object::FindLiveObject(referencedPrefabID), nullptr) << "a scene behaviour holds it";
    EXPECT_NE(Object::FindLiveObject(referencedBehaviourID), nullptr);
    EXPECT_NE(Object::FindLiveObject(referencedArt), nullptr) << "held by the kept prefab's behaviour";
}

TEST_F(StartedPlayerTest, LevelZerosMainCameraIsCulledAndDrawnInEveryFrame)
{
    RenderManager* manager = GetRenderManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScreenCameras().size(), 1u);
    Camera* camera = manager->GetScreenCameras()[0].Resolve();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetName(), "Main Camera");
    EXPECT_TRUE(manager->GetTextureCameras().empty());

    // Records the camera calls of the two frames below. It is uninstalled before its calls are
    // read.
    CameraFrameTrace renderer;
    SetCameraFrameTrace(&renderer);
    ASSERT_TRUE(PlayerLoop());
    ASSERT_TRUE(PlayerLoop());
    SetCameraFrameTrace(nullptr);
    std::vector<std::pair<int, int>> calls;
    // Keeps just the kind and the camera's ID of each call, so that the whole sequence can be
    // compared as one value.
    for (const CameraFrameTrace::Call& call : renderer.GetCalls())
        calls.emplace_back(call.kind, call.cameraInstanceID);
    const int id = camera->GetInstanceID();
    // Two frames give cull, draw, cull, draw for the same camera. A missing, extra or swapped call
    // in either frame breaks the equality.
    const std::vector<std::pair<int, int>> expected = {{CameraFrameTrace::kCallCull, id},
                                                       {CameraFrameTrace::kCallDrawView, id},
                                                       {CameraFrameTrace::kCallCull, id},
                                                       {CameraFrameTrace::kCallDrawView, id}};
    EXPECT_EQ(calls, expected);
    // The device's drawable size reached the render manager.
    EXPECT_GT(manager->WindowArea().width, 0.0f);
}

TEST_F(StartedPlayerTest, ThePlayerLoopKeepsReturnedTemporaryTexturesForReuseAndAgesThemOut)
{
    ASSERT_NE(GetTempRenderTexturePoolPtr(), nullptr);
    RenderTexture* first = GetTemporary(128, 64, 0, 0);
    ASSERT_NE(first, nullptr);
    const std::string name = first->GetName();
    // rfind with position 0 tests for a prefix: it can match at the start of the name or not at
    // all.
    EXPECT_EQ(name.rfind("TempBuffer ", 0), 0u);
    ReleaseTemporary(first);
    // A frame passes between the return and the next request, so the texture has to survive the
    // loop's ageing step at least once to be handed out again.
    ASSERT_TRUE(PlayerLoop());
    RenderTexture* again = GetTemporary(128, 64, 0, 0);
    EXPECT_EQ(again, first);
    // Another anti-aliasing value is another texture.
    RenderTexture* other = GetTemporary(128, 64, 0, 0, 0, 0, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_STRNE(other->GetName(), name.c_str());
    ReleaseTemporary(again);
    ReleaseTemporary(other);
    // Read while the texture still exists, because the frames below are meant to destroy it.
    const int id = first->GetInstanceID();
    // Sixteen frames with neither texture in use are enough for the pool to let go of the first
    // one; the test does not pin the exact frame.
    for (int frame = 0; frame < 16; ++frame)
        ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
}

TEST_F(StartedPlayerTest, ASourceInLevelZeroPlaysThroughThePlayerLoopAttenuatedFromTheMainCamerasListener)
{
    AudioManager* manager = GetAudioManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->GetSystem());
    AudioListener* listener = manager->GetFirstListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_STREQ(listener->GetGameObject().GetName(), "Main Camera");
    // The level check below needs the software mixer on its null output, where the test itself
    // decides how much sound is mixed and no real audio device takes part.
    auto* mixer = dynamic_cast<audiokit::SoftwareAudioKit*>(&audiokit::GetAudioKit());
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->IsOnNullOutput());

    constexpr int rate = audiokit::SoftwareAudioKit::kOutputRate;
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    // One second of a 440 Hz sine at half amplitude, mono and 16 bit: as many frames as the output
    // rate.
    const auto file = audiotest::MakeWAV(audiotest::SineFrames(440, rate, rate, 0.5f), audiokit::kFormatPCM16, 1, rate);
    ASSERT_TRUE(clip->InitFromMemory(file.data(), file.size(), true, false, AudioClip::kDecompressOnLoad,
                                     audiokit::kSoundTypeWAV, audiokit::kFormatNone));
    // Ten metres in front of the camera at (0, 1, -10).
    GameObject* speaker = MakeGameObjectFromCode("speaker");
    speaker->GetTransformPtr()->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    auto* source =
        static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    // Switched off before the source awakes, so that the Play call below is the sole start.
    source->SetPlayOnAwake(false);
    speaker->AddComponentInternal(source);
    source->AwakeAfterLoad(0);
    source->SetAudioClip(clip);
    source->Play(-0.1);
    // The start takes two frames: after the first the source is scheduled, after the second it is
    // playing.
    ASSERT_TRUE(PlayerLoop());
    EXPECT_TRUE(source->HasScheduledStart());
    ASSERT_TRUE(PlayerLoop());
    EXPECT_TRUE(source->IsPlaying());
    const std::vector<AudioSource*> playing = manager->GetPlayingSources();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0], source);

    // The result is thrown away on purpose: it empties what has been mixed so far, so the peak
    // below comes from the half second mixed next. The expected peak is the clip's 0.5 times 1/10,
    // which is 0.05.
    mixer->TakeMixedSamples();
    mixer->AdvanceNullOutput(rate / 2);
    // Logarithmic rolloff, min 1 at 10 m: a tenth of the clip's level.
    EXPECT_NEAR(audiotest::PeakLevel(mixer->TakeMixedSamples()), 0.05f, 0.005f);

    source->Stop(true);
    EXPECT_TRUE(manager->GetPlayingSources().empty());
    // The speaker goes before the clip, so that the source using the clip is gone when the clip is
    // destroyed.
    DestroyObjectImmediate(speaker);
    DestroyObjectImmediate(clip);
}

TEST_F(StartedPlayerTest, ThePlayerLoopEmptiesTheGUIEventQueueEveryFrame)
{
    NativeEvent event;
    event.type = kGUIEventMouseMove;
    GetGUIEventQueue().Push(event);
    ASSERT_EQ(GetGUIEventQueue().GetCount(), 1);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(GetGUIEventQueue().GetCount(), 0);
}

// A second thread feeds an archive in pieces while the main thread runs frames, once uncompressed
// and once compressed. Each frame may move the level count forward but never back.
TEST_F(StartedPlayerTest, ThePlayerLoopCountsTheLevelsOfStreamedArchives)
{
    std::vector<WebArchiveSourceFile> files = {{"CAB-a", std::vector<uint8_t>(200000, 1)},
                                               {"CAB-b", std::vector<uint8_t>(300000, 2)}};
    // Gives the second file changing bytes in place of one repeated value: indices 0, 1, 2 and 3
    // become 0, 3, 7 and 11, cut to 8 bits further on.
    for (size_t i = 0; i < files[1].bytes.size(); ++i)
        files[1].bytes[i] = uint8_t(i * 31 >> 3);
    for (bool compressed : {false, true})
    {
        WebArchiveBuildOptions options;
        options.compressed = compressed;
        // The stream counts as ready after one level. Level 1 ends where CAB-a ends and level 2
        // where CAB-b ends, so readiness comes before the whole archive is in.
        options.levelsBeforeReady = 1;
        options.levelEnds = {WebArchiveFileEnd(files, "CAB-a"), WebArchiveFileEnd(files, "CAB-b")};
        const std::vector<uint8_t> archive = BuildWebArchive(files, options);
        auto* stream = new ZorvaWebStream("", 0, 0);
        // Balanced by the Release at the end of the loop body, after the feeder thread has been
        // joined.
        stream->Retain();
        std::thread feeder(
            [&]
            {
                // The fixed seed gives the same piece sizes on every run; how the pieces fall
                // between frames still depends on the threads.
                std::mt19937 random(17);
                for (size_t at = 0; at < archive.size();)
                {
                    // Pieces are 1 to 40000 bytes, cut to what is left: with 500 bytes left and a
                    // draw of 1200, 500 are fed. The piece that reaches the archive's end carries
                    // the last-piece flag.
                    const size_t count = std::min<size_t>(archive.size() - at, 1 + random() % 40000);
                    stream->Feed(archive.data() + at, uint32_t(count), at + count == archive.size());
                    at += count;
                }
            });
        int previous = 0;
        // The frame limit and the failure check keep a stuck or broken stream from hanging the
        // test; the checks after the loop then report it.
        for (int frame = 0; frame < 1000 && stream->GetLevelsDone() < 2 && !stream->HasFailed(); ++frame)
        {
            ASSERT_TRUE(PlayerLoop());
            EXPECT_GE(stream->GetLevelsDone(), previous);
            // The feeder may still be running here, so this holds on the condition that feeding
            // alone does not move the level count between the two reads.
            EXPECT_EQ(stream->IsReady(), stream->GetLevelsDone() >= 1);
            previous = stream->GetLevelsDone();
        }
        // Joined before the final checks and before the release, since the thread uses both the
        // stream and the archive bytes.
        feeder.join();
        EXPECT_EQ(stream->GetError(), "") << compressed;
        EXPECT_EQ(stream->GetLevelsDone(), 2) << compressed;
        EXPECT_TRUE(stream->IsDone());
        stream->Release();
    }
}

TEST_F(StartedPlayerTest, TheScreenManagerLearnsTheMouseStateAndThePauseAndQuitResetTheCursor)
{
    ScreenManager& screen = GetScreenManager();
    ScreenSetRenderingSize(320, 480);
    ASSERT_EQ(screen.GetWidth(), 320);
    // Five pixels left of the screen with a valid y, so x alone puts the mouse outside. The screen
    // manager learns of the position in the next frame, hence a loop run before each check.
    GetInputManager().SetMousePosition(-5.0f, 10.0f);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_FALSE(screen.IsMouseInsideScreen());
    GetInputManager().SetMousePosition(100.0f, 10.0f);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_TRUE(screen.IsMouseInsideScreen());

    screen.SetCursorLocked(true);
    // The mouse was inside and the cursor locked just before, so both false values below are the
    // pause's doing.
    SetEnginePause(kEnginePaused);
    EXPECT_FALSE(screen.IsCursorLocked());
    EXPECT_FALSE(screen.IsMouseInsideScreen());
    SetEnginePause(kEngineRunning);

    // The pause has already released the lock, so it is set again, and the cursor hidden as well,
    // to give the quit request something to undo.
    screen.SetCursorLocked(true);
    screen.SetCursorVisible(false);
    ASSERT_TRUE(RequestQuit(true));
    EXPECT_FALSE(screen.IsCursorLocked());
    EXPECT_TRUE(screen.IsCursorVisible());
}

TEST_F(StartedPlayerTest, ALostDeviceSkipsTheFrameWithALogLine)
{
    RecordingGfxDevice device;
    // The device reports an invalid state and its attempt to handle that fails too, so the loop
    // has to give up the frame.
    device.validStates = {false};
    device.handleInvalidStateResult = false;
    SetGfxDevice(&device);
    EXPECT_FALSE(PlayerLoop());
    SetGfxDevice(nullptr);
    // The whole list is compared: the lost frame must log this line once and nothing besides it.
    ASSERT_EQ(g_Logs, std::vector<std::string>{"Skipped frame because GfxDevice is in invalid state (device lost)"});
    EXPECT_EQ(g_LogTypes, std::vector<LogType>{kLogTypeLog});
}

// A global because the handler is a lambda without captures; the test sets it to 0 before
// registering the handler.
int g_DisplaysUpdated = 0;

TEST_F(StartedPlayerTest, TheStartFillsTheReloadWaitAndTheShellEventsReachTheDisplayClass)
{
    // The seams are checked by name, so this fails if the start no longer fills one of them, even
    // where nothing else in the test would use it.
    EXPECT_TRUE(IsSeamFilledByProduction("SetBackgroundLoadWait"));
    EXPECT_TRUE(IsSeamFilledByProduction("SetUnusedAssetScriptHooks"));
    ASSERT_NE(GetMonoManagerPtr(), nullptr);
    EXPECT_NE(GetMonoManagerPtr()->GetCoreClassTable().display_FireDisplaysUpdated, nullptr);
    EXPECT_TRUE(IsSeamFilledByProduction("SetShellEventInvoker"));
    EXPECT_TRUE(IsSeamFilledByProduction("PlayerServices.sendMouseEvents"));
    // The list starts as the placeholder display, which is also the main one.
    ASSERT_EQ(ZorvaEngine::Display::get_displays()->GetLength(), 1);
    EXPECT_EQ((*ZorvaEngine::Display::get_displays())[0], ZorvaEngine::Display::get_main());
    // A null native handle marks the placeholder, as opposed to a display made from a handle the
    // shell passed in.
    EXPECT_EQ(ZorvaEngine::Display::get_main()->nativeDisplay, nullptr);

    // A flagged display-list change runs the scripts' handlers in the next frame, once.
    g_DisplaysUpdated = 0;
    ZorvaEngine::Display::add_onDisplaysUpdated(
        ZorvaEngine::DisplaysUpdatedDelegate::Create([](scripthost::ManagedObject*) { ++g_DisplaysUpdated; }));
    // Raising the event just flags the change. The count stays 0 until the next frame runs the
    // handlers, and the frame after that must not run them again.
    RaiseDisplaysUpdatedEvent();
    EXPECT_EQ(g_DisplaysUpdated, 0);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(g_DisplaysUpdated, 1);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(g_DisplaysUpdated, 1);
    // The message is evaluated on failure alone, when the list has an entry, so front() is not
    // called on an empty list.
    EXPECT_TRUE(g_Logs.empty()) << g_Logs.front();

    // The shell's handles become the list, main screen first; an empty list keeps the placeholder.
    int screens[2] = {};
    // The addresses of two local integers serve as distinct non-null handles; the test compares
    // them and does not read through them.
    void* handles[2] = {&screens[0], &screens[1]};
    auto* array =
        scripthost::NewArrayOf<scripthost::corlib::IntPtr>(&scripthost::ClassOf<scripthost::corlib::IntPtr>(), 2);
    (*array)[0].value = handles[0];
    (*array)[1].value = handles[1];
    ZorvaEngine::Display::RecreateDisplayList(array);
    ASSERT_EQ(ZorvaEngine::Display::get_displays()->GetLength(), 2);
    EXPECT_EQ((*ZorvaEngine::Display::get_displays())[1]->nativeDisplay, handles[1]);
    EXPECT_EQ(ZorvaEngine::Display::get_main()->nativeDisplay, handles[0]);
    ZorvaEngine::Display::RecreateDisplayList(
        scripthost::NewArrayOf<scripthost::corlib::IntPtr>(&scripthost::ClassOf<scripthost::corlib::IntPtr>(), 0));
    ASSERT_EQ(ZorvaEngine::Display::get_displays()->GetLength(), 1);
    EXPECT_EQ(ZorvaEngine::Display::get_main(), (*ZorvaEngine::Display::get_displays())[0]);
    EXPECT_EQ(ZorvaEngine::Display::get_main()->nativeDisplay, nullptr);
}
TEST_F(StartedPlayerTest, ADeviceThatLostItsGLObjectsUploadsEveryTextureAgain)
{
    EXPECT_TRUE(IsSeamFilledByProduction("SetGfxTextureReloadFunction"));
    struct UploadCountingDevice : RecordingGfxDevice
    {
        void UploadTexture2D(TextureID texture, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int,
                             int) override
        {
            // Notes which texture was uploaded, because a reload covers other live textures too
            // and the test has to pick out its own.
            uploads.push_back(texture);
        }
        std::vector<TextureID> uploads;
    };
    // Remembers the device in place, or null if there is none, so that the end of the test can put
    // the same state back.
    GfxDevice* installed = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    UploadCountingDevice device;
    SetGfxDevice(&device);
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    ReloadGfxResources(device, kReloadTextures);
    // The device was installed before InitTexture, so the count of exactly one also shows that
    // creating the texture uploaded nothing and that the reload did not upload it twice.
    EXPECT_EQ(std::count(device.uploads.begin(), device.uploads.end(), texture->GetTextureID()), 1);
    // Destroyed while the device it was created on is still installed; the earlier device comes
    // back after that.
    DestroySingleObject(texture);
    SetGfxDevice(installed);
}

TEST_F(StartedPlayerTest, ACameraTextureTakesEachNewFrameInThePlayerLoopUntilStopped)
{
    EXPECT_TRUE(IsSeamFilledByProduction("PlayerServices.videoTextureUpdate"));
    struct FrameCountingDevice : RecordingGfxDevice
    {
        void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override
        {
            ++frameUploads;
        }
        int frameUploads = 0;
    };
    GfxDevice* installed = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    FrameCountingDevice device;
    SetGfxDevice(&device);
    // The fake capture devices are shared state, so they are cleared here and again at the end;
    // the one camera is added before Play so that the texture can find it.
    capture::ResetFakeCapture();
    capture::CaptureDevice::Description description;
    description.localizedName = "Camera";
    auto camera = capture::AddFakeDevice(description);
    auto* texture =
        static_cast<WebCamTexture*>(Object::Produce(WebCamTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->Play();
    auto waitForFrames = [&]
    {
        // Frames arrive through the output's own queue. Waiting for it makes sure the frame has
        // been delivered before the next loop run looks for it. Without a controller there is
        // nothing to wait for.
        if (MyAVController* controller = texture->GetController())
            controller->GetOutput()->GetQueue()->WaitUntilIdle();
    };
    // 6 by 3 pixels at 4 bytes each, 72 bytes in all, matching the size given with each send.
    const std::vector<uint8_t> frame(6 * 3 * 4, 0x80);

    ASSERT_TRUE(PlayerLoop()); // no frame yet
    EXPECT_EQ(device.frameUploads, 0);
    // The send gives 1 while the texture plays and 0 after Stop, which shows that the stopped
    // texture no longer receives frames at all.
    ASSERT_EQ(capture::SendFakeFrame(*camera, 6, 3, frame), 1);
    waitForFrames();
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(device.frameUploads, 1);
    ASSERT_TRUE(PlayerLoop()); // no new frame: no upload
    EXPECT_EQ(device.frameUploads, 1);
    capture::SendFakeFrame(*camera, 6, 3, frame);
    waitForFrames();
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(device.frameUploads, 2);

    texture->Stop();
    EXPECT_EQ(capture::SendFakeFrame(*camera, 6, 3, frame), 0);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(device.frameUploads, 2);
    DestroySingleObject(texture);
    // Runs what is still waiting on the main queue after the texture is destroyed, before the
    // fakes are cleared, so that no leftover work runs in a later test.
    capture::DispatchQueue::DrainMainQueue();
    capture::ResetFakeCapture();
    SetGfxDevice(installed);
}
} // namespace
