#pragma once
// Stable least-significant-byte-first radix sort of 32-bit keys that produces ranks (a permutation of key
// indices) instead of moving the keys, so several sorts on one sorter chain into a multi-key sort: each sort
// starts from the ranks the previous one left, and stability keeps the earlier order among equal keys.
//
// Successive sorts that are meant to chain must use the same key count; a sort with a different count
// starts again from the identity ranks 0, 1, 2, ... Temporary storage is under the label TempAlloc.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

class RadixSorter
{
  public:
    // Updates the ranks so that rank k is the index of the k-th smallest key (signedKeys: the keys compare as
    // int32_t, else as uint32_t). Keys already in order, read in the current rank order, leave the ranks as
    // they are.
    void Sort(const uint32_t* keys, uint32_t count, bool signedKeys);

    const uint32_t* GetRanks() const { return m_Ranks.data(); }
    uint32_t GetCount() const { return m_Count; }

  private:
    uint32_t m_Histogram[4 * 256] = {};
    uint32_t m_Offset[256] = {};
    core::vector<uint32_t, kMemTempAlloc> m_Ranks;   // current ranks
    core::vector<uint32_t, kMemTempAlloc> m_Scratch; // scatter target, then swapped in
    uint32_t m_Count = 0;                            // key count the ranks were made for
};
