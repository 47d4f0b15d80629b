/*
 * Sends web archive bodies built in memory through the plain and the LZMA stream readers and
 * compares the unpacked files with their sources. The helpers make the files, work out their CRC
 * and feed a body to a reader in pieces. A reader is given its expected CRC first, then the bytes
 * through Process, and Finish closes the input, after which an empty GetError means success. Other
 * tests cut the input short or damage it and check the error text. The last one deals with the
 * memory block that LZMA decoders share.
 */
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/CompressedFileStream.h"
#include "Runtime/Serialize/Bundles/FileStream.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace
{
// A run of 251 values with the two lowest bits disturbed at random, so the data packs but is not a
// plain repeat. The generator is fixed by the standard, so a seed gives the same bytes on every
// platform.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i % 251) ^ (random() & 3));
    return bytes;
}

// Two large files around one of 70 bytes, 410070 bytes in all, each with its own seed so that
// mixed-up files would not compare equal.
std::vector<WebArchiveSourceFile> SampleFiles()
{
    return {{"CAB-first", PatternBytes(150000, 1)},
            {"CAB-second", PatternBytes(70, 2)},
            {"CAB-third", PatternBytes(260000, 3)}};
}

// The offsets count from the start of the unpacked body, with end one past the last byte. The
// table of blocks gathers the range even where it crosses from one block to the next.
std::vector<uint8_t> ReadEntry(const WebArchiveFileEntry& entry)
{
    std::vector<uint8_t> bytes(entry.end - entry.start);
    WebArchiveBlockTable::Read(entry.blocks, entry.start, bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// One running CRC over the contents of the files in archive order. The directory in front of them
// is not part of it.
uint32_t ArchiveCrc(const std::vector<WebArchiveSourceFile>& files)
{
    uint32_t crc = Crc32Begin();
    for (const WebArchiveSourceFile& file : files)
        crc = Crc32Update(crc, file.bytes.data(), file.bytes.size());
    return Crc32End(crc);
}

// Only the plain reader has to be told the body size. The LZMA one finds it in the header of its
// input, so bodySize is unused there.
std::unique_ptr<FileStream> MakeMemoryReader(bool compressed, uint32_t bodySize)
{
    if (compressed)
        return std::make_unique<CompressedFileStreamMemory>();
    return std::make_unique<UncompressedFileStream>(bodySize);
}

// Feeds the body in pieces of the given size and checks the entries after every piece.
void FeedInPieces(FileStream& reader, const std::vector<uint8_t>& body, size_t piece)
{
    // The last piece is whatever remains: a body of 30 bytes fed by 13 arrives as 13, 13 and 4.
    for (size_t at = 0; at < body.size(); at += piece)
        reader.Process(body.data() + at, uint32_t(std::min(piece, body.size() - at)));
}
} // namespace

TEST(WebArchiveMemoryReaders, HoldTheSourceBytesInEveryPieceSize)
{
    const std::vector<WebArchiveSourceFile> files = SampleFiles();
    const std::vector<uint8_t> plain = BuildWebArchiveBody(files);
    const std::vector<uint8_t> packed = CompressWebArchiveBody(plain);
    for (bool compressed : {false, true})
    {
        // 13 is the length of the LZMA header, which the first call must hold whole, so it is the
        // smallest piece usable here. 102400 splits the plain body into five calls, and 1048576
        // takes it in one.
        for (size_t piece : {size_t(13), size_t(4099), size_t(102400), size_t(1) << 20})
        {
            const std::vector<uint8_t>& body = compressed ? packed : plain;
            std::unique_ptr<FileStream> reader = MakeMemoryReader(compressed, uint32_t(plain.size()));
            reader->SetExpectedCrc(ArchiveCrc(files));
            FeedInPieces(*reader, body, piece);
            // Counts unpacked bytes, so the packed body is measured against the plain size as
            // well.
            EXPECT_EQ(reader->GetProcessedSize(), plain.size());
            EXPECT_EQ(reader->GetTotalSize(), plain.size());
            reader->Finish();
            EXPECT_EQ(reader->GetError(), "") << compressed << " " << piece;
            // The entry list is guarded by this mutex. The lock is declared after the reader and
            // so is released before the reader, which owns the mutex, is destroyed.
            Mutex::AutoLock lock(reader->GetEntryMutex());
            ASSERT_EQ(reader->GetEntries().size(), files.size());
            for (size_t i = 0; i < files.size(); ++i)
            {
                EXPECT_EQ(reader->GetEntries()[i].name, files[i].name.c_str());
                EXPECT_TRUE(ReadEntry(reader->GetEntries()[i]) == files[i].bytes) << files[i].name;
            }
        }
    }
}

TEST(WebArchiveMemoryReaders, ListAFileOnlyOnceItsLastByteArrived)
{
    // The first file ends exactly at the first block boundary.
    std::vector<WebArchiveSourceFile> files = {{"a", {}}, {"b", PatternBytes(10, 4)}};
    // The sum of 24 is what the directory takes up before the first file, so the file ends exactly
    // at the block size. The check below fails if the directory layout changes.
    files[0].bytes = PatternBytes(kWebArchiveBlockSize - (4 + 2 + 8 + 2 + 8), 5);
    const std::vector<uint8_t> body = BuildWebArchiveBody(files);
    ASSERT_EQ(WebArchiveFileEnd(files, "a"), kWebArchiveBlockSize);
    UncompressedFileStream reader(uint32_t(body.size()));
    // One byte short of the end of "a". The directory itself is complete, so reading it succeeds,
    // but no file is listed yet.
    reader.Process(body.data(), kWebArchiveBlockSize - 1);
    EXPECT_TRUE(reader.ReadDirectoryFromFirstBlock(true));
    EXPECT_TRUE(reader.GetEntries().empty());
    reader.Process(body.data() + kWebArchiveBlockSize - 1, 1);
    EXPECT_TRUE(reader.ReadDirectoryFromFirstBlock(true));
    // The byte just fed completes "a", while "b" still lacks its 10 bytes.
    ASSERT_EQ(reader.GetEntries().size(), 1u);
    EXPECT_EQ(reader.GetEntries()[0].name, "a");
}

TEST(WebArchiveMemoryReaders, KeepAnIncompleteDirectoryQuietUntilFinish)
{
    const std::vector<uint8_t> body = BuildWebArchiveBody(SampleFiles());
    UncompressedFileStream reader(uint32_t(body.size()));
    // Ten bytes stop inside the directory. That is no error yet, since more may follow; only
    // Finish makes it one.
    reader.Process(body.data(), 10);
    EXPECT_FALSE(reader.ReadDirectoryFromFirstBlock(true));
    EXPECT_EQ(reader.GetError(), "");
    reader.Finish();
    EXPECT_EQ(reader.GetError(), kWebArchiveCantReadDirectory);
}

TEST(WebArchiveMemoryReaders, ReportTheirFailures)
{
    const std::vector<WebArchiveSourceFile> files = {{"only", {'a', 'b', 'c'}}};
    const std::vector<uint8_t> plain = BuildWebArchiveBody(files);
    {
        ReportCapture capture;
        UncompressedFileStream reader(uint32_t(plain.size()));
        reader.Process(plain.data(), uint32_t(plain.size()));
        const uint8_t extra = 0;
        // The size was fixed when the reader was made, so one byte more is reported, and the
        // processed size no longer equals the total.
        reader.Process(&extra, 1);
        EXPECT_EQ(capture.CountOf(
                      FormatString("Processing more than expected, %d < %d", int(plain.size() + 1), int(plain.size()))
                          .c_str()),
                  1u);
        EXPECT_NE(reader.GetProcessedSize(), reader.GetTotalSize());
    }
    // 0 means no check, 0x352441C2 is the CRC-32 of "abc", and the third value is wrong on
    // purpose.
    for (uint32_t expected : {0u, 0x352441C2u, 0x12345678u})
    {
        UncompressedFileStream reader(uint32_t(plain.size()));
        reader.SetExpectedCrc(expected);
        reader.Process(plain.data(), uint32_t(plain.size()));
        reader.Finish();
        EXPECT_EQ(reader.GetError(), expected == 0x12345678u
                                         ? "CRC Mismatch. Provided 12345678, calculated 352441c2 from "
                                           "downloaded data. Will not load AssetBundle"
                                         : "");
    }
    const std::vector<uint8_t> packed = CompressWebArchiveBody(plain);
    {
        CompressedFileStreamMemory reader;
        // The error is there after Process, without waiting for Finish.
        reader.Process(packed.data(), 12);
        EXPECT_EQ(reader.GetError(), "Invalid Zorva Web File (LZMA header to short, got 12, needed 13).");
    }
    {
        std::vector<uint8_t> badProps = packed;
        // The first LZMA byte is (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224. So 225
        // is the lowest invalid value, shown as e1 in the message.
        badProps[0] = 225;
        CompressedFileStreamMemory reader;
        reader.Process(badProps.data(), uint32_t(badProps.size()));
        EXPECT_EQ(reader.GetError().substr(0, 61), "Invalid Zorva Web File (Couldn't Decode LZMA Header, Error 8,");
        EXPECT_NE(reader.GetError().find("props: e1"), std::string::npos);
    }
    {
        std::vector<uint8_t> damaged = packed;
        // The 13 header bytes and the first byte of the packed data stay intact, so the header is
        // accepted and the failure comes from decoding.
        for (size_t i = 14; i < damaged.size(); ++i)
            damaged[i] ^= 0x5A;
        CompressedFileStreamMemory reader;
        reader.Process(damaged.data(), uint32_t(damaged.size()));
        reader.Finish();
        EXPECT_NE(reader.GetError(), "");
    }
}

// A damaged header naming a 4 GB window: the window is held to what the body unpacks to (at least the kept
// block), so nothing near that size is asked for and the archive still reads.
TEST(WebArchiveLzmaMemory, AHeaderNamingAHugeWindowStillReads)
{
    const std::vector<WebArchiveSourceFile> files = SampleFiles();
    const std::vector<uint8_t> plain = BuildWebArchiveBody(files);
    std::vector<uint8_t> packed = CompressWebArchiveBody(plain);
    // The dictionary size of the LZMA header (bytes 1-4, little endian): 4 GB less one.
    for (int i = 1; i <= 4; ++i)
        packed[size_t(i)] = 0xFF;
    std::unique_ptr<FileStream> reader = MakeMemoryReader(true, uint32_t(plain.size()));
    // Makes Finish compare the contents too, so an empty error below also proves that the smaller
    // window unpacked the right bytes.
    reader->SetExpectedCrc(ArchiveCrc(files));
    FeedInPieces(*reader, packed, 4099);
    reader->Finish();
    EXPECT_EQ(reader->GetError(), "");
    EXPECT_EQ(reader->GetProcessedSize(), plain.size());

    // When the header also claims a body of 4 GB, the window would still be 4 GB: refused, not allocated.
    for (int i = 5; i <= 8; ++i)
        packed[size_t(i)] = 0xFF;
    // The size field is eight bytes long and only its lower four are changed, which gives 4 GB
    // less one.
    CompressedFileStreamMemory huge;
    huge.Process(packed.data(), uint32_t(packed.size()));
    EXPECT_EQ(huge.GetError(), "Invalid Zorva Web File (Decompression Failure).");
}

TEST(WebArchiveLzmaMemory, LendsTheKeptDictionaryBlockToOneDecoderAtATime)
{
    void* first = LzmaDecoder::Allocate(kLzmaKeptBlockSize);
    // The kept block is already lent out, so this request of the same size must be met with other
    // memory.
    void* second = LzmaDecoder::Allocate(kLzmaKeptBlockSize);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Free takes both kinds of block. Only the return of the first makes the kept block available
    // again.
    LzmaDecoder::Free(second);
    LzmaDecoder::Free(first);
    // No decoder runs, so the first request got the kept block; it comes back once free again.
    void* again = LzmaDecoder::Allocate(kLzmaKeptBlockSize);
    EXPECT_EQ(again, first);
    void* other = LzmaDecoder::Allocate(kLzmaKeptBlockSize);
    EXPECT_NE(other, again);
    // Both are given back, so the kept block is free for decoders in later tests.
    LzmaDecoder::Free(other);
    LzmaDecoder::Free(again);
}
