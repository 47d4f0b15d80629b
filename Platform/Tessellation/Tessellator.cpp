/*
 * Runs GLU's polygon tessellator behind the tess functions. tessAddContour collects contours, and
 * tessTesselate copies them into one point table and feeds GLU indices into it, while the
 * callbacks gather triangle corners and new intersection points. MergeTriangles joins the
 * triangles into convex polygons, which are then renumbered into the vertex and element arrays
 * that the getters expose. All of it lives in the TESStesselator, so pointers from the getters
 * hold only until the next tessTesselate or tessDeleteTess on it.
 */
#include "Platform/Tessellation/Tessellator.h"

#include <GL/glu.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

// GLU reports triangles one vertex at a time through callbacks. The vertex data handed to GLU is not a
// pointer but an index into the tessellator's point table (plus one, so that no vertex is ever "null");
// intersection points found by the sweep are appended to the table by the combine callback. The callbacks
// never let an exception into GLU's C code: a failure inside one marks the run failed instead.
struct TESStesselator
{
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Owned: made in tessNewTess and released in tessDeleteTess.
    GLUtesselator* glu = nullptr;
    std::vector<std::vector<Point>> contours;
    std::vector<Point> points;        // contour points, then intersection points of the current run
    std::vector<int> triangleCorners; // point indices, three per triangle
    // Set by tessAddContour or by a callback; tessTesselate answers 0 when it finds it set.
    bool failed = false;

    std::vector<float> outVertices;
    // outPolySize entries per polygon, short polygons filled up with TESS_UNDEF.
    std::vector<int> outElements;
    int outVertexCount = 0;
    // Starts above zero because tessGetElementCount divides by it, even before the first run.
    int outPolySize = 3;
};

namespace
{
constexpr int kMaxPolySize = 8;
using GluCallback = void (*)();

// Index 0 travels as pointer value 1 and index 41 as 42; TessDataToIndex takes the one off again.
// The pointer is never dereferenced.
void* TessIndexToData(size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1));
}
size_t TessDataToIndex(void* data)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(data)) - 1;
}

void TessBegin(GLenum type, void* user)
{
    // The edge-flag callback makes GLU emit separate triangles only.
    if (type != GL_TRIANGLES)
        static_cast<TESStesselator*>(user)->failed = true;
}

// Empty, but it has to stay registered: without it GLU may send fans and strips, which TessBegin
// turns into a failed run.
void TessEdgeFlag(GLboolean, void*) {}

void TessVertex(void* vertexData, void* user)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(user);
    try
    {
        tess.triangleCorners.push_back(static_cast<int>(TessDataToIndex(vertexData)));
    }
    catch (const std::bad_alloc&)
    {
        tess.failed = true;
    }
}

// Nothing to close, since corners go into one flat list, three per triangle.
void TessEnd(void*) {}

// Called where edges cross or points coincide. Only the position is kept; the neighbouring
// vertices and their weights go unnamed because points carry nothing else to blend.
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** outData, void* user)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(user);
    try
    {
        tess.points.push_back({static_cast<float>(coords[0]), static_cast<float>(coords[1])});
        *outData = TessIndexToData(tess.points.size() - 1);
    }
    catch (const std::bad_alloc&)
    {
        // GLU still needs a vertex to carry on with, so it gets index 0; the failed flag discards
        // the run's result.
        tess.failed = true;
        *outData = TessIndexToData(0);
    }
}

void TessError(GLenum, void* user)
{
    static_cast<TESStesselator*>(user)->failed = true;
}

// Twice the signed area of the triangle o, a, b: positive when it turns counter-clockwise with y
// up, zero when the points lie on a line. (0,0), (1,0), (0,1) gives 1. The floats are widened
// before subtracting to lose less to rounding.
double Cross(const TESStesselator::Point& o, const TESStesselator::Point& a, const TESStesselator::Point& b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// The triangles as counter-clockwise polygons, neighbours across a shared edge merged while the result stays
// convex and holds at most polySize vertices (libtess2's polygon output). Merging only ever removes a shared
// edge, so the polygons cover exactly what the triangles cover.
std::vector<std::vector<int>> MergeTriangles(const TESStesselator& tess, int polySize)
{
    std::vector<std::vector<int>> polygons;
    polygons.reserve(tess.triangleCorners.size() / 3);
    const auto& p = tess.points;
    for (size_t t = 0; t + 2 < tess.triangleCorners.size(); t += 3)
    {
        std::vector<int> triangle(tess.triangleCorners.begin() + static_cast<std::ptrdiff_t>(t),
                                  tess.triangleCorners.begin() + static_cast<std::ptrdiff_t>(t + 3));
        // Clockwise triangles are flipped so that all wind the same way. The merging depends on
        // it: two neighbours then run along their shared edge in opposite directions.
        if (Cross(p[static_cast<size_t>(triangle[0])], p[static_cast<size_t>(triangle[1])],
                  p[static_cast<size_t>(triangle[2])]) < 0.0)
            std::swap(triangle[1], triangle[2]);
        polygons.push_back(std::move(triangle));
    }
    if (polySize <= 3)
        return polygons;

    // Directed edge (from, to) -> the polygon that has it, so that a neighbour is found in constant time.
    const auto key = [](int from, int to)
    { return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to); };
    std::unordered_map<uint64_t, size_t> edges;
    edges.reserve(polygons.size() * 3);
    // When two polygons have the same directed edge, the one added last holds the entry.
    const auto addEdges = [&](size_t index)
    {
        const std::vector<int>& polygon = polygons[index];
        for (size_t k = 0; k < polygon.size(); ++k)
            edges[key(polygon[k], polygon[(k + 1) % polygon.size()])] = index;
    };
    const auto removeEdges = [&](size_t index)
    {
        const std::vector<int>& polygon = polygons[index];
        for (size_t k = 0; k < polygon.size(); ++k)
        {
            const auto found = edges.find(key(polygon[k], polygon[(k + 1) % polygon.size()]));
            // The index is compared so that an entry since taken over by another polygon is left
            // alone.
            if (found != edges.end() && found->second == index)
                edges.erase(found);
        }
    };
    for (size_t i = 0; i < polygons.size(); ++i)
        addEdges(i);
    // Whether the polygon does not turn clockwise at corner i; a straight corner passes.
    const auto convexAt = [&p](const std::vector<int>& polygon, size_t i)
    {
        const size_t n = polygon.size();
        return Cross(p[static_cast<size_t>(polygon[(i + n - 1) % n])], p[static_cast<size_t>(polygon[i])],
                     p[static_cast<size_t>(polygon[(i + 1) % n])]) >= 0.0;
    };

    std::vector<bool> alive(polygons.size(), true);
    // Grows each polygon as far as it will go before moving on. After a merge the scan starts
    // again from the first edge, as the polygon has new corners and neighbours.
    for (size_t a = 0; a < polygons.size(); ++a)
    {
        bool merged = alive[a];
        while (merged)
        {
            merged = false;
            const std::vector<int>& first = polygons[a];
            for (size_t i = 0; i < first.size() && !merged; ++i)
            {
                const int from = first[i];
                const int to = first[(i + 1) % first.size()];
                // Looked up in reverse, because the neighbour runs along the shared edge from to
                // back to from.
                const auto neighbour = edges.find(key(to, from));
                if (neighbour == edges.end() || neighbour->second == a || !alive[neighbour->second])
                    continue;
                const size_t b = neighbour->second;
                const std::vector<int>& second = polygons[b];
                // The two shared corners count once: two triangles make 3 + 3 - 2 = 4 corners.
                if (first.size() + second.size() - 2 > static_cast<size_t>(polySize))
                    continue;
                size_t j = 0;
                while (j < second.size() && second[j] != to)
                    ++j;
                if (j == second.size() || second[(j + 1) % second.size()] != from)
                    continue;
                // first from i + 1 (to) round to i (from), then second's others after from.
                std::vector<int> joined;
                joined.reserve(first.size() + second.size() - 2);
                // For first (0, 1, 2) and second (2, 1, 3), the shared edge runs from 1 to 2. The
                // loops copy 2, 0, 1 and then 3, giving the quad (2, 0, 1, 3).
                for (size_t k = 0; k < first.size(); ++k)
                    joined.push_back(first[(i + 1 + k) % first.size()]);
                for (size_t k = 2; k < second.size(); ++k)
                    joined.push_back(second[(j + k) % second.size()]);
                // Only the ends of the removed edge get a new neighbour, to at position 0 and from
                // at first.size() - 1. Every other corner keeps both of its neighbours, and with
                // them its turn.
                if (!convexAt(joined, 0) || !convexAt(joined, first.size() - 1))
                    continue;
                // Both sets of edges are removed while the old corner lists still exist, since
                // removeEdges reads them.
                removeEdges(a);
                removeEdges(b);
                alive[b] = false;
                polygons[b].clear();
                polygons[a] = std::move(joined);
                addEdges(a);
                merged = true;
            }
        }
    }
    // Absorbed polygons stayed in place as empty slots until now, because the edge map refers to
    // polygons by position.
    std::vector<std::vector<int>> kept;
    kept.reserve(polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i)
        if (alive[i])
            kept.push_back(std::move(polygons[i]));
    return kept;
}

// Leaves outPolySize alone; with no elements the count is 0 whatever its value.
void ClearOutput(TESStesselator& tess)
{
    tess.outVertices.clear();
    tess.outElements.clear();
    tess.outVertexCount = 0;
}
} // namespace

TESStesselator* tessNewTess()
{
    TESStesselator* tess = new (std::nothrow) TESStesselator();
    if (tess == nullptr)
        return nullptr;
    tess->glu = gluNewTess();
    if (tess->glu == nullptr)
    {
        delete tess;
        return nullptr;
    }
    // The _DATA forms of the callbacks receive the pointer given to gluTessBeginPolygon, which is
    // how they reach the tessellator.
    gluTessCallback(tess->glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(&TessBegin));
    gluTessCallback(tess->glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(&TessEdgeFlag));
    gluTessCallback(tess->glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(&TessVertex));
    gluTessCallback(tess->glu, GLU_TESS_END_DATA, reinterpret_cast<GluCallback>(&TessEnd));
    gluTessCallback(tess->glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(&TessCombine));
    gluTessCallback(tess->glu, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(&TessError));
    // Fixes the plane to x and y with z towards the viewer, so GLU need not work out a normal and
    // positive winding means counter-clockwise.
    gluTessNormal(tess->glu, 0.0, 0.0, 1.0);
    return tess;
}

void tessDeleteTess(TESStesselator* tess)
{
    if (tess == nullptr)
        return;
    gluDeleteTess(tess->glu);
    delete tess;
}

// Reads the first two floats of each point and moves on by stride bytes: x, y, z points packed at
// stride 12 work with z ignored. Null arguments, an empty contour or a size below 2 add nothing.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2)
        return;
    try
    {
        std::vector<TESStesselator::Point>& contour = tess->contours.emplace_back();
        contour.reserve(static_cast<size_t>(count));
        const uint8_t* at = static_cast<const uint8_t*>(pointer);
        for (int i = 0; i < count; ++i, at += stride)
        {
            float xy[2];
            // Copied bytewise, so the caller's data needs no float alignment.
            std::memcpy(xy, at, sizeof(xy));
            // GLU's sweep has no answer for points that are not numbers or infinite.
            if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
                tess->failed = true;
            contour.push_back({xy[0], xy[1]});
        }
    }
    catch (const std::bad_alloc&)
    {
        tess->failed = true;
    }
}

// Answers 1 with fresh output or 0 with empty output. The earlier result is dropped first, even
// when the arguments are then refused. The unnamed last argument is ignored, as the normal is set
// in tessNewTess.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const float*)
{
    if (tess == nullptr)
        return 0;
    ClearOutput(*tess);
    tess->triangleCorners.clear();
    tess->points.clear();
    // Indexed by windingRule, so the order has to follow the TESS_WINDING constants.
    static const GLdouble kWindingRules[] = {GLU_TESS_WINDING_ODD, GLU_TESS_WINDING_NONZERO, GLU_TESS_WINDING_POSITIVE,
                                             GLU_TESS_WINDING_NEGATIVE, GLU_TESS_WINDING_ABS_GEQ_TWO};
    if (tess->failed || windingRule < 0 || windingRule > TESS_WINDING_ABS_GEQ_TWO || elementType != TESS_POLYGONS ||
        polySize < 3 || polySize > kMaxPolySize || (vertexSize != 2 && vertexSize != 3))
        return 0;

    try
    {
        size_t pointCount = 0;
        for (const std::vector<TESStesselator::Point>& contour : tess->contours)
            pointCount += contour.size();
        tess->points.reserve(pointCount);
        // The table is filled in contour order before the sweep, so next below names the same
        // point in both, and TessCombine's additions come after all contour points.
        for (const std::vector<TESStesselator::Point>& contour : tess->contours)
            tess->points.insert(tess->points.end(), contour.begin(), contour.end());

        gluTessProperty(tess->glu, GLU_TESS_WINDING_RULE, kWindingRules[windingRule]);
        gluTessBeginPolygon(tess->glu, tess);
        size_t next = 0;
        for (const std::vector<TESStesselator::Point>& contour : tess->contours)
        {
            gluTessBeginContour(tess->glu);
            for (size_t i = 0; i < contour.size(); ++i, ++next)
            {
                GLdouble coords[3] = {contour[i].x, contour[i].y, 0.0};
                gluTessVertex(tess->glu, coords, TessIndexToData(next));
            }
            gluTessEndContour(tess->glu);
        }
        gluTessEndPolygon(tess->glu);

        // The flag raised during this run is lowered again, so it does not carry over into the
        // next call.
        if (tess->failed || tess->triangleCorners.size() % 3 != 0)
        {
            tess->failed = false;
            ClearOutput(*tess);
            return 0;
        }

        // Checked before MergeTriangles, which uses the corners as indices without a test of its
        // own.
        for (const int corner : tess->triangleCorners)
            if (corner < 0 || static_cast<size_t>(corner) >= tess->points.size())
            {
                ClearOutput(*tess);
                return 0;
            }
        const std::vector<std::vector<int>> polygons = MergeTriangles(*tess, polySize);

        // Each point the polygons use becomes one output vertex, numbered in order of first use.
        std::vector<int> outputIndex(tess->points.size(), TESS_UNDEF);
        tess->outElements.reserve(polygons.size() * static_cast<size_t>(polySize));
        for (const std::vector<int>& polygon : polygons)
        {
            for (const int corner : polygon)
            {
                // TESS_UNDEF marks a point not yet used. Points that no polygon uses get no output
                // vertex, so the numbering has no gaps.
                int& index = outputIndex[static_cast<size_t>(corner)];
                if (index == TESS_UNDEF)
                {
                    index = tess->outVertexCount++;
                    tess->outVertices.push_back(tess->points[static_cast<size_t>(corner)].x);
                    tess->outVertices.push_back(tess->points[static_cast<size_t>(corner)].y);
                    if (vertexSize == 3)
                        tess->outVertices.push_back(0.0f);
                }
                tess->outElements.push_back(index);
            }
            // Pads every polygon to the same length: with polySize 6, a quad is stored as four
            // indices and two TESS_UNDEF.
            tess->outElements.insert(tess->outElements.end(), static_cast<size_t>(polySize) - polygon.size(),
                                     TESS_UNDEF);
        }
        tess->outPolySize = polySize;
    }
    catch (const std::bad_alloc&)
    {
        tess->failed = false;
        ClearOutput(*tess);
        return 0;
    }
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return tess != nullptr ? tess->outVertexCount : 0;
}

const float* tessGetVertices(TESStesselator* tess)
{
    return tess != nullptr && !tess->outVertices.empty() ? tess->outVertices.data() : nullptr;
}

// Counts polygons, not indices: 12 stored entries at a polySize of 6 are 2 elements.
int tessGetElementCount(TESStesselator* tess)
{
    return tess != nullptr ? static_cast<int>(tess->outElements.size() / static_cast<size_t>(tess->outPolySize)) : 0;
}

const int* tessGetElements(TESStesselator* tess)
{
    return tess != nullptr && !tess->outElements.empty() ? tess->outElements.data() : nullptr;
}
