/*
 * Turns per-cell detail counts into drawable meshes. Each prototype is first reduced to plain
 * vertex arrays, its texture packed into a shared atlas and its uvs moved into the atlas
 * rectangle; a patch is then expanded into one mesh per render mode. Patch building reads the
 * arrays left by the last prototype refresh and does not refresh them itself, so the refresh has
 * to come first. The atlas may also be packed ahead on a loading thread, in which case the refresh
 * registers and adopts it. Random placement is seeded from patch, layer and cell, so equal input
 * gives equal output.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kRendererClassID = 25;
constexpr int kMeshFilterClassID = 33;
// Mesh channel bits.
constexpr uint32_t kChannelPosition = 1u << 0;
constexpr uint32_t kChannelNormal = 1u << 1;
constexpr uint32_t kChannelColor = 1u << 2;
constexpr uint32_t kChannelUV0 = 1u << 3;

// Ordered dither matrix holding each value from 1 to 64 exactly once, so that the cells of an 8 by
// 8 block gain their next object at different densities.
const int kDither[8][8] = {{1, 49, 13, 61, 4, 52, 16, 64}, {33, 17, 45, 29, 36, 20, 48, 32},
                           {9, 57, 5, 53, 12, 60, 8, 56},  {41, 25, 37, 21, 44, 28, 40, 24},
                           {3, 51, 15, 63, 2, 50, 14, 62}, {35, 19, 47, 31, 34, 18, 46, 30},
                           {11, 59, 7, 55, 10, 58, 6, 54}, {43, 27, 39, 23, 42, 26, 38, 22}};

// The grass quad: bottom corners darker and transparent, top corners white.
const Vector3f kQuadVertices[4] = {{-0.5f, 0.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
// The quad arrays share one corner order: bottom left, top left, top right, bottom right. The
// billboard corners in BuildPatchGeometry follow it too, so a change of order has to be made in
// all of them together.
const Vector2f kQuadUVs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
const ColorRGBA32 kQuadColors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                                    ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Copies values into one vertex channel through a strided iterator, and does nothing if the
// iterator is null. The vertex data must already have room for values.size() vertices, because the
// loop is bounded by the values alone.
template <class T> void WriteChannel(VertexData& data, int channel, const core::vector<T>& values)
{
    const StrideIterator<T> it = data.GetChannelIterator<T>(channel);
    if (it.IsNull())
        return;
    for (size_t i = 0; i < values.size(); ++i)
        it[i] = values[i];
}

// Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to the nearest value: 0.5 becomes 127.5, then 128.
uint8_t ToByte(float c)
{
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Creates the atlas in one of two ways. The registered one comes from Object::Produce and gets its
// hide flags and wrap mode here; the other is made with new for the loading thread, and
// RefreshPrototypes sets both when it registers it.
Texture2D* CreateAtlas(bool registered)
{
    Texture2D* atlas =
        registered ? static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault))
                   : new (kMemTexture) Texture2D(kMemTexture, kCreateObjectFromNonMainThread);
    atlas->Reset();
    atlas->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
    if (registered)
    {
        atlas->SetHideFlags(kTerrainRuntimeHideFlags);
        atlas->SetWrapMode(kTerrainWrapClamp);
    }
    return atlas;
}
} // namespace

int DetailDitherEntry(int cx, int cz)
{
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again: -1 gives -1, then 7. The index therefore stays within 0 to 7 for any cell.
    return kDither[((cx % 8) + 8) % 8][((cz % 8) + 8) % 8];
}

int DetailScaledCount(int count, float density, int ditherEntry)
{
    // 0.015625 is 1/64, so entry 1 adds about 0.008 and entry 64 about 0.992 before the conversion
    // to int. With a count of 1 and a density of 0.5 the sums run from 0.508 to 1.492 across a
    // block, which spreads the fractional part over the cells instead of rounding them all alike.
    return TerrainFloatToInt(static_cast<float>(count) * density +
                             (static_cast<float>(ditherEntry) - 0.5f) * 0.015625f);
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_Owner(owner), m_TreeDatabase(trees) {}

DetailDatabase::~DetailDatabase()
{
    DestroyOwnedObject(m_Atlas, m_AtlasID);
}

int DetailDatabase::ObjectID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

// --- Prototypes and the atlas ----------------------------------------------------------------------------

Texture2D* DetailDatabase::PreparePrototype(DetailPrototype& prototype)
{
    // Clearing first means that a return before the arrays are filled leaves no old geometry
    // behind. BuildPatchGeometry skips prototypes without vertices.
    prototype.ClearGeometry();
    if (prototype.usePrototypeMesh != 0)
    {
        // A billboard needs the four-corner quad: a mesh stored for billboards draws nothing.
        if (prototype.renderMode == kDetailBillboard)
            return nullptr;
        GameObject* object = ResolveAs(prototype.prototype);
        if (object == nullptr)
            return nullptr;
        Renderer* renderer = static_cast<Renderer*>(object->FindComponentDerivedFrom(kRendererClassID));
        MeshFilter* filter = static_cast<MeshFilter*>(object->FindComponentDerivedFrom(kMeshFilterClassID));
        // Exactly one material is accepted, since a prototype has a single slot in the atlas and
        // so a single texture.
        if (renderer == nullptr || filter == nullptr || renderer->GetMaterialCount() != 1)
            return nullptr;
        Object* materialObject = ResolveInstanceID(renderer->GetMaterial(0).GetInstanceID());
        if (materialObject == nullptr || !materialObject->IsDerivedFrom(Material::kClassID))
            return nullptr;
        Material* material = static_cast<Material*>(materialObject);
        Object* meshObject = ResolveInstanceID(filter->GetSharedMesh().GetInstanceID());
        if (meshObject == nullptr || !meshObject->IsDerivedFrom(Mesh::kClassID))
            return nullptr;
        Mesh* mesh = static_cast<Mesh*>(meshObject);
        const uint32_t channels = mesh->GetAvailableChannels();
        // Indices are fetched as 32-bit values and narrowed only after the vertex count is known
        // to fit 16 bits. The tests below also run before anything is stored in the prototype, so
        // a rejected mesh leaves it empty.
        core::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        // 16-bit indices: a mesh past 65535 vertices cannot be a detail object.
        if ((channels & kChannelPosition) == 0 || (channels & kChannelUV0) == 0 || triangles.empty() ||
            mesh->GetVertexCount() == 0 || mesh->GetVertexCount() > 0xFFFFu)
            return nullptr;
        mesh->GetVertices(prototype.vertices);
        mesh->GetUv(0, prototype.uvs);
        prototype.triangles.assign(triangles.begin(), triangles.end());
        // Missing colors become white and missing normals point up, which keeps both arrays as
        // long as the vertices. The color length matters: BuildPatchGeometry ignores a prototype
        // whose color count differs from its vertex count.
        if ((channels & kChannelColor) != 0)
            mesh->GetColors32(prototype.colors);
        else
            prototype.colors.assign(prototype.vertices.size(), ColorRGBA32(255, 255, 255, 255));
        if ((channels & kChannelNormal) != 0)
            mesh->GetNormals(prototype.normals);
        else
            prototype.normals.assign(prototype.vertices.size(), Vector3f(0.0f, 1.0f, 0.0f));
        // Only a Texture2D can be packed. With any other texture, or none, null is returned while
        // the geometry stays filled in.
        Texture* texture = material->GetTexture(Lumaquill::FastPropertyName::Make("_MainTex"));
        return texture != nullptr && texture->IsDerivedFrom(Texture2D::kClassID) ? static_cast<Texture2D*>(texture)
                                                                                 : nullptr;
    }
    Texture2D* texture = ResolveAs(prototype.prototypeTexture);
    if (texture == nullptr)
        return nullptr;
    // The quad stores no normals; BuildPatchGeometry uses the ground normal or an upward one for
    // it instead.
    prototype.vertices.assign(kQuadVertices, kQuadVertices + 4);
    prototype.uvs.assign(kQuadUVs, kQuadUVs + 4);
    prototype.colors.assign(kQuadColors, kQuadColors + 4);
    prototype.triangles.assign(kQuadTriangles, kQuadTriangles + 6);
    return texture;
}

void DetailDatabase::RemapTextureCoordinates()
{
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const Rectf rect = i < m_AtlasRectangles.size() ? m_AtlasRectangles[i] : Rectf();
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + uv.x * rect.width, rect.y + uv.y * rect.height);
    }
}

void DetailDatabase::RefreshIfDirty()
{
    if (m_Dirty)
        RefreshPrototypes();
}

// Rebuilds the arrays of all prototypes, then settles the atlas: a missing one is created and
// packed, a registered one is packed again, and one from the loading thread is adopted as it is.
// Unusable prototypes keep a null slot in the texture list, so rectangle i still belongs to
// prototype i.
void DetailDatabase::RefreshPrototypes()
{
    core::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        textures[i] = PreparePrototype(m_DetailPrototypes[i]);
    ReportBadPatches();

    // May leave m_Atlas null when the object is gone, and the next branch then makes a new one.
    ForgetIfDestroyed(m_Atlas, m_AtlasID);
    if (m_Atlas == nullptr)
    {
        m_Atlas = CreateAtlas(true);
        m_AtlasID = m_Atlas->GetInstanceID();
    }
    else if (m_Atlas->GetInstanceID() == 0)
    {
        // Packed on the loading thread: register it and use the rectangles it was packed with.
        Object::AssignNewInstanceID(m_Atlas);
        m_AtlasID = m_Atlas->GetInstanceID();
        m_Atlas->SetHideFlags(kTerrainRuntimeHideFlags);
        m_Atlas->SetWrapMode(kTerrainWrapClamp);
        // These rectangles follow the order of m_PreloadTextureAtlasData, while the remapping goes
        // by prototype index, so the two lists have to be in the same order.
        RemapTextureCoordinates();
        m_Atlas->UpdateImageData();
        m_Dirty = false;
        return;
    }

    // A single texture with a nonzero stored color space sets the whole atlas to 1. This is
    // decided before the pixels are packed.
    int colorSpace = 0;
    for (const Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_Atlas->SetColorSpaceNoApply(colorSpace);
    // Sized up front because PackTextures receives only a raw pointer to the rectangles, one for
    // each texture.
    m_AtlasRectangles.assign(m_DetailPrototypes.size(), Rectf());
    if (!textures.empty())
        PackTextures(m_Atlas, kAtlasMaxSize, static_cast<int>(textures.size()), textures.data(),
                     m_AtlasRectangles.data(), 0, true, false);
    RemapTextureCoordinates();
    m_Dirty = false;
}

// Packs the atlas ahead of the main thread. A texture that can't be resolved ends the attempt
// before the atlas or the rectangles are touched, so RefreshPrototypes never meets a half-finished
// state. On success the atlas still has instance ID 0, which is how RefreshPrototypes recognises
// it. m_Dirty is left alone, because the uvs still have to be prepared and remapped there.
void DetailDatabase::BuildPreloadedAtlas()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    core::vector<Texture2D*> textures;
    textures.reserve(m_PreloadTextureAtlasData.size());
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = ResolveAsThreadSafe(reference);
        if (texture == nullptr)
            return; // the main thread packs later
        textures.push_back(texture);
    }
    if (m_Atlas == nullptr)
        m_Atlas = CreateAtlas(false);
    else if (m_Atlas->GetInstanceID() != 0)
        return; // a registered atlas is the main thread's
    m_AtlasRectangles.assign(textures.size(), Rectf());
    int colorSpace = 0;
    for (const Texture2D* texture : textures)
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_Atlas->SetColorSpaceNoApply(colorSpace);
    PackTextures(m_Atlas, kAtlasMaxSize, static_cast<int>(textures.size()), textures.data(), m_AtlasRectangles.data(),
                 0, false, false);
}

// --- Patches ---------------------------------------------------------------------------------------------

bool DetailDatabase::IsPatchValid(int patchX, int patchZ) const
{
    // Widened to 64 bits so that squaring a large patch count doesn't overflow before it is
    // compared with the array size.
    const int64_t P = m_PatchCount;
    const int64_t S = m_PatchSamples;
    if (P <= 0 || S <= 0 || P * P != static_cast<int64_t>(m_Patches.size()) || patchX < 0 || patchZ < 0 ||
        patchX >= P || patchZ >= P)
        return false;
    const DetailPatch& patch = m_Patches[static_cast<size_t>(patchX + patchZ * P)];
    // Each layer of a patch holds one count per cell: 2 layers with 8 samples a side need 2 * 8 *
    // 8 = 128 entries. A patch with no layers and no counts passes.
    if (static_cast<int64_t>(patch.numberOfObjects.size()) != static_cast<int64_t>(patch.layerIndices.size()) * S * S)
        return false;
    // Layer values index m_DetailPrototypes. BuildPatchGeometry looks prototypes up without a
    // bounds test and relies on this loop.
    for (uint8_t layer : patch.layerIndices)
        if (layer >= m_DetailPrototypes.size())
            return false;
    return true;
}

void DetailDatabase::ReportBadPatches()
{
    if (m_Patches.empty())
        return;
    const int64_t P = m_PatchCount;
    // When the grid itself doesn't add up, IsPatchValid fails for every patch, so one message is
    // reported in place of one per patch.
    if (P <= 0 || m_PatchSamples <= 0 || P * P != static_cast<int64_t>(m_Patches.size()))
    {
        ReportMessage("Terrain detail patches don't match the detail patch count: please resave the terrain asset.", 0,
                      "", 0, kModeError, ObjectID());
        return;
    }
    for (int64_t z = 0; z < P; ++z)
        for (int64_t x = 0; x < P; ++x)
            if (!IsPatchValid(static_cast<int>(x), static_cast<int>(z)))
            {
                char message[160];
                std::snprintf(
                    message, sizeof(message),
                    "Terrain detail patch (%d, %d) is invalid and is skipped: please resave the terrain asset.",
                    static_cast<int>(x), static_cast<int>(z));
                ReportMessage(message, 0, "", 0, kModeError, ObjectID());
            }
}

bool DetailDatabase::IsPatchEmpty(int patchX, int patchZ) const
{
    // An invalid patch counts as empty, which also keeps the lookup below within the array.
    if (!IsPatchValid(patchX, patchZ))
        return true;
    return m_Patches[static_cast<size_t>(patchX + patchZ * m_PatchCount)].layerIndices.empty();
}

// Expands one patch into vertex and index arrays for a single render mode. A first pass counts the
// objects of each layer and sizes the arrays; a second places the objects and trims what was not
// used. Layers with another render mode are skipped, so a patch that mixes modes needs one call
// for each. Returns false for an invalid patch or when nothing is placed, and out is reset in
// every case.
bool DetailDatabase::BuildPatchGeometry(int patchX, int patchZ, const Vector3f& terrainSize, int renderMode,
                                        float density, PatchGeometry& out)
{
    out = PatchGeometry();
    if (!IsPatchValid(patchX, patchZ))
        return false;
    const int P = m_PatchCount;
    const int S = m_PatchSamples;
    const DetailPatch& patch = m_Patches[static_cast<size_t>(patchX + patchZ * P)];
    const int layerCount = static_cast<int>(patch.layerIndices.size());
    auto prototypeOf = [&](int i) -> const DetailPrototype&
    { return m_DetailPrototypes[patch.layerIndices[static_cast<size_t>(i)]]; };
    // Both passes use this test, so they skip the same layers and the budgets line up. The equal
    // lengths let the filling pass read uvs and colors by vertex index, and the test for empty
    // vertices keeps vertexCount from being a zero divisor.
    auto usable = [&](const DetailPrototype& p)
    {
        return p.renderMode == renderMode && !p.vertices.empty() && p.uvs.size() == p.vertices.size() &&
               p.colors.size() == p.vertices.size();
    };
    // Counts are ordered by layer, then cz, then cx: with S 8, layer 1, cz 2 and cx 3 are at (8 +
    // 2) * 8 + 3 = 83.
    auto countAt = [&](int i, int cz, int cx)
    { return patch.numberOfObjects[static_cast<size_t>((i * S + cz) * S + cx)]; };

    // Counting sizes every array exactly; each layer's objects are also its budget in the filling pass.
    core::vector<int> layerObjects(static_cast<size_t>(layerCount), 0);
    int64_t vertexTotal = 0;
    int64_t indexTotal = 0;
    for (int i = 0; i < layerCount; ++i)
    {
        const DetailPrototype& p = prototypeOf(i);
        if (!usable(p))
            continue;
        const int64_t vertexCount = static_cast<int64_t>(p.vertices.size());
        int64_t objects = 0;
        for (int cz = 0; cz < S; ++cz)
            for (int cx = 0; cx < S; ++cx)
                if (const int n = countAt(i, cz, cx); n != 0)
                    objects += std::max(0, DetailScaledCount(n, density, DetailDitherEntry(cx, cz)));
        // Keeps whole objects only, and earlier layers claim the space first: with 100 vertices
        // left and 24 per object, at most 4 objects remain.
        objects = std::min(objects, (kMaxPatchVertices - vertexTotal) / vertexCount);
        layerObjects[static_cast<size_t>(i)] = static_cast<int>(objects);
        vertexTotal += objects * vertexCount;
        indexTotal += objects * static_cast<int64_t>(p.triangles.size());
    }
    if (vertexTotal == 0 || indexTotal == 0)
        return false;

    out.vertices.resize(static_cast<size_t>(vertexTotal));
    out.normals.resize(static_cast<size_t>(vertexTotal));
    out.colors.resize(static_cast<size_t>(vertexTotal));
    out.uvs.resize(static_cast<size_t>(vertexTotal));
    out.uvs2.resize(static_cast<size_t>(vertexTotal));
    if (renderMode == kDetailBillboard)
        out.tangents.resize(static_cast<size_t>(vertexTotal));
    out.triangles.resize(static_cast<size_t>(indexTotal));

    const Heightmap& heightmap = m_Owner->GetHeightmap();
    // Number of detail cells along one side of the terrain. With 16 patches of 8 samples it is
    // 128, and cell 4 of patch 2 starts at 20 / 128 = 0.15625.
    const float N = static_cast<float>(P * S);
    // The patch's samples, with a margin for the cell corners past its far edge.
    Heightmap::NormalGrid normalGrid;
    {
        // Heightmap intervals per detail cell; a row of samples has one interval fewer than it has
        // samples. With 257 samples and N 128 the span is 2, so patch 1 of 8 cells covers samples
        // 16 to 33, margin included.
        const float spanX = static_cast<float>(heightmap.GetWidth() - 1) / N;
        const float spanZ = static_cast<float>(heightmap.GetHeight() - 1) / N;
        normalGrid.Cover(TerrainFloatToInt(static_cast<float>(patchX * S) * spanX),
                         TerrainFloatToInt(static_cast<float>(patchZ * S) * spanZ),
                         TerrainFloatToInt(static_cast<float>((patchX + 1) * S) * spanX) + 1,
                         TerrainFloatToInt(static_cast<float>((patchZ + 1) * S) * spanZ) + 1);
    }
    size_t vertex = 0;
    size_t index = 0;
    for (int i = 0; i < layerCount; ++i)
    {
        const DetailPrototype& p = prototypeOf(i);
        if (!usable(p))
            continue;
        const int vertexCount = static_cast<int>(p.vertices.size());
        // The layer's budget from the counting pass. Both loops stop once it is spent, which keeps
        // the writes below inside the arrays sized earlier.
        int remainingObjects = layerObjects[static_cast<size_t>(i)];
        for (int cz = 0; cz < S && remainingObjects > 0; ++cz)
            for (int cx = 0; cx < S && remainingObjects > 0; ++cx)
            {
                int n = countAt(i, cz, cx);
                if (n == 0)
                    continue;
                n = std::min<int64_t>(n, (kMaxPatchVertices - static_cast<int64_t>(vertex)) / vertexCount);
                int count = DetailScaledCount(n, density, DetailDitherEntry(cx, cz));
                count = std::min(count, remainingObjects);
                if (count < 1)
                    continue;
                remainingObjects -= count;
                // Seeding again for each cell makes its placement independent of how many numbers
                // other cells have drawn. Editing one cell leaves the rest in place, and a lower
                // count keeps the first objects of a cell where they were.
                m_Random.Seed(static_cast<uint32_t>(patchX * P + patchZ) * 1013u +
                              static_cast<uint32_t>((i * S + cz) * S + cx));
                for (int object = 0; object < count; ++object)
                {
                    // The order of draws is part of the result: a billboard takes two numbers and
                    // a mesh object a third for its angle. An extra draw would move the later
                    // objects of the same cell.
                    const float r1 = m_Random.NextFloat();
                    const float r2 = m_Random.NextFloat();
                    // Fractions of the whole terrain, not of the patch. They serve the height and
                    // normal sampling and the position, and are stored as the second uv set, equal
                    // for all vertices of an object.
                    const float u = (static_cast<float>(patchX * S + cx) + r1) / N;
                    const float v = (static_cast<float>(patchZ * S + cz) + r2) / N;
                    const Vector3f position(u * terrainSize.x, heightmap.SampleHeightInterpolated(u, v),
                                            v * terrainSize.z);
                    // Shifts and scales the noise so that -0.69 gives 0 and 0.793 gives 1. The
                    // same t drives color and size: at 1 an object has the healthy color and the
                    // maximum width and height, at 0 the dry color and the minimum.
                    const float t =
                        (GradientNoise2D(position.x * p.noiseSpread, position.z * p.noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf mixed(p.healthyColor.r * t + p.dryColor.r * (1.0f - t),
                                           p.healthyColor.g * t + p.dryColor.g * (1.0f - t),
                                           p.healthyColor.b * t + p.dryColor.b * (1.0f - t),
                                           p.healthyColor.a * t + p.dryColor.a * (1.0f - t));
                    // Adding 1 lets the shift by 8 further down stand in for a division by 255
                    // without dimming full values: 256 * 255 >> 8 is 255, whereas 255 * 255 >> 8
                    // would be 254.
                    const int tint[4] = {ToByte(mixed.r) + 1, ToByte(mixed.g) + 1, ToByte(mixed.b) + 1,
                                         ToByte(mixed.a) + 1};
                    const float width = p.minWidth + (p.maxWidth - p.minWidth) * t;
                    const float height = p.minHeight + (p.maxHeight - p.minHeight) * t;
                    const size_t first = vertex;
                    if (renderMode == kDetailBillboard)
                    {
                        const Vector3f normal = heightmap.SampleNormalInterpolated(u, v, normalGrid);
                        const float half = width / 2.0f;
                        // All vertices of a billboard share the ground position, and the offset of
                        // each corner travels in the tangent. Until those offsets are applied the
                        // quad has no area.
                        const Vector4f corners[4] = {{-half, 0.0f, 0.0f, 0.0f},
                                                     {-half, height, 0.0f, 0.0f},
                                                     {half, height, 0.0f, 0.0f},
                                                     {half, 0.0f, 0.0f, 0.0f}};
                        for (int k = 0; k < vertexCount; ++k)
                        {
                            out.vertices[vertex + static_cast<size_t>(k)] = position;
                            out.normals[vertex + static_cast<size_t>(k)] = normal;
                            out.tangents[vertex + static_cast<size_t>(k)] = corners[k % 4];
                        }
                        // The vertex positions don't show how large the billboards are, so the
                        // largest sizes are kept for BuildPatchMesh to widen the bounds.
                        out.maxHeight = std::max(out.maxHeight, height);
                        out.maxHalfWidth = std::max(out.maxHalfWidth, half);
                    }
                    else
                    {
                        // A random turn about the vertical axis, 6.2831855 being a full circle in
                        // radians. At a quarter turn c is 0 and s is 1, so a local point (1, 0, 0)
                        // ends up at (0, 0, -1) from the position, before scaling.
                        const float angle = m_Random.NextFloat() * 6.2831855f;
                        const float c = std::cos(angle);
                        const float s = std::sin(angle);
                        // Grass meshes take the terrain normal at their root for all vertices, so
                        // they are lit like the ground below them. For the other modes this is
                        // only the upward fallback.
                        const Vector3f groundNormal = renderMode == kDetailMeshGrass
                                                          ? heightmap.SampleNormalInterpolated(u, v, normalGrid)
                                                          : Vector3f(0.0f, 1.0f, 0.0f);
                        for (int k = 0; k < vertexCount; ++k)
                        {
                            const Vector3f& local = p.vertices[static_cast<size_t>(k)];
                            const float sx = local.x * width;
                            const float sy = local.y * height;
                            const float sz = local.z * width;
                            out.vertices[vertex + static_cast<size_t>(k)] =
                                Vector3f(position.x + c * sx + s * sz, position.y + sy, position.z - s * sx + c * sz);
                            // Lit meshes keep their own normals, turned by the same angle as the
                            // vertices. The length test sends prototypes without normals, such as
                            // the quad, to the fallback.
                            if (renderMode == kDetailMeshLit && static_cast<size_t>(k) < p.normals.size())
                            {
                                const Vector3f& n0 = p.normals[static_cast<size_t>(k)];
                                out.normals[vertex + static_cast<size_t>(k)] =
                                    Vector3f(c * n0.x + s * n0.z, n0.y, -s * n0.x + c * n0.z);
                            }
                            else
                            {
                                out.normals[vertex + static_cast<size_t>(k)] = groundNormal;
                            }
                        }
                    }
                    for (int k = 0; k < vertexCount; ++k)
                    {
                        const ColorRGBA32& pc = p.colors[static_cast<size_t>(k)];
                        out.colors[vertex + static_cast<size_t>(k)] = ColorRGBA32(
                            static_cast<uint8_t>((tint[0] * pc.r) >> 8), static_cast<uint8_t>((tint[1] * pc.g) >> 8),
                            static_cast<uint8_t>((tint[2] * pc.b) >> 8), static_cast<uint8_t>((tint[3] * pc.a) >> 8));
                        out.uvs[vertex + static_cast<size_t>(k)] = p.uvs[static_cast<size_t>(k)];
                        out.uvs2[vertex + static_cast<size_t>(k)] = Vector2f(u, v);
                    }
                    // Prototype indices count from the object's own first vertex, so that vertex's
                    // position in the patch is added: with first 8, the triangle 2, 3, 0 becomes
                    // 10, 11, 8. The cast depends on kMaxPatchVertices keeping these sums within
                    // 16 bits.
                    for (uint16_t triangle : p.triangles)
                        out.triangles[index++] = static_cast<uint16_t>(first + triangle);
                    vertex += static_cast<size_t>(vertexCount);
                }
            }
    }
    // Cells capped at the budget may place fewer objects than counted.
    out.vertices.resize(vertex);
    // The per-vertex arrays must end up equally long, because BuildPatchMesh takes its vertex
    // count from the positions alone.
    out.normals.resize(vertex);
    out.colors.resize(vertex);
    out.uvs.resize(vertex);
    out.uvs2.resize(vertex);
    if (renderMode == kDetailBillboard)
        out.tangents.resize(vertex);
    out.triangles.resize(index);
    return vertex != 0 && index != 0;
}

// Makes a new mesh for one patch and render mode, or returns null when there is nothing to draw.
// The geometry is built first, so no Mesh object is created for an empty patch. The pointer isn't
// stored here, so the caller has to keep track of the mesh.
Mesh* DetailDatabase::BuildPatchMesh(int patchX, int patchZ, const Vector3f& terrainSize, int renderMode, float density)
{
    PatchGeometry geometry;
    if (!BuildPatchGeometry(patchX, patchZ, terrainSize, renderMode, density, geometry))
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kTerrainRuntimeAwakeMode);
    mesh->SetHideFlags(kTerrainRuntimeHideFlags);
    // One layout for every channel, then the arrays written straight into it: setting the channels one by one
    // would lay the vertex data out again for each.
    const uint32_t count = static_cast<uint32_t>(geometry.vertices.size());
    const bool billboard = renderMode == kDetailBillboard;
    // This mask has to name every channel written below, since WriteChannel returns silently when
    // it gets no iterator. Tangents are included for billboards only, as the other modes leave
    // that array empty.
    const uint32_t channels = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                              (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0) |
                              (1u << kVertexChannelTexCoord1) | (billboard ? 1u << kVertexChannelTangent : 0u);
    mesh->ResizeVertices(count, channels);
    VertexData& data = mesh->GetVertexDataForWriting();
    WriteChannel(data, kVertexChannelVertex, geometry.vertices);
    WriteChannel(data, kVertexChannelNormal, geometry.normals);
    WriteChannel(data, kVertexChannelColor, geometry.colors);
    WriteChannel(data, kVertexChannelTexCoord0, geometry.uvs);
    WriteChannel(data, kVertexChannelTexCoord1, geometry.uvs2);
    if (billboard)
        WriteChannel(data, kVertexChannelTangent, geometry.tangents);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(geometry.triangles.data(), static_cast<uint32_t>(geometry.triangles.size()), 0,
                     kMeshTopologyTriangles, kMeshIndices16Bit | kMeshIndicesWholeMeshBounds);
    // The arrays were written directly into the vertex data, so the mesh has to be told which
    // channels changed.
    mesh->SetChannelsDirty(channels, true);
    mesh->RecalculateBounds();
    if (billboard)
    {
        // Billboards turn to the camera and grow upward from their position: widen the box to hold them.
        AABB bounds = mesh->GetBounds();
        // A billboard can face any way, so both horizontal extents grow by the same amount.
        // Vertically, half the height goes to the extent and half to the center, which leaves the
        // bottom in place: for height 2 each gains 1, so the bottom moves by 1 - 1 = 0 and the top
        // by 1 + 1 = 2.
        const float grow = std::max(geometry.maxHalfWidth, geometry.maxHeight);
        bounds.m_Extent.x += grow;
        bounds.m_Extent.z += grow;
        bounds.m_Extent.y += geometry.maxHeight / 2.0f;
        bounds.m_Center.y += geometry.maxHeight / 2.0f;
        mesh->SetBounds(bounds);
    }
    return mesh;
}
