/*
 * Resolves a property index to the address of its value by trying each store in turn, and owns the
 * global sheet, the per-dimension default environments and the built-in environments those
 * searches end in. Numeric built-in names go straight to the device's slots and never consult a
 * sheet, while textures may move on to other stores when a candidate has nothing bound. GetValues
 * and GetTexEnvBinding are built on GetMatrix and GetTexEnv and copy the result out for the
 * device. The globals must be created before the global sheet and default environments can take
 * part; until then those steps are skipped or give null.
 */
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"

#include <climits>
#include <cstring>

namespace Lumaquill
{
namespace
{
PropertySheet* s_GlobalSheet = nullptr;
TexEnv* s_DefaultTexEnvs = nullptr; // kTexDimCount entries
int32_t s_GlobalMaximumLOD = INT_MAX;

// The fallbacks have static storage because lookups return addresses, which must outlive the call.
const float kZeroVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const float kZeroFloat = 0.0f;
const int32_t kNoBuffer = 0;
const Matrix4x4f kIdentity;

// The built-in texture environments ("white" ... "zorva_RandomRotation16"): the one record of each; the
// built-in textures bind into them at start-up.
TexEnv s_BuiltinTexEnvs[kShaderTexEnvCount];

bool IsBuiltinOfKind(FastPropertyName name, uint32_t kind)
{
    return name.index != -1 && FastPropertyName::Kind(name.index) == kind;
}

// An environment without a texture ID fails even if its dimension fits, which is what lets
// GetTexEnv go on to the next candidate. kTexDimAny accepts whichever dimension is bound.
bool Qualifies(const TexEnv* env, int dimension)
{
    return env != nullptr && env->GetTextureID() != 0 &&
           (dimension == kTexDimAny || env->GetBoundDimension() == dimension);
}

const float* FindMatrixValues(const PropertySheet* sheet, FastPropertyName name, int wanted, int& outCount)
{
    if (sheet == nullptr)
        return nullptr;
    int count = 0;
    const float* values = sheet->GetFloatArray(name, count);
    // Up to 16 wanted floats, a shorter array counts as absent, so the search goes on: 12 stored
    // for 16 wanted is refused. Above 16, a partial array is accepted: 20 stored for 32 wanted
    // gives a count of 20.
    if (values == nullptr || !(wanted > 16 || count >= wanted))
        return nullptr;
    outCount = count < wanted ? count : wanted;
    return values;
}
} // namespace

BuiltinShaderParamValues& GetShaderBuiltinValues()
{
    // Used only while no device exists. Creating a device switches to another store, so slot
    // addresses taken earlier do not follow.
    static BuiltinShaderParamValues s_NoDeviceValues;
    return IsGfxDeviceCreated() ? GetGfxDevice().GetBuiltinParamValues() : s_NoDeviceValues;
}

float* GetBuiltinVectorSlot(int index)
{
    // The slot is handed out as four consecutive floats starting at x. The index is not checked
    // here; GetFloat and GetVector compare it with kShaderVecCount first.
    return &GetShaderBuiltinValues().GetWritableVectorParam(index).x;
}

float* GetBuiltinMatrixSlot(int index)
{
    return GetShaderBuiltinValues().GetWritableMatrixParam(index).GetPtr();
}

TexEnv* GetBuiltinTexEnv(int index)
{
    return index >= 0 && index < kShaderTexEnvCount ? &s_BuiltinTexEnvs[index] : nullptr;
}

PropertySheet* GetGlobalPropertySheet()
{
    return s_GlobalSheet;
}

TexEnv* GetDefaultTexEnv(int dimension)
{
    if (s_DefaultTexEnvs == nullptr || dimension < 0 || dimension >= kTexDimCount)
        return nullptr;
    return &s_DefaultTexEnvs[dimension];
}

int32_t GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int32_t lod)
{
    s_GlobalMaximumLOD = lod;
}

// ---- Lookups ----------------------------------------------------------------------------------------------

FloatLookup ShaderPropertyLookup::GetFloat(const PropertySheet* sheet, FastPropertyName name)
{
    if (name.index == -1)
        return {&kZeroFloat, kPropertySourceNoProperty};
    if (FastPropertyName::IsBuiltin(name.index))
    {
        if (FastPropertyName::BuiltinIndex(name.index) >= kShaderVecCount)
            return {&kZeroFloat, kPropertySourceDefault};
        // There is no separate table of built-in floats: a built-in read as a float yields the x
        // component of its vector slot.
        return {GetBuiltinVectorSlot(FastPropertyName::BuiltinIndex(name.index)), kPropertySourceBuiltin};
    }
    if (sheet != nullptr)
        if (const float* value = sheet->FindFloat(name))
            return {value, kPropertySourceSheet};
    if (s_GlobalSheet != nullptr)
        if (const float* value = s_GlobalSheet->FindFloat(name))
            return {value, kPropertySourceGlobalSheet};
    return {&kZeroFloat, kPropertySourceDefault};
}

VectorLookup ShaderPropertyLookup::GetVector(const PropertySheet* sheet, FastPropertyName name)
{
    if (name.index == -1)
        return {kZeroVector, kPropertySourceNoProperty};
    if (FastPropertyName::IsBuiltin(name.index))
    {
        if (FastPropertyName::BuiltinIndex(name.index) >= kShaderVecCount)
            return {kZeroVector, kPropertySourceDefault};
        return {GetBuiltinVectorSlot(FastPropertyName::BuiltinIndex(name.index)), kPropertySourceBuiltin};
    }
    if (sheet != nullptr)
        if (const Vector4f* value = sheet->FindVector(name))
            return {&value->x, kPropertySourceSheet};
    if (s_GlobalSheet != nullptr)
        if (const Vector4f* value = s_GlobalSheet->FindVector(name))
            return {&value->x, kPropertySourceGlobalSheet};
    return {kZeroVector, kPropertySourceDefault};
}

MatrixLookup ShaderPropertyLookup::GetMatrix(const PropertySheet* sheet, FastPropertyName name, int wantedCount)
{
    // The identity fallback has only 16 floats, so the count reported with it must not exceed 16
    // even when more are wanted.
    const int m = wantedCount <= 16 ? wantedCount : 16;
    if (name.index == -1)
        return {kIdentity.GetPtr(), m, kPropertySourceNoProperty};
    if (FastPropertyName::IsBuiltin(name.index))
    {
        // Only matrix names have a matrix slot; any other built-in would address past the matrix table.
        if (FastPropertyName::Kind(name.index) != kBuiltinMatrixKind ||
            FastPropertyName::BuiltinIndex(name.index) >= kShaderMatCount)
            return {kIdentity.GetPtr(), m, kPropertySourceDefault};
        return {GetBuiltinMatrixSlot(FastPropertyName::BuiltinIndex(name.index)), m, kPropertySourceBuiltin};
    }
    int count = 0;
    // A sheet array refused as too short does not end the search; the global sheet may still hold
    // a long enough one under the same name.
    if (const float* values = FindMatrixValues(sheet, name, wantedCount, count))
        return {values, count, kPropertySourceSheet};
    if (const float* values = FindMatrixValues(s_GlobalSheet, name, wantedCount, count))
        return {values, count, kPropertySourceGlobalSheet};
    return {kIdentity.GetPtr(), m, kPropertySourceDefault};
}

BufferLookup ShaderPropertyLookup::GetBuffer(const PropertySheet* sheet, FastPropertyName name)
{
    if (name.index == -1)
        return {&kNoBuffer, kPropertySourceNoProperty};
    // No built-in buffers: an index with kind bits is looked up like an ordinary one.
    if (sheet != nullptr)
        if (const int32_t* value = sheet->FindBuffer(name))
            return {value, kPropertySourceSheet};
    if (s_GlobalSheet != nullptr)
        if (const int32_t* value = s_GlobalSheet->FindBuffer(name))
            return {value, kPropertySourceGlobalSheet};
    return {&kNoBuffer, kPropertySourceDefault};
}

TexEnvLookup ShaderPropertyLookup::GetTexEnv(const PropertySheet* sheet, FastPropertyName name, int dimension)
{
    // A built-in environment with no texture, or with another dimension, does not end the search:
    // the same name is then tried in the sheets below.
    if (IsBuiltinOfKind(name, kBuiltinTextureKind))
    {
        TexEnv* builtin = GetBuiltinTexEnv(FastPropertyName::BuiltinIndex(name.index));
        if (Qualifies(builtin, dimension))
            return {builtin, kPropertySourceBuiltin};
    }
    if (sheet != nullptr)
    {
        if (TexEnv* env = sheet->LookupTexEnv(name))
        {
            if (Qualifies(env, dimension))
                return {env, kPropertySourceSheet};
            // Nothing bound: the environment's default texture name stands in.
            const FastPropertyName fallback(env->GetDefaultTextureName());
            // An ordinary default name is looked up in the global sheet, a built-in one in the
            // built-in table. An index of -1 is sent down the ordinary path so that it is never
            // used as a table index.
            if (!FastPropertyName::IsBuiltin(fallback.index) || fallback.index == -1)
            {
                TexEnv* global = s_GlobalSheet != nullptr ? s_GlobalSheet->LookupTexEnv(fallback) : nullptr;
                if (Qualifies(global, dimension))
                    return {global, kPropertySourceGlobalSheet};
            }
            else if (IsBuiltinOfKind(fallback, kBuiltinTextureKind))
            {
                TexEnv* builtin = GetBuiltinTexEnv(FastPropertyName::BuiltinIndex(fallback.index));
                if (Qualifies(builtin, dimension))
                    return {builtin, kPropertySourceBuiltin};
            }
        }
    }
    // Reached when the sheet has no such property, or when neither its environment nor that
    // environment's default name qualified. This search uses the requested name again, not the
    // fallback name.
    if (s_GlobalSheet != nullptr)
    {
        TexEnv* global = s_GlobalSheet->LookupTexEnv(name);
        if (Qualifies(global, dimension))
            return {global, kPropertySourceGlobalSheet};
    }
    // The last resort is returned without the Qualifies test, so it may have no texture ID, and it
    // is null before the globals exist. A dimension outside the table, such as -1, takes the
    // kTexDimAny entry.
    return {GetDefaultTexEnv(dimension >= 0 && dimension < kTexDimCount ? dimension : kTexDimAny),
            kPropertySourceDefault};
}

TextureKind ShaderPropertyLookup::GetTextureKind(const PropertySheet* sheet, FastPropertyName name)
{
    // Unlike GetTexEnv, this takes the first environment found even if no texture is bound to it,
    // and it does not follow default texture names. A built-in name that is not a texture leaves
    // env null and reports -1 for both fields.
    const TexEnv* env = nullptr;
    if (name.index != -1 && FastPropertyName::IsBuiltin(name.index))
    {
        if (IsBuiltinOfKind(name, kBuiltinTextureKind))
            env = GetBuiltinTexEnv(FastPropertyName::BuiltinIndex(name.index));
    }
    else
    {
        if (sheet != nullptr)
            env = sheet->LookupTexEnv(name);
        if (env == nullptr && s_GlobalSheet != nullptr)
            env = s_GlobalSheet->LookupTexEnv(name);
    }
    if (env == nullptr)
        return {-1, -1};
    return {env->GetBoundDimension(), env->GetTexGenMode()};
}

PropertySource ShaderPropertyLookup::GetValues(const PropertySheet* sheet, FastPropertyName name, int count, float* out)
{
    // Cleared first, so floats beyond the copied part are zero: 20 stored for a count of 32 leaves
    // 12 zeros. With nothing found, a count of 20 gives the 16 identity floats and 4 zeros. The
    // clamp keeps a negative count from becoming a huge size_t.
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(count > 0 ? count : 0));
    const MatrixLookup r = GetMatrix(sheet, name, count);
    const int copied = r.count < count ? r.count : count;
    if (copied > 0)
        std::memcpy(out, r.values, sizeof(float) * static_cast<size_t>(copied));
    return r.source;
}

bool ShaderPropertyLookup::GetTexEnvBinding(const PropertySheet* sheet, FastPropertyName name, int dimension,
                                            TexEnvBinding& out, int32_t matrixOverride)
{
    const TexEnvLookup r = GetTexEnv(sheet, name, dimension);
    // Happens only when GetTexEnv ended at the default environments and these do not exist. The
    // record is still filled in, with the requested dimension and an identity matrix flag.
    if (r.texEnv == nullptr)
    {
        out = TexEnvBinding();
        out.SetFlags(dimension, 0, true);
        return false;
    }
    // This may fill in the default texture ID of a dimension, so even an environment that did not
    // qualify in GetTexEnv can produce a nonzero ID and a true result.
    r.texEnv->PrepareForDevice(0, matrixOverride, sheet, out);
    return out.textureID != 0;
}

// ---- The globals of the shader language --------------------------------------------------------------------

void CreateShaderPropertyGlobals()
{
    // The pointers are overwritten without releasing old objects, so a second call needs
    // DestroyShaderPropertyGlobals in between; Initialize ensures this with its flag. The LOD
    // limit also returns to INT_MAX on each start.
    s_GlobalMaximumLOD = INT_MAX;
    s_GlobalSheet = new PropertySheet();
    s_DefaultTexEnvs = new TexEnv[kTexDimCount];
    // Each entry's bound and declared dimension equal its index, so a default picked by dimension
    // also describes itself as that dimension when it is prepared for the device.
    for (int d = 0; d < kTexDimCount; ++d)
    {
        s_DefaultTexEnvs[d].SetBoundDimension(d);
        s_DefaultTexEnvs[d].SetDeclaredDimension(d);
    }
}

void DestroyShaderPropertyGlobals()
{
    if (s_GlobalSheet != nullptr)
    {
        // The sheet is reference counted, so this gives up one reference instead of deleting it;
        // another holder may keep it alive.
        s_GlobalSheet->Release();
        s_GlobalSheet = nullptr;
    }
    delete[] s_DefaultTexEnvs;
    s_DefaultTexEnvs = nullptr;
}
} // namespace Lumaquill
