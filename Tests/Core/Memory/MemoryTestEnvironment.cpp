#include "Tests/Core/Memory/MemoryTestEnvironment.h"

#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <gtest/gtest.h>

// Requests the system refuses (the out-of-memory tests ask for 2^62 bytes) must come back as null under the
// sanitizers too, rather than abort the program.
#if defined(ZORVA_SANITIZER)
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

void* g_BlockAllocatedBeforeInitialize = AllocateWithLabel(48, kMemDefault, 16, "", 0);

namespace
{
class MemoryEnvironment : public testing::Environment
{
  public:
    // As the shell does: the runtime start records the main thread and brings memory up for it.
    void SetUp() override { StartRuntime(); }
};

testing::Environment* const g_MemoryEnvironment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);
} // namespace
