/*
 * Implements calling a script method by name with at most one argument, the ScriptableObject
 * constructor, and the declaration of several small script types. InvokeMember and InvokeStatic
 * both convert the name, let FindMethodForArgument choose a method, and hand the outcome to
 * InvokeFound, which raises if there is none, or else passes the argument in the form the method
 * needs and calls it. The constructor goes out through a named internal call, and the table at the
 * end binds that name to the native that creates the engine object. The types must be declared and
 * the table registered before scripts can use them.
 */
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
// Bits of the reflection's binding flags. 0x134 contains 0x4 but not 0x8 and so selects instance
// methods; 0x138 contains 0x8 but not 0x4 and selects static ones. The lookup tests just these two
// bits, so public and non-public methods are treated alike.
constexpr int32_t kBindingInstance = 0x4;
constexpr int32_t kBindingStatic = 0x8;

// Uses the same name constant as the table entry in GetScriptableObjectInternalCalls, so the call
// and its native cannot drift apart.
constexpr scripthost::InternalCallSite<void(ScriptingObjectPtr)> kCreateScriptableObject(kCreateScriptableObjectName);

// Whether a parameter of this type takes the argument as the reflection's binder would: any reference for
// object, a string for string, the exact class for values, the class or a derived one for classes.
bool ParameterAccepts(const scripthost::HostType& parameter, const scripthost::HostClass* actual)
{
    using namespace scripthost;
    // A by-reference parameter needs the address of a variable, and the callers have only a value
    // to give.
    if (parameter.byReference)
        return false;
    switch (parameter.code)
    {
    case kTypeObject:
        return true;
    case kTypeString:
        return actual == &ClassOf<ManagedString>();
    // Here actual is dereferenced, so it must not be null. The lookup ensures this by asking only
    // when there is an argument.
    case kTypeClass:
    case kTypeSzArray:
        return parameter.klass != nullptr && actual->IsSubclassOf(parameter.klass, true);
    // No numeric widening takes place: a boxed Int32 does not match an Int64 parameter, although
    // script source would convert it.
    default:
        return parameter.klass != nullptr && actual == parameter.klass;
    }
}

std::string ToUtf8(scripthost::ManagedString* text)
{
    // A null name turns into an empty one, so the callers can go on to the lookup without a
    // separate test.
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// The common end of both calls. Takes the lookup's result as it is, null included, so that the
// missing-method error is worded in one place; klass and name serve only that message. The target
// is null for a static method.
scripthost::ManagedObject* InvokeFound(const scripthost::HostMethod* method, scripthost::ManagedObject* target,
                                       scripthost::ManagedObject* argument, const std::string& name,
                                       const scripthost::HostClass* klass)
{
    if (method == nullptr)
        scripthost::RaiseCore("System", "MissingMethodException",
                              "Method '" + klass->GetFullName() + "." + name + "' not found.");
    // One slot is enough because the lookup matches methods with one parameter at most.
    void* arguments[1] = {nullptr};
    if (argument != nullptr)
    {
        // Parameter 0 exists, since with a non-null argument only one-parameter methods are
        // matched.
        const scripthost::HostType& parameter = method->parameters[0];
        // The host's invoke expects a pointer to the raw data for a value type but the object
        // itself for a reference type. A boxed float is therefore unboxed, while a string is
        // passed as it is.
        const bool byValue = parameter.code != scripthost::kTypeObject && parameter.code != scripthost::kTypeString &&
                             parameter.code != scripthost::kTypeClass && parameter.code != scripthost::kTypeSzArray;
        arguments[0] = byValue ? scripthost::Unbox(argument) : argument;
    }
    // Invoke hands back an exception of the called method through this pointer; it is raised again
    // below, before the result is used.
    scripthost::ManagedObject* exception = nullptr;
    scripthost::ManagedObject* result =
        scripthost::Invoke(method, target, argument != nullptr ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        if (auto* raised = dynamic_cast<scripthost::Exception*>(exception))
            scripthost::Raise(raised);
    }
    return result;
}
} // namespace

const scripthost::HostMethod* FindMethodForArgument(const scripthost::HostClass* klass, const char* name,
                                                    int32_t bindingFlags, scripthost::ManagedObject* argument)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // A null argument means no argument. A one-parameter method can therefore not be called with
    // null by this route; the lookup looks for a parameterless method instead.
    const scripthost::HostClass* actual = argument != nullptr ? argument->GetClass() : nullptr;
    const int parameterCount = argument != nullptr ? 1 : 0;
    for (const scripthost::HostClass* current = klass; current != nullptr; current = current->parent)
    {
        // Within a class the first match in declaration order wins, not the closest one. With
        // Foo(object) declared before Foo(string), a string argument selects Foo(object).
        for (const scripthost::HostMethod* method : current->methods)
        {
            // An abstract method has no body to run; its override is met earlier, in the more
            // derived class.
            if (method->isAbstract || method->name != name || method->GetParameterCount() != parameterCount)
                continue;
            const bool wanted =
                method->isStatic ? (bindingFlags & kBindingStatic) != 0 : (bindingFlags & kBindingInstance) != 0;
            if (!wanted)
                continue;
            // Runs last because it needs the parameter count to be settled first: parameters[0]
            // exists only when the count is 1.
            if (parameterCount == 1 && !ParameterAccepts(method->parameters[0], actual))
                continue;
            return method;
        }
        // Static members are not inherited by the reflection's lookup without the flatten-hierarchy flag.
        if ((bindingFlags & kBindingStatic) != 0)
            break;
    }
    return nullptr;
}

void ScriptableObject::Construct()
{
    // The script object already exists at this point; it is passed to the native so that an engine
    // object can be attached to it.
    kCreateScriptableObject(this);
}

void ScriptableObject::DeclareScriptMembers(scripthost::ClassBuilder<ScriptableObject>& c)
{
    // .ctor is the runtime's own name for an instance constructor, so the script's new reaches
    // Construct.
    c.Method<&ScriptableObject::Construct>(".ctor");
}

scripthost::ManagedObject* SetupCoroutine::InvokeMember(scripthost::ManagedObject* target,
                                                        scripthost::ManagedString* name,
                                                        scripthost::ManagedObject* argument)
{
    // Must come before GetClass, which reads the target.
    if (target == nullptr)
        scripthost::RaiseCore("System", "ArgumentNullException", "Value cannot be null.\nParameter name: target");
    // Kept in a local because the lookup uses its characters and the error message needs the name
    // afterwards.
    const std::string methodName = ToUtf8(name);
    const scripthost::HostClass* klass = target->GetClass();
    const scripthost::HostMethod* method =
        FindMethodForArgument(klass, methodName.c_str(), kInvokeMemberBindingFlags, argument);
    return InvokeFound(method, target, argument, methodName, klass);
}

scripthost::ManagedObject* SetupCoroutine::InvokeStatic(scripthost::ManagedObject* type,
                                                        scripthost::ManagedString* name,
                                                        scripthost::ManagedObject* argument)
{
    // The type object is turned into the class it stands for; its own class, System.Type, would be
    // the wrong place to search.
    const scripthost::HostClass* klass = scripthost::GetClassFromTypeObject(type);
    if (klass == nullptr)
        scripthost::RaiseCore("System", "ArgumentNullException", "Value cannot be null.\nParameter name: type");
    const std::string methodName = ToUtf8(name);
    const scripthost::HostMethod* method =
        FindMethodForArgument(klass, methodName.c_str(), kInvokeStaticBindingFlags, argument);
    // A static method has no target, hence the null.
    return InvokeFound(method, nullptr, argument, methodName, klass);
}

void SetupCoroutine::DeclareScriptMembers(scripthost::ClassBuilder<SetupCoroutine>& c)
{
    c.Method<&SetupCoroutine::InvokeMember>("InvokeMember").Method<&SetupCoroutine::InvokeStatic>("InvokeStatic");
}

void DeclareSmallScriptTypes(scripthost::ModuleBuilder& m)
{
    const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
    m.Class<ScriptableObject>();
    m.ValueType<Keyframe>("ZorvaEngine", "Keyframe", valueType)
        .Field<&Keyframe::m_Time>("m_Time", scripthost::kFieldPrivate)
        .Field<&Keyframe::m_Value>("m_Value", scripthost::kFieldPrivate)
        .Field<&Keyframe::m_InTangent>("m_InTangent", scripthost::kFieldPrivate)
        .Field<&Keyframe::m_OutTangent>("m_OutTangent", scripthost::kFieldPrivate);
    // Both conversions carry the name op_Implicit, as the language requires, and are told apart by
    // parameter and result type. A mask of 5 (binary 101) selects layers 0 and 2 and converts to
    // the integer 5.
    m.ValueType<LayerMask>("ZorvaEngine", "LayerMask", valueType)
        .Field<&LayerMask::m_Mask>("m_Mask", scripthost::kFieldPrivate)
        .Method<&LayerMask::ToInt>("op_Implicit")
        .Method<&LayerMask::FromInt>("op_Implicit")
        .Method<&LayerMask::NameToLayer>("NameToLayer");
    m.Class<SetupCoroutine>();
    m.ValueType<Resolution>("ZorvaEngine", "Resolution", valueType);
    // The script name is Particle although the C++ type is LegacyParticle; lookups by name have to
    // use the script name.
    m.ValueType<LegacyParticle>("ZorvaEngine", "Particle", valueType);
    m.ValueType<CacheIndex>("ZorvaEngine", "CacheIndex", valueType);
    m.ValueType<SkeletonBone>("ZorvaEngine", "SkeletonBone", valueType);
    m.ValueType<HumanBone>("ZorvaEngine", "HumanBone", valueType);
}

void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectFromScripting(self);
}

InternalCallTable GetScriptableObjectInternalCalls()
{
    // Static, so the entries remain valid after the function has returned the table.
    static const InternalCallEntry kCalls[] = {
        {kCreateScriptableObjectName, ToInternalCallFunction(&ScriptableObject_CUSTOM_Internal_CreateScriptableObject)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
