/*
 * Keeps the weights of the terrain's layers in alpha textures, four layers to a texture, and
 * blends the layer textures by these weights into one base map. EnsureAlphaTextures fills empty
 * slots, GetAlphamaps unpacks the weights into one flat array, and GenerateBaseMap reads that
 * array while it steps through every layer's texture. A dirty flag joins them: EnsureAlphaTextures
 * sets it and GenerateBaseMap clears it. When the base map is generated without upload,
 * UploadBaseMap has to be called afterwards to register the texture.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

uint8_t ColorByte(float c)
{
    // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5, then 128. The clamp keeps
    // values outside 0 to 1 from wrapping in the byte.
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::string Formatted(const char* format, int value)
{
    // The format must take exactly one int. Text beyond 255 characters is cut off.
    char text[256];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// One layer's sampling state while the base map is blended (16.16 fixed point).
struct LayerSampler
{
    core::vector<uint8_t> pixels; // RGBA32 of the chosen mip
    int width = 1;
    int height = 1;
    // Positions hold the texel in the upper bits, so u >> 16 is the column. The masks are size *
    // 65536 - 1 and wrap a position by a single AND, which relies on power-of-two sizes: at width
    // 16, one past 0xFFFFF becomes 0. The defaults describe a single texel that is never left.
    int32_t stepU = 0;
    int32_t stepV = 0;
    int32_t startU = 0;
    int32_t u = 0;
    int32_t v = 0;
    int32_t maskU = 0xFFFF;
    int32_t maskV = 0xFFFF;
};
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Owner(owner) {}

SplatDatabase::~SplatDatabase()
{
    // Only the base map is owned here; the alpha textures are references and are not destroyed.
    DestroyOwnedObject(m_BaseMap, m_BaseMapID);
}

int SplatDatabase::ObjectID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

Texture2D* SplatDatabase::ResolveTexture(const PPtr<Texture2D>& reference) const
{
    // The blend reaches its textures through this choice, which lets the same code run on the
    // loading thread.
    return m_OffMainThread ? ResolveAsThreadSafe(reference) : ResolveAs(reference);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    // An index past the array and a reference that no longer resolves both give null, so
    // EnsureAlphaTextures needs one test for both cases.
    if (index < 0 || index >= static_cast<int>(m_AlphaTextures.size()))
        return nullptr;
    return ResolveTexture(m_AlphaTextures[static_cast<size_t>(index)]);
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBAf& color)
{
    const int resolution = std::clamp(m_AlphamapResolution, 1, kMaxResolution);
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(kTerrainRuntimeAwakeMode);
    texture->SetHideFlags(kTerrainRuntimeHideFlags);
    texture->InitTexture(resolution, resolution, kTexFormatARGB32, kTexture2DMipMap, 1);
    texture->SetWrapMode(kTerrainWrapClamp);
    texture->SetName(Formatted("SplatAlpha %u", static_cast<int>(m_AlphaTextures.size())).c_str());
    uint8_t* data = texture->GetRawImageData(0);
    if (data == nullptr)
    {
        ReportMessage("Unable to retrieve image reference", 0, "", 0, kModeError, ObjectID());
        return texture;
    }
    // ARGB32 keeps its bytes as A, R, G, B; every mip level holds the same colour.
    const uint8_t texel[4] = {ColorByte(color.a), ColorByte(color.r), ColorByte(color.g), ColorByte(color.b)};
    // The complete size covers the whole mip chain, so this loop writes the smaller levels too and
    // the update below can leave them as they are.
    const int size = texture->GetCompleteImageSize();
    for (int i = 0; i + 3 < size; i += 4)
        std::copy(texel, texel + 4, data + i);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void SplatDatabase::EnsureAlphaTextures(int awakeMode)
{
    // In a threaded load no texture is made and the dirty flag keeps its value.
    if ((awakeMode & kAwakeModeLoadedThreaded) != 0)
        return;
    const int needed = GetAlphaTextureCount();
    for (int t = 0; t < needed; ++t)
    {
        if (GetAlphaTexture(t) != nullptr)
            continue;
        // Red is the weight of layer 0, so a newly filled first texture shows that layer alone at
        // full weight. Later textures start at zero and add nothing to it.
        Texture2D* texture =
            CreateAlphaTexture(t == 0 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        if (t >= static_cast<int>(m_AlphaTextures.size()))
            m_AlphaTextures.resize(static_cast<size_t>(t) + 1);
        m_AlphaTextures[static_cast<size_t>(t)] = texture;
    }
    // Set even when no texture was missing, so each call that gets this far makes the next
    // GenerateBaseMapIfDirty blend again.
    m_BaseMapDirty = true;
}

void SplatDatabase::GetAlphamaps(core::vector<uint8_t>& out)
{
    // Works in two passes: the first checks sizes and may change m_AlphamapResolution, the second
    // copies the weights at the resolution that results. A caller must therefore read the
    // resolution after this call.
    const int layers = static_cast<int>(m_Splats.size());
    const int count = GetAlphaTextureCount();
    for (int t = 0; t < count; ++t)
    {
        const Texture2D* texture = GetAlphaTexture(t);
        if (texture == nullptr)
        {
            ReportMessage(Formatted("splatdatabase alphamap %d is null", t).c_str(), 0, "", 0, kModeError, ObjectID());
            continue;
        }
        if (texture->GetDataWidth() == m_AlphamapResolution)
            continue;
        if (t == 0)
        {
            ReportMessage(Formatted("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: "
                                    "please resave the terrain asset.",
                                    t)
                              .c_str(),
                          0, "", 0, kModeWarning, ObjectID());
            // The first texture decides the resolution and the later ones are measured against it.
            // One that differs is reported here and contributes zero weights in the second pass.
            m_AlphamapResolution = texture->GetDataWidth();
        }
        else
        {
            ReportMessage(
                Formatted("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", t)
                    .c_str(),
                0, "", 0, kModeError, ObjectID());
        }
    }

    const int resolution = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
    const size_t texels = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    // Weights are interleaved by layer and start at zero. A resolution of 0 leaves the array
    // empty.
    out.assign(texels * static_cast<size_t>(layers), 0);
    core::vector<uint8_t> image;
    for (int t = 0; t < count; ++t)
    {
        const Texture2D* texture = GetAlphaTexture(t);
        const bool usable = texture != nullptr && texture->GetDataWidth() == resolution &&
                            texture->GetDataHeight() == resolution && resolution > 0;
        image.assign(texels * 4, 0);
        if (!usable || !texture->ExtractImage(0, image.data()))
        {
            ReportMessage(Formatted("splatdatabase alphamap %d is invalid", t).c_str(), 0, "", 0, kModeError,
                          ObjectID());
            // Cleared again so that nothing a failed extraction left behind is taken for weights.
            image.assign(texels * 4, 0);
        }
        // The last texture may be only partly used: with 6 layers, texture 1 supplies two
        // channels.
        const int channels = std::min(4, layers - 4 * t);
        for (size_t p = 0; p < texels; ++p)
            for (int c = 0; c < channels; ++c)
                out[p * static_cast<size_t>(layers) + static_cast<size_t>(4 * t + c)] =
                    image[p * 4 + static_cast<size_t>(c)];
    }
}

void SplatDatabase::GenerateBaseMap(bool upload)
{
    const int R = std::clamp(m_BaseMapResolution, 1, kMaxResolution);
    ForgetIfDestroyed(m_BaseMap, m_BaseMapID);
    if (m_BaseMap == nullptr)
    {
        // Made outside the instance-ID map: this may run on the loading thread; UploadBaseMap registers it.
        m_BaseMap = new (kMemTexture) Texture2D(kMemTexture, kCreateObjectFromNonMainThread);
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, kTexture2DMipMap, 1);
    }
    else if (m_BaseMap->GetDataWidth() != R || m_BaseMap->GetDataHeight() != R ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
    {
        // Only the storage is made again; the texture object and its instance ID stay the same.
        m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, kTexture2DMipMap, 1);
    }
    // Taken after InitTexture, which may have replaced the storage.
    uint8_t* target = m_BaseMap->GetRawImageData(0);

    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().TerrainSize() : Vector3f(1.0f, 1.0f, 1.0f);
    const int layers = static_cast<int>(m_Splats.size());
    core::vector<LayerSampler> samplers(static_cast<size_t>(layers));
    int colorSpace = 0;
    for (int i = 0; i < layers; ++i)
    {
        const SplatPrototype& splat = m_Splats[static_cast<size_t>(i)];
        LayerSampler& s = samplers[static_cast<size_t>(i)];
        const Texture2D* texture = ResolveTexture(splat.texture);
        if (texture == nullptr)
        {
            ReportMessage(Formatted("Terrain splat %d is null.", i).c_str(), 0, "", 0, kModeError, ObjectID());
            // A missing layer is blended as one white texel. The sampler's defaults, with zero
            // steps, keep it on that texel.
            s.pixels.assign(4, 255);
            continue;
        }
        // One layer with a non-zero colour space is enough to set it for the whole base map.
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
        // Picks the mip whose texels come closest to base-map pixels. Terrain 640 wide with tiles
        // of 10 gives 64 tiles; at R = 1024 a tile covers 16 pixels. For a 512 x 512 texture the
        // area ratio is 262144 / 256 = 1024, half its log2 is 5, and level 5 is 16 x 16.
        const float tilesX = size.x / splat.tileSize.x;
        const float tilesZ = size.z / splat.tileSize.y;
        // At least one pixel, since a tile smaller than that would make the division below divide
        // by zero.
        const int tx = std::max(1, TerrainFloatToInt(static_cast<float>(R) / tilesX));
        const int tz = std::max(1, TerrainFloatToInt(static_cast<float>(R) / tilesZ));
        const int64_t area = int64_t(texture->GetDataWidth()) * texture->GetDataHeight() / (int64_t(tx) * tz);
        // A layer texture smaller than its base-map footprint gives a ratio of 0, whose log is no level.
        const double ratio = static_cast<double>(std::max<int64_t>(area, 1));
        int level = TerrainFloatToInt(static_cast<float>(0.5 * std::log2(ratio)));
        level = std::clamp(level, 0, std::max(texture->CountMipmaps() - 1, 0));
        const int minimum = GetMinimumMipSize(texture->GetTextureFormat());
        s.width = std::max(texture->GetDataWidth() >> level, minimum);
        s.height = std::max(texture->GetDataHeight() >> level, minimum);
        s.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4, 0);
        if (!texture->ExtractImage(level, s.pixels.data()))
        {
            // A layer that cannot be read turns black, so it adds nothing to the sums.
            s.pixels.assign(s.pixels.size(), 0);
            ReportMessage("Failed to get pixels of splat texture", 0, "", 0, kModeError, ObjectID());
        }
        s.maskU = static_cast<int32_t>(int64_t(s.width) * 65536 - 1);
        s.maskV = static_cast<int32_t>(int64_t(s.height) * 65536 - 1);
        // Texels to advance per base-map pixel: 64 tiles * 16 texels / 1024 pixels is 1, stored as
        // 65536.
        s.stepU = TerrainFloatToInt(tilesX * static_cast<float>(s.width) / static_cast<float>(R) * 65536.0f);
        s.stepV = TerrainFloatToInt(tilesZ * static_cast<float>(s.height) / static_cast<float>(R) * 65536.0f);
        s.startU = TerrainFloatToInt(static_cast<float>(s.width) * splat.tileOffset.x / splat.tileSize.x * 65536.0f);
        // The half step samples the middle of a pixel's footprint. The mask also brings a negative
        // offset into range: minus one texel at height 16 becomes texel 15. v gets its half step
        // once because it runs on from row to row, while u is started again for each row.
        s.v = (TerrainFloatToInt(splat.tileOffset.y / splat.tileSize.y * static_cast<float>(s.height) * 65536.0f) +
               s.stepV / 2) &
              s.maskV;
    }
    m_BaseMap->SetColorSpaceNoApply(colorSpace);

    if (target != nullptr)
    {
        if (layers == 0)
        {
            std::fill(target, target + static_cast<size_t>(R) * R * 4, uint8_t(255));
        }
        else
        {
            core::vector<uint8_t> weights;
            GetAlphamaps(weights);
            // Read only now because GetAlphamaps may have changed the resolution, and the weights
            // are laid out by the new one.
            const int A = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
            // Weights are picked by nearest texel, without filtering: with A = 512 and R = 1024
            // the step is 32768, so pixel 3 reads column 98304 >> 16 = 1.
            const int64_t step = (int64_t(A) * 65536) / R;
            for (int y = 0; y < R; ++y)
            {
                const int64_t alphaRow = (int64_t(y) * step) >> 16;
                for (LayerSampler& s : samplers)
                    s.u = (s.startU + s.stepU / 2) & s.maskU;
                uint8_t* row = target + static_cast<size_t>(y) * R * 4;
                for (int x = 0; x < R; ++x)
                {
                    const int64_t alphaColumn = (int64_t(x) * step) >> 16;
                    const size_t texel = static_cast<size_t>(alphaRow * A + alphaColumn);
                    int r = 0, g = 0, b = 0;
                    for (int i = 0; i < layers; ++i)
                    {
                        LayerSampler& s = samplers[static_cast<size_t>(i)];
                        // With A = 0 the weight array is empty and must not be indexed.
                        const int w = A > 0 ? weights[texel * static_cast<size_t>(layers) + static_cast<size_t>(i)] : 0;
                        const size_t at = (static_cast<size_t>(s.v >> 16) * static_cast<size_t>(s.width) +
                                           static_cast<size_t>(s.u >> 16)) *
                                          4;
                        const uint8_t* source = s.pixels.size() == 4 ? s.pixels.data() : s.pixels.data() + at;
                        // The shift divides by 256, cutting each layer's share separately: weight
                        // 255 on a colour of 200 gives 51000 >> 8 = 199.
                        r += (w * source[0]) >> 8;
                        g += (w * source[1]) >> 8;
                        b += (w * source[2]) >> 8;
                        s.u = (s.u + s.stepU) & s.maskU;
                    }
                    // Weights of a texel may add up to more than 255, so the sums are capped
                    // before they are narrowed to bytes.
                    row[x * 4 + 0] = static_cast<uint8_t>(std::min(r, 255));
                    row[x * 4 + 1] = static_cast<uint8_t>(std::min(g, 255));
                    row[x * 4 + 2] = static_cast<uint8_t>(std::min(b, 255));
                    row[x * 4 + 3] = 0;
                }
                for (LayerSampler& s : samplers)
                    s.v = (s.v + s.stepV) & s.maskV;
            }
        }
    }
    // Only level 0 was written above, so the smaller levels have to be rebuilt from it.
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBaseMap();
    // Cleared without an upload as well, so GenerateBaseMapIfDirty will not make up for a missing
    // UploadBaseMap.
    m_BaseMapDirty = false;
}

void SplatDatabase::UploadBaseMap()
{
    ForgetIfDestroyed(m_BaseMap, m_BaseMapID);
    if (m_BaseMap == nullptr)
        return;
    // An ID of 0 marks a base map that GenerateBaseMap made and nobody has registered yet. This
    // happens once per texture; later uploads go straight to the awake call.
    if (m_BaseMap->GetInstanceID() == 0)
    {
        Object::AssignNewInstanceID(m_BaseMap);
        // Kept beside the pointer, because the destroy and forget helpers take both.
        m_BaseMapID = m_BaseMap->GetInstanceID();
        m_BaseMap->SetHideFlags(kTerrainRuntimeHideFlags);
        m_BaseMap->SetWrapMode(kTerrainWrapClamp);
    }
    m_BaseMap->AwakeAfterLoad(0);
}

bool SplatDatabase::GenerateBaseMapIfDirty()
{
    // True tells the caller that the base map was blended and uploaded in this call.
    if (!m_BaseMapDirty)
        return false;
    GenerateBaseMap(true);
    return true;
}
