// The slope world's generated art as plain pixels: every image is a shape (opaque inside, clear around it), the
// cloud's middle is pure white, each placed object has a cell of its own in the object sheet that is painted,
// the coin reads gold and the rock grey, and the skier's spinning row is its first frame turned.

#include "Tools/ContentBuilder/WorldArtContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace
{
// The share of the rectangle's pixels that are more than half opaque.
double Covered(const AtlasImage& image, int left, int top, int width, int height)
{
    int covered = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            covered += image.At(x, y)[3] > 127 ? 1 : 0;
    return static_cast<double>(covered) / (width * height);
}
} // namespace

TEST(WorldArtContentTest, EveryImageIsAShapeOfItsSize)
{
    const struct
    {
        WorldArtImage image;
        int width, height;
    } cases[] = {
        {WorldArtImage::Cloud, 128, 64},         {WorldArtImage::FarHill, 128, 128},
        {WorldArtImage::DistantPine, 128, 1024}, {WorldArtImage::SkierSheet, 128, 64},
        {WorldArtImage::SnowballSheet, 128, 64}, {WorldArtImage::JellySheet, 128, 64},
        {WorldArtImage::WingSheet, 128, 64},     {WorldArtImage::SledSheet, 128, 64},
        {WorldArtImage::SerpentSheet, 128, 64},  {WorldArtImage::WolfSheet, 128, 64},
        {WorldArtImage::PenguinSheet, 128, 64},  {WorldArtImage::DucklingSheet, 128, 64},
        {WorldArtImage::DuckSheet, 128, 64},     {WorldArtImage::BirdSheet, 128, 64},
        {WorldArtImage::OwlSheet, 128, 64},      {WorldArtImage::WorldObjectSheet, 512, 512},
        {WorldArtImage::SkierPoses, 512, 512},   {WorldArtImage::AvalancheHead, 256, 256},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.image));
        const AtlasImage image = PaintWorldArtImage(c.image);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.rgba.size(), static_cast<size_t>(c.width * c.height * 4));
        const double covered = Covered(image, 0, 0, image.width, image.height);
        EXPECT_GT(covered, 0.05) << "something is painted";
        EXPECT_LT(covered, 0.95) << "it is a shape, not a filled rectangle";
        EXPECT_EQ(image.At(0, 0)[3], 0) << "the top left corner is clear";
    }
    // The bounce pad's mat and the pursuit band are stretched over their meshes: opaque all over; the pad's rim
    // is red and its mat blue.
    const AtlasImage pad = PaintWorldArtImage(WorldArtImage::BouncePad);
    ASSERT_EQ(pad.width, 64);
    ASSERT_EQ(pad.height, 16);
    EXPECT_EQ(Covered(pad, 0, 0, pad.width, pad.height), 1.0);
    EXPECT_GT(pad.At(10, 1)[0], pad.At(10, 1)[2]);
    EXPECT_GT(pad.At(10, 12)[2], pad.At(10, 12)[0]);
    const AtlasImage band = PaintWorldArtImage(WorldArtImage::AvalancheBand);
    ASSERT_EQ(band.width, 256);
    ASSERT_EQ(band.height, 64);
    EXPECT_EQ(Covered(band, 0, 0, band.width, band.height), 1.0);
}

TEST(WorldArtContentTest, TheCloudIsWhiteInTheMiddleAndSoftAtItsEdge)
{
    const AtlasImage cloud = PaintWorldArtImage(WorldArtImage::Cloud);
    for (const auto& [x, y] : {std::pair{64, 32}, std::pair{63, 31}, std::pair{50, 30}})
    {
        const uint8_t* p = cloud.At(x, y);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[2], 255);
        EXPECT_EQ(p[3], 255);
    }
    // Along a row through the middle the alpha rises from clear through partial cover to opaque.
    bool partial = false;
    for (int x = 0; x < 64; ++x)
        partial = partial || (cloud.At(x, 36)[3] > 0 && cloud.At(x, 36)[3] < 255);
    EXPECT_TRUE(partial);
}

TEST(WorldArtContentTest, EachPlacedObjectHasAPaintedCellOfItsOwn)
{
    const AtlasImage sheet = PaintWorldArtImage(WorldArtImage::WorldObjectSheet);
    std::set<std::pair<int, int>> cells;
    std::set<std::string> prefabs;
    for (const WorldArtPlacement& placement : GetWorldArtPlacements())
    {
        SCOPED_TRACE(placement.prefab);
        EXPECT_TRUE(prefabs.insert(placement.prefab).second) << "one look per prefab";
        EXPECT_TRUE(cells.insert({placement.column, placement.row}).second) << "a cell of its own";
        ASSERT_GE(placement.column, 0);
        ASSERT_GE(placement.row, 0);
        ASSERT_LE((placement.column + 1) * kWorldArtCell, kWorldArtSheetWidth);
        ASSERT_LE((placement.row + 1) * kWorldArtCell, kWorldArtSheetHeight);
        EXPECT_GT(placement.width, 0.0f);
        EXPECT_GT(placement.height, 0.0f);
        const double covered = Covered(sheet, placement.column * kWorldArtCell, placement.row * kWorldArtCell,
                                       kWorldArtCell, kWorldArtCell);
        EXPECT_GT(covered, 0.08);
        EXPECT_LT(covered, 0.95);
    }
}

TEST(WorldArtContentTest, TheCoinIsGoldAndTheRockGrey)
{
    const AtlasImage sheet = PaintWorldArtImage(WorldArtImage::WorldObjectSheet);
    const auto cellOf = [](const char* prefab)
    {
        for (const WorldArtPlacement& placement : GetWorldArtPlacements())
            if (std::string(placement.prefab) == prefab)
                return std::pair{placement.column * kWorldArtCell, placement.row * kWorldArtCell};
        return std::pair{-1, -1};
    };
    const auto [coinX, coinY] = cellOf("Coin");
    ASSERT_GE(coinX, 0);
    // Points of the cells' 32-unit drawings, at the sheet's pixels.
    constexpr int k = kWorldArtCell / 32;
    const uint8_t* coin = sheet.At(coinX + 22 * k, coinY + 16 * k);
    EXPECT_EQ(coin[3], 255);
    EXPECT_GT(coin[0], 200);
    EXPECT_GT(coin[1], 150);
    EXPECT_LT(coin[2], 100);
    const auto [rockX, rockY] = cellOf("Rock");
    ASSERT_GE(rockX, 0);
    const uint8_t* rock = sheet.At(rockX + 10 * k, rockY + 26 * k);
    EXPECT_EQ(rock[3], 255);
    EXPECT_LE(std::abs(rock[0] - rock[2]), 16);
    EXPECT_LE(std::abs(rock[1] - rock[2]), 16);
}

TEST(WorldArtContentTest, TheSkiersSpinningRowIsItsFirstFrameTurned)
{
    const AtlasImage skier = PaintWorldArtImage(WorldArtImage::SkierSheet);
    // Frame 0 of the spinning row is the first walking frame as it is; frame 2 is it upside down.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            ASSERT_EQ(0, std::memcmp(skier.At(x, y), skier.At(x, 32 + y), 4)) << x << ", " << y;
            ASSERT_EQ(0, std::memcmp(skier.At(x, y), skier.At(64 + 31 - x, 32 + 31 - y), 4)) << x << ", " << y;
        }
    // The walking frames differ (the skier moves).
    bool differs = false;
    for (int y = 0; y < 32 && !differs; ++y)
        for (int x = 0; x < 32 && !differs; ++x)
            differs = std::memcmp(skier.At(x, y), skier.At(32 + x, y), 4) != 0;
    EXPECT_TRUE(differs);
}

TEST(WorldArtContentTest, TheSkiersSheetHoldsAPoseInEachCellItsClipsUse)
{
    const AtlasImage sheet = PaintWorldArtImage(WorldArtImage::SkierPoses);
    constexpr int kCell = 64;
    // Riding, poling, springing up, flying, tucked, on the belly, getting up, frozen, seated, head first, hanging.
    const std::pair<int, int> poses[] = {{0, 0}, {0, 5}, {1, 1}, {1, 3}, {2, 0}, {2, 4},
                                         {3, 0}, {3, 3}, {4, 4}, {5, 0}, {5, 2}};
    for (const auto& [row, column] : poses)
    {
        SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
        const double covered = Covered(sheet, column * kCell, row * kCell, kCell, kCell);
        EXPECT_GT(covered, 0.08) << "a figure, not a speck";
        EXPECT_LT(covered, 0.9);
        // Inked round: the figure's edge is dark against the clear cell.
        bool ink = false;
        for (int y = row * kCell; y < (row + 1) * kCell && !ink; ++y)
            for (int x = column * kCell; x < (column + 1) * kCell && !ink; ++x)
            {
                const uint8_t* p = sheet.At(x, y);
                ink = p[3] > 200 && p[0] < 60 && p[1] < 60 && p[2] < 90;
            }
        EXPECT_TRUE(ink);
    }
    // Each pose differs from the riding one.
    for (size_t i = 1; i < std::size(poses); ++i)
    {
        int differing = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                differing += std::memcmp(sheet.At(x, y),
                                         sheet.At(poses[i].second * kCell + x, poses[i].first * kCell + y), 4) != 0;
        EXPECT_GT(differing, kCell * kCell / 10) << poses[i].first << ", " << poses[i].second;
    }
}

TEST(WorldArtContentTest, TheDistantPinesStandOnSnowThatReachesFarBelowThem)
{
    // The quad's centre is the scattered position, at the rider's height: the pines rise above it, and below it
    // snow fills the middle half of the width down to the foot, so that no pine hangs over open sky when the
    // slope falls away beneath it.
    const AtlasImage knoll = PaintWorldArtImage(WorldArtImage::DistantPine);
    const int crest = knoll.height / 2;
    EXPECT_GT(Covered(knoll, knoll.width / 2 - 4, crest - 16, 8, 14), 0.3) << "a pine stands on the crest";
    EXPECT_EQ(Covered(knoll, 0, 0, knoll.width, crest - 40), 0.0) << "the sky above the pines is clear";
    EXPECT_EQ(Covered(knoll, knoll.width / 4, crest + 24, knoll.width / 2, knoll.height * 3 / 8 - 24), 1.0);
    const uint8_t* snow = knoll.At(knoll.width / 2, crest + 60);
    EXPECT_GT(snow[2], 200) << "snow, bluish at that distance";
    EXPECT_GT(snow[1], 180);
}
