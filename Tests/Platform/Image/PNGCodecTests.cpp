// The libpng driver on its own: the two channel orders, rows placed by the caller in either direction,
// a caller that refuses the size, files that end early or are no PNG, rows encoded from the last one up, and
// rows written without filters.

#include "Platform/Image/PNGCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{
// Sends small RGBA pictures through the PNG encoder and decoder and compares the bytes that come
// back. Encoding collects the file in a byte vector through an append callback; decoding writes
// into a Placement, whose callback is told the size, says where the rows go and may refuse. The
// failure tests reuse the same two callbacks. The filter test also takes the file apart and
// inflates it with zlib, because decoded pixels alone would not show how the rows were stored.
void AppendTo(void* sink, const uint8_t* bytes, size_t count)
{
    // The sink must be the vector set as the request's sink, since the void pointer carries no
    // type. Appending at the end keeps the file in order if it arrives in several pieces.
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(sink);
    out->insert(out->end(), bytes, bytes + count);
}

// A 2 x 3 RGBA file whose pixel (x, row) is (x, row, 100, 200 + x), rows from firstRow with the stride.
std::vector<uint8_t> EncodeRows(const uint8_t* firstRow, ptrdiff_t stride, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> file;
    pngcodec::EncodeRequest request;
    request.width = width;
    request.height = height;
    request.alpha = true;
    // This is the row that comes first in the file, not the lowest address: with a negative stride
    // it has to point at the last row in memory.
    request.firstRow = firstRow;
    request.rowStride = stride;
    request.append = &AppendTo;
    request.sink = &file;
    // EXPECT and not ASSERT, because ASSERT needs a void function. After a failure the caller
    // still gets whatever was appended.
    EXPECT_TRUE(pngcodec::EncodePNG(request));
    return file;
}

// Where a decode puts its rows and what size it was told. A test sets bottomUp and refuse
// beforehand, Place fills in the rest, and the object must outlive the decode that points to it.
struct Placement
{
    std::vector<uint8_t> pixels;
    bool bottomUp = false;
    bool refuse = false;
    uint32_t width = 0, height = 0;
};

uint8_t* Place(void* user, uint32_t width, uint32_t height, ptrdiff_t* stride)
{
    Placement* p = static_cast<Placement*>(user);
    // Stored before the refusal, so a test can tell a refused size from a callback that was not
    // reached.
    p->width = width;
    p->height = height;
    if (p->refuse)
        return nullptr;
    // 0xEE is 238, a value neither test picture contains, so a byte the decoder left unwritten
    // fails the comparison.
    p->pixels.assign(static_cast<size_t>(width) * height * 4, 0xEE);
    const ptrdiff_t row = static_cast<ptrdiff_t>(width) * 4;
    *stride = p->bottomUp ? -row : row;
    // Returns the address of the picture's top row. For 2 x 3 bottom up that is offset 16 with
    // stride -8, so the next rows land at 8 and 0.
    return p->pixels.data() + (p->bottomUp ? (height - 1) * row : 0);
}

std::vector<uint8_t> MakePixels()
{
    // Column and row sit in channels of their own, so swapped rows, columns or channels change a
    // compared byte. Rows are packed, 2 x 4 = 8 bytes, which is the stride the tests pass.
    std::vector<uint8_t> rgba;
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 2; ++x)
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(x), static_cast<uint8_t>(row), 100, static_cast<uint8_t>(200 + x)});
    return rgba;
}

TEST(PNGCodec, DecodesInEitherChannelOrderIntoRowsPlacedEitherWay)
{
    const std::vector<uint8_t> rgba = MakePixels();
    const std::vector<uint8_t> file = EncodeRows(rgba.data(), 8, 2, 3);
    struct Case
    {
        pngcodec::PixelOrder order;
        bool bottomUp;
    };
    for (const Case& c : {Case{pngcodec::PixelOrder::kRGBA, false}, Case{pngcodec::PixelOrder::kARGB, false},
                          Case{pngcodec::PixelOrder::kRGBA, true}, Case{pngcodec::PixelOrder::kARGB, true}})
    {
        Placement placement;
        placement.bottomUp = c.bottomUp;
        pngcodec::DecodeRequest request;
        request.order = c.order;
        request.placeRows = &Place;
        request.user = &placement;
        // ASSERT, because the loops below index pixels that may not be there after a failed
        // decode.
        ASSERT_TRUE(pngcodec::DecodePNG(file.data(), file.size(), request));
        EXPECT_EQ(placement.width, 2u);
        EXPECT_EQ(placement.height, 3u);
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 2; ++x)
            {
                // Bottom up, picture row 0 is stored as row 2 and row 2 as row 0.
                const int stored = c.bottomUp ? 2 - row : row;
                const uint8_t* got = &placement.pixels[static_cast<size_t>(stored * 2 + x) * 4];
                const uint8_t* want = &rgba[static_cast<size_t>(row * 2 + x) * 4];
                // ARGB puts alpha in byte 0 and moves the colours up by one, so red is looked for
                // in byte 1.
                const bool argb = c.order == pngcodec::PixelOrder::kARGB;
                EXPECT_EQ(got[argb ? 0 : 3], want[3]);
                EXPECT_EQ(got[argb ? 1 : 0], want[0]);
                EXPECT_EQ(got[argb ? 2 : 1], want[1]);
                EXPECT_EQ(got[argb ? 3 : 2], want[2]);
            }
    }
}

TEST(PNGCodec, RefusedSizesShortFilesAndOtherBytesFail)
{
    const std::vector<uint8_t> rgba = MakePixels();
    const std::vector<uint8_t> file = EncodeRows(rgba.data(), 8, 2, 3);
    Placement refusing;
    refusing.refuse = true;
    pngcodec::DecodeRequest request;
    request.placeRows = &Place;
    request.user = &refusing;
    EXPECT_FALSE(pngcodec::DecodePNG(file.data(), file.size(), request));
    EXPECT_EQ(refusing.width, 2u); // asked, then nothing read

    Placement placement;
    request.user = &placement;
    // A PNG ends with a 12-byte IEND chunk, so losing 16 bytes also takes the checksum of the
    // chunk before it.
    const std::vector<uint8_t> cut(file.begin(), file.end() - 16);
    EXPECT_FALSE(pngcodec::DecodePNG(cut.data(), cut.size(), request));
    // 16 bytes with the terminator, longer than the 8-byte signature, so it is the content that
    // gets it refused and not the length.
    const uint8_t text[] = "no picture here";
    EXPECT_FALSE(pngcodec::DecodePNG(text, sizeof(text), request));
    EXPECT_FALSE(pngcodec::DecodePNG(nullptr, 0, request));
    EXPECT_TRUE(pngcodec::HasPNGSignature(file.data(), 8));
    EXPECT_FALSE(pngcodec::HasPNGSignature(file.data(), 7));
    EXPECT_FALSE(pngcodec::HasPNGSignature(text, sizeof(text)));
}

TEST(PNGCodec, ANegativeStrideEncodesTheLastRowFirstAndEmptyRequestsFail)
{
    const std::vector<uint8_t> rgba = MakePixels();
    // Starts at offset 16, the source's row 2, and steps back 8 bytes a row.
    const std::vector<uint8_t> flipped = EncodeRows(rgba.data() + 2 * 8, -8, 2, 3);
    Placement placement;
    pngcodec::DecodeRequest request;
    request.placeRows = &Place;
    request.user = &placement;
    ASSERT_TRUE(pngcodec::DecodePNG(flipped.data(), flipped.size(), request));
    EXPECT_EQ(placement.pixels[1], 2); // the file's top row is the source's row 2
    EXPECT_EQ(placement.pixels[2 * 8 + 1], 0);

    std::vector<uint8_t> out;
    pngcodec::EncodeRequest empty;
    empty.append = &AppendTo;
    empty.sink = &out;
    EXPECT_FALSE(pngcodec::EncodePNG(empty));
    empty.width = empty.height = 1;
    EXPECT_FALSE(pngcodec::EncodePNG(empty)); // no rows
    // Both refusals have to come before anything is appended.
    EXPECT_TRUE(out.empty());
}

// The inflated image data of a file: its IDAT chunks' bytes, inflated (each row is its filter byte, then
// the row's filtered bytes).
std::vector<uint8_t> InflatedImageData(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> deflated;
    // Chunks follow the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and 4 of
    // checksum, hence 12 bytes besides the data.
    for (size_t at = 8; at + 12 <= file.size();)
    {
        const size_t length = (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) |
                              size_t{file[at + 3]};
        // One zlib stream may be split over several IDAT chunks, so their data is joined before
        // inflating.
        if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0)
            deflated.insert(deflated.end(), file.begin() + static_cast<ptrdiff_t>(at + 8),
                            file.begin() + static_cast<ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    // Room for 65536 bytes; the test's picture needs 16 x 129 = 2064. uncompress fails when the
    // room is too small, and otherwise sets size to the real count.
    std::vector<uint8_t> inflated(1 << 16);
    uLongf size = static_cast<uLongf>(inflated.size());
    EXPECT_EQ(uncompress(inflated.data(), &size, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK);
    inflated.resize(size);
    return inflated;
}

TEST(PNGCodec, UnfilteredRowsStoreEveryRowAsItIsAndDecodeToTheSamePixels)
{
    // A gradient in both directions, which the library's own choice stores with filters.
    constexpr uint32_t kWidth = 32;
    constexpr uint32_t kHeight = 16;
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                                     static_cast<uint8_t>(x * 3 + y * 5), 255});
    for (const bool unfiltered : {false, true})
    {
        SCOPED_TRACE(unfiltered ? "unfiltered" : "the library's filters");
        std::vector<uint8_t> file;
        pngcodec::EncodeRequest request;
        request.width = kWidth;
        request.height = kHeight;
        request.unfiltered = unfiltered;
        request.compressionLevel = unfiltered ? 9 : -1;
        request.firstRow = rgba.data();
        request.rowStride = kWidth * 4;
        request.append = &AppendTo;
        request.sink = &file;
        ASSERT_TRUE(pngcodec::EncodePNG(request));

        const std::vector<uint8_t> data = InflatedImageData(file);
        ASSERT_EQ(data.size(), kHeight * (kWidth * 4 + 1));
        int filteredRows = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
        {
            const uint8_t* row = data.data() + y * (kWidth * 4 + 1);
            // Filter type 0 means the row is stored as it is, so its bytes must equal the
            // source's.
            if (row[0] != 0)
                ++filteredRows;
            else
                EXPECT_EQ(std::memcmp(row + 1, rgba.data() + y * kWidth * 4, kWidth * 4), 0) << "row " << y;
        }
        // The run with the library's filters proves that this picture does get filtered; without
        // it, a count of zero in the unfiltered run would show little.
        if (unfiltered)
            EXPECT_EQ(filteredRows, 0);
        else
            EXPECT_GT(filteredRows, 0);

        Placement placement;
        pngcodec::DecodeRequest decode;
        decode.placeRows = &Place;
        decode.user = &placement;
        ASSERT_TRUE(pngcodec::DecodePNG(file.data(), file.size(), decode));
        EXPECT_EQ(placement.pixels, rgba);
    }
}
} // namespace
