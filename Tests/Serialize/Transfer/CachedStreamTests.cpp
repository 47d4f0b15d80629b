// Cache readers, cache writers and the stream cursors: block bookkeeping, block-crossing reads and writes,
// bounds reports and resource images.

#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Puts the given bytes in a new file for as long as the object lives. The tests declare it before
// the reader that opens its path, so the reader is destroyed first and the file is removed
// afterwards.
class TempBytesFile
{
  public:
    explicit TempBytesFile(const std::vector<uint8_t>& bytes)
    {
        // mkstemp writes the unique name into this array, so it must be writable, and the path may
        // be copied from it after the call and not before.
        char name[] = "/tmp/zorva-serialize-XXXXXX";
        const int fd = mkstemp(name);
        m_Path = name;
        // An empty vector may have a null data pointer, so nothing is written and the file stays
        // at length zero.
        if (!bytes.empty())
        {
            EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        close(fd);
    }
    ~TempBytesFile() { unlink(m_Path.c_str()); }
    core::string Path() const { return core::string(m_Path.c_str()); }

  private:
    std::string m_Path;
};

// i * 7 alone repeats every 256 bytes, so neighbouring blocks would look alike and a mix-up would
// pass unnoticed. The i / 251 term shifts the pattern: byte 0 is 0, while byte 256 is (1792 + 1) &
// 0xFF = 1.
std::vector<uint8_t> PatternBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A memory reader with a chosen block size that records how its bytes were asked for.
class RecordingReader final : public CacheReaderBase
{
  public:
    RecordingReader(std::vector<uint8_t> bytes, size_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize) {}
    // Logs the size before copying. There is no bounds check, so the caller must keep position +
    // size within m_Bytes.
    void DirectRead(void* destination, size_t position, size_t size) override
    {
        m_DirectReads.push_back(size);
        std::memcpy(destination, m_Bytes.data() + position, size);
    }
    // Hands out pointers straight into m_Bytes instead of a copy, which is why unlocking has
    // nothing to release. A block with no valid bytes yields two null pointers.
    void LockCacheBlock(int block, uint8_t** start, uint8_t** end) override
    {
        m_Locks.push_back(block);
        // The last block can be short: 30000 bytes in blocks of 7168 leave 30000 - 28672 = 1328
        // valid bytes in block 4.
        const size_t valid = ValidBytesInCacheBlock(block, m_BlockSize, m_Bytes.size());
        *start = valid ? m_Bytes.data() + block * m_BlockSize : nullptr;
        *end = valid ? *start + valid : nullptr;
    }
    void UnlockCacheBlock(int) override {}
    size_t GetCacheBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return "recording"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }

    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
    // Size of each direct read, in call order; the positions are not kept.
    std::vector<size_t> m_DirectReads;
    // Index of each locked block, in call order; a block locked again appears again.
    std::vector<int> m_Locks;
};

// The tests compare whole messages, so this text must match the reader's report character for
// character. The arguments are the path, the end of the attempted access, the comparison sign and
// the limit it broke.
const char* kCorruptedFormat =
    "The file '%s' is corrupted! Remove it and launch zorva again!\n[Position out of bounds! %zu %s %zu]";

// Builds the expected report for an access that ends at the given position. A result longer than
// 511 characters would be cut off by snprintf.
std::string CorruptionMessage(const char* path, size_t end, const char* sign, size_t limit)
{
    char text[512];
    std::snprintf(text, sizeof(text), kCorruptedFormat, path, end, sign, limit);
    return text;
}
} // namespace

TEST(FileCacherRead, KeepsLockedBlocksAboveTheLimitAndFreesOnUnlock)
{
    TempBytesFile file(PatternBytes(3 * 1024));
    FileCacherRead reader(file.Path(), 1024, 2);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    reader.LockCacheBlock(0, &start, &end);
    reader.LockCacheBlock(1, &start, &end);
    // A third locked block exceeds the limit of two, yet none can be evicted because all three are
    // in use. The limit therefore gives way to the locks.
    reader.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(reader.GetCachedBlockCount(), 3u);
    // With three blocks cached and two allowed, the unlock itself frees block 0; no later lock is
    // needed to trigger it.
    reader.UnlockCacheBlock(0);
    EXPECT_EQ(reader.GetCachedBlockCount(), 2u);
    EXPECT_FALSE(reader.IsBlockCached(0));
    EXPECT_TRUE(reader.IsBlockCached(1));
    EXPECT_TRUE(reader.IsBlockCached(2));
}

TEST(FileCacherRead, EvictsTheLeastRecentlyUsedUnlockedBlock)
{
    TempBytesFile file(PatternBytes(4 * 1024));
    FileCacherRead reader(file.Path(), 1024, 2);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    reader.LockCacheBlock(0, &start, &end);
    reader.UnlockCacheBlock(0);
    reader.LockCacheBlock(1, &start, &end);
    reader.UnlockCacheBlock(1);
    reader.LockCacheBlock(0, &start, &end); // block 0 is now the more recent one
    reader.UnlockCacheBlock(0);
    // The cache is full with blocks 0 and 1, both unlocked. Block 1 was used longest ago, so it
    // makes way, although block 0 was loaded first.
    reader.LockCacheBlock(3, &start, &end);
    EXPECT_TRUE(reader.IsBlockCached(0));
    EXPECT_FALSE(reader.IsBlockCached(1));
    EXPECT_TRUE(reader.IsBlockCached(3));
    // The first byte tells the blocks apart: block 3 starts with (21504 + 12) & 0xFF = 12, whereas
    // blocks 0 and 1 start with 0 and 4.
    EXPECT_EQ(start[0], PatternBytes(4 * 1024)[3 * 1024]);
}

// The block locked last is found again without a search; once it is freed it must be read anew, and an
// unlock that the last lock did not make must still reach its own block.
TEST(FileCacherRead, TheBlockLockedLastIsFreedAndReadAgainLikeAnyOther)
{
    const std::vector<uint8_t> bytes = PatternBytes(3 * 1024);
    TempBytesFile file(bytes);
    FileCacherRead reader(file.Path(), 1024, 1);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Block 1 stays locked over the next steps, so with a limit of one any second block is surplus
    // as soon as it is unlocked.
    reader.LockCacheBlock(1, &start, &end);
    reader.LockCacheBlock(0, &start, &end);
    reader.UnlockCacheBlock(0); // two cached, one allowed: the unlocked block 0 goes
    EXPECT_FALSE(reader.IsBlockCached(0));
    reader.LockCacheBlock(0, &start, &end);
    EXPECT_TRUE(reader.IsBlockCached(0));
    // Comparing the content shows that the freed block was really loaded again and that no stale
    // pointer was returned.
    EXPECT_EQ(0, std::memcmp(start, bytes.data(), 1024));
    reader.UnlockCacheBlock(1); // not the last locked block: block 1 goes, block 0 stays
    EXPECT_FALSE(reader.IsBlockCached(1));
    EXPECT_TRUE(reader.IsBlockCached(0));
    reader.UnlockCacheBlock(0);
    reader.LockCacheBlock(2, &start, &end); // block 0, unlocked, makes way
    EXPECT_FALSE(reader.IsBlockCached(0));
    EXPECT_EQ(0, std::memcmp(start, bytes.data() + 2048, 1024));
    reader.UnlockCacheBlock(2);
    // An unlocked block stays cached while the count is within the limit, so block 2 remains
    // available after its unlock.
    EXPECT_EQ(reader.GetCachedBlockCount(), 1u);
}

TEST(FileCacherRead, LastBlockHoldsOnlyTheFilesRemainingBytes)
{
    const std::vector<uint8_t> bytes = PatternBytes(10000);
    TempBytesFile file(bytes);
    FileCacherRead reader(file.Path(), 7168, 4);
    EXPECT_EQ(reader.GetFileLength(), 10000u);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    reader.LockCacheBlock(1, &start, &end);
    // The second block starts at 7168, so 10000 - 7168 = 2832 bytes remain. The end pointer must
    // mark these and not the full block size, or a cursor would read beyond the file's content.
    EXPECT_EQ(end - start, 2832);
    EXPECT_EQ(0, std::memcmp(start, bytes.data() + 7168, 2832));
    reader.UnlockCacheBlock(1);
}

TEST(FileCacherRead, MissingFileIsReportedOnceAtCreation)
{
    // The capture has to exist before the reader, because the report is made while the reader is
    // being constructed.
    ReportCapture capture;
    FileCacherRead reader("/nonexistent-zorva/file.assets", 7168, 4);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], "Could not open file /nonexistent-zorva/file.assets for read");
    EXPECT_EQ(reader.GetFileLength(), 0u);
}

TEST(FileCacherRead, DirectReadPastTheEndIsAnAssertion)
{
    TempBytesFile file(PatternBytes(100));
    FileCacherRead reader(file.Path(), 64, 4);
    ReportCapture capture;
    uint8_t buffer[64] = {};
    // From position 50 of 100 bytes only 50 remain, fewer than the 64 requested. The expected text
    // compares the remaining bytes with the size, a form that avoids adding position and size.
    reader.DirectRead(buffer, 50, 64);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], "m_FileSize - position < size");
}

TEST(CachedStreamReader, LargeReadGoesThroughBlockDirectReadAndBlock)
{
    RecordingReader reader(PatternBytes(30000), 7168);
    CachedStreamReader cursor;
    cursor.Init(&reader, 100, 20000);
    std::vector<uint8_t> out(20000);
    cursor.Read(out.data(), out.size());
    EXPECT_EQ(0, std::memcmp(out.data(), reader.m_Bytes.data() + 100, out.size()));
    // The middle part of the read covers block 1 completely, so it goes straight to the
    // destination without a lock. The pieces add up: 7068 + 7168 + 5764 = 20000.
    ASSERT_EQ(reader.m_DirectReads.size(), 1u);
    EXPECT_EQ(reader.m_DirectReads[0], 7168u);
    // block 0 for the first 7068 bytes, block 2 for the last 5764.
    EXPECT_EQ(reader.m_Locks, (std::vector<int>{0, 2}));
    // End returns the position where reading stopped, counted from the start of the content: 100 +
    // 20000.
    EXPECT_EQ(cursor.End(), 20100u);
}

// Every start and length over a few small blocks, as one read and as a run of small reads: the bytes, the
// final position, the blocks locked in order and the direct reads of whole blocks.
TEST(CachedStreamReader, ReadsOfEveryStartAndLengthMatchTheContent)
{
    struct Case
    {
        size_t blockSize;
        size_t length;
        size_t rangeStart;
        size_t rangeEnd;
    };
    // The cases mix full and short last blocks, a block size that is not a power of two, and
    // ranges that begin or end inside a block. For example, 61 bytes in blocks of 8 leave five in
    // the last one.
    const Case cases[] = {
        {8, 64, 0, 64}, {8, 61, 3, 61}, {12, 100, 5, 90}, {256, 1030, 0, 1030}, {256, 1030, 250, 777}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> content = PatternBytes(c.length);
        // Small blocks are tested at every start and length. The larger ones use strides of 37 to
        // keep the number of combinations down while still hitting varied offsets within a block.
        const size_t step = c.blockSize > 64 ? 37 : 1;
        for (size_t start = c.rangeStart; start < c.rangeEnd; start += step)
        {
            for (size_t size = 1; start + size <= c.rangeEnd; size += step)
            {
                // A piece equal to size gives one read. A piece of 3 splits the same span into
                // short reads, the last of which may be shorter still.
                for (const size_t piece : {size, size_t(3)})
                {
                    // A new reader for each run keeps the logs free of earlier reads, which the
                    // order check below depends on.
                    RecordingReader reader(content, c.blockSize);
                    CachedStreamReader cursor;
                    cursor.Init(&reader, c.rangeStart, c.rangeEnd - c.rangeStart);
                    cursor.SetPosition(start);
                    std::vector<uint8_t> out(size);
                    for (size_t at = 0; at < size; at += piece)
                        cursor.Read(out.data() + at, std::min(piece, size - at));
                    const bool same = std::memcmp(out.data(), content.data() + start, size) == 0;
                    const size_t end = cursor.End();
                    if (!same || end != start + size)
                    {
                        ADD_FAILURE() << "block " << c.blockSize << " start " << start << " size " << size << " piece "
                                      << piece << " end " << end;
                        // Stops at the first mismatch, since the nested loops could otherwise
                        // repeat the same failure thousands of times.
                        return;
                    }
                    // Blocks are visited in order and never twice in a row.
                    for (size_t i = 1; i < reader.m_Locks.size(); ++i)
                    {
                        EXPECT_LT(reader.m_Locks[i - 1], reader.m_Locks[i]);
                    }
                    for (size_t bytes : reader.m_DirectReads)
                    {
                        // A multiple of the block size is accepted, not just one block, so a
                        // single direct read may cover several neighbouring blocks.
                        EXPECT_EQ(bytes % c.blockSize, 0u);
                    }
                }
            }
        }
    }
}

// A memory stream is read as one piece: values and runs that cross its 256-byte block boundaries, skips and
// alignment land on the same bytes and positions as over a block-by-block reader, and the range still bounds
// every read.
TEST(CachedStreamReader, MemoryStreamReadsAcrossItsBlocksWithinTheRange)
{
    const std::vector<uint8_t> pattern = PatternBytes(1030);
    const SerializationBuffer bytes(pattern.begin(), pattern.end());
    MemoryCacheReader reader(bytes);
    // The range [250, 777) starts six bytes before the boundary at 256 and ends nine bytes after
    // the one at 768, so neither limit falls on a block edge.
    for (size_t start = 250; start < 777; start += 23)
    {
        for (size_t size = 1; start + size <= 777; size += 29)
        {
            CachedStreamReader cursor;
            cursor.Init(&reader, 250, 777 - 250);
            cursor.SetPosition(start);
            std::vector<uint8_t> out(size);
            // Pieces of five do not divide 256, so some reads straddle a boundary: from 250, the
            // second piece covers 255 to 259.
            for (size_t at = 0; at < size; at += 5)
                cursor.Read(out.data() + at, std::min<size_t>(5, size - at));
            ASSERT_EQ(std::memcmp(out.data(), pattern.data() + start, size), 0) << start << " " << size;
            ASSERT_EQ(cursor.End(), start + size);
        }
    }

    ReportCapture capture;
    CachedStreamReader cursor;
    cursor.Init(&reader, 250, 777 - 250);
    cursor.Skip(255);
    EXPECT_EQ(cursor.GetPosition(), 505u);
    cursor.Align();
    // Alignment counts from the range start: 505 is 255 bytes in, which rounds up to 256 and gives
    // 250 + 256 = 506. Rounding the absolute position would have given 508.
    EXPECT_EQ(cursor.GetPosition(), 506u);
    uint32_t value = 0;
    cursor.ReadUInt32(value);
    uint32_t expected = 0;
    std::memcpy(&expected, pattern.data() + 506, 4);
    EXPECT_EQ(value, expected);
    // Four bytes from 775 end at 779, past the range end at 777 but well inside the 1030 bytes of
    // content. So the object's range is the limit that is reported.
    cursor.SetPosition(775);
    value = 7;
    cursor.ReadUInt32(value);
    EXPECT_EQ(value, 0u);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], CorruptionMessage("MemoryStream", 779, ">", 777));
}

TEST(CachedStreamReader, ValueAcrossABlockBoundaryIsAssembledFromBothBlocks)
{
    SerializationBuffer bytes(512);
    const uint32_t value = 0xA1B2C3D4;
    // Two bytes land at the end of block 0 and two at the start of block 1, so a read that trusts
    // one block's pointers would get half the value.
    std::memcpy(bytes.data() + 254, &value, 4);
    MemoryCacheReader reader(bytes);
    CachedStreamReader cursor;
    cursor.Init(&reader, 0, bytes.size());
    cursor.SetPosition(254);
    uint32_t read = 0;
    cursor.ReadUInt32(read);
    EXPECT_EQ(read, value);
    EXPECT_EQ(cursor.GetPosition(), 258u);
}

TEST(CachedStreamReader, ReadPastTheObjectRangeReportsOnceAndYieldsZeros)
{
    // The content is all 0xFF and the destination is preset to 0x55, so a zero in the output can
    // come from neither real data nor an untouched buffer.
    SerializationBuffer bytes(1000, 0xFF);
    MemoryCacheReader reader(bytes);
    CachedStreamReader cursor;
    ReportCapture capture;
    cursor.Init(&reader, 100, 50);
    uint8_t out[60];
    std::memset(out, 0x55, sizeof(out));
    // The range is [100, 150), so 60 bytes would end at 160. The whole destination is zeroed,
    // including the first 50 bytes that would have fitted; there is no partial result.
    cursor.Read(out, sizeof(out));
    for (uint8_t byte : out)
        EXPECT_EQ(byte, 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], CorruptionMessage("MemoryStream", 160, ">", 150));
    EXPECT_TRUE(cursor.IsOutOfRange());

    // Nothing more is reported; every read gives zeros, also one inside the current block, and SetPosition
    // does nothing.
    uint32_t inBlock = 7;
    cursor.ReadUInt32(inBlock);
    EXPECT_EQ(inBlock, 0u);
    uint32_t value = 7;
    // Position 400 also lies outside the range, but the cursor has already failed, so the call is
    // ignored and adds no second report.
    cursor.SetPosition(400);
    cursor.ReadSlow(&value, 4);
    EXPECT_EQ(value, 0u);
    cursor.End();
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(CachedStreamReader, BoundsReportsNameTheFailedLimit)
{
    struct Case
    {
        size_t rangeStart, rangeSize, position, size;
        size_t end;
        const char* sign;
        size_t limit;
    };
    // Each case breaks a different limit. In the first the range claims 2000 bytes but the content
    // has 1000, so the content length is named. In the last, 90 + 4 = 94 is still below the range
    // start of 100.
    const Case cases[] = {
        {0, 2000, 990, 20, 1010, ">", 1000}, // past the content
        {10, 30, 30, 20, 50, ">", 40},       // past the range
        {100, 50, 90, 4, 94, "<", 100},      // before the range (the report names the end)
    };
    SerializationBuffer bytes(1000);
    MemoryCacheReader reader(bytes);
    for (const Case& c : cases)
    {
        // A new capture and cursor per case are needed because a cursor reports its first bounds
        // failure and then stays silent.
        ReportCapture capture;
        CachedStreamReader cursor;
        cursor.Init(&reader, c.rangeStart, c.rangeSize);
        EXPECT_FALSE(cursor.CheckBounds(c.position, c.size));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Messages()[0], CorruptionMessage("MemoryStream", c.end, c.sign, c.limit));
        cursor.End();
    }
}

TEST(CachedStreamReader, FastPathStopsAtTheObjectsRangeEnd)
{
    // The object ends inside a block whose later bytes belong to the next object.
    SerializationBuffer bytes(600, 0x11);
    MemoryCacheReader reader(bytes);
    ReportCapture capture;
    CachedStreamReader cursor;
    cursor.Init(&reader, 256, 6); // second block, [256, 262)
    uint32_t first = 0;
    uint32_t second = 5;
    cursor.ReadUInt32(first);
    // Two bytes of the object are left at 260, so this read would end at 264, beyond 262. The
    // result is zero as a whole, not two real bytes mixed with two zeros.
    cursor.ReadUInt32(second);
    EXPECT_EQ(first, 0x11111111u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(CachedStreamReader, EmptyMemoryReaderReportsOnRead)
{
    SerializationBuffer bytes;
    MemoryCacheReader reader(bytes);
    ReportCapture capture;
    CachedStreamReader cursor;
    // An empty range is accepted without a report; the failure shows up at the first read, which
    // then gives zero.
    cursor.Init(&reader, 0, 0);
    EXPECT_EQ(capture.Count(), 0u);
    int32_t value = 3;
    cursor.Read32(value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(CachedStreamReader, SkipAndAlignFollowAbsolutePositions)
{
    SerializationBuffer bytes(1024);
    MemoryCacheReader reader(bytes);
    CachedStreamReader cursor;
    cursor.Init(&reader, 0, bytes.size());
    // The range starts at 0, so offsets within the object equal absolute positions: 9 aligns to
    // 12, then 12 + 500 = 512 lands exactly on a block boundary, and 513 aligns to 516.
    cursor.Skip(9);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 12u);
    cursor.Skip(500);
    EXPECT_EQ(cursor.GetPosition(), 512u);
    cursor.Skip(1);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 516u);
    EXPECT_EQ(cursor.End(), 516u);
}

// An object's bytes may start anywhere (a file inside a web archive): alignment counts from its first byte.
TEST(CachedStreamReader, AlignCountsFromTheObjectsFirstByte)
{
    SerializationBuffer bytes(4096);
    MemoryCacheReader reader(bytes);
    struct Case
    {
        size_t start;
        size_t skip;
        size_t aligned;
    };
    // In the first case five bytes after 77 round up to eight, giving 85, while a skip of 8 or 0
    // is already aligned and stays put. The last two cases move from one side of the boundary at
    // 1024 to the other.
    for (const Case& c : {Case{77, 5, 85}, Case{77, 8, 85}, Case{77, 0, 77}, Case{2, 1, 6}, Case{3, 4, 7},
                          Case{1021, 2, 1025}, Case{1022, 1, 1026}})
    {
        CachedStreamReader cursor;
        cursor.Init(&reader, c.start, bytes.size() - c.start);
        cursor.Skip(c.skip);
        cursor.Align();
        EXPECT_EQ(cursor.GetPosition(), c.aligned) << c.start << "+" << c.skip;
        cursor.End();
    }
}

TEST(CachedStreamReader, ResourceImageWithoutActiveImageReportsEveryCall)
{
    SerializationBuffer bytes(16);
    MemoryCacheReader reader(bytes);
    CachedStreamReader cursor;
    cursor.Init(&reader, 0, bytes.size());
    ReportCapture capture;
    EXPECT_EQ(cursor.ResolveResourceImageData(0), nullptr);
    EXPECT_EQ(cursor.ResolveResourceImageData(4), nullptr);
    // Unlike the bounds report, which is made once per cursor, this one is repeated for each
    // failed call, so two calls give two reports.
    EXPECT_EQ(capture.CountOf("Resource image for 'MemoryStream' couldn't be loaded!"), 2u);
}

TEST(CachedStreamReader, ResourceImageSpanPastItsEndIsRefused)
{
    TempBytesFile imageFile(PatternBytes(64));
    ResourceImage image(imageFile.Path(), false);
    ASSERT_EQ(image.GetSize(), 64u);
    // The active index selects a slot in this array. Slots 0 and 1 are null, so a lookup that
    // ignored the index would not find the image.
    ResourceImage* images[3] = {nullptr, nullptr, &image};
    SerializationBuffer bytes(16);
    MemoryCacheReader reader(bytes);
    CachedStreamReader cursor;
    cursor.Init(&reader, 0, bytes.size());
    cursor.SetResourceImages(images);
    cursor.SetActiveResourceImage(2);
    ReportCapture capture;
    // 60 + 4 = 64 ends exactly at the image's size and is allowed; 61 + 4 = 65 is one byte too
    // many.
    EXPECT_EQ(cursor.ResolveResourceImageData(60, 4), image.GetData() + 60);
    EXPECT_EQ(cursor.ResolveResourceImageData(61, 4), nullptr);
    // SIZE_MAX + 2 wraps around to 1, so a check on the plain sum would accept this span. The
    // refusal shows that overflow is taken into account.
    EXPECT_EQ(cursor.ResolveResourceImageData(SIZE_MAX, 2), nullptr);
    EXPECT_EQ(capture.Count(), 2u);

    StreamingInfo info;
    // Offset and size come back as they were passed in, and the path is that of the active image,
    // so the data can be fetched later without being resolved here.
    cursor.GetStreamingInfo(8, 16, info);
    EXPECT_EQ(info.offset, 8u);
    EXPECT_EQ(info.size, 16u);
    EXPECT_EQ(info.path, imageFile.Path());
}

TEST(ResourceImage, StreamedKeepsOnlyThePathAndMissingFileIsReported)
{
    ResourceImage streamed("/nonexistent-zorva/level.resS", true);
    EXPECT_EQ(streamed.GetData(), nullptr);
    EXPECT_EQ(streamed.GetPath(), "/nonexistent-zorva/level.resS");
    // Installed after the streamed image is built, so the single expected report belongs to the
    // image that really tries to load the file.
    ReportCapture capture;
    ResourceImage missing("/nonexistent-zorva/level.resS", false);
    EXPECT_EQ(capture.CountOf("Resource image couldn't be loaded completely"), 1u);
    EXPECT_EQ(missing.GetSize(), 0u);
}

TEST(MemoryCacheWriter, CompletingLeavesExactlyTheWrittenBytes)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    CachedStreamWriter cursor;
    cursor.Init(&writer);
    const std::vector<uint8_t> data = PatternBytes(300);
    cursor.Write(data.data(), data.size());
    EXPECT_EQ(cursor.GetPosition(), 300u);
    // The buffer is inspected after this call because completing fixes its final size. 300 bytes
    // do not fill a whole number of 256-byte blocks, so any unused tail must be gone.
    EXPECT_TRUE(cursor.CompleteWriting());
    ASSERT_EQ(bytes.size(), 300u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), data.data(), 300));
}

TEST(CachedStreamWriter, ValuesAcrossBlockEndsAndAlignment)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    CachedStreamWriter cursor;
    cursor.Init(&writer);
    // Writing may begin beyond the start. From 254 the next value spans the boundary at 256, the
    // single byte goes to 258, and Align moves from 259 to 260.
    cursor.SetPosition(254);
    cursor.WriteUInt32(0xA1B2C3D4);
    cursor.Write8(9);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 260u);
    cursor.SetPosition(508);
    cursor.Write32(-1); // ends exactly at a block end: takes the slow path
    EXPECT_EQ(cursor.GetPosition(), 512u);
    EXPECT_TRUE(cursor.CompleteWriting());
    // The last write ends exactly on the boundary at 512, and no empty block may be left behind
    // it.
    ASSERT_EQ(bytes.size(), 512u);
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + 254, 4);
    EXPECT_EQ(value, 0xA1B2C3D4u);
    EXPECT_EQ(bytes[258], 9);
    // The byte skipped by Align must be stored as zero, not left with whatever the block held.
    EXPECT_EQ(bytes[259], 0);
    // Every byte of -1 is 0xFF, so the last byte of the buffer proves that the write on the slow
    // path arrived complete.
    EXPECT_EQ(bytes[511], 0xFF);
}

TEST(BlockMemoryCacheWriter, WrittenBlocksReadBackThroughMemoryCacherReadBlocks)
{
    BlockMemoryCacheWriter writer(kMemSerialization);
    CachedStreamWriter out;
    out.Init(&writer);
    const std::vector<uint8_t> data = PatternBytes(1000);
    out.Write(data.data(), data.size());
    EXPECT_TRUE(out.CompleteWriting());
    EXPECT_EQ(writer.GetFileLength(), 1000u);

    // The length is passed along with the blocks and their size, since a list of equal blocks does
    // not show where the content ends in the last one.
    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    EXPECT_EQ(reader.GetPathName(), "none");
    CachedStreamReader in;
    in.Init(&reader, 0, reader.GetFileLength());
    std::vector<uint8_t> back(1000);
    in.Read(back.data(), back.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.End(), 1000u);

    std::vector<uint8_t> slice(300);
    // Reads bytes 200 to 499 directly from the reader, without a cursor, starting and ending away
    // from the content's edges.
    ReadFromCacheBlocks(reader, slice.data(), 200, slice.size());
    EXPECT_EQ(0, std::memcmp(slice.data(), data.data() + 200, slice.size()));
}

TEST(CacheBase, GetAddressOfMemoryIsUnsupportedOnFileReaderAndBlockWriter)
{
    TempBytesFile file(PatternBytes(10));
    FileCacherRead reader(file.Path(), 64, 1);
    BlockMemoryCacheWriter writer(kMemSerialization);
    ReportCapture capture;
    EXPECT_EQ(reader.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    // The messages name the base classes, so the report comes from their shared default and not
    // from the concrete reader or writer. Each call returns null and reports once.
    EXPECT_EQ(capture.CountOf("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1u);
    EXPECT_EQ(capture.CountOf("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
}
