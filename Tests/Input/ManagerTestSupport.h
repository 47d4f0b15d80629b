#pragma once
// Shared pieces of the time- and input-manager tests: a fixture with a fresh object module, the manager
// classes registered, a manual clock installed as the real clock, a report capture and helpers that read
// values out of a manager's serialized bytes.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class ManagerTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A manager made from code as the engine makes one: produced, reset, awakened with mode 0.
    template <class T> T* MakeManager()
    {
        T* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        manager->AwakeAfterLoad(0);
        return manager;
    }
    // A manager as the loader makes one before reading its data: produced only.
    template <class T> T* ProduceManager()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    ManualClock clock{100.0};
    std::vector<std::string> reports;

  private:
    const ClockSource* m_PreviousClock = nullptr;
};
