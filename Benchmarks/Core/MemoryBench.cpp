// Allocation speed of the memory system against glibc malloc/free, in the same run:
// - mixed small sizes (16..512 bytes, a window of 1024 live blocks replaced in a fixed pseudo-random order)
//   through the dynamic heap ("ALLOC_FALLBACK" configuration: 1 MB pools, locking on), through one TLSF pool
//   directly (the common path that the instruction budget covers), and through malloc;
// - scratch buffers (allocate a few, free newest first) through the temporary allocator and through malloc;
// - both single-threaded and with four threads (the heap is shared and locks; each thread has its own stack).
// The *Ratio benchmarks time the engine path and malloc over the same sequence and report engine / malloc:
// single-threaded in thread CPU time, alternating the two loops; with four threads in wall time, four threads
// running the heap loop and then four running the malloc loop, each thread with its own window and cursor.
// The TLSF ratio with the heap's requests is the floor of the heap ratio: the same pool work without the
// heap's lock, block header, statistics and pool records.
//
// Instruction count of the TLSF common path (the published bound is 168 for an allocation plus a free):
//   valgrind --tool=callgrind ./bench_memory --benchmark_filter=TlsfPool --benchmark_min_time=0.05
// then the inclusive cost of TlsfMalloc plus that of TlsfFree, each divided by its call count.

#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Runtime/Core/Memory/TlsfInline.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
constexpr int kWindow = 1024;
constexpr int kSequence = 1 << 16;

// Thread CPU time: the ratio benchmarks compare two loops of one thread, and on a busy machine wall time
// would mostly measure preemption.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The runtime (and with it the memory manager) comes up on the main thread before the benchmarks run.
struct RuntimeForBenchmarks
{
    RuntimeForBenchmarks() { StartRuntime(); }
} g_Runtime;

struct Sequence
{
    Sequence()
    {
        uint32_t seed = 12345;
        for (int i = 0; i < kSequence; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // Mostly small, some medium: 16..128 three times in four, else up to 512.
            uint32_t r = seed >> 8;
            sizes[i] = static_cast<uint16_t>((r & 3) != 0 ? 16 + (r >> 2) % 113 : 16 + (r >> 2) % 497);
            slots[i] = static_cast<uint16_t>((seed >> 4) % kWindow);
        }
    }
    uint16_t sizes[kSequence];
    uint16_t slots[kSequence];
};
const Sequence g_Sequence;

using Heap = DynamicHeapAllocator<LowLevelAllocator>;

struct HeapOps
{
    Heap* heap;
    void* Allocate(size_t size) { return heap->Allocate(size, 16); }
    void Free(void* ptr) { heap->Deallocate(ptr); }
};
struct MallocOps
{
    void* Allocate(size_t size) { return std::malloc(size); }
    void Free(void* ptr) { std::free(ptr); }
};
struct TlsfOps
{
    TlsfControl* tlsf;
    void* Allocate(size_t size) { return TlsfMalloc(tlsf, size); }
    void Free(void* ptr) { TlsfFree(tlsf, ptr); }
};
// The pool path of the heap's common case without the heap: the request the heap makes for a block at
// alignment 16 (size + 16 + 7, rounded to six significant bits) through the same inline list-boundary
// allocation, from a 1 MB pool of the low-level allocator.
struct HeapRequestTlsfOps
{
    TlsfControl* tlsf;
    void* Allocate(size_t size)
    {
        size_t n = size + 16 + 7;
        const size_t step = size_t(1) << (63 - __builtin_clzll(n) - 5);
        n = n > 32 ? (n + step - 1) & ~(step - 1) : n;
        return TlsfDetail::MallocListBoundary(tlsf, n);
    }
    void Free(void* ptr)
    {
        if (ptr != nullptr)
            TlsfDetail::Free(tlsf, ptr);
    }
};
struct TempOps
{
    void* Allocate(size_t size) { return AllocateWithLabel(size, kMemTempAlloc, 16, "", 0); }
    void Free(void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); }
};

// Replaces one block of the window per step; returns the steps done.
template <class Ops> int64_t MixedSteps(Ops& ops, void** window, int& cursor, int steps)
{
    for (int s = 0; s < steps; ++s)
    {
        const int i = cursor++ & (kSequence - 1);
        void*& slot = window[g_Sequence.slots[i]];
        ops.Free(slot);
        slot = ops.Allocate(g_Sequence.sizes[i]);
        // Observed through a const reference: with the modifiable form ("+m,r") GCC 12 miscompiled this loop
        // once a pool's allocate and free were inlined into it (the pool was then handed pointers it had not
        // given out, and crashed).
        benchmark::DoNotOptimize(static_cast<void* const&>(slot));
    }
    return steps;
}

template <class Ops> void Fill(Ops& ops, void** window)
{
    for (int i = 0; i < kWindow; ++i)
        window[i] = ops.Allocate(g_Sequence.sizes[i]);
}

template <class Ops> void Drain(Ops& ops, void** window)
{
    for (int i = 0; i < kWindow; ++i)
    {
        ops.Free(window[i]);
        window[i] = nullptr;
    }
}

// Scratch use: four buffers, freed newest first.
template <class Ops> int64_t ScratchSteps(Ops& ops, int& cursor, int steps)
{
    for (int s = 0; s < steps; ++s)
    {
        void* buffers[4];
        for (void*& buffer : buffers)
        {
            buffer = ops.Allocate(g_Sequence.sizes[cursor++ & (kSequence - 1)] * 4u);
            benchmark::DoNotOptimize(static_cast<void* const&>(buffer));
        }
        for (int b = 3; b >= 0; --b)
            ops.Free(buffers[b]);
    }
    return steps * 4;
}

Heap& SharedHeap()
{
    static Heap* heap = new Heap(1024 * 1024, 0, true, "ALLOC_FALLBACK");
    return *heap;
}

void BM_MixedSmall_DynamicHeap(benchmark::State& state)
{
    HeapOps ops{&SharedHeap()};
    std::vector<void*> window(kWindow);
    Fill(ops, window.data());
    int cursor = state.thread_index() * 4096;
    int64_t steps = 0;
    for (auto _ : state)
        steps += MixedSteps(ops, window.data(), cursor, 256);
    Drain(ops, window.data());
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_MixedSmall_DynamicHeap)->Threads(1)->Threads(4)->UseRealTime();

void BM_MixedSmall_Malloc(benchmark::State& state)
{
    MallocOps ops;
    std::vector<void*> window(kWindow);
    Fill(ops, window.data());
    int cursor = state.thread_index() * 4096;
    int64_t steps = 0;
    for (auto _ : state)
        steps += MixedSteps(ops, window.data(), cursor, 256);
    Drain(ops, window.data());
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_MixedSmall_Malloc)->Threads(1)->Threads(4)->UseRealTime();

// One TLSF pool, no lock, header or statistics: the pool's own allocate + free.
void BM_MixedSmall_TlsfPool(benchmark::State& state)
{
    std::vector<uint64_t> memory(4 * 1024 * 1024 / 8);
    TlsfOps ops{TlsfCreate(memory.data(), memory.size() * 8)};
    std::vector<void*> window(kWindow);
    Fill(ops, window.data());
    int cursor = 0;
    int64_t steps = 0;
    for (auto _ : state)
        steps += MixedSteps(ops, window.data(), cursor, 256);
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_MixedSmall_TlsfPool);

// The same sequence through an engine path and through malloc, alternating, in thread CPU time: reports
// <name> and malloc nanoseconds per step and their ratio.
template <class Ops> void MixedOverMalloc(benchmark::State& state, Ops engine, const char* name)
{
    MallocOps system;
    std::vector<void*> engineWindow(kWindow), mallocWindow(kWindow);
    Fill(engine, engineWindow.data());
    Fill(system, mallocWindow.data());
    int engineCursor = 0, mallocCursor = 0;
    double engineSeconds = 0, mallocSeconds = 0;
    for (auto _ : state)
    {
        const double t0 = ThreadSeconds();
        MixedSteps(engine, engineWindow.data(), engineCursor, 4096);
        const double t1 = ThreadSeconds();
        MixedSteps(system, mallocWindow.data(), mallocCursor, 4096);
        const double t2 = ThreadSeconds();
        engineSeconds += t1 - t0;
        mallocSeconds += t2 - t1;
    }
    Drain(engine, engineWindow.data());
    Drain(system, mallocWindow.data());
    const double steps = static_cast<double>(state.iterations()) * 4096;
    state.counters[name] = engineSeconds * 1e9 / steps;
    state.counters["malloc_ns"] = mallocSeconds * 1e9 / steps;
    state.counters["ratio"] = engineSeconds / mallocSeconds;
}

// Same sequence through the heap and through malloc in one benchmark: heap time / malloc time. Argument 1:
// the heap locks ("ALLOC_FALLBACK"); 0: a heap made with locking off, for single-threaded use.
void BM_MixedSmall_HeapOverMallocRatio(benchmark::State& state)
{
    Heap unlocked(1024 * 1024, 0, false, "ALLOC_UNLOCKED");
    MixedOverMalloc(state, HeapOps{state.range(0) != 0 ? &SharedHeap() : &unlocked}, "heap_ns");
}
BENCHMARK(BM_MixedSmall_HeapOverMallocRatio)->ArgName("locking")->Arg(1)->Arg(0);

// One TLSF pool against malloc over the same sequence. Argument 0: the pool is asked for the block sizes
// themselves; 1: for the regions the heap asks for, through the heap's allocation path.
void BM_MixedSmall_TlsfOverMallocRatio(benchmark::State& state)
{
    constexpr size_t kPoolBytes = 1024 * 1024;
    void* memory = LowLevelAllocator::Malloc(kPoolBytes);
    TlsfControl* tlsf = TlsfCreate(memory, kPoolBytes);
    if (state.range(0) != 0)
        MixedOverMalloc(state, HeapRequestTlsfOps{tlsf}, "tlsf_ns");
    else
        MixedOverMalloc(state, TlsfOps{tlsf}, "tlsf_ns");
    LowLevelAllocator::Free(memory);
}
BENCHMARK(BM_MixedSmall_TlsfOverMallocRatio)->ArgName("heap_requests")->Arg(0)->Arg(1);

struct ThreadedTimes
{
    double wallSeconds = 0; // throughput
    double cpuSeconds = 0;  // summed over the threads: less sensitive to a busy machine's preemption
};

// `threads` threads replace blocks of their own windows through one allocator.
template <class Ops> ThreadedTimes ThreadedMixed(Ops ops, int threads, int steps)
{
    std::vector<double> cpu(static_cast<size_t>(threads));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back(
            [ops, t, steps, &cpu]() mutable
            {
                std::vector<void*> window(kWindow);
                Fill(ops, window.data());
                int cursor = t * 4096;
                const double t0 = ThreadSeconds();
                MixedSteps(ops, window.data(), cursor, steps);
                cpu[static_cast<size_t>(t)] = ThreadSeconds() - t0;
                Drain(ops, window.data());
            });
    }
    for (std::thread& worker : workers)
        worker.join();
    ThreadedTimes times;
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (double seconds : cpu)
        times.cpuSeconds += seconds;
    return times;
}

// The shared, locking heap ("ALLOC_FALLBACK" configuration) under four threads against malloc under four
// threads, over the same per-thread sequences: "ratio" is heap / malloc wall time, "cpu_ratio" the same for
// the threads' summed CPU time in their loops (spinning on the heap's lock counts).
void BM_MixedSmall_HeapOverMallocRatioThreaded(benchmark::State& state)
{
    constexpr int kThreads = 4;
    constexpr int kSteps = 65536;
    HeapOps heap{&SharedHeap()};
    MallocOps system;
    ThreadedTimes heapTimes, mallocTimes;
    for (auto _ : state)
    {
        const ThreadedTimes h = ThreadedMixed(heap, kThreads, kSteps);
        const ThreadedTimes m = ThreadedMixed(system, kThreads, kSteps);
        heapTimes.wallSeconds += h.wallSeconds;
        heapTimes.cpuSeconds += h.cpuSeconds;
        mallocTimes.wallSeconds += m.wallSeconds;
        mallocTimes.cpuSeconds += m.cpuSeconds;
    }
    const double steps = static_cast<double>(state.iterations()) * kThreads * kSteps;
    state.counters["heap_cpu_ns"] = heapTimes.cpuSeconds * 1e9 / steps;
    state.counters["malloc_cpu_ns"] = mallocTimes.cpuSeconds * 1e9 / steps;
    state.counters["cpu_ratio"] = heapTimes.cpuSeconds / mallocTimes.cpuSeconds;
    state.counters["ratio"] = heapTimes.wallSeconds / mallocTimes.wallSeconds;
}
BENCHMARK(BM_MixedSmall_HeapOverMallocRatioThreaded)->UseRealTime();

void BM_Scratch_TempAllocator(benchmark::State& state)
{
    // Benchmark worker threads get their 64 KB stack; the main thread has its own since the runtime start (and
    // its clean-up would shut the memory manager down).
    const bool worker = !CurrentThreadIsMainThread();
    if (worker)
        GetMemoryManager().ThreadInitialize(0);
    TempOps ops;
    int cursor = state.thread_index() * 4096;
    int64_t steps = 0;
    for (auto _ : state)
        steps += ScratchSteps(ops, cursor, 64);
    if (worker)
        GetMemoryManager().ThreadCleanup();
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_Scratch_TempAllocator)->Threads(1)->Threads(4)->UseRealTime();

void BM_Scratch_Malloc(benchmark::State& state)
{
    MallocOps ops;
    int cursor = state.thread_index() * 4096;
    int64_t steps = 0;
    for (auto _ : state)
        steps += ScratchSteps(ops, cursor, 64);
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_Scratch_Malloc)->Threads(1)->Threads(4)->UseRealTime();

void BM_Scratch_TempOverMallocRatio(benchmark::State& state)
{
    TempOps temp;
    MallocOps system;
    int tempCursor = 0, mallocCursor = 0;
    double tempSeconds = 0, mallocSeconds = 0;
    for (auto _ : state)
    {
        const double t0 = ThreadSeconds();
        ScratchSteps(temp, tempCursor, 1024);
        const double t1 = ThreadSeconds();
        ScratchSteps(system, mallocCursor, 1024);
        const double t2 = ThreadSeconds();
        tempSeconds += t1 - t0;
        mallocSeconds += t2 - t1;
    }
    const double blocks = static_cast<double>(state.iterations()) * 4096;
    state.counters["temp_ns"] = tempSeconds * 1e9 / blocks;
    state.counters["malloc_ns"] = mallocSeconds * 1e9 / blocks;
    state.counters["ratio"] = tempSeconds / mallocSeconds;
}
BENCHMARK(BM_Scratch_TempOverMallocRatio);
} // namespace
