/*
 * Renders the outputs of procedural materials on a worker thread and hands the images back for
 * upload. Values set ahead of a request are staged, RequestGeneration moves them to the request
 * list, the worker takes one record at a time as the current one, and finished images wait in the
 * result list until Update uploads them. Materials without a link go through a first-generation
 * list, which the worker serves first and links with PackSubstances. Each stage has its own mutex,
 * and a change counter wakes threads that wait for progress. Update has to be called repeatedly,
 * since it both wakes the worker and integrates results.
 */
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Graphics/Procedural/SubstanceLinker.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Guards the user count and the creation and withdrawal of the queue; plain lookups read the
// atomic pointer without it.
std::mutex g_LifetimeMutex;
int g_QueueUsers = 0;
std::atomic<SubstanceWorkQueue*> g_Queue{nullptr};

bool Ignored(const ProceduralMaterial& material)
{
    return material.HasFlag(kProceduralBroken) || material.HasFlag(kProceduralRemoved);
}

// The caller holds the list's mutex, and the returned pointer stays valid only as long as the
// record is not freed.
template <class List> SubstanceRequest* FindIn(List& list, const ProceduralMaterial& material)
{
    for (SubstanceRequest* request : list)
        if (request->material == &material)
            return request;
    return nullptr;
}

template <class List> bool HoldsEpoch(const List& list, int epoch)
{
    for (const SubstanceRequest* request : list)
        if (request->material->GetEpoch() == epoch)
            return true;
    return false;
}
} // namespace

// Null while nobody holds the queue. The lookup takes no share in it, so the result must not be
// kept beyond the last release.
SubstanceWorkQueue* GetSubstanceWorkQueue()
{
    return g_Queue.load(std::memory_order_acquire);
}

// The first user creates the queue and its thread, later ones share it. Each call needs one
// ReleaseSubstanceWorkQueue: after two acquires, the second release deletes the queue.
SubstanceWorkQueue& AcquireSubstanceWorkQueue()
{
    std::lock_guard<std::mutex> lock(g_LifetimeMutex);
    if (g_QueueUsers++ == 0)
        g_Queue.store(new SubstanceWorkQueue, std::memory_order_release);
    return *g_Queue.load(std::memory_order_acquire);
}

void ReleaseSubstanceWorkQueue()
{
    SubstanceWorkQueue* last = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_LifetimeMutex);
        // The zero test comes first so that a surplus release leaves the count at zero instead of
        // taking it below.
        if (g_QueueUsers == 0 || --g_QueueUsers != 0)
            return;
        last = g_Queue.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Deleted outside the lock because the destructor joins the worker, which may be in the middle
    // of a render. The pointer is already null by then, so new lookups find no queue.
    delete last;
}

void UpdateSubstanceWorkQueue()
{
    if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
        queue->Update(false);
}

void UpdateSubstanceWorkQueueIfBusy(bool force)
{
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    if (queue != nullptr && !queue->IsIdleForCurrentEpoch())
        queue->Update(force);
}

// Without a progress object this opens a new epoch, so materials of earlier epochs no longer hold
// up a wait. With one it blocks until the current epoch has no work left.
void SubstanceWorkQueuePreloadStep(LoadProgress* progress)
{
    SubstanceWorkQueue* queue = GetSubstanceWorkQueue();
    if (queue == nullptr)
        return;
    if (progress == nullptr)
        queue->IncrementEpoch();
    else
        queue->WaitForAll(progress);
}

SubstanceWorkQueue::SubstanceWorkQueue()
{
    GetProceduralKit().CreateEngineContext(&m_EngineContext);
    StartWorker();
}

SubstanceWorkQueue::~SubstanceWorkQueue()
{
    // The worker ends between steps, never inside one, so after the join no record is current any
    // more: it was either freed or put in the results. That is why the lists can be emptied
    // without their mutexes.
    StopWorker();
    for (auto* list : {&m_Staged, &m_Requests, &m_Results})
    {
        for (SubstanceRequest* request : *list)
            FreeRequest(request);
        list->clear();
    }
    if (m_EngineContext != nullptr)
        GetProceduralKit().ReleaseEngineContext(m_EngineContext);
}

void SubstanceWorkQueue::StartWorker()
{
    if (m_Worker.IsRunning())
        return;
    // A thread that ended by itself still has to be joined before the object can run again.
    if (m_Worker.IsStarted())
        m_Worker.WaitForExit(false);
    // Cleared before the thread starts, or a restarted worker would see the old value and leave at
    // once.
    m_Quit.store(false, std::memory_order_release);
    m_Worker.SetName("Substance worker");
    m_Worker.Run(&SubstanceWorkQueue::WorkerEntry, this);
}

// Blocks until the current step is over. That step takes the procedural input mutex, so a caller
// that holds it would wait forever.
void SubstanceWorkQueue::StopWorker()
{
    if (!m_Worker.IsStarted())
        return;
    // Set before the wake-up: a worker asleep on the semaphore must find the flag when it comes
    // out, or it would go back to sleep and the join would not return.
    m_Quit.store(true, std::memory_order_release);
    m_Wake.Signal();
    m_Worker.WaitForExit(true);
    // A worker that left between a post and its wake-up did not take the flag back.
    m_Signalled.store(0, std::memory_order_release);
}

int SubstanceWorkQueue::WorkerEntry(void* queue)
{
    static_cast<SubstanceWorkQueue*>(queue)->WorkerLoop();
    return 0;
}

void SubstanceWorkQueue::WorkerLoop()
{
    while (!m_Quit.load(std::memory_order_acquire))
    {
        m_Wake.WaitForSignal();
        // Taken back before the lists are drained, not after. Work queued just as the last step
        // finds nothing can then post again; with the flag still up its post would be skipped.
        m_Signalled.store(0, std::memory_order_release);
        // One post can stand for many records, so the worker goes on until a step finds none.
        while (!m_Quit.load(std::memory_order_acquire) && WorkerStep())
        {
        }
    }
}

void SubstanceWorkQueue::RaiseChange()
{
    {
        // Counting under the mutex closes the gap between a waiter's test and its sleep, in which
        // a bare notification would be lost.
        std::lock_guard<std::mutex> lock(m_ChangeMutex);
        ++m_ChangeCount;
    }
    m_Change.notify_all();
}

uint64_t SubstanceWorkQueue::ChangeCount()
{
    std::lock_guard<std::mutex> lock(m_ChangeMutex);
    return m_ChangeCount;
}

// Pass a count read before testing the condition waited for. If 7 was read and the worker finishes
// during the test, the count is 8 and this returns at once instead of sleeping through the change.
void SubstanceWorkQueue::WaitForChange(uint64_t seen)
{
    std::unique_lock<std::mutex> lock(m_ChangeMutex);
    m_Change.wait(lock, [&] { return m_ChangeCount != seen; });
}

// The record owns its pixel buffers, but neither the material nor the textures that serve as keys.
void SubstanceWorkQueue::FreeRequest(SubstanceRequest* request)
{
    if (request == nullptr)
        return;
    for (auto& entry : request->outputs)
        ZORVA_FREE(kMemSubstance, entry.second.pixels);
    delete request;
}

// Handles at most one record and returns false when both lists are empty.
bool SubstanceWorkQueue::WorkerStep()
{
    SubstanceRequest* request = nullptr;
    bool first = false;
    {
        // RemoveMaterial takes these two in the same order. A material it looks for is therefore
        // either still listed or already published as current.
        Mutex::AutoLock worker(m_WorkerMutex);
        Mutex::AutoLock list(m_FirstGenerationMutex);
        if (!m_FirstGeneration.empty())
        {
            request = new SubstanceRequest;
            request->material = m_FirstGeneration.front();
            first = true;
            Mutex::AutoLock current(m_CurrentMutex);
            // Published while the list is still locked, so that no observer finds the record
            // neither queued nor current.
            m_Current = request;
            m_HasCurrent.store(true, std::memory_order_release);
            m_FirstGeneration.erase(m_FirstGeneration.begin());
            m_FirstGenerationSize.store(m_FirstGeneration.size(), std::memory_order_release);
            m_FirstGenerationsTaken.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    if (request == nullptr)
    {
        Mutex::AutoLock list(m_RequestMutex);
        if (!m_Requests.empty())
        {
            request = m_Requests.front();
            Mutex::AutoLock current(m_CurrentMutex);
            m_Current = request;
            m_HasCurrent.store(true, std::memory_order_release);
            m_Requests.pop_front();
            m_RequestSize.store(m_Requests.size(), std::memory_order_release);
        }
    }
    if (request == nullptr)
        return false;
    RaiseChange(); // a first generation taken counts for the waits' progress
    {
        Mutex::AutoLock current(m_CurrentMaterialMutex);
        m_CurrentMaterial = request->material;
    }
    {
        // No list mutex is held here: the main thread takes the two kinds of mutex in both orders.
        Mutex::AutoLock input(ProceduralMaterial::GetInputMutex());
        ProceduralMaterial& material = *request->material;
        if (first && !Ignored(material) && material.GetLinkedData() == nullptr)
            PackSubstances(core::vector<ProceduralMaterial*>{&material});
        // Tested again because linking can mark the material Broken or leave it without a link.
        // Its record then ends with no outputs and is freed.
        if (!Ignored(material) && material.GetLinkedData() != nullptr)
            Generate(*request, first);
    }
    FinishCurrent(request);
    return true;
}

// Brings the engine up to date with the inputs, then renders the outputs they affect. If one
// changed input lists outputs 10 and 12, output 11 is skipped; a first generation or an input
// flagged for reapply renders all of them. Runs with the procedural input mutex held.
void SubstanceWorkQueue::Generate(SubstanceRequest& request, bool firstGeneration)
{
    ProceduralMaterial& material = *request.material;
    for (const auto& pending : request.pendingValues)
        material.SetInputValue(pending.first, pending.second);
    request.pendingValues.clear();
    SubstanceLinkedData* data = material.GetLinkedData();
    if (data == nullptr || data->handle == nullptr || Ignored(material))
        return;
    ProceduralKit& kit = GetProceduralKit();
    bool all = firstGeneration;
    core::set<uint32_t> altered;
    for (SubstanceInput& input : material.m_Inputs)
    {
        if ((input.flags & (kSubstanceInputReapply | kSubstanceInputChanged)) == 0)
            continue;
        if ((input.flags & kSubstanceInputReapply) != 0)
            all = true;
        altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        if (input.internalIndex != 0xFFFFFFFFu &&
            proceduralkit::ValueTypeComponentCount(static_cast<uint32_t>(input.internalType)) > 0)
            kit.SetInputValue(data->handle, input.internalIndex, input.value.scalar);
        // Cleared also for an input that was not passed to the engine, so it does not cause
        // another render next time.
        input.flags &= ~(kSubstanceInputReapply | kSubstanceInputChanged);
    }
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        // Inputs name the outputs they alter by package UID, while the engine is asked by linked
        // UID below. The two are not interchangeable, because linking can change UIDs.
        if (texture == nullptr || (!all && altered.count(texture->GetPackageOutputUID()) == 0))
            continue;
        SubstanceRenderedOutput rendered;
        if (kit.RenderOutput(data->handle, texture->GetLinkedOutputUID(), &rendered) != 0 || rendered.pixels.empty())
            continue;
        // The rendered output lives for one iteration only, so its pixels are copied into a buffer
        // that the record owns until it is freed.
        auto* pixels = static_cast<uint8_t*>(ZORVA_MALLOC(kMemSubstance, rendered.pixels.size()));
        if (pixels == nullptr)
            continue;
        std::memcpy(pixels, rendered.pixels.data(), rendered.pixels.size());
        SubstanceOutputImage& image = request.outputs[texture];
        // If the same texture comes up twice, the earlier buffer is released before the new one
        // replaces it.
        ZORVA_FREE(kMemSubstance, image.pixels);
        image.pixels = pixels;
        image.byteCount = rendered.pixels.size();
        image.width = static_cast<uint16_t>(rendered.width);
        image.height = static_cast<uint16_t>(rendered.height);
        image.mipCount = static_cast<uint8_t>(rendered.mipCount);
    }
    material.ClearFlag(kProceduralGenerateRequested);
}

void SubstanceWorkQueue::FinishCurrent(SubstanceRequest* request)
{
    // The record becomes a result and stops being the current one in one step: the waits must never see
    // neither, and once it is in the result list the main thread may integrate and free it at any moment.
    const bool finished = !request->outputs.empty();
    {
        Mutex::AutoLock list(m_ResultMutex);
        if (finished)
        {
            m_Results.push_back(request);
            m_ResultSize.store(m_Results.size(), std::memory_order_release);
        }
        Mutex::AutoLock current(m_CurrentMutex);
        m_Current = nullptr;
        m_HasCurrent.store(false, std::memory_order_release);
    }
    {
        Mutex::AutoLock current(m_CurrentMaterialMutex);
        m_CurrentMaterial = nullptr;
    }
    // Uses the saved answer and not the record's outputs, since a published record may already
    // have been freed by the main thread.
    if (!finished)
        FreeRequest(request);
    RaiseChange();
}

// Takes over the record: from here on the queue frees it, after upload or on removal.
void SubstanceWorkQueue::AppendResult(SubstanceRequest* request)
{
    {
        Mutex::AutoLock list(m_ResultMutex);
        m_Results.push_back(request);
        m_ResultSize.store(m_Results.size(), std::memory_order_release);
    }
    RaiseChange();
}

bool SubstanceWorkQueue::IsIdle() const
{
    // Without locks, from counters kept beside the lists: this only saves needless posts.
    return m_FirstGenerationSize.load(std::memory_order_acquire) == 0 &&
           m_StagedSize.load(std::memory_order_acquire) == 0 && m_RequestSize.load(std::memory_order_acquire) == 0 &&
           m_ResultSize.load(std::memory_order_acquire) == 0 && !m_HasCurrent.load(std::memory_order_acquire);
}

// The stages are checked in the order records pass through them. One that moves on during the
// check is met again further along: a request taken just after its list was searched shows up as
// current or as a result.
bool SubstanceWorkQueue::IsIdleForCurrentEpoch()
{
    const int epoch = GetEpoch();
    {
        Mutex::AutoLock list(m_FirstGenerationMutex);
        for (const ProceduralMaterial* material : m_FirstGeneration)
            if (material->GetEpoch() == epoch)
                return false;
    }
    {
        Mutex::AutoLock list(m_StagedMutex);
        if (HoldsEpoch(m_Staged, epoch))
            return false;
    }
    {
        Mutex::AutoLock list(m_RequestMutex);
        if (HoldsEpoch(m_Requests, epoch))
            return false;
    }
    {
        Mutex::AutoLock current(m_CurrentMutex);
        if (m_Current != nullptr && m_Current->material->GetEpoch() == epoch)
            return false;
    }
    Mutex::AutoLock list(m_ResultMutex);
    return !HoldsEpoch(m_Results, epoch);
}

// One turn of the queue: wakes the worker, drops staged values, advances animated materials and
// uploads results. With flush it skips the animation and discards requests not yet taken; first
// generations stay queued.
void SubstanceWorkQueue::Update(bool flush)
{
    if (!IsIdle())
    {
        int expected = 0;
        // Keeps at most one post outstanding, however many updates run before the worker wakes.
        if (m_Signalled.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        {
            m_Posts.fetch_add(1, std::memory_order_acq_rel);
            // A failed post is reported by the semaphore ("Failed to post to a semaphore (errno:%d)").
            m_Wake.Signal();
        }
    }
    {
        // Staged values last only until the next update. To take effect they need a
        // RequestGeneration before it, which moves the record out of this list.
        Mutex::AutoLock list(m_StagedMutex);
        for (SubstanceRequest* request : m_Staged)
            FreeRequest(request);
        m_Staged.clear();
        m_StagedSize.store(0, std::memory_order_release);
    }
    // A wait on the main thread calls Update in a loop; advancing animations there could keep
    // feeding it new work.
    if (!m_Waiting.load(std::memory_order_acquire) && !flush)
    {
        const TimeManager* time = GetTimeManagerIfExists();
        const auto now = static_cast<float>(time != nullptr ? time->GetCurTime() : 0.0);
        Mutex::AutoLock list(m_AnimatedMutex);
        const core::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateTime(now);
    }
    bool integrated = false;
    // The allowance is tested after an upload, so at least one waiting result is integrated even
    // when it is zero.
    for (int allowance = kResultsIntegratedPerUpdate;;)
    {
        SubstanceRequest* request = nullptr;
        {
            Mutex::AutoLock list(m_ResultMutex);
            if (m_Results.empty())
                break;
            request = m_Results.front();
            m_Results.pop_front();
            m_ResultSize.store(m_Results.size(), std::memory_order_release);
        }
        for (auto& entry : request->outputs)
            entry.first->UploadGeneratedImage(entry.second);
        FreeRequest(request);
        integrated = true;
        if (allowance == 0)
            break;
        --allowance;
    }
    if (flush)
    {
        Mutex::AutoLock list(m_RequestMutex);
        for (SubstanceRequest* request : m_Requests)
            FreeRequest(request);
        m_Requests.clear();
        m_RequestSize.store(0, std::memory_order_release);
    }
    if (integrated || flush)
        RaiseChange();
}

// Blocks until no record belongs to the current epoch. On the main thread it drives Update itself;
// on another thread it relies on the main thread to keep updating. The caller must not hold the
// procedural input mutex, which the worker needs to finish.
void SubstanceWorkQueue::WaitForAll(LoadProgress* progress)
{
    m_Waiting.store(true, std::memory_order_release);
    size_t waiting;
    {
        Mutex::AutoLock list(m_FirstGenerationMutex);
        waiting = m_FirstGeneration.size();
    }
    if (progress != nullptr)
        progress->total += static_cast<float>(waiting);
    int seen = m_FirstGenerationsTaken.load(std::memory_order_acquire);
    const bool mainThread = CurrentThreadIsMainThread();
    for (;;)
    {
        // Read before the idle test, so that a change during the test or the update ends the wait
        // below immediately.
        const uint64_t change = ChangeCount();
        if (IsIdleForCurrentEpoch())
            break;
        if (mainThread)
            Update(false);
        if (progress != nullptr)
        {
            const int taken = m_FirstGenerationsTaken.load(std::memory_order_acquire);
            // Reports only what was taken since the last round: with 5 seen and 8 taken it steps
            // by 3.
            progress->Step(taken - seen);
            seen = taken;
        }
        // Needed after the update, because dropping staged records raises no change. If those were
        // the last work of the epoch, the wait below could sleep with nothing left to wake it.
        if (mainThread && IsIdleForCurrentEpoch())
            break;
        // Off the main thread nothing here posts to the worker: the main thread's updates do.
        WaitForChange(change);
    }
    m_Waiting.store(false, std::memory_order_release);
}

// Stores a value for the next generation without touching a material that may be rendering. It
// joins a queued or staged record if there is one, where a later value for the same name replaces
// the earlier. A record the worker has already taken is not found, so the value is staged anew and
// leaves that render alone.
void SubstanceWorkQueue::SetInputDeferred(ProceduralMaterial& material, const core::string& name,
                                          const SubstanceValue& value)
{
    if (Ignored(material))
        return;
    if (material.GetLinkedData() == nullptr)
    {
        material.SetInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock list(m_RequestMutex);
        if (SubstanceRequest* request = FindIn(m_Requests, material))
        {
            request->pendingValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock list(m_StagedMutex);
        if (SubstanceRequest* request = FindIn(m_Staged, material))
        {
            request->pendingValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock list(m_FirstGenerationMutex);
        if (std::find(m_FirstGeneration.begin(), m_FirstGeneration.end(), &material) != m_FirstGeneration.end())
        {
            // First-generation records are created by the worker without pending values, so the
            // value has to go to the material itself.
            material.SetInputValue(name, value);
            return;
        }
    }
    auto* request = new SubstanceRequest;
    request->material = &material;
    request->pendingValues[name] = value;
    Mutex::AutoLock list(m_StagedMutex);
    m_Staged.push_back(request);
    m_StagedSize.store(m_Staged.size(), std::memory_order_release);
}

void SubstanceWorkQueue::RequestGeneration(ProceduralMaterial& material)
{
    if (Ignored(material))
        return;
    if (material.GetLinkedData() == nullptr)
    {
        // Set before queueing: the worker may take the material at once, and Generate clears the
        // flag when it ends.
        if (IsPlayMode() && (material.m_LoadingBehavior == ProceduralMaterial::kLoadNever ||
                             material.m_LoadingBehavior == ProceduralMaterial::kLoadNeverCached))
            material.SetFlag(kProceduralGenerateRequested);
        QueueForFirstGeneration(material);
        return;
    }
    // Both lists stay locked so that the record moves from staged to requested in one step. Code
    // that needs both must take them in this order.
    Mutex::AutoLock staged(m_StagedMutex);
    Mutex::AutoLock requests(m_RequestMutex);
    // One queued request per material is enough, since SetInputDeferred adds later values to it.
    if (FindIn(m_Requests, material) != nullptr)
        return;
    SubstanceRequest* request = FindIn(m_Staged, material);
    if (request != nullptr)
    {
        m_Staged.remove(request);
        m_StagedSize.store(m_Staged.size(), std::memory_order_release);
    }
    else
    {
        request = new SubstanceRequest;
        request->material = &material;
    }
    m_Requests.push_back(request);
    m_RequestSize.store(m_Requests.size(), std::memory_order_release);
}

// Queues an unlinked material at most once. Values staged for it are applied to the material
// first, because its first-generation record will not carry them.
void SubstanceWorkQueue::QueueForFirstGeneration(ProceduralMaterial& material)
{
    if (Ignored(material) || material.GetLinkedData() != nullptr)
        return;
    {
        Mutex::AutoLock list(m_StagedMutex);
        if (SubstanceRequest* request = FindIn(m_Staged, material))
        {
            for (const auto& pending : request->pendingValues)
                material.SetInputValue(pending.first, pending.second);
            m_Staged.remove(request);
            m_StagedSize.store(m_Staged.size(), std::memory_order_release);
            FreeRequest(request);
        }
    }
    Mutex::AutoLock list(m_FirstGenerationMutex);
    if (std::find(m_FirstGeneration.begin(), m_FirstGeneration.end(), &material) == m_FirstGeneration.end())
    {
        m_FirstGeneration.push_back(&material);
        m_FirstGenerationSize.store(m_FirstGeneration.size(), std::memory_order_release);
    }
}

void SubstanceWorkQueue::AddAnimated(ProceduralMaterial& material)
{
    if (!material.HasFlag(kProceduralAnimated) || material.HasFlag(kProceduralRemoved))
        return;
    Mutex::AutoLock list(m_AnimatedMutex);
    // A second entry would advance the material twice in each update.
    if (std::find(m_Animated.begin(), m_Animated.end(), &material) == m_Animated.end())
        m_Animated.push_back(&material);
}

// Withdraws a material from the stages in the order work passes through them, waiting for the
// worker in between. The caller must not hold the procedural input mutex, or the worker could not
// finish. Calling it again does nothing.
void SubstanceWorkQueue::RemoveMaterial(ProceduralMaterial& material)
{
    if (material.HasFlag(kProceduralRemoved))
        return;
    if (material.HasFlag(kProceduralAnimated))
    {
        Mutex::AutoLock list(m_AnimatedMutex);
        m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), &material), m_Animated.end());
    }
    {
        Mutex::AutoLock animated(m_AnimatedMutex);
        Mutex::AutoLock worker(m_WorkerMutex);
        Mutex::AutoLock list(m_FirstGenerationMutex);
        m_FirstGeneration.erase(std::remove(m_FirstGeneration.begin(), m_FirstGeneration.end(), &material),
                                m_FirstGeneration.end());
        m_FirstGenerationSize.store(m_FirstGeneration.size(), std::memory_order_release);
    }
    {
        Mutex::AutoLock list(m_RequestMutex);
        for (auto it = m_Requests.begin(); it != m_Requests.end();)
            if ((*it)->material == &material)
            {
                FreeRequest(*it);
                it = m_Requests.erase(it);
            }
            else
                ++it;
        m_RequestSize.store(m_Requests.size(), std::memory_order_release);
    }
    // Until the worker leaves a request of any material that shares this one's link.
    for (;;)
    {
        const uint64_t change = ChangeCount();
        {
            Mutex::AutoLock current(m_CurrentMutex);
            // A material compared with itself always matches, so its own render is waited for. Two
            // materials that are both unlinked match as well, since null equals null, which covers
            // a first generation still being linked.
            if (m_Current == nullptr || m_Current->material->GetLinkedData() != material.GetLinkedData())
                break;
        }
        WaitForChange(change);
    }
    {
        // Has to follow the wait: the worker publishes its result in the same step in which it
        // stops being current, so a render that just ended is caught here.
        Mutex::AutoLock list(m_ResultMutex);
        for (auto it = m_Results.begin(); it != m_Results.end();)
            if ((*it)->material == &material)
            {
                FreeRequest(*it);
                it = m_Results.erase(it);
            }
            else
                ++it;
        m_ResultSize.store(m_Results.size(), std::memory_order_release);
    }
    {
        Mutex::AutoLock current(m_CurrentMaterialMutex);
        if (m_CurrentMaterial == &material)
            m_CurrentMaterial = nullptr;
    }
    material.SetFlag(kProceduralRemoved);
    // Threads in WaitForAll test again, as the records removed here may have been the last of
    // their epoch.
    RaiseChange();
}

// Removes the whole owning material, so its other textures stop being generated too. A texture
// without an owner is left as it is.
void SubstanceWorkQueue::RemoveMaterialOfTexture(ProceduralTexture& texture)
{
    if (ProceduralMaterial* owner = texture.GetOwner())
        RemoveMaterial(*owner);
}

size_t SubstanceWorkQueue::GetResultCount()
{
    Mutex::AutoLock list(m_ResultMutex);
    return m_Results.size();
}

size_t SubstanceWorkQueue::GetRequestCount()
{
    Mutex::AutoLock list(m_RequestMutex);
    return m_Requests.size();
}

size_t SubstanceWorkQueue::GetStagedCount()
{
    Mutex::AutoLock list(m_StagedMutex);
    return m_Staged.size();
}

size_t SubstanceWorkQueue::GetFirstGenerationCount()
{
    Mutex::AutoLock list(m_FirstGenerationMutex);
    return m_FirstGeneration.size();
}

bool SubstanceWorkQueue::IsAnimated(const ProceduralMaterial& material)
{
    Mutex::AutoLock list(m_AnimatedMutex);
    return std::find(m_Animated.begin(), m_Animated.end(), &material) != m_Animated.end();
}

SubstanceRequest* SubstanceWorkQueue::FindStaged(const ProceduralMaterial& material)
{
    Mutex::AutoLock list(m_StagedMutex);
    return FindIn(m_Staged, material);
}

SubstanceRequest* SubstanceWorkQueue::FindRequest(const ProceduralMaterial& material)
{
    Mutex::AutoLock list(m_RequestMutex);
    return FindIn(m_Requests, material);
}
