/*
 * Turns the alpha channel of an image into simplified polygon outlines and, on request, triangles.
 * Trace builds a mask, dilates it and marks the corners of solid pixels in a grid; it then
 * repeatedly walks the border at the first set point and inverts that border's interior in
 * m_Working, which brings holes to the surface as new borders. m_Untouched keeps the first state,
 * to tell solid outlines from holes. Kept borders become OutlinePath objects, which reduce and
 * push out their vertices on construction and are simplified once all are known. The other queries
 * read m_Paths, so Trace must run first.
 */
#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include "Platform/Tessellation/Tessellator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace
{
// The eight neighbour directions of the corner trace and of the run reduction.
constexpr int kOutlineDirX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The entries go round in steps of 45 degrees, so d + 1 and d + 7 modulo 8 are the neighbours of
// d. The corner search and the run test both depend on this order.
constexpr int kOutlineDirY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Only the signs of the offset count, so (3, -1) gives the same index as (1, -1), which is 3. A
// zero offset has no entry and gives -1.
int OutlineDirectionOf(float dx, float dy)
{
    const int sx = dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
    const int sy = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
    for (int d = 0; d < 8; ++d)
        if (kOutlineDirX[d] == sx && kOutlineDirY[d] == sy)
            return d;
    return -1;
}
} // namespace

// --- Helpers ---------------------------------------------------------------------------------------------

float OutlinePointSegmentDistance(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b)
{
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float lengthSq = abx * abx + aby * aby;
    float t = 0.0f;
    // The projection is clamped to the segment, so beyond an end the distance is to that end: for
    // a = (0, 0), b = (4, 0) and p = (6, 0), t is cut from 1.5 to 1 and the result is 2. When a
    // and b coincide t stays 0, which measures to a and avoids dividing by zero.
    if (lengthSq > 0.0f)
        t = std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSq, 0.0f, 1.0f);
    const float dx = p.x - (a.x + t * abx);
    const float dy = p.y - (a.y + t * aby);
    return std::sqrt(dx * dx + dy * dy);
}
// --- CornerGrid ------------------------------------------------------------------------------------------

CornerGrid::CornerGrid(int32_t width, int32_t height)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)),
      m_Bits((static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) + 31) / 32, 0u)
{
}

// Rows follow each other without padding, so one word can hold parts of two rows: at width 5,
// point (2, 3) is bit 17. There is no range check here; callers test Contains first.
size_t CornerGrid::BitIndex(int32_t x, int32_t y) const
{
    return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Width);
}

bool CornerGrid::Test(int32_t x, int32_t y) const
{
    // Points outside read as clear, which lets FindNextCorner probe all eight neighbours of a
    // point on the grid's edge.
    if (!Contains(x, y))
        return false;
    const size_t bit = BitIndex(x, y);
    return (m_Bits[bit >> 5] >> (bit & 31)) & 1u;
}

void CornerGrid::Set(int32_t x, int32_t y)
{
    if (Contains(x, y))
        m_Bits[BitIndex(x, y) >> 5] |= 1u << (BitIndex(x, y) & 31);
}

void CornerGrid::Toggle(int32_t x, int32_t y)
{
    if (Contains(x, y))
        m_Bits[BitIndex(x, y) >> 5] ^= 1u << (BitIndex(x, y) & 31);
}

void CornerGrid::Clear(int32_t x, int32_t y)
{
    if (Contains(x, y))
        m_Bits[BitIndex(x, y) >> 5] &= ~(1u << (BitIndex(x, y) & 31));
}

bool CornerGrid::FindFirstSet(int32_t& x, int32_t& y) const
{
    // Scanning from bit 0 finds the lowest row first and the lowest x within it, so nothing to the
    // left of the result is set; TraceNextPath relies on that for its first step. Zero words must
    // be skipped because __builtin_ctz is undefined for 0.
    for (size_t word = 0; word < m_Bits.size(); ++word)
    {
        if (m_Bits[word] == 0)
            continue;
        const size_t bit = word * 32 + static_cast<size_t>(__builtin_ctz(m_Bits[word]));
        x = static_cast<int32_t>(bit % static_cast<size_t>(m_Width));
        y = static_cast<int32_t>(bit / static_cast<size_t>(m_Width));
        return true;
    }
    return false;
}

// --- OutlinePath construction ----------------------------------------------------------------------------

OutlinePath::OutlinePath(const core::vector<Vector2f, kMemSprites>& corners, int32_t width, int32_t height,
                         int32_t sign, float area, float pushOut)
    : m_Width(width), m_Height(height), m_Sign(sign), m_Area(area)
{
    // The order matters: the reduction also pushes the vertices out, the bounds measure the pushed
    // positions, and the base copy is taken from the finished list.
    ReduceStraightRuns(corners, pushOut);
    ComputeBounds();
    m_BaseVertices = m_Vertices;
}

void OutlinePath::SetForTesting(const OutlineVertexList& vertices, int32_t sign, float minX, float minY, float maxX,
                                float maxY)
{
    // The bounds are taken as given and not checked against the vertices; width, height and area
    // keep their former values.
    m_Vertices = vertices;
    m_BaseVertices = vertices;
    m_Sign = sign;
    m_MinX = minX;
    m_MinY = minY;
    m_MaxX = maxX;
    m_MaxY = maxY;
    m_Dirty.clear();
}

OutlineVertex& OutlinePath::At(int index)
{
    const int count = static_cast<int>(m_Vertices.size());
    // The second remainder brings negative indices into range: with 5 vertices, -1 becomes 4. The
    // list must not be empty, as the remainder would then divide by zero.
    return m_Vertices[static_cast<size_t>(((index % count) + count) % count)];
}

const OutlineVertex& OutlinePath::At(int index) const
{
    const int count = static_cast<int>(m_Vertices.size());
    return m_Vertices[static_cast<size_t>(((index % count) + count) % count)];
}

void OutlinePath::ReduceStraightRuns(const core::vector<Vector2f, kMemSprites>& corners, float pushOut)
{
    m_Vertices.clear();
    const int n = static_cast<int>(corners.size());
    // With fewer than three corners there is nothing to reduce: they are copied as they are,
    // without normals and without being pushed out.
    if (n < 3)
    {
        for (const Vector2f& corner : corners)
        {
            OutlineVertex vertex;
            vertex.x = corner.x;
            vertex.y = corner.y;
            m_Vertices.push_back(vertex);
        }
        return;
    }

    // Runs: steps whose directions stay within one neighbouring pair of directions.
    core::vector<int, kMemSprites> breaks;
    breaks.push_back(0);
    bool inRun = false;
    int runDirection = 0;
    unsigned usedDirections = 0;
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& from = corners[static_cast<size_t>(i)];
        const Vector2f& to = corners[static_cast<size_t>((i + 1) % n)];
        // Equal neighbours have no direction; the -1 they would yield must not reach the shift
        // below.
        if (from.x == to.x && from.y == to.y)
            continue;
        const int e = OutlineDirectionOf(to.x - from.x, to.y - from.y);
        if (!inRun)
        {
            inRun = true;
            runDirection = e;
            usedDirections = 1u << e;
            continue;
        }
        const unsigned used = usedDirections | (1u << e);
        // A run may mix its first direction with one neighbour but not with both: 4, 5, 4, 5 stays
        // a single run, while 4, 5, 3 is broken at the 3.
        const bool neighbouring = e == runDirection || e == (runDirection + 1) % 8 || e == (runDirection + 7) % 8;
        if (neighbouring && __builtin_popcount(used) <= 2)
        {
            usedDirections = used;
            continue;
        }
        // The break is the corner where the offending step starts. That step joins no run; the
        // next step with a direction sets the new run's first direction.
        breaks.push_back(i);
        inRun = false;
        usedDirections = 0;
    }

    // Each stretch between breaks is split at its farthest vertex from the chord while that vertex lies
    // farther than half the chord's larger extent; an explicit stack keeps long outlines off the call stack.
    core::vector<int, kMemSprites> kept;
    struct Stretch
    {
        int from;
        int to;
    };
    core::vector<Stretch, kMemSprites> pending;
    for (size_t b = 0; b < breaks.size(); ++b)
    {
        pending.clear();
        pending.push_back({breaks[b], breaks[(b + 1) % breaks.size()]});
        while (!pending.empty())
        {
            const Stretch stretch = pending.back();
            pending.pop_back();
            if (stretch.to == stretch.from || stretch.to == (stretch.from + 1) % n)
            {
                // Only the end of a stretch is recorded, because its start is already the end of
                // the stretch before it round the loop.
                kept.push_back(stretch.to);
                continue;
            }
            const Vector2f& s = corners[static_cast<size_t>(stretch.from)];
            const Vector2f& e = corners[static_cast<size_t>(stretch.to)];
            float farthest = -1.0f;
            int farthestIndex = stretch.from;
            // The end vertex is included and the index wraps, so a stretch may run across the end
            // of the array back to corner 0.
            for (int k = stretch.from;; k = (k + 1) % n)
            {
                const Vector2f& p = corners[static_cast<size_t>(k)];
                // This is a cross product, the distance from the chord multiplied by the chord's
                // length. Measured against the limit below, the allowed distance is therefore 0.5
                // for an axis-aligned chord and about 0.35 for one at 45 degrees. For a chord from
                // (0, 0) to (4, 0), a vertex one unit off gives 4 against a limit of 2 and is
                // split.
                const float d = std::fabs((p.x - s.x) * (s.y - e.y) + (p.y - s.y) * (e.x - s.x));
                if (d > farthest)
                {
                    farthest = d;
                    farthestIndex = k;
                }
                if (k == stretch.to)
                    break;
            }
            if (farthest > std::max(std::fabs(e.x - s.x) * 0.5f, std::fabs(s.y - e.y) * 0.5f))
            {
                // The second half is pushed first so that the first half is popped first and kept
                // stays in outline order. The split vertex is never an end of the stretch, where d
                // is 0, so both halves are shorter and the loop ends.
                pending.push_back({farthestIndex, stretch.to});
                pending.push_back({stretch.from, farthestIndex});
            }
            else
            {
                kept.push_back(stretch.to);
            }
        }
    }

    for (const int index : kept)
    {
        OutlineVertex vertex;
        vertex.x = corners[static_cast<size_t>(index)].x;
        vertex.y = corners[static_cast<size_t>(index)].y;
        m_Vertices.push_back(vertex);
    }
    // All normals are computed before any vertex moves; otherwise a normal would be taken from a
    // neighbour that had already been pushed out.
    for (int i = 0; i < static_cast<int>(m_Vertices.size()); ++i)
        ComputeNormal(i);
    for (OutlineVertex& vertex : m_Vertices)
    {
        vertex.x += pushOut * vertex.nx;
        vertex.y += pushOut * vertex.ny;
    }
}

// Adds the unit normals of the two adjoining edges and normalises the sum. An edge (dx, dy)
// contributes (dy, -dx), which points away from the solid area given the winding Trace sets up,
// for holes as well. At (4, 0) between (0, 0) and (4, 4) the parts are (0, -1) and (1, 0), giving
// about (0.71, -0.71).
void OutlinePath::ComputeNormal(int index)
{
    const OutlineVertex& previous = At(index - 1);
    const OutlineVertex& next = At(index + 1);
    OutlineVertex& current = At(index);
    float nx = 0.0f;
    float ny = 0.0f;
    const float u = std::sqrt((previous.x - current.x) * (previous.x - current.x) +
                              (previous.y - current.y) * (previous.y - current.y));
    if (u > 1e-5f)
    {
        nx += -(previous.y - current.y) / u;
        ny += (previous.x - current.x) / u;
    }
    const float a =
        std::sqrt((current.x - next.x) * (current.x - next.x) + (current.y - next.y) * (current.y - next.y));
    if (a > 1e-5f)
    {
        nx += -(current.y - next.y) / a;
        ny += (current.x - next.x) / a;
    }
    const float length = std::sqrt(nx * nx + ny * ny);
    // Edges that double back on each other cancel out; the normal is then zero and the vertex is
    // not pushed.
    if (length > 1e-5f)
    {
        current.nx = nx / length;
        current.ny = ny / length;
    }
    else
    {
        current.nx = 0.0f;
        current.ny = 0.0f;
    }
}

void OutlinePath::ComputeBounds()
{
    m_MaxX = m_MaxY = FLT_MIN;
    m_MinX = m_MinY = FLT_MAX;
    for (const OutlineVertex& vertex : m_Vertices)
    {
        m_MinX = std::min(m_MinX, vertex.x);
        m_MinY = std::min(m_MinY, vertex.y);
        m_MaxX = std::max(m_MaxX, vertex.x);
        m_MaxY = std::max(m_MaxY, vertex.y);
    }
    // Pushing out can carry vertices beyond the image. The bounds are held to it, while the
    // vertices keep their positions.
    const float width = static_cast<float>(m_Width);
    const float height = static_cast<float>(m_Height);
    m_MinX = std::clamp(m_MinX, 0.0f, width);
    m_MaxX = std::clamp(m_MaxX, 0.0f, width);
    m_MinY = std::clamp(m_MinY, 0.0f, height);
    m_MaxY = std::clamp(m_MaxY, 0.0f, height);
}

void CleanupNearCollinear(OutlineVertexList& vertices)
{
    constexpr float kCollinear = 1e-4f;
    // After a removal i stays put, so the same start is tested against its new neighbours.
    // Distance is to the segment and not to the line, so (0, 0), (2, 0), (4, 0) loses its middle
    // vertex, but the spike in (0, 0), (6, 0), (4, 0) stays.
    for (size_t i = 0; i + 2 < vertices.size();)
    {
        if (OutlinePointSegmentDistance(vertices[i + 1], vertices[i], vertices[i + 2]) <= kCollinear)
            vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i + 1));
        else
            ++i;
    }
    // The loop never tests the first and last vertices as middle ones. They are checked here
    // across the closing edge, the last one against whichever vertex is first by then.
    if (vertices.size() >= 3 &&
        OutlinePointSegmentDistance(vertices.front(), vertices.back(), vertices[1]) <= kCollinear)
        vertices.erase(vertices.begin());
    if (vertices.size() >= 3 &&
        OutlinePointSegmentDistance(vertices.back(), vertices[vertices.size() - 2], vertices.front()) <= kCollinear)
        vertices.pop_back();
}

// --- SpriteOutlineTracer ---------------------------------------------------------------------------------

void SpriteOutlineTracer::BuildCornerGrid(const uint8_t* solid, int32_t width, int32_t height, CornerGrid& grid)
{
    // A row of width pixels has width + 1 corners, so a mask of 2 by 1 pixels needs a grid of 3 by
    // 2 points.
    grid = CornerGrid(width + 1, height + 1);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (solid[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)] != 0)
            {
                grid.Set(x, y);
                grid.Set(x + 1, y);
                grid.Set(x, y + 1);
                grid.Set(x + 1, y + 1);
            }
}

void SpriteOutlineTracer::DilateMask(uint8_t* solid, int32_t width, int32_t height, int extrude)
{
    if (extrude == 0 || width <= 0 || height <= 0)
        return;
    const size_t w = static_cast<size_t>(width);
    const size_t count = w * static_cast<size_t>(height);
    // More than the largest possible distance in the image, width + height - 2, so it serves as
    // infinity yet can have 1 added without overflow.
    const int64_t far = static_cast<int64_t>(width) + height;
    core::vector<int64_t, kMemSprites> distance(count);
    for (size_t i = 0; i < count; ++i)
        distance[i] = solid[i] != 0 ? 0 : far;
    // Computes city-block distances to the nearest solid pixel in two sweeps: this one carries
    // them down from lower rows and columns, the reverse one from higher ones. Each sweep reads
    // neighbours it has just finished, so its direction cannot be changed.
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        for (size_t x = 0; x < w; ++x)
        {
            int64_t& d = distance[x + y * w];
            if (y > 0)
                d = std::min(d, distance[x + (y - 1) * w] + 1);
            if (x > 0)
                d = std::min(d, distance[x - 1 + y * w] + 1);
        }
    for (size_t y = static_cast<size_t>(height); y-- > 0;)
        for (size_t x = w; x-- > 0;)
        {
            int64_t& d = distance[x + y * w];
            if (y + 1 < static_cast<size_t>(height))
                d = std::min(d, distance[x + (y + 1) * w] + 1);
            if (x + 1 < w)
                d = std::min(d, distance[x + 1 + y * w] + 1);
        }
    // With extrude 1 the four side neighbours of a solid pixel are filled, but not the diagonal
    // ones, whose distance is 2.
    for (size_t i = 0; i < count; ++i)
        if (distance[i] <= extrude)
            solid[i] = 1;
}

bool SpriteOutlineTracer::FindNextCorner(int32_t currentX, int32_t currentY, int32_t previousX, int32_t previousY,
                                         int32_t& nextX, int32_t& nextY) const
{
    if (currentX == previousX && currentY == previousY)
        return false;
    const int k =
        OutlineDirectionOf(static_cast<float>(previousX - currentX), static_cast<float>(previousY - currentY));
    if (k < 0)
        return false;
    // The search turns from the direction of the previous point and takes the first set neighbour,
    // which keeps the walk on the border. With the previous point on the left, k is 0 and the
    // probes begin at (-1, -1), (0, -1), (1, -1). The eighth probe is the previous point itself,
    // so a dead end turns back.
    for (int step = 1; step <= 8; ++step)
    {
        const int d = (k + step) % 8;
        const int32_t x = currentX + kOutlineDirX[d];
        const int32_t y = currentY + kOutlineDirY[d];
        if (m_Working.Test(x, y))
        {
            nextX = x;
            nextY = y;
            return true;
        }
    }
    return false;
}

bool SpriteOutlineTracer::TraceNextPath(core::vector<Vector2f, kMemSprites>& corners, int32_t& sign, float& signedArea)
{
    corners.clear();
    signedArea = 0.0f;
    int32_t startX = 0;
    int32_t startY = 0;
    if (!m_Working.FindFirstSet(startX, startY))
        return false;
    // A start that was set in the original grid belongs to a solid area; one that became set only
    // through the inversion of an interior lies in a hole.
    sign = m_Untouched.Test(startX, startY) ? kOutlineSolid : kOutlineHole;

    // A border visits each grid point a bounded number of times; the cap only guards the loop.
    const int64_t maxSteps = 8 * static_cast<int64_t>(m_Working.GetWidth()) * m_Working.GetHeight() + 8;
    int32_t currentX = startX;
    int32_t currentY = startY;
    // The walk pretends to have come from the left, where FindFirstSet guarantees that no point is
    // set.
    int32_t previousX = startX - 1;
    int32_t previousY = startY;
    for (int64_t step = 0; step < maxSteps; ++step)
    {
        corners.push_back(Vector2f(static_cast<float>(currentX), static_cast<float>(currentY)));
        int32_t nextX = 0;
        int32_t nextY = 0;
        if (!FindNextCorner(currentX, currentY, previousX, previousY, nextX, nextY))
            break;
        // One shoelace term, multiplied in 64-bit integers before the conversion. It is added
        // before the test for the start, so the closing edge counts too; a walk round the points
        // of a 2 by 2 square sums to 4.
        signedArea +=
            static_cast<float>(static_cast<int64_t>(currentX) * nextY - static_cast<int64_t>(currentY) * nextX) * 0.5f;
        if (nextX == startX && nextY == startY)
            break;
        previousX = currentX;
        previousY = currentY;
        currentX = nextX;
        currentY = nextY;
    }
    return true;
}

// Inverts the points inside a border. Each crossing of a row toggles the span between a fixed
// column x0 and the crossing, and overlapping parts cancel. With crossings at x = 2 and x = 6 and
// x0 = 4, the spans 2..3 and 4..5 combine to 2..5; with x0 = 0, the spans 0..1 and 0..5 leave the
// same points.
void SpriteOutlineTracer::XorPathInterior(const core::vector<Vector2f, kMemSprites>& corners)
{
    const size_t n = corners.size();
    if (n == 0)
        return;
    const int32_t x0 = static_cast<int32_t>(corners.front().x);
    float previousY = corners.back().y;
    for (size_t i = 0; i < n;)
    {
        Vector2f c = corners[i];
        size_t j = i + 1;
        // Consecutive corners in one row count as a single crossing. Its x is the largest when the
        // row was entered from a smaller y and the smallest when entered from a larger one.
        for (; j < n && corners[j].y == c.y; ++j)
        {
            const Vector2f& v = corners[j];
            if ((v.x > c.x && previousY < c.y) || (v.x < c.x && previousY > c.y))
                c = v;
        }
        const int32_t cx = static_cast<int32_t>(c.x);
        const int32_t cy = static_cast<int32_t>(c.y);
        const int32_t from = std::min(x0, cx);
        const int32_t to = std::max(x0, cx);
        for (int32_t x = from; x < to; ++x)
            m_Working.Toggle(x, cy);
        // When the path leaves the row to the side it came from, it only touches the row and does
        // not cross it, so a second toggle undoes the first.
        if (j < n && previousY != c.y && corners[j].y == previousY && from < to)
            for (int32_t x = from; x < to; ++x)
                m_Working.Toggle(x, cy);
        previousY = c.y;
        i = j;
    }
    // Must follow all toggles, since these can set border points again; a border point left set
    // could be found as a new start.
    for (const Vector2f& corner : corners)
        m_Working.Clear(static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y));
}

float SpriteOutlineTracer::ComputeAutoTolerance(float netArea) const
{
    int64_t n = 0;
    // A solid outline adds its vertex count minus 2, the number of triangles in a simple polygon;
    // a hole adds a flat 2.
    for (const OutlinePath& path : m_Paths)
        n += path.GetSign() == kOutlineHole ? 2 : static_cast<int64_t>(path.GetBaseVertices().size()) - 2;
    // 0x39D55555, about 5/12288, as a single-precision value.
    constexpr float kAutoToleranceScale = 0.00040690103f;
    // Without a vertex to spend the share would be a division by zero; keep every vertex then.
    if (n <= 0)
        return 0.0f;
    // The more area per counted unit, the lower the tolerance: net area 1000 with n = 10 gives d
    // of about 0.041 and a tolerance of about 0.959. From roughly 2458 per unit upwards the result
    // is 0.
    const float d = kAutoToleranceScale * netArea / static_cast<float>(n);
    float tolerance = 1.0f - d;
    // The negated comparison also turns a NaN into 0.
    if (!(tolerance >= 0.0f))
        tolerance = 0.0f;
    if (tolerance > 1.0f)
        tolerance = 1.0f;
    return tolerance;
}

void SpriteOutlineTracer::Trace(const uint8_t* pixels, int32_t width, int32_t height, float tolerance,
                                uint32_t alphaThreshold, bool keepHoles, int extrude, float pushOut, int mode)
{
    m_Paths.clear();
    m_Untouched = CornerGrid();
    m_Working = CornerGrid();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    core::vector<uint8_t, kMemSprites> solid(count);
    // Alpha is the fourth byte of each pixel and must exceed the threshold, so a threshold of 0
    // accepts every pixel that is not fully transparent and 255 accepts none.
    for (size_t i = 0; i < count; ++i)
        solid[i] = pixels[i * 4 + 3] > alphaThreshold ? 1 : 0;
    DilateMask(solid.data(), width, height, extrude);
    BuildCornerGrid(solid.data(), width, height, m_Untouched);
    m_Working = m_Untouched;

    float netArea = 0.0f;
    const float blockArea = static_cast<float>(width) * static_cast<float>(height);
    core::vector<Vector2f, kMemSprites> corners;
    int32_t sign = kOutlineSolid;
    float signedArea = 0.0f;
    while (TraceNextPath(corners, sign, signedArea))
    {
        // This must run for every path, before the filters below: a skipped path left in m_Working
        // would be found again at the same start without end. It also needs the corners in traced
        // order, before any reversal.
        XorPathInterior(corners);
        // The area is measured between grid points: a 2 by 2 pixel block has exactly 4 and is
        // kept, a strip of 1 by 3 is dropped.
        if (std::fabs(signedArea) < 4.0f)
            continue;
        // Solid outlines end up with positive area and holes with negative. ComputeNormal needs
        // this to push away from the solid side, and the winding rule in Tessellate needs it to
        // leave holes open.
        if ((sign == kOutlineSolid && signedArea < 0.0f) || (sign == kOutlineHole && signedArea > 0.0f))
            std::reverse(corners.begin(), corners.end());
        const float area = std::fabs(signedArea);
        // A negative tolerance asks for the automatic one, and holes under a quarter of the image
        // are then dropped: below 2500 in a 100 by 100 image. Dropped holes are not subtracted
        // from netArea either.
        if (sign == kOutlineHole && (!keepHoles || (tolerance < 0.0f && area < blockArea * 0.25f)))
            continue;
        m_Paths.emplace_back(corners, width, height, sign, area, pushOut);
        netArea += sign == kOutlineSolid ? area : -area;
    }

    // Has to wait until all paths are collected, because it depends on their vertex counts and on
    // the complete net area.
    if (tolerance < 0.0f)
        tolerance = ComputeAutoTolerance(netArea);
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(tolerance, mode);
        for (OutlineVertex& vertex : path.GetVertices())
        {
            // Rounds to whole coordinates with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
            vertex.x = std::floor(vertex.x + 0.5f);
            vertex.y = std::floor(vertex.y + 0.5f);
        }
    }
}

OutlineVertexList SpriteOutlineTracer::GetCleanPath(int index) const
{
    // The clean-up works on a copy, so the stored path keeps its vertices. The index is not
    // checked and must be below the path count.
    OutlineVertexList vertices = m_Paths[static_cast<size_t>(index)].GetVertices();
    CleanupNearCollinear(vertices);
    return vertices;
}

void SpriteOutlineTracer::Tessellate(core::vector<Vector2f, kMemSprites>& points,
                                     core::vector<int32_t, kMemSprites>& indices) const
{
    points.clear();
    indices.clear();
    TESStesselator* tess = tessNewTess();
    if (tess == nullptr)
        return;
    core::vector<Vector2f, kMemSprites> contour;
    for (int i = 0; i < GetPathCount(); ++i)
    {
        const OutlineVertexList clean = GetCleanPath(i);
        if (clean.empty())
            continue;
        contour.clear();
        for (const OutlineVertex& vertex : clean)
            contour.push_back(Vector2f(vertex.x, vertex.y));
        // The library copies the coordinates, so the contour buffer can be refilled for the next
        // path.
        tessAddContour(tess, 2, contour.data(), static_cast<int>(sizeof(Vector2f)), static_cast<int>(contour.size()));
    }
    // Inside a hole the opposite windings of outline and hole add up to 0, which the nonzero rule
    // leaves empty. The call asks for triangles with two coordinates per vertex and returns 0 on
    // failure, in which case both output arrays stay empty.
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr) != 0)
    {
        const float* vertices = tessGetVertices(tess);
        const int* elements = tessGetElements(tess);
        const int vertexCount = tessGetVertexCount(tess);
        const int triangleCount = tessGetElementCount(tess);
        for (int t = 0; t < triangleCount; ++t)
            for (int corner = 0; corner < 3; ++corner)
            {
                const int element = elements[t * 3 + corner];
                if (element == TESS_UNDEF || element < 0 || element >= vertexCount)
                    continue;
                const float x = vertices[element * 2];
                const float y = vertices[element * 2 + 1];
                int32_t found = -1;
                // Corners at the same position share one point. The search is linear, so its cost
                // grows with the number of points for every triangle corner.
                for (size_t k = 0; k < points.size(); ++k)
                    if (std::fabs(points[k].x - x) <= 1e-5f && std::fabs(points[k].y - y) <= 1e-5f)
                    {
                        found = static_cast<int32_t>(k);
                        break;
                    }
                if (found < 0)
                {
                    found = static_cast<int32_t>(points.size());
                    points.push_back(Vector2f(x, y));
                }
                indices.push_back(found);
            }
        // Rounding waits until all corners are matched, so the search compares unrounded
        // positions; two points that round to the same place keep separate indices.
        for (Vector2f& point : points)
        {
            point.x = std::floor(point.x + 0.5f);
            point.y = std::floor(point.y + 0.5f);
        }
    }
    tessDeleteTess(tess);
}

bool SpriteOutlineTracer::GetBounds(Rectf& bounds) const
{
    // Without paths there is no box, and the caller's rectangle is left as it was.
    if (m_Paths.empty())
        return false;
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (const OutlinePath& path : m_Paths)
    {
        minX = std::min(minX, path.GetMinX());
        minY = std::min(minY, path.GetMinY());
        maxX = std::max(maxX, path.GetMaxX());
        maxY = std::max(maxY, path.GetMaxY());
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
