#include "ManagerTestSupport.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <cstring>

namespace
{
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
    RunClassRegistrations();
    g_Reports = &reports;
    SetLogCallback(&OnLog, false);
}

void ManagerTest::TearDown()
{
    SetLogCallback(nullptr, false);
    g_Reports = nullptr;
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    // Every manager a test made ends here, so the module starts the next test empty.
    core::vector<Object*> live;
    Object::FindObjectsOfClass(0, &live, false);
    for (Object* object : live)
        DestroySingleObject(object);
    CleanupObjectModule();
    SetClockSource(m_PreviousClock);
}

SerializationBuffer WriteManager(Object& object)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

size_t ReadManager(Object& object, const SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    object.TransferRead(transfer);
    return transfer.GetCachedReader().End();
}

float FloatAt(const SerializationBuffer& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

int32_t IntAt(const SerializationBuffer& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
