/*
 * Gives each manager test a rebuilt object module with four manager classes registered, a manual
 * clock as the clock source, and log messages gathered in the fixture's own vector. SetUp installs
 * these after saving the previous clock, and TearDown detaches them again. The order in TearDown
 * matters, because the log callback and the manager table hold plain pointers to things that are
 * about to go away.
 */
#include "ManagerTestSupport.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/LiveObjects.h"

namespace
{
// The log callback is a plain function without a context argument, so it finds the running
// fixture's vector through this pointer; null means messages are dropped.
std::vector<std::string>* g_Reports = nullptr;

void OnLog(const char* message, const char*, LogType)
{
    if (g_Reports != nullptr)
        g_Reports->emplace_back(message);
}
} // namespace

void ManagerTest::SetUpTestSuite()
{
    StartRuntime();
}

void ManagerTest::SetUp()
{
    m_PreviousClock = SetClockSource(&clock);
    CleanupObjectModule();
    InitializeObjectModule();
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass, nullptr,
                         &InputManager::CleanupClass);
    // Runs after all four classes are added, so base and derived managers are registered in one
    // pass.
    RunClassRegistrations();
    g_Reports = &reports;
    SetLogCallback(&OnLog, false);
}

void ManagerTest::TearDown()
{
    SetLogCallback(nullptr, false);
    g_Reports = nullptr;
    // Cleared before the objects are destroyed, so the table is not left pointing at dead
    // managers.
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    // Every manager a test made ends here, so the module starts the next test empty.
    DestroyLiveObjects();
    CleanupObjectModule();
    SetClockSource(m_PreviousClock);
}
