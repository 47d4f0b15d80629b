#pragma once
// Test helper: starts the runtime before the first test, as the shell does, so the main thread is recorded
// and the memory manager is up. Engine threads tear down their own temporary memory when they end; before
// the main thread is recorded every thread counts as the main thread, and a worker's clean-up would then
// shut the memory manager down under the test.

#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <gtest/gtest.h>

class RuntimeTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override { StartRuntime(); }
};

inline testing::Environment* const g_RuntimeTestEnvironment =
    testing::AddGlobalTestEnvironment(new RuntimeTestEnvironment);
