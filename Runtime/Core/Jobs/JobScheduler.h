#pragma once
// A fixed pool of worker threads ("ZorvaWorker") that run short functions in parallel for the main thread.
//
// Calling order for one batch:
//     const int group = GetJobScheduler().BeginJobGroup(n);  // -1 when all 16 groups are open
//     for (...) GetJobScheduler().SubmitJob(group, &Function, data, &result);  // at most n times
//     GetJobScheduler().WaitForJobGroup(group);  // runs what is left, returns when all n finished
// Every group begun must be waited for: waiting is what frees it. Submissions to one group come from one
// thread at a time. A job must not touch engine objects that the main thread changes while its group is open.
//
// Idle workers sleep on a semaphore; a submission wakes at most as many workers as there are untaken jobs;
// workers stay on the active group without taking the lock while it has jobs; the waiting thread works
// instead of blocking while its group has untaken jobs.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Threads/Benaphore.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <memory>

using JobFunction = int (*)(void* userData);

struct Job
{
    JobFunction function = nullptr;
    void* userData = nullptr;
    int* result = nullptr; // receives the function's return value when not null
};

class JobScheduler
{
  public:
    static constexpr int kJobGroupCount = 16;
    static constexpr int kMaxWorkerCount = 128;

    // workerCount 0 runs every job at once on the submitting thread (a single-processor device).
    explicit JobScheduler(int workerCount, int groupCount = kJobGroupCount);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // min(processors - 1, 128), at least 0.
    static int WorkerCountForProcessors(int processorCount);

    // Reserves a group for jobCount jobs and returns its index, or -1 after reporting
    // "JobScheduler: too many job groups".
    int BeginJobGroup(int jobCount);
    // Queues one job; false after a report for an invalid group or a job beyond the announced count.
    bool SubmitJob(int group, JobFunction function, void* userData, int* result);
    // Returns when every job of the group has finished (each result slot written), and frees the group.
    void WaitForJobGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

  private:
    struct JobGroup
    {
        // -1 free; while in use 1 (the reservation) + the number of jobs not yet finished.
        std::atomic<int> state{-1};
        int workersInside = 0; // workers that took a job here and have not come back; guarded by m_Lock
        std::atomic<int> nextJob{0};
        std::atomic<int> submitted{0};
        core::vector<Job, kMemDynamicArray> jobs;
        Semaphore done; // signalled by whoever finishes the group's last job
    };

    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }
    // Takes the next untaken job of the group without the lock.
    static bool TakeJob(JobGroup& group, Job& job);
    void RunJob(int group, const Job& job);
    // Finds a job for a worker that last worked in lastGroup (-1 at first); updates lastGroup.
    bool FindJobForWorker(int& lastGroup, Job& job);
    static int WorkerLoop(void* scheduler);

    std::unique_ptr<JobGroup[]> m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    std::unique_ptr<EngineThread[]> m_Workers;
    std::atomic<bool> m_Quit{false};
    Benaphore m_Lock; // group reservation and the workers-inside counts
    Semaphore m_WakeSemaphore;
    std::atomic<int> m_Sleeping{0}; // workers asleep or about to sleep
    std::atomic<int> m_ActiveGroup{0};
};

// The process's scheduler: made when the engine's graphics part starts, destroyed at shutdown (main thread).
// Its worker count follows the machine's processors.
void CreateJobScheduler();
// The same with a chosen worker count (0 runs every job on the submitting thread), for tests and benchmarks.
void CreateJobScheduler(int workerCount);
void DestroyJobScheduler();
// The global scheduler; null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobSchedulerPointer();
JobScheduler& GetJobScheduler();
