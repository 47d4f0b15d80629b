#pragma once
// PropertySheet: the values of shader properties by FastPropertyName: floats, vectors (colours are vectors),
// float arrays (matrices are 16 floats) and textures. Each texture property keeps two companion vectors in
// step: "<name>_ST" (scale x, scale y, offset x, offset y, with the texture's UV scale folded in) and
// "<name>_TexelSize" (1/width, 1/height, width, height). One sheet per shader (its defaults), one per
// material and the global sheet. Main thread only, apart from the reference count.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/Shaders/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>

namespace Lumaquill
{
class PropertySheet : public ThreadSharedObject
{
  public:
    struct TextureEntry
    {
        TexEnv* texEnv = nullptr;        // owned by the sheet
        float* stValue = nullptr;        // "_ST": a vector of this sheet or a built-in device slot
        float* texelSizeValue = nullptr; // "_TexelSize": likewise
    };
    struct FloatArrayRange
    {
        int32_t offset = 0;
        int32_t count = 0;
    };

    using FloatMap = core::map<int32_t, float, std::less<int32_t>, kMemShader>;
    using VectorMap = core::map<int32_t, Vector4f, std::less<int32_t>, kMemShader>;
    using FloatArrayMap = core::map<int32_t, FloatArrayRange, std::less<int32_t>, kMemShader>;
    using TextureMap = core::map<int32_t, TextureEntry, std::less<int32_t>, kMemShader>;
    using NameSet = core::set<int32_t, std::less<int32_t>, kMemShader>;
    using BufferMap = core::map<int32_t, int32_t, std::less<int32_t>, kMemShader>;

    PropertySheet() = default;
    // Copy of another sheet (owner null): values, arrays, colour names, buffers, and a clone of every
    // texture environment whose companions point into the copy.
    explicit PropertySheet(const PropertySheet& source);

    // ---- Writing (entries are created when absent) ----
    void SetFloat(FastPropertyName name, float value);
    void SetVector(FastPropertyName name, const float value[4]);
    void SetVectorXYZW(FastPropertyName name, float x, float y, float z, float w);
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetFloatArray(FastPropertyName name, int count, const float* values);
    TexEnv* SetTexture(FastPropertyName name, TexEnvTexture* texture);
    void BindTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX, float scaleY,
                                    float offsetX, float offsetY);
    // Binds a raw texture ID (a render surface) as a 2D texture.
    void SetTextureByID(FastPropertyName name, TextureID id, int width, int height, float texelSizeX, float texelSizeY,
                        float uvScaleX, float uvScaleY);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void MarkAsColour(FastPropertyName name) { m_ColourNames.insert(name.index); }

    // ---- Reading ----
    TexEnv* LookupTexEnv(FastPropertyName name) const;
    const TextureEntry* FindTexture(FastPropertyName name) const;
    TextureEntry& FindOrAddTextureEntry(FastPropertyName name);
    bool IsMarkedColour(FastPropertyName name) const { return m_ColourNames.count(name.index) != 0; }
    bool HasProperty(FastPropertyName name) const;
    // The first float and the count of a float array; null (count 0) when absent.
    const float* GetFloatArray(FastPropertyName name, int& outCount) const;
    const int32_t& GetBuffer(FastPropertyName name) const;
    const float* FindFloat(FastPropertyName name) const;
    const Vector4f* FindVector(FastPropertyName name) const;
    const int32_t* FindBuffer(FastPropertyName name) const;
    size_t GetRuntimeMemorySize() const;

    const FloatMap& GetFloats() const { return m_Floats; }
    const VectorMap& GetVectors() const { return m_Vectors; }
    const FloatArrayMap& GetFloatArrays() const { return m_FloatArrays; }
    const TextureMap& GetTextures() const { return m_Textures; }
    const NameSet& GetColourNames() const { return m_ColourNames; }
    const core::vector<float, kMemShader>& GetFloatStorage() const { return m_FloatStorage; }
    // True when some texture entry keeps this vector value as its "_ST" or "_TexelSize" companion.
    bool IsTextureCompanion(const Vector4f* value) const;

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

  protected:
    ~PropertySheet() override;

  private:
    void LinkTextureCompanions(FastPropertyName name, TextureEntry& entry);
    float* CompanionAddress(FastPropertyName name, const char* suffix, const Vector4f& initial);
    void BindTexture(TextureEntry& entry, TexEnvTexture* texture);
    void ReportDimensionMismatch(FastPropertyName name, const TexEnv& env, const TexEnvTexture* texture) const;
    static void WriteST(const TextureEntry& entry);

    FloatMap m_Floats;
    VectorMap m_Vectors;
    FloatArrayMap m_FloatArrays;
    core::vector<float, kMemShader> m_FloatStorage;
    TextureMap m_Textures;
    NameSet m_ColourNames;
    BufferMap m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};
} // namespace Lumaquill
