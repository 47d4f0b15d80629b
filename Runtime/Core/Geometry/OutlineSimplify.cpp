// Outline simplification: area decimation (mode 1) and span subdivision (any other mode) of a traced outline.
#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Twice the signed area of the triangle spanned by u and v, positive when v lies counterclockwise
// of u with y up.
float OutlineCross(float ux, float uy, float vx, float vy)
{
    return ux * vy - uy * vx;
}

// Whether two floats lie within maxUlps representable values of each other (sign-magnitude bit patterns
// mapped onto one ordered integer line, so -0 and +0 are equal).
bool OutlineAlmostEqualUlps(float a, float b, int32_t maxUlps)
{
    int32_t ia = 0;
    int32_t ib = 0;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    // A negative float reads as a negative integer that grows as the value falls; subtracting it
    // from INT32_MIN reverses that order and sends -0 to 0.
    if (ia < 0)
        ia = INT32_MIN - ia;
    if (ib < 0)
        ib = INT32_MIN - ib;
    // The difference is taken in 64 bits because two int32 values of opposite sign can lie further
    // apart than int32 holds.
    return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib)) <= maxUlps;
}

// A cyclic run of vertices from from up to, but not including, to. farthest is where the run would
// be split, -1 if it is empty; count is the key of the heap.
struct OutlineSpan
{
    int from = 0;
    int to = 0;
    int farthest = -1;
    int count = 0;
};

// OutlineSpan::FindFarthest: the vertex of [from, to) (cyclic) farthest from the chord, the later on ties.
OutlineSpan MakeOutlineSpan(const OutlineVertexList& vertices, int from, int to)
{
    const int n = static_cast<int>(vertices.size());
    OutlineSpan span;
    span.from = from;
    span.to = to;
    // The second modulo turns a negative difference into a forward step count: from 6 to 2 among 8
    // vertices gives -4, then 4. Equal ends give 0, an empty span.
    span.count = ((to - from) % n + n) % n;
    float best = -1.0f;
    for (int k = from; k != to; k = (k + 1) % n)
    {
        const float d = OutlinePointSegmentDistance(
            vertices[static_cast<size_t>(k)], vertices[static_cast<size_t>(from)], vertices[static_cast<size_t>(to)]);
        if (d >= best)
        {
            best = d;
            span.farthest = k;
        }
    }
    return span;
}

// Scans every vertex, including from itself, and keeps the last of equally distant ones. If all
// vertices coincide, the result is therefore the last index.
int FarthestOutlineVertexFrom(const OutlineVertexList& vertices, int from)
{
    const OutlineVertex& origin = vertices[static_cast<size_t>(from)];
    int farthest = 0;
    float best = -1.0f;
    for (int k = 0; k < static_cast<int>(vertices.size()); ++k)
    {
        const float dx = vertices[static_cast<size_t>(k)].x - origin.x;
        const float dy = vertices[static_cast<size_t>(k)].y - origin.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d >= best)
        {
            best = d;
            farthest = k;
        }
    }
    return farthest;
}

// A max-heap of spans by vertex count. Pop lets the root's hole descend to a leaf (the right child unless the
// left one is strictly larger), then sifts the former last element up from there; ties therefore come out
// in a fixed order.
class OutlineSpanHeap
{
  public:
    bool Empty() const { return m_Spans.empty(); }
    void Push(const OutlineSpan& span)
    {
        m_Spans.push_back(span);
        SiftUp(m_Spans.size() - 1, span);
    }
    // Requires a non-empty heap. Both ends are copied first, because pop_back and the moves below
    // overwrite their slots.
    OutlineSpan Pop()
    {
        const OutlineSpan top = m_Spans.front();
        const OutlineSpan last = m_Spans.back();
        m_Spans.pop_back();
        const size_t length = m_Spans.size();
        if (length == 0)
            return top;
        size_t hole = 0;
        for (;;)
        {
            const size_t left = 2 * hole + 1;
            const size_t right = left + 1;
            size_t child = 0;
            if (right < length)
                child = m_Spans[left].count > m_Spans[right].count ? left : right;
            else if (left < length)
                child = left;
            else
                break;
            m_Spans[hole] = m_Spans[child];
            hole = child;
        }
        SiftUp(hole, last);
        return top;
    }

  private:
    void SiftUp(size_t hole, const OutlineSpan& span)
    {
        while (hole > 0)
        {
            const size_t parent = (hole - 1) / 2;
            if (!(m_Spans[parent].count < span.count))
                break;
            m_Spans[hole] = m_Spans[parent];
            hole = parent;
        }
        m_Spans[hole] = span;
    }

    core::vector<OutlineSpan, kMemSprites> m_Spans;
};
} // namespace

// Restarts from m_BaseVertices on each call, so repeated calls with different tolerances do not
// build on one another. Outlines of fewer than five vertices are not reduced, though area
// decimation still clips a solid one.
void OutlinePath::Simplify(float tolerance, int mode)
{
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(tolerance >= 0.0f))
        tolerance = 0.0f;
    tolerance = std::min(tolerance, 1.0f);
    const int n = static_cast<int>(m_BaseVertices.size());
    // Truncated toward zero: 20 vertices at tolerance 0.25 give a target of 15.
    const int target = static_cast<int>(static_cast<float>(n) * (1.0f - tolerance));
    m_Vertices = m_BaseVertices;
    m_Dirty.clear();
    if (mode == kOutlineAreaDecimation)
    {
        if (m_Vertices.size() >= 5)
            DecimateByArea(target);
        // Decimation may push vertices along their normals, past the bounds, so clipping has to
        // come after it.
        if (m_Sign == kOutlineSolid)
            ClipToBounds();
    }
    else if (m_Vertices.size() >= 5)
    {
        SubdivideSpans(target);
    }
}

// Greedy removal, one vertex per pass. The first pass evaluates the whole outline; later ones
// refresh just the vertices that the last removal put in m_Dirty.
void OutlinePath::DecimateByArea(int target)
{
    target = std::max(target, 5);
    m_Dirty.clear();
    for (int i = 0; i < static_cast<int>(m_Vertices.size()); ++i)
        m_Dirty.push_back(i);
    for (;;)
    {
        const int count = static_cast<int>(m_Vertices.size());
        // Normals and signs of all dirty vertices come before the costs, because a corner's cost
        // reads the normals of its two neighbours.
        for (const int index : m_Dirty)
        {
            ComputeNormal(index);
            ComputeSign(index);
        }
        for (const int index : m_Dirty)
        {
            if (At(index).sign >= 1)
                ComputeNotchCost(index);
            else
                ComputeCornerCost(index);
        }
        m_Dirty.clear();
        // False means that no remaining vertex can be removed, so the outline may stay above the
        // target.
        if (!RemoveCheapestVertex())
            break;
        if (count <= target)
            break;
    }
}

// Finds on which side of the line from the previous to the next vertex this one lies. Left of it
// gives sign 1, a dent in a counterclockwise outline; right gives -1, a corner. For p (0,0), c
// (1,1), n (2,0) the cross value is 2, so c is a notch.
void OutlinePath::ComputeSign(int index)
{
    const OutlineVertex& p = At(index - 1);
    const OutlineVertex& n = At(index + 1);
    OutlineVertex& c = At(index);
    const float cross = (c.x - p.x) * (p.y - n.y) + (c.y - p.y) * (n.x - p.x);
    // A vertex exactly on the line has no side, so the direction from p to n decides: upward, or
    // level and leftward, counts as a notch.
    const bool notch = cross > 0.0f || (cross == 0.0f && (p.y - n.y < 0.0f || (p.y == n.y && n.x - p.x < 0.0f)));
    c.sign = notch ? 1 : -1;
}

// Removing a notch joins its neighbours directly, so the cost is twice the area of the triangle p,
// c, n, and t is 0 because nothing moves. A negative cost marks a vertex that cannot be removed.
void OutlinePath::ComputeNotchCost(int index)
{
    const OutlineVertex& p = At(index - 1);
    const OutlineVertex& n = At(index + 1);
    OutlineVertex& c = At(index);
    const float cross = (c.x - p.x) * (p.y - n.y) + (c.y - p.y) * (n.x - p.x);
    c.cost = cross < 0.0f ? -1.0f : cross;
    c.t = 0.0f;
}

// Prices the removal of a corner by moving both neighbours the same distance t along their own
// normals until the line between them passes through c. The early returns leave the cost at -1,
// which bars the vertex from removal.
void OutlinePath::ComputeCornerCost(int index)
{
    const OutlineVertex& p = At(index - 1);
    const OutlineVertex& n = At(index + 1);
    const OutlineVertex& p2 = At(index - 2);
    const OutlineVertex& n2 = At(index + 2);
    OutlineVertex& c = At(index);
    c.cost = -1.0f;
    c.t = 0.0f;

    const float dot = p.nx * n.nx + p.ny * n.ny;
    // Rejects neighbour normals at right angles or wider, and, for unit normals, parallel ones.
    // Ten ulps is about 0.000001 near 1, but next to 0 it admits practically nothing except 0
    // itself.
    if (dot < 0.0f || OutlineAlmostEqualUlps(dot, 0.0f, 10) || OutlineAlmostEqualUlps(dot, 1.0f, 10))
        return;

    // Collinearity of c with the two moved points gives a·t² - b·t + k = 0. With p (1,-1), c
    // (0,0), n (-1,-1) and normals (0.6,0.8) and (-0.6,0.8), a is -0.96, b 0.4 and k 2; the roots
    // are about -1.67 and 1.25, and t = 1.25 lifts both neighbours to y = 0.
    const float a = p.ny * n.nx - p.nx * n.ny;
    const float b = OutlineCross(p.nx, p.ny, n.x - c.x, n.y - c.y) + OutlineCross(p.x - c.x, p.y - c.y, n.nx, n.ny);
    const float k = (p.x - n.x) * (c.y - p.y) - (p.y - n.y) * (c.x - p.x);
    float t = 0.0f;
    // A tiny a would blow up the division by it, so the equation is solved as linear.
    if (std::fabs(a) < 1e-5f)
    {
        if (std::fabs(b) <= 1e-5f)
            return;
        t = k / b;
    }
    else
    {
        const float d = b * b - 4.0f * a * k;
        if (d < 0.0f)
            return;
        const float root = std::sqrt(d);
        const float r1 = (b + root) * (0.5f / a);
        const float r2 = (b - root) * (0.5f / a);
        // Two positive roots give the smaller move; otherwise the larger root is the only one that
        // can be non-negative.
        t = r1 > 0.0f && r2 > 0.0f ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (t < 0.0f || std::isnan(t))
        return;

    const float px = p.x + t * p.nx;
    const float py = p.y + t * p.ny;
    const float qx = n.x + t * n.nx;
    const float qy = n.y + t * n.ny;
    // Sums twice the signed areas of four triangles between the old and new edges, two on each
    // side of c. This is the same scale as the notch cost, so the two kinds compare directly.
    c.cost = OutlineCross(c.x - px, c.y - py, p.x - px, p.y - py) +
             OutlineCross(px - p2.x, py - p2.y, p.x - p2.x, p.y - p2.y) +
             OutlineCross(qx - c.x, qy - c.y, n.x - c.x, n.y - c.y) +
             OutlineCross(n2.x - qx, n2.y - qy, n.x - qx, n.y - qy);
    c.t = t;
}

// Compares cost plus the cost accumulated from removed neighbours, which steers later removals
// away from places already simplified. Negative and NaN costs are skipped, the lowest index wins
// ties, and -1 means there is no candidate.
int OutlinePath::PickCheapestVertex() const
{
    int cheapest = -1;
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(m_Vertices.size()); ++i)
    {
        const OutlineVertex& vertex = m_Vertices[static_cast<size_t>(i)];
        if (!(vertex.cost >= 0.0f))
            continue;
        const float total = vertex.cost + vertex.accumulatedCost;
        if (cheapest < 0 || total < best)
        {
            cheapest = i;
            best = total;
        }
    }
    return cheapest;
}

// Tries candidates from the cheapest up until one can go without its new edges crossing the
// outline. A rejected vertex gets cost -1, so the next pick differs; that cost stays until the
// vertex is dirty again.
bool OutlinePath::RemoveCheapestVertex()
{
    const int n = static_cast<int>(m_Vertices.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        const int e = PickCheapestVertex();
        if (e < 0)
            return false;
        OutlineVertex& c = At(e);
        OutlineVertex& p = At(e - 1);
        OutlineVertex& q = At(e + 1);
        if (c.sign < 1)
        {
            const Vector2f movedP(p.x + c.t * p.nx, p.y + c.t * p.ny);
            const Vector2f movedN(q.x + c.t * q.nx, q.y + c.t * q.ny);
            const Vector2f p2(At(e - 2).x, At(e - 2).y);
            const Vector2f n2(At(e + 2).x, At(e + 2).y);
            // The removal would create these three edges, so all are tested before any vertex is
            // changed.
            if (SegmentCrossesOutline(p2, movedP) || SegmentCrossesOutline(movedP, movedN) ||
                SegmentCrossesOutline(movedN, n2))
            {
                c.cost = -1.0f;
                continue;
            }
            p.x = movedP.x;
            p.y = movedP.y;
            q.x = movedN.x;
            q.y = movedN.y;
            p.accumulatedCost += c.cost;
            q.accumulatedCost += c.cost;
            // Both neighbours have moved, which alters the geometry around them and around the
            // vertices one step further out. With e = 0 and 10 vertices, offset -2 wraps to 8.
            for (const int offset : {-2, -1, 1, 2})
                m_Dirty.push_back(((e + offset) % n + n) % n);
        }
        else
        {
            if (SegmentCrossesOutline(Vector2f(p.x, p.y), Vector2f(q.x, q.y)))
            {
                c.cost = -1.0f;
                continue;
            }
            p.accumulatedCost += c.cost;
            q.accumulatedCost += c.cost;
            m_Dirty.push_back(e);
            m_Dirty.push_back((e + 1) % n);
        }
        // c, p and q refer into this vector and must not be used after the erase.
        m_Vertices.erase(m_Vertices.begin() + e);
        // Indices stay cyclic: one that pointed past the erased vertex moves down, and the recomputation
        // takes every index modulo the new count.
        for (int32_t& index : m_Dirty)
            if (index > e)
                --index;
        return true;
    }
    return false;
}

bool OutlinePath::SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const
{
    const size_t n = m_Vertices.size();
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& q0 = m_Vertices[i];
        const OutlineVertex& q1 = m_Vertices[(i + 1) % n];
        // Edges that share an end point with the segment meet it there by construction, so they
        // are not tested. The match is on exact coordinates.
        if ((q0.x == a.x && q0.y == a.y) || (q1.x == b.x && q1.y == b.y) || (q0.x == b.x && q0.y == b.y) ||
            (q1.x == a.x && q1.y == a.y))
            continue;
        const float numA = (a.y - q0.y) * (q1.x - q0.x) - (a.x - q0.x) * (q1.y - q0.y);
        const float numB = (b.x - a.x) * (a.y - q0.y) - (b.y - a.y) * (a.x - q0.x);
        const float den = (b.x - a.x) * (q1.y - q0.y) - (b.y - a.y) * (q1.x - q0.x);
        if (std::fabs(numA) < 1e-5f && std::fabs(numB) < 1e-5f && std::fabs(den) < 1e-5f)
            continue;
        // Parallel edges have no single meeting point, and dividing by a tiny den would be
        // meaningless; collinear overlap is therefore not reported.
        if (std::fabs(den) < 1e-5f)
            continue;
        const double ua = static_cast<double>(numA) / static_cast<double>(den);
        const double ub = static_cast<double>(numB) / static_cast<double>(den);
        // ua runs along a-b and ub along the outline edge; both ranges include their ends, so a
        // mere touch counts as a crossing.
        if (ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0)
            return true;
    }
    return false;
}

// Sutherland-Hodgman clipping against the four sides in turn, each working on the result of the
// one before. Cyclic order is kept, but output starts with the second vertex, so the starting
// index shifts even when nothing is cut. An outline wholly outside one side ends up empty.
void OutlinePath::ClipToBounds()
{
    enum Side
    {
        kLeft,
        kRight,
        kBottom,
        kTop
    };
    const auto inside = [this](const OutlineVertex& v, Side side)
    {
        switch (side)
        {
        case kLeft:
            return v.x >= m_MinX;
        case kRight:
            return v.x <= m_MaxX;
        case kBottom:
            return v.y >= m_MinY;
        default:
            return v.y <= m_MaxY;
        }
    };
    // Both callers pass the inside vertex as p1. For p1 (0,0), p2 (4,2) and a right bound of 2,
    // the slope is 0.5 and the result (2,1).
    const auto crossing = [this](const OutlineVertex& p1, const OutlineVertex& p2, Side side)
    {
        const float m = (p2.y - p1.y) / (p2.x - p1.x);
        const double c = static_cast<double>(p1.y) - static_cast<double>(p1.x) * static_cast<double>(m);
        OutlineVertex out;
        if (side == kLeft || side == kRight)
        {
            const float bound = side == kLeft ? m_MinX : m_MaxX;
            out.x = bound;
            out.y = static_cast<float>(c + static_cast<double>(m) * static_cast<double>(bound));
        }
        else
        {
            const float bound = side == kBottom ? m_MinY : m_MaxY;
            // A vertical edge has an infinite slope and a meaningless c, so its x is taken
            // directly. Horizontal edges never cross the bottom or top.
            out.x =
                std::isfinite(m) ? static_cast<float>((static_cast<double>(bound) - c) / static_cast<double>(m)) : p1.x;
            out.y = bound;
        }
        return out;
    };

    OutlineVertexList clipped;
    for (const Side side : {kLeft, kRight, kBottom, kTop})
    {
        clipped.clear();
        const size_t n = m_Vertices.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OutlineVertex& current = m_Vertices[i];
            const OutlineVertex& next = m_Vertices[(i + 1) % n];
            if (inside(next, side))
            {
                if (!inside(current, side))
                    clipped.push_back(crossing(next, current, side));
                // Copies the position alone; normals, signs and costs are not carried into the
                // clipped outline.
                OutlineVertex kept;
                kept.x = next.x;
                kept.y = next.y;
                clipped.push_back(kept);
            }
            else if (inside(current, side))
            {
                clipped.push_back(crossing(current, next, side));
            }
        }
        m_Vertices.swap(clipped);
    }
}

// Keeps two far-apart vertices, then repeatedly splits the span holding the most vertices at the
// one farthest from its chord. Distance chooses where to split, while vertex count chooses which
// span is next.
void OutlinePath::SubdivideSpans(int target)
{
    const int h = FarthestOutlineVertexFrom(m_Vertices, 0);
    const int l = FarthestOutlineVertexFrom(m_Vertices, h);
    OutlineSpanHeap heap;
    for (const OutlineSpan& span : {MakeOutlineSpan(m_Vertices, h, l), MakeOutlineSpan(m_Vertices, l, h)})
        if (span.farthest != -1)
            heap.Push(span);

    core::vector<uint8_t, kMemSprites> kept(m_Vertices.size(), 0);
    kept[static_cast<size_t>(h)] = 1;
    kept[static_cast<size_t>(l)] = 1;
    // Two vertices are already kept, so a target of 10 leaves 8 splits; the result has at most
    // max(target, 4) vertices.
    int budget = std::max(target, 4) - 2;
    while (!heap.Empty())
    {
        const OutlineSpan span = heap.Pop();
        kept[static_cast<size_t>(span.farthest)] = 1;
        if (--budget <= 0)
            break;
        // A one-edge span has its own start as farthest, so it comes back unchanged; the budget is
        // what ends the loop then.
        for (const OutlineSpan& part : {MakeOutlineSpan(m_Vertices, span.from, span.farthest),
                                        MakeOutlineSpan(m_Vertices, span.farthest, span.to)})
            if (part.farthest != -1)
                heap.Push(part);
    }

    // Collected in index order, not in order of selection, so the outline keeps its direction.
    OutlineVertexList result;
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        if (kept[i] != 0)
            result.push_back(m_Vertices[i]);
    m_Vertices.swap(result);
}
