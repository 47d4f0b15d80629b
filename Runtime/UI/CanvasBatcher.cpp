#include "Runtime/UI/CanvasBatcher.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build functions for AVX beside the baseline, the hot loops get an AVX build chosen at
// run time.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define ZORVA_CANVAS_AVX 1
#endif

namespace UI
{
namespace
{
std::atomic<bool> g_ProcessorSpecificBuilds{true};

#if defined(ZORVA_CANVAS_AVX)
bool HasAvx()
{
    static const bool s_Avx = __builtin_cpu_supports("avx");
    return s_Avx && g_ProcessorSpecificBuilds.load(std::memory_order_relaxed);
}
#endif

// Beside an entry's whole-quad vertex count (below 2^31), whether it is a placeholder.
constexpr uint32_t kPlaceholderFlag = 0x80000000u;
// Sort keys of up to this many entries live on the stack.
constexpr int kStackSortKeys = 124;
// A rectangle wider or taller than this many of the depth grid's natural cells is tested against every entry
// instead of being binned.
constexpr float kWideCells = 4.0f;

// The sort order (depth, material, texture, entry) packed into two words that compare as unsigned numbers:
// each signed field is offset by 2^31, so two comparisons stand for four.
struct SortKey
{
    uint64_t high; // depth, material
    uint64_t low;  // texture, entry

    static uint64_t Pair(int32_t first, int32_t second)
    {
        return (uint64_t{static_cast<uint32_t>(first) ^ 0x80000000u} << 32) |
               (static_cast<uint32_t>(second) ^ 0x80000000u);
    }
    static SortKey Make(int32_t depth, int32_t entry, int32_t material, int32_t texture)
    {
        return SortKey{Pair(depth, material), Pair(texture, entry)};
    }
    int32_t Entry() const { return static_cast<int32_t>(static_cast<uint32_t>(low) ^ 0x80000000u); }
    int32_t Material() const { return static_cast<int32_t>(static_cast<uint32_t>(high) ^ 0x80000000u); }
    int32_t Texture() const { return static_cast<int32_t>(static_cast<uint32_t>(low >> 32) ^ 0x80000000u); }
};
static_assert(sizeof(SortKey) == 16, "sort keys are 16-byte records");

// Equal keys never overlap; the entry's place in the hierarchy keeps the result repeatable. A function object,
// so the sort inlines the comparison (a function pointer is called for each of its some 20,000 comparisons).
struct SortsBefore
{
    bool operator()(const SortKey& a, const SortKey& b) const
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};

// Sorts keys made in entry order. Past the stack's count it is a stable least-significant-digit radix sort
// on the texture, material and depth bytes: equal keys keep entry order, which is what the full comparison
// gives. Digits every key shares are skipped, so a canvas of a few depths and materials takes a pass or two
// where a comparison sort takes some 20,000 comparisons. `differ` has the bits in which some key differs from
// the first. `scratch` holds count keys. Answers where the sorted keys are: `keys` or `scratch`.
[[gnu::always_inline]] inline const SortKey* SortEntryKeys(SortKey* keys, SortKey* scratch, int count,
                                                           const SortKey& differ)
{
    if (count <= kStackSortKeys)
    {
        std::sort(keys, keys + count, SortsBefore());
        return keys;
    }
    // Digits 0-3: the texture (the low word's upper half); 4-11: material, then depth (the high word).
    constexpr int kDigits = 12;
    auto digitOf = [](const SortKey& key, int d) -> uint32_t
    {
        return d < 4 ? static_cast<uint32_t>(key.low >> (32 + 8 * d)) & 0xFFu
                     : static_cast<uint32_t>(key.high >> (8 * (d - 4))) & 0xFFu;
    };
    // Only the digits in which some key differs are counted and sorted on.
    int digits[kDigits];
    int digitCount = 0;
    for (int d = 0; d < kDigits; ++d)
        if (digitOf(differ, d) != 0)
            digits[digitCount++] = d;
    if (digitCount == 0)
        return keys;
    uint32_t histogram[kDigits][256];
    std::fill_n(&histogram[0][0], digitCount * 256, 0u);
    if (digitCount == 1)
    {
        // The usual canvas: a few materials, one depth, one texture.
        const int d = digits[0];
        for (int i = 0; i < count; ++i)
            ++histogram[0][digitOf(keys[i], d)];
    }
    else
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < digitCount; ++k)
                ++histogram[k][digitOf(keys[i], digits[k])];
    SortKey* from = keys;
    SortKey* to = scratch;
    for (int k = 0; k < digitCount; ++k)
    {
        const int d = digits[k];
        uint32_t* counts = histogram[k];
        uint32_t offset = 0;
        for (int b = 0; b < 256; ++b)
        {
            const uint32_t size = counts[b];
            counts[b] = offset;
            offset += size;
        }
        for (int i = 0; i < count; ++i)
            to[counts[digitOf(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// A rectangle by its edges, so a test of two adds nothing.
struct Edges
{
    float x0, y0, x1, y1;
};

// Touching edges meet; a rectangle with a NaN meets everything (no comparison with it holds). Without
// branches: which earlier rectangles meet is as good as random to the branch predictor.
inline bool RectsMeet(const Edges& a, const Edges& b)
{
    return static_cast<bool>(static_cast<int>(!(a.x1 < b.x0)) & static_cast<int>(!(b.x1 < a.x0)) &
                             static_cast<int>(!(a.y1 < b.y0)) & static_cast<int>(!(b.y1 < a.y0)));
}

#if !defined(__SSE2__)
// Edges that are all finite (the right and top ones too, which may pass the largest float when the fields do not).
bool AreFiniteEdges(const Edges& e)
{
    return std::isfinite(e.x0) && std::isfinite(e.y0) && std::isfinite(e.x1) && std::isfinite(e.y1);
}
#endif

// A block of trivially copyable records from the temporary heap, left uninitialised: every record is written
// before it is read.
template <typename T> class TempBlock
{
  public:
    explicit TempBlock(size_t count)
        : m_Data(count > 0 ? static_cast<T*>(ZORVA_MALLOC(kMemTempAlloc, sizeof(T) * count)) : nullptr)
    {
    }
    ~TempBlock()
    {
        if (m_Data != nullptr)
            ZORVA_FREE(kMemTempAlloc, m_Data);
    }
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    T* data() const { return m_Data; }
    T& operator[](size_t index) const { return m_Data[index]; }

  private:
    T* m_Data;
};

// The depth grid: cells of a little more than the largest binned rectangle, over the finite rectangles' extent,
// with a border of empty cells (one column left, three right, a row above and below) so that the cells around
// any cell lie at fixed offsets. A row of cells is `rowLength` long; cell (x, y) is y * rowLength + x.
//
// Each row is five columns in turn (left, bottom, negated right, negated top, first entry), each rowLength
// long, so the column c of cell (x, y) is at (y * 5 + c) * rowLength + x. The first entry of a cell, the
// one of the lowest index, is kept in the cell itself, so four neighbouring cells of a row are four
// neighbouring lanes that one set of comparisons tests at once. An empty cell is all one bits: its edges are
// NaNs, which meet nothing, and its entry is -1. The further entries of a cell, from its second on, are a
// list through `next` in rising index order; `crowded` marks the cells whose 3 x 3 holds a cell of more than
// one entry.
struct DepthGrid
{
    int rowLength;
    float* columns;
    uint8_t* crowded;
    const Edges* rects;
    const uint8_t* binned; // per entry whether it goes into the grid (else it is tested against all)
    int32_t* cells;        // per entry its cell's place in the columns (its left), -1 for one tested against all
    int32_t* next;
    // From a lower corner to its cell: (corner - origin) * scale, at least 0 and at most the last cell, then
    // one more for the border.
    float originX, originY, scaleX, scaleY;
    int lastX, lastY;
};

// The deepest depth, from `depth` on, among the listed entries whose rectangles meet r.
[[gnu::noinline]] int32_t DeepestMeeting(const Edges* rects, const int32_t* depths, const Edges& r, const int32_t* list,
                                         size_t count, int32_t depth)
{
    for (size_t k = 0; k < count; ++k)
    {
        const int32_t d = depths[list[k]];
        depth = RectsMeet(rects[list[k]], r) && d > depth ? d : depth;
    }
    return depth;
}

// The same among the entries before `end`.
[[gnu::noinline]] int32_t DeepestMeetingBefore(const Edges* rects, const int32_t* depths, const Edges& r, int32_t end,
                                               int32_t depth)
{
    for (int32_t j = 0; j < end; ++j)
    {
        const int32_t d = depths[j];
        depth = RectsMeet(rects[j], r) && d > depth ? d : depth;
    }
    return depth;
}

// The same among the entries before `entry` in the 3 x 3 cells around the cell at `at` (its left column).
[[gnu::noinline]] int32_t DeepestMeetingAround(const DepthGrid& grid, ptrdiff_t rowLength, ptrdiff_t at, int32_t entry,
                                               const int32_t* depths, int32_t depth)
{
    const int32_t* const firsts = reinterpret_cast<const int32_t*>(grid.columns + 4 * rowLength);
    const Edges& r = grid.rects[entry];
    for (ptrdiff_t dy = -1; dy <= 1; ++dy)
        for (ptrdiff_t dx = -1; dx <= 1; ++dx)
            for (int32_t j = firsts[at + dy * 5 * rowLength + dx]; j >= 0 && j < entry;
                 j = grid.next[static_cast<size_t>(j)])
            {
                const int32_t d = depths[j];
                depth = RectsMeet(grid.rects[j], r) && d > depth ? d : depth;
            }
    return depth;
}

// The depth grid a thread keeps between builds, every cell empty (columns all ones, which compare false
// as NaN and read -1 as the first entry; crowded marks 0): a build of a common size empties the cells it
// wrote instead of clearing the whole grid.
struct KeptDepthGrid
{
    // Floats (and marks) of the grids that are kept: 128-cell rows over about 100 rows, some 320 KB. From the C
    // heap, since a thread's grid is freed when the thread ends, the main thread's after the engine's memory
    // manager is gone.
    static constexpr size_t kMaxSize = 65536;

    KeptDepthGrid()
        : columns(static_cast<float*>(std::malloc(sizeof(float) * kMaxSize))),
          crowded(static_cast<uint8_t*>(std::malloc(kMaxSize)))
    {
        if (columns == nullptr || crowded == nullptr)
            std::abort();
        std::memset(columns, 0xFF, sizeof(float) * kMaxSize);
        std::memset(crowded, 0, kMaxSize);
    }
    ~KeptDepthGrid()
    {
        std::free(columns);
        std::free(crowded);
    }
    KeptDepthGrid(const KeptDepthGrid&) = delete;
    KeptDepthGrid& operator=(const KeptDepthGrid&) = delete;

    float* const columns;
    uint8_t* const crowded;
};

KeptDepthGrid& ThreadDepthGrid()
{
    thread_local KeptDepthGrid grid;
    return grid;
}

// Puts back what binning wrote: each binned entry's five column values and the crowded marks around its cell.
void EmptyWrittenCells(const DepthGrid& grid, int count)
{
    const ptrdiff_t rowLength = grid.rowLength;
    uint32_t* const words = reinterpret_cast<uint32_t*>(grid.columns);
    for (int i = 0; i < count; ++i)
    {
        const ptrdiff_t at = grid.cells[i];
        if (at < 0)
            continue;
        for (ptrdiff_t k = 0; k < 5; ++k)
            words[at + k * rowLength] = 0xFFFFFFFFu;
        for (ptrdiff_t dy = -1; dy <= 1; ++dy)
            std::memset(grid.crowded + at + dy * 5 * rowLength - 1, 0, 3);
    }
}

// Bins the entries, then works out their depths in list order. kRowLength, when not 0, is the grid's row
// length known in advance, so that the cells around an entry are at constant offsets (the loops then keep
// their pointers in registers).
template <int kRowLength>
[[gnu::always_inline]] inline void DepthsOverGrid(const DepthGrid& grid, int count, int32_t* depths)
{
    const ptrdiff_t rowLength = kRowLength != 0 ? kRowLength : grid.rowLength;
    // Locals, so the stores into the grid need not reload them.
    const Edges* const rects = grid.rects;
    float* const columns = grid.columns;
    int32_t* const cells = grid.cells;
    int32_t* const next = grid.next;
    const uint8_t* const binned = grid.binned;
    uint8_t* const crowded = grid.crowded;
    // Every binned entry goes into its cell before any depth is worked out, so the tests read cells written
    // long before (a cell written just before a wider read of it would hold the read up until the write is
    // done). From the last entry to the first, so each cell ends with its lowest entry first and its list
    // rising.
    int32_t* const firsts = reinterpret_cast<int32_t*>(columns + 4 * rowLength);
#if defined(__SSE2__)
    const __m128 origin = _mm_setr_ps(grid.originX, grid.originY, 0.0f, 0.0f);
    const __m128 scale = _mm_setr_ps(grid.scaleX, grid.scaleY, 0.0f, 0.0f);
    const __m128 last = _mm_setr_ps(static_cast<float>(grid.lastX), static_cast<float>(grid.lastY), 0.0f, 0.0f);
#endif
    for (int i = count - 1; i >= 0; --i)
    {
        if (binned[i] == 0)
        {
            cells[i] = -1;
            continue;
        }
        const Edges& r = rects[i];
        // Finite rectangles lie inside the extent, so corner - origin is at least 0 and truncation is the
        // floor; the smaller of the truncation and the last cell is the truncation of the smaller.
#if defined(__SSE2__)
        const __m128i xy = _mm_cvttps_epi32(_mm_min_ps(
            _mm_max_ps(
                _mm_mul_ps(_mm_sub_ps(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&r.x0))), origin),
                           scale),
                _mm_setzero_ps()),
            last));
        const ptrdiff_t cx = _mm_cvtsi128_si32(xy) + 1, cy = _mm_cvtsi128_si32(_mm_srli_si128(xy, 4)) + 1;
#else
        const ptrdiff_t cx =
            std::min(grid.lastX, static_cast<int>(std::max(0.0f, (r.x0 - grid.originX) * grid.scaleX))) + 1;
        const ptrdiff_t cy =
            std::min(grid.lastY, static_cast<int>(std::max(0.0f, (r.y0 - grid.originY) * grid.scaleY))) + 1;
#endif
        const ptrdiff_t at = cy * 5 * rowLength + cx;
        cells[i] = static_cast<int32_t>(at);
        const int32_t before = firsts[at];
        next[i] = before;
        if (before >= 0)
        {
            // Every cell whose 3 x 3 holds this one.
            for (ptrdiff_t dy = -1; dy <= 1; ++dy)
                std::memset(crowded + at + dy * 5 * rowLength - 1, 1, 3);
        }
        columns[at] = r.x0;
        columns[at + rowLength] = r.y0;
        columns[at + 2 * rowLength] = -r.x1;
        columns[at + 3 * rowLength] = -r.y1;
        firsts[at] = i;
    }
    // Of each pair of binned entries that meet, the later one's depth must pass the earlier one's. Each entry
    // tests the cells of half the 3 x 3 around its own: its own and the next right, and the three from one
    // left in the row above (with a lane more in each row, which only finds more pairs that do meet). Of the
    // other half each cell has this entry's cell in its own half, so every meeting pair is found from one side
    // or from both. A pair found from the earlier entry's side raises the later entry's least depth, kept in
    // `depths` until the later entry's turn; one found from the later entry's side reads the earlier depth.
    std::fill_n(depths, count, 0);
    core::vector<int32_t, kMemTempAlloc> wide; // entries tested against every later one
    bool anyWide = false;
    for (int i = 0; i < count; ++i)
    {
        const Edges& r = rects[i];
        // The depth is the deepest meeting earlier entry's plus one, and at least the least depth.
        int32_t depth = depths[i] - 1;
        if (anyWide)
            depth = DeepestMeeting(rects, depths, r, wide.data(), wide.size(), depth);
        const int32_t at = cells[i];
        if (at < 0)
        {
            depth = DeepestMeetingBefore(rects, depths, r, i, depth);
            wide.push_back(i);
            anyWide = true;
            depths[i] = depth + 1;
            continue;
        }
        const float* const rows[2] = {columns + at, columns + at + 5 * rowLength - 1};
        // Binned rectangles are finite, where !(a < b) is b <= a and negating both sides of a comparison turns
        // it round exactly: a cell's rectangle meets r when left <= r.x1, bottom <= r.y1, -right <= -r.x0 and
        // -top <= -r.y0.
#if defined(__SSE2__)
        // The two rows side by side in eight lanes (one register each where this is built for AVX).
        using Lanes8 = float __attribute__((vector_size(32)));
        const float x1 = r.x1, y1 = r.y1, nx0 = -r.x0, ny0 = -r.y0;
        const Lanes8 rx1 = {x1, x1, x1, x1, x1, x1, x1, x1}, ry1 = {y1, y1, y1, y1, y1, y1, y1, y1};
        const Lanes8 nrx0 = {nx0, nx0, nx0, nx0, nx0, nx0, nx0, nx0}, nry0 = {ny0, ny0, ny0, ny0, ny0, ny0, ny0, ny0};
        const Lanes8 lefts =
            __builtin_shufflevector(_mm_loadu_ps(rows[0]), _mm_loadu_ps(rows[1]), 0, 1, 2, 3, 4, 5, 6, 7);
        const Lanes8 bottoms = __builtin_shufflevector(_mm_loadu_ps(rows[0] + rowLength),
                                                       _mm_loadu_ps(rows[1] + rowLength), 0, 1, 2, 3, 4, 5, 6, 7);
        const Lanes8 negRights = __builtin_shufflevector(_mm_loadu_ps(rows[0] + 2 * rowLength),
                                                         _mm_loadu_ps(rows[1] + 2 * rowLength), 0, 1, 2, 3, 4, 5, 6, 7);
        const Lanes8 negTops = __builtin_shufflevector(_mm_loadu_ps(rows[0] + 3 * rowLength),
                                                       _mm_loadu_ps(rows[1] + 3 * rowLength), 0, 1, 2, 3, 4, 5, 6, 7);
        const auto meets = (lefts <= rx1) & (bottoms <= ry1) & (negRights <= nrx0) & (negTops <= nry0);
        // Not the entry itself, which may be its cell's first.
        const __m128 own = _mm_andnot_ps(
            _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + 4 * rowLength)),
                                             _mm_set1_epi32(i))),
            reinterpret_cast<__m128>(__builtin_shufflevector(meets, meets, 0, 1, 2, 3)));
        const int masks[2] = {_mm_movemask_ps(own), _mm_movemask_ps(reinterpret_cast<__m128>(
                                                        __builtin_shufflevector(meets, meets, 4, 5, 6, 7)))};
#else
        int masks[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (int lane = 0; lane < 4; ++lane)
            {
                const float* row = rows[k] + lane;
                const bool meets = row[0] <= r.x1 && row[rowLength] <= r.y1 && row[2 * rowLength] <= -r.x0 &&
                                   row[3 * rowLength] <= -r.y0 &&
                                   reinterpret_cast<const int32_t*>(row)[4 * rowLength] != i;
                masks[k] |= meets ? 1 << lane : 0;
            }
#endif
        const bool anyMeets = (masks[0] | masks[1]) != 0;
        if (anyMeets)
            for (int k = 0; k < 2; ++k)
            {
                const int32_t* first = reinterpret_cast<const int32_t*>(rows[k] + 4 * rowLength);
                for (int lane = 0; lane < 4; ++lane)
                    if ((masks[k] >> lane & 1) != 0 && first[lane] < i)
                        depth = std::max(depth, depths[first[lane]]);
            }
        // Where a cell of the 3 x 3 holds more than one entry, every earlier entry of the 3 x 3 is tested. The
        // later entries around such an entry then have cells of one entry each (else their 3 x 3 would hold it
        // too) and find it among their own lanes, or it finds them among its own.
        if (crowded[at] != 0)
            depth = DeepestMeetingAround(grid, rowLength, at, i, depths, depth);
        depths[i] = depth + 1;
        // The later entries that meet this one get at least its depth plus one.
        const int32_t least = depth + 2;
        if (anyMeets)
            for (int k = 0; k < 2; ++k)
            {
                const int32_t* first = reinterpret_cast<const int32_t*>(rows[k] + 4 * rowLength);
                for (int lane = 0; lane < 4; ++lane)
                    if ((masks[k] >> lane & 1) != 0 && first[lane] > i)
                        depths[first[lane]] = std::max(depths[first[lane]], least);
            }
    }
}

// The overlap depths in list order, from the rectangles gathered side by side (`finite` says which have only
// finite edges). Earlier rectangles are binned into a uniform grid over the finite rectangles' extent by their
// lower corner, with cells a little larger than any binned rectangle: two binned rectangles that meet then
// have their corners in the same or neighbouring cells, so an entry tests only the earlier entries of the
// 3 x 3 cells around its own. Rectangles much larger than the grid's natural cell (or not finite) are tested
// against everything instead.
//
// `sizes` is the largest width and height among the finite rectangles. `finite` becomes whether an entry is
// binned.
[[gnu::always_inline]] inline void ComputeDepths(const Edges* rects, uint8_t* finite, int count, const Edges& extent,
                                                 const Vector2f& sizes, int32_t* depths)
{
    if (count <= 0)
        return;
    const float minX = extent.x0, minY = extent.y0;
    const int side = std::max(1, std::min(256, static_cast<int>(std::sqrt(static_cast<float>(count)))));
    const float spanX = std::max(extent.x1 - minX, 1e-6f), spanY = std::max(extent.y1 - minY, 1e-6f);
    // The natural cell, and the largest rectangle one binned entry may be (wider ones are tested against all).
    const float naturalX = spanX / side, naturalY = spanY / side;
    const float limitX = naturalX * kWideCells, limitY = naturalY * kWideCells;
    float cellX = naturalX * 0.5f, cellY = naturalY * 0.5f;
    uint8_t* const binned = finite;
    if (sizes.x <= limitX && sizes.y <= limitY)
    {
        // Every finite rectangle is binned.
        cellX = std::max(cellX, sizes.x);
        cellY = std::max(cellY, sizes.y);
    }
    else
        for (int i = 0; i < count; ++i)
        {
            const float width = rects[i].x1 - rects[i].x0, height = rects[i].y1 - rects[i].y0;
            const bool isBinned = finite[i] != 0 && width <= limitX && height <= limitY;
            binned[i] = isBinned ? 1 : 0;
            if (isBinned)
            {
                cellX = std::max(cellX, width);
                cellY = std::max(cellY, height);
            }
        }
    TempBlock<int32_t> cells(static_cast<size_t>(count)); // per entry its cell, -1 for one tested against all
    // A margin over the largest size keeps two corners at most that far apart within one cell step when the
    // division below rounds.
    cellX *= 1.001f;
    cellY *= 1.001f;
    // A span past the largest float (rectangles at both ends of the range) makes the cells infinite: then
    // every binned rectangle is in the first cell, and all are tested against each other.
    auto cellsOver = [side](float span, float cell)
    {
        const float cells = span / cell;
        return cells < static_cast<float>(side * 2) ? static_cast<int>(cells) + 1 : side * 2 + 1;
    };
    const int cellsX = cellsOver(spanX, cellX), cellsY = cellsOver(spanY, cellY);
    const float toCellX = 1.0f / cellX, toCellY = 1.0f / cellY;

    // Rows of 64 or 128 cells take most canvases; the others' row length is what they need.
    const int rowLength = cellsX + 4 <= 64 ? 64 : cellsX + 4 <= 128 ? 128 : cellsX + 4;
    const size_t cellCount = static_cast<size_t>(rowLength) * static_cast<size_t>(cellsY + 2);
    // The crowded marks are at the cells' places in the columns. A grid of common size is the thread's kept
    // one, whose cells are empty at every start; a larger one is made and cleared for this build alone.
    const size_t gridSize = cellCount * 5;
    const bool kept = gridSize <= KeptDepthGrid::kMaxSize;
    TempBlock<float> ownColumns(kept ? 0 : gridSize);
    TempBlock<uint8_t> ownCrowded(kept ? 0 : gridSize);
    float* columns = ownColumns.data();
    uint8_t* crowded = ownCrowded.data();
    if (kept)
    {
        KeptDepthGrid& grid = ThreadDepthGrid();
        columns = grid.columns;
        crowded = grid.crowded;
    }
    else
    {
        std::memset(columns, 0xFF, sizeof(float) * gridSize);
        std::memset(crowded, 0, gridSize);
    }
    TempBlock<int32_t> next(static_cast<size_t>(count));
    const DepthGrid depthGrid{rowLength, columns, crowded, rects,   binned,     cells.data(), next.data(),
                              minX,      minY,    toCellX, toCellY, cellsX - 1, cellsY - 1};
    if (rowLength == 64)
        DepthsOverGrid<64>(depthGrid, count, depths);
    else if (rowLength == 128)
        DepthsOverGrid<128>(depthGrid, count, depths);
    else
        DepthsOverGrid<0>(depthGrid, count, depths);
    if (kept)
        EmptyWrittenCells(depthGrid, count);
}

// Per byte: c × (tint + 1) >> 8 for colour, a × alphaFactor >> 8 for alpha.
inline ColorRGBA32 Modulate(ColorRGBA32 c, const ColorRGBA32& tint, uint32_t alphaFactor)
{
    c.r = static_cast<uint8_t>((c.r * (tint.r + 1u)) >> 8);
    c.g = static_cast<uint8_t>((c.g * (tint.g + 1u)) >> 8);
    c.b = static_cast<uint8_t>((c.b * (tint.b + 1u)) >> 8);
    c.a = static_cast<uint8_t>((c.a * alphaFactor) >> 8);
    return c;
}

// Whole quads only: a count that is not a multiple of four loses its last partial quad.
inline uint32_t QuadVertices(const CanvasEntry& entry)
{
    return entry.vertices != nullptr && entry.vertexCount > 0 ? static_cast<uint32_t>(entry.vertexCount) & ~3u : 0u;
}

// The box of a run of positions, kept out of line so that its six scalars stay in registers (inlined into the
// batch builder they are spilled to the stack on every vertex).
[[gnu::noinline]] void RunBox(StrideIterator<Vector3f> positions, uint32_t first, uint32_t count, Vector3f& outLow,
                              Vector3f& outHigh)
{
    const float inf = std::numeric_limits<float>::infinity();
    float lowX = inf, lowY = inf, lowZ = inf, highX = -inf, highY = -inf, highZ = -inf;
    for (uint32_t v = first; v < first + count; ++v)
    {
        const Vector3f q = positions[v];
        lowX = std::min(lowX, q.x);
        lowY = std::min(lowY, q.y);
        lowZ = std::min(lowZ, q.z);
        highX = std::max(highX, q.x);
        highY = std::max(highY, q.y);
        highZ = std::max(highZ, q.z);
    }
    outLow = Vector3f(lowX, lowY, lowZ);
    outHigh = Vector3f(highX, highY, highZ);
}

#if defined(__SSE2__)
// What a run of one entry's vertices goes through: the matrix's columns (their fourth lanes only reach lanes
// that are masked off or never read) and the per-byte factors of the tint and the alpha.
struct PackedTransform
{
    __m128 c0, c1, c2, c3;
    __m128i factors;
};

// One renderer vertex into a stream laid out as renderer vertices (position, colour, uv in 24 bytes): the
// position through the matrix with the same products and sums in the same order as Matrix4x4f::MultiplyPoint3,
// the colour by Modulate's byte products (or as it is, where the factors are all 256 and those products give
// every byte back), and the box grown by the written position as std::min and std::max grow it.
//
// kAvx: compiled for AVX, where a broadcast from memory is a load alone.
template <bool kTinted, bool kAvx>
[[gnu::always_inline]] inline void WritePackedVertex(const UIVertex& v, uint8_t* out, const PackedTransform& t,
                                                     __m128& low, __m128& high)
{
    const __m128 positionLanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 p = _mm_loadu_ps(&v.position.x); // x, y, z and the colour's bits
    __m128 x, y, z;
    if constexpr (kAvx)
    {
        x = _mm_set1_ps(v.position.x);
        y = _mm_set1_ps(v.position.y);
        z = _mm_set1_ps(v.position.z);
    }
    else
    {
        x = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
        y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
        z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
    }
    const __m128 q =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(t.c0, x), _mm_mul_ps(t.c1, y)), _mm_mul_ps(t.c2, z)), t.c3);
    low = _mm_min_ps(q, low);
    high = _mm_max_ps(q, high);
    __m128 record;
    if constexpr (kTinted)
    {
        // Every product is at most 255 x 256, so 16-bit lanes hold it whole.
        const __m128i zero = _mm_setzero_si128();
        int32_t colourBits;
        std::memcpy(&colourBits, &v.color, sizeof(colourBits));
        const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(colourBits), zero);
        const __m128i tinted = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(bytes, t.factors), 8), zero);
        record = _mm_or_ps(_mm_and_ps(q, positionLanes), _mm_castsi128_ps(_mm_slli_si128(tinted, 12)));
    }
    else
        record = _mm_or_ps(_mm_and_ps(q, positionLanes), _mm_andnot_ps(positionLanes, p));
    _mm_storeu_ps(reinterpret_cast<float*>(out), record);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.uv.x)));
}

// Writes a run of whole quads (`count` a multiple of four), a quad at a time.
template <bool kTinted, bool kAvx>
[[gnu::always_inline]] inline void WritePackedQuads(const UIVertex* in, uint8_t* out, uint32_t count,
                                                    const PackedTransform& t, __m128& inOutLow, __m128& inOutHigh)
{
    __m128 low = inOutLow, high = inOutHigh;
    if constexpr (kAvx)
    {
        // Two vertices a step, in the two halves of eight lanes (lowered to whole AVX registers where this is
        // built for AVX). The boxes still grow by one vertex after the other.
        using Lanes8 = float __attribute__((vector_size(32)));
        const Lanes8 c0 = __builtin_shufflevector(t.c0, t.c0, 0, 1, 2, 3, 0, 1, 2, 3);
        const Lanes8 c1 = __builtin_shufflevector(t.c1, t.c1, 0, 1, 2, 3, 0, 1, 2, 3);
        const Lanes8 c2 = __builtin_shufflevector(t.c2, t.c2, 0, 1, 2, 3, 0, 1, 2, 3);
        const Lanes8 c3 = __builtin_shufflevector(t.c3, t.c3, 0, 1, 2, 3, 0, 1, 2, 3);
        for (uint32_t i = 0; i < count; i += 2, in += 2, out += 2 * sizeof(UIVertex))
        {
            const __m128 pa = _mm_loadu_ps(&in[0].position.x), pb = _mm_loadu_ps(&in[1].position.x);
            const Lanes8 p = __builtin_shufflevector(pa, pb, 0, 1, 2, 3, 4, 5, 6, 7);
            const Lanes8 x = __builtin_shufflevector(p, p, 0, 0, 0, 0, 4, 4, 4, 4);
            const Lanes8 y = __builtin_shufflevector(p, p, 1, 1, 1, 1, 5, 5, 5, 5);
            const Lanes8 z = __builtin_shufflevector(p, p, 2, 2, 2, 2, 6, 6, 6, 6);
            const Lanes8 q = ((c0 * x + c1 * y) + c2 * z) + c3;
            const __m128 qa = __builtin_shufflevector(q, q, 0, 1, 2, 3), qb = __builtin_shufflevector(q, q, 4, 5, 6, 7);
            low = _mm_min_ps(qb, _mm_min_ps(qa, low));
            high = _mm_max_ps(qb, _mm_max_ps(qa, high));
            Lanes8 record;
            if constexpr (kTinted)
            {
                int32_t colourBits[2];
                std::memcpy(&colourBits[0], &in[0].color, sizeof(int32_t));
                std::memcpy(&colourBits[1], &in[1].color, sizeof(int32_t));
                const __m128i zero = _mm_setzero_si128();
                const __m128i bytes = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(colourBits[0]), _mm_cvtsi32_si128(colourBits[1])), zero);
                const __m128i factors = _mm_unpacklo_epi64(t.factors, t.factors);
                const __m128 tinted =
                    _mm_castsi128_ps(_mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(bytes, factors), 8), zero));
                const Lanes8 colours = __builtin_shufflevector(tinted, tinted, 0, 1, 2, 3, 0, 1, 2, 3);
                record = __builtin_shufflevector(q, colours, 0, 1, 2, 8, 4, 5, 6, 9);
            }
            else
                record = __builtin_shufflevector(q, p, 0, 1, 2, 11, 4, 5, 6, 15);
            _mm_storeu_ps(reinterpret_cast<float*>(out), __builtin_shufflevector(record, record, 0, 1, 2, 3));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&in[0].uv.x)));
            _mm_storeu_ps(reinterpret_cast<float*>(out + sizeof(UIVertex)),
                          __builtin_shufflevector(record, record, 4, 5, 6, 7));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + sizeof(UIVertex) + 16),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&in[1].uv.x)));
        }
        inOutLow = low;
        inOutHigh = high;
        return;
    }
    for (uint32_t i = 0; i < count; i += 4, in += 4, out += 4 * sizeof(UIVertex))
    {
        WritePackedVertex<kTinted, kAvx>(in[0], out, t, low, high);
        WritePackedVertex<kTinted, kAvx>(in[1], out + sizeof(UIVertex), t, low, high);
        WritePackedVertex<kTinted, kAvx>(in[2], out + 2 * sizeof(UIVertex), t, low, high);
        WritePackedVertex<kTinted, kAvx>(in[3], out + 3 * sizeof(UIVertex), t, low, high);
    }
    inOutLow = low;
    inOutHigh = high;
}

// Writes an entry's whole quads into the packed stream.
template <bool kAvx>
[[gnu::always_inline]] inline void WritePackedRun(const UIVertex* in, uint8_t* out, uint32_t count, const Matrix4x4f& m,
                                                  const ColorRGBA32& tint, uint32_t alphaFactor, __m128& inOutLow,
                                                  __m128& inOutHigh)
{
    PackedTransform t;
    t.c0 = _mm_loadu_ps(&m.m_Data[0]);
    t.c1 = _mm_loadu_ps(&m.m_Data[4]);
    t.c2 = _mm_loadu_ps(&m.m_Data[8]);
    t.c3 = _mm_loadu_ps(&m.m_Data[12]);
    int32_t tintBits;
    std::memcpy(&tintBits, &tint, sizeof(tintBits));
    // A white tint at full alpha multiplies every byte by 256 and shifts it back: the colours stay.
    if (tintBits == -1 && alphaFactor == 256)
    {
        t.factors = _mm_setzero_si128();
        WritePackedQuads<false, kAvx>(in, out, count, t, inOutLow, inOutHigh);
        return;
    }
    t.factors = _mm_insert_epi16(
        _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(tintBits), _mm_setzero_si128()), _mm_set1_epi16(1)),
        static_cast<int>(alphaFactor), 3);
    WritePackedQuads<true, kAvx>(in, out, count, t, inOutLow, inOutHigh);
}

Vector3f LanesXYZ(__m128 v)
{
    float lanes[4];
    _mm_storeu_ps(lanes, v);
    return Vector3f(lanes[0], lanes[1], lanes[2]);
}
#endif

// The indices of `quads` quads from the vertex `first` on: for quad q with first vertex b = first + 4q, b, b+1,
// b+2, b+2, b+3, b. Answers the end of what was written.
uint16_t* WriteQuadIndices(uint16_t* out, uint32_t first, uint32_t quads)
{
    uint32_t q = 0;
#if defined(__SSE2__)
    // Four quads at a time: 24 indices, three stores of the pattern lifted by the first vertex.
    const __m128i pattern0 = _mm_setr_epi16(0, 1, 2, 2, 3, 0, 4, 5);
    const __m128i pattern1 = _mm_setr_epi16(6, 6, 7, 4, 8, 9, 10, 10);
    const __m128i pattern2 = _mm_setr_epi16(11, 8, 12, 13, 14, 14, 15, 12);
    __m128i base = _mm_set1_epi16(static_cast<int16_t>(first));
    for (; q + 4 <= quads; q += 4, out += 24)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi16(pattern0, base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_add_epi16(pattern1, base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_add_epi16(pattern2, base));
        base = _mm_add_epi16(base, _mm_set1_epi16(16));
    }
#endif
    for (; q < quads; ++q, out += 6)
    {
        const uint16_t b = static_cast<uint16_t>(first + 4 * q);
        out[0] = b;
        out[1] = static_cast<uint16_t>(b + 1);
        out[2] = static_cast<uint16_t>(b + 2);
        out[3] = static_cast<uint16_t>(b + 2);
        out[4] = static_cast<uint16_t>(b + 3);
        out[5] = b;
    }
    return out;
}

// A batched mesh being written: its channels and the box of what was written so far.
struct MeshWriter
{
    Mesh* mesh;
    StrideIterator<Vector3f> position;
    StrideIterator<ColorRGBA32> color;
    StrideIterator<Vector2f> uv;
    StrideIterator<Vector3f> normal;
    StrideIterator<Vector4f> tangent;
    StrideIterator<Vector2f> uv1;
    // The box of the written positions: the union of the submeshes' boxes.
    Vector3f low = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity());
    Vector3f high = -low;
};

// The normal, tangent and position-uv channels of a run of an entry's vertices (`first` in the entry, `local`
// in the mesh).
void WriteExtraChannels(const CanvasEntry& e, MeshWriter& w, uint32_t local, uint32_t first, uint32_t run,
                        bool withNormals, bool withPositionUVs)
{
    if (withPositionUVs)
        for (uint32_t i = 0; i < run; ++i)
            w.uv1[local + i] = Vector2f(e.vertices[first + i].position.x, e.vertices[first + i].position.y);
    if (withNormals)
    {
        const Vector3f normal = e.matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
        const Vector3f tangent = e.matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
        for (uint32_t i = 0; i < run; ++i)
        {
            w.normal[local + i] = normal;
            w.tangent[local + i] = Vector4f(tangent.x, tangent.y, tangent.z, -1.0f);
        }
    }
}

CustomPropertyBlock* MakeTextureBlock(int32_t textureID)
{
    Texture* texture = dynamic_cast<Texture*>(ResolveInstanceID(textureID));
    if (texture == nullptr)
        return nullptr;
    static const Lumaquill::FastPropertyName kMainTex = Lumaquill::FastPropertyName::Make("_MainTex");
    auto* block = new (ZORVA_MALLOC(kMemBatchedGeometry, sizeof(CustomPropertyBlock))) CustomPropertyBlock;
    block->AddTexture(kMainTex, static_cast<int>(texture->GetDimension()), textureID);
    return block;
}

void FreeBlock(CustomPropertyBlock* block)
{
    if (block == nullptr)
        return;
    block->~CustomPropertyBlock();
    ZORVA_FREE(kMemBatchedGeometry, block);
}

// What the batches read of an entry.
struct BatchItem
{
    int32_t material;
    int32_t texture;
    bool placeholder;
    uint32_t vertices; // whole quads only
};

// The longest runs of equal material and texture that are not placeholders, and each placeholder on its own,
// over the items in sorted order (`itemAt` gives the item at a place).
template <typename ItemAt, typename Batches> void CollectBatches(int count, ItemAt itemAt, Batches& outBatches)
{
    outBatches.clear();
    for (int first = 0; first < count;)
    {
        const BatchItem head = itemAt(first);
        CanvasBatch batch;
        batch.firstEntry = first;
        if (head.placeholder)
        {
            batch.entryCount = 1;
            batch.drawable = false;
        }
        else
        {
            batch.drawable = true;
            batch.vertexTotal = static_cast<int32_t>(head.vertices);
            int end = first + 1;
            for (; end < count; ++end)
            {
                const BatchItem item = itemAt(end);
                if (item.placeholder || item.material != head.material || item.texture != head.texture)
                    break;
                batch.vertexTotal += static_cast<int32_t>(item.vertices);
            }
            batch.entryCount = end - first;
        }
        outBatches.push_back(batch);
        first += batch.entryCount;
    }
}

// The keys of the entries (count of at least 1) in batching order. One pass over the entry records (large, two
// or three cache lines each) gathers what the depths, the sort and the batches read: the rectangles with their
// finite flags and extent, the keys without their depths, and each entry's whole-quad vertex count and
// placeholder flag (`flags`). `keys` holds count keys, or twice that past the stack's count (the scratch of the sort).
[[gnu::always_inline]] inline const SortKey* SortEntriesWith(const CanvasEntry* entries, int count, SortKey* keys,
                                                             uint32_t* flags)
{
    TempBlock<Edges> rects(static_cast<size_t>(count));
    TempBlock<uint8_t> finite(static_cast<size_t>(count));
    Edges extent{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    uint32_t materialDiffer = 0, textureDiffer = 0;
#if !defined(__SSE2__)
    const uint32_t material0 = static_cast<uint32_t>(entries[0].material);
    const uint32_t texture0 = static_cast<uint32_t>(entries[0].texture);
#else
    const __m128i firstPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&entries[0].material));
    const __m128i offsets = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
    __m128i pairDiffer = _mm_setzero_si128();
    // Depth 0 and the entry, offset by 2^31 as the key holds them, and the step to the next entry.
    __m128i depthAndEntry = _mm_setr_epi32(static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80000000u), 0, 0);
    const __m128i nextEntry = _mm_setr_epi32(0, 1, 0, 0);
#endif
#if defined(__SSE2__)
    // The extent as (left, bottom, negated right, negated top), so that one minimum grows all four: -a < -b
    // is b < a, so the minimum of the negations picks what the maximum picks.
    const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    const __m128 negateHigh =
        _mm_castsi128_ps(_mm_setr_epi32(0, 0, static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80000000u)));
    const __m128 negativeZeros = _mm_set1_ps(-0.0f);
    __m128 grown = _mm_set1_ps(std::numeric_limits<float>::max());
    // The largest width and height in the upper lanes.
    __m128 largest = _mm_set1_ps(-std::numeric_limits<float>::infinity());
#endif
    Vector2f sizes(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    for (int i = 0; i < count; ++i)
    {
        const CanvasEntry& e = entries[i];
        // The records are far apart for the hardware's own look-ahead to be ready in time.
        __builtin_prefetch(entries + i + 8);
#if defined(__SSE2__)
        // (x, y, x + width, y + height): x + -0 is x.
        const __m128 r = _mm_loadu_ps(&e.rect.x);
        const __m128 edges = _mm_add_ps(_mm_movelh_ps(r, r), _mm_shuffle_ps(negativeZeros, r, _MM_SHUFFLE(3, 2, 1, 0)));
        _mm_storeu_ps(&rects[static_cast<size_t>(i)].x0, edges);
        // Finite: no edge has all exponent bits set (a right or top edge past the largest float is not).
        const bool isFinite = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(
                                  _mm_castps_si128(_mm_and_ps(edges, exponent)), _mm_castps_si128(exponent)))) == 0;
        finite[static_cast<size_t>(i)] = isFinite ? 1 : 0;
        if (isFinite)
        {
            grown = _mm_min_ps(_mm_xor_ps(edges, negateHigh), grown);
            largest = _mm_max_ps(_mm_sub_ps(edges, _mm_movelh_ps(edges, edges)), largest);
        }
#else
        const Rectf& r = e.rect;
        rects[static_cast<size_t>(i)] = Edges{r.x, r.y, r.x + r.width, r.y + r.height};
        const bool isFinite = AreFiniteEdges(rects[static_cast<size_t>(i)]);
        finite[static_cast<size_t>(i)] = isFinite ? 1 : 0;
        if (isFinite)
        {
            extent.x0 = std::min(extent.x0, r.x);
            extent.y0 = std::min(extent.y0, r.y);
            extent.x1 = std::max(extent.x1, r.x + r.width);
            extent.y1 = std::max(extent.y1, r.y + r.height);
            const Edges& edges = rects[static_cast<size_t>(i)];
            sizes = Vector2f(std::max(sizes.x, edges.x1 - edges.x0), std::max(sizes.y, edges.y1 - edges.y0));
        }
#endif
#if defined(__SSE2__)
        // The key's words as four lanes: material, depth (0 for now), entry, texture, each offset by 2^31.
        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&e.material)); // material, texture
        pairDiffer = _mm_or_si128(pairDiffer, _mm_xor_si128(pair, firstPair));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&keys[i]),
                         _mm_shuffle_epi32(_mm_unpacklo_epi32(_mm_xor_si128(pair, offsets), depthAndEntry),
                                           _MM_SHUFFLE(2, 3, 1, 0)));
        depthAndEntry = _mm_add_epi32(depthAndEntry, nextEntry);
#else
        keys[i] = SortKey::Make(0, i, e.material, e.texture);
        materialDiffer |= static_cast<uint32_t>(e.material) ^ material0;
        textureDiffer |= static_cast<uint32_t>(e.texture) ^ texture0;
#endif
        flags[static_cast<size_t>(i)] = QuadVertices(e) | (e.placeholder ? kPlaceholderFlag : 0u);
    }
#if defined(__SSE2__)
    materialDiffer = static_cast<uint32_t>(_mm_cvtsi128_si32(pairDiffer));
    textureDiffer = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pairDiffer, 4)));
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_xor_ps(grown, negateHigh));
    extent = Edges{lanes[0], lanes[1], lanes[2], lanes[3]};
    _mm_storeu_ps(lanes, largest);
    sizes = Vector2f(lanes[2], lanes[3]);
#endif
    TempBlock<int32_t> depths(static_cast<size_t>(count));
    ComputeDepths(rects.data(), finite.data(), count, extent, sizes, depths.data());
    // Depth 0 stands in the key as 2^31 in the high half; the depth's bits go in above the material.
    uint32_t depthDiffer = 0;
    for (int i = 0; i < count; ++i)
        depthDiffer |= static_cast<uint32_t>(depths[static_cast<size_t>(i)]);
    if (depthDiffer != 0)
        for (int i = 0; i < count; ++i)
            keys[i].high ^= uint64_t{static_cast<uint32_t>(depths[static_cast<size_t>(i)])} << 32;
    // Depth 0 is the first entry's (nothing comes before it), so the depths' own bits are where they differ.
    const SortKey differ{(uint64_t{depthDiffer} << 32) | materialDiffer, uint64_t{textureDiffer} << 32};
    const SortKey* sortedKeys = SortEntryKeys(keys, count > kStackSortKeys ? keys + count : nullptr, count, differ);
    return sortedKeys;
}

const SortKey* SortEntriesSse2(const CanvasEntry* entries, int count, SortKey* keys, uint32_t* flags)
{
    return SortEntriesWith(entries, count, keys, flags);
}

#if defined(ZORVA_CANVAS_AVX)
// The same compiled for AVX (three-operand forms and broadcasts from memory): the same operations on the same
// lanes in the same order, so the same results.
[[gnu::target("avx")]] const SortKey* SortEntriesAvx(const CanvasEntry* entries, int count, SortKey* keys,
                                                     uint32_t* flags)
{
    return SortEntriesWith(entries, count, keys, flags);
}
#endif

const SortKey* SortEntries(const CanvasEntry* entries, int count, SortKey* keys, uint32_t* flags)
{
#if defined(ZORVA_CANVAS_AVX)
    if (HasAvx())
        return SortEntriesAvx(entries, count, keys, flags);
#endif
    return SortEntriesSse2(entries, count, keys, flags);
}

// The entries in batching order, with each entry's placeholder flag and whole-quad vertex count.
class SortedEntries
{
  public:
    SortedEntries(const CanvasEntry* entries, int count)
        : m_Count(std::max(count, 0)), m_HeapKeys(m_Count > kStackSortKeys ? static_cast<size_t>(m_Count) * 2 : 0),
          m_Flags(static_cast<size_t>(m_Count))
    {
        if (m_Count == 0)
        {
            m_Sorted = m_StackKeys;
            return;
        }
        SortKey* keys = m_Count > kStackSortKeys ? m_HeapKeys.data() : m_StackKeys; // the keys, then the scratch
        m_Sorted = SortEntries(entries, m_Count, keys, m_Flags.data());
    }
    SortedEntries(const SortedEntries&) = delete;
    SortedEntries& operator=(const SortedEntries&) = delete;

    int Count() const { return m_Count; }
    int32_t EntryAt(int place) const { return m_Sorted[place].Entry(); }
    uint32_t VerticesOf(int32_t entry) const { return m_Flags[static_cast<size_t>(entry)] & ~kPlaceholderFlag; }
    const SortKey* Keys() const { return m_Sorted; }
    const uint32_t* Flags() const { return m_Flags.data(); }
    BatchItem ItemAt(int place) const
    {
        const SortKey& key = m_Sorted[place];
        const size_t entry = static_cast<size_t>(key.Entry());
        const uint32_t flags = m_Flags[entry];
        return BatchItem{key.Material(), key.Texture(), (flags & kPlaceholderFlag) != 0, flags & ~kPlaceholderFlag};
    }

  private:
    int m_Count;
    SortKey m_StackKeys[kStackSortKeys];
    TempBlock<SortKey> m_HeapKeys;
    TempBlock<uint32_t> m_Flags; // per entry its whole-quad vertex count and the placeholder flag
    const SortKey* m_Sorted = nullptr;
};

#if defined(__SSE2__)
// The vertices of all drawable batches of a one-mesh canvas into its packed first stream, and each batch's box
// (its low and high corner at 2b and 2b + 1).
template <bool kAvx>
[[gnu::always_inline]] inline void WritePackedBatchesWith(const CanvasEntry* entries, const SortedEntries& sorted,
                                                          const CanvasBatch* batches, size_t batchCount, uint32_t A,
                                                          uint8_t* out, Vector3f* boxes)
{
    const SortKey* const keys = sorted.Keys();
    const uint32_t* const flags = sorted.Flags();
    for (size_t b = 0; b < batchCount; ++b)
    {
        const CanvasBatch& batch = batches[b];
        if (!batch.drawable)
            continue;
        __m128 low = _mm_set1_ps(std::numeric_limits<float>::infinity());
        __m128 high = _mm_set1_ps(-std::numeric_limits<float>::infinity());
        const int end = batch.firstEntry + batch.entryCount;
        for (int place = batch.firstEntry; place < end; ++place)
        {
            const int32_t index = keys[place].Entry();
            // A drawable batch holds no placeholder.
            const uint32_t n = flags[index];
            if (n == 0)
                continue;
            const CanvasEntry& e = entries[index];
            const uint32_t entryAlpha = ((e.color.a * (A + 1u)) >> 8) + 1u;
            WritePackedRun<kAvx>(e.vertices, out, n, e.matrix, e.color, entryAlpha, low, high);
            out += size_t{n} * sizeof(UIVertex);
        }
        boxes[b * 2] = LanesXYZ(low);
        boxes[b * 2 + 1] = LanesXYZ(high);
    }
}

void WritePackedBatchesSse2(const CanvasEntry* entries, const SortedEntries& sorted, const CanvasBatch* batches,
                            size_t batchCount, uint32_t A, uint8_t* out, Vector3f* boxes)
{
    WritePackedBatchesWith<false>(entries, sorted, batches, batchCount, A, out, boxes);
}

#if defined(ZORVA_CANVAS_AVX)
// The same compiled for AVX: the same operations on the same lanes in the same order, so the same results.
[[gnu::target("avx")]] void WritePackedBatchesAvx(const CanvasEntry* entries, const SortedEntries& sorted,
                                                  const CanvasBatch* batches, size_t batchCount, uint32_t A,
                                                  uint8_t* out, Vector3f* boxes)
{
    WritePackedBatchesWith<true>(entries, sorted, batches, batchCount, A, out, boxes);
}
#endif

void WritePackedBatches(const CanvasEntry* entries, const SortedEntries& sorted, const CanvasBatch* batches,
                        size_t batchCount, uint32_t A, uint8_t* out, Vector3f* boxes)
{
#if defined(ZORVA_CANVAS_AVX)
    if (HasAvx())
    {
        WritePackedBatchesAvx(entries, sorted, batches, batchCount, A, out, boxes);
        return;
    }
#endif
    WritePackedBatchesSse2(entries, sorted, batches, batchCount, A, out, boxes);
}
#endif
} // namespace

void ComputeVertexBox(const UIVertex* vertices, int count, Vector3f& outMin, Vector3f& outMax)
{
    const float inf = std::numeric_limits<float>::infinity();
    outMin = Vector3f(inf, inf, inf);
    outMax = Vector3f(-inf, -inf, -inf);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& p = vertices[i].position;
        outMin = Vector3f(std::min(outMin.x, p.x), std::min(outMin.y, p.y), std::min(outMin.z, p.z));
        outMax = Vector3f(std::max(outMax.x, p.x), std::max(outMax.y, p.y), std::max(outMax.z, p.z));
    }
}

void UpdateEntryRect(CanvasEntry& entry)
{
    AABB box;
    box.m_Center = (entry.boxMin + entry.boxMax) * 0.5f;
    box.m_Extent = (entry.boxMax - entry.boxMin) * 0.5f;
    AABB out;
    TransformAABBCorners(box, entry.matrix, out);
    entry.rect = Rectf(out.m_Center.x - out.m_Extent.x, out.m_Center.y - out.m_Extent.y, out.m_Extent.x * 2.0f,
                       out.m_Extent.y * 2.0f);
}

Mesh* CanvasMeshCache::GetMesh(int index) const
{
    return dynamic_cast<Mesh*>(Object::FindLiveObject(m_Meshes[static_cast<size_t>(index)]));
}

bool CanvasMeshCache::AreMeshesAlive() const
{
    for (int32_t mesh : m_Meshes)
        if (Object::FindLiveObject(mesh) == nullptr)
            return false;
    return true;
}

void CanvasMeshCache::Release()
{
    for (int32_t mesh : m_Meshes)
        if (Object* live = Object::FindLiveObject(mesh))
            DestroySingleObject(live);
    m_Meshes.clear();
    for (Submesh& submesh : m_Submeshes)
        FreeBlock(submesh.properties);
    m_Submeshes.clear();
    m_Built = false;
}

void CanvasBatcher::AllowProcessorSpecificBuilds(bool allowed)
{
    g_ProcessorSpecificBuilds.store(allowed, std::memory_order_relaxed);
}

void CanvasBatcher::ComputeDepthAndSort(const CanvasEntry* entries, int count, core::vector<int32_t>& outOrder)
{
    const SortedEntries sorted(entries, count);
    outOrder.resize(static_cast<size_t>(sorted.Count()));
    for (int k = 0; k < sorted.Count(); ++k)
        outOrder[static_cast<size_t>(k)] = sorted.EntryAt(k);
}

void CanvasBatcher::MakeBatches(const CanvasEntry* entries, const core::vector<int32_t>& order,
                                core::vector<CanvasBatch>& outBatches)
{
    CollectBatches(
        static_cast<int>(order.size()),
        [&](int place)
        {
            const CanvasEntry& e = entries[order[static_cast<size_t>(place)]];
            return BatchItem{e.material, e.texture, e.placeholder, QuadVertices(e)};
        },
        outBatches);
}

void CanvasBatcher::BuildBatchedMesh(const CanvasEntry* entries, int count, float alpha, bool withNormals,
                                     bool withPositionUVs, CanvasMeshCache& cache)
{
    cache.Release();
    const SortedEntries sorted(entries, count);
    core::vector<CanvasBatch, kMemTempAlloc> batches;
    CollectBatches(
        sorted.Count(), [&](int place) { return sorted.ItemAt(place); }, batches);

    uint64_t totalVertices = 0;
    for (const CanvasBatch& batch : batches)
        totalVertices += static_cast<uint32_t>(batch.vertexTotal);
    const uint32_t meshCount =
        std::max<uint32_t>(1, static_cast<uint32_t>((totalVertices + kMaxVerticesPerMesh - 1) / kMaxVerticesPerMesh));

    // The submeshes: one per batch, more where a batch crosses into the next mesh.
    struct Piece
    {
        uint32_t batch;
        uint32_t mesh;
        uint32_t firstVertex; // inside the mesh
        uint32_t vertexCount;
    };
    core::vector<Piece, kMemTempAlloc> pieces;
    pieces.reserve(batches.size());
    uint64_t cursor = 0;
    for (uint32_t b = 0; b < batches.size(); ++b)
    {
        uint32_t remaining = static_cast<uint32_t>(batches[b].vertexTotal);
        uint32_t mesh = std::min<uint32_t>(meshCount - 1, static_cast<uint32_t>(cursor / kMaxVerticesPerMesh));
        if (remaining == 0)
        {
            pieces.push_back(Piece{b, mesh, static_cast<uint32_t>(cursor - uint64_t{mesh} * kMaxVerticesPerMesh), 0});
            continue;
        }
        while (remaining > 0)
        {
            mesh = static_cast<uint32_t>(cursor / kMaxVerticesPerMesh);
            const uint32_t local = static_cast<uint32_t>(cursor % kMaxVerticesPerMesh);
            const uint32_t take = std::min(remaining, kMaxVerticesPerMesh - local);
            pieces.push_back(Piece{b, mesh, local, take});
            cursor += take;
            remaining -= take;
        }
    }

    // The meshes and their vertex layouts.
    const uint32_t streamMask0 =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    const uint32_t normalMask = (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
    const uint32_t uv1Mask = 1u << kVertexChannelTexCoord1;
    VertexStreamsLayout streams = {{streamMask0, 0, 0, 0}};
    int nextStream = 1;
    uint32_t channels = streamMask0;
    if (withNormals)
    {
        streams.channelMasks[nextStream++] = normalMask;
        channels |= normalMask;
    }
    if (withPositionUVs)
    {
        streams.channelMasks[nextStream++] = uv1Mask;
        channels |= uv1Mask;
    }
    core::vector<uint32_t, kMemTempAlloc> submeshesPerMesh(meshCount, 0);
    for (const Piece& piece : pieces)
        ++submeshesPerMesh[piece.mesh];
    core::vector<MeshWriter, kMemTempAlloc> writers;
    for (uint32_t m = 0; m < meshCount; ++m)
    {
        Mesh* mesh = CreateMeshFromCode(kAwakeFromCode, kMemBatchedGeometry);
        mesh->SetHideFlags(kRunTimeHideFlags);
        mesh->SetName("BatchedMesh");
        mesh->MarkDynamic();
        // The submeshes are made while the mesh has no vertices: making them later would measure every
        // vertex once more (SetIndices gives each submesh its bounds).
        mesh->SetSubMeshCount(std::max<uint32_t>(1, submeshesPerMesh[m]));
        const uint64_t first = uint64_t{m} * kMaxVerticesPerMesh;
        const uint32_t vertices = static_cast<uint32_t>(std::min<uint64_t>(kMaxVerticesPerMesh, totalVertices - first));
        // Every channel of every vertex is written below: the new block needs no default values first.
        mesh->ResizeVertices(totalVertices > first ? vertices : 0, channels, streams, GetDefaultChannelsLayout(),
                             false);
        cache.m_Meshes.push_back(mesh->GetInstanceID());
        VertexData& data = mesh->GetVertexDataForWriting();
        writers.push_back(MeshWriter{mesh, data.GetChannelIterator<Vector3f>(kVertexChannelVertex),
                                     data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor),
                                     data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0),
                                     data.GetChannelIterator<Vector3f>(kVertexChannelNormal),
                                     data.GetChannelIterator<Vector4f>(kVertexChannelTangent),
                                     data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1)});
    }

    // Vertices, in batch order; a global vertex g lands in mesh g / kMaxVerticesPerMesh.
    const uint32_t A = static_cast<uint32_t>(std::lround(std::min(1.0f, std::max(0.0f, alpha)) * 255.0f)) & 0xFFu;
    // One mesh whose first stream is laid out as renderer vertices takes whole records, and its batches' boxes
    // are grown while they are written.
    bool packed = false;
#if defined(__SSE2__)
    core::vector<Vector3f, kMemTempAlloc> batchBoxes; // per batch its low and high corner
    if (meshCount == 1 && !writers.empty() && !writers[0].position.IsNull() && writers[0].position.stride == 24 &&
        reinterpret_cast<uint8_t*>(writers[0].color.GetPointer()) == writers[0].position.data + 12 &&
        reinterpret_cast<uint8_t*>(writers[0].uv.GetPointer()) == writers[0].position.data + 16)
    {
        packed = true;
        batchBoxes.resize(batches.size() * 2);
    }
#endif
#if defined(__SSE2__)
    if (packed)
    {
        WritePackedBatches(entries, sorted, batches.data(), batches.size(), A, writers[0].position.data,
                           batchBoxes.data());
        // One mesh: the global vertex is the mesh's own.
        if (withNormals || withPositionUVs)
        {
            uint32_t g = 0;
            for (const CanvasBatch& batch : batches)
                for (int place = batch.firstEntry; batch.drawable && place < batch.firstEntry + batch.entryCount;
                     ++place)
                {
                    const int32_t index = sorted.EntryAt(place);
                    const uint32_t n = sorted.VerticesOf(index);
                    WriteExtraChannels(entries[index], writers[0], g, 0, n, withNormals, withPositionUVs);
                    g += n;
                }
        }
    }
#endif
    uint64_t g = 0;
    for (size_t b = 0; b < batches.size() && !packed; ++b)
    {
        const CanvasBatch& batch = batches[b];
        if (!batch.drawable)
            continue;
        for (int k = 0; k < batch.entryCount; ++k)
        {
            const CanvasEntry& e = entries[sorted.EntryAt(batch.firstEntry + k)];
            const uint32_t n = QuadVertices(e);
            if (n == 0)
                continue;
            const uint32_t entryAlpha = ((e.color.a * (A + 1u)) >> 8) + 1u;
            const UIVertex* source = e.vertices;
            // Locals, so the writes through the stride iterators need not reload the matrix and tint.
            const Matrix4x4f matrix = e.matrix;
            const ColorRGBA32 tint = e.color;
            for (uint32_t v = 0; v < n;)
            {
                MeshWriter& w = writers[static_cast<size_t>(g / kMaxVerticesPerMesh)];
                const uint32_t local = static_cast<uint32_t>(g % kMaxVerticesPerMesh);
                const uint32_t run = std::min(n - v, kMaxVerticesPerMesh - local);
                for (uint32_t i = 0; i < run; ++i)
                {
                    const UIVertex& in = source[v + i];
                    w.position[local + i] = matrix.MultiplyPoint3(in.position);
                    w.color[local + i] = Modulate(in.color, tint, entryAlpha);
                    w.uv[local + i] = in.uv;
                }
                WriteExtraChannels(e, w, local, v, run, withNormals, withPositionUVs);
                v += run;
                g += run;
            }
        }
    }

    // Indices, written straight into each mesh's index buffer: every piece's quads in turn, so a submesh's
    // range follows the one before it. The vertex ranges are the pieces' own runs (whole quads), which is
    // what the indices span.
    core::vector<uint16_t*, kMemTempAlloc> nextIndex(meshCount, nullptr);
    {
        core::vector<uint32_t, kMemTempAlloc> indexCounts;
        for (uint32_t m = 0; m < meshCount; ++m)
        {
            indexCounts.assign(std::max<uint32_t>(1, submeshesPerMesh[m]), 0);
            uint32_t k = 0;
            for (const Piece& piece : pieces)
                if (piece.mesh == m)
                    indexCounts[k++] = piece.vertexCount / 4 * 6;
            nextIndex[m] =
                writers[m].mesh->LayOutTriangleIndices(indexCounts.data(), static_cast<uint32_t>(indexCounts.size()));
        }
    }
    // The cache's submesh records.
    core::vector<uint32_t, kMemTempAlloc> nextSubmesh(meshCount, 0);
    cache.m_Submeshes.reserve(pieces.size());
    for (const Piece& piece : pieces)
    {
        const CanvasBatch& batch = batches[piece.batch];
        const uint32_t quads = piece.vertexCount / 4;
        nextIndex[piece.mesh] = WriteQuadIndices(nextIndex[piece.mesh], piece.firstVertex, quads);
        const uint32_t submesh = nextSubmesh[piece.mesh]++;
        MeshWriter& w = writers[piece.mesh];
        w.mesh->SetSubMeshVertexRange(submesh, quads > 0 ? piece.firstVertex : 0, quads * 4);
        // The piece's vertices are a run of their own, so its box is that run's: one walk over it, where the
        // mesh would walk the indices and then the vertices they reach.
        if (piece.vertexCount > 0)
        {
            Vector3f low, high;
#if defined(__SSE2__)
            if (packed)
            {
                low = batchBoxes[size_t{piece.batch} * 2];
                high = batchBoxes[size_t{piece.batch} * 2 + 1];
            }
            else
#endif
                RunBox(w.position, piece.firstVertex, piece.vertexCount, low, high);
            w.mesh->SetSubMeshBounds(submesh, AABB((low + high) * 0.5f, (high - low) * 0.5f));
            w.low = Vector3f(std::min(w.low.x, low.x), std::min(w.low.y, low.y), std::min(w.low.z, low.z));
            w.high = Vector3f(std::max(w.high.x, high.x), std::max(w.high.y, high.y), std::max(w.high.z, high.z));
        }
        else
            w.mesh->SetSubMeshBounds(submesh, AABB::zero);
        CanvasMeshCache::Submesh record;
        record.placeholder = !batch.drawable;
        record.mesh = static_cast<uint16_t>(piece.mesh);
        record.meshSubmesh = submesh;
        if (batch.drawable)
        {
            const CanvasEntry& head = entries[sorted.EntryAt(batch.firstEntry)];
            record.material = head.material;
            record.properties = head.texture != 0 ? MakeTextureBlock(head.texture) : nullptr;
        }
        cache.m_Submeshes.push_back(record);
    }
    for (MeshWriter& w : writers)
    {
        // SetIndices gave each submesh its range, the pieces their bounds; the mesh's box is their union.
        const bool any = w.mesh->GetVertexCount() > 0;
        w.mesh->SetBounds(any ? AABB((w.low + w.high) * 0.5f, (w.high - w.low) * 0.5f) : AABB::zero);
        w.mesh->SetChannelsDirty(w.mesh->GetAvailableChannels(), true);
    }
    cache.m_Alpha = alpha;
    cache.m_Built = true;
}
} // namespace UI
