// GfxDeviceGLES20: the program of each draw. SetShaders records the user's GLSL program; PrepareDraw, called
// right before every GL draw call, makes that program or the generated fixed-function program of the current
// state current and sends the built-in and per-draw values.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cmath>
#include <cstring>

namespace
{
// Chooses the GLSL program for each draw and fills in the values it needs. SetShaders keeps a user
// program with a copy of its values, or clears them, and PrepareDraw takes the fixed-function path
// when there is no user program. PrepareDraw refreshes the world-view matrix, stores material, fog
// and alpha values in builtinParams, makes the program current, then lets SendPerDrawMatrices and
// ApplyPerDrawProperties write to it. The vectors are addressed by index, which
// FindGLES20DrawVector finds by name in a table ended by a null entry; a name that is not there
// gives -1.
int FindGLES20DrawVector(const char* name)
{
    for (int i = 0;; ++i)
    {
        const char* entry = GetBuiltinVectorName(i);
        if (entry == nullptr)
            return -1;
        if (std::strcmp(entry, name) == 0)
            return i;
    }
}

} // namespace

const GLES20DrawVectors& GetGLES20DrawVectors()
{
    // The string lookups run once, on the first call; later calls return the same static struct,
    // which keeps name comparisons out of the draw path.
    static const GLES20DrawVectors vectors = []
    {
        GLES20DrawVectors v;
        v.materialEmission = FindGLES20DrawVector("_glesFrontMaterial.emission");
        v.materialAmbient = FindGLES20DrawVector("_glesFrontMaterial.ambient");
        v.materialDiffuse = FindGLES20DrawVector("_glesFrontMaterial.diffuse");
        v.materialSpecular = FindGLES20DrawVector("_glesFrontMaterial.specular");
        v.materialShininess = FindGLES20DrawVector("_glesFrontMaterial.shininess");
        v.fogColor = FindGLES20DrawVector("_glesFogColor");
        v.fogParams = FindGLES20DrawVector("_glesFogParams");
        v.alphaTestReference = FindGLES20DrawVector("_glesAlphaTestReference");
        v.fixedFunctionColor = FindGLES20DrawVector("_glesFFColor");
        v.lightModelAmbient = FindGLES20DrawVector("glstate_lightmodel_ambient");
        for (int i = 0; i < kFixedFunctionMaxUnits; ++i)
            v.textureEnvColors[i] = FindGLES20DrawVector(FormatString("_glesTextureEnvColor%d", i).c_str());
        return v;
    }();
    return vectors;
}

void SetGLES20BuiltinVector(BuiltinShaderParamValues& params, int index, const Vector4f& value)
{
    // A negative index means the name was not found, so the write is dropped and callers need no
    // check of their own.
    if (index >= 0)
        params.SetVectorParam(index, value);
}

namespace
{
Vector4f ColorVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// Length of the upper three entries of a column, which is the scale the matrix applies along that
// axis. The callers below measure column 0 and use the result for all three axes, so they rely on
// uniform scale.
float ColumnLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                     m.Get(2, column) * m.Get(2, column));
}

// The translation column and the bottom row keep their values, so an inverse passed through here
// is rescaled for directions while its translation stays as computed.
void ScaleUpper3x3(Matrix4x4f& m, float scale)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= scale;
}

void ClearTranslation(Matrix4x4f& m)
{
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
}
} // namespace

// Program and layout are kept as plain pointers, so both must stay alive while they are set here;
// the value bytes are copied, so the caller may reuse its buffer afterwards. If the vertex entry
// is null, has another program type or comes without parameters, the user state is cleared and
// PrepareDraw falls back to fixed function.
void GfxDeviceGLES20::SetShaders(GpuProgram* const programs[kShaderTypeCount],
                                 const GpuProgramParameters* const params[kShaderTypeCount],
                                 const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    GpuProgramGL* program = static_cast<GpuProgramGL*>(programs[kShaderVertex]);
    if (program != nullptr && program->GetProgramType() == 6 && params[kShaderVertex] != nullptr)
    {
        // The cast is needed because ApplyPerDrawProperties takes the layout by non-const
        // reference.
        GpuProgramParameters* layout = const_cast<GpuProgramParameters*>(params[kShaderVertex]);
        m_State.userProgram = program;
        m_State.userProgramParams = layout;
        // A negative size counts as zero, since converting it to size_t would ask for a huge
        // allocation.
        const size_t size = static_cast<size_t>(std::max(layout->GetValuesSize(), 0));
        m_State.userProgramValues.resize(size);
        if (size > 0 && paramsBuffer[kShaderVertex] != nullptr)
            std::memcpy(m_State.userProgramValues.data(), paramsBuffer[kShaderVertex], size);
        return;
    }
    m_State.userProgram = nullptr;
    m_State.userProgramParams = nullptr;
    m_State.userProgramValues.clear();
}

// Must run once the state of the draw is final. The order inside matters too: builtinParams has to
// be complete before a program takes values from it, and the matrices follow the program switch
// because glUniform calls write to whichever program is current.
void GfxDeviceGLES20::PrepareDraw(int /*fromImmediateMode*/)
{
    DeviceStateGLES20& s = m_State;
    m_Surfaces.ApplyRequested();
    // Either of the two low bits marks the world-view product as stale, and both are cleared after
    // the multiplication. Other bits are kept: a value of 5 triggers the update and becomes 4.
    if ((s.matrixDirty & 3) != 0)
    {
        s.worldViewMatrix = m_ViewMatrix * s.worldMatrix;
        s.matrixDirty &= ~3u;
    }

    BuiltinShaderParamValues& params = builtinParams;
    const GLES20DrawVectors& names = GetGLES20DrawVectors();
    // With lighting off the material vectors are not refreshed and keep what the last lit draw
    // stored.
    if (s.lightingEnabled != 0)
    {
        SetGLES20BuiltinVector(params, names.materialEmission, ColorVector(s.materialEmission));
        SetGLES20BuiltinVector(params, names.materialAmbient, ColorVector(s.materialAmbient));
        SetGLES20BuiltinVector(params, names.materialDiffuse, ColorVector(s.materialDiffuse));
        SetGLES20BuiltinVector(params, names.materialSpecular, ColorVector(s.materialSpecular));
        const float shine = s.materialShininess;
        SetGLES20BuiltinVector(params, names.materialShininess, Vector4f(shine, shine, shine, shine));
    }
    if (fogParams.mode > 0)
    {
        SetGLES20BuiltinVector(params, names.fogColor, ColorVector(fogParams.color));
        float fog[4];
        ComputeGlslFogParams(fogParams.mode, fogParams.density, fogParams.start, fogParams.end, fog);
        SetGLES20BuiltinVector(params, names.fogParams, Vector4f(fog[0], fog[1], fog[2], fog[3]));
    }
    SetGLES20BuiltinVector(params, names.alphaTestReference, Vector4f(s.alphaRef, s.alphaRef, s.alphaRef, s.alphaRef));

    UniformCache* cache = nullptr;
    if (s.userProgram == nullptr)
    {
        SetGLES20BuiltinVector(params, names.fixedFunctionColor, ColorVector(s.currentColor));
        // Clamped on both sides because the count drives indices into textureUnits and into
        // textureEnvColors, which is filled for kFixedFunctionMaxUnits entries.
        const int units = std::min(std::max(s.activeUnitCount, 0), kFixedFunctionMaxUnits);
        for (int i = 0; i < units; ++i)
        {
            const float* env = s.textureUnits[i].envColor;
            SetGLES20BuiltinVector(params, names.textureEnvColors[i], Vector4f(env[0], env[1], env[2], env[3]));
        }
        // The key is rebuilt from the current state on each fixed-function draw, so the setters
        // need not announce changes that call for another program.
        const FixedFunctionKey key = BuildFixedFunctionKey(s, fogParams.mode);
        FixedFunctionProgramGLES& ff =
            GetFixedFunctionProgram(GetGlslProgramBinding(), key, m_FixedFunctionGlslVersion);
        UseProgramCached(GetGlslProgramBinding(), ff.program);
        SetProgramValues(ff.uniformCache, ff.parameters, &params, nullptr);
        // SendPerDrawMatrices reads its slot locations through this pointer, so it has to describe
        // the program just made current. Locations of a different program would send matrices to
        // the wrong uniforms.
        s.currentBuiltins = &ff.parameters;
        cache = &ff.uniformCache;
    }
    else
    {
        GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(const_cast<void*>(s.userProgram));
        const int mode =
            program->ApplyGpuProgram(*this, GetGlslProgramBinding(), *s.userProgramParams, s.userProgramValues.data());
        s.currentBuiltins = s.userProgramParams;
        cache = &program->GetUniformCache(mode);
    }
    // With uniform blocks each draw binds the blocks its program uses again.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->ResetBindings();
    SendPerDrawMatrices(*s.currentBuiltins, *cache);
    if (s.userProgram != nullptr)
        ApplyPerDrawProperties(*s.userProgramParams, *cache);
    // Built-in values written into blocks above go to GL once, after the per-draw properties.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->Upload();
    // Per-draw properties last for a single draw. They are dropped here even after a
    // fixed-function draw, which does not apply them.
    ClearPerDrawProperties();
}

// Overrides values of the user program with the properties queued for this draw. An entry that
// does not fit the data, is unknown to the layout, lives in a constant buffer or has another row
// count is skipped without an error, and the loop goes on.
void GfxDeviceGLES20::ApplyPerDrawProperties(GpuProgramParameters& layout, UniformCache& cache)
{
    const auto& data = perDrawData;
    for (const GfxPerDrawProperty& property : perDrawProperties)
    {
        // Values must lie inside the data words the renderer handed over.
        const size_t words = property.textureDimension != 0 ? 1 : property.rowCount == 4 ? 16 : 4;
        // The negative test must come first: -1 cast to size_t plus 4 words wraps round to 3 and
        // would pass. With 20 data words and offset 8, a vector ends at 12 and is applied, while a
        // matrix would end at 24 and is skipped.
        if (property.dataOffset < 0 || static_cast<size_t>(property.dataOffset) + words > data.size())
            continue;
        const uint32_t* value = data.data() + property.dataOffset;
        if (property.textureDimension != 0)
        {
            // A texture entry carries one word, the texture id, and has to match a sampler of the
            // layout in both name and dimension.
            const GpuProgramParameters::TextureParameter* texture =
                layout.FindTextureParam(property.name, property.textureDimension);
            if (texture != nullptr)
                ApplyPerDrawTexture(*this, texture->index, texture->samplerUnit, texture->dimension,
                                    static_cast<TextureID>(value[0]));
            continue;
        }
        int cbIndex = -1;
        const GpuProgramParameters::ValueParameter* param = layout.FindParam(property.name, cbIndex);
        if (param == nullptr || cbIndex != -1 || param->rowCount != property.rowCount)
            continue;
        // Sixteen floats cover the largest case, since texture entries have already left the loop
        // body and words is now 16 or 4. The copy keeps the bits of the 32-bit words and does not
        // convert them as integers.
        float floats[16];
        std::memcpy(floats, value, words * sizeof(float));
        if (property.rowCount == 4)
            ApplyPerDrawMatrix(param->index, floats);
        else if (property.rowCount == 1)
            ApplyPerDrawVector(cache, param->type != 0, param->index, floats, param->colCount);
    }
}

// Sends the built-in matrices the program declares; a negative gpuIndex marks a slot it does not
// use. PrepareDraw calls this between ResetBindings and Upload, so that values written into blocks
// reach GL in the same draw.
void GfxDeviceGLES20::SendPerDrawMatrices(const GpuProgramParameters& slots, UniformCache& cache)
{
    const GLDispatchTable& gl = GetGL();
    DeviceStateGLES20& s = m_State;
    const Matrix4x4f& worldView = s.worldViewMatrix;
    // In normalization mode 1 a single factor rescales the whole upper 3x3 of the matrices used
    // for normals and of the inverse world matrix; in other modes the factor of 1 leaves them
    // unchanged.
    const float uniformScale = s.normalizationMode == 1 ? inverseScale[3] : 1.0f;
    // A built-in in a uniform block (its location is the byte offset in the block) is written into the block's
    // CPU copy; a block the program does not list gets nothing.
    auto sendToBlock = [&](const GpuProgramParameters::BuiltinSlot& builtin, const float* values, int bytes)
    {
        if (builtin.cbName == -1 || m_ConstantBuffers == nullptr)
            return false;
        for (const GpuProgramParameters::ConstantBuffer& block : slots.GetConstantBuffers())
        {
            if (block.name != builtin.cbName)
                continue;
            const int index = m_ConstantBuffers->FindIndex(block.name, block.size, block.bindIndex);
            if (index >= 0)
                m_ConstantBuffers->SetValue(index, builtin.gpuIndex, values, bytes);
            break;
        }
        // True even when no block matched. The slot's gpuIndex is a byte offset here, and a caller
        // that went on to pass it to glUniform as a location could overwrite an unrelated uniform.
        return true;
    };
    auto send = [&](int slot, const Matrix4x4f& m)
    {
        const GpuProgramParameters::BuiltinSlot& builtin = slots.GetBuiltinSlot(slot);
        if (builtin.gpuIndex < 0 || sendToBlock(builtin, m.GetPtr(), 64))
            return;
        gl.glUniformMatrix4fv(builtin.gpuIndex, 1, GL_FALSE, m.GetPtr());
    };
    // The send lambda repeats this test, but asking first saves the multiplication or inversion
    // for a matrix the program does not use.
    auto wanted = [&](int slot) { return slots.GetBuiltinSlot(slot).gpuIndex >= 0; };

    if (wanted(kShaderInstanceMatMVP))
        send(kShaderInstanceMatMVP, s.projectionMatrix * worldView);
    send(kShaderInstanceMatMV, worldView);
    if (wanted(kShaderInstanceMatTransMV))
    {
        Matrix4x4f transposed;
        TransposeMatrix4x4(worldView, transposed);
        send(kShaderInstanceMatTransMV, transposed);
    }
    if (wanted(kShaderInstanceMatInvTransMV))
    {
        Matrix4x4f inverse;
        InvertAffineMatrix4x4(worldView, inverse);
        ScaleUpper3x3(inverse, uniformScale);
        Matrix4x4f transposed;
        TransposeMatrix4x4(inverse, transposed);
        send(kShaderInstanceMatInvTransMV, transposed);
    }
    send(kShaderInstanceMatM, s.worldMatrix);
    if (wanted(kShaderInstanceMatInvM))
    {
        Matrix4x4f inverse;
        InvertAffineMatrix4x4(s.worldMatrix, inverse);
        ScaleUpper3x3(inverse, uniformScale);
        send(kShaderInstanceMatInvM, inverse);
    }
    if (wanted(kShaderInstanceMatNormalMatrix))
    {
        // Takes the first three entries of each of the first three columns, skipping indices 3 and
        // 7, so the nine floats lie column by column as glUniformMatrix3fv expects with transpose
        // off.
        const float normal[9] = {
            worldView[0] * uniformScale, worldView[1] * uniformScale, worldView[2] * uniformScale,
            worldView[4] * uniformScale, worldView[5] * uniformScale, worldView[6] * uniformScale,
            worldView[8] * uniformScale, worldView[9] * uniformScale, worldView[10] * uniformScale};
        const GpuProgramParameters::BuiltinSlot& builtin = slots.GetBuiltinSlot(kShaderInstanceMatNormalMatrix);
        if (!sendToBlock(builtin, normal, static_cast<int>(sizeof(normal))))
            gl.glUniformMatrix3fv(builtin.gpuIndex, 1, GL_FALSE, normal);
    }
    const GpuProgramParameters::BuiltinSlot& scale = slots.GetBuiltinSlot(kShaderInstanceVecScale);
    // The range test keeps the read within four floats of inverseScale, however many components
    // the layout reports.
    if (scale.gpuIndex >= 0 && scale.colCount >= 1 && scale.colCount <= 4)
        cache.Set(false, scale.gpuIndex, inverseScale, scale.colCount);

    // A unit at or beyond activeUnitCount still gets the identity if the program declares its
    // slot, so no matrix from an earlier draw lingers there.
    for (int i = 0; i < kFixedFunctionMaxUnits; ++i)
    {
        const int slot = kShaderInstanceMatTexture0 + i;
        if (!wanted(slot))
            continue;
        Matrix4x4f m; // identity
        if (i < s.activeUnitCount)
        {
            const TextureUnitStateGLES20& unit = s.textureUnits[i];
            const Matrix4x4f texture(unit.textureMatrix);
            switch (unit.texGenMode)
            {
            case 0:
            case 2:
                if (unit.matrixIsIdentity == 0)
                    m = texture;
                break;
            case 1:
            {
                // Turns a normal into a lookup in the 0 to 1 range. Dividing by the column length
                // removes the object's scale, then x and y are halved and shifted: with length 2,
                // half is 0.25, so a normal of (1, 0, 0) that lands on eye x 2 gives 2 * 0.25 +
                // 0.5 = 1, and its opposite gives 0. A zero length gives half 0 and avoids the
                // division.
                Matrix4x4f rotation = worldView;
                ClearTranslation(rotation);
                const float length = ColumnLength(worldView, 0);
                const float half = length > 0.0f ? 0.5f / length : 0.0f;
                Matrix4x4f bias;
                bias.Get(0, 0) = half;
                bias.Get(1, 1) = half;
                bias.Get(2, 2) = 0.0f;
                bias.Get(0, 3) = 0.5f;
                bias.Get(1, 3) = 0.5f;
                m = texture * (bias * rotation);
                break;
            }
            case 3:
                // The translation stays in, unlike in mode 1, so the texture matrix receives a
                // full eye-space position.
                m = texture * worldView;
                break;
            case 4:
            case 5:
            {
                // Leaves the world-view rotation without translation, for use on directions. The
                // scale is measured on the world matrix alone, which relies on the view matrix
                // adding none, and the unit's texture matrix is not applied.
                m = worldView;
                const float length = ColumnLength(s.worldMatrix, 0);
                const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 4; ++r)
                        m.Get(r, c) *= inverse;
                ClearTranslation(m);
                break;
            }
            default:
                // The error does not stop the draw: m is still the identity and is sent below.
                ErrorString(FormatString("Unknown TexGen mode %d", unit.texGenMode).c_str());
                break;
            }
        }
        send(slot, m);
    }
}
