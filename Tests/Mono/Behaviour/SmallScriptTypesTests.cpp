// The small members of the script API module: SetupCoroutine's calls by name and argument class, the
// LayerMask conversions, the Keyframe layout and the ScriptableObject constructor.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <gmock/gmock.h>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;

namespace behtest
{
namespace
{
// The fixture keeps the exception of the latest call in a member. CallSetup resets it each time,
// so ExceptionClass never reports one left by an earlier call.
class SmallScriptTypesTest : public BehaviourTest
{
  protected:
    // Calls a static method of SetupCoroutine through the host, as script code would.
    scripthost::ManagedObject* CallSetup(const char* method, scripthost::ManagedObject* first, const char* name,
                                         scripthost::ManagedObject* argument)
    {
        // Both static methods used here take three parameters: the target object or type object,
        // the member's name, and one argument.
        const scripthost::HostMethod* found = scripthost::ClassOf<ZorvaEngine::SetupCoroutine>().FindMethod(method, 3);
        void* arguments[3] = {first, CreateScriptingString(name), argument};
        exception = nullptr;
        return scripthost::Invoke(found, nullptr, arguments, &exception);
    }
    // An empty string stands for no exception, so success can be compared in the same way as a
    // failure.
    std::string ExceptionClass() const { return exception != nullptr ? exception->GetClass()->name : ""; }

    scripthost::ManagedObject* exception = nullptr;
};

// The value is taken by copy to give Box an address to read from. The box carries the class of T,
// which is what the choice among methods of one name goes by.
template <class T> scripthost::ManagedObject* BoxedValue(T value)
{
    return scripthost::Box(&scripthost::ClassOf<T>(), &value);
}

TEST_F(SmallScriptTypesTest, InvokeMemberChoosesTheMethodByNameAndArgumentClass)
{
    GameObject* owner = MakeObject("target");
    MonoBehaviour* messenger = AddBehaviour(owner, HostClassOf<Messenger>());
    MonoBehaviour* other = AddBehaviour(MakeObject("other"), HostClassOf<Recorder>());
    Log().clear();
    ScriptingObjectPtr target = messenger->GetInstance();

    // A null argument selects a method without parameters.
    CallSetup("InvokeMember", target, "NoArguments", nullptr);
    // The same name is called twice with different argument classes. A Recorder instance reaches
    // the method that logs TakeRecorder, while the Messenger instance is no Recorder and reaches
    // the one that logs TakeRecorderObject.
    CallSetup("InvokeMember", target, "TakeRecorder", other->GetInstance());
    CallSetup("InvokeMember", target, "TakeRecorder", target);
    CallSetup("InvokeMember", target, "TakeInt", BoxedValue<int32_t>(9));
    EXPECT_EQ("", ExceptionClass());
    EXPECT_THAT(Log(), ElementsAre("target:NoArguments", "target:TakeRecorder", "target:TakeRecorderObject",
                                   "target:TakeInt:9"));

    // The called method's exception reaches the caller; a name or argument no method takes raises too.
    CallSetup("InvokeMember", target, "Fails", nullptr);
    EXPECT_EQ("ArgumentException", ExceptionClass());
    // TakeInt exists, but null counts as no argument, and there is no TakeInt without parameters.
    CallSetup("InvokeMember", target, "TakeInt", nullptr);
    EXPECT_EQ("MissingMethodException", ExceptionClass());
    CallSetup("InvokeMember", target, "Missing", nullptr);
    EXPECT_EQ("MissingMethodException", ExceptionClass());
}

TEST_F(SmallScriptTypesTest, LayerMaskConvertsBothWaysThroughInvokeStatic)
{
    // For a static call the first argument is the type object, in the place where InvokeMember
    // takes an instance.
    ScriptingObjectPtr type = GetScriptingTypeObject(&scripthost::ClassOf<ZorvaEngine::LayerMask>());
    // The values cover zero, both signs and both ends of the range; each must come back unchanged.
    for (int32_t value : {0, 5, -7, INT32_MIN, INT32_MAX})
    {
        // Both conversions are named op_Implicit, so the argument's class alone decides the
        // direction: a boxed int gives a mask, a boxed mask gives an int.
        scripthost::ManagedObject* mask = CallSetup("InvokeStatic", type, "op_Implicit", BoxedValue<int32_t>(value));
        ASSERT_NE(nullptr, mask) << value;
        ASSERT_EQ(&scripthost::ClassOf<ZorvaEngine::LayerMask>(), mask->GetClass());
        scripthost::ManagedObject* back = CallSetup("InvokeStatic", type, "op_Implicit", mask);
        ASSERT_NE(nullptr, back) << value;
        // Unbox returns the address of the value inside the box, so it is read through an int32_t
        // pointer.
        EXPECT_EQ(value, *static_cast<int32_t*>(scripthost::Unbox(back)));
    }
}

TEST_F(SmallScriptTypesTest, KeyframeIsFourFloatsInOrder)
{
    const scripthost::HostClass& keyframe = scripthost::ClassOf<ZorvaEngine::Keyframe>();
    // Four floats of 4 bytes with no padding give 16.
    EXPECT_EQ(16u, keyframe.instanceSize);
    std::vector<std::string> fields;
    for (const scripthost::HostField& field : keyframe.fields)
        fields.push_back(field.name + "@" + std::to_string(field.offset));
    // Offsets count from the start of the value, without an object header, hence 0 for the first
    // field.
    EXPECT_THAT(fields, ElementsAre("m_Time@0", "m_Value@4", "m_InTangent@8", "m_OutTangent@12"));
    const ZorvaEngine::Keyframe key(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(3.0f, key.m_InTangent);
}

TEST_F(SmallScriptTypesTest, AScriptableObjectMadeWithNewGetsItsEngineObject)
{
    // This only allocates the object; the constructor is invoked by hand below, as `new` in script
    // code would do it.
    ScriptingObjectPtr settings = NewScriptingObject(HostClassOf<Settings>());
    const scripthost::HostMethod* constructor =
        scripthost::ClassOf<ZorvaEngine::ScriptableObject>().FindMethod(".ctor", 0);
    ASSERT_NE(nullptr, constructor);
    scripthost::Invoke(constructor, settings, nullptr, &exception);
    EXPECT_EQ("", ExceptionClass());
    // Creating the object this way is reported but not refused: there is no exception and the
    // engine object is made.
    EXPECT_EQ(1, ReportCount("Settings must be instantiated using the ScriptableObject.CreateInstance method instead "
                             "of new Settings."));
    auto* wrapper = static_cast<ScriptingObject*>(settings);
    // The ID is the way from the script object to its component, so a zero here would make the
    // lookup below pointless.
    ASSERT_NE(0, wrapper->m_InstanceID);
    auto* component = static_cast<MonoBehaviour*>(Object::FindLiveObject(wrapper->m_InstanceID));
    ASSERT_NE(nullptr, component);
    // The link has to hold in both directions: the ID leads to the component, and the component to
    // this same instance.
    EXPECT_EQ(settings, component->GetInstance());
    EXPECT_EQ(kScriptKindScriptableObject, component->GetScriptKindOfBehaviour());
    // The component has no name, so nothing stands before the colon. Both calls ran inside the
    // constructor.
    EXPECT_THAT(Log(), ElementsAre(":Awake", ":OnEnable"));

    // Constructed again by the engine (an instance ID is there already): nothing more happens.
    scripthost::Invoke(constructor, settings, nullptr, &exception);
    // The count stays at 1, so the second run stopped before the report.
    EXPECT_EQ(1, ReportCount("Settings must be instantiated using the ScriptableObject.CreateInstance method instead "
                             "of new Settings."));
}
} // namespace
} // namespace behtest
