#include "Runtime/Core/Jobs/JobScheduler.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <algorithm>
#include <unistd.h>

namespace
{
// Report lines carried by these messages in the engine's console output.
constexpr int kInvalidSubmitLine = 272;
constexpr int kTooManyGroupsLine = 301;
constexpr int kInvalidWaitLine = 351;

// Job arrays grow in steps of this many entries and keep their capacity between uses, so reserving a group
// rarely allocates.
constexpr size_t kJobArrayGranularity = 256;

JobScheduler* g_JobScheduler = nullptr;

// The processors of this machine, at least 1. (The device's shell answers the same question.)
int QueryProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(std::min<long>(count, 1 << 20));
}
} // namespace

int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    return std::clamp(processorCount - 1, 0, kMaxWorkerCount);
}

JobScheduler::JobScheduler(int workerCount, int groupCount)
    : m_Groups(new JobGroup[groupCount]), m_GroupCount(groupCount),
      m_WorkerCount(std::clamp(workerCount, 0, kMaxWorkerCount))
{
    if (m_WorkerCount > 0)
    {
        m_Workers.reset(new EngineThread[m_WorkerCount]);
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            m_Workers[i].SetName("ZorvaWorker");
            m_Workers[i].Run(&JobScheduler::WorkerLoop, this, 0, -1);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        m_Quit.store(true);
        MemoryBarrier();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WakeSemaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
        m_Workers.reset();
    }
    m_Groups.reset();
}

int JobScheduler::BeginJobGroup(int jobCount)
{
    if (jobCount < 0)
        jobCount = 0;
    int chosen = -1;
    m_Lock.Lock();
    // Pass 1: a free group that no worker is still looking at.
    for (int i = 0; i < m_GroupCount && chosen < 0; ++i)
        if (m_Groups[i].state.load() == -1 && m_Groups[i].workersInside == 0)
            chosen = i;
    // Pass 2: any free group; claim it at once so no other caller takes it while its workers leave.
    if (chosen < 0)
    {
        for (int i = 0; i < m_GroupCount && chosen < 0; ++i)
            if (m_Groups[i].state.load() == -1)
                chosen = i;
        if (chosen >= 0)
        {
            m_Groups[chosen].state.store(1);
            while (m_Groups[chosen].workersInside != 0)
            {
                m_Lock.Unlock();
                ThreadSleep(0.0);
                m_Lock.Lock();
            }
        }
    }
    if (chosen < 0)
    {
        m_Lock.Unlock();
        ReportMessage("JobScheduler: too many job groups", 0, "", kTooManyGroupsLine, kModeError);
        return -1;
    }
    JobGroup& group = m_Groups[chosen];
    group.state.store(1);
    group.submitted.store(0);
    group.nextJob.store(0);
    const size_t count = static_cast<size_t>(jobCount);
    const size_t capacity = (count + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
    if (group.jobs.capacity() < capacity)
        group.jobs.reserve(capacity);
    group.jobs.resize(count);
    m_Lock.Unlock();
    return chosen;
}

bool JobScheduler::SubmitJob(int groupIndex, JobFunction function, void* userData, int* result)
{
    if (m_WorkerCount == 0)
    {
        const int value = function(userData);
        if (result)
            *result = value;
        return true;
    }
    if (!IsValidGroup(groupIndex))
    {
        ReportMessage("Invalid job group ID", 0, "", kInvalidSubmitLine, kModeError);
        return false;
    }
    JobGroup& group = m_Groups[groupIndex];
    // The job array was sized when the group was begun and is read by workers without a lock, so a job past
    // the announced count has nowhere to go: writing it would overrun the array. A group that is not open
    // (never begun, or already waited for) takes no jobs either.
    const int index = group.submitted.load(std::memory_order_relaxed);
    if (group.state.load() < 1 || index >= static_cast<int>(group.jobs.size()))
    {
        ReportMessage("JobScheduler: job group is not open or already holds all the jobs it was begun with", 0, "",
                      __LINE__, kModeError);
        return false;
    }
    group.state.fetch_add(1);
    group.jobs[static_cast<size_t>(index)] = Job{function, userData, result};
    const int submitted = group.submitted.fetch_add(1) + 1;

    const int untaken = submitted - group.nextJob.load();
    for (int i = 0; i < untaken; ++i)
    {
        if (m_Sleeping.load() <= 0)
            break;
        if (m_Sleeping.fetch_sub(1) - 1 < 0)
        {
            m_Sleeping.fetch_add(1);
            break;
        }
        m_WakeSemaphore.Signal();
    }
    return true;
}

bool JobScheduler::TakeJob(JobGroup& group, Job& job)
{
    int next = group.nextJob.load();
    while (next < group.submitted.load())
    {
        if (group.nextJob.compare_exchange_weak(next, next + 1))
        {
            job = group.jobs[static_cast<size_t>(next)];
            return true;
        }
    }
    return false;
}

void JobScheduler::RunJob(int groupIndex, const Job& job)
{
    const int value = job.function(job.userData);
    if (job.result)
    {
        MemoryBarrier();
        *job.result = value;
    }
    JobGroup& group = m_Groups[groupIndex];
    if (group.state.fetch_sub(1) - 1 == 0)
        group.done.Signal();
}

bool JobScheduler::FindJobForWorker(int& lastGroup, Job& job)
{
    if (lastGroup != -1 && lastGroup == m_ActiveGroup.load() && TakeJob(m_Groups[lastGroup], job))
        return true;

    m_Lock.Lock();
    if (lastGroup != -1)
        --m_Groups[lastGroup].workersInside;
    const int active = m_ActiveGroup.load();
    int found = -1;
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
    {
        const int index = (active + i) % m_GroupCount;
        if (TakeJob(m_Groups[index], job))
        {
            found = index;
            ++m_Groups[index].workersInside;
            m_ActiveGroup.store(index);
        }
    }
    m_Lock.Unlock();
    lastGroup = found;
    return found != -1;
}

int JobScheduler::WorkerLoop(void* schedulerPointer)
{
    JobScheduler& scheduler = *static_cast<JobScheduler*>(schedulerPointer);
    int lastGroup = -1;
    while (!scheduler.m_Quit.load())
    {
        Job job;
        if (scheduler.FindJobForWorker(lastGroup, job))
        {
            scheduler.RunJob(lastGroup, job);
            continue;
        }
        scheduler.m_Sleeping.fetch_add(1);
        scheduler.m_WakeSemaphore.WaitForSignal();
    }
    return 0;
}

void JobScheduler::WaitForJobGroup(int groupIndex)
{
    if (!IsValidGroup(groupIndex))
    {
        ReportMessage("Invalid job group ID", 0, "", kInvalidWaitLine, kModeError);
        return;
    }
    JobGroup& group = m_Groups[groupIndex];
    // Waiting for a group that is not open would drive its state below -1 and then block forever on a done
    // semaphore nobody signals; it is refused with the same report.
    if (group.state.load() < 1)
    {
        ReportMessage("Invalid job group ID", 0, "", kInvalidWaitLine, kModeError);
        return;
    }
    if (group.state.fetch_sub(1) - 1 != 0)
    {
        m_ActiveGroup.store(groupIndex);
        Job job;
        while (TakeJob(group, job))
            RunJob(groupIndex, job);
        group.done.WaitForSignal();
    }
    group.state.fetch_sub(1);
}

void CreateJobScheduler()
{
    if (g_JobScheduler != nullptr)
        return;
    g_JobScheduler = new JobScheduler(JobScheduler::WorkerCountForProcessors(QueryProcessorCount()));
}

void CreateJobScheduler(int workerCount)
{
    if (g_JobScheduler != nullptr)
        return;
    g_JobScheduler = new JobScheduler(workerCount);
}

void DestroyJobScheduler()
{
    delete g_JobScheduler;
    g_JobScheduler = nullptr;
}

JobScheduler* GetJobSchedulerPointer()
{
    return g_JobScheduler;
}

JobScheduler& GetJobScheduler()
{
    return *g_JobScheduler;
}
