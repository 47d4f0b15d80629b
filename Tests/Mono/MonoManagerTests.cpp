/*
 * Starts a script host on module files written to a managed folder, lets a manager load them, and
 * checks console text, reports, images and class tables. Tests that load follow one order:
 * StartHost, WriteModuleFile, CreateManager with a name list, then AwakeAfterLoad. A module's
 * position in that name list is also its index in the load mask and among the assembly images, so
 * an empty name still takes up an index. The transfer test works on the manager's stored data
 * alone and starts no host.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <filesystem>

namespace monotest
{
namespace
{
// Lives at namespace scope because the module callback captures nothing. It outlasts a test, so
// the test resets it before use.
int s_ModuleRegistrations = 0;

TEST_F(MonoTest, StartingTheHostPrintsSearchPathsAndRefusesASecondStart)
{
    // A module in the registry gets its internal calls registered once the root domain exists.
    ClearRegisteredModules();
    s_ModuleRegistrations = 0;
    // A call made before the root domain exists adds 100 and a later one adds 1. The expected
    // total of 1 therefore proves both the count and the order: two calls would give 2, one early
    // call 100.
    RegisterModule(nullptr, [] { s_ModuleRegistrations += scripthost::GetRootDomain() != nullptr ? 1 : 100; });
    ASSERT_TRUE(StartHost());
    // Clearing the registry again keeps this callback from running when a later test in the same
    // process starts the host.
    ClearRegisteredModules();
    EXPECT_EQ(1, s_ModuleRegistrations);
    EXPECT_TRUE(ConsoleHas("Mono path[0] = '" + ManagedFolder() + "'\n"));
    EXPECT_TRUE(ConsoleHas("Mono config path = '" + ManagedFolder() + "'\n"));
    EXPECT_EQ(ManagedFolder(), scripthost::GetAssemblyDirectory());
    EXPECT_EQ(ManagedFolder(), scripthost::GetAssembliesPath());
    EXPECT_STREQ("Zorva Root Domain", scripthost::GetRootDomain()->name);
    EXPECT_FALSE(StartHost());
}

// The names cover three outcomes: a file that loads, a name without a file, and a file that is
// present but corrupt.
TEST_F(MonoTest, AwakeLoadsTheModulesThatExistAndReportsRefusedOnes)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    WriteModuleFile("Assembly-CSharp.dll", kGameModule);
    WriteModuleFile("Other.dll", kOtherModule, /*corrupt*/ true);
    MonoManager* manager =
        CreateManager({"ZorvaEngine.dll", "Reserved.dll", "Missing.dll", "Assembly-CSharp.dll", "Other.dll"});
    // The mask tells only whether a file can be attempted. Other.dll is corrupt and still has a
    // true entry; its failure shows up later, in AwakeAfterLoad.
    EXPECT_EQ(AssemblyLoadMask({true, false, false, true, true}), manager->BuildAssemblyLoadMask());
    manager->AwakeAfterLoad(0);

    const std::string managed = ManagedFolder();
    EXPECT_TRUE(ConsoleHas("Begin MonoManager ReloadAssembly\n"));
    EXPECT_TRUE(ConsoleHas("Loading " + managed + "/ZorvaEngine.dll into Zorva Child Domain\n"));
    EXPECT_TRUE(ConsoleHas("Platform assembly: " + managed + "/ZorvaEngine.dll (this message is harmless)\n"));
    EXPECT_TRUE(ConsoleHas("Loading " + managed + "/Assembly-CSharp.dll into Zorva Child Domain\n"));
    EXPECT_TRUE(ConsoleHas("Failed loading assembly " + managed + "/Other.dll\n"));
    // Names with a false mask entry are skipped silently, so an absent module is no error and
    // leaves only a null image at its index.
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
    // Indexes 1, 2 and 4 hold null images, yet looking up null gives -1 and not the first empty
    // index.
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
    // The rename leaves nothing of that name in the managed folder but makes
    // "../Assembly-CSharp.dll" name a real file. Its false mask entry must then come from the form
    // of the name, not from an absent file.
    std::filesystem::rename(ManagedFolder() + "/Assembly-CSharp.dll", m_Folders.bundle + "/Data/Assembly-CSharp.dll");
    MonoManager* manager =
        CreateManager({"ZorvaEngine.dll", "", "../Assembly-CSharp.dll", "..", "sub/x.dll", "a\\b.dll"});
    EXPECT_EQ(AssemblyLoadMask({true, false, false, false, false, false}), manager->BuildAssemblyLoadMask());
    manager->AwakeAfterLoad(0);
    // Starts at 2 because index 0 is the engine module and index 1 the empty name.
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(nullptr, manager->GetAssemblyImage(i));
    EXPECT_FALSE(ConsoleHas("Assembly-CSharp.dll into"));
}

TEST_F(MonoTest, TheLoadMaskHasAnEntryForEveryModuleName)
{
    ASSERT_TRUE(StartHost());
    WriteModuleFile("ZorvaEngine.dll", kEngineModule);
    // Far beyond the width of one machine word of flags.
    std::vector<std::string> names = {"ZorvaEngine.dll"};
    // The loop index goes into the name, so Module66.dll sits at index 66. A mask that wrapped at
    // 32 or 64 bits would confuse it with index 2, which the comparison of all 70 entries would
    // show.
    for (int i = 1; i < 70; ++i)
        names.push_back("Module" + std::to_string(i) + ".dll");
    WriteModuleFile("Module66.dll", kGameModule);
    MonoManager* manager = CreateManager(names);
    AssemblyLoadMask expected(70, false);
    expected[0] = true;
    expected[66] = true;
    EXPECT_EQ(expected, manager->BuildAssemblyLoadMask());
    manager->AwakeAfterLoad(0);
    EXPECT_TRUE(ConsoleHas("Loading " + ManagedFolder() + "/Module66.dll into Zorva Child Domain\n"));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(66));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(65));

    // Without names the mask still asks for the engine module.
    manager->GetAssemblyNames().clear();
    // The braces make a mask with one true entry, whereas the parentheses above made 70 false
    // ones.
    EXPECT_EQ(AssemblyLoadMask{true}, manager->BuildAssemblyLoadMask());
}

TEST_F(MonoTest, WithoutAPostProcessorThereIsNoProcessedStackTrace)
{
    ASSERT_TRUE(StartHost());
    // The preset text tells an output left alone from one that was cleared or overwritten.
    core::string processed = "kept";
    PostprocessStackTrace("A:B () (at Assets/A.cs:1)\n", processed); // no manager
    EXPECT_EQ("kept", std::string(processed.c_str()));

    // A manager whose engine module failed to load has no post-processor.
    MonoManager* manager = CreateManager({"ZorvaEngine.dll"});
    // No module file was written in this test, so the engine module cannot load and the
    // post-processor entry in the core class table stays null.
    manager->AwakeAfterLoad(0);
    ASSERT_EQ(nullptr, manager->GetCoreClassTable().stackTraceUtility_PostprocessStacktrace);
    PostprocessStackTrace("A:B () (at Assets/A.cs:1)\n", processed);
    EXPECT_EQ("kept", std::string(processed.c_str()));

    scripthost::Exception* exception = scripthost::NewCoreException("System", "ArgumentException", "broken");
    exception->m_StackTrace = scripthost::NewStringFromUtf8("Player:Update () (at Assets/Player.cs:12)\n");
    ScriptExceptionInfo info;
    ExtractScriptExceptionInfo(exception, info);
    EXPECT_EQ("ArgumentException: broken", info.message);
    EXPECT_EQ("Player:Update () (at Assets/Player.cs:12)\n", info.rawStackTrace);
    EXPECT_EQ("", info.stackTrace);
    EXPECT_EQ("", info.file);
    EXPECT_EQ(-1, info.line);
}

// A failed engine module ends the reload early: the game module at index 2 has a valid file but
// gets no image, and no completion line is printed. A refused module later in the list does not
// have this effect.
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
    // The repeated call is reported once but still carried out, so the engine image is there
    // afterwards.
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(1, ReportCount("Reload Assembly may not be called multiple times in the player"));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(0));
}

// An engine class without a script class of its own takes that of its nearest base: Transform gets
// Component's, and GameObject falls back to Object's.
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
    // Class ID 0 is a valid answer here, for the root object class. A class outside the table
    // gives -1, so callers must not treat 0 as "not found".
    EXPECT_EQ(0, manager->ScriptingClassToClassIDByTable(object));
    EXPECT_EQ(-1, manager->ScriptingClassToClassIDByTable(&scripthost::ClassOf<NotAnObject>()));
    EXPECT_EQ(component, GetScriptingClassForClassIDFast(Transform::kClassID));
    EXPECT_NE(nullptr, manager->GetRuntimeType(Component::kClassID));
    // An ID beyond the class count gives null instead of an entry.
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
    // The assembly name matches with or without its ".dll" ending.
    EXPECT_EQ(&scripthost::ClassOf<Player>(), manager->FindScriptClassInAssembly("Assembly-CSharp", "", "Player"));
    EXPECT_EQ(nullptr, manager->FindScriptClassInAssembly("Nowhere.dll", "", "Player"));
    EXPECT_EQ(scripthost::GetCoreClass("System", "String"), manager->FindScriptClassInAllImages("System", "String"));
    ScriptingMethodPtr run = manager->FindEngineStaticMethod("EditorTool", "Run");
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(&scripthost::ClassOf<EditorTool>(), run->method->klass);
    EXPECT_EQ(nullptr, manager->FindEngineStaticMethod("EditorTool", "Walk"));
    EXPECT_EQ(nullptr, manager->FindEngineStaticMethod("Nothing", "Run"));
    // The second argument silences the report for a class that may be absent. With false the same
    // lookup reports it, which takes the count from 0 to 1.
    EXPECT_EQ(nullptr, manager->GetEngineScriptClass("Camera", true));
    EXPECT_EQ(0, ReportCount("Mono Class Camera couldn't be found! This might lead to random crashes later on!"));
    manager->GetEngineScriptClass("Camera", false);
    EXPECT_EQ(1, ReportCount("Mono Class Camera couldn't be found! This might lead to random crashes later on!"));
}

TEST_F(MonoTest, TransferWritesAndReadsScriptsAndAssemblyNames)
{
    MonoManager* manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
    // Inserted as 12, then 4. The set orders by instance ID, so 4 comes first after reading.
    manager->GetScripts().insert(MonoScriptReference{12});
    manager->GetScripts().insert(MonoScriptReference{4});
    SerializationBuffer data;
    WriteObjectToVector(*manager, data, 0);
    MonoManager* copy =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // This entry is there to be lost: reading replaces the set, leaving 2 scripts, where merging
    // would leave 3.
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
