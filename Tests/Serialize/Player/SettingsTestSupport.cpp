/*
 * Brings up a fresh object module with the settings classes before each test and takes it down
 * afterwards, while a log callback and a console capture collect output in the fixture. The
 * callback has no user argument, so it reaches the fixture through one file-level pointer that is
 * set only while a test runs. SetUp registers the classes before it builds the manager table;
 * TearDown stops the captures first and destroys the live objects while their classes are still
 * registered.
 */
#include "SettingsTestSupport.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Player/PlayerClassRegistrations.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <cstdarg>
#include <cstdio>

namespace
{
SettingsTest* g_SettingsTest = nullptr;

void OnSettingsLog(const char* message, const char*, LogType)
{
    if (g_SettingsTest != nullptr)
        g_SettingsTest->messages.emplace_back(message);
}
} // namespace

void SettingsTest::SetUp()
{
    CleanupObjectModule();
    InitializeObjectModule();
    ClearProvidedClassRegistrations();
    ProvidePlayerClassRegistrations();
    AddProvidedClassRegistrations();
    RunClassRegistrations();
    RunClassInitializers();
    BuildManagerClassIDTable();

    SetStandardUserDefaults(&preferences);
    Texture::InitializeTexturePolicy();

    g_SettingsTest = this;
    SetLogCallback(&OnSettingsLog, false);
    // The console lines are kept off standard output.
    CaptureConsoleLines(&consoleLines);
}

void SettingsTest::TearDown()
{
    CaptureConsoleLines(nullptr);
    SetLogCallback(nullptr, false);
    g_SettingsTest = nullptr;

    SetQualityLODManager(nullptr);
    Texture::InitializeTexturePolicy();
    SetStandardUserDefaults(nullptr);

    // The slots are emptied before the objects are destroyed, so none is left pointing at a dead
    // manager.
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    // The objects are gathered in a list first, so destroying them does not disturb the search.
    core::vector<Object*> live;
    Object::FindObjectsOfClass(Object::kClassID, &live, false);
    for (Object* object : live)
        DestroySingleObject(object);
    RunClassCleanups();
    ClearProvidedClassRegistrations();
    CleanupObjectModule();
}

SerializationBuffer SettingsTest::Write(Object& object)
{
    SerializationBuffer record;
    WriteObjectToVector(object, record, 0);
    return record;
}

void SettingsTest::LoadInto(Object& object, const SerializationBuffer& record)
{
    ReadObjectFromVector(object, record, 0);
    object.CheckConsistency();
    object.AwakeAfterLoad(0);
}
