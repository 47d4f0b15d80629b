/*
 * Checks the layer between script code and the engine's natives on a loaded script API module:
 * internal calls found by name, script objects turned into native ones, native errors raised as
 * script exceptions, and classes matched across the two sides. The fixture registers the native
 * classes that the tests create or look up. Its wrappers tie a script object to a native one by
 * instance ID or by cached pointer, and the unwrap tests vary the two. Error reports reach one
 * shared list through a log callback, so the list has to be cleared before a step whose errors are
 * to be counted.
 */
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/BoundsBindings.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"
#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"
#include "Runtime/ScriptInterface/Math/VectorBindings.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Errors;
void CaptureReport(const char* message, const char*, LogType type)
{
    // Other log types are dropped, so an empty list means that no error was reported, not that
    // nothing was logged.
    if (type == kLogTypeError)
        g_Errors.emplace_back(message);
}

// The engine's script API module loaded by a runtime manager, with the engine classes the natives use.
class BindingTest : public EngineScriptModuleTest
{
  protected:
    // The module as the shell registers it, with the script-side GUI's classes.
    void SetUp() override
    {
        // Comes before the base set-up, so that the GUI's script classes are already registered
        // when the module is loaded.
        RegisterIMGUIScriptClasses();
        EngineScriptModuleTest::SetUp();
    }
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    }
    void OnScriptHostStarted() override
    {
        g_Errors.clear();
        // Installed once the script host has started; reports made before this point do not reach
        // g_Errors.
        SetLogCallback(&CaptureReport, false);
    }

    // A wrapper of the script class with the given fields.
    ZorvaEngine::Object* Wrapper(int instanceID, void* cached)
    {
        // The script class is Transform whatever native object the wrapper is tied to. The tests
        // below unwrap it to a GameObject all the same, so the class test goes by the native
        // object and not by the script class.
        auto* wrapper =
            static_cast<ZorvaEngine::Object*>(NewScriptingObject(&scripthost::ClassOf<ZorvaEngine::Transform>()));
        wrapper->m_InstanceID = instanceID;
        // ID and pointer are stored as given, which lets a test pair a real pointer with an
        // unrelated ID such as 12345.
        wrapper->m_CachedPtr = cached;
        return wrapper;
    }
};

TEST_F(BindingTest, EveryNativeOfTheValueTypesIsRegisteredByItsFullName)
{
    // Addresses are compared, so a name registered for the wrong function fails just as a missing
    // name does.
    for (ZorvaEngine::InternalCallTable table :
         {ZorvaEngine::GetBoundsInternalCalls(), ZorvaEngine::GetMatrix4x4InternalCalls(),
          ZorvaEngine::GetQuaternionInternalCalls(), ZorvaEngine::GetVector3InternalCalls()})
        for (const ZorvaEngine::InternalCallEntry& entry : table)
            EXPECT_EQ(reinterpret_cast<scripthost::InternalCallFunction>(entry.function),
                      scripthost::LookupInternalCall(entry.name))
                << entry.name;
    ASSERT_NE(nullptr, scripthost::LookupInternalCall("ZorvaEngine.Vector3::INTERNAL_CALL_Slerp"));
    // A call site binds by name and reaches the native.
    static const scripthost::InternalCallSite<ZorvaEngine::Vector3(const ZorvaEngine::Vector3*,
                                                                   const ZorvaEngine::Vector3*, float)>
        slerp("ZorvaEngine.Vector3::INTERNAL_CALL_Slerp");
    const ZorvaEngine::Vector3 a(1.0f, 0.0f, 0.0f);
    const ZorvaEngine::Vector3 b(0.0f, 1.0f, 0.0f);
    // The expected value comes from calling the same native directly, so exact comparison is
    // right: the test checks the binding, not the interpolation.
    const ZorvaEngine::Vector3 expected = ZorvaEngine::Vector3_INTERNAL_CALL_Slerp(&a, &b, 0.5f);
    const ZorvaEngine::Vector3 result = slerp(&a, &b, 0.5f);
    EXPECT_EQ(expected.x, result.x);
    EXPECT_EQ(expected.y, result.y);
}

TEST_F(BindingTest, ReceiversAndArgumentsUnwrapWithTheNullRules)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const int id = gameObject->GetInstanceID();

    // Null, and a script object bound to nothing, are null; as receivers they raise the empty error.
    EXPECT_EQ(nullptr, ScriptingObjectToObject<GameObject>(nullptr));
    EXPECT_EQ(nullptr, ScriptingObjectToObject<GameObject>(Wrapper(0, nullptr)));
    std::string exceptionClass;
    EXPECT_EQ("",
              RaisedMessage([&] { ScriptingObjectToObjectOrRaise<GameObject>(Wrapper(0, nullptr)); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);

    // By instance ID with the class test; the cached pointer skips the test.
    EXPECT_EQ(gameObject, ScriptingObjectToObject<GameObject>(Wrapper(id, nullptr)));
    EXPECT_EQ(gameObject, ScriptingObjectToObject<Object>(Wrapper(id, nullptr)));
    // The ID does find the GameObject, but that is no Transform, so the answer is null and not a
    // wrongly typed pointer. The line before passes because a GameObject is an Object.
    EXPECT_EQ(nullptr, ScriptingObjectToObject<Transform>(Wrapper(id, nullptr)));
    // With a pointer in the wrapper the ID is not used; 12345 would not lead to this object.
    EXPECT_EQ(gameObject, ScriptingObjectToObject<GameObject>(Wrapper(12345, gameObject)));
    EXPECT_EQ(id, ScriptingObjectToInstanceID(Wrapper(id, nullptr)));
    EXPECT_EQ(0, ScriptingObjectToInstanceID(nullptr));

    // A destroyed run-time object: the script reference lives on, the natives see null.
    ZorvaEngine::Object* dead = Wrapper(id, nullptr);
    // The wrapper made above has no cached pointer, so it must resolve through its ID, which finds
    // nothing after this call.
    DestroySingleObject(gameObject);
    EXPECT_EQ(nullptr, ScriptingObjectToObject<GameObject>(dead));
    EXPECT_EQ("", RaisedMessage([&] { ScriptingObjectToObjectOrRaise<GameObject>(dead); }));
}

TEST_F(BindingTest, NativeRecordsAndRequiredArgumentsRaiseTheirMessages)
{
    EXPECT_EQ("GetRef", RaisedMessage([] { GetNativeRecordOrRaise(nullptr); }));
    EXPECT_EQ("(null)", RaisedMessage([] { RaiseNullReferenceIfNull(static_cast<ScriptingObjectPtr>(nullptr)); }));
    std::string exceptionClass;
    EXPECT_EQ("too big", RaisedMessage([] { RaiseZorvaException("too %s", "big"); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    const std::string longName(9000, 'n');
    // An overlong message is cut, not refused: 9000 characters go in and 5119 come out.
    EXPECT_EQ(5119u, RaisedMessage([&] { RaiseArgumentException("%s", longName.c_str()); }).size());
}

TEST_F(BindingTest, EngineClassesMapToTheirScriptClasses)
{
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::Transform>(), m_Manager->ClassIDToScriptingClass(Transform::kClassID));
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
              m_Manager->ClassIDToScriptingClass(GameObject::kClassID));
    // The ID of MonoManager answers with the script class of Object, not with null.
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::Object>(), m_Manager->ClassIDToScriptingClass(MonoManager::kClassID));
    EXPECT_EQ(Transform::kClassID,
              m_Manager->ScriptingClassToClassIDByTable(&scripthost::ClassOf<ZorvaEngine::Transform>()));
}

// The engine module defines every class and method the core class table requires: the fill reports nothing.
TEST_F(BindingTest, TheCoreClassTableFindsEveryRequiredEntryOfTheEngineModule)
{
    // Drops anything reported during set-up, so the comparison below covers this one fill only.
    g_Errors.clear();
    m_Manager->FillCommonScriptingClassesAndProjectFolder();
    EXPECT_EQ(std::vector<std::string>(), g_Errors);
    const ScriptCoreClassTable& table = m_Manager->GetCoreClassTable();
    EXPECT_NE(nullptr, table.vector3);
    EXPECT_NE(nullptr, table.component);
    EXPECT_NE(nullptr, table.engineObject);
    EXPECT_NE(nullptr, table.iEnumerator_MoveNext);
    EXPECT_EQ("Single[]", table.floatSingleArray->name);
    for (ScriptingClassPtr klass : {table.resolution, table.particle, table.serializeField, table.hideInInspector,
                                    table.serializePrivateVariables, table.iSerializationCallbackReceiver,
                                    table.cacheIndex, table.skeletonBone, table.humanBone})
        EXPECT_NE(nullptr, klass);
    EXPECT_NE(nullptr, table.iSerializationCallbackReceiver_OnBeforeSerialize);
    EXPECT_NE(nullptr, table.iSerializationCallbackReceiver_OnAfterDeserialize);
    // The attribute and interface classes are what the script-field code takes them for.
    EXPECT_TRUE(table.iSerializationCallbackReceiver->IsInterface());
    // Finding an entry under its name doesn't prove its kind, so the kind is checked too:
    // serializeField has to derive from Attribute and particle has to be a value type.
    EXPECT_TRUE(table.serializeField->IsSubclassOf(&scripthost::ClassOf<scripthost::corlib::Attribute>(), false));
    EXPECT_TRUE(table.particle->IsValueType());
}
} // namespace
