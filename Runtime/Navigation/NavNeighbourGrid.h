#pragma once
// dtNeighbourGrid, the crowd's spatial hash for finding agents and obstacles near an agent. Cells are integer
// (x, z) pairs hashed into a power-of-two bucket table; an item is stored once per cell its box covers. The
// crowd clears it every frame with a cell size from the largest swept item, so each item covers at most two
// cells per axis. Fixed arrays with 16-bit links: no allocation per frame, and clearing touches only the
// bucket table.

#include <cstdint>

class dtNeighbourGrid
{
  public:
    static constexpr uint16_t kNullEntry = 0xFFFF;
    static constexpr int kMaxEntries = 65535; // entry links are 16-bit

    struct Entry
    {
        uint16_t id;
        uint16_t next; // kNullEntry ends a chain
        int16_t cellX;
        int16_t cellZ;
    };
    static_assert(sizeof(Entry) == 8);

    dtNeighbourGrid() = default;
    ~dtNeighbourGrid();
    dtNeighbourGrid(const dtNeighbourGrid&) = delete;
    dtNeighbourGrid& operator=(const dtNeighbourGrid&) = delete;

    // Room for min(itemCount, 65535) entries; the buckets the smallest power of two not below that. False
    // when an allocation fails (the grid then holds nothing).
    bool init(int itemCount);
    // Empties the grid for cells of width x depth world units.
    void clear(float cellWidth, float cellDepth);
    // One entry per covered cell, z-outer, x-inner; a full pool stops the add.
    void addItem(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    // Items whose cells meet the box, each once, at most maxIds. orderBits bit 0 walks x downwards, bit 1 z.
    int queryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds, int orderBits) const;

    int bucketOf(int cellX, int cellZ) const
    {
        return static_cast<int>((static_cast<uint32_t>(cellX) * 73856093u) ^
                                (static_cast<uint32_t>(cellZ) * 19349663u)) &
               (m_bucketCount - 1);
    }
    int entryCount() const { return m_poolHead; }
    int capacity() const { return m_poolCapacity; }
    int bucketCount() const { return m_bucketCount; }
    // Occupied cell bounds: 65535, 65535, -65535, -65535 while empty.
    const int32_t* bounds() const { return m_bounds; }
    float inverseCellWidth() const { return m_invCellWidth; }
    float inverseCellDepth() const { return m_invCellDepth; }

  private:
    void release();
    void empty();

    float m_invCellWidth = 1.0f;
    float m_invCellDepth = 1.0f;
    Entry* m_pool = nullptr;
    int32_t m_poolHead = 0;
    int32_t m_poolCapacity = 0;
    uint16_t* m_buckets = nullptr;
    int32_t m_bucketCount = 0;
    int32_t m_bounds[4] = {65535, 65535, -65535, -65535};
};

dtNeighbourGrid* createNeighbourGrid();
void destroyNeighbourGrid(dtNeighbourGrid* grid);
