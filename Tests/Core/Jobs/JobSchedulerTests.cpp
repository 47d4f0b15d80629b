#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Tests/Core/Threads/ConsoleCapture.h"
#include "Tests/Core/Threads/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
struct CountingWork
{
    std::atomic<int>* counter;
    int value;
};

int CountAndDouble(void* userData)
{
    CountingWork* work = static_cast<CountingWork*>(userData);
    work->counter->fetch_add(1);
    return work->value * 2;
}

// Runs count jobs in one group on the scheduler and checks every result slot. The group is begun for
// announced jobs (count when left out).
void RunBatch(JobScheduler& scheduler, int count, int announced = -1)
{
    std::atomic<int> counter{0};
    std::vector<CountingWork> work(static_cast<size_t>(count));
    std::vector<int> results(static_cast<size_t>(count), -1);
    const int group = scheduler.BeginJobGroup(announced < 0 ? count : announced);
    ASSERT_GE(group, 0);
    for (int i = 0; i < count; ++i)
    {
        work[static_cast<size_t>(i)] = CountingWork{&counter, i};
        ASSERT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work[static_cast<size_t>(i)],
                                        &results[static_cast<size_t>(i)]));
    }
    scheduler.WaitForJobGroup(group);
    EXPECT_EQ(counter.load(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(results[static_cast<size_t>(i)], 2 * i) << i;
}

TEST(JobScheduler, WorkerCountIsProcessorsMinusOneUpTo128)
{
    struct Case
    {
        int processors, workers;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {4, 3}, {128, 127}, {129, 128}, {200, 128}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(JobScheduler::WorkerCountForProcessors(c.processors), c.workers) << c.processors;
    EXPECT_EQ(JobScheduler(300).GetWorkerCount(), 128);
}

TEST(JobScheduler, CreatedSchedulerFollowsTheMachine)
{
    ASSERT_EQ(GetJobSchedulerPointer(), nullptr);
    CreateJobScheduler();
    ASSERT_NE(GetJobSchedulerPointer(), nullptr);
    const long processors = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(GetJobScheduler().GetWorkerCount(), std::min<long>(processors - 1, 128));
    EXPECT_EQ(GetJobScheduler().GetGroupCount(), 16);
    RunBatch(GetJobScheduler(), 100);
    DestroyJobScheduler();
    EXPECT_EQ(GetJobSchedulerPointer(), nullptr);
}

TEST(JobScheduler, WithoutWorkersJobsRunAtOnceOnTheCaller)
{
    JobScheduler scheduler(0);
    std::atomic<int> counter{0};
    CountingWork work{&counter, 21};
    int result = -1;
    const int group = scheduler.BeginJobGroup(2);
    ASSERT_GE(group, 0);
    EXPECT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work, &result));
    EXPECT_EQ(result, 42); // ran before SubmitJob returned
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work, nullptr));
    EXPECT_EQ(counter.load(), 2);
    scheduler.WaitForJobGroup(group); // returns at once
    RunBatch(scheduler, 50);
}

TEST(JobScheduler, EveryResultIsWrittenBeforeTheWaitReturns)
{
    for (int workers : {1, 2, 4})
    {
        JobScheduler scheduler(workers);
        for (int count : {1, 7, 256, 257, 1000})
            RunBatch(scheduler, count);
    }
}

// A caller may submit fewer jobs than it announced (the Animator's waves leave out the Animators that write
// back on the main thread): the jobs split among the threads by their index must still all run, and the
// wait must not wait for the ones never submitted.
TEST(JobScheduler, AGroupMayHoldFewerJobsThanAnnounced)
{
    for (int workers : {1, 3})
    {
        JobScheduler scheduler(workers);
        for (int submitted : {0, 1, 37, 99})
            RunBatch(scheduler, submitted, 100);
    }
}

// Jobs handed over together run as the same jobs handed over one by one: every result before the wait,
// with and without workers, in batches of any size; a batch that would go beyond the announced count is
// refused whole.
TEST(JobScheduler, JobsSubmittedTogetherRunLikeSingleOnes)
{
    for (int workers : {0, 1, 3})
    {
        JobScheduler scheduler(workers);
        for (int count : {1, 7, 100})
            for (int batch : {1, 3, 100})
            {
                SCOPED_TRACE(testing::Message() << workers << " workers, " << count << " jobs by " << batch);
                std::atomic<int> counter{0};
                std::vector<CountingWork> work(static_cast<size_t>(count));
                std::vector<int> results(static_cast<size_t>(count), -1);
                std::vector<Job> jobs(static_cast<size_t>(count));
                for (size_t i = 0; i < jobs.size(); ++i)
                {
                    work[i] = CountingWork{&counter, static_cast<int>(i)};
                    jobs[i] = Job{&CountAndDouble, &work[i], &results[i]};
                }
                const int group = scheduler.BeginJobGroup(count);
                ASSERT_GE(group, 0);
                for (int first = 0; first < count; first += batch)
                    ASSERT_TRUE(
                        scheduler.SubmitJobs(group, &jobs[static_cast<size_t>(first)], std::min(batch, count - first)));
                scheduler.WaitForJobGroup(group);
                EXPECT_EQ(counter.load(), count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(results[static_cast<size_t>(i)], 2 * i) << i;
            }
    }
    ConsoleCapture capture;
    JobScheduler scheduler(2);
    std::atomic<int> counter{0};
    CountingWork work{&counter, 1};
    const Job jobs[3] = {
        {&CountAndDouble, &work, nullptr}, {&CountAndDouble, &work, nullptr}, {&CountAndDouble, &work, nullptr}};
    const int group = scheduler.BeginJobGroup(2);
    EXPECT_FALSE(scheduler.SubmitJobs(group, jobs, 3));
    EXPECT_TRUE(scheduler.SubmitJobs(group, jobs, 2));
    EXPECT_FALSE(scheduler.SubmitJobs(group, jobs, 1));
    scheduler.WaitForJobGroup(group);
    EXPECT_EQ(counter.load(), 2);
    EXPECT_FALSE(scheduler.SubmitJobs(JobScheduler::kJobGroupCount, jobs, 1));
    EXPECT_TRUE(capture.Contains("already holds all the jobs"));
    EXPECT_TRUE(capture.Contains("Invalid job group ID"));
}

// Each thread takes first from its own share of a group's jobs, and a worker leaves the others' shares alone
// while the group is still being filled and nobody waits for it. Jobs that fall in the share of a thread
// that is not coming (here the waiting thread's, or a busy worker's) must still start without a wait.
TEST(JobScheduler, JobsOfAGroupStillBeingFilledRunOnTheWorkersBeforeAnyWait)
{
    for (int workers : {1, 3})
    {
        JobScheduler scheduler(workers);
        for (int submitted : {1, 5, 40})
        {
            std::atomic<int> counter{0};
            std::vector<CountingWork> work(static_cast<size_t>(submitted), CountingWork{&counter, 1});
            const int group = scheduler.BeginJobGroup(64);
            ASSERT_GE(group, 0);
            for (CountingWork& one : work)
                ASSERT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &one, nullptr));
            while (counter.load() < submitted)
                std::this_thread::yield(); // the workers run all of them, whoever's share they are in
            scheduler.WaitForJobGroup(group);
        }
    }
}

struct BlockingWork
{
    Semaphore started;
    Semaphore release;
    ThreadID ranOn{};
};

int BlockUntilReleased(void* userData)
{
    BlockingWork* work = static_cast<BlockingWork*>(userData);
    work->ranOn = GetCurrentThreadID();
    work->started.Signal();
    work->release.WaitForSignal();
    return 5;
}

TEST(JobScheduler, WorkersRunJobsWhileTheSubmitterGoesOn)
{
    JobScheduler scheduler(1);
    BlockingWork work;
    int result = 0;
    const int group = scheduler.BeginJobGroup(1);
    ASSERT_TRUE(scheduler.SubmitJob(group, &BlockUntilReleased, &work, &result));
    work.started.WaitForSignal(); // the job started without anyone waiting for the group
    EXPECT_FALSE(ThreadIDsEqual(work.ranOn, GetCurrentThreadID()));
    work.release.Signal();
    scheduler.WaitForJobGroup(group);
    EXPECT_EQ(result, 5);
}

TEST(JobScheduler, AGroupFinishedBeforeTheWaitIsFreedWithoutBlocking)
{
    JobScheduler scheduler(2);
    std::atomic<int> counter{0};
    std::vector<CountingWork> work(20, CountingWork{&counter, 1});
    for (int round = 0; round < 3; ++round)
    {
        counter = 0;
        int groups[JobScheduler::kJobGroupCount];
        for (int& group : groups)
        {
            group = scheduler.BeginJobGroup(1);
            ASSERT_GE(group, 0);
            ASSERT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work[0], nullptr));
        }
        while (counter.load() < JobScheduler::kJobGroupCount)
            ThreadSleep(0.001); // every job has run on the workers
        for (int group : groups)
            scheduler.WaitForJobGroup(group);
    }
}

TEST(JobScheduler, TooManyGroupsIsReported)
{
    ConsoleCapture capture;
    JobScheduler scheduler(1);
    std::vector<int> groups;
    for (int i = 0; i < JobScheduler::kJobGroupCount; ++i)
    {
        groups.push_back(scheduler.BeginJobGroup(0));
        ASSERT_EQ(groups.back(), i);
    }
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(scheduler.BeginJobGroup(4), -1);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "JobScheduler: too many job groups\n \n(Filename:  Line: 301)\n\n");

    // Submitting to the refused group is itself refused.
    capture.Clear();
    std::atomic<int> counter{0};
    CountingWork work{&counter, 0};
    EXPECT_FALSE(scheduler.SubmitJob(-1, &CountAndDouble, &work, nullptr));
    EXPECT_TRUE(capture.Contains("Invalid job group ID"));
    for (int group : groups)
        scheduler.WaitForJobGroup(group);
    EXPECT_GE(scheduler.BeginJobGroup(1), 0); // room again
    EXPECT_EQ(counter.load(), 0);
}

TEST(JobScheduler, InvalidGroupIDsAreReported)
{
    ConsoleCapture capture;
    JobScheduler scheduler(1);
    std::atomic<int> counter{0};
    CountingWork work{&counter, 0};
    EXPECT_FALSE(scheduler.SubmitJob(16, &CountAndDouble, &work, nullptr));
    EXPECT_FALSE(scheduler.SubmitJob(-3, &CountAndDouble, &work, nullptr));
    scheduler.WaitForJobGroup(16);
    scheduler.WaitForJobGroup(-1);
    scheduler.WaitForJobGroup(3); // valid index, but never begun: refused instead of blocking forever
    const std::vector<std::string> lines = capture.Lines();
    const std::string submit = "Invalid job group ID\n \n(Filename:  Line: 272)\n\n";
    const std::string wait = "Invalid job group ID\n \n(Filename:  Line: 351)\n\n";
    EXPECT_EQ(lines, (std::vector<std::string>{submit, submit, wait, wait, wait}));
    EXPECT_EQ(counter.load(), 0);
}

TEST(JobScheduler, SubmittingBeyondTheAnnouncedCountIsRefused)
{
    ConsoleCapture capture;
    JobScheduler scheduler(2);
    std::atomic<int> counter{0};
    CountingWork work{&counter, 3};
    int results[3] = {-1, -1, -1};
    const int group = scheduler.BeginJobGroup(2);
    EXPECT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work, &results[0]));
    EXPECT_TRUE(scheduler.SubmitJob(group, &CountAndDouble, &work, &results[1]));
    EXPECT_FALSE(scheduler.SubmitJob(group, &CountAndDouble, &work, &results[2]));
    scheduler.WaitForJobGroup(group);
    EXPECT_EQ(counter.load(), 2);
    EXPECT_EQ(results[0], 6);
    EXPECT_EQ(results[1], 6);
    EXPECT_EQ(results[2], -1);
    EXPECT_TRUE(
        capture.Contains("JobScheduler: job group is not open or already holds all the jobs it was begun with"));

    // A waited-for group takes no more jobs either.
    capture.Clear();
    EXPECT_FALSE(scheduler.SubmitJob(group, &CountAndDouble, &work, nullptr));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(counter.load(), 2);
}

TEST(JobScheduler, SeveralThreadsUseTheSchedulerAtOnce)
{
    JobScheduler scheduler(3);
    std::vector<std::thread> users;
    for (int t = 0; t < 3; ++t)
        users.emplace_back(
            [&]
            {
                for (int batch = 0; batch < 40; ++batch)
                    RunBatch(scheduler, 1 + (batch * 37) % 300);
            });
    for (std::thread& user : users)
        user.join();
}

TEST(JobScheduler, OpenGroupsInterleave)
{
    JobScheduler scheduler(2);
    constexpr int kGroups = 4;
    constexpr int kJobs = 200;
    std::atomic<int> counter{0};
    std::vector<CountingWork> work(kJobs * kGroups);
    std::vector<int> results(kJobs * kGroups, -1);
    int groups[kGroups];
    for (int& group : groups)
        group = scheduler.BeginJobGroup(kJobs);
    for (int i = 0; i < kJobs; ++i)
        for (int g = 0; g < kGroups; ++g)
        {
            const size_t slot = static_cast<size_t>(g * kJobs + i);
            work[slot] = CountingWork{&counter, static_cast<int>(slot)};
            ASSERT_TRUE(scheduler.SubmitJob(groups[g], &CountAndDouble, &work[slot], &results[slot]));
        }
    for (int g = kGroups - 1; g >= 0; --g)
        scheduler.WaitForJobGroup(groups[g]);
    EXPECT_EQ(counter.load(), kJobs * kGroups);
    for (size_t slot = 0; slot < results.size(); ++slot)
        ASSERT_EQ(results[slot], static_cast<int>(2 * slot));
}

// The threads of this process (their system ids) and whether one sleeps: the scheduler's sleeping and
// waking paths only run when a thread really blocks, so the tests below wait for that state.
std::set<long> ProcessThreads()
{
    std::set<long> threads;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                threads.insert(std::stol(entry->d_name));
        closedir(tasks);
    }
    return threads;
}

bool ThreadSleeps(long thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')'); // "id (name) state ..."
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

long CurrentSystemThread()
{
    return static_cast<long>(syscall(SYS_gettid));
}

struct LateFinish
{
    Semaphore started;
    std::atomic<bool> waiting{false};
    long waiter = 0;
};

// Holds its worker until the thread waiting for the group has gone to sleep, then finishes.
int FinishAfterTheWaiterSleeps(void* userData)
{
    LateFinish* work = static_cast<LateFinish*>(userData);
    work->started.Signal();
    while (!work->waiting.load() || !ThreadSleeps(work->waiter))
        std::this_thread::yield();
    return 7;
}

TEST(JobScheduler, AWaiterThatSleptIsWokenByTheLastJob)
{
    JobScheduler scheduler(1);
    for (int round = 0; round < 3; ++round)
    {
        LateFinish work;
        work.waiter = CurrentSystemThread();
        int result = 0;
        const int group = scheduler.BeginJobGroup(1);
        ASSERT_TRUE(scheduler.SubmitJob(group, &FinishAfterTheWaiterSleeps, &work, &result));
        work.started.WaitForSignal(); // the worker has it: the waiter finds nothing to run itself
        work.waiting.store(true);
        scheduler.WaitForJobGroup(group); // sleeps on the group until the job signals it
        EXPECT_EQ(result, 7);
    }
}

struct Rendezvous
{
    std::atomic<int> arrived{0};
    int expected = 0;
    Semaphore allArrived;
};

// Finishes only once every job of the rendezvous runs at the same time, each on its own thread.
int MeetTheOthers(void* userData)
{
    Rendezvous* meeting = static_cast<Rendezvous*>(userData);
    if (meeting->arrived.fetch_add(1) + 1 == meeting->expected)
        meeting->allArrived.Signal();
    while (meeting->arrived.load() < meeting->expected)
        std::this_thread::yield();
    return 0;
}

TEST(JobScheduler, SleepingWorkersAreAllWokenForAGroupThatNeedsThem)
{
    constexpr int kWorkers = 3;
    const std::set<long> before = ProcessThreads();
    JobScheduler scheduler(kWorkers);
    std::vector<long> workers;
    for (long thread : ProcessThreads())
        if (before.count(thread) == 0)
            workers.push_back(thread);
    ASSERT_EQ(workers.size(), static_cast<size_t>(kWorkers));
    for (int round = 0; round < 3; ++round)
    {
        // Idle workers look for jobs a short while, then sleep; the submission must wake them.
        for (long worker : workers)
            while (!ThreadSleeps(worker))
                std::this_thread::yield();
        Rendezvous meeting;
        meeting.expected = kWorkers;
        const int group = scheduler.BeginJobGroup(kWorkers);
        for (int i = 0; i < kWorkers; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, &MeetTheOthers, &meeting, nullptr));
        meeting.allArrived.WaitForSignal(); // all three ran at once on the workers, none on this thread
        scheduler.WaitForJobGroup(group);
    }
}
} // namespace
