/*
 * Bins boxes into hashed grid cells and finds the ids whose cells meet a query box. After init()
 * has sized the pool and buckets, a round is clear() with the cell size, addItem() for the boxes,
 * then queries. Adding takes pool entries in order and links them into bucket chains, while the
 * occupied bounds grow and later clip the queries. Adds and queries share the inverse cell sizes,
 * so both map a position to the same cell.
 */
#include "Runtime/Navigation/NavNeighbourGrid.h"

#include "Runtime/Navigation/NavMemory.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Cells are stored in 16 bits; a coordinate beyond that range, or one that is not a number (an agent thrown to
// infinity), lands in the edge cell instead of overflowing the conversion.
int CellOf(float scaled)
{
    const float cell = std::floor(scaled);
    // The negated comparison also catches NaN, which fails every ordered comparison; written as
    // cell <= -32768.0f it would let NaN through to the cast.
    if (!(cell > -32768.0f))
        return -32768;
    if (!(cell < 32767.0f))
        return 32767;
    return static_cast<int>(cell);
}
} // namespace

dtNeighbourGrid::~dtNeighbourGrid()
{
    release();
}

void dtNeighbourGrid::release()
{
    dtNavFree(m_pool);
    dtNavFree(m_buckets);
    m_pool = nullptr;
    m_buckets = nullptr;
    m_poolCapacity = 0;
    m_bucketCount = 0;
    m_poolHead = 0;
}

void dtNeighbourGrid::empty()
{
    for (int i = 0; i < m_bucketCount; ++i)
        m_buckets[i] = kNullEntry;
    m_poolHead = 0;
    // Inverted bounds outside the 16-bit cell range: the first box added replaces all four, and a
    // query before that gets x0 > x1 and returns nothing.
    m_bounds[0] = m_bounds[1] = 65535;
    m_bounds[2] = m_bounds[3] = -65535;
}

bool dtNeighbourGrid::init(int itemCount)
{
    release();
    // The cap keeps the highest entry index at 65534, so none equals kNullEntry. For 100 items the
    // pool holds 100 entries and the table 128 buckets; bucketOf() masks with the count minus 1,
    // which needs a power of two.
    const int capacity = std::clamp(itemCount, 0, kMaxEntries);
    int buckets = 1;
    while (buckets < capacity)
        buckets *= 2;
    m_pool = static_cast<Entry*>(dtNavAlloc(sizeof(Entry) * static_cast<size_t>(std::max(capacity, 1))));
    m_buckets = static_cast<uint16_t*>(dtNavAlloc(sizeof(uint16_t) * static_cast<size_t>(buckets)));
    if (m_pool == nullptr || m_buckets == nullptr)
    {
        release();
        return false;
    }
    m_poolCapacity = capacity;
    m_bucketCount = buckets;
    empty();
    m_invCellWidth = m_invCellDepth = 1.0f;
    return true;
}

void dtNeighbourGrid::clear(float cellWidth, float cellDepth)
{
    empty();
    m_invCellWidth = 1.0f / cellWidth;
    m_invCellDepth = 1.0f / cellDepth;
}

void dtNeighbourGrid::addItem(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    const int x0 = CellOf(minX * m_invCellWidth);
    const int z0 = CellOf(minZ * m_invCellDepth);
    const int x1 = CellOf(maxX * m_invCellWidth);
    const int z1 = CellOf(maxZ * m_invCellDepth);
    m_bounds[0] = std::min(m_bounds[0], x0);
    m_bounds[1] = std::min(m_bounds[1], z0);
    m_bounds[2] = std::max(m_bounds[2], x1);
    m_bounds[3] = std::max(m_bounds[3], z1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (m_poolHead >= m_poolCapacity)
                return;
            const int bucket = bucketOf(x, z);
            const uint16_t index = static_cast<uint16_t>(m_poolHead++);
            Entry& entry = m_pool[index];
            entry.id = id;
            entry.next = m_buckets[bucket];
            entry.cellX = static_cast<int16_t>(x);
            entry.cellZ = static_cast<int16_t>(z);
            m_buckets[bucket] = index;
        }
}

int dtNeighbourGrid::queryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds,
                                int orderBits) const
{
    if (m_bucketCount == 0 || maxIds <= 0)
        return 0;
    const int x0 = std::max(CellOf(minX * m_invCellWidth), m_bounds[0]);
    const int z0 = std::max(CellOf(minZ * m_invCellDepth), m_bounds[1]);
    const int x1 = std::min(CellOf(maxX * m_invCellWidth), m_bounds[2]);
    const int z1 = std::min(CellOf(maxZ * m_invCellDepth), m_bounds[3]);
    int count = 0;
    const auto sameCell = [](const Entry& entry, int x, int z)
    { return entry.cellX == static_cast<int16_t>(x) && entry.cellZ == static_cast<int16_t>(z); };
    // One cell needs no duplicate check, because adding a box puts its id into a cell once. This
    // relies on each id being added once per clear().
    if (x0 == x1 && z0 == z1)
    {
        for (uint16_t i = m_buckets[bucketOf(x0, z0)]; i != kNullEntry; i = m_pool[i].next)
            if (sameCell(m_pool[i], x0, z0))
            {
                outIds[count++] = m_pool[i].id;
                if (count >= maxIds)
                    return count;
            }
        return count;
    }
    if (x0 > x1 || z0 > z1)
        return 0;
    // A box over many more cells than the grid holds entries (agents scattered to the edge cells) walks the
    // entries, not the cells.
    constexpr int64_t kCellWalkLimit = 4096;
    // With 200 entries, a range of 65 by 64 cells makes 4160, above 4096, so the 200 entries are
    // scanned in insertion order and orderBits has no effect. The product is 64-bit because 65536
    // by 65536 cells would overflow an int.
    if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > std::max<int64_t>(kCellWalkLimit, m_poolHead))
    {
        for (int i = 0; i < m_poolHead; ++i)
        {
            const Entry& entry = m_pool[i];
            if (entry.cellX < x0 || entry.cellX > x1 || entry.cellZ < z0 || entry.cellZ > z1 ||
                std::find(outIds, outIds + count, entry.id) != outIds + count)
                continue;
            outIds[count++] = entry.id;
            if (count >= maxIds)
                return count;
        }
        return count;
    }
    const bool xDown = (orderBits & 1) != 0, zDown = (orderBits & 2) != 0;
    for (int zi = z0; zi <= z1; ++zi)
    {
        // With z0 = 2 and z1 = 5, zDown visits 5, 4, 3, 2. The direction decides which items are
        // kept when maxIds cuts the result short.
        const int z = zDown ? z1 - (zi - z0) : zi;
        for (int xi = x0; xi <= x1; ++xi)
        {
            const int x = xDown ? x1 - (xi - x0) : xi;
            for (uint16_t i = m_buckets[bucketOf(x, z)]; i != kNullEntry; i = m_pool[i].next)
            {
                if (!sameCell(m_pool[i], x, z))
                    continue;
                const uint16_t id = m_pool[i].id;
                if (std::find(outIds, outIds + count, id) != outIds + count)
                    continue;
                outIds[count++] = id;
                if (count >= maxIds)
                    return count;
            }
        }
    }
    return count;
}

dtNeighbourGrid* createNeighbourGrid()
{
    void* memory = dtNavAlloc(sizeof(dtNeighbourGrid));
    return memory != nullptr ? new (memory) dtNeighbourGrid() : nullptr;
}

void destroyNeighbourGrid(dtNeighbourGrid* grid)
{
    if (grid == nullptr)
        return;
    // Placement new built the grid in dtNavAlloc memory, so the destructor is called by hand, and
    // before the free, because it reads the pool and bucket pointers from that memory.
    grid->~dtNeighbourGrid();
    dtNavFree(grid);
}
