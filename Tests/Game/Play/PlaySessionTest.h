#pragma once
// The fixture of the whole game's sessions in the test's process: the process's start as the program makes it,
// on the test bundle and its home folder.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <string>

class PlaySessionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
        m_Home = bundle.home;
    }
    // Every internal call the session bound reads what its call sites pass (each mismatch is named on stderr).
    void TearDown() override { EXPECT_EQ(0u, scripthost::GetInternalCallSignatureMismatchCount()); }
    std::string m_Home;
};
