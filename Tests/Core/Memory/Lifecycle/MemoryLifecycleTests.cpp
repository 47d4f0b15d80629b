#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Made by a static initialiser, before the runtime starts.
void* g_EarlyBlock = AllocateWithLabel(100, kMemTexture, 16, "", 0);
// Blocks of allocators that shutdown destructs: their frees are ignored, so they stay reachable from here
// (the leak checker of the sanitizer builds would otherwise report them).
void* g_LeftoverBlocks[3];

bool EveryLabelOn(const MemoryManager& manager, const BaseAllocator* allocator)
{
    for (int label = 0; label < kMemLabelCount; ++label)
        if (manager.GetAllocator(static_cast<MemLabelIdentifier>(label)) != allocator)
            return false;
    return true;
}
} // namespace

TEST(MemoryLifecycle, UninitialisedRunningShutDown)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* fallback = manager.GetFallbackAllocator();

    // Uninitialised: the fallback allocator serves every label.
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(manager.IsReady());
    EXPECT_EQ(manager.GetAllocatorCount(), 0);
    EXPECT_EQ(manager.GetTempAllocator(), nullptr);
    EXPECT_TRUE(EveryLabelOn(manager, fallback));
    EXPECT_STREQ(fallback->GetName(), "ALLOC_FALLBACK");
    ASSERT_NE(g_EarlyBlock, nullptr);
    EXPECT_EQ(manager.FindOwningAllocator(g_EarlyBlock), fallback);
    void* temp = AllocateWithLabel(10, kMemTempAlloc, 16, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(temp), fallback);
    temp = ReallocateWithLabel(temp, 5000, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(temp), fallback);
    FreeWithLabel(temp, kMemTempAlloc);

    // Running.
    StartRuntime();
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.IsReady());
    EXPECT_EQ(manager.GetAllocatorCount(), 5);
    EXPECT_STREQ(manager.GetAllocator(kMemDefault)->GetName(), "ALLOC_DEFAULT");
    const int fallbackBlocks = fallback->GetNumberOfAllocations();
    EXPECT_EQ(manager.FindOwningAllocator(g_EarlyBlock), fallback);
    FreeWithLabel(g_EarlyBlock, kMemDefault); // found through the owner search
    g_EarlyBlock = nullptr;
    EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackBlocks - 1);

    g_LeftoverBlocks[0] = AllocateWithLabel(64, kMemDefault, 16, "", 0);
    g_LeftoverBlocks[1] = AllocateWithLabel(64, kMemNewDelete, 16, "", 0);
    g_LeftoverBlocks[2] = AllocateWithLabel(64, kMemTexture, 16, "", 0);
    void* scratch = AllocateWithLabel(64, kMemTempAlloc, 16, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(scratch), manager.GetTempAllocator());
    FreeWithLabel(scratch, kMemTempAlloc);

    // Shut down: every label back on the fallback allocator, which still serves.
    StopRuntime();
    EXPECT_FALSE(manager.IsReady());
    EXPECT_EQ(manager.GetAllocatorCount(), 0);
    EXPECT_EQ(manager.GetTempAllocator(), nullptr);
    EXPECT_TRUE(EveryLabelOn(manager, fallback));

    ConsoleCapture console;
    for (void* block : g_LeftoverBlocks)
        FreeWithLabel(block, kMemDefault); // blocks of destructed allocators: ignored, silently
    EXPECT_TRUE(console.Lines().empty()) << console.Text();
    void* late = AllocateWithLabel(64, kMemTexture, 16, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(late), fallback);
    FreeWithLabel(late, kMemTexture);
    void* lateTemp = AllocateWithLabel(64, kMemTempAlloc, 16, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(lateTemp), fallback);
    FreeWithLabel(lateTemp, kMemTempAlloc);

    // There is no way back to running.
    manager.ThreadInitialize(0);
    EXPECT_FALSE(manager.IsReady());
    EXPECT_EQ(manager.GetTempAllocator(), nullptr);
}
