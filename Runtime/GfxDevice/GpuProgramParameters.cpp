/*
 * Collects a program's parameters and turns a property sheet into their flat value buffer. The
 * vector and matrix adders put per-draw built-ins into fixed slots; other parameters go into
 * lists, with a running total of the bytes they need. Changing a list marks the layout dirty, and
 * MakeReady sorts the value lists and rebuilds the name index before FindParam or PrepareValues
 * reads them. Value parameters are therefore written in sorted order, and whoever reads the buffer
 * has to walk the same lists in the same order.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kVectorValueBytes = 16;
constexpr int kMatrixValueBytes = 4 + 16 * 4; // count word and 16 floats
constexpr int kTextureValueBytes = static_cast<int>(sizeof(TexEnvBinding));
constexpr int kBufferValueBytes = 4;

template <class T> void SortByName(core::vector<T, kMemShader>& list)
{
    // Stability matters for duplicate names: they keep the order they were added in, so a lookup
    // by name finds the earliest one.
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.name < b.name; });
}

void Record(GpuProgramValueRecorder* recorder, int source, const uint8_t* at, const uint8_t* start)
{
    // The offset is that of the entry's first byte, so callers must record before they advance the
    // buffer pointer.
    if (recorder != nullptr)
        recorder->entries.push_back({source, static_cast<int32_t>(at - start)});
}
} // namespace

GpuProgramParameters::ValueParameterArray& GpuProgramParameters::ListFor(int cbIndex)
{
    // An index outside the existing buffers, -1 included, falls back to the global list.
    if (cbIndex >= 0 && static_cast<size_t>(cbIndex) < m_ConstantBuffers.size())
        return m_ConstantBuffers[static_cast<size_t>(cbIndex)].valueParams;
    return m_ValueParams;
}

void GpuProgramParameters::AddUsedName(GpuProgramUsedNames* used, int name, int bytes) const
{
    if (used == nullptr || name == -1 || Lumaquill::FastPropertyName::IsBuiltin(name))
        return;
    // A name costs bytes only the first time it enters the set: two layouts that share the record
    // and both use one vector add 16 bytes, not 32.
    if (used->names.insert(name).second)
        used->byteTotal += bytes;
}

int GpuProgramParameters::AddConstantBuffer(int name, int size, int bindIndex)
{
    ConstantBuffer cb;
    cb.name = name;
    cb.size = size;
    cb.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(std::move(cb));
    m_Status = kStatusDirty;
    // The index is the buffer's position in the list, so it stays valid until ClearConstantBuffers
    // empties that list.
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::ClearConstantBuffers()
{
    // The bytes counted by the adders are given back while the parameters still exist; a buffer
    // with one vector and one 4x4 matrix returns 16 + 68 = 84. Global values, textures and buffer
    // parameters keep their share.
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        for (const ValueParameter& param : cb.valueParams)
            m_ValuesSize -= param.rowCount == 1 ? kVectorValueBytes : kMatrixValueBytes;
    m_ConstantBuffers.clear();
    m_Status = kStatusDirty;
}

void GpuProgramParameters::AddVectorParam(const char* name, int gpuIndex, int type, int colCount, int cbIndex,
                                          GpuProgramUsedNames* used)
{
    Lumaquill::FastPropertyName::EnsureBuiltinNames(); // the per-draw names are recognised from the built-in lists
    const bool inBuffer = cbIndex >= 0 && static_cast<size_t>(cbIndex) < m_ConstantBuffers.size();
    int instance = 0;
    // A built-in is remembered only by its slot. It takes no space in the value buffer, so the
    // size, the dirty state and the used names stay as they were.
    if (FindBuiltinInstanceVector(name, instance))
    {
        BuiltinSlot& slot = m_BuiltinSlots[instance];
        slot.gpuIndex = gpuIndex;
        slot.rowCount = 1;
        slot.colCount = static_cast<int16_t>(colCount);
        // The slot keeps the buffer's name, not its index; an index out of range gives -1, which
        // means global, just as in ListFor.
        slot.cbName = inBuffer ? m_ConstantBuffers[static_cast<size_t>(cbIndex)].name : -1;
        return;
    }
    const int property = Lumaquill::FastPropertyName::IndexOf(name);
    // Row count and array size of 1 are what send this parameter down the 16-byte path in
    // PrepareValues.
    ListFor(cbIndex).push_back({property, gpuIndex, 1, type, 1, static_cast<uint8_t>(colCount)});
    m_ValuesSize += kVectorValueBytes;
    m_Status = kStatusDirty;
    AddUsedName(used, property, kVectorValueBytes);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int gpuIndex, int rowCount, int colCount, int cbIndex,
                                          GpuProgramUsedNames* used)
{
    Lumaquill::FastPropertyName::EnsureBuiltinNames(); // the per-draw names are recognised from the built-in lists
    const bool inBuffer = cbIndex >= 0 && static_cast<size_t>(cbIndex) < m_ConstantBuffers.size();
    int instance = 0;
    if (FindBuiltinInstanceMatrix(name, instance))
    {
        BuiltinSlot& slot = m_BuiltinSlots[instance];
        slot.gpuIndex = gpuIndex;
        slot.rowCount = static_cast<int16_t>(rowCount);
        slot.colCount = static_cast<int16_t>(colCount);
        slot.cbName = inBuffer ? m_ConstantBuffers[static_cast<size_t>(cbIndex)].name : -1;
        return;
    }
    const int property = Lumaquill::FastPropertyName::IndexOf(name);
    ListFor(cbIndex).push_back(
        {property, gpuIndex, 1, 0, static_cast<uint8_t>(rowCount), static_cast<uint8_t>(colCount)});
    // Smaller matrices are charged the full 68 bytes too, because PrepareValues raises a 3x3
    // matrix's 9 floats to 16.
    m_ValuesSize += kMatrixValueBytes;
    m_Status = kStatusDirty;
    AddUsedName(used, property, kMatrixValueBytes);
}

void GpuProgramParameters::AddTextureParam(const char* name, int gpuIndex, int samplerUnit, int dimension,
                                           GpuProgramUsedNames* used)
{
    const int property = Lumaquill::FastPropertyName::IndexOf(name);
    // MakeReady does not sort this list, so textures are written, and searched by
    // FindTextureParam, in the order they were added.
    m_TextureParams.push_back({property, gpuIndex, samplerUnit, dimension});
    m_ValuesSize += kTextureValueBytes;
    m_Status = kStatusDirty;
    AddUsedName(used, property, kTextureValueBytes);
}

void GpuProgramParameters::AddBufferParam(const char* name, int gpuIndex, GpuProgramUsedNames* used)
{
    const int property = Lumaquill::FastPropertyName::IndexOf(name);
    m_BufferParams.push_back({property, gpuIndex});
    m_ValuesSize += kBufferValueBytes;
    m_Status = kStatusDirty;
    AddUsedName(used, property, kBufferValueBytes);
}

void GpuProgramParameters::MakeReady()
{
    // A layout that has had nothing listed is still in its new state and also returns here, with
    // an empty index.
    if (m_Status != kStatusDirty)
        return;
    m_NamedParams.clear();
    SortByName(m_ValueParams);
    // Positions are taken after the list is sorted; indexing it earlier would leave entries
    // pointing at the wrong parameters.
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NamedParams.push_back({m_ValueParams[i].name, -1, static_cast<uint16_t>(i)});
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
    {
        ValueParameterArray& list = m_ConstantBuffers[b].valueParams;
        SortByName(list);
        for (size_t i = 0; i < list.size(); ++i)
            m_NamedParams.push_back({list[i].name, static_cast<int16_t>(b), static_cast<uint16_t>(i)});
    }
    // Global entries went in first, so for a name present both globally and in a constant buffer
    // the stable sort keeps the global one in front.
    SortByName(m_NamedParams);
    m_Status = kStatusReady;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(int name, int& outCbIndex)
{
    // The pointer returned below aims into a parameter list, so adding parameters or clearing the
    // constant buffers can invalidate it.
    MakeReady();
    for (const NamedParameter& entry : m_NamedParams)
    {
        if (entry.name != name)
            continue;
        outCbIndex = entry.cbIndex;
        const ValueParameterArray& list = ListFor(entry.cbIndex);
        return entry.paramIndex < list.size() ? &list[entry.paramIndex] : nullptr;
    }
    // When nothing matches, outCbIndex is left untouched, so check the result before using it.
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int name, int dimension) const
{
    for (const TextureParameter& param : m_TextureParams)
        if (param.name == name && param.dimension == dimension)
            return &param;
    return nullptr;
}

uint8_t* GpuProgramParameters::PrepareValues(const PropertySheet* sheet, uint8_t* buffer, const uint8_t* start,
                                             GpuProgramValueRecorder* recorder, bool* outMissingTexture)
{
    // Sorting has to come before the first write, since the position of each value in the buffer
    // follows from the list order.
    MakeReady();
    using Lumaquill::FastPropertyName;
    namespace lookup = Lumaquill::ShaderPropertyLookup;

    // The lambda captures the buffer pointer by reference, so each call continues where the
    // previous list ended.
    auto writeList = [&](const ValueParameterArray& list)
    {
        for (const ValueParameter& param : list)
        {
            int source = Lumaquill::kPropertySourceDefault;
            if (param.rowCount == 1 && param.arraySize <= 1)
            {
                float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (param.colCount == 1)
                {
                    const Lumaquill::FloatLookup r = lookup::GetFloat(sheet, FastPropertyName(param.name));
                    // The other three components stay zero: a float of 0.5 is stored as (0.5, 0,
                    // 0, 0).
                    values[0] = *r.value;
                    source = r.source;
                }
                else
                {
                    const Lumaquill::VectorLookup r = lookup::GetVector(sheet, FastPropertyName(param.name));
                    // Four floats are copied whatever the column count, so a two-column vector
                    // still fills its 16 bytes.
                    std::memcpy(values, r.values, sizeof(values));
                    source = r.source;
                }
                Record(recorder, source, buffer, start);
                std::memcpy(buffer, values, sizeof(values));
                buffer += sizeof(values);
                continue;
            }
            // The floor of 16 keeps the entry in step with the size counted by AddMatrixParam: 3 x
            // 3 gives 9, raised to 16, and 4 + 16 * 4 = 68 bytes.
            const int32_t count = std::max<int32_t>(param.rowCount * param.arraySize * param.colCount, 16);
            std::memcpy(buffer, &count, sizeof(count));
            float* values = reinterpret_cast<float*>(buffer + sizeof(count));
            // The buffer is byte-addressed; write through a properly aligned scratch when needed.
            if (reinterpret_cast<uintptr_t>(values) % alignof(float) == 0)
            {
                // Every entry written before this one is a multiple of four bytes long, so the
                // branch taken depends only on the alignment of the buffer passed in.
                source = lookup::GetValues(sheet, FastPropertyName(param.name), count, values);
            }
            else
            {
                core::vector<float, kMemShader> scratch(static_cast<size_t>(count));
                source = lookup::GetValues(sheet, FastPropertyName(param.name), count, scratch.data());
                std::memcpy(values, scratch.data(), sizeof(float) * static_cast<size_t>(count));
            }
            // The recorded offset points at the count word, not at the first float.
            Record(recorder, source, buffer, start);
            buffer += sizeof(count) + sizeof(float) * static_cast<size_t>(count);
        }
    };

    writeList(m_ValueParams);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        writeList(cb.valueParams);

    for (const TextureParameter& param : m_TextureParams)
    {
        TexEnvBinding binding;
        const bool resolved = lookup::GetTexEnvBinding(sheet, FastPropertyName(param.name), param.dimension, binding);
        // The flag is only ever raised, so the caller has to clear it beforehand.
        if (recorder != nullptr && !resolved && outMissingTexture != nullptr)
            *outMissingTexture = true;
        Record(recorder, resolved ? Lumaquill::kPropertySourceSheet : Lumaquill::kPropertySourceDefault, buffer, start);
        // An unresolved texture still writes a full binding, which keeps the entries after it at
        // their expected offsets.
        std::memcpy(buffer, &binding, sizeof(binding));
        buffer += sizeof(binding);
    }

    for (const BufferParameter& param : m_BufferParams)
    {
        const Lumaquill::BufferLookup r = lookup::GetBuffer(sheet, FastPropertyName(param.name));
        const int32_t value = *r.value;
        Record(recorder, r.source, buffer, start);
        std::memcpy(buffer, &value, sizeof(value));
        buffer += sizeof(value);
    }
    // One vector, one 4x4 matrix, one texture and one buffer parameter end 16 + 68 + 80 + 4 = 168
    // bytes further on, the same figure GetValuesSize gives.
    return buffer;
}
