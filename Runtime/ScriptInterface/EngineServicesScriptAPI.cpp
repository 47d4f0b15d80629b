// The script side of the engine-services classes: bodies that fill in defaults and forward to the internal
// calls, bound by name on first use. Float results go through the host's float wrapper.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectText.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <atomic>
#include <charconv>
#include <string>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// Time.
const InternalCallSite<float()> s_GetTime("ZorvaEngine.Time::get_time");
// The string is the full key by which a native is found: namespace, class, two colons, method
// name. It must match the registered name exactly, and the template signature must match the
// native's, because the name carries no parameter types to check against.
const InternalCallSite<float()> s_GetTimeSinceLevelLoad("ZorvaEngine.Time::get_timeSinceLevelLoad");
const InternalCallSite<float()> s_GetDeltaTime("ZorvaEngine.Time::get_deltaTime");
const InternalCallSite<float()> s_GetFixedDeltaTime("ZorvaEngine.Time::get_fixedDeltaTime");
// Setters return nothing, so a value the engine adjusts or turns down can be noticed here only by
// reading the property back.
const InternalCallSite<void(float)> s_SetFixedDeltaTime("ZorvaEngine.Time::set_fixedDeltaTime");
const InternalCallSite<float()> s_GetSmoothDeltaTime("ZorvaEngine.Time::get_smoothDeltaTime");
const InternalCallSite<float()> s_GetTimeScale("ZorvaEngine.Time::get_timeScale");
const InternalCallSite<void(float)> s_SetTimeScale("ZorvaEngine.Time::set_timeScale");
const InternalCallSite<int32_t()> s_GetFrameCount("ZorvaEngine.Time::get_frameCount");
const InternalCallSite<float()> s_GetRealtimeSinceStartup("ZorvaEngine.Time::get_realtimeSinceStartup");

// Random.
const InternalCallSite<float()> s_RandomValue("ZorvaEngine.Random::get_value");
const InternalCallSite<float(float, float)> s_RandomRange("ZorvaEngine.Random::Range");
const InternalCallSite<int32_t(int32_t, int32_t)> s_RandomRangeInt("ZorvaEngine.Random::RandomRangeInt");
// A Vector3 comes back through a pointer argument instead of a return value;
// Random::get_onUnitSphere supplies the storage.
const InternalCallSite<void(Vector3*)> s_OnUnitSphere("ZorvaEngine.Random::get_onUnitSphere");

// PlayerPrefs.
const InternalCallSite<bool(Str, int32_t)> s_TrySetInt("ZorvaEngine.PlayerPrefs::TrySetInt");
const InternalCallSite<bool(Str, float)> s_TrySetFloat("ZorvaEngine.PlayerPrefs::TrySetFloat");
const InternalCallSite<bool(Str, Str)> s_TrySetString("ZorvaEngine.PlayerPrefs::TrySetSetString");
const InternalCallSite<int32_t(Str, int32_t)> s_PrefsGetInt("ZorvaEngine.PlayerPrefs::GetInt");
const InternalCallSite<float(Str, float)> s_PrefsGetFloat("ZorvaEngine.PlayerPrefs::GetFloat");
const InternalCallSite<Str(Str, Str)> s_PrefsGetString("ZorvaEngine.PlayerPrefs::GetString");
const InternalCallSite<bool(Str)> s_PrefsHasKey("ZorvaEngine.PlayerPrefs::HasKey");
const InternalCallSite<void(Str)> s_PrefsDeleteKey("ZorvaEngine.PlayerPrefs::DeleteKey");
const InternalCallSite<void()> s_PrefsDeleteAll("ZorvaEngine.PlayerPrefs::DeleteAll");
const InternalCallSite<void()> s_PrefsSave("ZorvaEngine.PlayerPrefs::Save");

// Application.
#define ZORVA_APPLICATION_CALL(name) "ZorvaEngine.Application::" name
// One native serves all eight public level-loading overloads. The arguments are name, index,
// additive and mustCompleteNextFrame, in that order; the two flags are both bool, so swapping them
// would still compile.
const InternalCallSite<Ref(Str, int32_t, bool, bool)> s_LoadLevelAsync(ZORVA_APPLICATION_CALL("LoadLevelAsync"));
const InternalCallSite<int32_t()> s_GetLoadedLevel(ZORVA_APPLICATION_CALL("get_loadedLevel"));
const InternalCallSite<Str()> s_GetLoadedLevelName(ZORVA_APPLICATION_CALL("get_loadedLevelName"));
const InternalCallSite<bool()> s_GetIsLoadingLevel(ZORVA_APPLICATION_CALL("get_isLoadingLevel"));
const InternalCallSite<int32_t()> s_GetLevelCount(ZORVA_APPLICATION_CALL("get_levelCount"));
// A key has no parameter types in it, so overloads that differ only in taking a name or an index
// need two native names. CanStreamedLevelBeLoaded is split in the same way below.
const InternalCallSite<float(Str)> s_StreamProgressByName(ZORVA_APPLICATION_CALL("GetStreamProgressForLevelByName"));
const InternalCallSite<float(int32_t)> s_StreamProgress(ZORVA_APPLICATION_CALL("GetStreamProgressForLevel"));
const InternalCallSite<int32_t()> s_GetStreamedBytes(ZORVA_APPLICATION_CALL("get_streamedBytes"));
const InternalCallSite<bool(Str)> s_CanLoadByName(ZORVA_APPLICATION_CALL("CanStreamedLevelBeLoadedByName"));
const InternalCallSite<bool(int32_t)> s_CanLoad(ZORVA_APPLICATION_CALL("CanStreamedLevelBeLoaded"));
// The priority crosses as a plain int32_t, as do platform, system language and reachability, so no
// enum type is checked on this side.
const InternalCallSite<int32_t()> s_GetLoadingPriority(ZORVA_APPLICATION_CALL("get_backgroundLoadingPriority"));
const InternalCallSite<void(int32_t)> s_SetLoadingPriority(ZORVA_APPLICATION_CALL("set_backgroundLoadingPriority"));
const InternalCallSite<void(Ref)> s_DontDestroyOnLoad(ZORVA_APPLICATION_CALL("DontDestroyOnLoad"));
const InternalCallSite<void()> s_Quit(ZORVA_APPLICATION_CALL("Quit"));
const InternalCallSite<void()> s_CancelQuit(ZORVA_APPLICATION_CALL("CancelQuit"));
const InternalCallSite<bool()> s_GetIsPlaying(ZORVA_APPLICATION_CALL("get_isPlaying"));
const InternalCallSite<bool()> s_GetIsEditor(ZORVA_APPLICATION_CALL("get_isEditor"));
const InternalCallSite<bool()> s_GetIsWebPlayer(ZORVA_APPLICATION_CALL("get_isWebPlayer"));
const InternalCallSite<int32_t()> s_GetPlatform(ZORVA_APPLICATION_CALL("get_platform"));
const InternalCallSite<bool()> s_GetRunInBackground(ZORVA_APPLICATION_CALL("get_runInBackground"));
const InternalCallSite<void(bool)> s_SetRunInBackground(ZORVA_APPLICATION_CALL("set_runInBackground"));
const InternalCallSite<int32_t()> s_GetTargetFrameRate(ZORVA_APPLICATION_CALL("get_targetFrameRate"));
const InternalCallSite<void(int32_t)> s_SetTargetFrameRate(ZORVA_APPLICATION_CALL("set_targetFrameRate"));
const InternalCallSite<int32_t()> s_GetSystemLanguage(ZORVA_APPLICATION_CALL("get_systemLanguage"));
const InternalCallSite<int32_t()> s_GetReachability(ZORVA_APPLICATION_CALL("get_internetReachability"));
const InternalCallSite<Str()> s_GetZorvaVersion(ZORVA_APPLICATION_CALL("get_zorvaVersion"));
const InternalCallSite<int32_t()> s_GetBuildZorvaVersion(ZORVA_APPLICATION_CALL("GetBuildZorvaVersion"));
const InternalCallSite<int32_t(Str)> s_GetNumericZorvaVersion(ZORVA_APPLICATION_CALL("GetNumericZorvaVersion"));
const InternalCallSite<bool()> s_GetWebSecurityEnabled(ZORVA_APPLICATION_CALL("get_webSecurityEnabled"));
const InternalCallSite<Str()> s_GetWebSecurityHostUrl(ZORVA_APPLICATION_CALL("get_webSecurityHostUrl"));
const InternalCallSite<void(Str, int32_t)> s_CaptureScreenshot(ZORVA_APPLICATION_CALL("CaptureScreenshot"));
const InternalCallSite<void(Str)> s_OpenURL(ZORVA_APPLICATION_CALL("OpenURL"));
const InternalCallSite<void(int32_t)> s_CommitSuicide(ZORVA_APPLICATION_CALL("CommitSuicide"));
const InternalCallSite<Str()> s_GetDataPath(ZORVA_APPLICATION_CALL("get_dataPath"));
const InternalCallSite<Str()> s_GetStreamingAssetsPath(ZORVA_APPLICATION_CALL("get_streamingAssetsPath"));
const InternalCallSite<Str()> s_GetPersistentDataPath(ZORVA_APPLICATION_CALL("get_persistentDataPath"));
const InternalCallSite<Str()> s_GetTemporaryCachePath(ZORVA_APPLICATION_CALL("get_temporaryCachePath"));
const InternalCallSite<Str()> s_GetSrcValue(ZORVA_APPLICATION_CALL("get_srcValue"));
const InternalCallSite<Str()> s_GetAbsoluteURL(ZORVA_APPLICATION_CALL("get_absoluteURL"));
const InternalCallSite<void(Str)> s_InternalExternalCall(ZORVA_APPLICATION_CALL("Internal_ExternalCall"));
// The first flag says whether a handler is set, the second whether it was registered as threaded.
const InternalCallSite<void(bool, bool)> s_SetLogCallbackDefined(ZORVA_APPLICATION_CALL("SetLogCallbackDefined"));
const InternalCallSite<Ref(int32_t)> s_RequestUserAuthorization(ZORVA_APPLICATION_CALL("RequestUserAuthorization"));
const InternalCallSite<bool(int32_t)> s_HasUserAuthorization(ZORVA_APPLICATION_CALL("HasUserAuthorization"));
const InternalCallSite<void(bool, bool)>
    s_ReplyToUserAuthorization(ZORVA_APPLICATION_CALL("ReplyToUserAuthorizationRequest"));
const InternalCallSite<int32_t()>
    s_GetUserAuthorizationMode(ZORVA_APPLICATION_CALL("GetUserAuthorizationRequestMode_Internal"));
#undef ZORVA_APPLICATION_CALL

// Operations and assets.
const InternalCallSite<void(Ref)> s_InternalDestroy("ZorvaEngine.AsyncOperation::InternalDestroy");
// For an instance method the first Ref is the script object itself, passed as this. For a static
// method such as Resources::Load there is no such argument and the parameters start at once.
const InternalCallSite<Ref(Ref)> s_GetAssetBundle("ZorvaEngine.AssetBundleCreateRequest::get_assetBundle");
const InternalCallSite<void(Ref)>
    s_DisableCompatibilityChecks("ZorvaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks");
const InternalCallSite<Ref(Ref, Str, Ref)> s_BundleLoad("ZorvaEngine.AssetBundle::Load");
const InternalCallSite<void(Ref, bool)> s_BundleUnload("ZorvaEngine.AssetBundle::Unload");
const InternalCallSite<Ref(Str, Ref)> s_ResourcesLoad("ZorvaEngine.Resources::Load");
const InternalCallSite<ScriptingArrayPtr(Ref)> s_FindObjectsOfTypeAll("ZorvaEngine.Resources::FindObjectsOfTypeAll");
const InternalCallSite<void(Ref)> s_UnloadAsset("ZorvaEngine.Resources::UnloadAsset");
const InternalCallSite<Ref()> s_UnloadUnusedAssets("ZorvaEngine.Resources::UnloadUnusedAssets");
const InternalCallSite<Str()> s_OperatingSystem("ZorvaEngine.SystemInfo::get_operatingSystem");
const InternalCallSite<int32_t()> s_SystemMemorySize("ZorvaEngine.SystemInfo::get_systemMemorySize");
const InternalCallSite<int32_t()> s_GraphicsShaderLevel("ZorvaEngine.SystemInfo::get_graphicsShaderLevel");
const InternalCallSite<Str()> s_DeviceUniqueIdentifier("ZorvaEngine.SystemInfo::get_deviceUniqueIdentifier");
const InternalCallSite<int32_t()> s_MaxTextureSize("ZorvaEngine.SystemInfo::get_maxTextureSize");
const InternalCallSite<int32_t(Ref)> s_GetRuntimeMemorySize("ZorvaEngine.Profiler::GetRuntimeMemorySize");
const InternalCallSite<int32_t(Str)> s_NameToLayer("ZorvaEngine.LayerMask::NameToLayer");
const InternalCallSite<bool(Ref)> s_GetEnabled("ZorvaEngine.Behaviour::get_enabled");
const InternalCallSite<void(Ref, bool)> s_SetEnabled("ZorvaEngine.Behaviour::set_enabled");

// Allocates a script object of the class the host has on record for T, which is what makes the
// unchecked static_cast valid. It takes no constructor arguments: callers that have values to
// store call Construct or set the fields themselves afterwards.
template <class T> T* NewScriptObject()
{
    return static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
}

// Turns UTF-8 into a script string and replaces a null from the host with the empty string, so
// that exception messages and external call texts are string objects even when the conversion
// yields nothing.
ManagedString* Utf8(std::string_view text)
{
    ManagedString* string = scripthost::NewStringFromUtf8(text);
    return string != nullptr ? string : scripthost::NewEmptyString();
}

// External literals: the escapes of a string literal, the characters a literal drops, and the fixed texts.
constexpr const char* kExternalNullLiteral = "null";
// Used both between array elements and between call arguments, so the two lists look the same.
constexpr const char* kExternalSeparator = ", ";
constexpr const char* kExternalArrayPrefix = "[";
constexpr const char* kExternalArrayClose = "]";
// The quote character wrapped in single quotes. BoxedLiteral uses it for a boxed '"', which would
// end a double-quoted literal early.
constexpr const char* kExternalQuoteCharLiteral = "'\"'";

// Builds a double-quoted literal in one pass over the original text. Because the pass reads the
// source and writes to a separate string, a backslash it adds is never escaped again. The four
// units a"b plus a newline come out as "a\"b\n", where the last two characters before the closing
// quote are a backslash and an n.
std::string EscapeExternalString(const std::u16string& text)
{
    std::u16string escaped;
    for (char16_t c : text)
    {
        switch (c)
        {
        case u'\\':
            escaped += u"\\\\";
            break;
        case u'"':
            escaped += u"\\\"";
            break;
        case u'\n':
            escaped += u"\\n";
            break;
        case u'\r':
            escaped += u"\\r";
            break;
        // These three are dropped without a replacement, so the result can be shorter than the
        // source: a, U+2028, b gives "ab". A reader on the other side cannot tell that anything
        // stood there.
        case u'\0':
        case u'\u2028':
        case u'\u2029':
            break;
        default:
            // Units are copied one at a time. No case above matches a surrogate, so both halves of
            // a pair arrive next to each other and still form one character when converted below.
            escaped += c;
            break;
        }
    }
    // The conversion to UTF-8 comes last, after escaping in UTF-16, and goes through a temporary
    // script string because the host's converter is given one. The outer quotes are added after
    // escaping, otherwise they would be escaped too.
    return "\"" + scripthost::StringToUtf8(scripthost::NewStringFromUtf16(escaped)) + "\"";
}

// Formats a number with std::to_chars, which ignores the locale. A decimal comma would otherwise
// be read as a separator between two arguments.
template <class T> std::string NumberText(T value)
{
    // 64 characters are ample: the shortest round-trip form of a double needs at most 24 and a
    // 32-bit integer at most 11. This is why the error code of the result is not looked at. A
    // wider type or a fixed precision would need this checked again.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // std::to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    return std::string(buffer, result.ptr);
}

std::string ExternalLiteral(ManagedObject* value);

// Gives the literal of a boxed primitive. An empty return string is not the signal for failure;
// handled is, and the caller must test it before using the text.
std::string BoxedLiteral(ManagedObject* value, bool& handled)
{
    // Set first so that each case can simply return; the default branch alone takes it back.
    handled = true;
    const void* data = scripthost::Unbox(value);
    // The payload is read as exactly the type the class's code names. A case paired with a wider
    // type would read past the boxed value.
    switch (value->GetClass()->primitiveCode)
    {
    case scripthost::kTypeI4:
        return NumberText(*static_cast<const int32_t*>(data));
    case scripthost::kTypeU4:
        return NumberText(*static_cast<const uint32_t*>(data));
    case scripthost::kTypeI2:
        return NumberText(*static_cast<const int16_t*>(data));
    case scripthost::kTypeU2:
        return NumberText(*static_cast<const uint16_t*>(data));
    case scripthost::kTypeU1:
        return NumberText(*static_cast<const uint8_t*>(data));
    case scripthost::kTypeR4:
        // Formatted as float, not widened to double: 0.1f gives 0.1, while the same value as a
        // double would give 0.10000000149011612.
        return NumberText(*static_cast<const float*>(data));
    case scripthost::kTypeR8:
        return NumberText(*static_cast<const double*>(data));
    case scripthost::kTypeChar:
    {
        const char16_t c = *static_cast<const char16_t*>(data);
        if (c == u'"')
            return kExternalQuoteCharLiteral;
        // A character becomes a string literal of length one, so 'a' is sent as "a" and not as its
        // code number.
        return "\"" + scripthost::StringToUtf8(scripthost::NewStringFromUtf16(std::u16string(1, c))) + "\"";
    }
    default:
        // A 64-bit integer has no case above, for instance, and neither has a struct.
        // ExternalLiteral then sends the object's text in quotes.
        handled = false;
        return std::string();
    }
}

// Picks the literal form by trying the kinds in a fixed order: null, string, array, boxed
// primitive, then anything else by its text. It calls itself for array elements, so nested arrays
// come out as nested brackets and null elements as null. An int array {1, 2} gives [1, 2] and an
// empty array gives [].
std::string ExternalLiteral(ManagedObject* value)
{
    if (value == nullptr)
        return kExternalNullLiteral;
    if (auto* string = dynamic_cast<ManagedString*>(value))
        return EscapeExternalString(string->text);
    if (auto* array = dynamic_cast<ManagedArray*>(value))
    {
        std::string text = kExternalArrayPrefix;
        // Decides how the slots are read: value-type elements lie in the array itself, reference
        // elements are pointers. A null element class is treated as holding references.
        const scripthost::HostClass* element = array->GetElementClass();
        for (int32_t i = 0; i < array->GetLength(); ++i)
        {
            if (i > 0)
                text += kExternalSeparator;
            // The slot address is worked out in bytes, since elements can have any size: with
            // 4-byte elements, index 3 lies at offset 12. Converting i to size_t before
            // multiplying keeps the product out of 32-bit arithmetic on a 64-bit build.
            void* slot = static_cast<char*>(array->GetData()) + size_t(i) * array->GetElementSize();
            ManagedObject* item = element != nullptr && (element->flags & scripthost::kClassValueType) != 0
                                      ? scripthost::Box(element, slot)
                                      : *static_cast<ManagedObject**>(slot);
            // A value-type element was boxed above just so that it can take the same path as a
            // stand-alone object and reach BoxedLiteral. This costs one allocation per element.
            text += ExternalLiteral(item);
        }
        return text + kExternalArrayClose;
    }
    // The class pointer is tested before its flags are read. Unbox is reached for value types
    // only, since a reference object has no payload to unbox.
    if (value->GetClass() != nullptr && (value->GetClass()->flags & scripthost::kClassValueType) != 0)
    {
        bool handled = false;
        std::string literal = BoxedLiteral(value, handled);
        // A value type without its own literal form falls through to the text form below instead
        // of returning an empty literal, which would leave a gap in the argument list.
        if (handled)
            return literal;
    }
    // The last resort is the object's own text, quoted and escaped like a string. An object whose
    // text is null becomes "", not the word null, so it stays distinct from a null reference.
    ManagedString* text = ScriptObjectToString(value);
    return EscapeExternalString(text != nullptr ? text->text : std::u16string());
}
} // namespace

// --- Time ----------------------------------------------------------------------------------------------------------

float Time::get_time()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetTime);
}
float Time::get_timeSinceLevelLoad()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetTimeSinceLevelLoad);
}
float Time::get_deltaTime()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetDeltaTime);
}
float Time::get_fixedDeltaTime()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetFixedDeltaTime);
}
// The value is passed on as it comes; no range is checked on this side. The same holds for
// set_timeScale.
void Time::set_fixedDeltaTime(float value)
{
    s_SetFixedDeltaTime(value);
}
float Time::get_smoothDeltaTime()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetSmoothDeltaTime);
}
float Time::get_timeScale()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetTimeScale);
}
void Time::set_timeScale(float value)
{
    s_SetTimeScale(value);
}
int32_t Time::get_frameCount()
{
    // An integer result is returned from the call site directly; the wrapper used around it is for
    // float results.
    return s_GetFrameCount();
}
float Time::get_realtimeSinceStartup()
{
    return scripthost::InvokeStaticFloatInternalCall(s_GetRealtimeSinceStartup);
}

// Each string is the name under which the host registers the member, independent of the C++ name.
// Renaming a C++ method leaves scripts unaffected, while changing a string changes what they can
// find. Properties are registered as their get_ and set_ methods.
void Time::DeclareScriptMembers(scripthost::ClassBuilder<Time>& c)
{
    c.Method<&Time::get_time>("get_time")
        .Method<&Time::get_timeSinceLevelLoad>("get_timeSinceLevelLoad")
        .Method<&Time::get_deltaTime>("get_deltaTime")
        .Method<&Time::get_fixedDeltaTime>("get_fixedDeltaTime")
        .Method<&Time::set_fixedDeltaTime>("set_fixedDeltaTime")
        .Method<&Time::get_smoothDeltaTime>("get_smoothDeltaTime")
        .Method<&Time::get_timeScale>("get_timeScale")
        .Method<&Time::set_timeScale>("set_timeScale")
        .Method<&Time::get_frameCount>("get_frameCount")
        .Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup");
}

// --- Random --------------------------------------------------------------------------------------------------------

float Random::get_value()
{
    return scripthost::InvokeStaticFloatInternalCall(s_RandomValue);
}
float Random::Range(float min, float max)
{
    return scripthost::InvokeStaticFloatInternalCall(s_RandomRange, min, max);
}
// The integer overload shares its name with the float one, so the types of the arguments choose
// between two different natives: Range(0, 10) draws an integer, Range(0.0f, 10.0f) a float.
int32_t Random::Range(int32_t min, int32_t max)
{
    return RandomRangeInt(min, max);
}
// Registered under its own name as well, so a script can ask for the integer draw without
// depending on overload choice.
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return s_RandomRangeInt(min, max);
}
Vector3 Random::get_onUnitSphere()
{
    // The local lives until the native has returned, which is as long as the pointer is used here;
    // the vector is then returned by value.
    Vector3 result;
    s_OnUnitSphere(&result);
    return result;
}

// The address of an overloaded function is ambiguous as a template argument, so each Range is
// picked by a cast to its exact signature. The host receives two methods with the same name that
// differ in parameter types.
void Random::DeclareScriptMembers(scripthost::ClassBuilder<Random>& c)
{
    c.Method<&Random::get_value>("get_value")
        .Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range")
        .Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range")
        .Method<&Random::RandomRangeInt>("RandomRangeInt")
        .Method<&Random::get_onUnitSphere>("get_onUnitSphere");
}

// --- PlayerPrefs ---------------------------------------------------------------------------------------------------

void PreferenceStoreException::Construct(ManagedString* message)
{
    // Stores the reference as given. ThrowPreferenceStoreException passes the result of Utf8, so
    // its message is not null; another caller may pass null.
    m_Message = message;
}

// ".ctor" is the name the runtime's metadata standard gives to instance constructors, so Construct
// is what runs for a script's new expression.
void PreferenceStoreException::DeclareScriptMembers(scripthost::ClassBuilder<PreferenceStoreException>& c)
{
    c.Method<&PreferenceStoreException::Construct>(".ctor");
}

namespace
{
// Shared failure path of the three setters. It builds the exception as a script object, fills in
// the message and raises it through the host, so a script can catch it as one of its own.
[[noreturn]] void ThrowPreferenceStoreException()
{
    PreferenceStoreException* exception = NewScriptObject<PreferenceStoreException>();
    exception->Construct(Utf8(kPreferenceStoreFailedMessage));
    // Must not return: the function is marked noreturn, and the setters have no code after the
    // call that would handle a return.
    scripthost::Raise(exception);
}
} // namespace

// A refused write surfaces as an exception, never as a result value, because the method returns
// nothing. The key is handed over unexamined, null included.
void PlayerPrefs::SetInt(ManagedString* key, int32_t value)
{
    if (!s_TrySetInt(key, value))
        ThrowPreferenceStoreException();
}
void PlayerPrefs::SetFloat(ManagedString* key, float value)
{
    // The float is an argument here and the result is a bool, so the call needs no float wrapper.
    if (!s_TrySetFloat(key, value))
        ThrowPreferenceStoreException();
}
void PlayerPrefs::SetString(ManagedString* key, ManagedString* value)
{
    if (!s_TrySetString(key, value))
        ThrowPreferenceStoreException();
}
// The caller's default travels to the native with the key, so there is no separate HasKey call and
// no gap between a test and a read.
int32_t PlayerPrefs::GetInt(ManagedString* key, int32_t defaultValue)
{
    return s_PrefsGetInt(key, defaultValue);
}
// A missing key therefore reads as 0, which looks the same as a stored 0. Code that must tell them
// apart has to ask HasKey or pass a default of its own.
int32_t PlayerPrefs::GetInt(ManagedString* key)
{
    return GetInt(key, 0);
}
float PlayerPrefs::GetFloat(ManagedString* key, float defaultValue)
{
    return scripthost::InvokeStaticFloatInternalCall(s_PrefsGetFloat, key, defaultValue);
}
float PlayerPrefs::GetFloat(ManagedString* key)
{
    return GetFloat(key, 0.0f);
}
ManagedString* PlayerPrefs::GetString(ManagedString* key, ManagedString* defaultValue)
{
    return s_PrefsGetString(key, defaultValue);
}
ManagedString* PlayerPrefs::GetString(ManagedString* key)
{
    // The default is a new empty string and not null, so a script may use the string it would get
    // for a missing key without a null test.
    return GetString(key, scripthost::NewEmptyString());
}
bool PlayerPrefs::HasKey(ManagedString* key)
{
    return s_PrefsHasKey(key);
}
void PlayerPrefs::DeleteKey(ManagedString* key)
{
    s_PrefsDeleteKey(key);
}
void PlayerPrefs::DeleteAll()
{
    s_PrefsDeleteAll();
}
void PlayerPrefs::Save()
{
    s_PrefsSave();
}

// The getters are registered twice each, with and without a default. The casts select the
// overload, and their parameter lists must stay in step with the declarations or they stop
// compiling.
void PlayerPrefs::DeclareScriptMembers(scripthost::ClassBuilder<PlayerPrefs>& c)
{
    using P = PlayerPrefs;
    c.Method<&P::SetInt>("SetInt")
        .Method<&P::SetFloat>("SetFloat")
        .Method<&P::SetString>("SetString")
        .Method<static_cast<int32_t (*)(ManagedString*, int32_t)>(&P::GetInt)>("GetInt")
        .Method<static_cast<int32_t (*)(ManagedString*)>(&P::GetInt)>("GetInt")
        .Method<static_cast<float (*)(ManagedString*, float)>(&P::GetFloat)>("GetFloat")
        .Method<static_cast<float (*)(ManagedString*)>(&P::GetFloat)>("GetFloat")
        .Method<static_cast<ManagedString* (*)(ManagedString*, ManagedString*)>(&P::GetString)>("GetString")
        .Method<static_cast<ManagedString* (*)(ManagedString*)>(&P::GetString)>("GetString")
        .Method<&P::HasKey>("HasKey")
        .Method<&P::DeleteKey>("DeleteKey")
        .Method<&P::DeleteAll>("DeleteAll")
        .Method<&P::Save>("Save");
}

// --- Application ---------------------------------------------------------------------------------------------------

ApplicationLogCallback* Application::s_LogCallbackHandler = nullptr;

// Binds a plain function to a target object, in the way of a delegate. Neither argument is
// checked; a null function gives a handler that does nothing when invoked.
ApplicationLogCallback* ApplicationLogCallback::Create(Function function, ManagedObject* target)
{
    ApplicationLogCallback* callback = NewScriptObject<ApplicationLogCallback>();
    callback->m_Function = function;
    callback->m_Target = target;
    return callback;
}

// Runs the function on the calling thread with the target as its first argument. An object that
// was allocated but never given a function is tolerated.
void ApplicationLogCallback::Invoke(ManagedString* condition, ManagedString* stackTrace, int32_t type)
{
    if (m_Function != nullptr)
        m_Function(m_Target, condition, stackTrace, type);
}

// The target is declared to the host as a private field because it refers to a script object. The
// function pointer is native data and is not declared.
void ApplicationLogCallback::DeclareScriptMembers(scripthost::ClassBuilder<ApplicationLogCallback>& c)
{
    c.Field<&ApplicationLogCallback::m_Target>("m_target", scripthost::kFieldPrivate)
        .Method<&ApplicationLogCallback::Invoke>("Invoke");
}

// The immediate form is an asynchronous load with mustCompleteNextFrame set. The returned
// operation is dropped, so the caller has nothing to wait on.
void Application::LoadLevel(int32_t index)
{
    LoadLevelAsync(nullptr, index, false, true);
}
// A load by name passes index -1, and a load by index passes a null name, so the native can tell
// which of the two identifies the level.
void Application::LoadLevel(ManagedString* name)
{
    LoadLevelAsync(name, -1, false, true);
}
AsyncOperation* Application::LoadLevelAsync(int32_t index)
{
    return LoadLevelAsync(nullptr, index, false, false);
}
AsyncOperation* Application::LoadLevelAsync(ManagedString* name)
{
    return LoadLevelAsync(name, -1, false, false);
}
// Differs from LoadLevelAsync in the third argument alone, which asks for an additive load.
AsyncOperation* Application::LoadLevelAdditiveAsync(int32_t index)
{
    return LoadLevelAsync(nullptr, index, true, false);
}
AsyncOperation* Application::LoadLevelAdditiveAsync(ManagedString* name)
{
    return LoadLevelAsync(name, -1, true, false);
}
// Both flags are set: additive, and to be completed by the next frame.
void Application::LoadLevelAdditive(int32_t index)
{
    LoadLevelAsync(nullptr, index, true, true);
}
void Application::LoadLevelAdditive(ManagedString* name)
{
    LoadLevelAsync(name, -1, true, true);
}
// The single point through which the other level-loading overloads reach the engine. A change here
// affects immediate and asynchronous, replacing and additive loads together.
AsyncOperation* Application::LoadLevelAsync(ManagedString* name, int32_t index, bool additive,
                                            bool mustCompleteNextFrame)
{
    // The native returns a general script object. The dynamic_cast yields null both for a null
    // result and for an object of another class, so callers must allow for null.
    return dynamic_cast<AsyncOperation*>(s_LoadLevelAsync(name, index, additive, mustCompleteNextFrame));
}
int32_t Application::get_loadedLevel()
{
    return s_GetLoadedLevel();
}
ManagedString* Application::get_loadedLevelName()
{
    return s_GetLoadedLevelName();
}
bool Application::get_isLoadingLevel()
{
    return s_GetIsLoadingLevel();
}
int32_t Application::get_levelCount()
{
    return s_GetLevelCount();
}
float Application::GetStreamProgressForLevel(int32_t index)
{
    return scripthost::InvokeStaticFloatInternalCall(s_StreamProgress, index);
}
// Forwards to the ByName variant, which is itself registered for scripts, so both spellings end at
// the same native.
float Application::GetStreamProgressForLevel(ManagedString* name)
{
    return GetStreamProgressForLevelByName(name);
}
float Application::GetStreamProgressForLevelByName(ManagedString* name)
{
    return scripthost::InvokeStaticFloatInternalCall(s_StreamProgressByName, name);
}
int32_t Application::get_streamedBytes()
{
    return s_GetStreamedBytes();
}
bool Application::CanStreamedLevelBeLoaded(int32_t index)
{
    return s_CanLoad(index);
}
bool Application::CanStreamedLevelBeLoaded(ManagedString* name)
{
    return CanStreamedLevelBeLoadedByName(name);
}
bool Application::CanStreamedLevelBeLoadedByName(ManagedString* name)
{
    return s_CanLoadByName(name);
}
int32_t Application::get_backgroundLoadingPriority()
{
    return s_GetLoadingPriority();
}
void Application::set_backgroundLoadingPriority(int32_t value)
{
    s_SetLoadingPriority(value);
}
void Application::DontDestroyOnLoad(Object* target)
{
    s_DontDestroyOnLoad(target);
}
void Application::Quit()
{
    s_Quit();
}
void Application::CancelQuit()
{
    s_CancelQuit();
}
bool Application::get_isPlaying()
{
    return s_GetIsPlaying();
}
bool Application::get_isEditor()
{
    return s_GetIsEditor();
}
// Derived here rather than asked of the engine: true exactly when get_isEditor is false. The two
// therefore cannot disagree, and there is no native to register for it.
bool Application::get_isPlayer()
{
    return !get_isEditor();
}
bool Application::get_isWebPlayer()
{
    return s_GetIsWebPlayer();
}
int32_t Application::get_platform()
{
    return s_GetPlatform();
}
bool Application::get_runInBackground()
{
    return s_GetRunInBackground();
}
void Application::set_runInBackground(bool value)
{
    s_SetRunInBackground(value);
}
int32_t Application::get_targetFrameRate()
{
    return s_GetTargetFrameRate();
}
void Application::set_targetFrameRate(int32_t value)
{
    s_SetTargetFrameRate(value);
}
int32_t Application::get_systemLanguage()
{
    return s_GetSystemLanguage();
}
int32_t Application::get_internetReachability()
{
    return s_GetReachability();
}
ManagedString* Application::get_zorvaVersion()
{
    return s_GetZorvaVersion();
}
int32_t Application::GetBuildZorvaVersion()
{
    return s_GetBuildZorvaVersion();
}
int32_t Application::GetNumericZorvaVersion(ManagedString* version)
{
    return s_GetNumericZorvaVersion(version);
}
bool Application::get_webSecurityEnabled()
{
    return s_GetWebSecurityEnabled();
}
ManagedString* Application::get_webSecurityHostUrl()
{
    return s_GetWebSecurityHostUrl();
}
// Neither the file name nor superSize is checked before the call; a null name or a negative factor
// reaches the native as it is.
void Application::CaptureScreenshot(ManagedString* fileName, int32_t superSize)
{
    s_CaptureScreenshot(fileName, superSize);
}
// Omitting the factor is the same as passing 0.
void Application::CaptureScreenshot(ManagedString* fileName)
{
    CaptureScreenshot(fileName, 0);
}
void Application::OpenURL(ManagedString* url)
{
    s_OpenURL(url);
}
void Application::CommitSuicide(int32_t mode)
{
    s_CommitSuicide(mode);
}
ManagedString* Application::get_dataPath()
{
    return s_GetDataPath();
}
ManagedString* Application::get_streamingAssetsPath()
{
    return s_GetStreamingAssetsPath();
}
ManagedString* Application::get_persistentDataPath()
{
    return s_GetPersistentDataPath();
}
ManagedString* Application::get_temporaryCachePath()
{
    return s_GetTemporaryCachePath();
}
ManagedString* Application::get_srcValue()
{
    return s_GetSrcValue();
}
ManagedString* Application::get_absoluteURL()
{
    return s_GetAbsoluteURL();
}
// A second spelling of get_absoluteURL. It has no native of its own, so both names give the same
// answer.
ManagedString* Application::get_absoluteUrl()
{
    return get_absoluteURL();
}

// Exposes the conversion of a single value, the same one that BuildExternalCallText applies to
// each argument. A null value gives the four-letter text null, not a null reference.
ManagedString* Application::ToExternalLiteral(ManagedObject* value)
{
    return Utf8(ExternalLiteral(value));
}

// Writes a call as source text: the function name as it stands, then the arguments as literals.
// The name "f" with the arguments 1, "a" and null gives f(1, "a", null); and no arguments give
// f();.
ManagedString* Application::BuildExternalCallText(ManagedString* functionName,
                                                  scripthost::ArrayOf<ManagedObject*>* args)
{
    std::string text = scripthost::StringToUtf8(functionName) + "(";
    // A null argument array counts as an empty one, so a call without arguments needs no array.
    const int32_t count = args != nullptr ? args->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += kExternalSeparator;
        // The elements can be indexed as pointers directly, because an array of object holds
        // references; numbers in it are already boxed. ExternalLiteral needs its byte arithmetic
        // for arrays of other element types.
        text += ExternalLiteral(static_cast<ManagedObject**>(args->GetData())[i]);
    }
    text += ");";
    return Utf8(text);
}

// Builds the complete text first and hands it over in one piece. Nothing comes back: a result of
// the called function is not available to the script.
void Application::ExternalCall(ManagedString* functionName, scripthost::ArrayOf<ManagedObject*>* args)
{
    Internal_ExternalCall(BuildExternalCallText(functionName, args));
}

// Sends script text with a closing semicolon. "a()" becomes "a();", while "a();" is sent as the
// same string object. Only the very last character is looked at, so "a(); " with a trailing space
// gains a second semicolon, which is an empty statement.
void Application::ExternalEval(ManagedString* script)
{
    ManagedString* text = script;
    // The empty test must come before back(), which is undefined on an empty string. A null or
    // empty script is passed on unchanged. The semicolon goes into a new string, so the caller's
    // own string is not altered.
    if (script != nullptr && !script->text.empty() && script->text.back() != u';')
        text = scripthost::NewStringFromUtf16(script->text + u";");
    Internal_ExternalCall(text);
}

void Application::Internal_ExternalCall(ManagedString* script)
{
    s_InternalExternalCall(script);
}

// Installs the one handler slot that this method and the threaded variant share: the later
// registration replaces the earlier, whichever of the two was used. Null removes the handler.
void Application::RegisterLogCallback(ApplicationLogCallback* handler)
{
    // The slot is a plain static pointer so that it can also be declared to the host as a field;
    // std::atomic_ref makes this access atomic. Any other access that may run at the same time has
    // to go through atomic_ref as well.
    std::atomic_ref<ApplicationLogCallback*>(s_LogCallbackHandler).store(handler);
    // Comes after the store, so the engine is not told of a handler before it is in place. On
    // removal the slot is already null when the flag is cleared, and a message arriving in between
    // is dropped by the null test in CallLogCallback.
    SetLogCallbackDefined(handler != nullptr, false);
}

// The same slot and the same order of steps, but the engine is told that the handler is a threaded
// one. A handler registered here can be called on several threads at once, since no lock is held
// around the call.
void Application::RegisterLogCallbackThreaded(ApplicationLogCallback* handler)
{
    std::atomic_ref<ApplicationLogCallback*>(s_LogCallbackHandler).store(handler);
    SetLogCallbackDefined(handler != nullptr, true);
}

// Changes the engine's flags and not the slot. Called directly with true and no handler
// registered, it leads to calls that CallLogCallback ignores.
void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    s_SetLogCallbackDefined(defined, threaded);
}

// Passes a log message to the registered handler on whichever thread calls this method. Because
// the pointer is copied first, a handler that has just been replaced may still receive a message
// already under way.
void Application::CallLogCallback(ManagedString* logString, ManagedString* stackTrace, int32_t type)
{
    // One read: a threaded handler may be replaced by another thread between a test and a call.
    ApplicationLogCallback* handler = std::atomic_ref<ApplicationLogCallback*>(s_LogCallbackHandler).load();
    if (handler != nullptr)
        handler->Invoke(logString, stackTrace, type);
}

AsyncOperation* Application::RequestUserAuthorization(int32_t mode)
{
    // As with level loading, the cast gives null when the native returns no AsyncOperation.
    return dynamic_cast<AsyncOperation*>(s_RequestUserAuthorization(mode));
}
bool Application::HasUserAuthorization(int32_t mode)
{
    return s_HasUserAuthorization(mode);
}
void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    s_ReplyToUserAuthorization(reply, remember);
}
// Leaving out the second argument means that the reply is not to be remembered.
void Application::ReplyToUserAuthorizationRequest(bool reply)
{
    ReplyToUserAuthorizationRequest(reply, false);
}
int32_t Application::GetUserAuthorizationRequestMode()
{
    return GetUserAuthorizationRequestMode_Internal();
}
// The registered counterpart of the native's name. GetUserAuthorizationRequestMode goes through it
// and adds nothing of its own.
int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    return s_GetUserAuthorizationMode();
}

// Overloads that differ in taking an index or a name are registered under one script name and
// separated by casts. The four-argument LoadLevelAsync is registered next to its short forms under
// the same name, so scripts can reach it too.
void Application::DeclareScriptMembers(scripthost::ClassBuilder<Application>& c)
{
    using A = Application;
    using Name = ManagedString*;
    // The handler slot is declared as a static field, which lets the host see the script object it
    // refers to.
    c.Field<&A::s_LogCallbackHandler>("s_LogCallbackHandler", scripthost::kFieldPrivate)
        .Method<static_cast<void (*)(int32_t)>(&A::LoadLevel)>("LoadLevel")
        .Method<static_cast<void (*)(Name)>(&A::LoadLevel)>("LoadLevel")
        .Method<static_cast<AsyncOperation* (*)(int32_t)>(&A::LoadLevelAsync)>("LoadLevelAsync")
        .Method<static_cast<AsyncOperation* (*)(Name)>(&A::LoadLevelAsync)>("LoadLevelAsync")
        .Method<static_cast<AsyncOperation* (*)(int32_t)>(&A::LoadLevelAdditiveAsync)>("LoadLevelAdditiveAsync")
        .Method<static_cast<AsyncOperation* (*)(Name)>(&A::LoadLevelAdditiveAsync)>("LoadLevelAdditiveAsync")
        .Method<static_cast<void (*)(int32_t)>(&A::LoadLevelAdditive)>("LoadLevelAdditive")
        .Method<static_cast<void (*)(Name)>(&A::LoadLevelAdditive)>("LoadLevelAdditive")
        .Method<static_cast<AsyncOperation* (*)(Name, int32_t, bool, bool)>(&A::LoadLevelAsync)>("LoadLevelAsync")
        .Method<&A::get_loadedLevel>("get_loadedLevel")
        .Method<&A::get_loadedLevelName>("get_loadedLevelName")
        .Method<&A::get_isLoadingLevel>("get_isLoadingLevel")
        .Method<&A::get_levelCount>("get_levelCount")
        .Method<static_cast<float (*)(int32_t)>(&A::GetStreamProgressForLevel)>("GetStreamProgressForLevel")
        .Method<static_cast<float (*)(Name)>(&A::GetStreamProgressForLevel)>("GetStreamProgressForLevel")
        .Method<&A::GetStreamProgressForLevelByName>("GetStreamProgressForLevelByName")
        .Method<&A::get_streamedBytes>("get_streamedBytes")
        .Method<static_cast<bool (*)(int32_t)>(&A::CanStreamedLevelBeLoaded)>("CanStreamedLevelBeLoaded")
        .Method<static_cast<bool (*)(Name)>(&A::CanStreamedLevelBeLoaded)>("CanStreamedLevelBeLoaded")
        .Method<&A::CanStreamedLevelBeLoadedByName>("CanStreamedLevelBeLoadedByName")
        .Method<&A::get_backgroundLoadingPriority>("get_backgroundLoadingPriority")
        .Method<&A::set_backgroundLoadingPriority>("set_backgroundLoadingPriority")
        .Method<&A::DontDestroyOnLoad>("DontDestroyOnLoad")
        .Method<&A::Quit>("Quit")
        .Method<&A::CancelQuit>("CancelQuit")
        .Method<&A::get_isPlaying>("get_isPlaying")
        .Method<&A::get_isEditor>("get_isEditor")
        .Method<&A::get_isPlayer>("get_isPlayer")
        .Method<&A::get_isWebPlayer>("get_isWebPlayer")
        .Method<&A::get_platform>("get_platform")
        .Method<&A::get_runInBackground>("get_runInBackground")
        .Method<&A::set_runInBackground>("set_runInBackground")
        .Method<&A::get_targetFrameRate>("get_targetFrameRate")
        .Method<&A::set_targetFrameRate>("set_targetFrameRate")
        .Method<&A::get_systemLanguage>("get_systemLanguage")
        .Method<&A::get_internetReachability>("get_internetReachability")
        .Method<&A::get_zorvaVersion>("get_zorvaVersion")
        .Method<&A::GetBuildZorvaVersion>("GetBuildZorvaVersion")
        .Method<&A::GetNumericZorvaVersion>("GetNumericZorvaVersion")
        .Method<&A::get_webSecurityEnabled>("get_webSecurityEnabled")
        .Method<&A::get_webSecurityHostUrl>("get_webSecurityHostUrl")
        .Method<static_cast<void (*)(Name, int32_t)>(&A::CaptureScreenshot)>("CaptureScreenshot")
        .Method<static_cast<void (*)(Name)>(&A::CaptureScreenshot)>("CaptureScreenshot")
        .Method<&A::OpenURL>("OpenURL")
        .Method<&A::CommitSuicide>("CommitSuicide")
        .Method<&A::get_dataPath>("get_dataPath")
        .Method<&A::get_streamingAssetsPath>("get_streamingAssetsPath")
        .Method<&A::get_persistentDataPath>("get_persistentDataPath")
        .Method<&A::get_temporaryCachePath>("get_temporaryCachePath")
        .Method<&A::get_srcValue>("get_srcValue")
        .Method<&A::get_absoluteURL>("get_absoluteURL")
        .Method<&A::get_absoluteUrl>("get_absoluteUrl")
        .Method<&A::ToExternalLiteral>("ToExternalLiteral")
        .Method<&A::BuildExternalCallText>("BuildExternalCallText")
        .Method<&A::ExternalCall>("ExternalCall")
        .Method<&A::ExternalEval>("ExternalEval")
        .Method<&A::Internal_ExternalCall>("Internal_ExternalCall")
        .Method<&A::RegisterLogCallback>("RegisterLogCallback")
        .Method<&A::RegisterLogCallbackThreaded>("RegisterLogCallbackThreaded")
        .Method<&A::SetLogCallbackDefined>("SetLogCallbackDefined")
        .Method<&A::CallLogCallback>("CallLogCallback")
        .Method<&A::RequestUserAuthorization>("RequestUserAuthorization")
        .Method<&A::HasUserAuthorization>("HasUserAuthorization")
        .Method<static_cast<void (*)(bool, bool)>(&A::ReplyToUserAuthorizationRequest)>(
            "ReplyToUserAuthorizationRequest")
        .Method<static_cast<void (*)(bool)>(&A::ReplyToUserAuthorizationRequest)>("ReplyToUserAuthorizationRequest")
        .Method<&A::GetUserAuthorizationRequestMode>("GetUserAuthorizationRequestMode")
        .Method<&A::GetUserAuthorizationRequestMode_Internal>("GetUserAuthorizationRequestMode_Internal");
}

// --- Wait objects and operations ------------------------------------------------------------------------------------

void WaitForSeconds::Construct(float seconds)
{
    // Stored without a check, so zero, negative and NaN values reach whatever reads the field.
    m_Seconds = seconds;
}

// Allocation and construction are separate steps: the object is not ready for use until Construct
// has stored the duration.
WaitForSeconds* WaitForSeconds::Create(float seconds)
{
    WaitForSeconds* wait = NewScriptObject<WaitForSeconds>();
    wait->Construct(seconds);
    return wait;
}

void WaitForSeconds::DeclareScriptMembers(scripthost::ClassBuilder<WaitForSeconds>& c)
{
    c.Field<&WaitForSeconds::m_Seconds>("m_Seconds", scripthost::kFieldPrivate)
        .Method<&WaitForSeconds::Construct>(".ctor");
}

// The object carries no data, its type being the whole message, so nothing is set after
// allocation. WaitForEndOfFrame works the same way.
WaitForFixedUpdate* WaitForFixedUpdate::Create()
{
    return NewScriptObject<WaitForFixedUpdate>();
}

void WaitForFixedUpdate::DeclareScriptMembers(scripthost::ClassBuilder<WaitForFixedUpdate>& c)
{
    c.Method<&WaitForFixedUpdate::Construct>(".ctor");
}

WaitForEndOfFrame* WaitForEndOfFrame::Create()
{
    return NewScriptObject<WaitForEndOfFrame>();
}

void WaitForEndOfFrame::DeclareScriptMembers(scripthost::ClassBuilder<WaitForEndOfFrame>& c)
{
    c.Method<&WaitForEndOfFrame::Construct>(".ctor");
}

void AsyncOperation::Finalize()
{
    // An object that holds no operation (released already, or never given one) has nothing to release; the
    // collector's finalizer pass must not raise.
    if (m_Ptr != nullptr)
        InternalDestroy();
}

// Passes the object itself, not its pointer, to the native. Nothing here resets m_Ptr, so the null
// test in Finalize recognises an explicit release only if the native clears the field. Unlike
// Finalize, this method does not test m_Ptr first.
void AsyncOperation::InternalDestroy()
{
    s_InternalDestroy(this);
}

void AsyncOperation::DeclareScriptMembers(scripthost::ClassBuilder<AsyncOperation>& c)
{
    // The operation pointer is engine data, not a script field.
    c.Finalizer<&AsyncOperation::Finalize>().Method<&AsyncOperation::InternalDestroy>("InternalDestroy");
}

// Null is a normal answer: the cast gives it when the native returns null or an object that is not
// an AssetBundle.
AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    return dynamic_cast<AssetBundle*>(s_GetAssetBundle(this));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    s_DisableCompatibilityChecks(this);
}

void AssetBundleCreateRequest::DeclareScriptMembers(scripthost::ClassBuilder<AssetBundleCreateRequest>& c)
{
    c.Method<&AssetBundleCreateRequest::Construct>(".ctor")
        .Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle")
        .Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
}

// The bundle, path and type of the request are kept as private fields: registered with the host,
// but not meant for outside access by scripts.
void AssetBundleRequest::DeclareScriptMembers(scripthost::ClassBuilder<AssetBundleRequest>& c)
{
    c.Field<&AssetBundleRequest::m_AssetBundle>("m_AssetBundle", scripthost::kFieldPrivate)
        .Field<&AssetBundleRequest::m_Path>("m_Path", scripthost::kFieldPrivate)
        .Field<&AssetBundleRequest::m_Type>("m_Type", scripthost::kFieldPrivate)
        .Method<&AssetBundleRequest::Construct>(".ctor");
}

// Holds a path and a type but no bundle, and registers no constructor.
void ResourceRequest::DeclareScriptMembers(scripthost::ClassBuilder<ResourceRequest>& c)
{
    c.Field<&ResourceRequest::m_Path>("m_Path", scripthost::kFieldPrivate)
        .Field<&ResourceRequest::m_Type>("m_Type", scripthost::kFieldPrivate);
}

// --- Assets and engine queries ---------------------------------------------------------------------------------------

Object* AssetBundle::Load(ManagedString* name, ManagedObject* type)
{
    // The result is narrowed to Object, with null for anything else. Whether it has the requested
    // type is left to the native, which receives the type as an argument.
    return dynamic_cast<Object*>(s_BundleLoad(this, name, type));
}

// Without a type the request is for Object, the type that the result is cast to anyway, so no
// loaded object is excluded by this default.
Object* AssetBundle::Load(ManagedString* name)
{
    return Load(name, TypeOf<Object>());
}

// The flag is passed through unchanged, along with the bundle object itself. This wrapper does not
// mark the bundle as unloaded, so a later Load on it still reaches the native.
void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    s_BundleUnload(this, unloadAllLoadedObjects);
}

void AssetBundle::DeclareScriptMembers(scripthost::ClassBuilder<AssetBundle>& c)
{
    c.Method<static_cast<Object* (AssetBundle::*)(ManagedString*, ManagedObject*)>(&AssetBundle::Load)>("Load")
        .Method<static_cast<Object* (AssetBundle::*)(ManagedString*)>(&AssetBundle::Load)>("Load")
        .Method<&AssetBundle::Unload>("Unload");
}

Object* Resources::Load(ManagedString* path, ManagedObject* type)
{
    return dynamic_cast<Object*>(s_ResourcesLoad(path, type));
}

// The same default as in AssetBundle::Load: the base type Object stands for no restriction.
Object* Resources::Load(ManagedString* path)
{
    return Load(path, TypeOf<Object>());
}

// The native's array is returned as it is, neither copied nor cast, so its element type is the one
// the native chose.
ManagedArray* Resources::FindObjectsOfTypeAll(ManagedObject* type)
{
    return s_FindObjectsOfTypeAll(type);
}

void Resources::UnloadAsset(Object* assetToUnload)
{
    s_UnloadAsset(assetToUnload);
}

// Unlike UnloadAsset this returns an operation that a script can wait on, or null if the native's
// result is not an AsyncOperation.
AsyncOperation* Resources::UnloadUnusedAssets()
{
    return dynamic_cast<AsyncOperation*>(s_UnloadUnusedAssets());
}

void Resources::DeclareScriptMembers(scripthost::ClassBuilder<Resources>& c)
{
    c.Method<static_cast<Object* (*)(ManagedString*, ManagedObject*)>(&Resources::Load)>("Load")
        .Method<static_cast<Object* (*)(ManagedString*)>(&Resources::Load)>("Load")
        .Method<&Resources::FindObjectsOfTypeAll>("FindObjectsOfTypeAll")
        .Method<&Resources::UnloadAsset>("UnloadAsset")
        .Method<&Resources::UnloadUnusedAssets>("UnloadUnusedAssets");
}

ManagedString* SystemInfo::get_operatingSystem()
{
    return s_OperatingSystem();
}
int32_t SystemInfo::get_systemMemorySize()
{
    return s_SystemMemorySize();
}
int32_t SystemInfo::get_graphicsShaderLevel()
{
    return s_GraphicsShaderLevel();
}
ManagedString* SystemInfo::get_deviceUniqueIdentifier()
{
    return s_DeviceUniqueIdentifier();
}
int32_t SystemInfo::get_maxTextureSize()
{
    return s_MaxTextureSize();
}

void SystemInfo::DeclareScriptMembers(scripthost::ClassBuilder<SystemInfo>& c)
{
    c.Method<&SystemInfo::get_operatingSystem>("get_operatingSystem")
        .Method<&SystemInfo::get_systemMemorySize>("get_systemMemorySize")
        .Method<&SystemInfo::get_graphicsShaderLevel>("get_graphicsShaderLevel")
        .Method<&SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier")
        .Method<&SystemInfo::get_maxTextureSize>("get_maxTextureSize");
}

// The result is a signed 32-bit number, so it cannot express a size of 2 GiB or more.
int32_t Profiler::GetRuntimeMemorySize(Object* o)
{
    return s_GetRuntimeMemorySize(o);
}

void Profiler::DeclareScriptMembers(scripthost::ClassBuilder<Profiler>& c)
{
    c.Method<&Profiler::GetRuntimeMemorySize>("GetRuntimeMemorySize");
}

int32_t LayerMask::NameToLayer(ManagedString* layerName)
{
    return s_NameToLayer(layerName);
}

// The flag is held by the engine, not in this object: each read and each write is a call into the
// native with this as the argument.
bool Behaviour::get_enabled()
{
    return s_GetEnabled(this);
}

void Behaviour::set_enabled(bool value)
{
    s_SetEnabled(this, value);
}

void Behaviour::DeclareScriptMembers(scripthost::ClassBuilder<Behaviour>& c)
{
    c.Method<&Behaviour::get_enabled>("get_enabled").Method<&Behaviour::set_enabled>("set_enabled");
}

// Registers the classes of this unit with the host's module builder. The classes with static
// members alone are declared first with their names, parent and flags spelled out here; the others
// go through Class, which is given nothing but the type.
void DeclareEngineServicesClasses(scripthost::ModuleBuilder& m)
{
    // The host's root object type, used as the parent of each class declared in the block below.
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    // Abstract and sealed together are how the runtime's metadata expresses a static class: it can
    // be neither instantiated nor derived from.
    constexpr uint32_t kStaticClass = scripthost::kClassAbstract | scripthost::kClassSealed;
    {
        // Each builder is created and filled before the next one is made. The names given here
        // must agree with the class part of the native names at the top, apart from the call
        // itself being bound by those strings.
        auto time = m.Declaration<Time>("ZorvaEngine", "Time", object, kStaticClass);
        Time::DeclareScriptMembers(time);
        auto random = m.Declaration<Random>("ZorvaEngine", "Random", object, kStaticClass);
        Random::DeclareScriptMembers(random);
        auto prefs = m.Declaration<PlayerPrefs>("ZorvaEngine", "PlayerPrefs", object, kStaticClass);
        PlayerPrefs::DeclareScriptMembers(prefs);
        auto application = m.Declaration<Application>("ZorvaEngine", "Application", object, kStaticClass);
        Application::DeclareScriptMembers(application);
        auto resources = m.Declaration<Resources>("ZorvaEngine", "Resources", object, kStaticClass);
        Resources::DeclareScriptMembers(resources);
        auto systemInfo = m.Declaration<SystemInfo>("ZorvaEngine", "SystemInfo", object, kStaticClass);
        SystemInfo::DeclareScriptMembers(systemInfo);
        auto profiler = m.Declaration<Profiler>("ZorvaEngine", "Profiler", object, kStaticClass);
        Profiler::DeclareScriptMembers(profiler);
    }
    // From here on the classes can have instances, so the static flags are not used. The
    // surrounding block has already ended the lifetime of the builders above.
    m.Class<PreferenceStoreException>();
    // An enum needs the host's enum class as its base. The script-side name is LogType, while the
    // C++ type is called ScriptLogType.
    m.Enum<ScriptLogType>("ZorvaEngine", "LogType", scripthost::GetEnumClass());
    m.Class<ApplicationLogCallback>();
    m.Class<WaitForSeconds>();
    m.Class<WaitForFixedUpdate>();
    m.Class<WaitForEndOfFrame>();
    m.Class<AsyncOperation>();
    m.Class<AssetBundleCreateRequest>();
    m.Class<AssetBundleRequest>();
    m.Class<ResourceRequest>();
    m.Class<AssetBundle>();
}
} // namespace ZorvaEngine
