#include "Runtime/Serialize/Player/ApplicationBindings.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformPaths.h"
#include "Runtime/Input/SystemInfo.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ObjectBindings.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/AsyncCachedZorvaWebStream.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/ScreenAndQualityBindings.h"
#include "Runtime/Serialize/Player/ScreenshotBindings.h"
#include "Runtime/Serialize/Player/UserAuthorizationManager.h"
#include "Runtime/Serialize/Player/WWWCachedBindings.h"

#include <cstdlib>

namespace ZorvaEngine
{
namespace
{
constexpr int32_t kRuntimePlatform = 8;
constexpr uint32_t kModeExternalCall = 0x4;
ProcessAbortFunction g_Abort = &std::abort;

core::string Text(ScriptingStringPtr string)
{
    return MakeStdStringFromScriptingString(string);
}

ScriptingStringPtr NewText(const core::string& text)
{
    return CreateScriptingStringFromStdString(text);
}

// --- Levels ------------------------------------------------------------------------------------------------------

ScriptingObjectPtr Application_CUSTOM_LoadLevelAsync(ScriptingStringPtr name, int32_t index, bool additive,
                                                     bool mustCompleteNextFrame)
{
    core::string levelPath;
    core::string sharedAssetsPath;
    int resolvedIndex = -1;
    if (!ResolveLevelFiles(Text(name), index, levelPath, sharedAssetsPath, resolvedIndex))
        return nullptr;
    PreloadLevelOperation* operation =
        LoadLevel(levelPath, sharedAssetsPath, resolvedIndex, additive ? kLoadLevelAdditive : kLoadLevelReplace,
                  mustCompleteNextFrame);
    return WrapAsyncOperation(operation);
}

int32_t Application_Get_Custom_PropLoadedLevel()
{
    return GetLoadedLevelIndex();
}
ScriptingStringPtr Application_Get_Custom_PropLoadedLevelName()
{
    return NewText(GetLoadedLevelName());
}
bool Application_Get_Custom_PropIsLoadingLevel()
{
    return IsLoadingLevel();
}
int32_t Application_Get_Custom_PropLevelCount()
{
    return GetLevelCount();
}
float Application_CUSTOM_GetStreamProgressForLevelByName(ScriptingStringPtr)
{
    return 1.0f;
}
float Application_CUSTOM_GetStreamProgressForLevel(int32_t index)
{
    return index >= 0 && index < GetLevelCount() ? 1.0f : 0.0f;
}
int32_t Application_Get_Custom_PropStreamedBytes()
{
    return 0;
}
bool Application_CUSTOM_CanStreamedLevelBeLoadedByName(ScriptingStringPtr levelName)
{
    const core::string name = Text(levelName);
    const BuildSettings* build = GetBuildSettings();
    if (build != nullptr && build->GetLevelIndexByName(name) >= 0)
        return true;
    return CanLoadLevelFromBundle(name);
}
bool Application_CUSTOM_CanStreamedLevelBeLoaded(int32_t index)
{
    return index >= 0 && index < GetLevelCount();
}
int32_t Application_Get_Custom_PropBackgroundLoadingPriority()
{
    return GetBackgroundLoadQueue().GetLoadingPriority();
}
void Application_Set_Custom_PropBackgroundLoadingPriority(int32_t value)
{
    GetBackgroundLoadQueue().SetLoadingPriority(value);
}

// --- Application state and platform -------------------------------------------------------------------------------

void Application_CUSTOM_Quit()
{
    GetInputManager().SetShouldQuit(true);
}
void Application_CUSTOM_CancelQuit()
{
    GetInputManager().SetShouldQuit(false);
}
bool Application_Get_Custom_PropIsPlaying()
{
    return true;
}
bool Application_Get_Custom_PropIsEditor()
{
    return false;
}
bool Application_Get_Custom_PropIsWebPlayer()
{
    return kRuntimePlatform == 3 || kRuntimePlatform == 5;
}
int32_t Application_Get_Custom_PropPlatform()
{
    return kRuntimePlatform;
}
bool Application_Get_Custom_PropRunInBackground()
{
    return GetRunInBackground();
}
void Application_Set_Custom_PropRunInBackground(bool value)
{
    SetRunInBackground(value);
}
int32_t Application_Get_Custom_PropTargetFrameRate()
{
    return GetTargetFrameRate();
}
void Application_Set_Custom_PropTargetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}
int32_t Application_Get_Custom_PropSystemLanguage()
{
    return GetSystemLanguage();
}
int32_t Application_Get_Custom_PropInternetReachability()
{
    return GetInternetReachability();
}
ScriptingStringPtr Application_Get_Custom_PropZorvaVersion()
{
    return NewText(GetEngineReleaseNumber());
}
int32_t Application_CUSTOM_GetBuildZorvaVersion()
{
    const BuildSettings* build = GetBuildSettings();
    return build != nullptr ? static_cast<int32_t>(build->GetVersionNumber()) : 0;
}
int32_t Application_CUSTOM_GetNumericZorvaVersion(ScriptingStringPtr version)
{
    return static_cast<int32_t>(VersionStringToNumber(Text(version)));
}
bool Application_Get_Custom_PropWebSecurityEnabled()
{
    return false;
}
ScriptingStringPtr Application_Get_Custom_PropWebSecurityHostUrl()
{
    return NewText(core::string());
}
void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    const core::string text = Text(url);
    if (GetPlayerShellServices().openURL != nullptr)
        GetPlayerShellServices().openURL(text.c_str());
}
void Application_CUSTOM_CommitSuicide(int32_t mode)
{
    switch (mode)
    {
    case 0:
        // Asked for as a null dereference; ended soundly, as the abnormal termination it stands for.
        PrintConsoleLine("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        g_Abort();
        break;
    case 1:
        ReportMessage("Intentionally caused fatal error", 0, "", 0, kModeFatal);
        break;
    case 2:
        g_Abort();
        break;
    default:
        break;
    }
}

// --- Folders and web-page values -------------------------------------------------------------------------------------

ScriptingStringPtr Application_Get_Custom_PropDataPath()
{
    return NewText(GetDataPath());
}
ScriptingStringPtr Application_Get_Custom_PropStreamingAssetsPath()
{
    return NewText(GetStreamingAssetsPath());
}
ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return NewText(GetPersistentDataPath());
}
ScriptingStringPtr Application_Get_Custom_PropTemporaryCachePath()
{
    return NewText(GetTemporaryCachePath());
}
// The web-page texts: the player settings of this build store none, so both are empty.
ScriptingStringPtr Application_Get_Custom_PropSrcValue()
{
    return NewText(core::string());
}
ScriptingStringPtr Application_Get_Custom_PropAbsoluteURL()
{
    return NewText(core::string());
}

// --- Log, external calls and user authorisation
// ------------------------------------------------------------------------

void Application_CUSTOM_SetLogCallbackDefined(bool defined, bool threaded)
{
    SetLogCallback(defined ? &ScriptLogCallbackHandler : nullptr, threaded);
}
void Application_CUSTOM_Internal_ExternalCall(ScriptingStringPtr script)
{
    const core::string text = "External Call: " + Text(script);
    ReportMessage(text.c_str(), 0, "", 0, kModeExternalCall);
}
ScriptingObjectPtr Application_CUSTOM_RequestUserAuthorization(int32_t mode)
{
    return WrapAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
}
bool Application_CUSTOM_HasUserAuthorization(int32_t mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}
void Application_CUSTOM_ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply, remember);
}
int32_t Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetRequestMode();
}

// --- Asset bundles and the unused-asset pass
// ---------------------------------------------------------------------------

ScriptingObjectPtr AssetBundle_CUSTOM_Load(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    RaiseNullReferenceIfNull(type);
    ::AssetBundle& bundle = *ScriptingObjectToObjectOrRaise<::AssetBundle>(self);
    return bundle.Load(Text(name), scripthost::GetClassFromTypeObject(type));
}

void AssetBundle_CUSTOM_Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects)
{
    ::AssetBundle& bundle = *ScriptingObjectToObjectOrRaise<::AssetBundle>(self);
    // Under the loading queue's integration lock (taken by the unload itself).
    UnloadAssetBundleFiles(&bundle, unloadAllLoadedObjects);
}

// The operation of a request's script object; none raises "GetRef".
::AsyncOperation* OperationOf(ScriptingObjectPtr self)
{
    auto* object = dynamic_cast<ScriptAsyncOperationObject*>(self);
    if (object == nullptr || object->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return object->m_Ptr;
}

ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    auto* operation = dynamic_cast<AsyncCachedZorvaWebStream*>(OperationOf(self));
    const int instanceID = operation != nullptr ? operation->GetBundleInstanceID() : 0;
    return instanceID != 0 ? GetOrCreateScriptingObjectForInstanceID(instanceID) : nullptr;
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    // The operations that make bundles here run no compatibility check of their own: nothing to clear.
    OperationOf(self);
}

ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets()
{
    return WrapAsyncOperation(CreateUnloadUnusedAssetsOperation());
}

template <typename Function> void Register(const char* name, Function* function)
{
    RegisterInternalCall(name, ToInternalCallFunction(function));
}
} // namespace

ScriptingObjectPtr WrapAsyncOperation(::AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->GetCoreClassTable().asyncOperation : nullptr;
    ScriptingObjectPtr object = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    auto* wrapper = dynamic_cast<ScriptAsyncOperationObject*>(object);
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    wrapper->m_Ptr = operation;
    return object;
}

void ScriptLogCallbackHandler(const char* message, const char* stackTrace, LogType type)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    ScriptingMethodPtr method = manager->GetCoreClassTable().application_CallLogCallback;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.AddString(message != nullptr ? message : "");
    invocation.AddString(stackTrace != nullptr ? stackTrace : "");
    invocation.AddInt(type);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void SetCommitSuicideAbortFunction(ProcessAbortFunction function)
{
    g_Abort = function != nullptr ? function : &std::abort;
}
} // namespace ZorvaEngine

void RegisterPlayerInternalCalls()
{
    using namespace ZorvaEngine;
    RegisterScreenshotInternalCalls();
    RegisterScreenAndQualityInternalCalls();
    Register("ZorvaEngine.Application::LoadLevelAsync", &Application_CUSTOM_LoadLevelAsync);
    Register("ZorvaEngine.Application::get_loadedLevel", &Application_Get_Custom_PropLoadedLevel);
    Register("ZorvaEngine.Application::get_loadedLevelName", &Application_Get_Custom_PropLoadedLevelName);
    Register("ZorvaEngine.Application::get_isLoadingLevel", &Application_Get_Custom_PropIsLoadingLevel);
    Register("ZorvaEngine.Application::get_levelCount", &Application_Get_Custom_PropLevelCount);
    Register("ZorvaEngine.Application::GetStreamProgressForLevelByName",
             &Application_CUSTOM_GetStreamProgressForLevelByName);
    Register("ZorvaEngine.Application::GetStreamProgressForLevel", &Application_CUSTOM_GetStreamProgressForLevel);
    Register("ZorvaEngine.Application::get_streamedBytes", &Application_Get_Custom_PropStreamedBytes);
    Register("ZorvaEngine.Application::CanStreamedLevelBeLoadedByName",
             &Application_CUSTOM_CanStreamedLevelBeLoadedByName);
    Register("ZorvaEngine.Application::CanStreamedLevelBeLoaded", &Application_CUSTOM_CanStreamedLevelBeLoaded);
    Register("ZorvaEngine.Application::get_backgroundLoadingPriority",
             &Application_Get_Custom_PropBackgroundLoadingPriority);
    Register("ZorvaEngine.Application::set_backgroundLoadingPriority",
             &Application_Set_Custom_PropBackgroundLoadingPriority);
    // The same native as Object.DontDestroyOnLoad.
    Register("ZorvaEngine.Application::DontDestroyOnLoad", &Object_CUSTOM_DontDestroyOnLoad);
    Register("ZorvaEngine.Application::Quit", &Application_CUSTOM_Quit);
    Register("ZorvaEngine.Application::CancelQuit", &Application_CUSTOM_CancelQuit);
    Register("ZorvaEngine.Application::get_isPlaying", &Application_Get_Custom_PropIsPlaying);
    Register("ZorvaEngine.Application::get_isEditor", &Application_Get_Custom_PropIsEditor);
    Register("ZorvaEngine.Application::get_isWebPlayer", &Application_Get_Custom_PropIsWebPlayer);
    Register("ZorvaEngine.Application::get_platform", &Application_Get_Custom_PropPlatform);
    Register("ZorvaEngine.Application::get_runInBackground", &Application_Get_Custom_PropRunInBackground);
    Register("ZorvaEngine.Application::set_runInBackground", &Application_Set_Custom_PropRunInBackground);
    Register("ZorvaEngine.Application::get_targetFrameRate", &Application_Get_Custom_PropTargetFrameRate);
    Register("ZorvaEngine.Application::set_targetFrameRate", &Application_Set_Custom_PropTargetFrameRate);
    Register("ZorvaEngine.Application::get_systemLanguage", &Application_Get_Custom_PropSystemLanguage);
    Register("ZorvaEngine.Application::get_internetReachability", &Application_Get_Custom_PropInternetReachability);
    Register("ZorvaEngine.Application::get_zorvaVersion", &Application_Get_Custom_PropZorvaVersion);
    Register("ZorvaEngine.Application::GetBuildZorvaVersion", &Application_CUSTOM_GetBuildZorvaVersion);
    Register("ZorvaEngine.Application::GetNumericZorvaVersion", &Application_CUSTOM_GetNumericZorvaVersion);
    Register("ZorvaEngine.Application::get_webSecurityEnabled", &Application_Get_Custom_PropWebSecurityEnabled);
    Register("ZorvaEngine.Application::get_webSecurityHostUrl", &Application_Get_Custom_PropWebSecurityHostUrl);
    Register("ZorvaEngine.Application::OpenURL", &Application_CUSTOM_OpenURL);
    Register("ZorvaEngine.Application::CommitSuicide", &Application_CUSTOM_CommitSuicide);
    Register("ZorvaEngine.Application::get_dataPath", &Application_Get_Custom_PropDataPath);
    Register("ZorvaEngine.Application::get_streamingAssetsPath", &Application_Get_Custom_PropStreamingAssetsPath);
    Register("ZorvaEngine.Application::get_persistentDataPath", &Application_Get_Custom_PropPersistentDataPath);
    Register("ZorvaEngine.Application::get_temporaryCachePath", &Application_Get_Custom_PropTemporaryCachePath);
    Register("ZorvaEngine.Application::get_srcValue", &Application_Get_Custom_PropSrcValue);
    Register("ZorvaEngine.Application::get_absoluteURL", &Application_Get_Custom_PropAbsoluteURL);
    Register("ZorvaEngine.Application::SetLogCallbackDefined", &Application_CUSTOM_SetLogCallbackDefined);
    Register("ZorvaEngine.Application::Internal_ExternalCall", &Application_CUSTOM_Internal_ExternalCall);
    Register("ZorvaEngine.Application::RequestUserAuthorization", &Application_CUSTOM_RequestUserAuthorization);
    Register("ZorvaEngine.Application::HasUserAuthorization", &Application_CUSTOM_HasUserAuthorization);
    Register("ZorvaEngine.Application::ReplyToUserAuthorizationRequest",
             &Application_CUSTOM_ReplyToUserAuthorizationRequest);
    Register("ZorvaEngine.Application::GetUserAuthorizationRequestMode_Internal",
             &Application_CUSTOM_GetUserAuthorizationRequestMode_Internal);
    Register("ZorvaEngine.AssetBundle::Load", &AssetBundle_CUSTOM_Load);
    Register("ZorvaEngine.AssetBundle::Unload", &AssetBundle_CUSTOM_Unload);
    Register("ZorvaEngine.AssetBundleCreateRequest::get_assetBundle",
             &AssetBundleCreateRequest_Get_Custom_PropAssetBundle);
    Register("ZorvaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
             &AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks);
    Register("ZorvaEngine.Resources::UnloadUnusedAssets", &Resources_CUSTOM_UnloadUnusedAssets);
    RegisterWWWCachedInternalCalls();
}
