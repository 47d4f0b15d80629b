#pragma once
// Small members of the engine's script API module that belong to no larger group: the constructor of
// ZorvaEngine.ScriptableObject, the value types Keyframe and LayerMask, and SetupCoroutine, through which
// the engine calls a script method by name when it cannot call it directly (the argument's class differs
// from the declared parameter's): the method is chosen by name and by the argument's runtime class.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace ZorvaEngine
{
// The base of script-defined data objects. Its constructor gives an object made with the script's "new"
// its engine object (ZorvaEngine.ScriptableObject::Internal_CreateScriptableObject).
class ScriptableObject : public Object
{
    ZORVA_SCRIPT_CLASS(ScriptableObject, Object, "ZorvaEngine", "ScriptableObject")
  public:
    void Construct();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScriptableObject>& c);
};

// The key of an animation curve: 16 bytes, four 32-bit floats in this order.
struct Keyframe
{
    float m_Time = 0.0f;
    float m_Value = 0.0f;
    float m_InTangent = 0.0f;
    float m_OutTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float time, float value, float inTangent, float outTangent)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
};
static_assert(sizeof(Keyframe) == 16, "four floats, as the curve keys of the engine");

// A layer mask: bit n selects layer n.
struct LayerMask
{
    int32_t m_Mask = 0;

    static int32_t ToInt(LayerMask mask) { return mask.m_Mask; }
    static LayerMask FromInt(int32_t value)
    {
        LayerMask mask;
        mask.m_Mask = value;
        return mask;
    }
    // The layer index the tag manager holds for the name, or -1.
    static int32_t NameToLayer(scripthost::ManagedString* layerName);
};
static_assert(sizeof(LayerMask) == 4, "one 32-bit mask");

class SetupCoroutine : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SetupCoroutine, scripthost::ManagedObject, "ZorvaEngine", "SetupCoroutine")
  public:
    // Calls the instance method `name` of the target (public or not) that takes the argument (no argument
    // for null); its result. An exception of the called method goes on to the caller.
    static scripthost::ManagedObject* InvokeMember(scripthost::ManagedObject* target, scripthost::ManagedString* name,
                                                   scripthost::ManagedObject* argument);
    // The same for the static method `name` of the class of a System.Type object.
    static scripthost::ManagedObject* InvokeStatic(scripthost::ManagedObject* type, scripthost::ManagedString* name,
                                                   scripthost::ManagedObject* argument);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SetupCoroutine>& c);
};

// Binding flags of the two reflective calls: instance or static, public, non-public, invoke-method.
constexpr int32_t kInvokeMemberBindingFlags = 0x134;
constexpr int32_t kInvokeStaticBindingFlags = 0x138;

// The method of klass or its bases named `name` that the binding flags select and that accepts the
// argument (none for null), nearest class first; null when none does.
const scripthost::HostMethod* FindMethodForArgument(const scripthost::HostClass* klass, const char* name,
                                                    int32_t bindingFlags, scripthost::ManagedObject* argument);

// Value types the runtime manager's core class table looks up by name when the engine module loads, whose
// script API has no members the engine or the game use: each is the empty value type that lookup needs.
// ZorvaEngine.Resolution (a screen mode), ZorvaEngine.Particle (one particle of the older emitters),
// ZorvaEngine.CacheIndex (an entry of the download cache) and ZorvaEngine.SkeletonBone and
// ZorvaEngine.HumanBone (the bone records of an avatar description).
struct Resolution
{
};
struct LegacyParticle
{
};
struct CacheIndex
{
};
struct SkeletonBone
{
};
struct HumanBone
{
};

// Adds ScriptableObject, Keyframe, LayerMask, SetupCoroutine and the value types above to the engine
// module's declaration.
void DeclareSmallScriptTypes(scripthost::ModuleBuilder& module);

constexpr const char* kCreateScriptableObjectName = "ZorvaEngine.ScriptableObject::Internal_CreateScriptableObject";
// The native of Internal_CreateScriptableObject.
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self);
InternalCallTable GetScriptableObjectInternalCalls();
} // namespace ZorvaEngine
