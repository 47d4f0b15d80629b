#pragma once
// MeshIDPool: small integer run-time IDs for meshes. Hands out 1, 2, 3, ... and gives the most recently
// returned ID out first; 0 means none. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

class MeshIDPool
{
  public:
    int Take();
    // Returns an ID taken from this pool; 0 is ignored.
    void Return(int id);

  private:
    core::vector<int> m_Free;
    int m_Next = 1;
};

// The pool every mesh draws its ID from.
MeshIDPool& GetMeshIDPool();
