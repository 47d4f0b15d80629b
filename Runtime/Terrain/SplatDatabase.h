#pragma once
// SplatDatabase: a terrain's texture layers and the alpha maps that weight them (alpha texture t holds layers
// 4t to 4t+3 in its R, G, B and A channels), plus the base map: every layer blended in software into one
// low-resolution texture that distant patches are drawn with.
//
// Threads: GenerateBaseMap(false) may run on the loading thread before the asset is integrated (it resolves
// references thread-safely and creates the base map outside the instance-ID map); everything else runs on the
// main thread.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Terrain/TerrainRecords.h"

#include <cstdint>

class TerrainData;
class Texture2D;

class SplatDatabase
{
  public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // Alpha textures needed for the layers: one per group of four.
    int GetAlphaTextureCount() const { return (static_cast<int>(m_Splats.size()) + 3) / 4; }
    // With the awake mode's value 2 clear (not from the background loader): creates every missing alpha
    // texture below GetAlphaTextureCount (layer 0's full weight in texture 0, nothing elsewhere) and marks
    // the base map dirty.
    void EnsureAlphaTextures(int awakeMode);
    // Recomputes the base map; with upload also registers and uploads it. Clears the dirty mark.
    void GenerateBaseMap(bool upload);
    // Gives the base map an instance ID when it has none (hide flags 13, clamped) and uploads it.
    void UploadBaseMap();
    // GenerateBaseMap(true) when dirty; answers whether it ran.
    bool GenerateBaseMapIfDirty();
    // layers x resolution^2 weights, texel-major (out[p * layers + layer]); see the reports of the .cpp.
    void GetAlphamaps(core::vector<uint8_t>& out);
    // The alpha texture at index t, null when the list is shorter or the reference does not resolve.
    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBaseMap()
    {
        ForgetIfDestroyed(m_BaseMap, m_BaseMapID);
        return m_BaseMap;
    }
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }

    core::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const core::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    core::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    // The base map may be generated on the loading thread: references then resolve thread-safely.
    void SetResolvingOffMainThread(bool offThread) { m_OffMainThread = offThread; }

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }

    // Largest alpha-map and base-map side accepted from a file; larger stored values are clamped so that a
    // damaged asset cannot ask for gigabytes.
    static constexpr int kMaxResolution = 4096;

  private:
    Texture2D* ResolveTexture(const PPtr<Texture2D>& reference) const;
    Texture2D* CreateAlphaTexture(const ColorRGBAf& color);
    int ObjectID() const;

    TerrainData* m_Owner;
    core::vector<SplatPrototype> m_Splats;
    core::vector<PPtr<Texture2D>> m_AlphaTextures;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    Texture2D* m_BaseMap = nullptr; // owned
    int m_BaseMapID = 0;            // once registered
    bool m_BaseMapDirty = true;
    bool m_OffMainThread = false;
};
