// Job scheduler overhead per empty job, against calling the same function inline in the same run. The ratio
// of the two per-job times is the scheduler's cost for work that is too small to parallelise.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kJobsPerBatch = 1024;

__attribute__((noinline)) int EmptyJob(void* userData)
{
    benchmark::DoNotOptimize(userData);
    return 0;
}

// Called through a volatile pointer so the compiler cannot inline the baseline away.
JobFunction volatile g_EmptyJob = &EmptyJob;

int MachineWorkerCount()
{
    return JobScheduler::WorkerCountForProcessors(static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))));
}

void BM_InlineEmptyJobs(benchmark::State& state)
{
    std::vector<int> results(kJobsPerBatch);
    int data = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kJobsPerBatch; ++i)
            results[static_cast<size_t>(i)] = g_EmptyJob(&data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}

void RunScheduledBatches(benchmark::State& state, int workerCount)
{
    StartRuntime();
    JobScheduler scheduler(workerCount);
    std::vector<int> results(kJobsPerBatch);
    int data = 0;
    for (auto _ : state)
    {
        const int group = scheduler.BeginJobGroup(kJobsPerBatch);
        for (int i = 0; i < kJobsPerBatch; ++i)
            scheduler.SubmitJob(group, g_EmptyJob, &data, &results[static_cast<size_t>(i)]);
        scheduler.WaitForJobGroup(group);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
    state.counters["workers"] = workerCount;
}

void BM_JobSchedulerEmptyJobs(benchmark::State& state)
{
    RunScheduledBatches(state, MachineWorkerCount());
}

void BM_JobSchedulerEmptyJobsOneWorker(benchmark::State& state)
{
    RunScheduledBatches(state, 1);
}

// A single-processor device: every job runs at once inside SubmitJob.
void BM_JobSchedulerEmptyJobsNoWorkers(benchmark::State& state)
{
    RunScheduledBatches(state, 0);
}
} // namespace

BENCHMARK(BM_InlineEmptyJobs);
BENCHMARK(BM_JobSchedulerEmptyJobs)->UseRealTime();
BENCHMARK(BM_JobSchedulerEmptyJobsOneWorker)->UseRealTime();
BENCHMARK(BM_JobSchedulerEmptyJobsNoWorkers);
