#pragma once
// The script host's one lock. The runtime (modules, domains, threads, internal calls) and the heap (objects,
// handles, root providers) take the same recursive mutex: a collection marks the runtime's roots while it
// holds the heap, and the runtime adds root providers and makes objects while it holds its own tables, so
// two locks would be taken in both orders (a deadlock once two threads do it at once).

#include <mutex>

namespace scripthost
{
std::recursive_mutex& HostLock();
} // namespace scripthost
