/*
 * Keeps requested callbacks in a multimap ordered by due time and runs the due ones in passes.
 * Update walks from the earliest entry, and callbacks and clean-ups may schedule or cancel calls
 * meanwhile. That works because removals go through EraseEntry, which moves the pass's saved
 * position and the cursors of running cancellations off an entry before it is erased.
 */
#include "Runtime/Core/Scene/DelayedCallManager.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameTimeSource.h"

#include <new>

namespace DelayedCallDetail
{
// nodeSize counts only on the first call; later calls get the same pool whatever they pass.
MemoryPool& GetNodePool(size_t nodeSize)
{
    // Every node of the set has one size, so one pool serves them all. The global pool list owns it and
    // clears s_Pool when it destroys the pool at shutdown.
    static MemoryPool* s_Pool = nullptr;
    if (s_Pool == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(MemoryPool), kMemPoolAlloc, 16, "", 0);
        s_Pool = new (memory) MemoryPool(true, "mempoolalloc", static_cast<int>(nodeSize), 32768);
        RegisterMemoryPool(s_Pool, &s_Pool);
    }
    return *s_Pool;
}
} // namespace DelayedCallDetail

// While no pass runs, the saved position is end(), which no erased entry can equal, so EraseEntry
// leaves it alone.
DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextPosition(m_Calls.end())
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

void DelayedCallManager::ScheduleCall(DelayedCallback callback, Object* target, float delaySeconds, void* userData,
                                      float repeatRate, DelayedCallCleanup cleanup, uint32_t mode)
{
    // A zero delay sorts ahead of calls due now: at game time 10 it gives key 9, while a delay of
    // 0.5 gives 10.5.
    const double delay = delaySeconds == 0.0f ? -1.0 : static_cast<double>(delaySeconds);
    DelayedCallEntry entry;
    entry.time = static_cast<float>(GetGameTime() + delay);
    entry.earliestFrame = (mode & kWaitForNextFrame) != 0 ? GetGameFrameCount() + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f ? 1 : 0;
    entry.userData = userData;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.target = target != nullptr ? target->GetInstanceID() : 0;
    // Mode 0 shares no bit with any mask, so Update never runs such an entry; it stays until it is
    // cancelled or cleared.
    entry.mode = mode;
    // Update raises the counter before it walks, so a call scheduled by a callback carries the
    // current pass's number and waits for a later pass.
    entry.stamp = m_PassCounter;
    m_Calls.emplace(entry.time, entry);
}

void DelayedCallManager::EraseEntry(Iterator entry)
{
    if (m_NextPosition == entry)
        ++m_NextPosition;
    for (Iterator* cursor : m_WalkCursors)
        if (*cursor == entry)
            ++*cursor;
    m_Calls.erase(entry);
}

template <class Predicate> void DelayedCallManager::CancelMatching(int targetID, Predicate predicate)
{
    // The walk's cursor is registered with EraseEntry, so a clean-up that cancels further calls (even the
    // entry the walk would visit next) leaves it valid.
    Iterator cursor = m_Calls.begin();
    m_WalkCursors.push_back(&cursor);
    while (cursor != m_Calls.end())
    {
        Iterator it = cursor++;
        const DelayedCallEntry& entry = it->second;
        if (entry.target != targetID || !predicate(entry))
            continue;
        // Copied out because the entry is erased before its clean-up runs; a nested cancellation
        // then cannot find it and clean it up twice.
        const DelayedCallCleanup cleanup = entry.cleanup;
        void* const userData = entry.userData;
        EraseEntry(it);
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
    }
    m_WalkCursors.pop_back();
}

void DelayedCallManager::CancelCalls(Object* target, DelayedCallback callback, DelayedCallMatch match, void* matchData)
{
    // A null target selects the calls that were scheduled without one, as both use ID 0.
    const int targetID = target != nullptr ? target->GetInstanceID() : 0;
    CancelMatching(targetID, [&](const DelayedCallEntry& entry)
                   { return entry.callback == callback && (match == nullptr || match(entry.userData, matchData)); });
}

void DelayedCallManager::CancelCallsOfEitherCallback(Object* target, DelayedCallback callbackA,
                                                     DelayedCallback callbackB)
{
    const int targetID = target != nullptr ? target->GetInstanceID() : 0;
    CancelMatching(targetID, [&](const DelayedCallEntry& entry)
                   { return entry.callback == callbackA || entry.callback == callbackB; });
}

void DelayedCallManager::Update(uint32_t modeMask)
{
    const float now = static_cast<float>(GetGameTime());
    const int frame = GetGameFrameCount();
    ++m_PassCounter;

    Iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        DelayedCallEntry& entry = it->second;
        if (entry.time > now)
            break;
        m_NextPosition = std::next(it);

        const bool runs = (entry.mode & modeMask) != 0 && entry.stamp != m_PassCounter && frame >= entry.earliestFrame;
        if (runs)
        {
            // A target destroyed since scheduling ends the call, repeating or not: only its
            // clean-up runs.
            Object* target = Object::FindLiveObject(entry.target);
            const DelayedCallback callback = entry.callback;
            const DelayedCallCleanup cleanup = entry.cleanup;
            void* const userData = entry.userData;
            if (target == nullptr)
            {
                EraseEntry(it);
                if (cleanup != nullptr && userData != nullptr)
                    cleanup(userData);
            }
            else if (entry.repeat)
            {
                // The next repetition is in the set before the callback runs, so the callback can
                // cancel it. It takes over the user data and clean-up, hence no clean-up here. An
                // entry due at 3 with rate 0.5 is next due at 3.5, however late this pass is.
                DelayedCallEntry copy = entry;
                copy.time = entry.time + entry.repeatRate;
                if ((copy.mode & kWaitForNextFrame) != 0)
                    copy.earliestFrame = frame + 1;
                m_Calls.emplace(copy.time, copy);
                EraseEntry(it);
                callback(target, userData);
            }
            else
            {
                // Erased first, so a callback that cancels calls like its own cannot trigger this
                // clean-up while it still uses the user data.
                EraseEntry(it);
                callback(target, userData);
                if (cleanup != nullptr && userData != nullptr)
                    cleanup(userData);
            }
        }
        // Read after the callback: cancelling calls moves the saved position past every removed entry.
        it = m_NextPosition;
    }
    m_NextPosition = m_Calls.end();
}

void DelayedCallManager::ClearAll()
{
    // Starts again from the front each time, since a clean-up may add or cancel calls; added ones
    // are cleared too.
    while (!m_Calls.empty())
    {
        Iterator first = m_Calls.begin();
        const DelayedCallCleanup cleanup = first->second.cleanup;
        void* const userData = first->second.userData;
        EraseEntry(first);
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
    }
    m_NextPosition = m_Calls.end();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerFromTable(kDelayedCallManagerSlot));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

namespace
{
void DestroyDelayedTarget(Object* target, void*)
{
    DestroyObjectImmediate(target, false);
}
} // namespace

void DestroyObjectDelayed(Object* object, float delaySeconds)
{
    // Before the global managers exist there is no one to run the call.
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    // There is no user data, so no clean-up is needed. If the object is null or already gone when
    // the call falls due, Update drops the request.
    manager->ScheduleCall(&DestroyDelayedTarget, object, delaySeconds, nullptr, 0.0f, nullptr,
                          kRunFixedFrameRate | kRunDynamicFrameRate);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(DelayedCallManager)
