/*
 * Collects shader values for a draw as entries that index one shared float array. The Add methods
 * append, SetComponent changes an entry in place or creates it, and ApplyToDevice hands a copy to
 * the device with texture instance IDs replaced by device IDs. Colours are converted to linear
 * when stored and back when read, each time by the colour space active at that moment, so both
 * should happen under the same setting.
 */
#include "Runtime/Graphics/CustomPropertyBlock.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"

#include <cstring>

using Lumaquill::FastPropertyName;

namespace
{
bool BlockIsLinear()
{
    return GetActiveColorSpace() == Lumaquill::kLinearColorSpace;
}
} // namespace

void CustomPropertyBlock::Clear()
{
    m_Entries.clear();
    m_Values.clear();
}

// Appends without looking for the name, so adding a name twice leaves two entries, and FindEntry
// returns the first. Rows and columns must fit in a byte. A null source reserves the space without
// copying.
void CustomPropertyBlock::AddProperty(FastPropertyName name, const float* source, int rows, int cols, int count)
{
    Entry entry;
    entry.name = name.index;
    entry.rows = static_cast<uint8_t>(rows);
    entry.cols = static_cast<uint8_t>(cols);
    entry.count = count;
    // Taken before the resize, so it is the index of the first new float. A float followed by a
    // matrix gets offsets 0 and 1, and the array ends at 17.
    entry.offset = static_cast<int32_t>(m_Values.size());
    const size_t words = static_cast<size_t>(rows) * static_cast<size_t>(cols) * static_cast<size_t>(count);
    m_Values.resize(m_Values.size() + words);
    if (source != nullptr && words != 0)
        std::memcpy(m_Values.data() + entry.offset, source, words * sizeof(float));
    m_Entries.push_back(entry);
}

void CustomPropertyBlock::AddFloat(FastPropertyName name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void CustomPropertyBlock::AddVector(FastPropertyName name, const float value[4])
{
    AddProperty(name, value, 1, 4, 1);
}

void CustomPropertyBlock::AddMatrix(FastPropertyName name, const float value[16])
{
    AddProperty(name, value, 4, 4, 1);
}

void CustomPropertyBlock::AddColor(FastPropertyName name, const ColorRGBAf& color)
{
    float value[4] = {color.r, color.g, color.b, color.a};
    if (BlockIsLinear())
        for (int i = 0; i < 3; ++i)
            value[i] = MaterialGammaToLinear(value[i]);
    AddProperty(name, value, 1, 4, 1);
}

void CustomPropertyBlock::AddTexture(FastPropertyName name, int textureDimension, int textureInstanceID)
{
    float slot;
    // Copies the bits of the ID rather than its numeric value, as converting to float would round
    // large IDs. GetTextureInstanceID reverses this.
    std::memcpy(&slot, &textureInstanceID, sizeof(slot));
    AddProperty(name, &slot, 1, 1, 1);
    // AddProperty has just appended the entry, so it is the last one. The non-zero dimension is
    // what tells ApplyToDevice to treat the slot as a texture.
    m_Entries.back().textureDimension = static_cast<uint8_t>(textureDimension);
}

// Converts whichever component it is given, alpha included, when the block is linear.
void CustomPropertyBlock::SetColorComponent(FastPropertyName name, float value, int cols, int component)
{
    SetComponent(name, BlockIsLinear() ? MaterialGammaToLinear(value) : value, cols, component);
}

// An existing entry must be a single row of the same width, or the call reports an error and
// changes nothing. With offset 5, component 2 writes float 7. A missing entry is created with
// zeros elsewhere: width 4, component 1 and value 0.5 give 0, 0.5, 0, 0.
void CustomPropertyBlock::SetComponent(FastPropertyName name, float value, int cols, int component)
{
    // A component outside the entry would land in the next entry's values.
    if (cols < 1 || cols > 255 || component < 0 || component >= cols)
    {
        ErrorString("The material property is different from already stored property.");
        return;
    }
    if (const Entry* entry = FindEntry(name.index))
    {
        if (entry->rows != 1 || entry->cols != cols || entry->count != 1)
        {
            ErrorString("The material property is different from already stored property.");
            return;
        }
        m_Values[static_cast<size_t>(entry->offset + component)] = value;
        return;
    }
    // The size matches the largest cols accepted above, which is also the most that an entry's
    // byte can hold.
    float values[255] = {};
    values[component] = value;
    AddProperty(name, values, 1, cols, 1);
}

const CustomPropertyBlock::Entry* CustomPropertyBlock::FindEntry(int32_t name) const
{
    for (const Entry& entry : m_Entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Entries of the same name but another shape are passed over, so the first one with the right
// shape wins. The pointer goes stale once an Add call resizes the array or Clear empties it.
const float* CustomPropertyBlock::FindValues(FastPropertyName name, int rows, int cols) const
{
    for (const Entry& entry : m_Entries)
        if (entry.name == name.index && entry.rows == rows && entry.cols == cols)
            return m_Values.data() + entry.offset;
    return nullptr;
}

bool CustomPropertyBlock::GetColor(FastPropertyName name, ColorRGBAf& out) const
{
    // Any 1 x 4 entry matches, so a vector added under this name is also read as a colour.
    const float* v = FindValues(name, 1, 4);
    if (v == nullptr)
        return false;
    out = ColorRGBAf(v[0], v[1], v[2], v[3]);
    if (BlockIsLinear())
    {
        out.r = MaterialLinearToGamma(out.r);
        out.g = MaterialLinearToGamma(out.g);
        out.b = MaterialLinearToGamma(out.b);
    }
    return true;
}

int32_t CustomPropertyBlock::GetTextureInstanceID(const Entry& entry) const
{
    int32_t id = 0;
    std::memcpy(&id, &m_Values[static_cast<size_t>(entry.offset)], sizeof(id));
    return id;
}

void CustomPropertyBlock::ApplyToDevice(GfxDevice& device) const
{
    core::vector<GfxPerDrawProperty, kMemShader> properties;
    // A copy is needed because texture slots are overwritten below; the block keeps its instance
    // IDs and can be applied again. Using uint32_t keeps the float bits and lets device IDs be
    // stored as integers.
    core::vector<uint32_t, kMemShader> data(m_Values.size());
    if (!m_Values.empty())
        std::memcpy(data.data(), m_Values.data(), m_Values.size() * sizeof(float));
    properties.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
    {
        GfxPerDrawProperty property;
        property.name = entry.name;
        property.rowCount = entry.rows;
        property.textureDimension = entry.textureDimension;
        property.dataOffset = entry.offset;
        if (entry.textureDimension != 0)
        {
            // The texture is looked up at each apply, so its current device ID is used. An ID that
            // resolves to nothing, or to an object that is not a Texture, sends 0.
            const Texture* texture = dynamic_cast<const Texture*>(ResolveInstanceID(GetTextureInstanceID(entry)));
            data[static_cast<size_t>(entry.offset)] = texture != nullptr ? texture->GetTextureID() : 0;
        }
        properties.push_back(property);
    }
    GfxPerDrawPropertyBlock block;
    // The block points into the two local vectors, so its pointers are valid only until this
    // method returns.
    block.properties = properties.data();
    block.propertyCount = static_cast<int>(properties.size());
    block.data = data.data();
    block.dataCount = static_cast<int>(data.size());
    device.SetPerDrawProperties(block);
}
