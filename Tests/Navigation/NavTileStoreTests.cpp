/*
 * Exercises the tile store through its public calls: how setup divides the bits of a reference,
 * how blocks are checked, inserted, looked up and erased, and how whole tile sets are loaded and
 * reloaded. Every test builds its own stores, so the tests can run in any order. Where a test
 * edits a block or follows its ownership, it calls insertTile with flags 0 and its vector stays
 * the owner; AddTile gives the store a copy to own instead. References run through most of it:
 * salt in the high bits, slot below it, polygon index lowest, with the salt moving on at an erase
 * so that old references stop resolving.
 */
#include "Runtime/Navigation/NavTileStore.h"
#include "Tests/Navigation/NavigationTestSupport.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The tile and polygon bits are the smallest counts that can number the given maximum, and the
// salt gets the rest of 32, capped at 31. For 17 tiles and 65 polygons that is 5 and 7 bits,
// leaving 32 - 12 = 20. With 2048 tiles and 4096 polygons only 9 bits would remain, one fewer than
// the accepted row above it, so setup refuses and all three widths stay 0.
TEST(NavMeshSetup, BitLayoutFromTheParameters)
{
    struct Case
    {
        int maxTiles, maxPolys;
        dtStatusWord status;
        int tileBits, polyBits, saltBits;
    };
    const Case cases[] = {
        {1024, 4096, kStatusSuccess, 10, 12, 10}, {2048, 4096, kStatusFailure | kStatusInvalidParam, 0, 0, 0},
        {0, 1, kStatusSuccess, 0, 0, 31},         {16, 64, kStatusSuccess, 4, 6, 22},
        {17, 65, kStatusSuccess, 5, 7, 20},
    };
    for (const Case& c : cases)
    {
        NavMeshPtr mesh(createNavMesh());
        // The change counter reads 1 on a store that has not been set up yet.
        EXPECT_EQ(mesh->changeCounter(), 1u);
        EXPECT_EQ(mesh->setup(TestNavSetup(c.maxTiles, c.maxPolys), 1), c.status) << c.maxTiles;
        EXPECT_EQ(mesh->tileBits(), c.tileBits);
        EXPECT_EQ(mesh->polyBits(), c.polyBits);
        EXPECT_EQ(mesh->saltBits(), c.saltBits);
    }
}

// The hash size is the slot count divided by 4 in whole numbers, raised to the next power of two
// and at least 1. 11 slots give 2 and stay at 2, 12 give 3 and become 4, 36 give 9 and become 16.
// The cases sit on both sides of each step.
TEST(NavMeshSetup, HashSizeFollowsTheSlotCount)
{
    const std::pair<int, int> cases[] = {{1, 1}, {7, 1}, {8, 2}, {11, 2}, {12, 4}, {19, 4}, {20, 8}, {35, 8}, {36, 16}};
    for (const auto& [slots, hashSize] : cases)
    {
        NavMeshPtr mesh(createNavMesh());
        ASSERT_EQ(mesh->setup(TestNavSetup(64, 64), slots), kStatusSuccess);
        EXPECT_EQ(mesh->hashSize(), hashSize) << slots;
    }
}

// Four tiles leave 2 tile bits, which can name slots 0 to 3, so a fifth slot could not be put into
// a reference. That refusal leaves the store unset and a correct setup may follow, but once one
// has succeeded another is refused, even with the same parameters.
TEST(NavMeshSetup, RefusesMoreSlotsThanTheTileBitsNameAndASecondSetup)
{
    NavMeshPtr mesh(createNavMesh());
    EXPECT_EQ(mesh->setup(TestNavSetup(4, 64), 5), kStatusFailure | kStatusInvalidParam);
    EXPECT_EQ(mesh->slotCount(), 0);
    EXPECT_EQ(mesh->setup(TestNavSetup(4, 64), 4), kStatusSuccess);
    EXPECT_EQ(mesh->setup(TestNavSetup(4, 64), 4), kStatusFailure | kStatusInvalidParam);
}

TEST(NavMeshInsert, WrongMagicAndVersionAreRefused)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    std::vector<unsigned char> block = BuildNavFixtureTile(TestTile(0, 0));
    // The block stores its magic with the low byte first, so the first and last of its four bytes
    // are checked here against the byte order in memory.
    EXPECT_EQ(block[0], 0x56);
    EXPECT_EQ(block[3], 0x44);
    HeaderOf(block).magic = 0x444E4157;
    EXPECT_EQ(mesh->insertTile(block.data(), static_cast<int>(block.size()), 0, 0, nullptr),
              kStatusFailure | kStatusWrongMagic);
    // The magic has to be put back first, otherwise the wrong magic would be reported again and
    // the version check would never be reached.
    HeaderOf(block).magic = kNavTileMagic;
    HeaderOf(block).version = 12;
    EXPECT_EQ(mesh->insertTile(block.data(), static_cast<int>(block.size()), 0, 0, nullptr),
              kStatusFailure | kStatusWrongVersion);
    EXPECT_EQ(mesh->tileCount(), 0);
}

// Cell and layer together identify a tile. A second insert for the same pair fails with a bare
// kStatusFailure and no detail bit, and the tile already there is neither replaced nor changed.
TEST(NavMeshInsert, TheSameCellAndLayerTwiceKeepsTheFirst)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef first = AddTile(*mesh, TestTile(1, 2));
    ASSERT_NE(first, 0u);
    NavFixtureTile again = TestTile(1, 2);
    // The wider tile has a different polygon count, so the count of 4 checked below shows that the
    // first tile is still the one in place.
    again.cellsX = 3;
    dtStatusWord status = 0;
    EXPECT_EQ(AddTile(*mesh, again, 0, &status), 0u);
    EXPECT_EQ(status, kStatusFailure);
    EXPECT_EQ(mesh->tileAt(1, 2, 0), mesh->tileOfRef(first));
    EXPECT_EQ(mesh->tileAt(1, 2, 0)->header->polyCount, 4);
    // Another layer of the cell is a tile of its own.
    EXPECT_NE(AddTile(*mesh, TestTile(1, 2, 1)), 0u);
    const dtMeshTile* tiles[4];
    EXPECT_EQ(mesh->tilesInCell(1, 2, tiles, 4), 2);
    EXPECT_EQ(mesh->tileCount(), 2);
}

// A nonzero lastRef asks for an exact slot and salt, so a tile can come back under the reference
// it had before. The slot must be free: when it is taken, the insert fails as out of memory
// although 15 other slots are empty.
TEST(NavMeshInsert, LastRefPicksSlotAndSaltAndRefusesAnOccupiedSlot)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    // encodeRef takes salt, slot and polygon in that order, so this is salt 7 in slot 5.
    const dtPolyRef wanted = mesh->encodeRef(7, 5, 0);
    EXPECT_EQ(AddTile(*mesh, TestTile(0, 0), wanted), wanted);
    EXPECT_EQ(mesh->tileByIndex(5)->salt, 7u);
    dtStatusWord status = 0;
    EXPECT_EQ(AddTile(*mesh, TestTile(1, 0), mesh->encodeRef(3, 5, 0), &status), 0u);
    EXPECT_EQ(status, kStatusFailure | kStatusOutOfMemory);
    // Without lastRef the head of the free list, slot 0, is taken.
    EXPECT_EQ(mesh->decodeSlot(AddTile(*mesh, TestTile(1, 0))), 0u);
}

TEST(NavMeshInsert, NoFreeSlotIsOutOfMemory)
{
    NavMeshPtr mesh = MakeTestNavMesh(1);
    ASSERT_NE(AddTile(*mesh, TestTile(0, 0)), 0u);
    dtStatusWord status = 0;
    EXPECT_EQ(AddTile(*mesh, TestTile(1, 0), 0, &status), 0u);
    EXPECT_EQ(status, kStatusFailure | kStatusOutOfMemory);
}

// Follows one slot through add, erase and add again. The erase raises the salt by one and puts the
// slot back at the head of the free list, so the next tile lands in the same slot with a different
// reference, and polygon references made before the erase no longer match.
TEST(NavMeshErase, StaleReferencesAreRefused)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    const dtPolyRef first = AddTile(*mesh, TestTile(0, 0));
    // A tile reference has polygon index 0 in its low bits, so or-ing in an index gives the
    // reference of that polygon.
    const dtPolyRef poly = first | 2;
    EXPECT_TRUE(mesh->isRefValid(poly));
    ASSERT_EQ(mesh->eraseTile(first, nullptr, nullptr), kStatusSuccess);
    EXPECT_EQ(mesh->eraseTile(first, nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
    const dtPolyRef second = AddTile(*mesh, TestTile(0, 0));
    EXPECT_EQ(mesh->decodeSlot(second), mesh->decodeSlot(first));
    EXPECT_EQ(mesh->decodeSalt(second), mesh->decodeSalt(first) + 1);
    const dtMeshTile* tile = nullptr;
    const dtPolygon* found = nullptr;
    EXPECT_EQ(mesh->resolveRef(poly, &tile, &found), kStatusFailure | kStatusInvalidParam);
    EXPECT_FALSE(mesh->isRefValid(poly));
    EXPECT_EQ(mesh->tileOfRef(poly), nullptr);
    EXPECT_EQ(mesh->eraseTile(first, nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
    EXPECT_EQ(mesh->resolveRef(second | 2, &tile, &found), kStatusSuccess);
    EXPECT_EQ(found, &tile->polys[2]);
    // The tile has polygons 0 to 3. Index 4 still fits the 6 polygon bits, so it takes the check
    // against the tile's own count to refuse it.
    EXPECT_EQ(mesh->resolveRef(second | 4, &tile, &found), kStatusFailure | kStatusInvalidParam);
    // The null reference gives a bare failure, without the invalid-parameter bit that the stale
    // and out-of-range ones carry.
    EXPECT_EQ(mesh->resolveRef(0, &tile, &found), kStatusFailure);
}

// A salt of 0x3FF plus one would be 0x400, which is 0 in 10 bits. In slot 0 with polygon 0 that
// would make the whole reference 0, the value that means no tile, so the salt skips 0 and
// continues at 1.
TEST(NavMeshErase, ASaltWithEveryBitSetStepsToOne)
{
    // 1024 tiles and 4096 polygons leave 10 salt bits.
    NavMeshPtr mesh = MakeTestNavMesh(4, 1024, 4096);
    ASSERT_EQ(mesh->saltBits(), 10);
    // Passing the salt through lastRef reaches the wrap at once, without a thousand rounds of add
    // and erase.
    const dtPolyRef ref = AddTile(*mesh, TestTile(0, 0), mesh->encodeRef(0x3FF, 0, 0));
    ASSERT_EQ(mesh->decodeSalt(ref), 0x3FFu);
    ASSERT_EQ(mesh->eraseTile(ref, nullptr, nullptr), kStatusSuccess);
    EXPECT_EQ(mesh->tileByIndex(0)->salt, 1u);
    const dtPolyRef again = AddTile(*mesh, TestTile(0, 0));
    EXPECT_EQ(mesh->decodeSlot(again), 0u);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(again, mesh->encodeRef(1, 0, 0));
}

TEST(NavMeshErase, EmptySlotsAndForeignReferencesAreInvalid)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    EXPECT_EQ(mesh->eraseTile(0, nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
    // Salt 1 is what an unused slot starts with, so this reference matches slot 3 in slot and
    // salt. It is refused because the slot holds no tile.
    EXPECT_EQ(mesh->eraseTile(mesh->encodeRef(1, 3, 0), nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
    // Salt 0 names no slot.
    dtStatusWord status = 0;
    // The reference itself is not 0, since slot 3 sets bits in it, so the insert does treat it as
    // a request for a slot and must reject the salt.
    EXPECT_EQ(AddTile(*mesh, TestTile(0, 0), mesh->encodeRef(0, 3, 0), &status), 0u);
    EXPECT_EQ(status, kStatusFailure | kStatusInvalidParam);
}

// Ownership decides what eraseTile reports. A block inserted with flags 0 comes back with its
// pointer and size for the caller to release; for a block the store owns, the outputs are null and
// 0, so the caller has nothing to free.
TEST(NavMeshErase, HandsBackABlockTheCallerOwns)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    std::vector<unsigned char> block = BuildNavFixtureTile(TestTile(0, 0));
    dtPolyRef ref = 0;
    ASSERT_EQ(mesh->insertTile(block.data(), static_cast<int>(block.size()), 0, 0, &ref), kStatusSuccess);
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(mesh->eraseTile(ref, &data, &size), kStatusSuccess);
    EXPECT_EQ(data, block.data());
    EXPECT_EQ(size, static_cast<int>(block.size()));
    EXPECT_EQ(mesh->tileCount(), 0);

    const dtPolyRef owned = AddTile(*mesh, TestTile(0, 0));
    // The variables still hold the values of the first erase, so the null and 0 below show that
    // eraseTile overwrites them.
    ASSERT_EQ(mesh->eraseTile(owned, &data, &size), kStatusSuccess);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

// A corruption of a sound block, which the store must refuse with nothing entered.
struct Corruption
{
    // Printed when a check fails, to tell which corruption was at work.
    const char* name;
    // Edits the block in place and may also shorten it.
    std::function<void(std::vector<unsigned char>&)> apply;
};

// Damages one thing at a time in an otherwise sound block and expects the insert to refuse it
// before anything is entered. The fixture carries a bounding-volume tree and an off-mesh
// connection so that those records exist to be damaged.
TEST(NavMeshInsert, BlocksThatDoNotFitTheirHeaderAreRefused)
{
    NavFixtureTile fixture = TestTile(0, 0);
    fixture.bvTree = true;
    NavFixtureOffMeshLink link;
    // Both ends lie inside the 4 by 4 tile at cell (0, 0).
    link.start[0] = link.start[2] = 0.5f;
    link.end[0] = link.end[2] = 3.5f;
    fixture.offMeshLinks.push_back(link);
    // The block has five polygons: ground cells 0 to 3 and the connection's own polygon at 4. So
    // polygon index 9 and tree leaf 5 lie out of range, while off-mesh polygon 1 is in range but
    // is a ground polygon. The huge count checks that adding up the record sizes cannot wrap round
    // to something that seems to fit.
    const Corruption corruptions[] = {
        {"cut by one byte", [](std::vector<unsigned char>& b) { b.pop_back(); }},
        {"header only", [](std::vector<unsigned char>& b) { b.resize(sizeof(dtTileHeader) - 1); }},
        {"negative count", [](std::vector<unsigned char>& b) { HeaderOf(b).linkCapacity = -1; }},
        {"huge count", [](std::vector<unsigned char>& b) { HeaderOf(b).detailTriCount = 0x7FFFFFFF; }},
        {"vertex index", [](std::vector<unsigned char>& b) { PolysOf(b)[1].verts[2] = 60000; }},
        {"vertex count", [](std::vector<unsigned char>& b) { PolysOf(b)[1].vertCount = 7; }},
        {"neighbour code", [](std::vector<unsigned char>& b) { PolysOf(b)[0].neis[2] = 6; }},
        {"off-mesh base", [](std::vector<unsigned char>& b) { HeaderOf(b).offMeshBase = 5; }},
        {"off-mesh polygon index", [](std::vector<unsigned char>& b)
         { reinterpret_cast<dtTileOffMeshLink*>(b.data() + OffMeshOffset(b))->poly = 9; }},
        {"off-mesh polygon type", [](std::vector<unsigned char>& b)
         { reinterpret_cast<dtTileOffMeshLink*>(b.data() + OffMeshOffset(b))->poly = 1; }},
        {"off-mesh end vertex", [](std::vector<unsigned char>& b) { PolysOf(b)[4].verts[1] = 100; }},
        {"detail triangle base", [](std::vector<unsigned char>& b)
         { reinterpret_cast<dtDetailSubMesh*>(b.data() + DetailMeshOffset(b))[3].triBase = 14; }},
        {"detail vertex",
         [](std::vector<unsigned char>& b) { reinterpret_cast<uint16_t*>(b.data() + DetailTriOffset(b))[2] = 9; }},
        {"tree leaf",
         [](std::vector<unsigned char>& b) { reinterpret_cast<dtBVTreeNode*>(b.data() + TreeOffset(b))[2].index = 5; }},
        {"tree skip", [](std::vector<unsigned char>& b)
         { reinterpret_cast<dtBVTreeNode*>(b.data() + TreeOffset(b))[0].index = -8; }},
    };
    {
        // The fixture itself is sound.
        NavMeshPtr mesh = MakeTestNavMesh();
        // Without this check, a fixture that was refused for some reason of its own would make
        // every corruption below pass.
        EXPECT_NE(AddTile(*mesh, fixture), 0u);
    }
    for (const Corruption& corruption : corruptions)
    {
        // A new store and a new block for each corruption keep one case from affecting the next.
        NavMeshPtr mesh = MakeTestNavMesh();
        std::vector<unsigned char> block = BuildNavFixtureTile(fixture);
        corruption.apply(block);
        // The size is read after the corruption has run, so the cases that shorten the vector also
        // pass the shorter length.
        EXPECT_EQ(mesh->insertTile(block.data(), static_cast<int>(block.size()), 0, 0, nullptr),
                  kStatusFailure | kStatusInvalidParam)
            << corruption.name;
        EXPECT_EQ(mesh->tileCount(), 0) << corruption.name;
        EXPECT_EQ(mesh->tileAt(0, 0, 0), nullptr) << corruption.name;
    }
    // A block the records cannot be read from in place.
    NavMeshPtr mesh = MakeTestNavMesh();
    std::vector<unsigned char> block = BuildNavFixtureTile(fixture);
    // One byte longer, so that the copy can begin at an odd address. Content and size equal those
    // of the sound block, which leaves the alignment as the reason for the refusal.
    std::vector<unsigned char> shifted(block.size() + 1);
    std::memcpy(shifted.data() + 1, block.data(), block.size());
    EXPECT_EQ(mesh->insertTile(shifted.data() + 1, static_cast<int>(block.size()), 0, 0, nullptr),
              kStatusFailure | kStatusInvalidParam);
}

// With at most 4 polygons a reference has 2 polygon bits, enough for indices 0 to 3. The standard
// tile of 4 just fits; the wider one has polygons that no reference could name.
TEST(NavMeshInsert, MorePolygonsThanThePolygonBitsNameAreRefused)
{
    NavMeshPtr mesh = MakeTestNavMesh(16, 16, 4);
    NavFixtureTile tile = TestTile(0, 0);
    tile.cellsX = 3;
    dtStatusWord status = 0;
    EXPECT_EQ(AddTile(*mesh, tile, 0, &status), 0u);
    EXPECT_EQ(status, kStatusFailure | kStatusInvalidParam);
    EXPECT_NE(AddTile(*mesh, TestTile(0, 0)), 0u);
}

// Fills a 3 by 3 block of cells so that the middle one has a neighbour on all eight sides, then
// checks lookups at the rim, with unused slots and with indices out of range.
TEST(NavMeshLookups, CellsNeighboursAndReferences)
{
    NavMeshPtr mesh = MakeTestNavMesh();
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            AddTile(*mesh, TestTile(x, z));
    const dtMeshTile* found[8];
    // Sides 0..7 from cell (1, 1): +x, +x+z, +z, -x+z, -x, -x-z, -z, +x-z.
    const int expected[8][2] = {{2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}};
    for (int side = 0; side < 8; ++side)
    {
        ASSERT_EQ(mesh->neighbourTilesInCell(1, 1, side, found, 8), 1) << side;
        EXPECT_EQ(found[0]->header->x, expected[side][0]) << side;
        EXPECT_EQ(found[0]->header->z, expected[side][1]) << side;
    }
    // A side outside 0 to 7 stays on the given cell, so the answer is the tile at (1, 1) itself.
    ASSERT_EQ(mesh->neighbourTilesInCell(1, 1, 9, found, 8), 1);
    EXPECT_EQ(found[0], mesh->tileAt(1, 1, 0));
    EXPECT_EQ(mesh->neighbourTilesInCell(2, 2, 0, found, 8), 0);
    EXPECT_EQ(mesh->tileAt(1, 1, 1), nullptr);
    EXPECT_EQ(mesh->refOfTile(nullptr), 0u);
    const dtMeshTile* tile = mesh->tileAt(2, 1, 0);
    // tileOfRef looks at slot and salt and ignores the polygon bits.
    EXPECT_EQ(mesh->tileOfRef(mesh->refOfTile(tile) | 3), tile);
    // tileOfRef does not check that the slot is in use, so a caller that may hold such a reference
    // has to look at the tile's header, which is null in an empty slot.
    EXPECT_EQ(mesh->tileOfRef(mesh->encodeRef(1, 15, 0)), mesh->tileByIndex(15)); // an empty slot
    EXPECT_EQ(mesh->tileOfRef(mesh->encodeRef(2, 15, 0)), nullptr);
    EXPECT_EQ(mesh->tileByIndex(16), nullptr);
    EXPECT_EQ(mesh->tileByIndex(-1), nullptr);
}

// Fixes the setup at 4 tile bits and 6 polygon bits, which is why the tests can write references
// as salt << 10 | slot << 6.
std::vector<unsigned char> TestTileSet(std::vector<NavFixtureTileSetEntry> entries)
{
    return BuildNavFixtureTileSet(TestNavSetup(), entries);
}

// A set without entries loads successfully but leaves no slots, so the lookups must cope with
// empty tables instead of indexing into them.
TEST(NavMeshTileSet, AnEmptySetGivesAStoreWithNoSlots)
{
    NavMeshPtr mesh(createNavMesh());
    const std::vector<unsigned char> set = TestTileSet({});
    ASSERT_EQ(mesh->loadTileSet(set.data(), static_cast<int>(set.size())), kStatusSuccess);
    EXPECT_EQ(mesh->slotCount(), 0);
    EXPECT_EQ(mesh->tileCount(), 0);
    // An unset store answers null, 0 or failure to every lookup.
    const dtMeshTile* tiles[4];
    const dtMeshTile* tile = nullptr;
    const dtPolygon* poly = nullptr;
    // Not 0, so the calls below cannot turn it away merely as the null reference.
    const dtPolyRef someRef = 0x00400001;
    EXPECT_EQ(mesh->tileAt(0, 0, 0), nullptr);
    EXPECT_EQ(mesh->tilesInCell(0, 0, tiles, 4), 0);
    EXPECT_EQ(mesh->neighbourTilesInCell(0, 0, 2, tiles, 4), 0);
    EXPECT_EQ(mesh->tileByIndex(0), nullptr);
    EXPECT_EQ(mesh->tileOfRef(someRef), nullptr);
    EXPECT_EQ(mesh->resolveRef(someRef, &tile, &poly), kStatusFailure | kStatusInvalidParam);
    mesh->resolveRefUnchecked(someRef, &tile, &poly);
    EXPECT_EQ(tile, nullptr);
    EXPECT_FALSE(mesh->isRefValid(someRef));
    EXPECT_EQ(mesh->offMeshLinkRef(0, 0), 0u);
    EXPECT_EQ(mesh->eraseTile(someRef, nullptr, nullptr), kStatusFailure | kStatusInvalidParam);
    const float start[3] = {1, 0, 1}, end[3] = {2, 0, 2};
    EXPECT_EQ(mesh->addRuntimeOffMeshLink(start, end, 1, true, 0), 0u);
    EXPECT_EQ(mesh->runtimeOffMeshLinkOf(someRef), nullptr);
    EXPECT_EQ(mesh->setOffMeshCostOverride(someRef, 2.0f), kStatusFailure);
    EXPECT_EQ(AddTile(*mesh, TestTile(0, 0)), 0u);
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), static_cast<int>(set.size()), 0), kStatusFailure);
}

// The stored reference, not the position in the set, decides where a tile goes: the first entry
// lands in slot 2 and the third in slot 0. An entry with reference 0 or without data is skipped,
// yet still counts towards the slots, which gives 4 slots and 2 tiles.
TEST(NavMeshTileSet, EntriesReturnToTheirSlotsAndSalts)
{
    NavMeshPtr mesh(createNavMesh());
    const dtNavMeshSetup setup = TestNavSetup();
    // References as the store would have made them: 4 tile bits, 6 polygon bits.
    const dtPolyRef refA = (5u << 10) | (2u << 6);
    const dtPolyRef refB = (9u << 10) | (0u << 6);
    // In hexadecimal refA is 1480 and refB is 2400, the tile references in the expected text
    // below. A link to 00001482 therefore leads to polygon 2 of the tile in slot 2.
    const std::vector<unsigned char> set = BuildNavFixtureTileSet(setup, {{refA, BuildNavFixtureTile(TestTile(0, 0))},
                                                                          {0, BuildNavFixtureTile(TestTile(1, 0))},
                                                                          {refB, BuildNavFixtureTile(TestTile(0, 1))},
                                                                          {(3u << 10) | (1u << 6), {}}});
    ASSERT_EQ(mesh->loadTileSet(set.data(), static_cast<int>(set.size())), kStatusSuccess);
    EXPECT_EQ(mesh->slotCount(), 4);
    EXPECT_EQ(mesh->tileCount(), 2);
    EXPECT_EQ(mesh->refOfTile(mesh->tileAt(0, 0, 0)), refA);
    EXPECT_EQ(mesh->refOfTile(mesh->tileAt(0, 1, 0)), refB);
    EXPECT_EQ(mesh->tileAt(1, 0, 0), nullptr);
    // Slot 0 holds (0, 1) and slot 2 (0, 0); their facing edges (side 6 of the first, side 2 of the second)
    // are linked over their whole length.
    EXPECT_EQ(DescribeNavMesh(*mesh),
              "tile 0 (0,1,0) ref 00002400\n"
              "  poly 0: [00001482 e3 s6 p0-255] [00002402 e1 s255 p0-0] [00002401 e2 s255 p0-0]\n"
              "  poly 1: [00001483 e3 s6 p0-255] [00002400 e0 s255 p0-0] [00002403 e1 s255 p0-0]\n"
              "  poly 2: [00002403 e2 s255 p0-0] [00002400 e3 s255 p0-0]\n"
              "  poly 3: [00002402 e0 s255 p0-0] [00002401 e3 s255 p0-0]\n"
              "tile 2 (0,0,0) ref 00001480\n"
              "  poly 0: [00001482 e1 s255 p0-0] [00001481 e2 s255 p0-0]\n"
              "  poly 1: [00001480 e0 s255 p0-0] [00001483 e1 s255 p0-0]\n"
              "  poly 2: [00002400 e1 s2 p0-255] [00001483 e2 s255 p0-0] [00001480 e3 s255 p0-0]\n"
              "  poly 3: [00002401 e1 s2 p0-255] [00001482 e0 s255 p0-0] [00001481 e3 s255 p0-0]\n");
}

// A reload erases the slot's tile and adds the one from the entry with the same index. The slot is
// kept, but the erase has moved the salt from 1 to 2, and this newer salt wins over the one stored
// in the entry. Callers must fetch the reference again afterwards.
TEST(NavMeshTileSet, ReloadRebuildsOneSlot)
{
    NavMeshPtr mesh(createNavMesh());
    const dtPolyRef refA = (1u << 10) | (0u << 6);
    const dtPolyRef refB = (1u << 10) | (1u << 6);
    const std::vector<unsigned char> set = TestTileSet(
        {{refA, BuildNavFixtureTile(TestTile(0, 0))}, {refB, BuildNavFixtureTile(TestTile(1, 0))}, {0, {}}});
    const int size = static_cast<int>(set.size());
    ASSERT_EQ(mesh->loadTileSet(set.data(), size), kStatusSuccess);

    ASSERT_EQ(mesh->reloadTileFromSet(set.data(), size, 1), kStatusSuccess);
    EXPECT_EQ(mesh->tileCount(), 2);
    const dtPolyRef reloaded = mesh->refOfTile(mesh->tileAt(1, 0, 0));
    EXPECT_EQ(mesh->decodeSlot(reloaded), 1u);
    EXPECT_EQ(mesh->decodeSalt(reloaded), 2u);
    EXPECT_FALSE(mesh->isRefValid(refB));
    // The same links, with the new salt in the references into slot 1.
    const dtMeshTile* left = mesh->tileAt(0, 0, 0);
    // The link across the tile border stands first in the polygon's list, ahead of the links
    // inside the tile, so firstLink reaches it directly.
    EXPECT_EQ(left->links[left->polys[1].firstLink].ref, mesh->encodeRef(2, 1, 0));

    // Entry 2 holds no tile: the slot's tile goes and the reload answers a bare failure.
    ASSERT_EQ(mesh->reloadTileFromSet(set.data(), size, 0), kStatusSuccess);
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), size, 2), kStatusFailure);
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), size, 3), kStatusFailure);
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), size, -1), kStatusFailure);
    EXPECT_EQ(mesh->tileCount(), 2);
    // Index 0 again: its slot's tile is removed and re-added from the entry.
    const std::vector<unsigned char> emptyFirst = TestTileSet({{0, {}}, {refB, {}}, {0, {}}});
    // Entry 0 of this set has no data, so the old tile is erased and nothing takes its place. A
    // failed reload is not rolled back: the count drops from 2 to 1 and the slot's header is null.
    EXPECT_EQ(mesh->reloadTileFromSet(emptyFirst.data(), static_cast<int>(emptyFirst.size()), 0), kStatusFailure);
    EXPECT_EQ(mesh->tileCount(), 1);
    EXPECT_EQ(mesh->tileByIndex(0)->header, nullptr);
}

// Cuts or edits a good set at its fixed offsets: the magic at byte 0, the version at 4, the entry
// count at 8, the first entry at 40 and that entry's data size at 44. Numbers are stored low byte
// first.
TEST(NavMeshTileSet, HeadersAndEntriesMustFitTheSet)
{
    const std::vector<unsigned char> good = TestTileSet({{(1u << 10), BuildNavFixtureTile(TestTile(0, 0))}});
    struct Case
    {
        const char* name;
        std::vector<unsigned char> set;
        dtStatusWord status;
    };
    std::vector<unsigned char> badMagic = good, badVersion = good, negative = good, hugeEntry = good;
    badMagic[0] = 0x55;
    badVersion[4] = 2;
    // Four bytes of 0xFF make the count -1.
    negative[8] = 0xFF, negative[9] = 0xFF, negative[10] = 0xFF, negative[11] = 0xFF;
    // This makes the size 0x7FFFFFFF, the largest positive int, so adding an offset to it in an
    // int would overflow.
    hugeEntry[44] = 0xFF, hugeEntry[45] = 0xFF, hugeEntry[46] = 0xFF, hugeEntry[47] = 0x7F;
    const Case cases[] = {
        {"wrong magic", badMagic, kStatusFailure | kStatusWrongMagic},
        {"wrong version", badVersion, kStatusFailure | kStatusWrongVersion},
        {"header cut", std::vector<unsigned char>(good.begin(), good.begin() + 39),
         kStatusFailure | kStatusInvalidParam},
        {"entry header cut", std::vector<unsigned char>(good.begin(), good.begin() + 44),
         kStatusFailure | kStatusInvalidParam},
        {"entry data cut", std::vector<unsigned char>(good.begin(), good.end() - 1),
         kStatusFailure | kStatusInvalidParam},
        {"negative count", negative, kStatusFailure | kStatusInvalidParam},
        {"entry size past the end", hugeEntry, kStatusFailure | kStatusInvalidParam},
    };
    for (const Case& c : cases)
    {
        NavMeshPtr mesh(createNavMesh());
        EXPECT_EQ(mesh->loadTileSet(c.set.data(), static_cast<int>(c.set.size())), c.status) << c.name;
        // The slot count stays 0 even when the damage is in an entry, so the entries' sizes are
        // checked before the store is set up.
        EXPECT_EQ(mesh->slotCount(), 0) << c.name;
    }
    // The unedited set has to load, which ties the refusals above to the edits.
    NavMeshPtr mesh(createNavMesh());
    EXPECT_EQ(mesh->loadTileSet(good.data(), static_cast<int>(good.size())), kStatusSuccess);
    EXPECT_EQ(mesh->tileCount(), 1);
}

// Here the set's own framing is sound and the fault lies inside a tile block, so it shows up when
// that tile is added. Loading returns the status of that add and keeps the tiles entered earlier;
// a failed load does not mean an empty store.
TEST(NavMeshTileSet, AFailedAddKeepsTheTilesBeforeIt)
{
    NavMeshPtr mesh(createNavMesh());
    std::vector<unsigned char> broken = BuildNavFixtureTile(TestTile(1, 0));
    HeaderOf(broken).version = 7;
    const std::vector<unsigned char> set =
        TestTileSet({{(1u << 10), BuildNavFixtureTile(TestTile(0, 0))}, {(1u << 10) | (1u << 6), broken}});
    EXPECT_EQ(mesh->loadTileSet(set.data(), static_cast<int>(set.size())), kStatusFailure | kStatusWrongVersion);
    EXPECT_EQ(mesh->tileCount(), 1);
    EXPECT_NE(mesh->tileAt(0, 0, 0), nullptr);
}
} // namespace
