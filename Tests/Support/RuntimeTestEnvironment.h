#pragma once
// Included by a test program's support file: the runtime starts once before the program's first test and
// stops after its last.

#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <gtest/gtest.h>

class RuntimeTestEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { StartRuntime(); }
    void TearDown() override { StopRuntime(); }
};

// An inline variable: one environment per program however many files include this.
inline const ::testing::Environment* const g_RuntimeTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new RuntimeTestEnvironment);
