#pragma once
// Hands out small integer indices and takes them back, last freed first reused. Index 0 is never handed out.
// The free indices form a list threaded through the entries themselves: a free entry holds the next free
// index. Used by the render code for its object IDs. Not locked: one owner at a time.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

class IndexAllocator
{
  public:
    IndexAllocator();

    uint32_t Allocate();
    // index must have come from Allocate and not be freed already.
    void Free(uint32_t index);

  private:
    core::vector<uint32_t, kMemDynamicArray> m_Entries;
    uint32_t m_NextFree;
};
