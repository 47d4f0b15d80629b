/*
 * Maps shader property names to integers and back, and answers property look-ups from the device's
 * built-in values. A name is tried against the built-in vectors, matrices and texture environments
 * before it gets an ordinary number, and the look-ups later split that integer into kind and index
 * again. Installed hooks take over the name registry, and a replacement object can take over the
 * look-ups. The name of the shader being loaded is kept here too.
 */
#include "Runtime/GfxDevice/ShaderSystemStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"

#include <cstring>

namespace
{
const SeamDeclaration kPropertySheetLookupStandInSeam("SetPropertySheetLookupStandIn", "GfxDevice");
const SeamDeclaration kPropertyNameRegistrySeam("FastPropertyNameStandIn::SetRegistryHooks", "GfxDevice");
const SeamDeclaration kLoadingShaderNameSeam("LoadingShaderNameStandIn", "GfxDevice");
} // namespace

// ---- Property names ----------------------------------------------------------------------------------------

namespace
{
// Property names are registered and read on the main thread only (shader loading, material set-up).
struct OrdinaryNames
{
    // The two containers mirror each other: texts[i] is the name that indices maps to i. They must
    // be filled and cleared together.
    core::vector<core::string, kMemShader> texts;
    core::map<core::string, int, std::less<>, kMemShader> indices;
};

OrdinaryNames& GetOrdinaryNames()
{
    static OrdinaryNames names;
    return names;
}

// Only the pointer is kept, so the hooks object must outlive its use here. Null selects the tables
// in this file.
const FastPropertyNameStandIn::RegistryHooks* s_RegistryHooks = nullptr;
} // namespace

void FastPropertyNameStandIn::SetRegistryHooks(const RegistryHooks* hooks)
{
    s_RegistryHooks = hooks;
}

int FastPropertyNameStandIn::Init(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    if (s_RegistryHooks != nullptr)
        return s_RegistryHooks->init(name);
    // The built-in names must be set up before the searches below; repeated calls do nothing once
    // they are.
    StartUp();

    int builtin = 0;
    // A built-in result combines the bits of its kind with its index in that kind's table, which
    // lets GetName and the look-ups tell it from an ordinary number.
    if (FindBuiltinVector(name, builtin))
        return static_cast<int>(kShaderPropBuiltinVector | static_cast<uint32_t>(builtin));
    if (FindBuiltinMatrix(name, builtin))
        return static_cast<int>(kShaderPropBuiltinMatrix | static_cast<uint32_t>(builtin));
    if (FindBuiltinTexEnv(name, builtin))
        return static_cast<int>(kShaderPropBuiltinTexEnv | static_cast<uint32_t>(builtin));

    OrdinaryNames& names = GetOrdinaryNames();
    core::string text(name);
    auto it = names.indices.find(text);
    if (it != names.indices.end())
        return it->second;
    // The size before the append is the new entry's position: with two names stored, the third
    // gets 2. A name seen before returned its old number above, so no name is stored twice.
    const int index = static_cast<int>(names.texts.size());
    names.texts.push_back(text);
    names.indices.emplace(std::move(text), index);
    return index;
}

const char* FastPropertyNameStandIn::GetName(int index)
{
    if (index == -1)
        return nullptr;
    if (s_RegistryHooks != nullptr)
        return s_RegistryHooks->getName(index);
    // Built-in numbers are sorted out first, since the range check further down applies to
    // ordinary ones only.
    if (IsBuiltin(index))
    {
        const int builtin = BuiltinIndex(index);
        switch (BuiltinKind(index))
        {
        case kShaderPropBuiltinVector:
            return GetBuiltinVectorName(builtin);
        case kShaderPropBuiltinMatrix:
            return GetBuiltinMatrixName(builtin);
        default:
            return GetBuiltinTexEnvName(builtin);
        }
    }
    const OrdinaryNames& names = GetOrdinaryNames();
    if (index < 0 || static_cast<size_t>(index) >= names.texts.size())
        return nullptr;
    // The text stays owned by the table, so the pointer must not be used after Cleanup.
    return names.texts[static_cast<size_t>(index)].c_str();
}

void FastPropertyNameStandIn::StartUp()
{
    if (!AreBuiltinParamNamesInitialized())
        InitBuiltinParamNames();
}

void FastPropertyNameStandIn::Cleanup()
{
    if (s_RegistryHooks != nullptr)
    {
        s_RegistryHooks->cleanup();
        return;
    }
    // Ordinary numbers start again from 0 after this, so an index kept from before may come to
    // stand for a different name. With hooks installed these tables are left as they are.
    OrdinaryNames& names = GetOrdinaryNames();
    names.texts.clear();
    names.indices.clear();
    CleanupBuiltinParamNames();
}

// ---- Property sheet look-ups -------------------------------------------------------------------------------

namespace
{
// Null until a device exists; the look-ups then give zeros with the default source.
const BuiltinShaderParamValues* CurrentBuiltinValues()
{
    return IsGfxDeviceCreated() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}

PropertySheetLookupStandIn s_DefaultLookup;
PropertySheetLookupStandIn* s_Lookup = &s_DefaultLookup;
} // namespace

float PropertySheetLookupStandIn::GetFloat(const PropertySheet* sheet, int name, int& outSource)
{
    // Takes the first component of the vector look-up, so a built-in matrix name yields its
    // element 0.
    return GetVector(sheet, name, outSource).x;
}

Vector4f PropertySheetLookupStandIn::GetVector(const PropertySheet*, int name, int& outSource)
{
    const BuiltinShaderParamValues* values = CurrentBuiltinValues();
    if (values != nullptr && FastPropertyNameStandIn::IsBuiltin(name))
    {
        const int index = FastPropertyNameStandIn::BuiltinIndex(name);
        // An index beyond the table is not read; it falls through to the zero default.
        if (FastPropertyNameStandIn::BuiltinKind(name) == kShaderPropBuiltinVector && index < kShaderVecCount)
        {
            outSource = kPropertySourceBuiltinVector;
            return values->GetVectorParam(index);
        }
        if (FastPropertyNameStandIn::BuiltinKind(name) == kShaderPropBuiltinMatrix && index < kShaderMatCount)
        {
            const Matrix4x4f& m = values->GetMatrixParam(index);
            outSource = kPropertySourceBuiltinMatrix;
            return Vector4f(m[0], m[1], m[2], m[3]);
        }
    }
    outSource = kPropertySourceDefault;
    return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

void PropertySheetLookupStandIn::GetValues(const PropertySheet* sheet, int name, int count, float* out, int& outSource)
{
    // Clearing first gives the elements that no source fills a defined value: asking for 6 floats
    // of a vector writes 4 and leaves 2 at zero.
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(count));
    const BuiltinShaderParamValues* values = CurrentBuiltinValues();
    // Matrices are handled here because GetVector would deliver only their first four elements.
    // The copy stops at 16, so a count of 20 leaves the last 4 at zero.
    if (values != nullptr && FastPropertyNameStandIn::BuiltinKind(name) == kShaderPropBuiltinMatrix && name != -1 &&
        FastPropertyNameStandIn::BuiltinIndex(name) < kShaderMatCount)
    {
        const Matrix4x4f& m = values->GetMatrixParam(FastPropertyNameStandIn::BuiltinIndex(name));
        std::memcpy(out, &m[0], sizeof(float) * static_cast<size_t>(count < 16 ? count : 16));
        outSource = kPropertySourceBuiltinMatrix;
        return;
    }
    const Vector4f v = GetVector(sheet, name, outSource);
    const float four[4] = {v.x, v.y, v.z, v.w};
    for (int i = 0; i < count && i < 4; ++i)
        out[i] = four[i];
}

bool PropertySheetLookupStandIn::GetTexEnvBinding(const PropertySheet*, int, int dimension, TexEnvBinding& out)
{
    // Texture environments, the built-in ones included, live with the shader system.
    out = TexEnvBinding();
    // The record is filled in although the result is false: texture 0, the requested dimension, no
    // generation mode, identity matrix. Dimension 2 gives flags 0x102.
    out.SetFlags(dimension, 0, true);
    return false;
}

int32_t PropertySheetLookupStandIn::GetBuffer(const PropertySheet*, int)
{
    return 0;
}

PropertySheetLookupStandIn& GetPropertySheetLookupStandIn()
{
    return *s_Lookup;
}

void SetPropertySheetLookupStandIn(PropertySheetLookupStandIn* lookup)
{
    // Null brings back the default object, so s_Lookup is never null. The replacement is not owned
    // and must stay alive while installed.
    s_Lookup = lookup != nullptr ? lookup : &s_DefaultLookup;
}

namespace
{
core::string& LoadingShaderName()
{
    static core::string name;
    return name;
}
} // namespace

const char* LoadingShaderNameStandIn::Get()
{
    return LoadingShaderName().c_str();
}

void LoadingShaderNameStandIn::Set(const char* name)
{
    // Get returns a pointer into this string, so a caller must not hold on to it across a Set.
    LoadingShaderName() = name != nullptr ? name : "";
}
