#pragma once
// GpuProgramParameters: the parameter layout of one GPU program (and fog variant): its value parameters
// (global uniforms and those of each constant buffer), sampler parameters, buffer parameters, the slots of
// the per-draw built-ins it uses, and PrepareValues, which turns a property sheet into the flat value buffer
// the device uploads before a draw. Written once (by program reflection or from a stored table), sorted by
// property name lazily on first read.
//
// Value buffer layout, in order: each value parameter of the global list, then of each constant buffer
// (a float as (v, 0, 0, 0) and a vector as four floats, 16 bytes each; a matrix or array as an int32 count
// followed by that many floats, at least 16); an 80-byte TexEnvBinding per texture parameter; an int32 per
// buffer parameter.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Names already accounted for by the layouts of one shader, and the value bytes they need.
struct GpuProgramUsedNames
{
    core::set<int, std::less<int>, kMemShader> names;
    int32_t byteTotal = 0;
};

// Not used in this system: where each prepared value came from, for buffers rebuilt later.
struct GpuProgramValueRecorder
{
    struct Entry
    {
        int32_t source;
        int32_t offset;
    };
    core::vector<Entry, kMemShader> entries;
};

class GpuProgramParameters
{
  public:
    struct ValueParameter
    {
        int32_t name;
        int32_t index; // uniform location, or offset within the constant buffer
        int32_t arraySize;
        int32_t type;
        uint8_t rowCount;
        uint8_t colCount;
    };
    struct NamedParameter
    {
        int32_t name;
        int16_t cbIndex; // -1 = the global list
        uint16_t paramIndex;
    };
    struct TextureParameter
    {
        int32_t name;
        int32_t index;
        int32_t samplerUnit;
        int32_t dimension;
    };
    struct BufferParameter
    {
        int32_t name;
        int32_t index;
    };
    struct ConstantBuffer
    {
        int32_t name;
        core::vector<ValueParameter, kMemShader> valueParams;
        int32_t size = 0;
        int32_t bindIndex = 0;
    };
    struct BuiltinSlot
    {
        int32_t gpuIndex = -1; // -1: the program does not use it
        int16_t rowCount = 0;
        int16_t colCount = 0;
        int32_t cbName = -1; // name of the constant buffer holding it, -1 = global
    };
    enum Status : int32_t
    {
        kStatusNew = 0,
        kStatusDirty = 1,
        kStatusReady = 2,
    };

    using ValueParameterArray = core::vector<ValueParameter, kMemShader>;

    void AddVectorParam(const char* name, int gpuIndex, int type, int colCount, int cbIndex, GpuProgramUsedNames* used);
    void AddMatrixParam(const char* name, int gpuIndex, int rowCount, int colCount, int cbIndex,
                        GpuProgramUsedNames* used);
    void AddTextureParam(const char* name, int gpuIndex, int samplerUnit, int dimension, GpuProgramUsedNames* used);
    void AddBufferParam(const char* name, int gpuIndex, GpuProgramUsedNames* used);
    // A new constant buffer; its index is what AddVectorParam and AddMatrixParam take.
    int AddConstantBuffer(int name, int size, int bindIndex);
    // Drops every constant buffer with its values (before a program is reflected again).
    void ClearConstantBuffers();

    // Sorts the lists by name when they changed since the last sort; every reader calls it first.
    void MakeReady();
    // The value parameter of that name (cbIndex gets its constant buffer, -1 global), or null.
    const ValueParameter* FindParam(int name, int& outCbIndex);
    // The first texture parameter of that name and dimension, in list order.
    const TextureParameter* FindTextureParam(int name, int dimension) const;

    // Writes the values of every parameter from the sheet at start; returns the end of what was written.
    // The buffer must hold GetValuesSize() bytes. outMissingTexture is set when a recorder is given and a
    // texture property cannot be resolved.
    uint8_t* PrepareValues(const PropertySheet* sheet, uint8_t* buffer, const uint8_t* start,
                           GpuProgramValueRecorder* recorder, bool* outMissingTexture);

    const ValueParameterArray& GetValueParams() const { return m_ValueParams; }
    const core::vector<NamedParameter, kMemShader>& GetNamedParams() const { return m_NamedParams; }
    const core::vector<TextureParameter, kMemShader>& GetTextureParams() const { return m_TextureParams; }
    const core::vector<BufferParameter, kMemShader>& GetBufferParams() const { return m_BufferParams; }
    const core::vector<ConstantBuffer, kMemShader>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinSlot& GetBuiltinSlot(int slot) const { return m_BuiltinSlots[slot]; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }

  private:
    ValueParameterArray& ListFor(int cbIndex);
    void AddUsedName(GpuProgramUsedNames* used, int name, int bytes) const;

    ValueParameterArray m_ValueParams;
    core::vector<NamedParameter, kMemShader> m_NamedParams;
    core::vector<TextureParameter, kMemShader> m_TextureParams;
    core::vector<BufferParameter, kMemShader> m_BufferParams;
    core::vector<ConstantBuffer, kMemShader> m_ConstantBuffers;
    BuiltinSlot m_BuiltinSlots[kShaderInstanceSlotCount];
    int32_t m_ValuesSize = 0;
    int32_t m_Status = kStatusNew;
};
