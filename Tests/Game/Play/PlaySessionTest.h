#pragma once
// The fixture of the whole game's sessions in the test's process: the process's start as the program makes it,
// on the test bundle and its home folder.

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
    std::string m_Home;
};
