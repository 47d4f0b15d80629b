/*
 * Takes EngineThread through its life: constructed, running, finished, joined and run again.
 * Several tests start GatedEntry, which records what it saw, signals started and then blocks, so
 * the test inspects the object at a known moment. The order there is Run, wait on started, check,
 * signal release, WaitForExit; a join before the release would never return. PollQuitEntry instead
 * ends only once quit is signalled, and SelfJoinEntry makes a thread join itself.
 */
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Tests/Core/Threads/ConsoleCapture.h"
#include "Tests/Core/Threads/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Shared by a test and its worker. The plain fields are written before started is signalled and
// read only after the test has waited on it, so they need no lock of their own. Instances live on
// the test's stack, so the thread must be joined before the test returns.
struct GatedWork
{
    Semaphore started;
    Semaphore release;
    std::atomic<int> runs{0};
    void* seenUserData = nullptr;
    ThreadID threadID{};
};

int GatedEntry(void* userData)
{
    GatedWork* work = static_cast<GatedWork*>(userData);
    work->seenUserData = userData;
    work->threadID = GetCurrentThreadID();
    ++work->runs;
    work->started.Signal();
    // Keeps the thread in its running state until the test has finished its checks.
    work->release.WaitForSignal();
    return 7;
}

// Expects its own EngineThread as userData, and never returns unless somebody signals quit on that
// object.
int PollQuitEntry(void* userData)
{
    EngineThread* self = static_cast<EngineThread*>(userData);
    while (!self->IsQuitSignaled())
        ThreadSleep(0.001);
    return 0;
}

TEST(EngineThread, ConstructedCleared)
{
    EngineThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetName(), nullptr);
    thread.WaitForExit(); // nothing to join: harmless
    EXPECT_FALSE(thread.IsRunning());
}

TEST(EngineThread, RunsTheEntryOnItsOwnThreadAndJoins)
{
    GatedWork work;
    EngineThread thread;
    thread.Run(&GatedEntry, &work, 256 * 1024);
    work.started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_EQ(work.seenUserData, &work);
    EXPECT_FALSE(ThreadIDsEqual(work.threadID, GetCurrentThreadID()));
    work.release.Signal();
    // Passing false joins without asking for quit, which is why the quit flag is still clear
    // below.
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_FALSE(thread.IsQuitSignaled()); // not asked to quit
}

TEST(EngineThread, RunningGoesFalseWhenTheEntryReturnsBeforeTheJoin)
{
    GatedWork work;
    EngineThread thread;
    thread.Run(&GatedEntry, &work);
    work.started.WaitForSignal();
    work.release.Signal();
    // The running flag drops some time after release is signalled, so it is polled instead of
    // checked once.
    while (thread.IsRunning())
        ThreadSleep(0.001);
    EXPECT_TRUE(thread.IsStarted()); // finished, not yet joined
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsStarted());
}

TEST(EngineThread, WaitForExitSignalsQuitToAPollingLoop)
{
    EngineThread thread;
    thread.Run(&PollQuitEntry, &thread);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    // The quit flag outlasts the join; it is the next Run that clears it, as the following test
    // shows.
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(EngineThread, AJoinedThreadRunsAgainWithQuitCleared)
{
    EngineThread thread;
    thread.Run(&PollQuitEntry, &thread);
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());

    GatedWork work;
    thread.Run(&GatedEntry, &work);
    EXPECT_FALSE(thread.IsQuitSignaled());
    work.started.WaitForSignal();
    work.release.Signal();
    thread.WaitForExit(false);
    EXPECT_EQ(work.runs.load(), 1);
}

TEST(EngineThread, PriorityIsIgnoredWhileNotRunningAndKeptAcrossRuns)
{
    EngineThread thread;
    thread.SetPriority(kHighPriority); // not running: ignored, the thread starts at Normal
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);

    ConsoleCapture capture;
    // The list ends on kHighPriority on purpose: the second Run must bring that back, and it
    // differs from the kNormalPriority of a fresh object, so a lost value would show.
    const ThreadPriority priorities[] = {kHighPriority, kLowPriority, kBelowNormalPriority, kNormalPriority,
                                         kHighPriority};
    GatedWork work;
    thread.Run(&GatedEntry, &work);
    work.started.WaitForSignal();
    for (ThreadPriority priority : priorities)
    {
        thread.SetPriority(priority);
        EXPECT_EQ(thread.GetPriority(), priority);
    }
    work.release.Signal();
    thread.WaitForExit();

    // The priority stored while the thread ran is applied again by the next Run.
    GatedWork second;
    thread.Run(&GatedEntry, &second);
    second.started.WaitForSignal();
    EXPECT_EQ(thread.GetPriority(), kHighPriority);
    second.release.Signal();
    thread.WaitForExit();
    // Under the default time-sharing policy every level maps to the same priority: nothing fails.
    EXPECT_EQ(capture.Text(), "");
}

struct SelfJoin
{
    EngineThread thread;
    Semaphore runReturned; // the owner has finished Run, so the thread's own fields are settled
};

int SelfJoinEntry(void* userData)
{
    SelfJoin* selfJoin = static_cast<SelfJoin*>(userData);
    selfJoin->runReturned.WaitForSignal();
    selfJoin->thread.WaitForExit(false);
    return 0;
}

TEST(EngineThread, JoiningItselfIsReportedAndTheHandleCleared)
{
    ConsoleCapture capture;
    // Nobody can join this thread, so its object must outlive the test: it stays until the process ends.
    static SelfJoin selfJoin;
    selfJoin.thread.SetName("ZorvaTest");
    selfJoin.thread.Run(&SelfJoinEntry, &selfJoin);
    selfJoin.runReturned.Signal();
    // Waits for both reports, as they come from the other thread at a time the test cannot know.
    while (capture.Lines().size() < 2)
        ThreadSleep(0.001);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test that ignores whatever follows the text.
    EXPECT_EQ(lines[0].rfind("***Thread 'ZorvaTest' tried to join itself!***", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error joining threads: 35", 0), 0u) << lines[1];
}
} // namespace
