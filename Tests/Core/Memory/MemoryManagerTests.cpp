/*
 * Exercises the memory manager from label to allocator and back: a request picks its allocator by
 * label, while reallocation and release find the owner from the pointer. The tests share one
 * manager, started before them by the test environment, so usage checks on the shared allocators
 * compare with a reading taken earlier in the same test. Blocks are released under their own label
 * or, in one test, under a different one. Failing requests, unknown pointers and duplicate
 * registrations are checked through the text they print.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Core/Memory/MemoryTestEnvironment.h"
#include "Tests/Core/Threads/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

namespace
{
bool IsAligned(const void* ptr, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(ptr) % alignment == 0;
}

// Only allocators in the manager's list are found by name. A name that is not listed, such as
// ALLOC_TEMP_THREAD or ALLOC_FALLBACK, gives 0 whatever that allocator holds, so a
// before-and-after comparison on it would prove nothing.
size_t UsedBy(const char* allocatorName)
{
    BaseAllocator* allocator = ListedAllocator(allocatorName);
    return allocator != nullptr ? allocator->GetAllocatedMemorySize() : 0;
}
} // namespace

// Labels 7 to 11 go to ALLOC_GFX while their neighbours 6 and 12 stay with the default. 86 and -1
// lie outside the label range and must give a null allocator, which AllocatorName turns into
// "(none)".
TEST(MemoryManager, LabelsMapToTheirAllocators)
{
    struct Case
    {
        int label;
        const char* allocator;
    } cases[] = {
        {0, "ALLOC_DEFAULT"},  {1, "ALLOC_DEFAULT"},   {2, "IOS new_delete"},  {6, "ALLOC_DEFAULT"},
        {7, "ALLOC_GFX"},      {8, "ALLOC_GFX"},       {9, "ALLOC_GFX"},       {10, "ALLOC_GFX"},
        {11, "ALLOC_GFX"},     {12, "ALLOC_DEFAULT"},  {13, "ALLOC_GFX"},      {39, "ALLOC_GAMEOBJECT"},
        {44, "ALLOC_DEFAULT"}, {47, "ALLOC_PROFILER"}, {48, "ALLOC_PROFILER"}, {49, "ALLOC_PROFILER"},
        {55, "ALLOC_DEFAULT"}, {56, "ALLOC_FALLBACK"}, {61, "ALLOC_DEFAULT"},  {78, "ALLOC_TEMP_THREAD"},
        {85, "ALLOC_DEFAULT"}, {86, "(none)"},         {-1, "(none)"},
    };
    MemoryManager& manager = GetMemoryManager();
    for (const Case& c : cases)
        EXPECT_EQ(AllocatorName(manager.GetAllocator(static_cast<MemLabelIdentifier>(c.label))), c.allocator)
            << c.label;

    // The order of the list is fixed here as well as its length. The thread temp allocator and the
    // fallback serve labels 78 and 56 but are not in the list, so code that walks it does not see
    // their usage.
    ASSERT_EQ(manager.GetAllocatorCount(), 5);
    const char* listed[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(AllocatorName(manager.GetAllocatorAt(i)), listed[i]);
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.IsReady());
    for (int label = 0; label < kMemLabelCount; ++label)
        EXPECT_EQ(g_MemLabelNumbers[label], label);
}

TEST(MemoryManager, AllocateReallocateAndFreeUnderEveryLabel)
{
    MemoryManager& manager = GetMemoryManager();
    // The loop runs one past the last label. For number kMemLabelCount the request is expected to
    // land in the default allocator, since GetAllocator has none to offer for a number outside the
    // range.
    for (int number = 0; number <= kMemLabelCount; ++number)
    {
        MemLabelIdentifier label = static_cast<MemLabelIdentifier>(number);
        BaseAllocator* expected =
            number < kMemLabelCount ? manager.GetAllocator(label) : manager.GetAllocator(kMemDefault);
        const size_t usedBefore = expected->GetAllocatedMemorySize();

        unsigned char* block = static_cast<unsigned char*>(AllocateWithLabel(100, label, 16, "", 0));
        ASSERT_NE(block, nullptr) << number;
        EXPECT_TRUE(IsAligned(block, 16)) << number;
        EXPECT_EQ(manager.FindOwningAllocator(block), expected) << number;
        for (int i = 0; i < 100; ++i)
            block[i] = static_cast<unsigned char>(i + number);

        // Growing from 100 to 5000 bytes may move the block, so only the returned pointer is used
        // from here on. The same label must keep the same owner, and the first 100 bytes must
        // survive.
        unsigned char* grown = static_cast<unsigned char*>(ReallocateWithLabel(block, 5000, 16, label, 0, "", 0));
        ASSERT_NE(grown, nullptr) << number;
        EXPECT_EQ(manager.FindOwningAllocator(grown), expected) << number;
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(grown[i], static_cast<unsigned char>(i + number)) << number;

        FreeWithLabel(grown, label);
        EXPECT_EQ(expected->GetAllocatedMemorySize(), usedBefore) << number;
    }
    FreeWithLabel(nullptr, kMemDefault);
}

TEST(MemoryManager, AlignmentsRoundUpToMultiplesOf16)
{
    struct Case
    {
        size_t requested, rounded;
    } cases[] = {{1, 16}, {4, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {64, 64}, {100, 112}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(MemoryManager::RoundAlignment(c.requested), c.rounded) << c.requested;
        // A power of two shares no bit with the number below it: 64 & 63 is 0 and goes on, while
        // 48 & 47 is 32 and is skipped. Requests 33 and 100 therefore stop here, after their
        // rounding was checked.
        if ((c.rounded & (c.rounded - 1)) != 0)
            continue; // the allocators align to powers of two; callers only ask for those
        for (MemLabelIdentifier label : {kMemDefault, kMemTexture, kMemStaticString, kMemTempAlloc, kMemNewDelete})
        {
            void* block = AllocateWithLabel(24, label, c.requested, "", 0);
            EXPECT_TRUE(IsAligned(block, c.rounded)) << c.requested << " label " << label;
            FreeWithLabel(block, label);
        }
    }
}

TEST(MemoryManager, BlockFromBeforeInitialisationIsFreedThroughTheFallback)
{
    MemoryManager& manager = GetMemoryManager();
    ASSERT_NE(g_BlockAllocatedBeforeInitialize, nullptr);
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    EXPECT_EQ(AllocatorName(fallback), "ALLOC_FALLBACK");
    EXPECT_EQ(manager.FindOwningAllocator(g_BlockAllocatedBeforeInitialize), fallback);
    const int blocks = fallback->GetNumberOfAllocations();
    // The block was allocated under kMemDefault and sits in the fallback, yet it is freed as
    // kMemTexture. The count drops only if the release follows the pointer's owner and not the
    // label passed in.
    FreeWithLabel(g_BlockAllocatedBeforeInitialize, kMemTexture);
    g_BlockAllocatedBeforeInitialize = nullptr;
    EXPECT_EQ(fallback->GetNumberOfAllocations(), blocks - 1);
}

TEST(MemoryManager, OperatorNewOfSizeZeroGivesDistinctAlignedBlocks)
{
    // Both blocks stay alive together, because C++ asks for different addresses only among live
    // allocations, even of size 0.
    void* first = ::operator new(0);
    void* second = ::operator new[](0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsAligned(first, 16));
    EXPECT_TRUE(IsAligned(second, 16));
#if !defined(ZORVA_SANITIZER)
    // Sanitizer builds keep the sanitizer's own operator new, which gives 1 byte for size 0.
    std::memset(first, 0xab, 4);
    EXPECT_EQ(AllocatorName(GetMemoryManager().FindOwningAllocator(first)), "IOS new_delete");
#endif
    ::operator delete(first);
    ::operator delete[](second);

    void* aligned = ::operator new(100, std::align_val_t(128));
    EXPECT_TRUE(IsAligned(aligned, 128));
    ::operator delete(aligned, std::align_val_t(128));
    void* quiet = ::operator new(8, std::nothrow);
    EXPECT_NE(quiet, nullptr);
    ::operator delete(quiet, std::nothrow);
    ::operator delete(nullptr);
}

TEST(MemoryManager, TempRequestOnAThreadWithoutStackIsServedAsDefault)
{
    const size_t defaultUsed = UsedBy("ALLOC_DEFAULT");
    std::string owner;
    std::thread worker(
        [&owner]
        {
            // The worker skips ThreadInitialize, so it has no temporary stack and the temp label
            // must be served by the default allocator. The release passes the same temp label and
            // still has to reach the default allocator, which the unchanged usage confirms.
            void* block = AllocateWithLabel(64, kMemTempAlloc, 16, "", 0);
            owner = AllocatorName(GetMemoryManager().FindOwningAllocator(block));
            FreeWithLabel(block, kMemTempAlloc);
        });
    worker.join();
    EXPECT_EQ(owner, "ALLOC_DEFAULT");
    EXPECT_EQ(UsedBy("ALLOC_DEFAULT"), defaultUsed);
}

TEST(MemoryManager, TempRequestOnTheMainThreadUsesItsStack)
{
    MemoryManager& manager = GetMemoryManager();
    void* block = AllocateWithLabel(64, kMemTempAlloc, 16, "", 0);
    EXPECT_EQ(manager.FindOwningAllocator(block), manager.GetTempAllocator());
    EXPECT_EQ(manager.GetTempAllocator()->GetCurrentAllocator()->GetReservedSizeTotal(), 131072u);
    void* grown = ReallocateWithLabel(block, 256, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_EQ(grown, block); // the top entry grows in place
    FreeWithLabel(grown, kMemTempAlloc);
    // Zero needs all temp blocks of this thread to be gone, so a test that leaves one behind makes
    // this check fail.
    EXPECT_EQ(manager.GetTempAllocator()->GetCurrentAllocator()->GetAllocatedMemorySize(), 0u);
}

TEST(MemoryManager, ReallocatingUnderAnotherLabelMovesTheBlock)
{
    // Each pair names labels of two different allocators, so the block has to move even when it
    // shrinks or keeps its size, as in 64 to 64. With both labels in one allocator the count check
    // below would not hold.
    struct Case
    {
        size_t oldSize, newSize;
        MemLabelIdentifier from, to;
    } cases[] = {
        {100, 40, kMemTexture, kMemDefault},   {100, 300, kMemDefault, kMemBaseObject},
        {64, 64, kMemTempAlloc, kMemProfiler}, {48, 200, kMemStaticString, kMemDefault},
        {80, 20, kMemNewDelete, kMemTexture},
    };
    MemoryManager& manager = GetMemoryManager();
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(AllocateWithLabel(c.oldSize, c.from, 16, "", 0));
        for (size_t i = 0; i < c.oldSize; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 1);
        BaseAllocator* oldOwner = manager.FindOwningAllocator(block);
        const int oldCount = oldOwner->GetNumberOfAllocations();

        unsigned char* moved = static_cast<unsigned char*>(ReallocateWithLabel(block, c.newSize, 16, c.to, 0, "", 0));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(manager.FindOwningAllocator(moved), manager.GetAllocator(c.to));
        // Only the shorter length is carried over: 100 to 40 keeps 40 bytes, 48 to 200 keeps 48
        // and the rest is not checked.
        const size_t kept = c.oldSize < c.newSize ? c.oldSize : c.newSize;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << " -> " << c.to;
        // A counting allocator holds at least this block, so oldCount is at least 1 and the check
        // runs; 0 before and after marks one that keeps no count.
        if (oldOwner->GetNumberOfAllocations() != 0 || oldCount != 0) // the new/delete allocator counts nothing
        {
            EXPECT_EQ(oldOwner->GetNumberOfAllocations(), oldCount - 1);
        }
        FreeWithLabel(moved, c.to);
    }
}

TEST(MemoryManager, FailedRequestWithQuietOptionReturnsNullWithoutReport)
{
    ConsoleCapture console;
    EXPECT_EQ(
        AllocateAlignedWithOptions(size_t(1) << 62, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", 0),
        nullptr);
    // Sizes so large that size + alignment would wrap are refused by every allocator kind.
    for (MemLabelIdentifier label : {kMemDefault, kMemNewDelete, kMemStaticString, kMemTempAlloc, kMemTexture})
    {
        // With a 64-bit size_t the size is 2^64 - 9, and adding the alignment of 16 would wrap to
        // 7. A check made after the addition would see a tiny request and hand out a block far too
        // small.
        EXPECT_EQ(AllocateAlignedWithOptions(~size_t(0) - 8, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", 0),
                  nullptr)
            << label;
    }
    EXPECT_TRUE(console.Lines().empty());
}

TEST(MemoryManager, FailedRequestReportsOutOfMemoryWithTheOverview)
{
    MemoryManager& manager = GetMemoryManager();
    std::string overview;
    {
        // The overview's numbers as they are just before the request (nothing below allocates under a
        // stats-keeping label before the report is built).
        size_t stats[5][3];
        for (int i = 0; i < 5; ++i)
        {
            stats[i][0] = manager.GetAllocatorAt(i)->GetAllocatedMemorySize();
            stats[i][1] = manager.GetAllocatorAt(i)->GetPeakAllocatedMemorySize();
            stats[i][2] = manager.GetAllocatorAt(i)->GetReservedSizeTotal();
        }
        ConsoleCapture console;
        // Alignment 17 appears in the report as its rounded value 32, and 2^62 is the
        // 4611686018427387904 in the text. File and line are printed as passed in.
        EXPECT_EQ(AllocateWithLabel(size_t(1) << 62, kMemTexture, 17, "Renderer.cpp", 77), nullptr);
        std::vector<std::string> lines = console.Lines();
        for (int i = 0; i < 5; ++i)
            overview += "\n[ " + AllocatorName(manager.GetAllocatorAt(i)) + " ] used: " + std::to_string(stats[i][0]) +
                        "B | peak: " + std::to_string(stats[i][1]) + "B | reserved: " + std::to_string(stats[i][2]) +
                        "B \n";
        const std::string text = "Could not allocate memory: System out of memory!\n"
                                 "Trying to allocate: 4611686018427387904B with 32 alignment. MemoryLabel: Texture\n"
                                 "Allocation happend at: Line:77 in Renderer.cpp\n"
                                 "Memory overview\n\n" +
                                 overview;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], text);
        EXPECT_EQ(lines[1], ReportText(text, 909));
    }
}

TEST(MemoryManager, FreeOfABlockNobodyOwnsIsReportedAndLeaked)
{
    // This is static storage that no allocator handed out, so the owner lookup finds nothing and
    // the free can only report the address.
    alignas(16) static unsigned char notFromAnAllocator[64];
    ConsoleCapture console;
    FreeWithLabel(notFromAnAllocator, kMemDefault);
    char expected[160];
    std::snprintf(expected, sizeof(expected),
                  "Could not free memory: %p was not allocated by any allocator (label Default)",
                  static_cast<void*>(notFromAnAllocator));
    EXPECT_TRUE(console.Contains(expected)) << console.Text();
    // Reallocating an unowned block gives null, so a caller must not overwrite its only pointer
    // with the result.
    EXPECT_EQ(ReallocateWithLabel(notFromAnAllocator, 10, 16, kMemTexture, 0, "", 0), nullptr);
}

TEST(MemoryManager, ExternalAllocationRegistryCatchesDuplicates)
{
    ConsoleCapture console;
    const void* address = reinterpret_cast<const void*>(uintptr_t(0x1000));
    RegisterExternalAllocation(address, 10, nullptr, "GfxBuffer.cpp", 3);
    EXPECT_TRUE(console.Lines().empty());
    RegisterExternalAllocation(address, 20, nullptr, "GfxTexture.cpp", 4);
    ASSERT_EQ(console.Lines().size(), 1u);
    const std::string message = console.Lines()[0];
    EXPECT_EQ(message.substr(0, message.find("\n \n(")),
              "allocation 0x0x1000 already registered @ GfxBuffer.cpp:l3 size 10; now calling from GfxTexture.cpp:l4 "
              "size 20?");
    // The first registration wins: the duplicate is reported and its size of 20 is dropped.
    EXPECT_EQ(FindExternalAllocationSize(address), 10);
    UnregisterExternalAllocation(address);
    EXPECT_EQ(FindExternalAllocationSize(address), -1);
    // Removing an address that is already gone, or null, is silent. After removal the same address
    // may be registered afresh, so the console still holds just the one earlier report.
    UnregisterExternalAllocation(address);
    UnregisterExternalAllocation(nullptr);
    RegisterExternalAllocation(address, 20, address, "GfxTexture.cpp", 4);
    EXPECT_EQ(console.Lines().size(), 1u);
    UnregisterExternalAllocation(address);
}

TEST(MemoryManager, FrameMaintenanceAndScanHooksChangeNothing)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t used = manager.GetAllocator(kMemDefault)->GetAllocatedMemorySize();
    manager.FrameMaintenance(false);
    manager.BeforeScriptHeapScan();
    manager.AfterScriptHeapScan();
    EXPECT_EQ(manager.GetAllocator(kMemDefault)->GetAllocatedMemorySize(), used);
}
