/*
 * Runs the TLSF pool allocator through creation limits, block sizing, merging, reallocation and a
 * long random workload. Each test builds its own Pool, whose vector holds both the control
 * structure and the blocks, so the allocator's state ends with the test. Count reads a pool by
 * walking its blocks, while TlsfCheck looks over its internal structure and is expected to return
 * 0. Tests that compare printed text start capturing stdout before the call that prints.
 */
#include "Runtime/Core/Memory/Tlsf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <regex>
#include <vector>

namespace
{
struct Pool
{
    // Words of 8 bytes keep the pool 8-byte aligned, and the extra word covers a size that is not
    // a multiple of 8. memory must stay declared before tlsf: members are built in declaration
    // order and TlsfCreate needs the storage.
    explicit Pool(size_t bytes) : memory(bytes / 8 + 1), tlsf(TlsfCreate(memory.data(), bytes)) {}
    std::vector<uint64_t> memory;
    TlsfControl* tlsf;
};

struct BlockCount
{
    int used = 0;
    int free = 0;
    size_t freeBytes = 0;
};

BlockCount Count(TlsfControl* tlsf)
{
    BlockCount count;
    // The callback captures nothing, so it can pass as a plain function pointer; the counts travel
    // through the user argument instead.
    TlsfWalkPool(
        tlsf,
        [](void*, size_t size, bool used, void* user)
        {
            BlockCount* c = static_cast<BlockCount*>(user);
            if (used)
                c->used++;
            else
            {
                c->free++;
                c->freeBytes += size;
            }
        },
        &count);
    return count;
}
} // namespace

TEST(Tlsf, PoolSizeBoundsFollowTheControlStructure)
{
    EXPECT_EQ(TlsfControlSize(), 6016u);
    EXPECT_EQ(kTlsfMinPoolBytes, 6056u);
    // The limits are 6016 + 16 + 24 and 6016 + 16 + 2^30: the control structure, 16 further bytes,
    // then the room for blocks.
    EXPECT_EQ(kTlsfMaxPoolBytes, 1073747856u);

    testing::internal::CaptureStdout();
    Pool tooSmall(kTlsfMinPoolBytes - 8);
    EXPECT_EQ(tooSmall.tlsf, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tlsf_create: Pool size must be between 6056 and 1073747856 bytes.\n");

    Pool smallest(kTlsfMinPoolBytes);
    ASSERT_NE(smallest.tlsf, nullptr);
    BlockCount count = Count(smallest.tlsf);
    EXPECT_EQ(count.free, 1);
    EXPECT_EQ(count.freeBytes, 24u);
    EXPECT_NE(TlsfMalloc(smallest.tlsf, 24), nullptr);
    // The first request took the only block whole, so not even 8 bytes are left.
    EXPECT_EQ(TlsfMalloc(smallest.tlsf, 8), nullptr);
}

TEST(Tlsf, RequestSizesBecomeBlocksOf8ByteSteps)
{
    Pool pool(65536);
    // Requests round up to a multiple of 8 with a floor of 24: 1 becomes 24, 25 becomes 32, 1019
    // becomes 1024.
    struct Case
    {
        size_t request, block;
    } cases[] = {{1, 24}, {20, 24}, {24, 24}, {25, 32}, {43, 48}, {1024, 1024}, {1019, 1024}};
    for (const Case& c : cases)
    {
        void* ptr = TlsfMalloc(pool.tlsf, c.request);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 8, 0u);
        EXPECT_EQ(TlsfBlockSize(ptr), c.block) << c.request;
        TlsfFree(pool.tlsf, ptr);
    }
    EXPECT_EQ(TlsfMalloc(pool.tlsf, 0), nullptr);
    EXPECT_EQ(TlsfMalloc(pool.tlsf, size_t(1) << 30), nullptr);
    // The control structure lives in the same 65536 bytes, so a request for all of them cannot
    // fit.
    EXPECT_EQ(TlsfMalloc(pool.tlsf, 65536), nullptr);
    EXPECT_EQ(TlsfCheck(pool.tlsf), 0);
}

TEST(Tlsf, FreeingMergesNeighboursBackIntoOneBlock)
{
    Pool pool(65536);
    const BlockCount empty = Count(pool.tlsf);
    ASSERT_EQ(empty.free, 1);
    void* a = TlsfMalloc(pool.tlsf, 100);
    void* b = TlsfMalloc(pool.tlsf, 200);
    void* c = TlsfMalloc(pool.tlsf, 300);
    EXPECT_EQ(Count(pool.tlsf).used, 3);
    TlsfFree(pool.tlsf, b);
    EXPECT_EQ(Count(pool.tlsf).free, 2); // b's hole and the rest of the pool
    TlsfFree(pool.tlsf, a);              // merges with b's hole
    EXPECT_EQ(Count(pool.tlsf).free, 2);
    TlsfFree(pool.tlsf, c); // merges both sides
    BlockCount after = Count(pool.tlsf);
    EXPECT_EQ(after.free, 1);
    // Equal byte counts show that the space lost to splitting came back as well.
    EXPECT_EQ(after.freeBytes, empty.freeBytes);
    EXPECT_EQ(TlsfCheck(pool.tlsf), 0);
}

TEST(Tlsf, ReallocGrowsIntoTheNextFreeBlockTrimsAndMoves)
{
    Pool pool(65536);
    char* a = static_cast<char*>(TlsfMalloc(pool.tlsf, 64));
    std::memset(a, 'a', 64);
    char* grown = static_cast<char*>(TlsfRealloc(pool.tlsf, a, 1000)); // the rest of the pool follows
    EXPECT_EQ(grown, a);
    EXPECT_EQ(TlsfBlockSize(grown), 1000u);
    char* trimmed = static_cast<char*>(TlsfRealloc(pool.tlsf, grown, 100));
    EXPECT_EQ(trimmed, a);
    EXPECT_EQ(TlsfBlockSize(trimmed), 104u);
    char* wall = static_cast<char*>(TlsfMalloc(pool.tlsf, 64)); // right after a
    char* moved = static_cast<char*>(TlsfRealloc(pool.tlsf, trimmed, 2000));
    EXPECT_NE(moved, a);
    // Only the first 64 bytes were ever written, so only these have a known value to compare.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], 'a');
    EXPECT_EQ(TlsfRealloc(pool.tlsf, moved, 1 << 20), nullptr); // no room: the old block stays
    EXPECT_EQ(moved[0], 'a');
    TlsfFree(pool.tlsf, moved);
    TlsfFree(pool.tlsf, wall);
    EXPECT_EQ(Count(pool.tlsf).free, 1);
    EXPECT_EQ(TlsfCheck(pool.tlsf), 0);
}

TEST(Tlsf, RandomTrafficKeepsThePoolConsistent)
{
    Pool pool(1 << 20);
    std::mt19937 random(7);
    // Each entry keeps the requested size, and the block is filled with that size's low byte: 300
    // bytes all hold 44. The size alone therefore tells what to expect on reading back.
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (int step = 0; step < 20000; ++step)
    {
        if (live.empty() || random() % 3 != 0)
        {
            size_t size = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
            unsigned char* ptr = static_cast<unsigned char*>(TlsfMalloc(pool.tlsf, size));
            if (ptr == nullptr)
                continue;
            std::memset(ptr, static_cast<int>(size & 0xff), size);
            live.emplace_back(ptr, size);
        }
        else
        {
            size_t index = random() % live.size();
            // These are copies, so ptr and size still describe the old block after the entry is
            // overwritten below.
            auto [ptr, size] = live[index];
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(ptr[i], static_cast<unsigned char>(size & 0xff));
            if (random() % 4 == 0)
            {
                size_t newSize = 1 + random() % 2000;
                unsigned char* moved = static_cast<unsigned char*>(TlsfRealloc(pool.tlsf, ptr, newSize));
                // When the reallocation fails the old block stays valid, so its entry is left
                // unchanged.
                if (moved != nullptr)
                {
                    for (size_t i = 0; i < (size < newSize ? size : newSize); ++i)
                        ASSERT_EQ(moved[i], static_cast<unsigned char>(size & 0xff));
                    std::memset(moved, static_cast<int>(newSize & 0xff), newSize);
                    live[index] = {moved, newSize};
                }
                continue;
            }
            TlsfFree(pool.tlsf, ptr);
            // The last entry fills the gap, which avoids shifting the rest; the order of live
            // blocks does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        if (step % 1000 == 0)
        {
            ASSERT_EQ(TlsfCheck(pool.tlsf), 0) << step;
        }
    }
    for (auto& entry : live)
        TlsfFree(pool.tlsf, entry.first);
    EXPECT_EQ(Count(pool.tlsf).free, 1);
    EXPECT_EQ(Count(pool.tlsf).used, 0);
    EXPECT_EQ(TlsfCheck(pool.tlsf), 0);
}

TEST(Tlsf, DefaultWalkerPrintsEveryBlock)
{
    Pool pool(16384);
    void* block = TlsfMalloc(pool.tlsf, 48);
    testing::internal::CaptureStdout();
    TlsfWalkPool(pool.tlsf, nullptr, nullptr);
    std::string text = testing::internal::GetCapturedStdout();
    // Sizes print in hexadecimal, so 48 appears as 30. regex_match has to match the whole text,
    // which allows exactly one used line followed by one free line.
    EXPECT_TRUE(std::regex_match(text, std::regex("\t0x[0-9a-f]+ used size: 30 \\(0x[0-9a-f]+\\)\n"
                                                  "\t0x[0-9a-f]+ free size: [0-9a-f]+ \\(0x[0-9a-f]+\\)\n")))
        << text;
    TlsfFree(pool.tlsf, block);
}
