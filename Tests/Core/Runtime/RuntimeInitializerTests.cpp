// The start-up table: sorting by order key, init and clean-up order, skipped halves, registrations made while
// the table runs, the table's bound, and the runtime's start and stop around it.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
// Which halves ran, in order: "i3" is the init of the record tagged 3, "c3" its clean-up.
std::string s_Trace;
RuntimeInitializerTable* s_ExtendedTable = nullptr;

template <int Tag> void Init()
{
    s_Trace += "i" + std::to_string(Tag) + " ";
}
template <int Tag> void Cleanup()
{
    s_Trace += "c" + std::to_string(Tag) + " ";
}

void InitThatRegistersMore()
{
    s_Trace += "i9 ";
    s_ExtendedTable->Add({100, &Init<10>, &Cleanup<10>});
}

class RuntimeInitializerTableTest : public testing::Test
{
  protected:
    void SetUp() override { s_Trace.clear(); }
};

TEST_F(RuntimeInitializerTableTest, InitsRunByAscendingSignedOrderAndCleanupsInReverse)
{
    RuntimeInitializerTable table;
    table.Add({3, &Init<3>, &Cleanup<3>});
    table.Add({-1, &Init<-1>, &Cleanup<-1>});
    table.Add({2, &Init<2>, &Cleanup<2>});
    table.Add({-2147483647 - 1, &Init<0>, &Cleanup<0>});
    table.Add({2147483647, &Init<4>, &Cleanup<4>});

    table.ExecuteInitializers();
    EXPECT_EQ("i0 i-1 i2 i3 i4 ", s_Trace);
    s_Trace.clear();
    table.ExecuteCleanups();
    EXPECT_EQ("c4 c3 c2 c-1 c0 ", s_Trace);
}

TEST_F(RuntimeInitializerTableTest, EqualKeysRunEachInitExactlyOnceAndCleanupsMirrorThem)
{
    RuntimeInitializerTable table;
    table.Add({0, &Init<1>, &Cleanup<1>});
    table.Add({0, &Init<2>, &Cleanup<2>});
    table.Add({0, &Init<3>, &Cleanup<3>});
    table.Add({0, &Init<4>, &Cleanup<4>});
    table.ExecuteInitializers();
    const std::string inits = s_Trace;
    for (const char* tag : {"i1 ", "i2 ", "i3 ", "i4 "})
    {
        const size_t first = inits.find(tag);
        ASSERT_NE(std::string::npos, first) << tag;
        EXPECT_EQ(std::string::npos, inits.find(tag, first + 1)) << tag;
    }

    // Whatever order the sort left, the clean-ups run in exactly the reverse of it: "i1 i3 ..." becomes
    // "... c3 c1 ".
    s_Trace.clear();
    table.ExecuteCleanups();
    std::string reversed;
    for (size_t end = inits.size(); end >= 3; end -= 3)
        reversed += "c" + inits.substr(end - 2, 2);
    EXPECT_EQ(reversed, s_Trace);
}

TEST_F(RuntimeInitializerTableTest, MissingHalvesAreSkipped)
{
    RuntimeInitializerTable table;
    table.Add({0, nullptr, &Cleanup<1>});
    table.Add({1, &Init<2>, nullptr});
    table.Add({2, nullptr, nullptr});
    table.ExecuteInitializers();
    table.ExecuteCleanups();
    EXPECT_EQ("i2 c1 ", s_Trace);
}

TEST_F(RuntimeInitializerTableTest, EmptyTableRunsNothing)
{
    RuntimeInitializerTable table;
    table.ExecuteInitializers();
    table.ExecuteCleanups();
    EXPECT_EQ("", s_Trace);
    EXPECT_EQ(0, table.GetCount());
}

TEST_F(RuntimeInitializerTableTest, RecordAddedByAnInitRunsInTheSamePass)
{
    RuntimeInitializerTable table;
    s_ExtendedTable = &table;
    table.Add({0, &InitThatRegistersMore, nullptr});
    table.Add({1, &Init<1>, nullptr});
    table.ExecuteInitializers();
    EXPECT_EQ("i9 i1 i10 ", s_Trace);
    EXPECT_EQ(3, table.GetCount());
    s_ExtendedTable = nullptr;
}

TEST_F(RuntimeInitializerTableTest, TableNeverGrowsPastItsFortyRecords)
{
    RuntimeInitializerTable table;
    for (int i = 0; i < kMaxRuntimeInitializers; ++i)
        EXPECT_TRUE(table.Add({i, nullptr, nullptr}));
    EXPECT_FALSE(table.Add({99, &Init<99>, nullptr}));
    EXPECT_EQ(kMaxRuntimeInitializers, table.GetCount());
    table.ExecuteInitializers();
    EXPECT_EQ("", s_Trace);
}

TEST_F(RuntimeInitializerTableTest, RegistrationOutsideTheEnginesEntriesIsIgnored)
{
    const int before = GetRuntimeInitializerTable().GetCount();
    const RuntimeInitializerID id = static_cast<RuntimeInitializerID>(kRuntimeInitializerIDCount);
    EXPECT_EQ(id, AddRuntimeInitializer(id, &Init<1>, &Cleanup<1>, 0));
    EXPECT_EQ(before, GetRuntimeInitializerTable().GetCount());
    static_assert(kRuntimeInitializerIDCount <= kMaxRuntimeInitializers);
}

TEST_F(RuntimeInitializerTableTest, EachEntryIsTakenOnce)
{
    // Whether or not the unit that owns the entry is linked into this program, at most one record for it
    // reaches the table.
    const int before = GetRuntimeInitializerTable().GetCount();
    const RuntimeInitializerID id = static_cast<RuntimeInitializerID>(0);
    EXPECT_EQ(id, AddRuntimeInitializer(id, nullptr, nullptr, 0));
    EXPECT_EQ(id, AddRuntimeInitializer(id, nullptr, nullptr, 0));
    EXPECT_LE(GetRuntimeInitializerTable().GetCount(), before + 1);
}

// Start and stop change process-wide state (the memory manager, the exit registration), so each scenario runs
// in a child process; clean-ups print to standard error, where the parent checks them.
void PrintingCleanup()
{
    static int s_Count = 0;
    std::fprintf(stderr, "cleanup %d\n", ++s_Count);
}
int s_InitCount = 0;
void CountingInit()
{
    ++s_InitCount;
}

class RuntimeStartDeathTest : public testing::Test
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RuntimeStartDeathTest, StartAndStopRunEachHalfOnceAndStopClearsTheCurrentDirectory)
{
    EXPECT_EXIT(
        {
            GetRuntimeInitializerTable().Add({0, &CountingInit, &PrintingCleanup});
            StartRuntime();
            StartRuntime();
            if (s_InitCount != 1 || !IsRuntimeStarted())
                std::_Exit(2);
            SetCurrentDirectory("/some/data");
            StopRuntime();
            StopRuntime();
            if (IsRuntimeStarted() || !GetCurrentDirectory().empty())
                std::_Exit(3);
            std::exit(0); // the exit registration finds the runtime stopped
        },
        testing::ExitedWithCode(0), "^cleanup 1\n$");
}

TEST_F(RuntimeStartDeathTest, ExitStopsARuntimeThatWasNotStopped)
{
    EXPECT_EXIT(
        {
            GetRuntimeInitializerTable().Add({0, nullptr, &PrintingCleanup});
            StartRuntime();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^cleanup 1\n$");
}

// The memory manager brought up ahead of the start (a shell that begins threads of its own first): a thread
// begun then allocates from the main allocators and is not the main thread; the start runs the initialisers
// once and keeps the memory manager as it is (the main thread's temporary stack too).
TEST_F(RuntimeStartDeathTest, MemoryStartedAheadServesEarlyThreadsAndTheStartKeepsIt)
{
    EXPECT_EXIT(
        {
            GetRuntimeInitializerTable().Add({0, &CountingInit, &PrintingCleanup});
            StartRuntimeMemory();
            MemoryManager& manager = GetMemoryManager();
            const int allocators = manager.GetAllocatorCount();
            const StackAllocator* mainStack = manager.GetTempAllocator()->GetCurrentAllocator();
            BaseAllocator* owner = nullptr;
            bool workerIsMain = true;
            std::thread worker(
                [&]
                {
                    workerIsMain = CurrentThreadIsMainThread();
                    void* block = AllocateWithLabel(64, kMemDefault, 16, "", 0);
                    owner = manager.FindOwningAllocator(block);
                    FreeWithLabel(block, kMemDefault);
                });
            worker.join();
            if (!manager.IsReady() || s_InitCount != 0 || IsRuntimeStarted() || workerIsMain || owner == nullptr ||
                owner == manager.GetFallbackAllocator() || !CurrentThreadIsMainThread())
                std::_Exit(2);
            StartRuntimeMemory();
            StartRuntime();
            if (s_InitCount != 1 || !IsRuntimeStarted() || manager.GetAllocatorCount() != allocators ||
                mainStack == nullptr || manager.GetTempAllocator()->GetCurrentAllocator() != mainStack)
                std::_Exit(3);
            StopRuntime();
            std::exit(manager.IsReady() ? 4 : 0);
        },
        testing::ExitedWithCode(0), "^cleanup 1\n$");
}

TEST_F(RuntimeStartDeathTest, StartRecordsTheCallingThreadAsTheMainThread)
{
    EXPECT_EXIT(
        {
            StartRuntime();
            bool workerIsMain = true;
            std::thread worker([&] { workerIsMain = CurrentThreadIsMainThread(); });
            worker.join();
            const bool ok =
                CurrentThreadIsMainThread() && !workerIsMain && ThreadIDsEqual(GetMainThreadID(), GetCurrentThreadID());
            StopRuntime();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(RuntimeStartDeathTest, AnEngineStartedWithoutTheRuntimeMakesItsThreadTheMainThread)
{
    // Until then every thread counts as the main one; a loading thread must not (it would read objects the
    // main thread's way and register them behind the loader's back).
    EXPECT_EXIT(
        {
            bool workerIsMainBefore = false;
            std::thread before([&] { workerIsMainBefore = CurrentThreadIsMainThread(); });
            before.join();
            RecordMainThread();
            RecordMainThread();
            bool workerIsMain = true;
            std::thread worker([&] { workerIsMain = CurrentThreadIsMainThread(); });
            worker.join();
            const bool ok = workerIsMainBefore && CurrentThreadIsMainThread() && !workerIsMain &&
                            ThreadIDsEqual(GetMainThreadID(), GetCurrentThreadID());
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
