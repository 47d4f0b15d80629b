#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <filesystem>

namespace monotest
{
namespace
{
TEST_F(MonoTest, StartingTheHostPrintsSearchPathsAndRefusesASecondStart)
{
    ASSERT_TRUE(StartHost());
    EXPECT_TRUE(ConsoleHas("Mono path[0] = '" + ManagedFolder() + "'\n"));
    EXPECT_TRUE(ConsoleHas("Mono config path = '" + ManagedFolder() + "'\n"));
    EXPECT_EQ(ManagedFolder(), scripthost::GetAssemblyDirectory());
    EXPECT_EQ(ManagedFolder(), scripthost::GetAssembliesPath());
    EXPECT_STREQ("Zorva Root Domain", scripthost::GetRootDomain()->name);
    EXPECT_FALSE(StartHost());
}

TEST_F(MonoTest, AwakeLoadsTheModulesThatExistAndReportsRefusedOnes)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    WriteModuleFile("Assembly-CSharp.dll", kGameModule);
    WriteModuleFile("Other.dll", kOtherModule, /*corrupt*/ true);
    MonoManager* manager =
        CreateManager({"ZorvaEngine.dll", "Reserved.dll", "Missing.dll", "Assembly-CSharp.dll", "Other.dll"});
    EXPECT_EQ(0x19u, manager->BuildAssemblyLoadMask()); // bits 0, 3, 4
    manager->AwakeAfterLoad(0);

    const std::string managed = ManagedFolder();
    EXPECT_TRUE(ConsoleHas("Begin MonoManager ReloadAssembly\n"));
    EXPECT_TRUE(ConsoleHas("Loading " + managed + "/ZorvaEngine.dll into Zorva Child Domain\n"));
    EXPECT_TRUE(ConsoleHas("Platform assembly: " + managed + "/ZorvaEngine.dll (this message is harmless)\n"));
    EXPECT_TRUE(ConsoleHas("Loading " + managed + "/Assembly-CSharp.dll into Zorva Child Domain\n"));
    EXPECT_TRUE(ConsoleHas("Failed loading assembly " + managed + "/Other.dll\n"));
    EXPECT_FALSE(ConsoleHas("Missing.dll"));
    EXPECT_FALSE(ConsoleHas("Reserved.dll"));
    EXPECT_TRUE(ConsoleHas("- Completed reload, in "));
    // The refused module's error comes first; the core-table reports of the small test module follow.
    ASSERT_FALSE(ReportsOfType(kLogTypeError).empty());
    EXPECT_EQ("Loading script assembly \"" + managed + "/Other.dll\" failed!", ReportsOfType(kLogTypeError).front());
    EXPECT_EQ(1, ReportCount("Loading script assembly \"" + managed + "/Other.dll\" failed!"));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(0));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(1));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(3));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(4));
    EXPECT_EQ(3, manager->IndexOfAssemblyImage(manager->GetAssemblyImage(3)));
    EXPECT_EQ(-1, manager->IndexOfAssemblyImage(nullptr));
    EXPECT_EQ(1, UnhandledExceptionHandler::s_Registrations);
}

TEST_F(MonoTest, ModuleNamesFromDataStayInsideManaged)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    // A valid module file one folder up, which a name with a separator would reach.
    WriteModuleFile("Assembly-CSharp.dll", kGameModule);
    std::filesystem::rename(ManagedFolder() + "/Assembly-CSharp.dll", m_Folders.bundle + "/Data/Assembly-CSharp.dll");
    MonoManager* manager =
        CreateManager({"ZorvaEngine.dll", "", "../Assembly-CSharp.dll", "..", "sub/x.dll", "a\\b.dll"});
    EXPECT_EQ(1u, manager->BuildAssemblyLoadMask());
    manager->AwakeAfterLoad(0);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(nullptr, manager->GetAssemblyImage(i));
    EXPECT_FALSE(ConsoleHas("Assembly-CSharp.dll into"));
}

TEST_F(MonoTest, MissingEngineModuleLeavesTheTablesEmpty)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("Assembly-CSharp.dll", kGameModule);
    MonoManager* manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(1, ReportCount("Loading script assembly \"" + ManagedFolder() + "/ZorvaEngine.dll\" failed!"));
    EXPECT_FALSE(ConsoleHas("- Completed reload"));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
    EXPECT_EQ(nullptr, manager->ClassIDToScriptingClass(Transform::kClassID));
    EXPECT_EQ(nullptr, manager->GetCoreClassTable().systemObject);
}

TEST_F(MonoTest, ASecondReloadIsReportedAndProceeds)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    MonoManager* manager = CreateManager({"ZorvaEngine.dll"});
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(0, ReportCount("Reload Assembly may not be called multiple times in the player"));
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(1, ReportCount("Reload Assembly may not be called multiple times in the player"));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(0));
}

TEST_F(MonoTest, ClassTablesMapEngineClassesToTheNearestScriptClass)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    MonoManager* manager = CreateManager({"ZorvaEngine.dll"});
    manager->AwakeAfterLoad(0);
    const scripthost::HostClass* object = &scripthost::ClassOf<EngineObject>();
    const scripthost::HostClass* component = &scripthost::ClassOf<EngineComponent>();
    EXPECT_EQ(component, manager->ClassIDToScriptingClass(Component::kClassID));
    EXPECT_EQ(component, manager->ClassIDToScriptingClass(Transform::kClassID)); // no Transform script class
    EXPECT_EQ(object, manager->ClassIDToScriptingClass(GameObject::kClassID));   // "GameObject" is no Object
    EXPECT_EQ(object, manager->ClassIDToScriptingClass(MonoManager::kClassID));
    EXPECT_EQ(Component::kClassID, manager->ScriptingClassToClassIDByTable(component));
    EXPECT_EQ(0, manager->ScriptingClassToClassIDByTable(object));
    EXPECT_EQ(-1, manager->ScriptingClassToClassIDByTable(&scripthost::ClassOf<NotAnObject>()));
    EXPECT_EQ(component, GetScriptingClassForClassIDFast(Transform::kClassID));
    EXPECT_NE(nullptr, manager->GetRuntimeType(Component::kClassID));
    EXPECT_EQ(nullptr, manager->ClassIDToScriptingClass(kClassCount + 5));
}

TEST_F(MonoTest, FindsClassesByAssemblyAndStaticMethodsByNamespaceOrder)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    WriteModuleFile("Assembly-CSharp.dll", kGameModule);
    MonoManager* manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(&scripthost::ClassOf<Player>(), manager->FindScriptClassInAssembly("Assembly-CSharp.dll", "", "Player"));
    EXPECT_EQ(&scripthost::ClassOf<Player>(), manager->FindScriptClassInAssembly("Assembly-CSharp", "", "Player"));
    EXPECT_EQ(nullptr, manager->FindScriptClassInAssembly("Nowhere.dll", "", "Player"));
    EXPECT_EQ(scripthost::GetCoreClass("System", "String"), manager->FindScriptClassInAllImages("System", "String"));
    ScriptingMethodPtr run = manager->FindEngineStaticMethod("EditorTool", "Run");
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(&scripthost::ClassOf<EditorTool>(), run->method->klass);
    EXPECT_EQ(nullptr, manager->FindEngineStaticMethod("EditorTool", "Walk"));
    EXPECT_EQ(nullptr, manager->FindEngineStaticMethod("Nothing", "Run"));
    EXPECT_EQ(nullptr, manager->GetEngineScriptClass("Camera", true));
    EXPECT_EQ(0, ReportCount("Mono Class Camera couldn't be found! This might lead to random crashes later on!"));
    manager->GetEngineScriptClass("Camera", false);
    EXPECT_EQ(1, ReportCount("Mono Class Camera couldn't be found! This might lead to random crashes later on!"));
}

TEST_F(MonoTest, TransferWritesAndReadsScriptsAndAssemblyNames)
{
    MonoManager* manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
    manager->GetScripts().insert(MonoScriptReference{12});
    manager->GetScripts().insert(MonoScriptReference{4});
    SerializationBuffer data;
    WriteObjectToVector(*manager, data, 0);
    MonoManager* copy =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    copy->GetScripts().insert(MonoScriptReference{99});
    ReadObjectFromVector(*copy, data, 0);
    ASSERT_EQ(3u, copy->GetAssemblyNames().size());
    EXPECT_EQ("Assembly-CSharp.dll", copy->GetAssemblyNames()[2]);
    ASSERT_EQ(2u, copy->GetScripts().size());
    EXPECT_EQ(4, copy->GetScripts().begin()->m_InstanceID);
    DestroySingleObject(copy);
}
} // namespace
} // namespace monotest
