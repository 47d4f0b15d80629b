#include "Runtime/Navigation/NavCarvePolygons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kCarveSliverFactor = 9.999999e-9f;

bool CarveSamePoint(const CarvePoint& a, const CarvePoint& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

CarvePoint CarveLerp(const CarvePoint& a, const CarvePoint& b, float t)
{
    // a * t + b * (1 - t), as the two crossing cases of the plane clip write it.
    const float u = 1.0f - t;
    return {a[0] * t + b[0] * u, a[1] * t + b[1] * u, a[2] * t + b[2] * u};
}

float CarvePlaneDistance(const CarvePlane& plane, const CarvePoint& p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// The hole as the triangle tests see it: its snapped points, and per edge an unnormalised separating axis with the
// hole's own extent along it and the touch tolerance scaled by the axis length. Made once per subtraction.
// Whether a triangle and the convex hole share interior in xz is then the separating-axis test over every edge
// of both; a gap or a touch within kCarveTouch counts as apart.
constexpr float kCarveTouch = 1e-4f;
struct CarveHoleShape
{
    struct Axis
    {
        float nx, nz, touch, low, high;
        bool usable;
    };
    const CarvePoints& points;
    CarvePoints snapped;
    std::array<Axis, CarvePoints::kCapacity> axes;

    explicit CarveHoleShape(const CarvePoints& hole) : points(hole)
    {
        const size_t m = hole.size();
        for (size_t i = 0; i < m; ++i)
        {
            snapped.push_back(CarveSnapPoint(hole[i]));
            Axis& axis = axes[i];
            const CarvePoint& a = hole[i];
            const CarvePoint& b = hole[i + 1 == m ? 0 : i + 1];
            axis = MakeAxis(a, b);
            if (axis.usable)
                Project(hole.data(), m, axis, axis.low, axis.high);
        }
    }
    static Axis MakeAxis(const CarvePoint& a, const CarvePoint& b)
    {
        Axis axis{};
        axis.nx = -(b[2] - a[2]);
        axis.nz = b[0] - a[0];
        const float length = std::sqrt(axis.nx * axis.nx + axis.nz * axis.nz);
        axis.usable = length > 0.0f;
        axis.touch = kCarveTouch * length;
        return axis;
    }
    static void Project(const CarvePoint* p, size_t count, const Axis& axis, float& low, float& high)
    {
        low = high = p[0][0] * axis.nx + p[0][2] * axis.nz;
        for (size_t i = 1; i < count; ++i)
        {
            const float d = p[i][0] * axis.nx + p[i][2] * axis.nz;
            low = std::min(low, d);
            high = std::max(high, d);
        }
    }
    bool Overlaps(const CarvePoint* triangle) const
    {
        const size_t m = points.size();
        if (m < 3)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            const Axis axis = MakeAxis(triangle[i], triangle[(i + 1) % 3]);
            if (!axis.usable)
                continue;
            float triLow, triHigh, holeLow, holeHigh;
            Project(triangle, 3, axis, triLow, triHigh);
            Project(points.data(), m, axis, holeLow, holeHigh);
            if (triHigh <= holeLow + axis.touch || holeHigh <= triLow + axis.touch)
                return false;
        }
        for (size_t i = 0; i < m; ++i)
        {
            const Axis& axis = axes[i];
            if (!axis.usable)
                continue;
            float triLow, triHigh;
            Project(triangle, 3, axis, triLow, triHigh);
            if (triHigh <= axis.low + axis.touch || axis.high <= triLow + axis.touch)
                return false;
        }
        return true;
    }
};

// Keeps the triangle when it is valid as given and after its hole point(s) are snapped (the s-points: the
// snapped ones where a point is the hole's, the same point otherwise). A fan of a hole point whose next hole
// edge lies on the outer boundary finds no end and would sweep on over the hole itself; a candidate that covers
// part of the hole is never kept (a gap is safer than walkable ground inside an obstacle), which leaves those
// outer edges to the other hole points' fans. shape is null for a candidate on a hole edge, which lies outside
// that edge and so outside the convex hole.
bool KeepCarveTriangle(std::vector<CarvePoints>& out, const CarvePoint& a, const CarvePoint& b, const CarvePoint& c,
                       const CarvePoint& sa, const CarvePoint& sb, const CarvePoint& sc, const CarveHoleShape* shape)
{
    const CarvePoint raw[3] = {a, b, c};
    if (!IsValidCarvePolygon(raw, 3) || (shape != nullptr && shape->Overlaps(raw)))
        return false;
    const CarvePoint snapped[3] = {sa, sb, sc};
    if (!IsValidCarvePolygon(snapped, 3))
        return false;
    out.push_back(CarvePoints{sa, sb, sc});
    return true;
}
} // namespace

bool IsValidCarvePolygon(const CarvePoint* v, int count)
{
    if (count < 3)
        return false;
    float area = 0.0f;
    for (int i = 1; i < count - 1; ++i)
        area += (v[i][2] - v[0][2]) * (v[i + 1][0] - v[0][0]) - (v[i][0] - v[0][0]) * (v[i + 1][2] - v[0][2]);
    float reach = 0.0f;
    for (int i = 1; i < count; ++i)
    {
        const float dx = v[i][0] - v[0][0];
        const float dy = v[i][1] - v[0][1];
        const float dz = v[i][2] - v[0][2];
        reach = std::max(reach, dx * dx + dy * dy + dz * dz);
    }
    return area > 0.0f && area * area > kCarveSliverFactor * reach;
}

namespace
{
void ClipInto(const CarvePoints& points, const CarvePlane& plane, CarvePoints& out)
{
    out.clear();
    const size_t n = points.size();
    if (n == 0)
        return;
    size_t prev = n - 1;
    float dPrev = CarvePlaneDistance(plane, points[prev]);
    for (size_t cur = 0; cur < n; ++cur)
    {
        const float dCur = CarvePlaneDistance(plane, points[cur]);
        if (dCur < 0.0f && dPrev > 0.0f)
            out.push_back(CarveLerp(points[prev], points[cur], -dCur / (dPrev - dCur)));
        else if (dCur > 0.0f && dPrev < 0.0f)
            out.push_back(CarveLerp(points[cur], points[prev], -dPrev / (dCur - dPrev)));
        if (dCur <= 0.0f)
            out.push_back(points[cur]);
        prev = cur;
        dPrev = dCur;
    }
}
} // namespace

CarvePoints ClipPolygonByPlane(const CarvePoints& points, const CarvePlane& plane)
{
    CarvePoints out;
    ClipInto(points, plane, out);
    return out;
}

CarvePoints ClipPolygonByHull(const CarvePoints& points, const CarveHull& planes)
{
    CarvePoints out;
    ClipPolygonByHull(points, planes, out);
    return out;
}

void ClipPolygonByHull(const CarvePoints& points, const CarveHull& planes, CarvePoints& out)
{
    // Two buffers taking turns, the last plane's into out: a hull clips by up to 12 planes, and each copy of a
    // polygon is over 200 bytes.
    CarvePoints spare;
    const size_t count = planes.size();
    if (count == 0)
    {
        out = points;
        return;
    }
    // Plane k writes to out when count - k is odd, so that the last plane writes there.
    const CarvePoints* from = &points;
    for (size_t k = 0; k < count; ++k)
    {
        CarvePoints& to = ((count - k) % 2 == 1) ? out : spare;
        ClipInto(*from, planes[k], to);
        from = &to;
        if (to.empty())
        {
            out.clear();
            return;
        }
    }
}

std::vector<CarvePoints> SubtractConvexHole(const CarvePoints& outer, const CarvePoints& hole)
{
    std::vector<CarvePoints> out;
    SubtractConvexHole(outer, hole, out);
    return out;
}

void SubtractConvexHole(const CarvePoints& outer, const CarvePoints& hole, std::vector<CarvePoints>& out)
{
    out.clear();
    const int n = static_cast<int>(outer.size());
    const int m = static_cast<int>(hole.size());
    if (n < 3 || m < 1)
        return;
    out.reserve(static_cast<size_t>(n + m));
    if (m == 1)
    {
        const CarvePoint point = CarveSnapPoint(hole[0]);
        for (int i = 0; i < n; ++i)
        {
            const CarvePoint& o0 = outer[i];
            const CarvePoint& o1 = outer[i + 1 == n ? 0 : i + 1];
            KeepCarveTriangle(out, o0, o1, hole[0], o0, o1, point, nullptr);
        }
        return;
    }

    // Each hole edge, turned around, makes a triangle with the outer point farthest on its outside; that point
    // starts the fan of the edge's end and ends the fan of its start. The fans then fill the outer edges between.
    const CarveHoleShape shape(hole);
    std::array<int, CarvePoints::kCapacity> start;
    std::array<int, CarvePoints::kCapacity> end;
    std::array<bool, CarvePoints::kCapacity> used;
    start.fill(-1);
    end.fill(-1);
    used.fill(false);
    for (int cur = 0; cur < m; ++cur)
    {
        const int prev = cur == 0 ? m - 1 : cur - 1;
        const CarvePoint& hp = hole[prev];
        const CarvePoint& hc = hole[cur];
        int best = -1;
        float bestF = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            const CarvePoint& p = outer[k];
            const float f = (hp[2] - hc[2]) * (p[0] - hc[0]) - (hp[0] - hc[0]) * (p[2] - hc[2]);
            if (f > 0.0f && (best == -1 || f > bestF))
            {
                best = k;
                bestF = f;
            }
        }
        if (best == -1)
            continue;
        start[cur] = best;
        end[prev] = best;
        KeepCarveTriangle(out, hc, hp, outer[best], shape.snapped[cur], shape.snapped[prev], outer[best], nullptr);
    }
    for (int v = 0; v < m; ++v)
    {
        if (start[v] == -1)
            continue;
        int i = start[v];
        for (int steps = 0; i != end[v] && steps < n; ++steps)
        {
            const int next = i + 1 == n ? 0 : i + 1;
            if (!used[i] &&
                KeepCarveTriangle(out, outer[i], outer[next], hole[v], outer[i], outer[next], shape.snapped[v], &shape))
                used[i] = true;
            i = next;
        }
    }
    for (int v = 0; v < m; ++v)
    {
        if (end[v] == -1)
            continue;
        int i = end[v];
        for (int steps = 0; i != start[v] && steps < n; ++steps)
        {
            const int j = i == 0 ? n - 1 : i - 1;
            if (!used[j] &&
                KeepCarveTriangle(out, outer[j], outer[i], hole[v], outer[j], outer[i], shape.snapped[v], &shape))
                used[j] = true;
            i = j;
        }
    }
    return;
}

bool MergePolygons(const CarvePoints& a, const CarvePoints& b, CarvePoints& merged)
{
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    if (na <= 2 || nb <= 2 || na + nb - 2 > kNavMaxPolyVerts)
        return false;
    auto at = [](const CarvePoints& p, int i) -> const CarvePoint&
    {
        const int n = static_cast<int>(p.size());
        // i % n taken into 0 .. n - 1 by steps: the indices asked for lie within a few turns of the polygon.
        while (i < 0)
            i += n;
        while (i >= n)
            i -= n;
        return p[static_cast<size_t>(i)];
    };
    int ea = -1;
    int eb = -1;
    // Index arithmetic without divisions: this search runs for every pair of pieces of every cut polygon.
    for (int i = 0; i < na && ea == -1; ++i)
    {
        const CarvePoint& ai = a[static_cast<size_t>(i)];
        const CarvePoint& aNextI = a[static_cast<size_t>(i + 1 == na ? 0 : i + 1)];
        for (int step = 1; step <= nb; ++step)
        {
            const int c = step == nb ? 0 : step;
            const int cPrev = c == 0 ? nb - 1 : c - 1;
            if (CarveSamePoint(ai, b[static_cast<size_t>(c)]) && CarveSamePoint(aNextI, b[static_cast<size_t>(cPrev)]))
            {
                ea = i;
                eb = c;
                break;
            }
        }
    }
    if (ea == -1)
        return false;
    const CarvePoint& aPrev = at(a, ea - 1);
    const CarvePoint& aI = at(a, ea);
    const CarvePoint& bNext = at(b, eb + 1);
    if (!((aI[2] - aPrev[2]) * (bNext[0] - aPrev[0]) - (aI[0] - aPrev[0]) * (bNext[2] - aPrev[2]) > 0.0f))
        return false;
    const CarvePoint& bBack = at(b, eb - 2);
    const CarvePoint& aNext = at(a, ea + 1);
    const CarvePoint& aNext2 = at(a, ea + 2);
    if (!((bBack[0] - aNext[0]) * (aNext2[2] - aNext[2]) - (bBack[2] - aNext[2]) * (aNext2[0] - aNext[0]) > 0.0f))
        return false;
    CarvePoints result;
    for (int k = 0; k < na - 1; ++k)
        result.push_back(at(a, ea + 1 + k));
    for (int k = 0; k < nb - 1; ++k)
        result.push_back(at(b, eb + k));
    const int n = static_cast<int>(result.size());
    for (int q = 0; q < n; ++q)
    {
        const CarvePoint& p = result[static_cast<size_t>(q == 0 ? n - 1 : q - 1)];
        const CarvePoint& c = result[static_cast<size_t>(q)];
        const CarvePoint& r = result[static_cast<size_t>(q + 1 == n ? 0 : q + 1)];
        if (!((r[0] - p[0]) * (c[2] - p[2]) - (r[2] - p[2]) * (c[0] - p[0]) > 0.0f))
            return false;
    }
    merged = std::move(result);
    return true;
}

void MergePieces(std::vector<CarvePoints>& pieces)
{
    CarvePoints merged;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = pieces.size() - 1; j > i; --j)
            if (MergePolygons(pieces[i], pieces[j], merged))
            {
                pieces[i] = merged;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
            }
}

bool CarvePolyMesh::LoadTile(const dtMeshTile* tile, const float* centre)
{
    if (tile == nullptr || tile->header == nullptr)
        return false;
    const dtTileHeader& header = *tile->header;
    m_VertexLookup.clear();
    m_Vertices.reserve(static_cast<size_t>(std::max(header.vertCount, 0)));
    m_Polygons.reserve(static_cast<size_t>(std::max(header.polyCount, 0)));
    m_Sources.reserve(static_cast<size_t>(std::max(header.polyCount, 0)));
    for (int i = 0; i < header.vertCount; ++i)
    {
        const float* v = &tile->verts[i * 3];
        m_Vertices.push_back(CarveSnapPoint({v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]}));
    }
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPolygon& poly = tile->polys[i];
        if (poly.type() != kNavPolyTypeGround)
            continue;
        CarvePolygon record{};
        record.vertCount = std::min<int>(poly.vertCount, kNavMaxPolyVerts);
        std::memcpy(record.verts, poly.verts, sizeof(record.verts));
        m_Polygons.push_back(record);
        m_Sources.push_back(i);
    }
    return true;
}

namespace
{
uint32_t CarvePointHash(const CarvePoint& p)
{
    uint32_t bits[3];
    for (int i = 0; i < 3; ++i)
    {
        const float positive = p[static_cast<size_t>(i)] + 0.0f; // -0 and +0 are one point
        std::memcpy(&bits[i], &positive, sizeof(bits[i]));
    }
    // Grid points differ mostly in their low mantissa bits: mix every bit into the low ones the table uses.
    uint32_t h = bits[0] * 0x9E3779B1u ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
} // namespace

// An open-addressed table of vertex indices by position, so that finding an equal vertex does not walk all of
// them; each position keeps its first vertex, as the walk would find it.
int CarvePolyMesh::FindVertex(const CarvePoint& point) const
{
    if (m_VertexLookup.empty())
        return -1;
    const size_t mask = m_VertexLookup.size() - 1;
    for (size_t slot = CarvePointHash(point) & mask;; slot = (slot + 1) & mask)
    {
        const int32_t index = m_VertexLookup[slot];
        if (index == -1)
            return -1;
        if (CarveSamePoint(m_Vertices[static_cast<size_t>(index)], point))
            return index;
    }
}

void CarvePolyMesh::InsertVertexIndex(int index)
{
    const CarvePoint& point = m_Vertices[static_cast<size_t>(index)];
    if (FindVertex(point) != -1)
        return;
    const size_t mask = m_VertexLookup.size() - 1;
    size_t slot = CarvePointHash(point) & mask;
    while (m_VertexLookup[slot] != -1)
        slot = (slot + 1) & mask;
    m_VertexLookup[slot] = index;
}

void CarvePolyMesh::IndexVertices()
{
    size_t size = 64;
    while (size < 4 * (m_Vertices.size() + 1))
        size *= 2;
    m_VertexLookup.assign(size, -1);
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        InsertVertexIndex(static_cast<int>(i));
}

int CarvePolyMesh::AddVertex(const CarvePoint& point)
{
    const CarvePoint snapped = CarveSnapPoint(point);
    if (m_VertexLookup.empty())
        IndexVertices();
    const int found = FindVertex(snapped);
    if (found != -1)
        return found;
    m_Vertices.push_back(snapped);
    if (m_VertexLookup.size() < 2 * m_Vertices.size())
        IndexVertices();
    else
        InsertVertexIndex(static_cast<int>(m_Vertices.size() - 1));
    return static_cast<int>(m_Vertices.size() - 1);
}

void CarvePolyMesh::AddPiece(const CarvePoints& points, int source, int carved)
{
    if (points.size() > static_cast<size_t>(kNavMaxPolyVerts) || !IsValidCarvePolygon(points))
        return;
    CarvePolygon record{};
    record.vertCount = static_cast<int32_t>(points.size());
    record.carved = carved;
    for (size_t i = 0; i < points.size(); ++i)
        record.verts[i] = static_cast<uint16_t>(AddVertex(points[i]));
    // Points already on the grid (the pieces of a cut are) are the vertices they name, bit for bit: the test
    // just made holds for them.
    CarvePoint snapped[kNavMaxPolyVerts];
    bool same = true;
    for (int i = 0; i < record.vertCount; ++i)
    {
        snapped[i] = m_Vertices[record.verts[i]];
        same = same && std::memcmp(snapped[i].data(), points[i].data(), sizeof(CarvePoint)) == 0;
    }
    if (!same && !IsValidCarvePolygon(snapped, record.vertCount))
        return;
    m_Polygons.push_back(record);
    m_Sources.push_back(source);
}

void CarvePolyMesh::RemovePolygon(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Polygons.size()))
        return;
    m_Polygons.erase(m_Polygons.begin() + index);
    m_Sources.erase(m_Sources.begin() + index);
}

CarvePoints CarvePolyMesh::PointsOf(int polygon) const
{
    const CarvePolygon& record = m_Polygons[static_cast<size_t>(polygon)];
    CarvePoints points;
    for (int i = 0; i < record.vertCount; ++i)
        points.push_back(m_Vertices[record.verts[i]]);
    return points;
}

bool CarvePolyMesh::IsValidPolygon(int polygon) const
{
    const CarvePolygon& record = m_Polygons[static_cast<size_t>(polygon)];
    CarvePoint points[kNavMaxPolyVerts];
    const int count = std::min<int>(record.vertCount, kNavMaxPolyVerts);
    for (int i = 0; i < count; ++i)
        points[i] = m_Vertices[record.verts[i]];
    return IsValidCarvePolygon(points, count);
}

bool CarvePolyMesh::OutsideAPlane(int polygon, const CarveHull& hull) const
{
    const CarvePolygon& record = m_Polygons[static_cast<size_t>(polygon)];
    for (const CarvePlane& plane : hull)
    {
        bool outside = true;
        for (int i = 0; i < record.vertCount && outside; ++i)
            outside = CarvePlaneDistance(plane, m_Vertices[record.verts[i]]) > 0.0f;
        if (outside)
            return true;
    }
    return false;
}

bool CarvePolyMesh::CarveHulls(const std::vector<CarveHull>& hulls)
{
    bool cut = false;
    CarvePoints hole;
    std::vector<CarvePoints> pieces; // kept from polygon to polygon
    for (const CarveHull& hull : hulls)
    {
        // Pieces are appended beyond count, so this hull never cuts its own pieces again; later hulls do.
        int count = static_cast<int>(m_Polygons.size());
        for (int j = 0; j < count; ++j)
        {
            // Most polygons lie wholly outside one of the planes: they are passed over without clipping.
            if (OutsideAPlane(j, hull))
                continue;
            const CarvePoints points = PointsOf(j);
            ClipPolygonByHull(points, hull, hole);
            if (hole.empty())
                continue;
            SubtractConvexHole(points, hole, pieces);
            MergePieces(pieces);
            const int source = m_Sources[static_cast<size_t>(j)];
            RemovePolygon(j);
            --j;
            --count;
            for (const CarvePoints& piece : pieces)
                AddPiece(piece, source, 1);
            cut = true;
        }
    }
    return cut;
}

void CarvePolyMesh::RemoveDegenerate()
{
    for (int i = static_cast<int>(m_Polygons.size()) - 1; i >= 0; --i)
        if (m_Polygons[static_cast<size_t>(i)].vertCount <= 2 || !IsValidPolygon(i))
            RemovePolygon(i);
}

void CarvePolyMesh::BuildAdjacency()
{
    LinkEdges(true);
}

void CarvePolyMesh::LinkEdges(bool checkPolygons)
{
    // Per edge its first owner, in visiting order: the second owner to come links the two, any further ones are
    // ignored. The edges met so far hang in a chain from their smaller vertex, so finding an edge's first owner
    // walks the few edges of one vertex instead of sorting them all.
    size_t edgeCount = 0;
    int vertexEnd = 0;
    for (const CarvePolygon& record : m_Polygons)
        for (int k = 0; k < record.vertCount; ++k)
        {
            ++edgeCount;
            vertexEnd = std::max(vertexEnd, record.verts[k] + 1);
        }
    m_EdgeChains.assign(static_cast<size_t>(vertexEnd), -1);
    m_EdgeOwners.clear();
    m_EdgeOwners.reserve(edgeCount);
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        CarvePolygon& record = m_Polygons[p];
        std::memset(record.neis, 0, sizeof(record.neis));
        const int n = record.vertCount;
        if (n < 3 || (checkPolygons && !IsValidPolygon(static_cast<int>(p))))
            continue;
        // The closing edge first, then slots 0, 1, ...: which two owners an edge keeps depends on this order.
        for (int k = 0; k < n; ++k)
        {
            const int slot = k == 0 ? n - 1 : k - 1;
            const uint16_t a = record.verts[slot];
            const uint16_t b = record.verts[slot + 1 == n ? 0 : slot + 1];
            const uint16_t low = std::min(a, b);
            const uint16_t high = std::max(a, b);
            int32_t at = m_EdgeChains[low];
            while (at != -1 && m_EdgeOwners[static_cast<size_t>(at)].other != high)
                at = m_EdgeOwners[static_cast<size_t>(at)].next;
            if (at == -1)
            {
                m_EdgeOwners.push_back({high, static_cast<int32_t>(p), slot, m_EdgeChains[low]});
                m_EdgeChains[low] = static_cast<int32_t>(m_EdgeOwners.size() - 1);
                continue;
            }
            EdgeOwner& owner = m_EdgeOwners[static_cast<size_t>(at)];
            if (owner.slot == -1)
                continue;
            m_Polygons[static_cast<size_t>(owner.polygon)].neis[owner.slot] = static_cast<uint16_t>(p + 1);
            record.neis[slot] = static_cast<uint16_t>(owner.polygon + 1);
            owner.slot = -1;
        }
    }
}
