#include "Runtime/Serialize/Player/PlayerWiring.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraGUILayerHook.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxResourceReload.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingWindowOrigin.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/PhysicsMessageObjects.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/Mono/ScriptHeapScan.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/ScriptInterface/ObjectBindings.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/WWWCached.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Runtime/Serialize/FrameCounter.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLightmaps.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/NetworkWiring.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/Player/UserAuthorizationManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontHooks.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"

#include <cstring>
#include <map>

namespace
{
const ScriptCoreClassTable* CoreClasses()
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCoreClassTable() : nullptr;
}

// The core class table's method for a shell event (null while its class is missing).
ScriptingMethodPtr ShellEventMethod(const ScriptCoreClassTable& table, const char* className, const char* methodName)
{
    struct Entry
    {
        const char* className;
        const char* methodName;
        ScriptingMethodPtr method;
    };
    const Entry entries[] = {
        {"Display", "FireDisplaysUpdated", table.display_FireDisplaysUpdated},
        {"ADBannerView", "FireBannerWasClicked", table.adBannerView_FireBannerWasClicked},
        {"ADBannerView", "FireBannerWasLoaded", table.adBannerView_FireBannerWasLoaded},
        {"ADInterstitialAd", "FireInterstitialWasLoaded", table.adInterstitialAd_FireInterstitialWasLoaded},
    };
    for (const Entry& entry : entries)
        if (std::strcmp(entry.className, className) == 0 && std::strcmp(entry.methodName, methodName) == 0)
            return entry.method;
    return nullptr;
}

// A raised shell flag calls its static script method; an exception is logged by the invocation.
void InvokeShellEventInScripts(const char* className, const char* methodName)
{
    const ScriptCoreClassTable* table = CoreClasses();
    ScriptingMethodPtr method = table != nullptr ? ShellEventMethod(*table, className, methodName) : nullptr;
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.InvokeNoExceptionOut();
}

// After a font texture was rebuilt: the font's script object (made when it has none) hears of it through
// Font.InvokeFontTextureRebuildCallback_Internal().
void InvokeFontTextureRebuildCallbackInScripts(Font& font)
{
    const ScriptCoreClassTable* table = CoreClasses();
    if (table == nullptr || table->font_InvokeFontTextureRebuildCallback_Internal == nullptr)
        return;
    ScriptingObjectPtr object = GetOrCreateScriptingObject(&font);
    if (object == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(table->font_InvokeFontTextureRebuildCallback_Internal);
    invocation.object = object;
    invocation.InvokeNoExceptionOut();
}

// The behaviours' mouse messages: SendMouseEvents.DoSendMouseEvents(mouseUsed, value).
void SendMouseEventsInScripts(bool guiFlag, int value)
{
    const ScriptCoreClassTable* table = CoreClasses();
    if (table == nullptr || table->sendMouseEvents_DoSendMouseEvents == nullptr)
        return;
    ScriptingInvocation invocation(table->sendMouseEvents_DoSendMouseEvents);
    invocation.AddInt(guiFlag ? 1 : 0);
    invocation.AddInt(value);
    invocation.InvokeNoExceptionOut();
}

// The immediate-mode GUI: the manager with the GUI state, its input step, its repaint and the flag the script
// mouse events read.
void CreateGUIManager()
{
    GUIManager::Create();
}

void DestroyGUIManager()
{
    GUIManager::Destroy();
}

void DispatchGUIInputEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->ProcessInputEvents();
}

void RepaintGUI()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

bool GUIMouseUsedLastPass()
{
    const GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr && manager->GetMouseUsedLastPass();
}

Component* UserAuthorizationDialog()
{
    return GetUserAuthorizationManager().GetDialog();
}

void ClearGUIEventQueue()
{
    GetGUIEventQueue().Clear();
}

// When the graphics start: the given font, or the built-in one for none (or anything but a font).
void SetDefaultGUIFont(Object* font)
{
    GUIStyle::SetDefaultFont(dynamic_cast<Font*>(font));
}

// The loading thread joins the script runtime's domain for its life, so the script fields it reads can run
// their constructors (a curve or gradient field gets its native value there, not an empty wrapper).
thread_local bool t_LoadingThreadAttached = false;

void AttachLoadingThreadToScripts()
{
    if (scripthost::Domain* domain = scripthost::GetRootDomain())
        t_LoadingThreadAttached = AttachScriptingThread(domain) != 0;
}

void DetachLoadingThreadFromScripts()
{
    if (t_LoadingThreadAttached)
        ReleaseScriptingThreadAttachment();
    t_LoadingThreadAttached = false;
}

void SetMouseInsideScreen(bool inside)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetMouseInsideScreen(inside);
}

void ReleaseCursor()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetAllowCursorLock(false);
        screen->ReleaseCursorState();
    }
}

void ResetCursorAndFullScreen()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetAllowCursorLock(false);
        screen->ResetCursorAndFullScreen();
    }
}

void FinishRendering()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().FinishRendering();
}

void InvalidateDeviceState()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().InvalidateState();
}

void WaitForBackgroundLoads()
{
    GetBackgroundLoadQueue().WaitUntilIdle();
}

// The audio module's per-step work (nothing while its slot is empty).
void AudioFixedUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdateAudio();
}

void AudioFrameUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->UpdateAudio();
}

void VideoTextureUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->UpdateVideoTextures();
}

AudioSessionSettings ReadAudioSessionSettings()
{
    AudioSessionSettings session;
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        session.overrideIPodMusic = settings->overrideIPodMusic;
        session.prepareIOSForRecording = settings->prepareIOSForRecording;
    }
    return session;
}

// The 2D physics module's two hooks (nothing while its interface is not published).
void Physics2DFixedStep()
{
    if (IPhysics2D* physics2D = GetIPhysics2D())
        physics2D->FixedStep2D();
}

void Physics2DAfterFixedSteps()
{
    if (IPhysics2D* physics2D = GetIPhysics2D())
        physics2D->AfterFixedSteps2D();
}

// A 2D collision message carries the module's contact report; each receiving behaviour gets a Collision2D.
ScriptingObjectPtr MakeCollision2DScriptObject(const MessageData& data)
{
    const auto* report = reinterpret_cast<const Collision2DReport*>(data.value);
    return report != nullptr ? CreateCollision2DScriptObject(*report) : nullptr;
}

// The render manager's steps; nothing before the graphics settings class has made it.
void RenderBeforeDrawingStep()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->BeforeDrawingStep();
}

void RenderTextureCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->DrawTextureCameras();
}

void RenderScreenCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->DrawScreenCameras();
}

// Early in the frame: the renderers marked dirty since the last frame (moved, re-bounded) refresh their nodes'
// bounds, once each.
void ApplyPendingRendererChanges()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RefreshStaleBounds();
}

// After the frame's cameras: OnBecameInvisible to the renderers no camera saw.
void ReportRenderersNoLongerSeen()
{
    if (RendererScene* scene = GetRendererScenePtr())
    {
        scene->ReportNoLongerSeen();
        scene->ClearIntermediateRenderers();
    }
}

void StoreWindowAreaInRenderManager(int x, int y, int width, int height)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->StoreWindowArea(
            Rectf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)));
}

const Matrix4x4f* ActiveCameraView()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    return camera != nullptr ? &camera->GetWorldToCameraMatrix() : nullptr;
}

// What a grab pass copies: the camera being rendered, its pixel size, the viewport and projection.
bool ActiveCameraForGrab(Lumaquill::GrabCameraInfo& out)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetPixelRect(false);
    out.width = static_cast<int>(rect.width + 0.5f);
    out.height = static_cast<int>(rect.height + 0.5f);
    const int* viewport = manager->ActiveViewportPixels();
    for (int i = 0; i < 4; ++i)
        out.viewport[i] = viewport[i];
    out.projection = camera->GetProjectionMatrix();
    out.hdr = camera->IsUsingHDR();
    return true;
}

// OnRenderObject through the behaviour runtime (pending start-up calls first, only while active).
void InvokeRenderObject(Behaviour& behaviour)
{
    if (MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&behaviour))
        script->RenderObject();
}

// Applying a quality level sets the LOD bias and maximum level on the LOD selection table while it exists.
class LodSelectionQualityTarget : public IQualityLODManager
{
  public:
    void SetLODBias(float bias) override
    {
        if (LodSelectionTable* table = GetLodSelectionTablePtr())
            table->SetLODBias(bias);
    }
    void SetMaximumLODLevel(int level) override
    {
        if (LodSelectionTable* table = GetLodSelectionTablePtr())
            table->SetMaximumLODLevel(level < 0 ? 0u : static_cast<uint32_t>(level));
    }
};

bool g_ShellEventInvokerInstalled = false;
// Behaviours with OnRenderObject join the render manager's list (nothing before the render manager exists).
void JoinRenderObjectList(BehaviourListNode& node)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddRenderObjectScript(node);
}

// OnRenderImage calls of the camera's effect chain.
void InvokeRenderImage(Object* target, RenderTexture* source, RenderTexture* destination)
{
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(target))
        behaviour->RenderImage(source, destination);
}

// Behaviours with OnRenderImage join (and leave) the effect chain of the camera on their game object; the
// method's attributes choose the opaque stage and the switch to low dynamic range.
void JoinImageEffect(MonoBehaviour& behaviour, bool attach)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    Camera* camera =
        gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentDerivedFrom(Camera::kClassID)) : nullptr;
    if (camera == nullptr)
        return;
    camera->DetachPostEffect(&behaviour, &InvokeRenderImage);
    if (!attach)
        return;
    EffectEntry entry;
    entry.target = &behaviour;
    entry.callback = &InvokeRenderImage;
    const ScriptingMethodPtr method = behaviour.GetMethod(kSlotRenderImage);
    if (const ScriptCoreClassTable* table = CoreClasses(); table != nullptr && method != nullptr)
    {
        entry.opaqueStage = ScriptingMethodHasAttribute(method, table->imageEffectOpaque) ? 1 : 0;
        entry.convertsToLDR = ScriptingMethodHasAttribute(method, table->imageEffectTransformsToLDR) ? 1 : 0;
    }
    camera->AttachPostEffect(entry);
}

// The cameras' view of the player and quality settings (the player's runtime rendering path and the current
// quality level's anti-aliasing).
CameraRenderingSettings ReadCameraRenderingSettings()
{
    CameraRenderingSettings settings;
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
        settings.playerRenderingPath = player->GetRuntimeRenderingPath();
    if (const QualitySettings* quality = GetQualitySettingsPtr())
    {
        settings.antiAliasing = quality->GetCurrent().antiAliasing;
        settings.softParticles = quality->GetCurrent().softParticles;
        settings.shadowResolution = quality->GetCurrent().shadowResolution;
        settings.pixelLightCount = quality->GetCurrent().pixelLightCount;
        settings.shadowDistance = quality->GetCurrent().shadowDistance;
        settings.softVegetation = quality->GetCurrent().softVegetation;
        settings.shadows = quality->GetCurrent().shadows;
        settings.shadowProjection = quality->GetCurrent().shadowProjection;
        settings.shadowCascades = quality->GetCurrent().shadowCascades;
        settings.blendWeights = quality->GetCurrent().blendWeights;
    }
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
        settings.gpuSkinning = player->gpuSkinning;
    return settings;
}
} // namespace

void InstallPlayerWiring()
{
    // Mesh renderers read the build settings' dynamic batching switch at every batched draw.
    SetDynamicBatchingQuery(
        []()
        {
            const BuildSettings* settings = GetBuildSettings();
            return settings == nullptr || settings->enableDynamicBatching;
        });
    MarkSeamFilledByProduction("SetDynamicBatchingQuery");
    // The device's CPU skin jobs deform their meshes on the processor.
    SetCpuSkinningFunction(&DeformSkinnedMeshJob);
    MarkSeamFilledByProduction("SetCpuSkinningFunction");
    // Particle systems share the current quality level's world-collision raycasts out every frame.
    ParticleSystem::SetRaycastBudgetQuery(
        []()
        {
            const QualitySettings* quality = GetQualitySettingsPtr();
            return quality != nullptr && quality->GetQualitySettingsCount() > 0
                       ? static_cast<int>(quality->GetCurrent().particleRaycastBudget)
                       : QualitySetting().particleRaycastBudget;
        });
    MarkSeamFilledByProduction("SetParticleRaycastBudgetQuery");
    InstallNetworkWiring();
    EngineSubsystemHooks& engine = GetEngineSubsystemHooks();
    FillSeamIfEmpty(engine.initializeShaderLanguage, &Lumaquill::ShaderLanguage::Initialize,
                    "EngineSubsystemHooks.initializeShaderLanguage");
    FillSeamIfEmpty(engine.shutdownShaderLanguage, &Lumaquill::ShaderLanguage::Shutdown,
                    "EngineSubsystemHooks.shutdownShaderLanguage");
    FillSeamIfEmpty(engine.forgetGrabPassTextures, &Lumaquill::ForgetGrabTextures,
                    "EngineSubsystemHooks.forgetGrabPassTextures");
    FillSeamIfEmpty(engine.finishRendering, &FinishRendering, "EngineSubsystemHooks.finishRendering");
    FillSeamIfEmpty(engine.keepErrorShader, &Shader::KeepErrorShader, "EngineSubsystemHooks.keepErrorShader");
    FillSeamIfEmpty(engine.releaseErrorShader, &Shader::ReleaseErrorShader, "EngineSubsystemHooks.releaseErrorShader");
    FillSeamIfEmpty(engine.createRenderTexturePool, &CreateTempRenderTexturePool,
                    "EngineSubsystemHooks.createRenderTexturePool");
    FillSeamIfEmpty(engine.releaseAllRenderTextures, &RenderTexture::ReleaseAll,
                    "EngineSubsystemHooks.releaseAllRenderTextures");
    FillSeamIfEmpty(engine.destroyRenderTexturePool, &DestroyTempRenderTexturePool,
                    "EngineSubsystemHooks.destroyRenderTexturePool");

    TextureFormatServices& textureFormats = GetTextureFormatServices();
    FillTextureFormatServices(textureFormats);
    for (const char* entry : kTextureFormatServicesEntries)
        MarkSeamFilledByProduction(entry);

    PlayerServices& services = GetPlayerServices();
    FillSeamIfEmpty(services.setMouseInsideScreen, &SetMouseInsideScreen, "PlayerServices.setMouseInsideScreen");
    FillSeamIfEmpty(services.clearGUIEventQueue, &ClearGUIEventQueue, "PlayerServices.clearGUIEventQueue");
    FillSeamIfEmpty(engine.createGUIManager, &CreateGUIManager, "EngineSubsystemHooks.createGUIManager");
    FillSeamIfEmpty(engine.destroyGUIManager, &DestroyGUIManager, "EngineSubsystemHooks.destroyGUIManager");
    FillSeamIfEmpty(services.dispatchGUIInputEvents, &DispatchGUIInputEvents, "PlayerServices.dispatchGUIInputEvents");
    FillSeamIfEmpty(services.repaintGUI, &RepaintGUI, "PlayerServices.repaintGUI");
    FillSeamIfEmpty(services.guiMouseEventsFlag, &GUIMouseUsedLastPass, "PlayerServices.guiMouseEventsFlag");
    FillSeamIfEmpty(GetGUIManagerHooks().authorizationDialog, &UserAuthorizationDialog,
                    "GUIManagerHooks.authorizationDialog");
    InstallBehaviourGUIHooks();
    InstallGUIWindowHooks();
    FillSeamIfEmpty(services.invalidateDeviceState, &InvalidateDeviceState, "PlayerServices.invalidateDeviceState");
    FillSeamIfEmpty(services.drainNativePluginMessages, &DispatchPluginMessages,
                    "PlayerServices.drainNativePluginMessages");
    FillSeamIfEmpty(services.audioFixedUpdate, &AudioFixedUpdate, "PlayerServices.audioFixedUpdate");
    FillSeamIfEmpty(services.audioFrameUpdate, &AudioFrameUpdate, "PlayerServices.audioFrameUpdate");
    FillSeamIfEmpty(services.videoTextureUpdate, &VideoTextureUpdate, "PlayerServices.videoTextureUpdate");
    FillSeamIfEmpty(services.updateWebStreams, &UpdateAllWebStreams, "PlayerServices.updateWebStreams");
    FillSeamIfEmpty(services.applyPendingRendererChanges, &ApplyPendingRendererChanges,
                    "PlayerServices.applyPendingRendererChanges");
    FillSeamIfEmpty(services.renderPreRenderStep, &RenderBeforeDrawingStep, "PlayerServices.renderPreRenderStep");
    FillSeamIfEmpty(services.updateSkinnedMeshes, &SkinnedMeshRenderer::UpdateAllSkinnedMeshesMainPass,
                    "PlayerServices.updateSkinnedMeshes");
    FillSeamIfEmpty(GetRenderManagerSceneSteps().processPendingSceneUpdates, &ProcessPendingSceneUpdates,
                    "RenderManagerSceneSteps.processPendingSceneUpdates");
    FillSeamIfEmpty(services.renderOffscreenCameras, &RenderTextureCameras, "PlayerServices.renderOffscreenCameras");
    FillSeamIfEmpty(services.renderOnscreenCameras, &RenderScreenCameras, "PlayerServices.renderOnscreenCameras");
    FillSeamIfEmpty(services.uploadFinishedTextures, &Texture2D::UploadQueuedTextures,
                    "PlayerServices.uploadFinishedTextures");
    // The procedural work queue exists only while procedural materials do; each hook skips when it is absent.
    FillSeamIfEmpty(services.proceduralTextureTick, &UpdateSubstanceWorkQueue, "PlayerServices.proceduralTextureTick");
    FillSeamIfEmpty(services.proceduralTextureTickIfIdle, &UpdateSubstanceWorkQueueIfBusy,
                    "PlayerServices.proceduralTextureTickIfIdle");
    FillSeamIfEmpty(services.proceduralTextureCountLoadingJob, &SubstanceWorkQueuePreloadStep,
                    "PlayerServices.proceduralTextureCountLoadingJob");
    FillSeamIfEmpty(services.clearRendererFrameList, &ReportRenderersNoLongerSeen,
                    "PlayerServices.clearRendererFrameList");
    FillSeamIfEmpty(services.incrementFontFrame, &FrameCounter::Increment, "PlayerServices.incrementFontFrame");
    FillSeamIfEmpty(services.shaderFrameCleanup, &Shader::ApplyPendingErrorShaders,
                    "PlayerServices.shaderFrameCleanup");
    // The particle systems start their jobs after the animations, finish them before any camera renders and
    // retire the systems that have stopped after LateUpdate.
    FillSeamIfEmpty(services.particleSystemsBeginUpdate, &ParticleSystem::BeginUpdateAll,
                    "PlayerServices.particleSystemsBeginUpdate");
    FillSeamIfEmpty(services.particleSystemsEndUpdate, &ParticleSystem::EndUpdateAll,
                    "PlayerServices.particleSystemsEndUpdate");
    FillSeamIfEmpty(GetRenderManagerSceneSteps().finishParticleUpdate, &ParticleSystem::FinishPendingUpdates,
                    "RenderManagerSceneSteps.finishParticleUpdate");
    // The older particle emitters (and their animators) after the audio update.
    FillSeamIfEmpty(services.particleEmittersUpdate, &ParticleEmitter::UpdateAll,
                    "PlayerServices.particleEmittersUpdate");
    FillSeamIfEmpty(services.releaseTemporaryRenderTextures, &UpdateTempRenderTexturePool,
                    "PlayerServices.releaseTemporaryRenderTextures");
    // The level clean-up's full collection of the script heap: the old scene's script objects are garbage now.
    FillSeamIfEmpty(services.collectScriptGarbage, &scripthost::Heap::Collect, "PlayerServices.collectScriptGarbage");
    FillSeamIfEmpty(services.attachLoadingThread, &AttachLoadingThreadToScripts, "PlayerServices.attachLoadingThread");
    FillSeamIfEmpty(services.detachLoadingThread, &DetachLoadingThreadFromScripts,
                    "PlayerServices.detachLoadingThread");
    // Filled now, counted as filled once the script class exists (MarkScriptBackedSeams).
    if (services.sendMouseEvents == nullptr)
        services.sendMouseEvents = &SendMouseEventsInScripts;
    FontHooks& fontHooks = GetFontHooks();
    if (fontHooks.invokeTextureRebuildCallback == nullptr)
        fontHooks.invokeTextureRebuildCallback = &InvokeFontTextureRebuildCallbackInScripts;
    // Text: the cache's frame clean-up (and its full clearing at the clean-up passes), its clearing after a font
    // texture rebuild, and the rebuild of every text mesh.
    FillSeamIfEmpty(services.releaseTextGeneratorEntries, &TextMeshCache::Cleanup,
                    "PlayerServices.releaseTextGeneratorEntries");
    FillSeamIfEmpty(fontHooks.clearTextMeshCache, &TextMeshCache::FreeAllEntries, "FontHooks.clearTextMeshCache");
    FillSeamIfEmpty(fontHooks.refreshAllTextMeshes, &TextMesh::RefreshAll, "FontHooks.refreshAllTextMeshes");
    // A camera's render ends with the GUI layer on its game object.
    SetCameraGUILayerDraw(&RenderCameraGUILayer);
    MarkSeamFilledByProduction("SetCameraGUILayerDraw");

    ModuleHookTable& hooks = GetModuleHookTable();
    FillSeamIfEmpty(hooks.physics2DFixedStep, &Physics2DFixedStep, "ModuleHookTable.physics2DFixedStep");
    FillSeamIfEmpty(hooks.physics2DAfterFixedSteps, &Physics2DAfterFixedSteps,
                    "ModuleHookTable.physics2DAfterFixedSteps");
    // The navigation manager's frame step (the manager is made by the navigation settings class's initialisation;
    // the step does nothing while no mesh is loaded).
    FillSeamIfEmpty(hooks.navigationUpdate, &NavMeshManagerFrameStep, "ModuleHookTable.navigationUpdate");

    PlayerShellServices& shell = GetPlayerShellServices();
    FillSeamIfEmpty(shell.releaseCursor, &ReleaseCursor, "PlayerShellServices.releaseCursor");
    FillSeamIfEmpty(shell.resetCursorAndFullScreen, &ResetCursorAndFullScreen,
                    "PlayerShellServices.resetCursorAndFullScreen");
    FillSeamIfEmpty(shell.resetTouches, &ShutdownTouches, "PlayerShellServices.resetTouches");
    FillSeamIfEmpty(shell.cleanupScriptRuntime, &CleanupScriptHost, "PlayerShellServices.cleanupScriptRuntime");
    FillSeamIfEmpty(shell.setDefaultGUIFont, &SetDefaultGUIFont, "PlayerShellServices.setDefaultGUIFont");

    // The `Set...` hooks keep no readable slot of their own, so they are filled unconditionally; tests
    // install their doubles after the start.
    // Scripts' DontDestroyOnLoad reaches the level loader's survivor list through this recorder.
    ZorvaEngine::SetKeepAcrossLevelLoadsFunction(&DontDestroyOnLoad);
    MarkSeamFilledByProduction("SetKeepAcrossLevelLoadsFunction");
    SetUnusedAssetScriptHooks(&CollectInstanceIDsWrappedByLiveScripts, &ReleaseScriptComponentInstance);
    MarkSeamFilledByProduction("SetUnusedAssetScriptHooks");
    SetBackgroundLoadWait(&WaitForBackgroundLoads);
    MarkSeamFilledByProduction("SetBackgroundLoadWait");
    // Particle systems sharing a pass draw their quads through one chunk.
    SetBatchDrawFunction(ParticleSystemRenderer::kRendererKind, &ParticleSystemRenderer::RenderMultiple);
    MarkSeamFilledByProduction("SetBatchDrawFunction");
    // A level loaded on top of the scene merges its lightmaps into the scene's and shifts its renderers' indices.
    SetLevelLightmaps(&GetEngineLevelLightmaps());
    MarkSeamFilledByProduction("SetLevelLightmaps");
    // Unloading a bundle finds its files through the bundle.
    InstallAssetBundleFiles();
    MarkSeamFilledByProduction("SetAssetBundleFiles");
    // Downloads served from the bundle cache hand out their bundle through the cached download object.
    SetCachedDownloadBundleFunction(&GetCachedDownloadAssetBundle);
    MarkSeamFilledByProduction("SetCachedDownloadBundleFunction");
    // The 3D physics: the step hooks (each returns at once while no kit runs), the ray-cast service as IRaycast
    // and the module as IPhysics.
    FillSeamIfEmpty(hooks.physicsFixedStep, &PhysicsFixedStep, "ModuleHookTable.physicsFixedStep");
    FillSeamIfEmpty(hooks.physicsAfterFixedSteps, &PhysicsAfterFixedSteps, "ModuleHookTable.physicsAfterFixedSteps");
    FillSeamIfEmpty(hooks.physicsWhileTimeStandsStill, &PhysicsWhileTimeStandsStill,
                    "ModuleHookTable.physicsWhileTimeStandsStill");
    FillSeamIfEmpty(hooks.physicsBeforeFirstFixedStep, &PhysicsBeforeFirstFixedStep,
                    "ModuleHookTable.physicsBeforeFirstFixedStep");
    // The cloth scenes: skinned cloth simulated in jobs once per frame and read back into its renderers.
    FillSeamIfEmpty(hooks.physicsFrameUpdate, &StepCloth, "ModuleHookTable.physicsFrameUpdate");
    InstallPhysicsInterfaces();
    // The audio module: the player loop, the engine pause and the script components reach audio through it.
    InstallAudioModule();
    MarkSeamFilledByProduction("SetIAudio");
    SetCollision2DScriptObjectFactory(&MakeCollision2DScriptObject);
    MarkSeamFilledByProduction("SetCollision2DScriptObjectFactory");
    SetAudioSessionSettingsFunction(&ReadAudioSessionSettings);
    MarkSeamFilledByProduction("SetAudioSessionSettingsFunction");
    SetShellEventInvoker(&InvokeShellEventInScripts);
    g_ShellEventInvokerInstalled = true;
    // The device set-up and the screen manager report the drawable's size to the render manager; mesh
    // drawing draws from the camera being rendered.
    SetWindowAreaReceiver(&StoreWindowAreaInRenderManager);
    MarkSeamFilledByProduction("SetWindowAreaReceiver");
    SetCurrentCameraViewQuery(&ActiveCameraView);
    MarkSeamFilledByProduction("SetCurrentCameraViewQuery");
    Lumaquill::SetGrabCameraQuery(&ActiveCameraForGrab);
    MarkSeamFilledByProduction("SetGrabCameraQuery");
    // Texture read-backs from the screen start at the render manager's window origin.
    SetRenderingWindowOriginQuery(
        [](int& x, int& y)
        {
            const Rectf& area = GetRenderManager().WindowArea();
            x = static_cast<int>(area.x);
            y = static_cast<int>(area.y);
        });
    MarkSeamFilledByProduction("SetRenderingWindowOriginQuery");
    // Render textures take the screen's window as the back buffer's viewport, and relative temporary sizes
    // from the camera being rendered.
    RenderTextureCameraQueries renderTextureQueries;
    renderTextureQueries.screenWindowRect = [](int rect[4])
    {
        const Rectf& area = GetRenderManager().WindowArea();
        rect[0] = static_cast<int>(area.x);
        rect[1] = static_cast<int>(area.y);
        rect[2] = static_cast<int>(area.width);
        rect[3] = static_cast<int>(area.height);
    };
    renderTextureQueries.currentCameraPixelRect = [](int rect[4])
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
        if (camera == nullptr)
            return false;
        const Rectf pixels = camera->GetPixelRect(false);
        rect[0] = static_cast<int>(pixels.x);
        rect[1] = static_cast<int>(pixels.y);
        rect[2] = static_cast<int>(pixels.width);
        rect[3] = static_cast<int>(pixels.height);
        return true;
    };
    SetRenderTextureCameraQueries(renderTextureQueries);
    MarkSeamFilledByProduction("SetRenderTextureCameraQueries");
    // ... and every render texture gives its surfaces up.
    SetGfxRenderTextureReloadFunction(&RenderTexture::ReleaseAll);
    MarkSeamFilledByProduction("SetGfxRenderTextureReloadFunction");
    // A device that lost its GL objects uploads every texture again.
    SetGfxTextureReloadFunction([] { Texture::ReloadAll(true, true); });
    MarkSeamFilledByProduction("SetGfxTextureReloadFunction");
    // ... and parses every shader again.
    SetGfxShaderReloadFunction(&Shader::ReparseAllShaders);
    MarkSeamFilledByProduction("SetGfxShaderReloadFunction");
    RenderManager::SetRenderObjectInvoker(&InvokeRenderObject);
    MarkSeamFilledByProduction("RenderManager::SetRenderObjectInvoker");
    static LodSelectionQualityTarget s_LodQualityTarget;
    SetQualityLODManager(&s_LodQualityTarget);
    MarkSeamFilledByProduction("SetQualityLODManager");
    SetCameraRenderingSettingsQuery(&ReadCameraRenderingSettings);
    MarkSeamFilledByProduction("SetCameraRenderingSettingsQuery");
    SetRenderObjectListHook(&JoinRenderObjectList);
    MarkSeamFilledByProduction("SetRenderObjectListHook");
    SetImageEffectHook(&JoinImageEffect);
    MarkSeamFilledByProduction("SetImageEffectHook");
}

void MarkScriptBackedSeams()
{
    const ScriptCoreClassTable* table = CoreClasses();
    if (table == nullptr)
        return;
    if (g_ShellEventInvokerInstalled && table->display_FireDisplaysUpdated != nullptr)
        MarkSeamFilledByProduction("SetShellEventInvoker");
    if (GetFontHooks().invokeTextureRebuildCallback == &InvokeFontTextureRebuildCallbackInScripts &&
        table->font_InvokeFontTextureRebuildCallback_Internal != nullptr)
        MarkSeamFilledByProduction("FontHooks.invokeTextureRebuildCallback");
    if (GetPlayerServices().sendMouseEvents == &SendMouseEventsInScripts &&
        table->sendMouseEvents_DoSendMouseEvents != nullptr)
        MarkSeamFilledByProduction("PlayerServices.sendMouseEvents");
}
