// Canvas batching: overlap depths and the sorted order, batches by material and texture, the colour and
// alpha arithmetic, the optional channels, and canvases too large for one 16-bit mesh.

#include "Tests/UI/UITestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

namespace UITests
{
namespace
{
// Keeps the batcher on its processor-specific build (where the processor has one) or on its baseline build
// while it lives.
class ProcessorBuild
{
  public:
    explicit ProcessorBuild(bool specific) { CanvasBatcher::AllowProcessorSpecificBuilds(specific); }
    ~ProcessorBuild() { CanvasBatcher::AllowProcessorSpecificBuilds(true); }
    ProcessorBuild(const ProcessorBuild&) = delete;
    ProcessorBuild& operator=(const ProcessorBuild&) = delete;
};

CanvasEntry Entry(const Rectf& rect, int material, const std::vector<UIVertex>* vertices = nullptr)
{
    CanvasEntry entry;
    entry.rect = rect;
    entry.material = material;
    entry.color = ColorRGBA32(255, 255, 255, 255);
    if (vertices != nullptr)
    {
        entry.vertices = vertices->data();
        entry.vertexCount = static_cast<int32_t>(vertices->size());
    }
    return entry;
}

struct DepthCase
{
    const char* name;
    std::vector<CanvasEntry> entries;
    std::vector<int32_t> order;
    size_t batches;
};

TEST(CanvasBatcherTest, OverlapDepthOrdersAndMergesEntries)
{
    const Rectf a(0, 0, 10, 10), b(5, 5, 10, 10), cApart(30, 0, 10, 10), cOverB(12, 12, 10, 10);
    const DepthCase cases[] = {
        // B overlaps A only: depths 0, 1, 0; A and C join before B.
        {"only B overlaps", {Entry(a, 1), Entry(b, 2), Entry(cApart, 1)}, {0, 2, 1}, 2},
        // C overlaps B too: depth 2, three batches in hierarchy order.
        {"C over B", {Entry(a, 1), Entry(b, 2), Entry(cOverB, 1)}, {0, 1, 2}, 3},
        // Touching edges meet.
        {"touching", {Entry(a, 1), Entry(Rectf(10, 0, 5, 5), 2), Entry(Rectf(15, 0, 5, 5), 1)}, {0, 1, 2}, 3},
    };
    for (const DepthCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        core::vector<int32_t> order;
        CanvasBatcher::ComputeDepthAndSort(c.entries.data(), static_cast<int>(c.entries.size()), order);
        EXPECT_EQ(c.order, std::vector<int32_t>(order.begin(), order.end()));
        core::vector<CanvasBatch> batches;
        CanvasBatcher::MakeBatches(c.entries.data(), order, batches);
        EXPECT_EQ(c.batches, batches.size());
    }
}

// The order the pairwise rule gives: every earlier meeting rectangle (touching edges meet, a NaN meets all)
// deepens an entry, then depth, material, texture and the entry's place sort, each as a signed number.
std::vector<int32_t> PairwiseOrder(const std::vector<CanvasEntry>& entries)
{
    std::vector<int32_t> depth(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = 0; j < i; ++j)
        {
            const Rectf& p = entries[i].rect;
            const Rectf& q = entries[j].rect;
            if (!(p.x + p.width < q.x) && !(q.x + q.width < p.x) && !(p.y + p.height < q.y) && !(q.y + q.height < p.y))
                depth[i] = std::max(depth[i], depth[j] + 1);
        }
    std::vector<int32_t> expected(entries.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<int32_t>(i);
    std::sort(expected.begin(), expected.end(),
              [&](int32_t a, int32_t b)
              {
                  return std::make_tuple(depth[a], entries[a].material, entries[a].texture, a) <
                         std::make_tuple(depth[b], entries[b].material, entries[b].texture, b);
              });
    return expected;
}

TEST(CanvasBatcherTest, ManyEntriesGetTheSameDepthsAsThePairwiseRule)
{
    uint32_t seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const int32_t kIds[] = {-70000, -3, 1, 2, 300, 1 << 20};
    struct Layout
    {
        const char* name;
        std::function<Rectf(int)> rect;
        int count = 400;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Layout layouts[] = {
        // A scattered field of rectangles, some large.
        {"scattered",
         [&](int i)
         {
             const float size = (i % 37 == 0) ? 400.0f : static_cast<float>(next() % 20 + 1);
             return Rectf(static_cast<float>(next() % 500), static_cast<float>(next() % 500), size, size);
         }},
        // Squares of one size touching their neighbours edge to edge, the largest size the grid bins: each
        // meets the one before it across a cell border.
        {"touching", [](int i)
         { return Rectf(static_cast<float>(i % 20) * 20.0f, static_cast<float>(i / 20) * 20.0f, 20.0f, 20.0f); }},
        // Sizes on both sides of the size past which a rectangle is tested against everything, a NaN edge and
        // an infinite one among them.
        {"mixed",
         [&](int i)
         {
             if (i == 150)
                 return Rectf(nan, 10.0f, 5.0f, 5.0f);
             if (i == 250)
                 return Rectf(0.0f, 0.0f, std::numeric_limits<float>::infinity(), 5.0f);
             const float size = static_cast<float>(next() % 120 + 1);
             return Rectf(static_cast<float>(next() % 500), static_cast<float>(next() % 500), size,
                          static_cast<float>(next() % 120 + 1));
         }},
        // Icons on a grid with gaps, as a canvas of buttons lays them out, with three rectangles stacked on
        // each (a panel, an icon, a label) and every fifth site left with its panel alone: cells of one entry
        // and of several, depths 0 to 2.
        {"stacked",
         [](int i)
         {
             const int site = i / 3, layer = site % 5 == 4 ? 0 : i % 3;
             const float inset = static_cast<float>(layer) * 3.0f;
             return Rectf(static_cast<float>(site % 16) * 24.0f + inset, static_cast<float>(site / 16) * 24.0f + inset,
                          20.0f - inset, 20.0f - inset * 0.5f);
         }},
        // Everything at one point, and rectangles of no size.
        {"point", [](int i) { return Rectf(7.0f, 7.0f, static_cast<float>(i % 2), 0.0f); }},
        // Long rows of buttons, some overlapping their neighbours: grids of more cells across than the usual
        // row holds.
        {"long row",
         [&](int i)
         {
             return Rectf(static_cast<float>(i * 24 + static_cast<int>(next() % 8)), static_cast<float>(i % 7) * 3.0f,
                          static_cast<float>(next() % 30 + 1), 20.0f);
         },
         1000},
        {"longer row",
         [&](int i)
         {
             return Rectf(static_cast<float>(i * 24 + static_cast<int>(next() % 8)), static_cast<float>(i % 5) * 4.0f,
                          static_cast<float>(next() % 30 + 1), 20.0f);
         },
         4000},
        // Edges at the ends of the float range: a span of the rectangles, or a right edge, past the largest float
        // (where the cell arithmetic would overflow).
        {"far apart",
         [&](int i)
         {
             const float far = 3.0e38f;
             switch (i % 6)
             {
             case 0:
                 return Rectf(-far, static_cast<float>(i), 10.0f, 10.0f);
             case 1:
                 return Rectf(far, static_cast<float>(i), 10.0f, 10.0f);
             case 2:
                 return Rectf(static_cast<float>(i), far, far, 5.0f);
             case 3:
                 return Rectf(far, static_cast<float>(i), far, 5.0f);
             default:
                 return Rectf(static_cast<float>(next() % 100), static_cast<float>(next() % 100), 8.0f, 8.0f);
             }
         },
         200},
    };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        // Materials and textures are instance IDs, negative ones (made at run time) included, and their high
        // bytes differ too.
        std::vector<CanvasEntry> entries;
        for (int i = 0; i < layout.count; ++i)
        {
            entries.push_back(Entry(layout.rect(i), kIds[next() % 6]));
            entries.back().texture = next() % 3 == 0 ? 0 : kIds[next() % 6];
        }
        const std::vector<int32_t> expected = PairwiseOrder(entries);
        for (const bool specific : {true, false})
        {
            SCOPED_TRACE(specific ? "processor-specific build" : "baseline build");
            ProcessorBuild build(specific);
            core::vector<int32_t> order;
            CanvasBatcher::ComputeDepthAndSort(entries.data(), static_cast<int>(entries.size()), order);
            EXPECT_EQ(expected, std::vector<int32_t>(order.begin(), order.end()));
        }
    }
}

class BatchedMeshTest : public CanvasTest
{
};

TEST_F(BatchedMeshTest, ColoursAreTintedAndFadedByteByByte)
{
    // Both builds of the vertex loop, the white and fully opaque copy among them.
    for (const bool specific : {true, false})
    {
        SCOPED_TRACE(specific ? "processor-specific build" : "baseline build");
        ProcessorBuild build(specific);
        const std::vector<UIVertex> quad = Quad(0, 0, 10, 10, ColorRGBA32(200, 100, 50, 255));
        CanvasEntry entry = Entry(Rectf(0, 0, 10, 10), material->GetInstanceID(), &quad);
        entry.color = ColorRGBA32(255, 127, 0, 255);
        CanvasMeshCache cache;
        // Alpha 0.5: A = 128, factor 129; the entry's alpha factor ((255 × 129) >> 8) + 1 = 129.
        CanvasBatcher::BuildBatchedMesh(&entry, 1, 0.5f, false, false, cache);
        ASSERT_EQ(1, cache.GetMeshCount());
        core::vector<ColorRGBA32> colours;
        cache.GetMesh(0)->GetColors32(colours);
        ASSERT_EQ(4u, colours.size());
        EXPECT_EQ(200, colours[0].r);
        EXPECT_EQ((100 * 128) >> 8, colours[0].g);
        EXPECT_EQ(0, colours[0].b);
        EXPECT_EQ(128, colours[0].a);
        EXPECT_EQ(0.5f, cache.GetAlpha());
        EXPECT_STREQ("BatchedMesh", cache.GetMesh(0)->GetName());
        EXPECT_EQ(13u, cache.GetMesh(0)->GetHideFlags());

        // Alpha 1 with a white entry leaves the vertex colours as they are.
        entry.color = ColorRGBA32(255, 255, 255, 255);
        CanvasBatcher::BuildBatchedMesh(&entry, 1, 1.0f, true, true, cache);
        cache.GetMesh(0)->GetColors32(colours);
        EXPECT_EQ(200, colours[2].r);
        EXPECT_EQ(100, colours[2].g);
        EXPECT_EQ(50, colours[2].b);
        EXPECT_EQ(255, colours[2].a);
        core::vector<Vector3f> normals;
        cache.GetMesh(0)->GetNormals(normals);
        ASSERT_EQ(4u, normals.size());
        EXPECT_EQ(-1.0f, normals[0].z);
        core::vector<Vector2f> positionUVs;
        cache.GetMesh(0)->GetUv(1, positionUVs);
        ASSERT_EQ(4u, positionUVs.size());
        EXPECT_EQ(10.0f, positionUVs[2].x);
    }
}

TEST_F(BatchedMeshTest, ATexturedBatchCarriesItsTextureInAPropertyBlock)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0);
    const std::vector<UIVertex> quad = Quad(0, 0, 10, 10);
    CanvasEntry textured = Entry(Rectf(0, 0, 10, 10), material->GetInstanceID(), &quad);
    textured.texture = texture->GetInstanceID();
    CanvasEntry plain = Entry(Rectf(20, 0, 10, 10), material->GetInstanceID(), &quad);
    const CanvasEntry entries[] = {textured, plain};
    CanvasMeshCache cache;
    CanvasBatcher::BuildBatchedMesh(entries, 2, 1.0f, false, false, cache);
    ASSERT_EQ(2, cache.GetSubmeshCount());
    // Sorted by texture instance ID: the textured batch is the one whose ID sorts after 0 or before it.
    const int texturedSubmesh = texture->GetInstanceID() > 0 ? 1 : 0;
    EXPECT_EQ(nullptr, cache.GetSubmesh(1 - texturedSubmesh).properties);
    const CustomPropertyBlock* block = cache.GetSubmesh(texturedSubmesh).properties;
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(1u, block->GetEntries().size());
    EXPECT_EQ(texture->GetInstanceID(), block->GetTextureInstanceID(block->GetEntries()[0]));
}

void ExpectTheVerticesOfTheirMatrices(const std::vector<CanvasEntry>& entries, const std::vector<UIVertex>& first,
                                      const std::vector<UIVertex>& second, float alpha)
{
    CanvasMeshCache cache;
    CanvasBatcher::BuildBatchedMesh(entries.data(), 2, alpha, false, false, cache);
    ASSERT_EQ(1, cache.GetMeshCount());
    ASSERT_EQ(2, cache.GetSubmeshCount());
    Mesh* mesh = cache.GetMesh(0);
    core::vector<Vector3f> positions;
    core::vector<ColorRGBA32> colours;
    core::vector<Vector2f> uvs;
    mesh->GetVertices(positions);
    mesh->GetColors32(colours);
    mesh->GetUv(0, uvs);
    ASSERT_EQ(8u, positions.size());
    const uint32_t A = static_cast<uint32_t>(std::lround(alpha * 255.0f));
    Vector3f meshLow, meshHigh;
    for (int s = 0; s < 2; ++s)
    {
        const CanvasEntry& e = entries[static_cast<size_t>(s)];
        const std::vector<UIVertex>& source = s == 0 ? first : second;
        const uint32_t fade = ((e.color.a * (A + 1u)) >> 8) + 1u;
        Vector3f low = e.matrix.MultiplyPoint3(source[0].position), high = low;
        for (int v = 0; v < 4; ++v)
        {
            const size_t out = static_cast<size_t>(s * 4 + v);
            const Vector3f expected = e.matrix.MultiplyPoint3(source[static_cast<size_t>(v)].position);
            EXPECT_EQ(expected.x, positions[out].x);
            EXPECT_EQ(expected.y, positions[out].y);
            EXPECT_EQ(expected.z, positions[out].z);
            const ColorRGBA32 c = source[static_cast<size_t>(v)].color;
            EXPECT_EQ((c.r * (e.color.r + 1u)) >> 8, colours[out].r);
            EXPECT_EQ((c.g * (e.color.g + 1u)) >> 8, colours[out].g);
            EXPECT_EQ((c.b * (e.color.b + 1u)) >> 8, colours[out].b);
            EXPECT_EQ((c.a * fade) >> 8, colours[out].a);
            EXPECT_EQ(source[static_cast<size_t>(v)].uv.x, uvs[out].x);
            EXPECT_EQ(source[static_cast<size_t>(v)].uv.y, uvs[out].y);
            low = Vector3f(std::min(low.x, expected.x), std::min(low.y, expected.y), std::min(low.z, expected.z));
            high = Vector3f(std::max(high.x, expected.x), std::max(high.y, expected.y), std::max(high.z, expected.z));
        }
        const AABB& box = mesh->GetSubMeshFast(cache.GetSubmesh(s).meshSubmesh).localAABB;
        EXPECT_EQ(((low + high) * 0.5f).x, box.m_Center.x);
        EXPECT_EQ(((low + high) * 0.5f).y, box.m_Center.y);
        EXPECT_EQ(((high - low) * 0.5f).z, box.m_Extent.z);
        meshLow =
            s == 0 ? low : Vector3f(std::min(meshLow.x, low.x), std::min(meshLow.y, low.y), std::min(meshLow.z, low.z));
        meshHigh =
            s == 0 ? high
                   : Vector3f(std::max(meshHigh.x, high.x), std::max(meshHigh.y, high.y), std::max(meshHigh.z, high.z));
    }
    EXPECT_EQ(((meshLow + meshHigh) * 0.5f).x, mesh->GetBounds().m_Center.x);
    EXPECT_EQ(((meshHigh - meshLow) * 0.5f).y, mesh->GetBounds().m_Extent.y);
}

// Every written vertex is its renderer vertex through the entry's matrix (MultiplyPoint3), tinted and faded
// byte by byte, with its uv; each submesh's box and the mesh's box are those of the positions written.
TEST_F(BatchedMeshTest, VerticesGoThroughTheirEntrysMatrixAndTheBoxesHoldWhatWasWritten)
{
    const std::vector<UIVertex> first = Quad(-3.25f, 1.5f, 7.0f, 2.125f, ColorRGBA32(200, 17, 255, 90));
    const std::vector<UIVertex> second = Quad(0.1f, 0.2f, 0.3f, 40.0f, ColorRGBA32(3, 250, 128, 255));
    // Two batches: the second material's ID sorts after the first's.
    std::vector<CanvasEntry> entries = {Entry(Rectf(0, 0, 10, 10), material->GetInstanceID(), &first),
                                        Entry(Rectf(20, 20, 10, 10), material->GetInstanceID() + 2, &second)};
    entries[0].matrix.SetTRS(Vector3f(11.5f, -4.0f, 0.75f), EulerToQuaternion(Vector3f(0.3f, -1.1f, 2.0f)),
                             Vector3f(1.5f, -0.5f, 3.0f));
    entries[0].color = ColorRGBA32(90, 255, 0, 200);
    entries[1].matrix.SetTRS(Vector3f(-1.0f, 2.0f, -3.0f), EulerToQuaternion(Vector3f(0.0f, 0.0f, 0.7f)),
                             Vector3f(2.0f, 2.0f, 1.0f));
    entries[1].color = ColorRGBA32(255, 128, 7, 255);
    const float alpha = 0.8f;
    for (const bool specific : {true, false})
    {
        SCOPED_TRACE(specific ? "processor-specific build" : "baseline build");
        ProcessorBuild build(specific);
        ExpectTheVerticesOfTheirMatrices(entries, first, second, alpha);
    }
}

// The index buffer holds every batch's quads in turn (b, b+1, b+2, b+2, b+3, b), each submesh's range after the
// one before it, with the vertex range its indices span: a placeholder and an entry without vertices take no
// indices, and a vertex count that is not a multiple of four loses its partial quad.
TEST_F(BatchedMeshTest, TheIndicesAndSubmeshRangesAreEachBatchsQuadsInTurn)
{
    std::vector<UIVertex> two = Quad(0, 0, 10, 10);
    const std::vector<UIVertex> second = Quad(0, 20, 10, 10);
    two.insert(two.end(), second.begin(), second.end());
    std::vector<UIVertex> partial = Quad(40, 0, 10, 10);
    partial.push_back(partial[0]);
    partial.push_back(partial[1]);
    const std::vector<UIVertex> one = Quad(80, 0, 10, 10);
    const int first = material->GetInstanceID(), other = first + 1000;
    CanvasEntry placeholder = Entry(Rectf(200, 200, 5, 5), 0);
    placeholder.placeholder = true;
    const CanvasEntry entries[] = {Entry(Rectf(0, 0, 10, 30), first, &two), placeholder,
                                   Entry(Rectf(40, 0, 10, 10), other, &partial), Entry(Rectf(60, 0, 10, 10), other),
                                   Entry(Rectf(80, 0, 10, 10), first, &one)};
    CanvasMeshCache cache;
    CanvasBatcher::BuildBatchedMesh(entries, 5, 1.0f, false, false, cache);
    ASSERT_EQ(1, cache.GetMeshCount());
    ASSERT_EQ(3, cache.GetSubmeshCount()); // the placeholder, material first (3 quads), material other (1 quad)
    Mesh* mesh = cache.GetMesh(0);
    EXPECT_EQ(16u, mesh->GetVertexCount());
    uint32_t vertex = 0, index = 0;
    for (int s = 0; s < cache.GetSubmeshCount(); ++s)
    {
        SCOPED_TRACE(s);
        const uint32_t quads = cache.GetSubmesh(s).placeholder ? 0u : cache.GetSubmesh(s).material == first ? 3u : 1u;
        const SubMesh& sub = mesh->GetSubMeshFast(cache.GetSubmesh(s).meshSubmesh);
        EXPECT_EQ(index * 2, sub.firstByte);
        EXPECT_EQ(quads * 6, sub.indexCount);
        EXPECT_EQ(kMeshTopologyTriangles, sub.topology);
        EXPECT_EQ(quads > 0 ? vertex : 0u, sub.firstVertex);
        EXPECT_EQ(quads * 4, sub.vertexCount);
        core::vector<uint32_t> indices;
        mesh->GetIndices(indices, cache.GetSubmesh(s).meshSubmesh);
        std::vector<uint32_t> expected;
        for (uint32_t q = 0; q < quads; ++q)
        {
            const uint32_t b = vertex + 4 * q;
            expected.insert(expected.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
        }
        EXPECT_EQ(expected, std::vector<uint32_t>(indices.begin(), indices.end()));
        vertex += quads * 4;
        index += quads * 6;
    }
    EXPECT_EQ(size_t{index} * 2, mesh->GetIndexBuffer().size());
}

// More quads than one 16-bit mesh addresses: no index wraps; every quad is drawn from a mesh that holds it.
TEST_F(BatchedMeshTest, ACanvasBeyondSixteenBitIndicesIsSplitIntoSeveralMeshes)
{
    constexpr int kQuads = 20000; // 80,000 vertices
    std::vector<UIVertex> vertices;
    vertices.reserve(kQuads * 4);
    for (int q = 0; q < kQuads; ++q)
    {
        const std::vector<UIVertex> quad = Quad(static_cast<float>(q % 200), static_cast<float>(q / 200), 0.5f, 0.5f);
        vertices.insert(vertices.end(), quad.begin(), quad.end());
    }
    CanvasEntry entry = Entry(Rectf(0, 0, 200, 100), material->GetInstanceID(), &vertices);
    CanvasMeshCache cache;
    CanvasBatcher::BuildBatchedMesh(&entry, 1, 1.0f, false, false, cache);
    ASSERT_EQ(2, cache.GetMeshCount());
    ASSERT_EQ(2, cache.GetSubmeshCount()); // the one batch continues in the second mesh
    EXPECT_EQ(CanvasBatcher::kMaxVerticesPerMesh, cache.GetMesh(0)->GetVertexCount());
    EXPECT_EQ(80000u - CanvasBatcher::kMaxVerticesPerMesh, cache.GetMesh(1)->GetVertexCount());
    uint32_t quadsDrawn = 0;
    for (int s = 0; s < cache.GetSubmeshCount(); ++s)
    {
        Mesh* mesh = cache.GetMeshOf(s);
        core::vector<uint32_t> indices;
        mesh->GetIndices(indices, cache.GetSubmesh(s).meshSubmesh);
        for (uint32_t index : indices)
            ASSERT_LT(index, mesh->GetVertexCount());
        quadsDrawn += static_cast<uint32_t>(indices.size() / 6);
        EXPECT_EQ(material->GetInstanceID(), cache.GetSubmesh(s).material);
    }
    EXPECT_EQ(static_cast<uint32_t>(kQuads), quadsDrawn);
    // The last quad's corner is where the last input quad lies.
    core::vector<Vector3f> positions;
    cache.GetMesh(1)->GetVertices(positions);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(199.5f, positions.back().x);
    EXPECT_EQ(99.0f, positions.back().y);
}
} // namespace
} // namespace UITests
