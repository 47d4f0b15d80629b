#pragma once
// The process-wide instance-ID map: instance ID -> live object, a sparsehash dense_hash_map (empty key -1,
// deleted key -2, Robert Jenkins' 32-bit integer hash) under one recursive Mutex. The Object entry points in
// Object.h are the interface; this header holds what only the object module's own files and tests need.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstddef>
#include <cstdint>

// Robert Jenkins' 32-bit integer hash: six add/xor/shift steps.
constexpr uint32_t JenkinsHash32(uint32_t a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// Expected entries the map is sized for at start-up.
constexpr int kInstanceIDMapExpectedEntries = 131072;

void CreateInstanceIDMap();
void DestroyInstanceIDMap();
// Number of objects in the map (tests, diagnostics).
int GetInstanceIDMapSize();
// Room for this many objects beyond those in the map, made at once (the persistent manager, when a file
// opens): entering them then never rehashes the map one doubling at a time.
void ReserveInstanceIDMapRoom(size_t count);
// Appends the instance ID of every entry in the map's own iteration order (tests: the walks by class must
// visit the entries in this order).
void CollectInstanceIDsInMapOrder(core::vector<int>& output);
// The run-time counter's current value (the last ID handed out; -10 before the first).
int GetRuntimeInstanceIDCounter();
