#include "Runtime/UI/CanvasBatcher.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UI
{
namespace
{
// Sort keys of up to this many entries live on the stack.
constexpr int kStackSortKeys = 124;
// A rectangle covering more grid cells than this is tested against every entry instead.
constexpr int kMaxCellsPerRect = 64;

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
// where a comparison sort takes some 20,000 comparisons. `scratch` holds count keys.
void SortEntryKeys(SortKey* keys, SortKey* scratch, int count)
{
    if (count <= kStackSortKeys)
    {
        std::sort(keys, keys + count, SortsBefore());
        return;
    }
    // Digits 0-3: the texture (the low word's upper half); 4-11: material, then depth (the high word).
    constexpr int kDigits = 12;
    auto digitOf = [](const SortKey& key, int d) -> uint32_t
    {
        return d < 4 ? static_cast<uint32_t>(key.low >> (32 + 8 * d)) & 0xFFu
                     : static_cast<uint32_t>(key.high >> (8 * (d - 4))) & 0xFFu;
    };
    // The bits in which some key differs from the first: only their digits are counted and sorted on.
    uint64_t differHigh = 0, differLow = 0;
    for (int i = 1; i < count; ++i)
    {
        differHigh |= keys[i].high ^ keys[0].high;
        differLow |= keys[i].low ^ keys[0].low;
    }
    const SortKey differ{differHigh, differLow};
    int digits[kDigits];
    int digitCount = 0;
    for (int d = 0; d < kDigits; ++d)
        if (digitOf(differ, d) != 0)
            digits[digitCount++] = d;
    uint32_t histogram[kDigits][256];
    std::fill_n(&histogram[0][0], digitCount * 256, 0u);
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
    if (from != keys)
        std::copy(from, from + count, keys);
}

// A rectangle by its edges, so a test of two adds nothing.
struct Edges
{
    float x0, y0, x1, y1;
};

// Touching edges meet; a rectangle with a NaN meets everything (no comparison with it holds).
bool RectsMeet(const Edges& a, const Edges& b)
{
    return !(a.x1 < b.x0) && !(b.x1 < a.x0) && !(a.y1 < b.y0) && !(b.y1 < a.y0);
}

bool IsFiniteRect(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The overlap depths in list order. Earlier rectangles are binned into a uniform grid over the entries'
// extent, so an entry tests only the earlier entries whose cells it shares; rectangles too large for the grid
// (or not finite) are tested against everything.
void ComputeDepths(const CanvasEntry* entries, int count, core::vector<int32_t>& depths)
{
    depths.assign(static_cast<size_t>(count), 0);
    if (count <= 1)
        return;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -std::numeric_limits<float>::max(), maxY = maxX;
    for (int i = 0; i < count; ++i)
    {
        const Rectf& r = entries[i].rect;
        if (!IsFiniteRect(r))
            continue;
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        maxX = std::max(maxX, r.x + r.width);
        maxY = std::max(maxY, r.y + r.height);
    }
    const int side = std::max(1, std::min(256, static_cast<int>(std::sqrt(static_cast<float>(count)))));
    const float spanX = std::max(maxX - minX, 1e-6f), spanY = std::max(maxY - minY, 1e-6f);
    const float toCellX = side / spanX, toCellY = side / spanY;
    // Finite rectangles lie inside the extent, so v - origin is at least 0 and truncation is the floor.
    auto cellOf = [&](float v, float origin, float scale)
    { return std::min(side - 1, static_cast<int>(std::max(0.0f, (v - origin) * scale))); };
    // The rectangles side by side: the tests below read them in no particular order.
    core::vector<Edges, kMemTempAlloc> rects(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const Rectf& r = entries[i].rect;
        rects[static_cast<size_t>(i)] = Edges{r.x, r.y, r.x + r.width, r.y + r.height};
    }

    // Each cell is a list through the node array (newest first), so binning allocates two arrays in all.
    struct Node
    {
        int32_t entry;
        int32_t next;
    };
    core::vector<int32_t, kMemTempAlloc> heads(static_cast<size_t>(side * side), -1);
    core::vector<Node, kMemTempAlloc> nodes;
    nodes.reserve(static_cast<size_t>(count) * 4);
    core::vector<int32_t, kMemTempAlloc> wide; // entries tested against every later one
    for (int i = 0; i < count; ++i)
    {
        const Edges r = rects[static_cast<size_t>(i)];
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        bool isWide = !IsFiniteRect(entries[i].rect);
        if (!isWide)
        {
            // A touching neighbour shares the border cell.
            x0 = cellOf(r.x0, minX, toCellX);
            x1 = cellOf(r.x1, minX, toCellX);
            y0 = cellOf(r.y0, minY, toCellY);
            y1 = cellOf(r.y1, minY, toCellY);
            isWide = (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerRect;
        }
        // The depth is the deepest meeting entry's plus one; an entry met in two cells is tested twice, which
        // gives the same maximum and costs less than remembering it.
        int32_t depth = -1;
        auto test = [&](int32_t j)
        {
            if (depths[static_cast<size_t>(j)] > depth && RectsMeet(rects[static_cast<size_t>(j)], r))
                depth = depths[static_cast<size_t>(j)];
        };
        for (int32_t j : wide)
            test(j);
        if (isWide)
        {
            for (int32_t j = 0; j < i; ++j)
                test(j);
            wide.push_back(i);
        }
        else
        {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    for (int32_t n = heads[static_cast<size_t>(y * side + x)]; n >= 0;
                         n = nodes[static_cast<size_t>(n)].next)
                        test(nodes[static_cast<size_t>(n)].entry);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    int32_t& head = heads[static_cast<size_t>(y * side + x)];
                    nodes.push_back(Node{i, head});
                    head = static_cast<int32_t>(nodes.size()) - 1;
                }
        }
        depths[static_cast<size_t>(i)] = depth + 1;
    }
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

void CanvasBatcher::ComputeDepthAndSort(const CanvasEntry* entries, int count, core::vector<int32_t>& outOrder)
{
    core::vector<int32_t> depths;
    ComputeDepths(entries, count, depths);
    SortKey stackKeys[kStackSortKeys];
    core::vector<SortKey, kMemTempAlloc> heapKeys;
    SortKey* keys = stackKeys;
    if (count > kStackSortKeys)
    {
        heapKeys.resize(static_cast<size_t>(count) * 2); // the keys, then the radix sort's scratch
        keys = heapKeys.data();
    }
    for (int i = 0; i < count; ++i)
        keys[i] = SortKey::Make(depths[static_cast<size_t>(i)], i, entries[i].material, entries[i].texture);
    SortEntryKeys(keys, count > kStackSortKeys ? keys + count : nullptr, count);
    outOrder.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        outOrder[static_cast<size_t>(i)] = keys[i].Entry();
}

void CanvasBatcher::MakeBatches(const CanvasEntry* entries, const core::vector<int32_t>& order,
                                core::vector<CanvasBatch>& outBatches)
{
    outBatches.clear();
    const int count = static_cast<int>(order.size());
    for (int first = 0; first < count;)
    {
        const CanvasEntry& head = entries[order[static_cast<size_t>(first)]];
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
            int end = first;
            while (end < count)
            {
                const CanvasEntry& e = entries[order[static_cast<size_t>(end)]];
                if (e.placeholder || e.material != head.material || e.texture != head.texture)
                    break;
                batch.vertexTotal += static_cast<int32_t>(QuadVertices(e));
                ++end;
            }
            batch.entryCount = end - first;
        }
        outBatches.push_back(batch);
        first += batch.entryCount;
    }
}

void CanvasBatcher::BuildBatchedMesh(const CanvasEntry* entries, int count, float alpha, bool withNormals,
                                     bool withPositionUVs, CanvasMeshCache& cache)
{
    cache.Release();
    core::vector<int32_t> order;
    ComputeDepthAndSort(entries, count, order);
    core::vector<CanvasBatch> batches;
    MakeBatches(entries, order, batches);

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
    uint64_t g = 0;
    for (const CanvasBatch& batch : batches)
    {
        if (!batch.drawable)
            continue;
        for (int k = 0; k < batch.entryCount; ++k)
        {
            const CanvasEntry& e = entries[order[static_cast<size_t>(batch.firstEntry + k)]];
            const uint32_t n = QuadVertices(e);
            if (n == 0)
                continue;
            const uint32_t entryAlpha = ((e.color.a * (A + 1u)) >> 8) + 1u;
            Vector3f normal(0.0f, 0.0f, -1.0f), tangent(1.0f, 0.0f, 0.0f);
            if (withNormals)
            {
                normal = e.matrix.MultiplyVector3(normal);
                tangent = e.matrix.MultiplyVector3(tangent);
            }
            // Locals, so the writes through the stride iterators need not reload the matrix and tint.
            const Matrix4x4f matrix = e.matrix;
            const ColorRGBA32 tint = e.color;
            const UIVertex* source = e.vertices;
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
                if (withPositionUVs)
                    for (uint32_t i = 0; i < run; ++i)
                        w.uv1[local + i] = Vector2f(e.vertices[v + i].position.x, e.vertices[v + i].position.y);
                if (withNormals)
                    for (uint32_t i = 0; i < run; ++i)
                    {
                        w.normal[local + i] = normal;
                        w.tangent[local + i] = Vector4f(tangent.x, tangent.y, tangent.z, -1.0f);
                    }
                v += run;
                g += run;
            }
        }
    }

    // Indices and the cache's submesh records.
    core::vector<uint32_t, kMemTempAlloc> nextSubmesh(meshCount, 0);
    core::vector<uint16_t, kMemTempAlloc> indices;
    cache.m_Submeshes.reserve(pieces.size());
    for (const Piece& piece : pieces)
    {
        const CanvasBatch& batch = batches[piece.batch];
        const uint32_t quads = piece.vertexCount / 4;
        indices.resize(size_t{quads} * 6);
        for (uint32_t q = 0; q < quads; ++q)
        {
            const uint16_t b = static_cast<uint16_t>(piece.firstVertex + 4 * q);
            uint16_t* out = &indices[size_t{q} * 6];
            out[0] = b;
            out[1] = static_cast<uint16_t>(b + 1);
            out[2] = static_cast<uint16_t>(b + 2);
            out[3] = static_cast<uint16_t>(b + 2);
            out[4] = static_cast<uint16_t>(b + 3);
            out[5] = b;
        }
        const uint32_t submesh = nextSubmesh[piece.mesh]++;
        MeshWriter& w = writers[piece.mesh];
        w.mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), submesh, 0,
                           kMeshIndices16Bit | kMeshIndicesCallerBounds);
        // The piece's vertices are a run of their own, so its box is that run's: one walk over it, where the
        // mesh would walk the indices and then the vertices they reach.
        if (piece.vertexCount > 0)
        {
            Vector3f low, high;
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
            const CanvasEntry& head = entries[order[static_cast<size_t>(batch.firstEntry)]];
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
