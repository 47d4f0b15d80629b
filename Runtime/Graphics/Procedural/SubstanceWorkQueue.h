#pragma once
// SubstanceWorkQueue: schedules the generation of every procedural material's textures. The kit runs on the
// queue's own worker thread; the main thread hands it requests and input values, wakes it through a counting
// semaphore and each frame uploads the images it finished. The loading thread waits, during a level load, for
// the work of the materials of the load's epoch.
//
// Lifetime: the first procedural material created makes the queue (with its engine context, worker, semaphore
// and mutexes); it is destroyed after the last one (AcquireSubstanceWorkQueue / ReleaseSubstanceWorkQueue).
// GetSubstanceWorkQueue answers null while no procedural material exists.
//
// Locks: one mutex per list. Nesting among them happens only in RemoveMaterial (animated, worker,
// first-generation) and RequestGeneration (staged, request); the worker nests the current mutex innermost under
// worker and first-generation, request, or result (a record moves between them in one step), and never holds a list
// mutex while it waits for the input mutex, nor the reverse. Waits (WaitForAll, RemoveMaterial's wait for the worker)
// block on a change signal that every step of the worker and every integration raises, not on sleeps.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct LoadProgress;
struct SubstanceEngineContext;

struct SubstanceRequest
{
    ProceduralMaterial* material = nullptr;
    core::map<core::string, SubstanceValue> pendingValues;
    core::map<ProceduralTexture*, SubstanceOutputImage> outputs;
};

class SubstanceWorkQueue
{
  public:
    // Records integrated per Update beyond the first: 41 records an update with the default.
    static constexpr int kResultsIntegratedPerUpdate = 40;

    SubstanceWorkQueue();
    ~SubstanceWorkQueue();
    SubstanceWorkQueue(const SubstanceWorkQueue&) = delete;
    SubstanceWorkQueue& operator=(const SubstanceWorkQueue&) = delete;

    // --- Main thread ----------------------------------------------------------------------------------------
    void Update(bool flush);
    void SetInputDeferred(ProceduralMaterial& material, const core::string& name, const SubstanceValue& value);
    void RequestGeneration(ProceduralMaterial& material);
    void AddAnimated(ProceduralMaterial& material);
    void RemoveMaterial(ProceduralMaterial& material);
    void RemoveMaterialOfTexture(ProceduralTexture& texture);

    // --- Main or loading thread -------------------------------------------------------------------------------
    void QueueForFirstGeneration(ProceduralMaterial& material);
    bool IsIdle() const;
    bool IsIdleForCurrentEpoch();
    void WaitForAll(LoadProgress* progress);
    int GetEpoch() const { return m_Epoch.load(std::memory_order_acquire); }
    void IncrementEpoch() { m_Epoch.fetch_add(1, std::memory_order_acq_rel); }

    SubstanceEngineContext* GetEngineContext() const { return m_EngineContext; }

    // --- For tests --------------------------------------------------------------------------------------------
    // Stops the worker (after its current step) so a test can fill the lists itself; StartWorker starts it again.
    void StopWorker();
    void StartWorker();
    // Appends a finished record as the worker would.
    void AppendResult(SubstanceRequest* request);
    size_t GetResultCount();
    size_t GetRequestCount();
    size_t GetStagedCount();
    size_t GetFirstGenerationCount();
    bool IsAnimated(const ProceduralMaterial& material);
    SubstanceRequest* FindStaged(const ProceduralMaterial& material);
    SubstanceRequest* FindRequest(const ProceduralMaterial& material);
    Semaphore& GetWakeSemaphore() { return m_Wake; }
    int GetPostCount() const { return m_Posts.load(std::memory_order_acquire); }

  private:
    static int WorkerEntry(void* queue);
    void WorkerLoop();
    // One step of the worker: a first generation or a request; false when there was nothing to do.
    bool WorkerStep();
    // Under the input mutex: applies the record's values, hands the changed inputs to the engine and renders
    // the outputs they alter into the record.
    void Generate(SubstanceRequest& request, bool firstGeneration);
    void FinishCurrent(SubstanceRequest* request);
    void RaiseChange();
    uint64_t ChangeCount();
    // Blocks until the change count differs from the one seen.
    void WaitForChange(uint64_t seen);
    static void FreeRequest(SubstanceRequest* request);

    SubstanceEngineContext* m_EngineContext = nullptr;
    std::atomic<int> m_Epoch{0};

    Mutex m_StagedMutex;
    core::list<SubstanceRequest*> m_Staged;
    Mutex m_RequestMutex;
    core::list<SubstanceRequest*> m_Requests;
    Mutex m_ResultMutex;
    core::list<SubstanceRequest*> m_Results;
    Mutex m_FirstGenerationMutex;
    core::vector<ProceduralMaterial*> m_FirstGeneration;
    Mutex m_CurrentMutex;
    SubstanceRequest* m_Current = nullptr;
    Mutex m_CurrentMaterialMutex;
    ProceduralMaterial* m_CurrentMaterial = nullptr;
    Mutex m_AnimatedMutex;
    core::vector<ProceduralMaterial*> m_Animated;
    Mutex m_WorkerMutex;

    // List sizes for the lock-free IsIdle, stored under each list's mutex.
    std::atomic<size_t> m_StagedSize{0};
    std::atomic<size_t> m_RequestSize{0};
    std::atomic<size_t> m_ResultSize{0};
    std::atomic<size_t> m_FirstGenerationSize{0};
    std::atomic<bool> m_HasCurrent{false};

    std::atomic<bool> m_Waiting{false};
    Semaphore m_Wake;
    std::atomic<int> m_Signalled{0};
    std::atomic<int> m_Posts{0};
    // Materials that have left the first-generation list, for the waits' progress.
    std::atomic<int> m_FirstGenerationsTaken{0};

    EngineThread m_Worker;
    std::atomic<bool> m_Quit{false};
    // Raised by every change a wait may be waiting for.
    std::mutex m_ChangeMutex;
    std::condition_variable m_Change;
    uint64_t m_ChangeCount = 0;
};

SubstanceWorkQueue* GetSubstanceWorkQueue();
// Counted by procedural materials: the first acquire makes the queue, the last release destroys it.
SubstanceWorkQueue& AcquireSubstanceWorkQueue();
void ReleaseSubstanceWorkQueue();

// The player's procedural hooks: the per-frame update, the load queue's update while work of the current epoch
// is pending, and the level preload's epoch (progress null, at the start of a load) and wait (after its
// objects are loaded).
void UpdateSubstanceWorkQueue();
void UpdateSubstanceWorkQueueIfBusy(bool force);
void SubstanceWorkQueuePreloadStep(LoadProgress* progress);
