/*
 * Frees unreferenced objects in one mark-and-sweep pass over a snapshot of the loaded ones. The
 * snapshot step drops scene game objects and transforms, marks the roots and stacks them; a lookup
 * from instance ID to snapshot index is then built, through which the managers, the script heap's
 * objects and each reference met during traversal are marked. What is still unmarked at the end is
 * destroyed. The steps share the entry list and the stack, both by index, so their order is fixed.
 */
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

#include <algorithm>
#include <chrono>
#include <google/dense_hash_map>

namespace
{
const SeamDeclaration kUnusedAssetScriptHooksSeam("SetUnusedAssetScriptHooks", "Player");
} // namespace

namespace
{
// Both hooks are null until the script runtime installs them, and each is tested before use, so
// the pass also works without scripts.
ScriptHeapScanFunction g_ScanScriptHeap = nullptr;
ReleaseScriptInstanceFunction g_ReleaseScriptInstance = nullptr;

constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kTransformClassID = 4;
constexpr int kScriptComponentClassID = 114;
constexpr int kAssetBundleClassID = 142;

// Snapshot word: class ID in bits 0-28, marked, persistent.
constexpr uint32_t kClassIDBits = (1u << 29) - 1;
// The flags sit above the class ID, so one word holds all three: a marked, persistent entry of
// class 28 reads 0x6000001C, and masking with kClassIDBits gives 28 again.
constexpr uint32_t kMarkedBit = 1u << 29;
constexpr uint32_t kPersistentEntryBit = 1u << 30;
// Hide-flag bit 2 of the flag word: the object is kept with what it references.
constexpr uint32_t kKeepFlagBit = 1u << 17;

// The direct lookup array serves positive IDs up to this one.
constexpr int kLargestDirectLookupID = 63999;

// Classes that reference nothing further: marked, never traversed.
constexpr int kLeafClasses[] = {27, 28, 43, 78, 84, 89, 94, 115, 117, 142, 147, 149, 150, 158, 171};

bool IsLeafClass(int classID)
{
    return std::find(std::begin(kLeafClasses), std::end(kLeafClasses), classID) != std::end(kLeafClasses);
}

// Its index in the snapshot is what the lookup and the stack store. The object pointer is borrowed
// and is used only until Sweep destroys the unmarked objects.
struct SnapshotEntry
{
    Object* object;
    uint32_t word;
    int ClassID() const { return static_cast<int>(word & kClassIDBits); }
};

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class GarbageCollector : public GenerateIDFunctor
{
  public:
    explicit GarbageCollector(bool fromScript) : m_FromScript(fromScript)
    {
        // dense_hash_map needs a reserved empty key before its first insertion. Zero serves here
        // because Find answers ID 0 before it consults either map.
        m_Negative.set_empty_key(0);
        m_All.set_empty_key(0);
    }

    void Run()
    {
        const Clock::time_point start = Clock::now();
        TakeSnapshot();
        const Clock::time_point afterSnapshot = Clock::now();
        // Has to follow the snapshot step, which moves entries while it drops scene objects, and
        // precede the first Mark, which finds nothing without the lookup.
        BuildLookup();
        const Clock::time_point afterLookup = Clock::now();
        // Managers are marked through the lookup like any other reference, so what they reference
        // is traversed too; empty slots are skipped.
        for (int slot = 0; slot < kManagerCount; ++slot)
            if (Object* manager = GetManagerFromTable(slot))
                Mark(manager->GetInstanceID());
        if (m_FromScript && g_ScanScriptHeap != nullptr)
        {
            core::vector<int> wrapped;
            g_ScanScriptHeap(wrapped);
            for (int id : wrapped)
                Mark(id);
        }
        Traverse();
        const Clock::time_point afterMark = Clock::now();

        // Marking should only look at objects. If the count differs from the one taken with the
        // snapshot, the walk changed the set of loaded objects; this is reported, and the sweep
        // still runs on the old snapshot.
        if (Object::FindObjectsOfClass(0, nullptr, false) != m_MapCount)
            ReportMessage("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                          "crashes.",
                          0, "", 0, kModeError);
        const int unloaded = Sweep();
        const Clock::time_point end = Clock::now();
        PrintConsoleLine("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded,
                         Object::FindObjectsOfClass(0, nullptr, false));
        PrintConsoleLine("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                         "DeleteObjects: %f ms)\n\n",
                         Milliseconds(start, end), Milliseconds(start, afterSnapshot),
                         Milliseconds(afterSnapshot, afterLookup), Milliseconds(afterLookup, afterMark),
                         Milliseconds(afterMark, end));
    }

    // A referenced object: marked once, traversed unless a leaf class.
    int32_t GenerateInstanceID(int32_t instanceID, int32_t) override
    {
        // The ID goes back unchanged, so the remapping walk serves purely to visit references and
        // leaves them pointing where they did.
        Mark(instanceID);
        return instanceID;
    }

  private:
    void TakeSnapshot()
    {
        core::vector<Object*> objects;
        // Counted before scene objects are dropped from the snapshot, so that Run can compare it
        // with a later count of the same kind.
        m_MapCount = Object::FindObjectsOfClass(0, &objects, false);
        m_Entries.reserve(objects.size());
        for (Object* object : objects)
        {
            uint32_t word = static_cast<uint32_t>(object->GetCachedClassID()) & kClassIDBits;
            if (object->IsPersistent())
                word |= kPersistentEntryBit;
            m_Entries.push_back(SnapshotEntry{object, word});
        }

        // Roots; scene game objects and transforms leave the snapshot altogether.
        for (size_t i = 0; i < m_Entries.size();)
        {
            SnapshotEntry& entry = m_Entries[i];
            const int classID = entry.ClassID();
            const bool persistent = (entry.word & kPersistentEntryBit) != 0;
            if (!persistent && (classID == kGameObjectClassID || classID == kTransformClassID))
            {
                // The last entry fills the gap and the index stays put, so the moved entry is
                // examined next: dropping A from A, B, C leaves C, B, with C up now. Entries
                // already passed never move, which keeps the indices on the stack valid.
                entry = m_Entries.back();
                m_Entries.pop_back();
                continue;
            }
            bool root = false;
            if (!persistent)
            {
                // A script component attached to no game object is not a root by its class; it
                // survives only if something references it or its keep flag is set.
                if (classID == kScriptComponentClassID)
                    root = static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
                else
                    root = Object::ClassDerivesFrom(classID, kComponentClassID) || classID == kAssetBundleClassID;
            }
            else if (classID == kAssetBundleClassID)
                root = true;
            if (!root)
                root = (entry.object->GetFlagWord() & kKeepFlagBit) != 0;
            if (root)
            {
                // Marked before it is stacked, so a later reference to this root does not stack it
                // again.
                entry.word |= kMarkedBit;
                if (!IsLeafClass(classID))
                    m_Stack.push_back(static_cast<int>(i));
            }
            ++i;
        }
    }

    void BuildLookup()
    {
        int largest = 0;
        for (const SnapshotEntry& entry : m_Entries)
            largest = std::max(largest, entry.object->GetInstanceID());
        // With a largest ID of 5000 the table gets 5001 slots and IDs below zero go to m_Negative;
        // from 64000 on, one hash map takes every ID instead of a large, sparse table.
        m_UseDirect = largest <= kLargestDirectLookupID;
        if (m_UseDirect)
            m_Direct.assign(static_cast<size_t>(largest) + 1, -1);
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            const int id = m_Entries[i].object->GetInstanceID();
            if (!m_UseDirect)
                m_All[id] = static_cast<int>(i);
            else if (id > 0)
                m_Direct[static_cast<size_t>(id)] = static_cast<int>(i);
            else
                m_Negative[id] = static_cast<int>(i);
        }
    }

    int Find(int id) const
    {
        if (id == 0)
            return -1;
        if (!m_UseDirect)
        {
            auto found = m_All.find(id);
            return found != m_All.end() ? found->second : -1;
        }
        // An ID beyond the table is larger than any in the snapshot, so it counts as not found.
        if (id > 0)
            return static_cast<size_t>(id) < m_Direct.size() ? m_Direct[static_cast<size_t>(id)] : -1;
        auto found = m_Negative.find(id);
        return found != m_Negative.end() ? found->second : -1;
    }

    void Mark(int id)
    {
        // IDs outside the snapshot, such as those of dropped scene objects, are ignored here
        // rather than resolved.
        const int index = Find(id);
        if (index == -1)
            return;
        SnapshotEntry& entry = m_Entries[static_cast<size_t>(index)];
        // Stopping at marked entries is what ends the traversal when objects reference each other
        // in a circle.
        if ((entry.word & kMarkedBit) != 0)
            return;
        entry.word |= kMarkedBit;
        if (!IsLeafClass(entry.ClassID()))
            m_Stack.push_back(index);
    }

    void Traverse()
    {
        // One transfer for the whole pass: each object's walk leaves its meta-flag stack as it found it, and a
        // transfer made per object cost an allocation and a free each.
        PPtrRemapTransfer transfer(0, false);
        // The transfer reports references to GenerateInstanceID, which marks them and may push
        // them on the stack, so the loop runs until no newly reached object is left.
        transfer.SetGenerateIDFunctor(this);
        while (!m_Stack.empty())
        {
            // Taken off before the walk, because the walk itself pushes onto this stack.
            const int index = m_Stack.back();
            m_Stack.pop_back();
            Object* object = m_Entries[static_cast<size_t>(index)].object;
            object->TransferRemapReferences(transfer);
        }
    }

    int Sweep()
    {
        core::vector<int> unmarked;
        for (const SnapshotEntry& entry : m_Entries)
            if ((entry.word & kMarkedBit) == 0)
            {
                // Runs while the component still exists, since the hook receives a reference to
                // it.
                if (entry.ClassID() == kScriptComponentClassID && g_ReleaseScriptInstance != nullptr)
                    g_ReleaseScriptInstance(*entry.object);
                // Only IDs are gathered here and destruction waits until the loop is over, because
                // the loop still reads the objects of later entries.
                unmarked.push_back(entry.object->GetInstanceID());
            }
        DestroyObjectsByInstanceIDs(unmarked.data(), static_cast<int>(unmarked.size()));
        return static_cast<int>(unmarked.size());
    }

    bool m_FromScript;
    int m_MapCount = 0;
    core::vector<SnapshotEntry, kMemTempAlloc> m_Entries;
    core::vector<int, kMemTempAlloc> m_Stack;
    bool m_UseDirect = true;
    core::vector<int, kMemTempAlloc> m_Direct;
    google::dense_hash_map<int, int> m_Negative;
    google::dense_hash_map<int, int> m_All;
};
} // namespace

void UnloadUnusedAssets(bool fromScript)
{
    GarbageCollector collector(fromScript);
    collector.Run();
}

// Passing null for either hook switches that part off.
void SetUnusedAssetScriptHooks(ScriptHeapScanFunction scan, ReleaseScriptInstanceFunction release)
{
    g_ScanScriptHeap = scan;
    g_ReleaseScriptInstance = release;
}
