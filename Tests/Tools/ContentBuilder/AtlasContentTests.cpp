// The atlas tool's packing: every image lands on a power-of-two texture with its gap, transparent margins are
// trimmed into the record's padding (never across nine-slice borders), the pixels are copied unchanged, PNG
// files become images, and malformed images are refused with the reason. The game's interface atlas packs
// its two sets at one and two pixels per unit.

#include "Tests/Graphics/ImageFileTestSupport.h"
#include "Tools/ContentBuilder/AtlasContent.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Strict comparisons on both axes, so rectangles exactly the gap apart do not overlap. With a at x
// 2, 10 wide, and a gap of 2, b clears it from x 14 on, because 14 < 2 + 10 + 2 is false. Swapping
// a and b gives the same answer.
bool Overlap(const AtlasRecord& a, const AtlasRecord& b, int gap)
{
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

// A width × height image, transparent, with an opaque block of colour inside the given margins.
AtlasImage Framed(const char* name, int width, int height, int left, int top, int right, int bottom)
{
    AtlasImage image = AtlasImage::Filled(name, width, height, 0);
    for (int y = top; y < height - bottom; ++y)
        for (int x = left; x < width - right; ++x)
        {
            uint8_t* p = image.At(x, y);
            // Red and green encode the source column and row, so a test can tell which source
            // pixel landed where. The product fits a byte up to coordinate 15; the widest image
            // here is 12, giving at most 11 * 16 = 176.
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 77;
            p[3] = 255;
        }
    return image;
}

// The four images hold 60 + 60 + 49 + 1 = 170 pixels and differ in shape, so the packer has to
// place them around each other rather than in an even grid.
TEST(AtlasContentTest, ImagesPackWithTheirGapOntoThePowerOfTwoTextureOfLeastArea)
{
    AtlasDescription d;
    d.name = "Test";
    d.gap = 2;
    d.images = {AtlasImage::Filled("A", 10, 6, 0xFF0000FFu), AtlasImage::Filled("B", 5, 12, 0x00FF00FFu),
                AtlasImage::Filled("C", 7, 7, 0x0000FFFFu), AtlasImage::Filled("D", 1, 1, 0xFFFFFFFFu)};
    AtlasPacking p;
    core::string error;
    // The checks below index the records by image, so a failed packing ends the test here, as does
    // a wrong record count on the next line.
    ASSERT_TRUE(PackAtlas(d, &p, &error)) << error.c_str();
    ASSERT_EQ(p.records.size(), 4u);
    // A power of two has a single bit set, so clearing its lowest bit leaves zero: 32 & 31 is 0,
    // while 48 & 47 is 32.
    EXPECT_EQ(p.width & (p.width - 1), 0);
    EXPECT_EQ(p.height & (p.height - 1), 0);
    // The bound is on area, not shape: 64 x 16 would pass as well as 32 x 32.
    EXPECT_LE(p.width * p.height, 32 * 32);
    for (size_t i = 0; i < p.records.size(); ++i)
    {
        const AtlasRecord& r = p.records[i];
        EXPECT_EQ(r.name, d.images[i].name) << "records keep the order of the images";
        EXPECT_EQ(r.width, d.images[i].width);
        EXPECT_EQ(r.height, d.images[i].height);
        // The gap is also kept between an image and the texture's edges, on all four sides.
        EXPECT_GE(r.x, d.gap);
        EXPECT_GE(r.y, d.gap);
        EXPECT_LE(r.x + r.width + d.gap, p.width);
        EXPECT_LE(r.y + r.height + d.gap, p.height);
        // Starting from the earlier records only compares each pair once, which is enough because
        // Overlap is symmetric.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(r, p.records[j], d.gap)) << r.name << " and " << p.records[j].name;
        // Every pixel of the image, at its place; the gap around it stays transparent.
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                ASSERT_EQ(std::vector<uint8_t>(p.At(r.x + x, r.y + y), p.At(r.x + x, r.y + y) + 4),
                          std::vector<uint8_t>(d.images[i].At(x, y), d.images[i].At(x, y) + 4));
        // Samples the alpha of the pixel just left of the image's top-left corner. With a gap of
        // 2, that pixel lies inside the texture and belongs to no image.
        EXPECT_EQ(p.At(r.x - 1, r.y)[3], 0);
    }
}

TEST(AtlasContentTest, TransparentMarginsBecomePaddingButSlicedImagesKeepTheirSize)
{
    AtlasDescription d;
    d.name = "Trim";
    AtlasImage sliced = Framed("Sliced", 9, 9, 1, 1, 1, 1);
    // The sliced image has a transparent margin of one pixel on every side, which would be trimmed
    // but for these borders. The borders take 3 + 3 of its 9 pixels, so they fit.
    sliced.sliceLeft = sliced.sliceRight = sliced.sliceTop = sliced.sliceBottom = 3;
    d.images = {Framed("Icon", 12, 10, 2, 1, 3, 4), sliced, AtlasImage::Filled("Empty", 3, 2, 0)};
    AtlasPacking p;
    ASSERT_TRUE(PackAtlas(d, &p, nullptr));
    const AtlasRecord& icon = p.records[0];
    // 12 - 2 - 3 = 7 columns and 10 - 1 - 4 = 5 rows remain once the margins are cut.
    EXPECT_EQ(icon.width, 7);
    EXPECT_EQ(icon.height, 5);
    EXPECT_EQ(std::vector<int>({icon.padLeft, icon.padTop, icon.padRight, icon.padBottom}),
              std::vector<int>({2, 1, 3, 4}));
    // Framed stores x * 16 in red, so 32 proves that source column 2 became the record's first
    // column.
    EXPECT_EQ(p.At(icon.x, icon.y)[0], 2 * 16) << "the first opaque pixel is the record's top-left";
    const AtlasRecord& s = p.records[1];
    EXPECT_EQ(std::vector<int>({s.width, s.height, s.padLeft, s.padTop, s.sliceLeft, s.sliceBottom}),
              std::vector<int>({9, 9, 0, 0, 3, 3}));
    const AtlasRecord& empty = p.records[2];
    EXPECT_EQ(empty.width * empty.height, 1) << "a wholly transparent image keeps one pixel";
    // Padding plus the one kept pixel must add up to the original width of 3, so the untrimmed
    // size can still be recovered.
    EXPECT_EQ(empty.padLeft + empty.padRight + 1, 3);

    d.trim = false;
    // Packs into the same AtlasPacking, so old records must be replaced, not appended to. The
    // references taken above point into p.records and must not be used after this call.
    ASSERT_TRUE(PackAtlas(d, &p, nullptr));
    EXPECT_EQ(p.records[0].width, 12);
    EXPECT_EQ(p.records[0].padLeft, 0);
}

TEST(AtlasContentTest, MalformedImagesAndOversizedSetsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        std::vector<AtlasImage> images;
        int maxSize;
        // Only a fragment of the expected message, so its wording can change around it.
        const char* reason;
    };
    AtlasImage wideSlices = AtlasImage::Filled("Wide", 4, 4, 0xFFFFFFFFu);
    // Borders of 3 + 3 = 6 exceed the width of 4. This is set before the table is built, because
    // the table copies the image.
    wideSlices.sliceLeft = wideSlices.sliceRight = 3;
    AtlasImage short_ = AtlasImage::Filled("Short", 4, 4, 0xFFFFFFFFu);
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes; 8 cover just two pixels.
    short_.rgba.resize(8);
    const Case cases[] = {
        {"repeated name", {AtlasImage::Filled("X", 2, 2, 0), AtlasImage::Filled("X", 2, 2, 0)}, 4096, "repeated"},
        {"empty name", {AtlasImage::Filled("", 2, 2, 0)}, 4096, "empty"},
        {"slices", {wideSlices}, 4096, "slices"},
        {"pixels", {short_}, 4096, "no pixels"},
        {"too big", {AtlasImage::Filled("Big", 40, 40, 0xFFFFFFFFu)}, 32, "do not fit"},
    };
    for (const Case& c : cases)
    {
        AtlasDescription d;
        d.name = "Bad";
        d.images = c.images;
        d.maxSize = c.maxSize;
        AtlasPacking p;
        core::string error;
        EXPECT_FALSE(PackAtlas(d, &p, &error)) << c.what;
        EXPECT_NE(std::string(error.c_str()).find(c.reason), std::string::npos) << c.what << ": " << error.c_str();
    }
}

TEST(AtlasContentTest, APNGFileBecomesAnImageWithTheTopRowFirst)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorva-atlas-content";
    std::filesystem::create_directories(folder);
    imagefiles::PNGSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colorType = PNG_COLOR_TYPE_RGBA;
    // Two rows of 3 pixels at 4 bytes each, 12 bytes per row, all transparent until set below.
    std::vector<std::vector<uint8_t>> rows(2, std::vector<uint8_t>(12, 0));
    rows[0][0] = 200; // top-left red, opaque
    rows[0][3] = 255;
    // Byte 10 is 2 * 4 + 2, the blue channel of the third pixel.
    rows[1][10] = 90; // bottom-right blue, half transparent
    rows[1][11] = 128;
    const std::vector<uint8_t> bytes = imagefiles::WritePNG(spec, rows);
    const std::string path = (folder / "icon.png").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    {
        // The inner scope ends the session, and the image before it, ahead of the folder's
        // removal.
        ContentSession session;
        AtlasImage image;
        core::string error;
        ASSERT_TRUE(LoadAtlasImage(session, path.c_str(), "Icon", &image, &error)) << error.c_str();
        EXPECT_EQ(image.name, "Icon");
        // The sizes are asserted because the pixel reads below depend on them.
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(std::vector<uint8_t>(image.At(0, 0), image.At(0, 0) + 4), std::vector<uint8_t>({200, 0, 0, 255}));
        EXPECT_EQ(std::vector<uint8_t>(image.At(2, 1), image.At(2, 1) + 4), std::vector<uint8_t>({0, 0, 90, 128}));
        EXPECT_FALSE(LoadAtlasImage(session, (folder / "missing.png").string().c_str(), "Gone", &image, &error));
    }
    std::filesystem::remove_all(folder);
}

TEST(AtlasContentTest, TheInterfaceAtlasHasAWhiteSquareAndANineSliceFrameInTwoSets)
{
    for (const bool high : {false, true})
    {
        const AtlasDescription d = InterfaceAtlasDescription(high);
        const int scale = high ? 2 : 1;
        AtlasPacking p;
        ASSERT_TRUE(PackAtlas(d, &p, nullptr));
        // The high set doubles the pixels and halves the scale to 0.5, so the two cancel out.
        EXPECT_FLOAT_EQ(d.pixelScale, 1.0f / static_cast<float>(scale));
        ASSERT_EQ(p.records.size(), 2u);
        EXPECT_EQ(p.records[0].name, kInterfaceWhiteSprite);
        EXPECT_EQ(p.records[0].width, 4 * scale);
        EXPECT_EQ(p.At(p.records[0].x, p.records[0].y)[0], 255);
        const AtlasRecord& frame = p.records[1];
        EXPECT_EQ(frame.name, kInterfaceFrameSprite);
        EXPECT_EQ(frame.width, kInterfaceFrameSize * scale);
        EXPECT_EQ(frame.sliceLeft, kInterfaceFrameBorder * scale);
        EXPECT_EQ(frame.sliceTop, kInterfaceFrameBorder * scale);
        // Widgets see the same size in both sets: pixels times the pixel scale.
        EXPECT_FLOAT_EQ(static_cast<float>(frame.sliceLeft) * d.pixelScale, static_cast<float>(kInterfaceFrameBorder));
    }
}
} // namespace
