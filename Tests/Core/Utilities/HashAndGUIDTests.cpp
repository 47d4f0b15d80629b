/*
 * Checks the checksum and hash functions and the GUID text form against fixed expected values,
 * with zlib as a second reference for CRC32. The CRC tests take the same bytes through the
 * one-shot call, through the begin, update and end sequence, and through combining two finished
 * CRCs; all routes must agree. The hash tests pin results for given seeds, and also check that the
 * address of the input does not matter. The GUID tests fix the digit order of the text and the
 * bits that mark a random GUID. Each test builds its own input, so they can run in any order.
 */
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/MurmurHash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(CRC32, MatchesZlibAndCanBeFedInPieces)
{
    // The expected CRC is stored beside the bytes, so both the one-shot call and the byte-by-byte
    // route are held to the same constant.
    struct Case
    {
        std::string bytes;
        uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x0u},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"\xc3\xa9t\xc3\xa9", 0x44D16CD4u}, // UTF-8 bytes above 0x7f
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeCRC32(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes;
        // The value between CRC32Begin and CRC32End is a running state and not yet a CRC. Only the
        // result of CRC32End can be compared with a one-shot result.
        uint32_t crc = CRC32Begin();
        for (char byte : c.bytes)
            crc = CRC32Update(crc, &byte, 1);
        EXPECT_EQ(CRC32End(crc), c.crc) << c.bytes;
    }
    // These are entries of the reflected CRC-32 table that zlib also uses. Index 255 is the last
    // one in a table with one entry per byte value.
    EXPECT_EQ(GetCRC32TableEntry(1), 0x77073096u);
    EXPECT_EQ(GetCRC32TableEntry(255), 0x2D02EF8Du);
}

// Long blocks take the wide path (many bytes a step); every length around its block sizes, at odd offsets,
// and a long block fed in uneven pieces must give zlib's CRC.
TEST(CRC32, LongAndUnalignedBlocksMatchZlib)
{
    // The shift binds tighter than the or, so the size is 1048576 + 77 = 1048653 bytes. The odd
    // remainder leaves a tail after the wide steps.
    std::vector<unsigned char> bytes(1 << 20 | 77);
    uint32_t seed = 12345u;
    for (unsigned char& byte : bytes)
    {
        // A linear congruential generator with a fixed seed gives the same bytes on every run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    const auto zlibCRC = [&](size_t offset, size_t size)
    { return static_cast<uint32_t>(crc32_z(0, bytes.data() + offset, size)); };
    // ASSERT stops at the first mismatch, which keeps one broken length from printing thousands of
    // failures across the 5 * 601 combinations.
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{3}, size_t{7}, size_t{15}})
        for (size_t size = 0; size <= 600; ++size)
            ASSERT_EQ(ComputeCRC32(bytes.data() + offset, size), zlibCRC(offset, size))
                << "offset " << offset << ", " << size << " bytes";
    EXPECT_EQ(ComputeCRC32(bytes.data(), bytes.size()), zlibCRC(0, bytes.size()));
    uint32_t crc = CRC32Begin();
    // The pieces are 1, 4, 13, 40 and so on, starting at 0, 1, 5, 18. The position advances by the
    // old step before the step grows. The last piece starts at 398574 and is cut from 797161 to
    // the 650079 bytes that remain.
    for (size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 + 1)
        crc = CRC32Update(crc, bytes.data() + at, std::min(step, bytes.size() - at));
    EXPECT_EQ(CRC32End(crc), zlibCRC(0, bytes.size()));
}

TEST(CRC32, CombinedPiecesGiveTheWholeBlocksCRC)
{
    const std::string bytes = "123456789";
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
    {
        const uint32_t first = ComputeCRC32(bytes.data(), cut);
        const uint32_t second = ComputeCRC32(bytes.data() + cut, bytes.size() - cut);
        // The third argument is the length of the second piece. At cuts 0 and 9 one piece is empty
        // with CRC 0, and the result must be the other piece's CRC unchanged.
        EXPECT_EQ(CombineCRC32(first, second, bytes.size() - cut), 0xCBF43926u) << "cut at " << cut;
    }
}

TEST(MurmurHash, Hash2MatchesKnownValues)
{
    struct Case
    {
        std::string bytes;
        uint32_t seed;
        uint32_t hash;
    };
    // The lengths cover no input, a tail alone, and blocks with a tail: 13 bytes are three 4-byte
    // blocks and one byte.
    const Case cases[] = {
        {"", 0, 0x0u},
        {"a", 0, 0x92685f5eu},
        {"abc", 0x9747b28c, 0x1c94221bu},
        {"Hello, world!", 0xd00dd00d, 0x7c7f0c19u},
        {"\xff\x80\x7f", 1, 0x516754a8u}, // tail bytes above 0x7f must not sign-extend
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeMurmurHash2(c.bytes.data(), c.bytes.size(), c.seed), c.hash) << c.bytes;
}

TEST(MurmurHash, Hash64MatchesKnownValues)
{
    struct Case
    {
        std::string bytes;
        uint64_t seed;
        uint64_t hash;
    };
    // Eight bytes fill one block exactly, 13 leave a tail of five and 9 a tail of one. The seed
    // with a set upper half would give another hash if it were cut to 32 bits.
    const Case cases[] = {
        {"", 0, 0x0ull},
        {"a", 0, 0x071717d2d36b6b11ull},
        {"abcdefgh", 1, 0xf65afeaec8664640ull},
        {"Hello, world!", (0xdeadbeefull << 32) | 409413374ull, 0xf76d63104b6c7d50ull},
        {std::string("\xff\xfe\x80\x01\x02\x03\x04\x05\x06", 9), 7, 0x2b04abf5bd3155e1ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeMurmurHash64(c.bytes.data(), c.bytes.size(), c.seed), c.hash) << c.bytes;
}

TEST(MurmurHash, UnalignedInputHashesLikeAligned)
{
    alignas(8) char buffer[40] = {};
    const char text[] = "0123456789abcdefghijklmnopq";
    memcpy(buffer, text, sizeof(text) - 1);
    const uint32_t aligned32 = ComputeMurmurHash2(buffer, sizeof(text) - 1, 5);
    const uint64_t aligned64 = ComputeMurmurHash64(buffer, sizeof(text) - 1, 5);
    // The source range 0 to 27 and the target range 3 to 30 overlap, so this has to be memmove.
    // The 40-byte buffer has room for the shifted text.
    memmove(buffer + 3, buffer, sizeof(text) - 1);
    EXPECT_EQ(ComputeMurmurHash2(buffer + 3, sizeof(text) - 1, 5), aligned32);
    EXPECT_EQ(ComputeMurmurHash64(buffer + 3, sizeof(text) - 1, 5), aligned64);
}

// The word 0x12345678 is written as "87654321" and 0x0000000f as "f0000000", so the text is not
// the usual hexadecimal reading of the words.
TEST(GUID, TextPutsEachWordsLowNibbleFirst)
{
    ZorvaGUID guid;
    guid.data[0] = 0x12345678u;
    guid.data[1] = 0x9abcdef0u;
    guid.data[2] = 0x0000000fu;
    guid.data[3] = 0xf0000000u;
    EXPECT_EQ(GUIDToString(guid), "876543210fedcba9f00000000000000f");
    EXPECT_EQ(GUIDToString(ZorvaGUID()), std::string(32, '0').c_str());
}

TEST(GUID, CreatedGUIDsAreRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const ZorvaGUID guid = CreateGUID();
        uint8_t bytes[16];
        // The version and variant are checked at byte positions in memory, not at bit positions of
        // the 32-bit words.
        memcpy(bytes, guid.data, sizeof(bytes));
        EXPECT_EQ(bytes[6] >> 4, 4);      // version
        EXPECT_EQ(bytes[8] & 0xC0, 0x80); // variant
        EXPECT_FALSE(guid.IsZero());
        seen.insert(std::string(GUIDToString(guid).c_str()));
    }
    // The set drops duplicates, so 64 entries mean that no two GUIDs were equal.
    EXPECT_EQ(seen.size(), 64u);
}
} // namespace
