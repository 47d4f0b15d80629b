/*
 * Ties the tests to the runtime, the log and the object module. The runtime starts once for the
 * program, while the object module is reset around each test. Log messages arrive in a static
 * callback that finds the current capture through one global pointer, so only one capture can
 * collect at a time.
 */
#include "ObjectTestSupport.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Tests/Support/TestClassRegistration.h"

namespace
{
ObjectReportCapture* g_Capture = nullptr;

// The runtime is started once for the whole test program, so the main thread is recorded and other threads
// are told apart from it.
class RuntimeEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { StartRuntime(); }
    void TearDown() override { StopRuntime(); }
};
// Registered during static initialization, before the tests run; googletest takes ownership of the
// object and deletes it.
const ::testing::Environment* const g_RuntimeEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(TestAsset)

ObjectReportCapture::ObjectReportCapture()
{
    g_Capture = this;
    SetLogCallback(&ObjectReportCapture::OnLog, false);
}

ObjectReportCapture::~ObjectReportCapture()
{
    SetLogCallback(nullptr, false);
    g_Capture = nullptr;
}

void ObjectReportCapture::OnLog(const char* message, const char*, LogType)
{
    if (g_Capture != nullptr)
        g_Capture->m_Messages.emplace_back(message);
}

void ObjectModuleTest::SetUp()
{
    // Cleaning up first clears whatever was set up before this test.
    CleanupObjectModule();
    InitializeObjectModule();
    SetPersistentManagerServices(&persistentManager);
}

void ObjectModuleTest::TearDown()
{
    SetPersistentManagerServices(nullptr);
    CleanupObjectModule();
}

void ObjectModuleTest::RegisterTestClasses()
{
    AddTestClassRegistrations({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<TestThing>(),
                               ClassRegistrationOf<TestAsset>(), ClassRegistrationOf<TestAbstractRenderer>(),
                               ClassRegistrationOf<NamedObject>()});
    RunClassRegistrations();
}

TestThing* MakeThing()
{
    TestThing* thing = new (kMemBaseObject) TestThing(kMemBaseObject);
    // Construction alone doesn't give the object its run-time ID; this step does.
    Object::AssignNewInstanceID(thing);
    return thing;
}
