#pragma once
// CustomPropertyBlock: shader property values that override a renderer's material values for that renderer
// only. A flat list of typed entries (in insertion order) over one float buffer; a texture entry keeps the
// texture's instance ID in its one slot, turned into the texture's device ID when drawing hands the block to
// the device. Adding never looks for an existing entry: lookups find the first entry of a name and shape.
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <cstdint>

class GfxDevice;

class CustomPropertyBlock
{
  public:
    struct Entry
    {
        int32_t name = -1;
        uint8_t rows = 0;
        uint8_t cols = 0;
        uint8_t textureDimension = 0; // 0 for values
        int32_t count = 0;
        int32_t offset = 0; // first float in the value buffer
    };

    void Clear();
    bool IsEmpty() const { return m_Entries.empty(); }

    // Appends an entry of rows x cols x count 32-bit words copied from source.
    void AddProperty(Lumaquill::FastPropertyName name, const float* source, int rows, int cols, int count);
    void AddFloat(Lumaquill::FastPropertyName name, float value);
    void AddVector(Lumaquill::FastPropertyName name, const float value[4]);
    void AddMatrix(Lumaquill::FastPropertyName name, const float value[16]);
    // Converted from gamma to linear first in linear colour space (alpha unchanged).
    void AddColor(Lumaquill::FastPropertyName name, const ColorRGBAf& color);
    void AddTexture(Lumaquill::FastPropertyName name, int textureDimension, int textureInstanceID);

    void SetFloat(Lumaquill::FastPropertyName name, float value) { SetComponent(name, value, 1, 0); }
    // The value converted from gamma to linear in linear colour space, then SetComponent.
    void SetColorComponent(Lumaquill::FastPropertyName name, float value, int cols, int component);
    // Writes component i of the first entry of the name when it is 1 x cols of count 1 (reported and left
    // unchanged otherwise, and for a component outside the entry); appends such an entry when the name is new.
    void SetComponent(Lumaquill::FastPropertyName name, float value, int cols, int component);

    // The first float of the first entry with that name and shape, or null.
    const float* FindValues(Lumaquill::FastPropertyName name, int rows, int cols) const;
    const float* GetFloat(Lumaquill::FastPropertyName name) const { return FindValues(name, 1, 1); }
    const float* GetVector(Lumaquill::FastPropertyName name) const { return FindValues(name, 1, 4); }
    // Converted from linear to gamma in linear colour space; false when absent.
    bool GetColor(Lumaquill::FastPropertyName name, ColorRGBAf& out) const;

    const core::vector<Entry, kMemShader>& GetEntries() const { return m_Entries; }
    const core::vector<float, kMemShader>& GetValues() const { return m_Values; }
    // The texture instance ID a texture entry keeps.
    int32_t GetTextureInstanceID(const Entry& entry) const;

    // Hands the block to the device for the next draws: the entries in order over a copy of the values in
    // which each texture entry holds its texture's device ID (0 when the texture is gone).
    void ApplyToDevice(GfxDevice& device) const;

  private:
    const Entry* FindEntry(int32_t name) const;

    core::vector<Entry, kMemShader> m_Entries;
    core::vector<float, kMemShader> m_Values;
};
