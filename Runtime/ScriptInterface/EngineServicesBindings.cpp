/*
 * Supplies the native functions behind the script classes for time, random numbers, preferences,
 * assets and system queries, and registers each under its "Class::member" name. A call arrives
 * with host strings and objects, which are converted to engine types, handed to the engine's
 * managers, and converted back where the result is a string or an object. Two pieces of state are
 * shared: the random generator, which moves on with each draw, and the table of preference
 * writers, which can be swapped. A name can be reached from scripts only once the matching
 * registration function has run.
 */
#include "Runtime/ScriptInterface/EngineServicesBindings.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/SystemInfo.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/ResourceManager.h"

#include <bit>
#include <cmath>
#include <ctime>

namespace ZorvaEngine
{
namespace
{
// The clock value counts whole seconds, so two runs started within the same second draw the same
// sequence unless SeedRandomGenerator is called.
RandomState g_Random = MakeRandomState(static_cast<uint32_t>(std::time(nullptr)));

// 1/8388607, rounded up to the next float: 0x7FFFFF times it is exactly 1.
const float kRandomUnitScale = std::bit_cast<float>(0x34000001u);

// The leading :: selects the engine's global PlayerPrefs class rather than a class of that name in
// this namespace. The result says whether the value was stored.
bool WriteIntPreference(const core::string& key, int value)
{
    return ::PlayerPrefs::SetInt(key, value);
}
bool WriteFloatPreference(const core::string& key, float value)
{
    return ::PlayerPrefs::SetFloat(key, value);
}
bool WriteStringPreference(const core::string& key, const core::string& value)
{
    return ::PlayerPrefs::SetString(key, value);
}
constexpr PreferenceWriters kPlayerPreferenceWriters = {&WriteIntPreference, &WriteFloatPreference,
                                                        &WriteStringPreference};
// Never null: it starts at the default table, and SetPreferenceWriters puts that table back when
// given null. The setters below therefore call through it without a test.
const PreferenceWriters* g_PreferenceWriters = &kPlayerPreferenceWriters;

core::string Text(ScriptingStringPtr string)
{
    return MakeStdStringFromScriptingString(string);
}

// Uses up exactly one generator word, so adding or removing a call shifts every later random value
// of a seeded sequence.
float RandomUnit()
{
    return RandomUnitFromWord(NextRandomWord());
}

// min * u + max * (1 - u) in single precision.
float BlendRange(float min, float max, float u)
{
    // The weight u belongs to min, so u = 0 gives max and u = 1 gives min. For min 2, max 10 and u
    // 0.25 the result is 0.5 + 7.5 = 8.
    return min * u + max * (1.0f - u);
}

// --- Time ----------------------------------------------------------------------------------------------------

float Time_Get_Custom_PropTime()
{
    // Scripts receive time in single precision, whose steps widen as the value grows: from 131072
    // seconds on, neighbouring floats are 1/64 second apart. Differences between two late readings
    // are coarser than get_deltaTime.
    return static_cast<float>(GetTimeManager().GetCurTime());
}
float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}
float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}
float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}
void Time_Set_Custom_PropFixedDeltaTime(float value)
{
    GetTimeManager().SetFixedDeltaTime(value);
}
float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}
float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}
void Time_Set_Custom_PropTimeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}
int32_t Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}
float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtime());
}

// --- PlayerPrefs -----------------------------------------------------------------------------------------------

bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    // A refused write comes back as false, not as an error raised here; the script-side setter
    // turns it into a PreferenceStoreException.
    return g_PreferenceWriters->setInt(Text(key), value);
}
bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringPtr key, float value)
{
    return g_PreferenceWriters->setFloat(Text(key), value);
}
// The doubled "Set" is part of the name under which the call is registered, so both places have to
// change together.
bool PlayerPrefs_CUSTOM_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return g_PreferenceWriters->setString(Text(key), Text(value));
}
int32_t PlayerPrefs_CUSTOM_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    // Reads go straight to the player's store and not through g_PreferenceWriters. Swapping the
    // writers therefore redirects the three setters, while reading, HasKey, deleting and saving
    // still work on the same store.
    return ::PlayerPrefs::GetInt(Text(key), defaultValue);
}
float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return ::PlayerPrefs::GetFloat(Text(key), defaultValue);
}
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The default value is turned into engine text and back like a stored one, so a script should
    // compare the result by content and not expect the object it passed in.
    return CreateScriptingStringFromStdString(::PlayerPrefs::GetString(Text(key), Text(defaultValue)));
}
bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringPtr key)
{
    return ::PlayerPrefs::HasKey(Text(key));
}
void PlayerPrefs_CUSTOM_DeleteKey(ScriptingStringPtr key)
{
    ::PlayerPrefs::DeleteKey(Text(key));
}
void PlayerPrefs_CUSTOM_DeleteAll()
{
    ::PlayerPrefs::DeleteAll();
}
void PlayerPrefs_CUSTOM_Save()
{
    ::PlayerPrefs::Save();
}

// --- AsyncOperation and Behaviour ---------------------------------------------------------------------------------

void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    // The cast yields null both for a null object and for one of another class, so either case
    // raises. A cleared pointer raises as well, which means a second call on the same object ends
    // here and does not release twice.
    auto* object = dynamic_cast<ScriptAsyncOperationObject*>(self);
    if (object == nullptr || object->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    // The field is cleared first: a second release of the same object finds nothing to drop.
    ::AsyncOperation* operation = object->m_Ptr;
    object->m_Ptr = nullptr;
    // This gives up the reference the script object held. It may be the last one, so the operation
    // must not be used after this line.
    operation->Release();
}

bool Behaviour_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    // The conversion raises when there is no native object, so its result can be used without a
    // null test.
    return ScriptingObjectToObjectOrRaise<::Behaviour>(self)->GetEnabled();
}
void Behaviour_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToObjectOrRaise<::Behaviour>(self)->SetEnabled(value);
}

// --- Assets and engine queries ----------------------------------------------------------------------------------

ScriptingClassPtr ClassOfTypeOrRaise(ScriptingObjectPtr type)
{
    // The check comes first so that a missing type raises the script error before the class lookup
    // sees it.
    RaiseNullReferenceIfNull(type);
    return scripthost::GetClassFromTypeObject(type);
}

// Returns the first match for the path that fits the requested type, either the resource itself or
// a component on it. With a component type and a path that leads to a GameObject, the object fails
// the class test and its matching component is returned instead. Null means that nothing fitted.
ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ScriptingObjectPtr systemTypeInstance)
{
    ScriptingClassPtr type = ClassOfTypeOrRaise(systemTypeInstance);
    ResourceManager* manager = GetResourceManager();
    // A missing manager or an unknown class counts as "not found" and raises nothing, unlike a
    // null type argument.
    if (manager == nullptr || type == nullptr)
        return nullptr;
    // Lower-casing the path makes the lookup ignore case: "Prefabs/Door" and "prefabs/door" reach
    // the same entries.
    const ResourceManager::Range range = manager->GetPathRange(ToLower(Text(path)));
    // Loading a resource may add to the directory: walk a copy of the matches.
    const core::vector<ResourceContainerEntry> entries(range.first, range.second);
    for (const ResourceContainerEntry& entry : entries)
    {
        Object* resource = ResolveInstanceID(entry.second.GetInstanceID());
        // An entry whose object cannot be resolved is skipped, so later entries with the same path
        // still get their chance.
        if (resource == nullptr)
            continue;
        // Runs before the type test, so dependencies are also preloaded for a resource that turns
        // out to be of the wrong type.
        manager->PreloadDependencies(resource->GetInstanceID());
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(resource);
        // Without a wrapper the class stays null and the test below fails, but a GameObject can
        // still be searched for a component.
        ScriptingClassPtr klass = wrapper != nullptr ? GetScriptingObjectClass(wrapper) : nullptr;
        if (klass != nullptr && (klass == type || ScriptingClassIsSubclassOf(klass, type)))
            return wrapper;
        // The class check is what makes the static_cast below valid.
        if (resource->IsDerivedFrom(GameObject::kClassID))
        {
            ScriptingObjectPtr component =
                GetComponentOfScriptingType(*static_cast<GameObject*>(resource), systemTypeInstance);
            if (component != nullptr)
                return component;
        }
    }
    return nullptr;
}

ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    // Every loaded object of the type, assets and hidden objects included.
    return FindAllObjectsOfType(type, 2);
}

void Resources_CUSTOM_UnloadAsset(ScriptingObjectPtr assetToUnload)
{
    // Uses the conversion that does not raise: an argument with no native object behind it is
    // ignored, in contrast to the Behaviour calls.
    Object* object = ScriptingObjectToObject<Object>(assetToUnload);
    if (object != nullptr)
        UnloadAssetFromScripting(object);
}

int32_t Profiler_CUSTOM_GetRuntimeMemorySize(ScriptingObjectPtr)
{
    return 0;
}

int32_t LayerMask_CUSTOM_NameToLayer(ScriptingStringPtr layerName)
{
    return NameToLayer(Text(layerName));
}

ScriptingStringPtr SystemInfo_Get_Custom_PropOperatingSystem()
{
    return CreateScriptingStringFromStdString(GetOperatingSystemName());
}
int32_t SystemInfo_Get_Custom_PropSystemMemorySize()
{
    return GetPhysicalMemoryMB();
}
int32_t SystemInfo_Get_Custom_PropGraphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}
ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return CreateScriptingStringFromStdString(GetDeviceUniqueIdentifier());
}
int32_t SystemInfo_Get_Custom_PropMaxTextureSize()
{
    return GetGraphicsCaps().maxTextureSize;
}

// Being a template, it accepts a function of any signature and converts the pointer to the form
// the registry stores. The name carries no parameter types, so the native signature has to be kept
// in step with the script-side call by hand.
template <typename Function> void Register(const char* name, Function* function)
{
    RegisterInternalCall(name, ToInternalCallFunction(function));
}
} // namespace

// Spreads one seed over four words, with the arithmetic wrapping at 32 bits. Seed 0 gives x = 0, y
// = 1 and z = 1812433254. No seed can produce an all-zero state, from which the generator would
// never escape, because y = 0 makes z = 1.
RandomState MakeRandomState(uint32_t seed)
{
    RandomState state;
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
    return state;
}

// One step of a xorshift generator with 128 bits of state. The reference makes the changes land in
// the shared state.
uint32_t NextRandomWord()
{
    RandomState& r = g_Random;
    // Must be computed before the words move down, since the old x is lost on the next line. For x
    // = 1 it gives 1 ^ 2048 = 2049, and the part mixed in below is 2049 ^ 8 = 2057.
    const uint32_t s = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ s ^ (s >> 8);
    return r.w;
}

float RandomUnitFromWord(uint32_t word)
{
    // Only the low 23 bits count, and a float holds these exactly. The result covers 0 to 1 with
    // both ends included: 0x7FFFFF gives 1, 0x400000 gives about 0.50000006, and 0xFF800000 gives
    // 0 because its low bits are clear.
    return static_cast<float>(word & 0x7FFFFFu) * kRandomUnitScale;
}

// Replaces the whole state, so the same seed followed by the same calls repeats the same values.
void SeedRandomGenerator(uint32_t seed)
{
    g_Random = MakeRandomState(seed);
}

RandomState GetRandomState()
{
    // Returns a copy; changing it does not affect the generator.
    return g_Random;
}

// Only the pointer is kept, so the caller's table must stay alive for as long as it is installed.
// Null brings back the player's own writers.
void SetPreferenceWriters(const PreferenceWriters* writers)
{
    g_PreferenceWriters = writers != nullptr ? writers : &kPlayerPreferenceWriters;
}

float Random_CUSTOM_get_value()
{
    return RandomUnit();
}

float Random_CUSTOM_Range(float min, float max)
{
    return BlendRange(min, max, RandomUnit());
}

int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    // Equal bounds return early, which leaves the generator untouched and also keeps the remainder
    // below from dividing by zero.
    if (min == max)
        return min;
    const uint32_t r = NextRandomWord();
    // Unsigned arithmetic keeps wide ranges from overflowing: from the lowest to the highest int32
    // the span is 4294967295. For min 3, max 7 and r = 10 the result is 3 + 10 % 4 = 5, and max
    // itself is never returned.
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) +
                                    r % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    // The mirrored case counts down from min: for min 7, max 3 and r = 10 it gives 7 - 2 = 5. The
    // possible results are 7 to 4, so here too max is left out.
    return static_cast<int32_t>(static_cast<uint32_t>(min) -
                                r % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
}

void Random_CUSTOM_get_onUnitSphere(void* result)
{
    // An even spread of z together with an even angle spreads points evenly over the sphere's
    // surface, because slices of equal height have equal area. The height is drawn before the
    // angle; swapping the two draws would change the points a given seed produces.
    const float z = BlendRange(-1.0f, 1.0f, RandomUnit());
    const float angle = BlendRange(0.0f, 6.2831855f, RandomUnit());
    // The radius of the circle at height z, which keeps the vector's length at 1: u = 0.2 gives z
    // = 0.6 and r = 0.8. Since z stays within -1 and 1, the root is never taken of a negative
    // number.
    const float r = std::sqrt(1.0f - z * z);
    *static_cast<Vector3*>(result) = Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

void RegisterTimeInternalCalls()
{
    // Properties are registered under their accessor names, with the get_ or set_ prefix that the
    // script side uses.
    Register("ZorvaEngine.Time::get_time", &Time_Get_Custom_PropTime);
    Register("ZorvaEngine.Time::get_timeSinceLevelLoad", &Time_Get_Custom_PropTimeSinceLevelLoad);
    Register("ZorvaEngine.Time::get_deltaTime", &Time_Get_Custom_PropDeltaTime);
    Register("ZorvaEngine.Time::get_fixedDeltaTime", &Time_Get_Custom_PropFixedDeltaTime);
    Register("ZorvaEngine.Time::set_fixedDeltaTime", &Time_Set_Custom_PropFixedDeltaTime);
    Register("ZorvaEngine.Time::get_smoothDeltaTime", &Time_Get_Custom_PropSmoothDeltaTime);
    Register("ZorvaEngine.Time::get_timeScale", &Time_Get_Custom_PropTimeScale);
    Register("ZorvaEngine.Time::set_timeScale", &Time_Set_Custom_PropTimeScale);
    Register("ZorvaEngine.Time::get_frameCount", &Time_Get_Custom_PropFrameCount);
    Register("ZorvaEngine.Time::get_realtimeSinceStartup", &Time_Get_Custom_PropRealtimeSinceStartup);
}

void RegisterRandomInternalCalls()
{
    // Integer and float ranges need separate names, because a name without parameter types cannot
    // tell overloads apart. "Range" is the float version only.
    Register("ZorvaEngine.Random::RandomRangeInt", &Random_CUSTOM_RandomRangeInt);
    Register("ZorvaEngine.Random::Range", &Random_CUSTOM_Range);
    Register("ZorvaEngine.Random::get_value", &Random_CUSTOM_get_value);
    Register("ZorvaEngine.Random::get_onUnitSphere", &Random_CUSTOM_get_onUnitSphere);
}

void RegisterPlayerPrefsInternalCalls()
{
    // The registered names are the inner calls that return a bool, not the public SetInt, SetFloat
    // and SetString that scripts use.
    Register("ZorvaEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_CUSTOM_TrySetInt);
    Register("ZorvaEngine.PlayerPrefs::TrySetFloat", &PlayerPrefs_CUSTOM_TrySetFloat);
    Register("ZorvaEngine.PlayerPrefs::TrySetSetString", &PlayerPrefs_CUSTOM_TrySetSetString);
    Register("ZorvaEngine.PlayerPrefs::GetInt", &PlayerPrefs_CUSTOM_GetInt);
    Register("ZorvaEngine.PlayerPrefs::GetFloat", &PlayerPrefs_CUSTOM_GetFloat);
    Register("ZorvaEngine.PlayerPrefs::GetString", &PlayerPrefs_CUSTOM_GetString);
    Register("ZorvaEngine.PlayerPrefs::HasKey", &PlayerPrefs_CUSTOM_HasKey);
    Register("ZorvaEngine.PlayerPrefs::DeleteKey", &PlayerPrefs_CUSTOM_DeleteKey);
    Register("ZorvaEngine.PlayerPrefs::DeleteAll", &PlayerPrefs_CUSTOM_DeleteAll);
    Register("ZorvaEngine.PlayerPrefs::Save", &PlayerPrefs_CUSTOM_Save);
}

void RegisterAsyncOperationInternalCalls()
{
    Register("ZorvaEngine.AsyncOperation::InternalDestroy", &AsyncOperation_CUSTOM_InternalDestroy);
}

void RegisterBehaviourInternalCalls()
{
    Register("ZorvaEngine.Behaviour::get_enabled", &Behaviour_Get_Custom_PropEnabled);
    Register("ZorvaEngine.Behaviour::set_enabled", &Behaviour_Set_Custom_PropEnabled);
}

// Gathers the calls of four small script classes: LayerMask, SystemInfo, Resources and Profiler.
void RegisterAssetAndSystemInternalCalls()
{
    Register("ZorvaEngine.LayerMask::NameToLayer", &LayerMask_CUSTOM_NameToLayer);
    Register("ZorvaEngine.SystemInfo::get_operatingSystem", &SystemInfo_Get_Custom_PropOperatingSystem);
    Register("ZorvaEngine.SystemInfo::get_systemMemorySize", &SystemInfo_Get_Custom_PropSystemMemorySize);
    Register("ZorvaEngine.SystemInfo::get_graphicsShaderLevel", &SystemInfo_Get_Custom_PropGraphicsShaderLevel);
    Register("ZorvaEngine.SystemInfo::get_deviceUniqueIdentifier", &SystemInfo_Get_Custom_PropDeviceUniqueIdentifier);
    Register("ZorvaEngine.SystemInfo::get_maxTextureSize", &SystemInfo_Get_Custom_PropMaxTextureSize);
    Register("ZorvaEngine.Resources::Load", &Resources_CUSTOM_Load);
    Register("ZorvaEngine.Resources::FindObjectsOfTypeAll", &Resources_CUSTOM_FindObjectsOfTypeAll);
    Register("ZorvaEngine.Resources::UnloadAsset", &Resources_CUSTOM_UnloadAsset);
    Register("ZorvaEngine.Profiler::GetRuntimeMemorySize", &Profiler_CUSTOM_GetRuntimeMemorySize);
}
} // namespace ZorvaEngine
