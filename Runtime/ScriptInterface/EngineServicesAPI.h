#pragma once
// The engine-services classes of the script API module: ZorvaEngine.Time, Random, PlayerPrefs (with its
// exception PreferenceStoreException), Application (with its log handler and LogType), the objects that a
// coroutine yields to wait (WaitForSeconds, WaitForFixedUpdate, WaitForEndOfFrame, AsyncOperation and its
// request subclasses), AssetBundle, Resources, SystemInfo and Profiler. Their members are the script side:
// bodies that fill in defaults and reach the engine through internal calls bound by name. Every member
// that reads a 32-bit float from a native goes through the host's float wrapper.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace ZorvaEngine
{
class Time
{
  public:
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedDeltaTime();
    static void set_fixedDeltaTime(float value);
    static float get_smoothDeltaTime();
    static float get_timeScale();
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Time>& c);
};

class Random
{
  public:
    static float get_value();
    // min * u + max * (1 - u): both ends reachable.
    static float Range(float min, float max);
    // [min, max) for min < max, (max, min] for min > max, min for min == max (without a step).
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static Vector3 get_onUnitSphere();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Random>& c);
};

// Thrown by the PlayerPrefs setters when the store refuses a write.
class PreferenceStoreException : public scripthost::Exception
{
    ZORVA_SCRIPT_CLASS(PreferenceStoreException, scripthost::Exception, "ZorvaEngine", "PreferenceStoreException")
  public:
    void Construct(ManagedString* message);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PreferenceStoreException>& c);
};

// The one message of every refused preference write.
inline constexpr const char* kPreferenceStoreFailedMessage = "Could not store preference value";

class PlayerPrefs
{
  public:
    static void SetInt(ManagedString* key, int32_t value);
    static void SetFloat(ManagedString* key, float value);
    static void SetString(ManagedString* key, ManagedString* value);
    static int32_t GetInt(ManagedString* key, int32_t defaultValue);
    static int32_t GetInt(ManagedString* key);
    static float GetFloat(ManagedString* key, float defaultValue);
    static float GetFloat(ManagedString* key);
    static ManagedString* GetString(ManagedString* key, ManagedString* defaultValue);
    static ManagedString* GetString(ManagedString* key);
    static bool HasKey(ManagedString* key);
    static void DeleteKey(ManagedString* key);
    static void DeleteAll();
    static void Save();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerPrefs>& c);
};

// ZorvaEngine.LogType, as the report call derives it from its mode bits.
enum class ScriptLogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// The log handler delegate (message, stack trace, type). A C++ handler is a function with a target object
// that the collector traces through the delegate.
class ApplicationLogCallback : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ApplicationLogCallback, scripthost::corlib::MulticastDelegate, "ZorvaEngine", "LogCallback")
  public:
    using Function = void (*)(ManagedObject* target, ManagedString* condition, ManagedString* stackTrace, int32_t type);
    static ApplicationLogCallback* Create(Function function, ManagedObject* target = nullptr);
    void Invoke(ManagedString* condition, ManagedString* stackTrace, int32_t type);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ApplicationLogCallback>& c);

    Function m_Function = nullptr;
    ManagedObject* m_Target = nullptr;
};

class AsyncOperation;

class Application
{
  public:
    // Levels.
    static void LoadLevel(int32_t index);
    static void LoadLevel(ManagedString* name);
    static AsyncOperation* LoadLevelAsync(int32_t index);
    static AsyncOperation* LoadLevelAsync(ManagedString* name);
    static AsyncOperation* LoadLevelAdditiveAsync(int32_t index);
    static AsyncOperation* LoadLevelAdditiveAsync(ManagedString* name);
    static void LoadLevelAdditive(int32_t index);
    static void LoadLevelAdditive(ManagedString* name);
    static AsyncOperation* LoadLevelAsync(ManagedString* name, int32_t index, bool additive,
                                          bool mustCompleteNextFrame);
    static int32_t get_loadedLevel();
    static ManagedString* get_loadedLevelName();
    static bool get_isLoadingLevel();
    static int32_t get_levelCount();
    static float GetStreamProgressForLevel(int32_t index);
    static float GetStreamProgressForLevel(ManagedString* name);
    static float GetStreamProgressForLevelByName(ManagedString* name);
    static int32_t get_streamedBytes();
    static bool CanStreamedLevelBeLoaded(int32_t index);
    static bool CanStreamedLevelBeLoaded(ManagedString* name);
    static bool CanStreamedLevelBeLoadedByName(ManagedString* name);
    static int32_t get_backgroundLoadingPriority();
    static void set_backgroundLoadingPriority(int32_t value);
    static void DontDestroyOnLoad(Object* target);

    // Application state and platform.
    static void Quit();
    static void CancelQuit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static bool get_isPlayer();
    static bool get_isWebPlayer();
    static int32_t get_platform();
    static bool get_runInBackground();
    static void set_runInBackground(bool value);
    static int32_t get_targetFrameRate();
    static void set_targetFrameRate(int32_t value);
    static int32_t get_systemLanguage();
    static int32_t get_internetReachability();
    static ManagedString* get_zorvaVersion();
    static int32_t GetBuildZorvaVersion();
    static int32_t GetNumericZorvaVersion(ManagedString* version);
    static bool get_webSecurityEnabled();
    static ManagedString* get_webSecurityHostUrl();
    static void CaptureScreenshot(ManagedString* fileName, int32_t superSize);
    static void CaptureScreenshot(ManagedString* fileName);
    static void OpenURL(ManagedString* url);
    static void CommitSuicide(int32_t mode);

    // Folders and web-page values.
    static ManagedString* get_dataPath();
    static ManagedString* get_streamingAssetsPath();
    static ManagedString* get_persistentDataPath();
    static ManagedString* get_temporaryCachePath();
    static ManagedString* get_srcValue();
    static ManagedString* get_absoluteURL();
    static ManagedString* get_absoluteUrl();

    // External calls.
    static ManagedString* ToExternalLiteral(ManagedObject* value);
    static ManagedString* BuildExternalCallText(ManagedString* functionName, scripthost::ArrayOf<ManagedObject*>* args);
    static void ExternalCall(ManagedString* functionName, scripthost::ArrayOf<ManagedObject*>* args);
    static void ExternalEval(ManagedString* script);
    static void Internal_ExternalCall(ManagedString* script);

    // The log handler.
    static void RegisterLogCallback(ApplicationLogCallback* handler);
    static void RegisterLogCallbackThreaded(ApplicationLogCallback* handler);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    static void CallLogCallback(ManagedString* logString, ManagedString* stackTrace, int32_t type);

    // User authorisation.
    static AsyncOperation* RequestUserAuthorization(int32_t mode);
    static bool HasUserAuthorization(int32_t mode);
    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    static void ReplyToUserAuthorizationRequest(bool reply);
    static int32_t GetUserAuthorizationRequestMode();
    static int32_t GetUserAuthorizationRequestMode_Internal();

    static void DeclareScriptMembers(scripthost::ClassBuilder<Application>& c);

    // The registered handler (null when none): a static field of the class.
    static ApplicationLogCallback* s_LogCallbackHandler;
};

// --- Wait objects and operations --------------------------------------------------------------------------------

class WaitForSeconds : public ScriptWaitForSecondsObject
{
    ZORVA_SCRIPT_CLASS(WaitForSeconds, scripthost::ManagedObject, "ZorvaEngine", "WaitForSeconds")
  public:
    void Construct(float seconds);
    // The C++ form of "new WaitForSeconds(seconds)".
    static WaitForSeconds* Create(float seconds);
    static void DeclareScriptMembers(scripthost::ClassBuilder<WaitForSeconds>& c);
};

class WaitForFixedUpdate : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WaitForFixedUpdate, scripthost::ManagedObject, "ZorvaEngine", "WaitForFixedUpdate")
  public:
    void Construct() {}
    static WaitForFixedUpdate* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<WaitForFixedUpdate>& c);
};

class WaitForEndOfFrame : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WaitForEndOfFrame, scripthost::ManagedObject, "ZorvaEngine", "WaitForEndOfFrame")
  public:
    void Construct() {}
    static WaitForEndOfFrame* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<WaitForEndOfFrame>& c);
};

// The script object of an engine operation: its only field is the operation (one reference held).
class AsyncOperation : public ScriptAsyncOperationObject
{
    ZORVA_SCRIPT_CLASS(AsyncOperation, scripthost::ManagedObject, "ZorvaEngine", "AsyncOperation")
  public:
    void Finalize();
    void InternalDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AsyncOperation>& c);
};

class AssetBundle;

class AssetBundleCreateRequest : public AsyncOperation
{
    ZORVA_SCRIPT_CLASS(AssetBundleCreateRequest, AsyncOperation, "ZorvaEngine", "AssetBundleCreateRequest")
  public:
    void Construct() {}
    AssetBundle* get_assetBundle();
    void DisableCompatibilityChecks();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetBundleCreateRequest>& c);
};

class AssetBundleRequest : public AsyncOperation
{
    ZORVA_SCRIPT_CLASS(AssetBundleRequest, AsyncOperation, "ZorvaEngine", "AssetBundleRequest")
  public:
    void Construct() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetBundleRequest>& c);

    ManagedObject* m_AssetBundle = nullptr;
    ManagedString* m_Path = nullptr;
    ManagedObject* m_Type = nullptr;
};

class ResourceRequest : public AsyncOperation
{
    ZORVA_SCRIPT_CLASS(ResourceRequest, AsyncOperation, "ZorvaEngine", "ResourceRequest")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ResourceRequest>& c);

    ManagedString* m_Path = nullptr;
    ManagedObject* m_Type = nullptr;
};

// --- Assets and engine queries -----------------------------------------------------------------------------------

class AssetBundle : public Object
{
    ZORVA_SCRIPT_CLASS(AssetBundle, Object, "ZorvaEngine", "AssetBundle")
  public:
    Object* Load(ManagedString* name, ManagedObject* type);
    Object* Load(ManagedString* name);
    void Unload(bool unloadAllLoadedObjects);
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetBundle>& c);
};

class Resources
{
  public:
    static Object* Load(ManagedString* path, ManagedObject* type);
    static Object* Load(ManagedString* path);
    static ManagedArray* FindObjectsOfTypeAll(ManagedObject* type);
    static void UnloadAsset(Object* assetToUnload);
    static AsyncOperation* UnloadUnusedAssets();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Resources>& c);
};

class SystemInfo
{
  public:
    static ManagedString* get_operatingSystem();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsShaderLevel();
    static ManagedString* get_deviceUniqueIdentifier();
    static int32_t get_maxTextureSize();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SystemInfo>& c);
};

class Profiler
{
  public:
    static int32_t GetRuntimeMemorySize(Object* o);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Profiler>& c);
};

// Adds the classes above to the engine module's declaration.
void DeclareEngineServicesClasses(scripthost::ModuleBuilder& module);
} // namespace ZorvaEngine
