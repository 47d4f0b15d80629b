#include "Runtime/Core/Jobs/JobScheduler.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/AtomicOps.h"

#include <algorithm>
#include <chrono>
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

// The group's waiter states (JobGroup::waiter).
constexpr int kWaiterAwake = 0;
constexpr int kWaiterAsleep = 1;
constexpr int kGroupFinished = 2;

// How long a thread tries to take the scheduler's lock before it sleeps on it.
constexpr int kLockSpinMicroseconds = 20;

// A claim takes this fraction of what is left in a slice (at least one job, at most kMaxJobsPerClaim): large
// claims while much is left, single jobs at the end, so the threads still finish together.
constexpr int kClaimDivisor = 4;
constexpr int kMaxJobsPerClaim = 64;

JobScheduler* g_JobScheduler = nullptr;

// Tells the processor that this is a spin-wait (frees resources for the sibling hyper-thread).
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Jobs submitted and not yet handed out. Never too low: the claims counted in taken were bounded by counts
// of submitted jobs at most as high as the one read after it (the reads are in this order on purpose).
int UntakenJobs(const std::atomic<int>& taken, const std::atomic<int>& submitted, int* submittedNow = nullptr)
{
    const int handedOut = taken.load();
    const int count = submitted.load();
    if (submittedNow != nullptr)
        *submittedNow = count;
    return count - handedOut;
}

// Checks condition until it answers true or the time is up; answers its last result. Bounded, so a thread
// that spins here on a machine without a spare processor soon goes on to block properly.
template <class Condition> bool SpinUntil(Condition condition, int microseconds)
{
    constexpr int kChecksPerClockRead = 16;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;)
    {
        for (int i = 0; i < kChecksPerClockRead; ++i)
        {
            if (condition())
                return true;
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
    }
}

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
      m_WorkerCount(std::clamp(workerCount, 0, kMaxWorkerCount)), m_SliceCount(m_WorkerCount + 1)
{
    for (int g = 0; g < m_GroupCount; ++g)
        m_Groups[g].slices.reset(new JobSlice[m_SliceCount]);
    if (m_WorkerCount > 0)
    {
        m_Looking.store(m_WorkerCount); // they start awake, looking for jobs
        m_Workers.reset(new EngineThread[m_WorkerCount]);
        m_WorkerContexts.reset(new WorkerContext[m_WorkerCount]);
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            m_WorkerContexts[i] = WorkerContext{this, i + 1};
            m_Workers[i].SetName("ZorvaWorker");
            m_Workers[i].Run(&JobScheduler::WorkerLoop, &m_WorkerContexts[i], 0, -1);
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
    LockScheduler();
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
            JobGroup& claimed = m_Groups[chosen];
            claimed.state.store(1);
            // The last worker to leave signals workersLeft (it decrements under the lock and sees the flag).
            while (claimed.workersInside != 0)
            {
                claimed.reserverWaiting = true;
                m_Lock.Unlock();
                claimed.workersLeft.WaitForSignal();
                LockScheduler();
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
    group.taken.store(0);
    group.waiter.store(kWaiterAwake);
    // Nothing is ever taken from a group without jobs (no job is submitted to it), so its slices are left as
    // they are: callers such as the Animator's evaluation begin several empty groups a frame, and each slice
    // written is a cache line taken from the workers that last looked at it.
    for (int i = 0; i < m_SliceCount && jobCount > 0; ++i)
    {
        group.slices[i].next.store(static_cast<int>(static_cast<int64_t>(jobCount) * i / m_SliceCount));
        group.slices[i].end.store(static_cast<int>(static_cast<int64_t>(jobCount) * (i + 1) / m_SliceCount));
    }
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
    const Job job{function, userData, result};
    return SubmitJobs(groupIndex, &job, 1);
}

bool JobScheduler::SubmitJobs(int groupIndex, const Job* jobs, int count)
{
    if (m_WorkerCount == 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const int value = jobs[i].function(jobs[i].userData);
            if (jobs[i].result)
                *jobs[i].result = value;
        }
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
    if (count < 0 || group.state.load() < 1 || count > static_cast<int>(group.jobs.size()) - index)
    {
        ReportMessage("JobScheduler: job group is not open or already holds all the jobs it was begun with", 0, "",
                      __LINE__, kModeError);
        return false;
    }
    if (count == 0)
        return true;
    group.state.fetch_add(count);
    for (int i = 0; i < count; ++i)
        group.jobs[static_cast<size_t>(index + i)] = jobs[i];
    // One count for all of them: each rise of these counters is a cache line taken from every looking worker.
    const int submitted = group.submitted.fetch_add(count) + count;
    m_SubmitGeneration.fetch_add(1);

    // A worker that is awake and looking takes the job without a wake-up; otherwise one sleeper is woken, and
    // it wakes the next if it finds more jobs than it takes (WakeWorkerForUntakenJobs). So a group costs the
    // submitting thread at most one wake-up call, never more than there are untaken jobs.
    if (submitted - group.taken.load() > 0 && m_Looking.load() == 0)
        WakeOneWorker();
    return true;
}

bool JobScheduler::WakeOneWorker()
{
    int sleeping = m_Sleeping.load();
    while (sleeping > 0)
    {
        if (m_Sleeping.compare_exchange_weak(sleeping, sleeping - 1))
        {
            m_Looking.fetch_add(1); // on the woken worker's behalf, so the next submission wakes nobody else
            m_WakeSemaphore.Signal();
            return true;
        }
    }
    return false;
}

void JobScheduler::WakeWorkerForUntakenJobs(const JobGroup& group)
{
    if (UntakenJobs(group.taken, group.submitted) > 0 && m_Looking.load() == 0)
        WakeOneWorker();
}

bool JobScheduler::HasUntakenJob() const
{
    for (int i = 0; i < m_GroupCount; ++i)
        if (UntakenJobs(m_Groups[i].taken, m_Groups[i].submitted) > 0)
            return true;
    return false;
}

void JobScheduler::LockScheduler()
{
    if (!SpinUntil([this] { return !m_Lock.IsLocked() && m_Lock.TryLock(); }, kLockSpinMicroseconds))
        m_Lock.Lock();
}

bool JobScheduler::TakeJobs(JobGroup& group, int slice, JobRange& range) const
{
    // Jobs below submitted are written and may be taken (the job is stored before the count rises).
    int submitted = 0;
    if (UntakenJobs(group.taken, group.submitted, &submitted) <= 0)
        return false;
    for (int i = 0; i < m_SliceCount; ++i)
    {
        JobSlice& from = group.slices[(slice + i) % m_SliceCount];
        const int end = std::min(from.end.load(), submitted);
        int next = from.next.load();
        while (next < end)
        {
            const int count = std::clamp((end - next) / kClaimDivisor, 1, kMaxJobsPerClaim);
            if (from.next.compare_exchange_weak(next, next + count))
            {
                group.taken.fetch_add(count);
                range = JobRange{next, count};
                return true;
            }
        }
    }
    return false;
}

void JobScheduler::RunJobs(int groupIndex, const JobRange& range)
{
    JobGroup& group = m_Groups[groupIndex];
    for (int i = 0; i < range.count; ++i)
    {
        const Job& job = group.jobs[static_cast<size_t>(range.first + i)];
        const int value = job.function(job.userData);
        if (job.result)
        {
            MemoryBarrier();
            *job.result = value;
        }
    }
    // Past the exchange the group may be freed and begun again by its waiter: nothing here touches it after,
    // except the signal for a waiter that sleeps (and so cannot free the group before it gets it).
    if (group.state.fetch_sub(range.count) - range.count == 0 && group.waiter.exchange(kGroupFinished) == kWaiterAsleep)
        group.done.Signal();
}

bool JobScheduler::FindJobForWorker(int slice, int& lastGroup, JobRange& range)
{
    if (lastGroup != -1 && lastGroup == m_ActiveGroup.load() && TakeJobs(m_Groups[lastGroup], slice, range))
        return true;
    // Nothing to take: no lock, and the worker stays counted in its last group.
    if (!HasUntakenJob())
        return false;

    LockScheduler();
    if (lastGroup != -1)
    {
        JobGroup& left = m_Groups[lastGroup];
        if (--left.workersInside == 0 && left.reserverWaiting)
        {
            left.reserverWaiting = false;
            left.workersLeft.Signal();
        }
    }
    const int active = m_ActiveGroup.load();
    int found = -1;
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
    {
        const int index = (active + i) % m_GroupCount;
        if (TakeJobs(m_Groups[index], slice, range))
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

void JobScheduler::RunJobsWhileFound(int slice, int& lastGroup, JobRange& range)
{
    m_Looking.fetch_sub(1);
    do
    {
        WakeWorkerForUntakenJobs(m_Groups[lastGroup]);
        RunJobs(lastGroup, range);
    } while (FindJobForWorker(slice, lastGroup, range));
    m_Looking.fetch_add(1);
}

void JobScheduler::LeaveGroup(int& lastGroup)
{
    if (lastGroup == -1)
        return;
    LockScheduler();
    JobGroup& left = m_Groups[lastGroup];
    if (--left.workersInside == 0 && left.reserverWaiting)
    {
        left.reserverWaiting = false;
        left.workersLeft.Signal();
    }
    m_Lock.Unlock();
    lastGroup = -1;
}

int JobScheduler::WorkerLoop(void* contextPointer)
{
    const WorkerContext& context = *static_cast<const WorkerContext*>(contextPointer);
    JobScheduler& scheduler = *context.scheduler;
    const int slice = context.slice;
    int lastGroup = -1;
    while (!scheduler.m_Quit.load())
    {
        // Read before looking: a job that the look misses was counted after this, so the watch below sees it.
        const unsigned seen = scheduler.m_SubmitGeneration.load();
        JobRange range;
        if (scheduler.FindJobForWorker(slice, lastGroup, range))
        {
            scheduler.RunJobsWhileFound(slice, lastGroup, range);
            continue;
        }
        // Groups often come back to back (waves of one frame): watch for the next submission a short while
        // before sleeping.
        if (SpinUntil([&scheduler, seen]
                      { return scheduler.m_Quit.load() || scheduler.m_SubmitGeneration.load() != seen; },
                      kIdleSpinMicroseconds))
            continue;
        scheduler.LeaveGroup(lastGroup);
        scheduler.SleepUntilWoken();
    }
    scheduler.LeaveGroup(lastGroup);
    return 0;
}

void JobScheduler::SleepUntilWoken()
{
    m_Looking.fetch_sub(1);
    m_Sleeping.fetch_add(1);
    // A job submitted while this worker gave up may have found it still looking and woken nobody: one more
    // look, after it counts as sleeping (a submission after that point sees the sleeper and wakes it).
    if (HasUntakenJob() || m_Quit.load())
    {
        int sleeping = m_Sleeping.load();
        while (sleeping > 0 && !m_Sleeping.compare_exchange_weak(sleeping, sleeping - 1))
        {
        }
        if (sleeping > 0)
        {
            m_Looking.fetch_add(1); // took itself back before anyone woke it
            return;
        }
        // A waker already counted a sleeper off and signals: take that signal.
    }
    m_WakeSemaphore.WaitForSignal(); // the waker counted this worker as looking again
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
        JobRange range;
        while (TakeJobs(group, 0, range))
            RunJobs(groupIndex, range);
        // The rest runs on workers and is usually about to finish: watch for it a short while, then sleep.
        // The exchange settles the race with the last job's finisher (RunJobs): only one of the two sees the
        // other's mark, so the waiter sleeps exactly when the finisher is going to signal.
        if (!SpinUntil([&group] { return group.waiter.load() == kGroupFinished; }, kWaitSpinMicroseconds) &&
            group.waiter.exchange(kWaiterAsleep) != kGroupFinished)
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
