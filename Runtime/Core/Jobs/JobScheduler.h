#pragma once
// A fixed pool of worker threads ("ZorvaWorker") that run short functions in parallel for the main thread.
//
// Calling order for one batch:
//     const int group = GetJobScheduler().BeginJobGroup(n);  // -1 when all 16 groups are open
//     for (...) GetJobScheduler().SubmitJob(group, &Function, data, &result);  // at most n times
//     (or SubmitJobs with several at once)
//     GetJobScheduler().WaitForJobGroup(group);  // runs what is left, returns when all n finished
// Every group begun must be waited for: waiting is what frees it. Submissions to one group come from one
// thread at a time. A job must not touch engine objects that the main thread changes while its group is open.
//
// Idle workers sleep on a semaphore; a submission wakes at most as many workers as there are untaken jobs;
// workers stay on the active group without taking the lock while it has jobs; the waiting thread works
// instead of blocking while its group has untaken jobs.
//
// Hand-offs are kept cheap because callers such as the Animator's evaluation run many short groups (waves
// of sub-microsecond jobs) one after the other:
// - a worker that runs out of jobs looks for new ones for a short while (kIdleSpinMicroseconds) before it
//   sleeps, so back-to-back groups find it awake and need no wake-up at all;
// - a submission wakes one sleeper only when no worker is awake and looking; a woken worker that takes a
//   job and sees more left wakes the next one, so the submitting thread makes at most one wake-up call per
//   group instead of one per worker;
// - the waiting thread runs the group's queued jobs, then watches the group for a short while
//   (kWaitSpinMicroseconds) before it sleeps, and the thread finishing the last job signals the done
//   semaphore only when the waiter is actually asleep.
// - a thread takes several neighbouring jobs with one claim (a share of what is left), and each thread has its
//   own slice of the group's job indices that it takes from first (JobSlice), taking over the others' slices
//   when its own is done. A caller that hands over all of a group's jobs at once (SubmitJobs) lets every
//   thread find its own share before anyone takes over another's.
// - idle workers watch one submission counter (m_SubmitGeneration) rather than every group, so a thread that
//   begins and waits for groups does not keep pulling the groups' counters out of the spinning workers'
//   caches; a worker that ran out of jobs stays counted in its last group until it finds the next one or
//   sleeps, so it takes the lock once per group it joins.
// Each spin is bounded in time, so a machine without spare processors still ends up with sleeping threads
// rather than spinning ones.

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
    // How long an idle worker keeps looking for jobs before it sleeps, and how long the waiting thread
    // watches its group's last jobs before it sleeps (microseconds; a wave of a frame usually follows the
    // previous one within a few tens of microseconds).
    static constexpr int kIdleSpinMicroseconds = 100;
    static constexpr int kWaitSpinMicroseconds = 50;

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
    // Queues count jobs at once, as that many SubmitJob calls in order would, but publishes them to the
    // workers in one step (cheaper for a caller that has all of a group's jobs at hand). Refuses all of them,
    // with the same reports, when the group is invalid or they would go beyond the announced count.
    bool SubmitJobs(int group, const Job* jobs, int count);
    // Returns when every job of the group has finished (each result slot written), and frees the group.
    void WaitForJobGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

  private:
    // One thread's share of a group's job indices [next, end): slice 0 is the waiting thread's, slice i + 1
    // worker i's. Each thread takes from its own slice first and then from the others, so with a caller
    // that submits the same objects in the same order every frame, an object's jobs keep running on the
    // same thread and find its data in that processor's cache; a late or busy thread's slice is taken over.
    struct alignas(64) JobSlice
    {
        std::atomic<int> next{0};
        std::atomic<int> end{0};
    };

    // Laid out in cache lines by who writes what while the group is open: the counters every thread
    // changes; what the workers only read (the slices and the job array, written when the group is begun);
    // the waiter's mark, which the waiting thread watches, apart from the counters so that its watch does
    // not keep taking their line from the threads that run the jobs.
    struct alignas(64) JobGroup
    {
        // -1 free; while in use 1 (the reservation) + the number of jobs not yet finished.
        std::atomic<int> state{-1};
        int workersInside = 0;     // workers that took a job here and have not come back; guarded by m_Lock
        std::atomic<int> taken{0}; // jobs handed out so far (from any slice)
        std::atomic<int> submitted{0};
        bool reserverWaiting = false; // a reservation waits for the workers inside to leave; guarded by m_Lock
        alignas(64) std::unique_ptr<JobSlice[]> slices; // m_SliceCount, set when the group is begun
        core::vector<Job, kMemDynamicArray> jobs;
        // kWaiterAwake until the group's last job finishes (kGroupFinished) or its waiter goes to sleep
        // (kWaiterAsleep); whichever comes second decides: the finisher signals done only for a sleeper.
        alignas(64) std::atomic<int> waiter{0};
        Semaphore done;        // signalled by whoever finishes the group's last job while the waiter sleeps
        Semaphore workersLeft; // signalled by the last worker leaving while a reservation waits
    };

    // Consecutive jobs of one group taken at once: first index and count.
    struct JobRange
    {
        int first = 0;
        int count = 0;
    };

    // What a worker thread's loop is started with.
    struct WorkerContext
    {
        JobScheduler* scheduler = nullptr;
        int slice = 0;
    };

    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }
    // Takes submitted, untaken jobs of the group without the lock, from the given slice first: one
    // compare-and-swap claims a share of what is left there (at least one job), so short jobs do not each
    // pay for a contended claim and a completion count, and neighbouring jobs stay on one thread.
    bool TakeJobs(JobGroup& group, int slice, JobRange& range) const;
    // Runs the range's jobs in order, writes their results, then counts them finished.
    void RunJobs(int group, const JobRange& range);
    // Finds jobs for a worker (of the given slice) that last worked in lastGroup (-1 at first); updates
    // lastGroup. Without a job it may take, it stays counted in lastGroup (see LeaveGroup).
    bool FindJobForWorker(int slice, int& lastGroup, JobRange& range);
    // A worker's jobs of the group it found them in, and of the groups it finds next, until none is left.
    void RunJobsWhileFound(int slice, int& lastGroup, JobRange& range);
    // Counts a worker out of its last group (under the lock) and sets lastGroup to -1; before it sleeps.
    void LeaveGroup(int& lastGroup);
    static int WorkerLoop(void* context);
    // True when some group has a job nobody has taken yet (read without the lock: a hint).
    bool HasUntakenJob() const;
    // Wakes one sleeping worker and counts it as looking; false when none sleeps.
    bool WakeOneWorker();
    // After a job was taken from group: wakes one more worker when jobs are left and nobody awake looks.
    void WakeWorkerForUntakenJobs(const JobGroup& group);
    // An idle worker's sleep on the wake semaphore, after a last look for jobs.
    void SleepUntilWoken();
    // Takes m_Lock, trying for a short while before sleeping on it: it is only ever held for a few steps.
    void LockScheduler();

    // What every thread reads and nobody changes while workers run (m_Quit only at the end), in a cache line
    // of its own: the lock and the counters below change all the time, and every change would take the line
    // from the threads reading these (an idle worker reads m_Quit in its watch).
    std::unique_ptr<JobGroup[]> m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    int m_SliceCount; // workers + 1 (the waiting thread)
    std::unique_ptr<EngineThread[]> m_Workers;
    std::unique_ptr<WorkerContext[]> m_WorkerContexts;
    std::atomic<bool> m_Quit{false};
    alignas(64) Benaphore m_Lock; // group reservation and the workers-inside counts
    Semaphore m_WakeSemaphore;
    alignas(64) std::atomic<int> m_Sleeping{0}; // workers asleep or about to sleep
    std::atomic<int> m_Looking{0}; // workers awake and without a job (looking, or woken and not yet running)
    alignas(64) std::atomic<int> m_ActiveGroup{0};
    // Rises with every submission and every wait that leaves jobs for the workers: what idle workers watch.
    alignas(64) std::atomic<unsigned> m_SubmitGeneration{0};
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
