/*
 * Reads the active uniforms of a linked program into a parameter layout and later sends values by
 * that layout. ReflectUniforms makes the program current, then collects uniform blocks, vectors,
 * matrices and samplers, and points the samplers at texture units. UniformCache remembers the last
 * vector sent to a location, so SetProgramValues and ApplyPerDrawVector can leave out repeated
 * uploads; matrices go to GL every time. Uniform calls act on the current program, so the cache
 * passed in must be the one that belongs to it.
 */
#include "Runtime/GfxDevice/GLES/GlslUniforms.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
constexpr int kUniformNameBufferSize = 1024;
constexpr int kMaxReflectedArraySize = 99;
constexpr int kZorvaScaleBuiltinSlot = 15;

// GL names of the generated programs' light uniforms and the engine properties they stand for.
const char* RenamedUniform(const char* glName)
{
    // The two lists run in parallel and must change together: the position of the field picks the
    // property. "_glesLightSource[2].position" matches field 1 and becomes "zorva_LightPosition2".
    static const char* const kLightFields[] = {"diffuse", "position", "spotDirection", "atten"};
    static const char* const kLightProperties[] = {"zorva_LightColor", "zorva_LightPosition", "zorva_SpotDirection",
                                                   "zorva_LightAtten"};
    static char renamed[4][4][32];
    static bool made = false;
    if (!made)
    {
        for (int field = 0; field < 4; ++field)
            for (int light = 0; light < 4; ++light)
                std::snprintf(renamed[field][light], sizeof(renamed[field][light]), "%s%d", kLightProperties[field],
                              light);
        made = true;
    }
    if (std::strcmp(glName, "_glesLightModel.ambient") == 0)
        return "glstate_lightmodel_ambient";
    const char* const prefix = "_glesLightSource[";
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(glName, prefix, prefixLength) != 0)
        return glName;
    const char digit = glName[prefixLength];
    // The tests stop at the first mismatch, so a name that ends early is not read past its
    // terminating zero. Lights above 3 keep their GL name.
    if (digit < '0' || digit > '3' || glName[prefixLength + 1] != ']' || glName[prefixLength + 2] != '.')
        return glName;
    const char* field = glName + prefixLength + 3;
    for (int f = 0; f < 4; ++f)
        if (std::strcmp(field, kLightFields[f]) == 0)
            return renamed[f][digit - '0'];
    return glName;
}

enum class UniformKind
{
    kIgnored,
    kVector,
    kMatrix,
    kTexture
};

struct UniformShape
{
    UniformKind kind = UniformKind::kIgnored;
    int valueType = 0; // vectors: 0 float, 1 int, 2 bool
    int columns = 0;   // vectors: 1-4; matrices: rows = columns
    int dimension = 0; // textures
};

// Types not listed, such as GL_FLOAT_MAT2, come back as kIgnored and get no parameter. Shadow
// samplers share the dimension of their plain counterparts.
UniformShape ShapeOfGLType(GLenum type)
{
    switch (type)
    {
    case GL_FLOAT:
        return {UniformKind::kVector, 0, 1, 0};
    case GL_FLOAT_VEC2:
        return {UniformKind::kVector, 0, 2, 0};
    case GL_FLOAT_VEC3:
        return {UniformKind::kVector, 0, 3, 0};
    case GL_FLOAT_VEC4:
        return {UniformKind::kVector, 0, 4, 0};
    case GL_INT:
        return {UniformKind::kVector, 1, 1, 0};
    case GL_INT_VEC2:
        return {UniformKind::kVector, 1, 2, 0};
    case GL_INT_VEC3:
        return {UniformKind::kVector, 1, 3, 0};
    case GL_INT_VEC4:
        return {UniformKind::kVector, 1, 4, 0};
    case GL_BOOL:
        return {UniformKind::kVector, 2, 1, 0};
    case GL_BOOL_VEC2:
        return {UniformKind::kVector, 2, 2, 0};
    case GL_BOOL_VEC3:
        return {UniformKind::kVector, 2, 3, 0};
    case GL_BOOL_VEC4:
        return {UniformKind::kVector, 2, 4, 0};
    case GL_FLOAT_MAT3:
        return {UniformKind::kMatrix, 0, 3, 0};
    case GL_FLOAT_MAT4:
        return {UniformKind::kMatrix, 0, 4, 0};
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        return {UniformKind::kTexture, 0, 0, 2};
    case GL_SAMPLER_3D:
        return {UniformKind::kTexture, 0, 0, 3};
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return {UniformKind::kTexture, 0, 0, 4};
    default:
        return {};
    }
}

// Treats everything but a vector as a matrix, so callers must filter out textures and ignored
// types first. A block of -1 means the uniform lies outside any uniform block.
void AddShapedParam(GpuProgramParameters& layout, const UniformShape& shape, const char* name, int location, int block,
                    GpuProgramUsedNames* used)
{
    if (shape.kind == UniformKind::kVector)
        layout.AddVectorParam(name, location, shape.valueType, shape.columns, block, used);
    else
        layout.AddMatrixParam(name, location, shape.columns, shape.columns, block, used);
}

// Block i is tied to binding point i and the layout stores the same i, so a buffer has to be bound
// at that number to reach its block. Old entries are cleared first so that a reused layout does
// not list them twice.
void ReflectConstantBuffers(uint32_t program, GpuProgramParameters& layout)
{
    const GLDispatchTable& gl = GetGL();
    layout.ClearConstantBuffers();
    GLint blockCount = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint i = 0; i < blockCount; ++i)
    {
        char name[kUniformNameBufferSize] = {};
        GLsizei length = 0;
        gl.glGetActiveUniformBlockName(program, static_cast<GLuint>(i), kUniformNameBufferSize, &length, name);
        GLint size = 0;
        gl.glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        gl.glUniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        layout.AddConstantBuffer(Lumaquill::FastPropertyName::IndexOf(name), size, i);
    }
}
} // namespace

// With registerTextures set, the program must already be current, because glUniform1i writes to
// the current program and not to the one passed in.
void ReflectProgramParameters(uint32_t program, GpuProgramParameters& layout, GpuProgramUsedNames* used,
                              bool registerTextures)
{
    const GLDispatchTable& gl = GetGL();
    const bool uniformBuffers = GetGraphicsCaps().hasUniformBuffers;
    if (uniformBuffers)
        ReflectConstantBuffers(program, layout);

    GLint uniformCount = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint c = 0; c < uniformCount; ++c)
    {
        char glName[kUniformNameBufferSize] = {};
        GLsizei nameLength = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, static_cast<GLuint>(c), kUniformNameBufferSize, &nameLength, &size, &type,
                              glName);
        // The patched-in fog uniforms have no place in the value buffer. GlslGpuProgramGLES looks
        // up their locations and sets them itself.
        if (std::strcmp(glName, "_zorva_FogParams") == 0 || std::strcmp(glName, "_zorva_FogColor") == 0)
            continue;
        if (std::strncmp(glName, "gl_", 3) == 0)
            continue;
        core::string name = RenamedUniform(glName);

        int location = gl.glGetUniformLocation(program, glName);
        int block = -1;
        // A uniform inside a block has no location. Its byte offset takes the location's place,
        // and block tells which buffer the offset belongs to.
        if (location == -1 && uniformBuffers)
        {
            const GLuint index = static_cast<GLuint>(c);
            GLint offset = -1;
            GLint blockIndex = -1;
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            location = offset;
            block = blockIndex;
        }

        // GL reports an array under its first element. "_Weights[0]" with size 3 gives the base
        // "_Weights" and the parameters "_Weights0", "_Weights1" and "_Weights2"; with size 1 it
        // gives "_Weights0" alone. The length test asks for at least one character before "[0]".
        const bool endsInFirstElement = name.size() >= 4 && name.compare(name.size() - 3, 3, "[0]") == 0;
        if (size > kMaxReflectedArraySize)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            size = kMaxReflectedArraySize;
        }
        core::string base = name;
        if (endsInFirstElement)
        {
            base = name.substr(0, name.size() - 3);
            name = base + "0";
        }

        const UniformShape shape = ShapeOfGLType(type);
        if (shape.kind == UniformKind::kVector || shape.kind == UniformKind::kMatrix)
        {
            if (size > 1)
            {
                for (int k = 0; k < size; ++k)
                {
                    // Holds the GL spelling with brackets for the lookup, then the layout's
                    // spelling without them. The 8 spare characters have room for the longest
                    // suffix, "[98]".
                    char element[kUniformNameBufferSize + 8];
                    std::snprintf(element, sizeof(element), "%s[%d]", base.c_str(), k);
                    const int elementLocation = gl.glGetUniformLocation(program, element);
                    std::snprintf(element, sizeof(element), "%s%d", base.c_str(), k);
                    AddShapedParam(layout, shape, element, elementLocation, block, used);
                }
            }
            else
                AddShapedParam(layout, shape, name.c_str(), location, block, used);
        }
        else if (shape.kind == UniformKind::kTexture && registerTextures)
        {
            // Units follow the order of discovery: in an empty layout the first sampler gets 0 and
            // the next 1.
            const int unit = static_cast<int>(layout.GetTextureParams().size());
            gl.glUniform1i(location, unit);
            layout.AddTextureParam(name.c_str(), unit, -1, shape.dimension, used);
        }
    }
}

void ReflectUniforms(GlesProgramBinding& binding, uint32_t program, GpuProgramParameters& layout,
                     GpuProgramUsedNames* used)
{
    UseProgramCached(binding, program);
    ReflectProgramParameters(program, layout, used, true);
    if (layout.GetConstantBuffers().empty() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetRealGfxDevice();
    for (const GpuProgramParameters::ConstantBuffer& cb : layout.GetConstantBuffers())
        device.RegisterConstantBuffer(cb.name, cb.size);
}

// Sizes the table by the highest location sent through it: single vectors, one built-in slot and
// the two fog uniforms. If that is 9, there are 10 slots of 16 bytes, 160 in all; with no location
// at all slotCount is 0 and 16 bytes are still allocated. Set drops locations outside the table,
// so one left out here would not reach GL.
void UniformCache::Init(const GpuProgramParameters& layout, int fogParamsLocation, int fogColorLocation)
{
    Free();
    int largest =
        std::max({-1, layout.GetBuiltinSlot(kZorvaScaleBuiltinSlot).gpuIndex, fogParamsLocation, fogColorLocation});
    for (const GpuProgramParameters::ValueParameter& param : layout.GetValueParams())
        if (param.rowCount == 1 && param.arraySize == 1)
            largest = std::max(largest, static_cast<int>(param.index));
    slotCount = largest + 1;
    const size_t bytes = static_cast<size_t>(slotCount) * 16;
    slots = static_cast<float*>(ZORVA_MALLOC_ALIGNED(kMemGfxDevice, std::max<size_t>(bytes, 16), 16));
    // All bits set is a NaN pattern that ordinary values do not have, so the first Set of a
    // location is not mistaken for a repeat.
    std::memset(slots, 0xFF, std::max<size_t>(bytes, 16));
}

void UniformCache::Free()
{
    if (slots != nullptr)
        ZORVA_FREE(kMemGfxDevice, slots);
    slots = nullptr;
    slotCount = 0;
}

// Integer and bool values are cached as floats and converted only for the upload, which cuts
// fractions: 2.7 goes out as 2. The comparison is by bytes over the given components, so 0.0 and
// -0.0 count as different.
void UniformCache::Set(bool isInteger, int location, const float* values, int components)
{
    if (location < 0 || location >= slotCount || components < 1 || components > 4)
        return;
    float* slot = slots + static_cast<size_t>(location) * 4;
    const size_t bytes = sizeof(float) * static_cast<size_t>(components);
    if (std::memcmp(slot, values, bytes) == 0)
        return;
    // From here on the cache claims that GL holds this value, which is true only while the program
    // owning the cache is current.
    std::memcpy(slot, values, bytes);
    const GLDispatchTable& gl = GetGL();
    if (isInteger)
    {
        GLint ints[4];
        for (int i = 0; i < components; ++i)
            ints[i] = static_cast<GLint>(values[i]);
        switch (components)
        {
        case 1:
            gl.glUniform1iv(location, 1, ints);
            break;
        case 2:
            gl.glUniform2iv(location, 1, ints);
            break;
        case 3:
            gl.glUniform3iv(location, 1, ints);
            break;
        default:
            gl.glUniform4iv(location, 1, ints);
            break;
        }
        return;
    }
    switch (components)
    {
    case 1:
        gl.glUniform1fv(location, 1, values);
        break;
    case 2:
        gl.glUniform2fv(location, 1, values);
        break;
    case 3:
        gl.glUniform3fv(location, 1, values);
        break;
    default:
        gl.glUniform4fv(location, 1, values);
        break;
    }
}

// Takes values from the buffer when cursor is given, else from builtins, and skips a parameter
// that has neither. In the buffer a vector fills 16 bytes whatever its component count, and a
// matrix is a 4-byte count followed by that many floats. A vec2 and then a 16-float matrix move
// the cursor by 16 + 4 + 64 = 84 bytes.
void SetProgramValues(UniformCache& cache, GpuProgramParameters& layout, const BuiltinShaderParamValues* builtins,
                      const uint8_t** cursor)
{
    layout.MakeReady();
    const GLDispatchTable& gl = GetGL();
    for (const GpuProgramParameters::ValueParameter& param : layout.GetValueParams())
    {
        // Built-in names carry their kind in the top bits; the rest indexes the table.
        const int builtinIndex = Lumaquill::FastPropertyName::BuiltinIndex(param.name);
        if (param.rowCount == 1 && param.arraySize == 1)
        {
            const float* value = nullptr;
            if (cursor != nullptr)
            {
                value = reinterpret_cast<const float*>(*cursor);
                *cursor += 16;
            }
            else if (builtins != nullptr && param.name >= 0 && builtinIndex < kShaderVecCount)
                value = builtins->GetVectorParam(builtinIndex).GetPtr();
            if (value != nullptr)
                cache.Set(param.type != 0, param.index, value, param.colCount);
            continue;
        }
        const float* matrix = nullptr;
        if (cursor != nullptr)
        {
            // A negative count is taken as 0 for the step, so the cursor moves past the count
            // alone.
            int32_t count = 0;
            std::memcpy(&count, *cursor, sizeof(count));
            matrix = reinterpret_cast<const float*>(*cursor + sizeof(count));
            *cursor += sizeof(count) + sizeof(float) * static_cast<size_t>(std::max(count, 0));
        }
        else if (builtins != nullptr && param.name != -1 && builtinIndex < kShaderMatCount)
            matrix = builtins->GetMatrixParam(builtinIndex).GetPtr();
        if (matrix == nullptr)
            continue;
        if (param.rowCount == 3 && param.colCount == 3)
        {
            // The source is a 4x4 matrix stored by columns. Indices 3, 7 and 11 and the whole
            // fourth column are left out, which packs the 9 floats GL expects.
            const float upperLeft[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                        matrix[6], matrix[8], matrix[9], matrix[10]};
            gl.glUniformMatrix3fv(param.index, 1, GL_FALSE, upperLeft);
        }
        else
            gl.glUniformMatrix4fv(param.index, 1, GL_FALSE, matrix);
    }
}

// Goes through the cache so that a later SetProgramValues compares against what GL really holds; a
// direct glUniform call would leave the cache out of date.
void ApplyPerDrawVector(UniformCache& cache, bool isInteger, int location, const float* values, int columns)
{
    cache.Set(isInteger, location, values, columns);
}

// Matrices are not cached, so each call uploads to whichever program is current.
void ApplyPerDrawMatrix(int location, const float values[16])
{
    GetGL().glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

// No uniform changes here: reflection points the samplers at their units, so it is enough to hand
// the device another texture.
void ApplyPerDrawTexture(GfxDevice& device, int gpuIndex, int samplerUnit, int dimension, TextureID texture)
{
    device.SetTexture(2, gpuIndex, samplerUnit, texture, dimension, std::numeric_limits<float>::infinity());
}
