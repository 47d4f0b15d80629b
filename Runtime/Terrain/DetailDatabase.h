#pragma once
// DetailDatabase: grass and small detail objects of a terrain, stored as counts on a grid (P x P patches of
// S x S cells, each patch listing the layers present with one count per cell and layer), and the run-time
// side that turns them into geometry: each layer prepared as a small piece of geometry (a unit quad for a
// grass texture, or the prototype object's mesh), all layer textures packed into one atlas, and one mesh per
// patch and render mode, scattered by a generator seeded per cell so a patch builds the same every time.
//
// The stored record also carries the tree database's two arrays (the asset stores them here).
//
// Threads: BuildPreloadedAtlas runs on the loading thread (the atlas is made outside the instance-ID map and
// registered by the next refresh on the main thread); everything else runs on the main thread.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>

class Mesh;
class TerrainData;
class Texture2D;

// The placement generator (xorshift128).
class DetailRandom
{
  public:
    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1].
    float NextFloat() { return static_cast<float>(Next() & 0x7FFFFFu) * (1.0f / 8388607.0f); }

    uint32_t x = 0, y = 0, z = 0, w = 0;
};

// The ordered-dither entry (1 to 64) of the cell in column cx, row cz of a patch.
int DetailDitherEntry(int cx, int cz);
// A count scaled by density with the cell's dither: int(n * d + (D - 0.5) / 64).
int DetailScaledCount(int count, float density, int ditherEntry);

class DetailDatabase
{
  public:
    // Largest vertex count of one patch mesh of one render mode.
    static constexpr int kMaxPatchVertices = 50000;
    // Largest atlas side.
    static constexpr int kAtlasMaxSize = 2048;

    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }
    void RefreshIfDirty();
    void RefreshPrototypes();
    void BuildPreloadedAtlas();

    // True when the patch lists no layers (or is outside the grid or badly stored).
    bool IsPatchEmpty(int patchX, int patchZ) const;
    // Whether the stored patch at that place can be read: numberOfObjects holds layers x S^2 counts, every
    // layer index names a prototype, and the patch list holds P^2 entries.
    bool IsPatchValid(int patchX, int patchZ) const;
    // A new run-time mesh (hide flags 13) of the patch's objects of that render mode at density 0..1, or null
    // when they give no vertices or no triangles (or the patch is badly stored: reported once per refresh).
    Mesh* BuildPatchMesh(int patchX, int patchZ, const Vector3f& terrainSize, int renderMode, float density);

    // The same geometry into plain arrays (BuildPatchMesh writes them into the mesh); false for no geometry.
    struct PatchGeometry
    {
        core::vector<Vector3f> vertices;
        core::vector<Vector3f> normals;
        core::vector<ColorRGBA32> colors;
        core::vector<Vector2f> uvs;
        core::vector<Vector2f> uvs2;
        core::vector<Vector4f> tangents; // render mode 0 only
        core::vector<uint16_t> triangles;
        float maxHeight = 0.0f;    // mode 0: the tallest billboard
        float maxHalfWidth = 0.0f; // mode 0: the widest half billboard
    };
    bool BuildPatchGeometry(int patchX, int patchZ, const Vector3f& terrainSize, int renderMode, float density,
                            PatchGeometry& out);

    Texture2D* GetAtlas()
    {
        ForgetIfDestroyed(m_Atlas, m_AtlasID);
        return m_Atlas;
    }
    const core::vector<Rectf>& GetAtlasRectangles() const { return m_AtlasRectangles; }
    core::vector<DetailPatch>& GetPatches() { return m_Patches; }
    core::vector<DetailPrototype>& GetPrototypes() { return m_DetailPrototypes; }
    const core::vector<DetailPrototype>& GetPrototypes() const { return m_DetailPrototypes; }
    core::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    void SetPatchCount(int count) { m_PatchCount = count; }
    void SetPatchSamples(int samples) { m_PatchSamples = samples; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->GetPrototypes(), "m_TreePrototypes");
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

  private:
    // Prepares one layer's geometry and answers the texture it contributes (null for none).
    Texture2D* PreparePrototype(DetailPrototype& prototype);
    void RemapTextureCoordinates();
    void ReportBadPatches();
    int ObjectID() const;

    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    core::vector<DetailPatch> m_Patches;
    core::vector<DetailPrototype> m_DetailPrototypes;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    core::vector<Vector3f> m_RandomRotations; // stored only
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    core::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;

    bool m_Dirty = true;
    DetailRandom m_Random;
    Texture2D* m_Atlas = nullptr; // owned
    int m_AtlasID = 0;            // once registered
    core::vector<Rectf> m_AtlasRectangles;
};
