/*
 * Answers the graphics device's questions about property names and values out of the shader
 * system. Installing hands the device one table of function pointers and one lookup object; from
 * then on names are registered through FastPropertyName and sheet reads run through
 * ShaderPropertyLookup. Both sides share one index space, so an index from the device is wrapped
 * in a FastPropertyName without conversion. Only the source of a value is translated, to the
 * device's own constants.
 */
#include "Runtime/Graphics/Shaders/DeviceShaderBridge.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/ShaderSystemStandIns.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <cstring>

namespace Lumaquill
{
namespace
{
// The device passes sheets as its own opaque PropertySheet pointer; every sheet it is handed is ours.
const PropertySheet* AsSheet(const ::PropertySheet* sheet)
{
    return reinterpret_cast<const PropertySheet*>(sheet);
}

// The lookup has a single built-in source where the device tells vectors from matrices, so the
// kind bits of the name decide: 0x80000005 gives the matrix source, 0x40000005 the vector source.
int DeviceSource(PropertySource source, int name)
{
    switch (source)
    {
    case kPropertySourceSheet:
        return ::kPropertySourceSheet;
    case kPropertySourceGlobalSheet:
        return ::kPropertySourceGlobal;
    case kPropertySourceBuiltin:
        return FastPropertyName::Kind(name) == kBuiltinMatrixKind ? ::kPropertySourceBuiltinMatrix
                                                                  : ::kPropertySourceBuiltinVector;
    default:
        return ::kPropertySourceDefault;
    }
}

class BridgeLookup : public PropertySheetLookupStandIn
{
  public:
    float GetFloat(const ::PropertySheet* sheet, int name, int& outSource) override
    {
        // The result holds a pointer that is read without a check, so the lookup has to point at a
        // value for a name no sheet sets as well.
        const FloatLookup r = ShaderPropertyLookup::GetFloat(AsSheet(sheet), FastPropertyName(name));
        outSource = DeviceSource(r.source, name);
        return *r.value;
    }
    Vector4f GetVector(const ::PropertySheet* sheet, int name, int& outSource) override
    {
        const VectorLookup r = ShaderPropertyLookup::GetVector(AsSheet(sheet), FastPropertyName(name));
        outSource = DeviceSource(r.source, name);
        return Vector4f(r.values);
    }
    void GetValues(const ::PropertySheet* sheet, int name, int count, float* out, int& outSource) override
    {
        // Cleared first because the lookup can hold fewer floats than asked for: with count 16 and
        // 4 found, the last 12 stay zero. The count must not be negative.
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(count));
        const MatrixLookup r = ShaderPropertyLookup::GetMatrix(AsSheet(sheet), FastPropertyName(name), count);
        const int copied = r.count < count ? r.count : count;
        if (copied > 0)
            std::memcpy(out, r.values, sizeof(float) * static_cast<size_t>(copied));
        outSource = DeviceSource(r.source, name);
    }
    bool GetTexEnvBinding(const ::PropertySheet* sheet, int name, int dimension, TexEnvBinding& out) override
    {
        const TexEnvLookup r = ShaderPropertyLookup::GetTexEnv(AsSheet(sheet), FastPropertyName(name), dimension);
        if (r.texEnv == nullptr)
        {
            // Resetting drops whatever an earlier call left in the binding; the requested
            // dimension is still passed on.
            out = TexEnvBinding();
            out.SetFlags(dimension, 0, true);
            return false;
        }
        r.texEnv->PrepareForDevice(0, -1, AsSheet(sheet), out);
        // An entry can exist without a texture; its ID is then 0 and the answer is false, although
        // the binding was filled.
        return out.textureID != 0;
    }
    int32_t GetBuffer(const ::PropertySheet* sheet, int name) override
    {
        return *ShaderPropertyLookup::GetBuffer(AsSheet(sheet), FastPropertyName(name)).value;
    }
};

BridgeLookup s_Lookup;

int RegistryInit(const char* name)
{
    return FastPropertyName::Make(name).index;
}

const char* RegistryName(int index)
{
    const char* text = FastPropertyName::TextOf(index);
    // The device expects null for an index that names nothing.
    return std::strcmp(text, "<noninit>") == 0 ? nullptr : text;
}

void RegistryCleanup()
{
    FastPropertyName::CleanupRegistry();
}

// The device is given the address of this table, so it must outlive the installation.
const FastPropertyNameStandIn::RegistryHooks kRegistryHooks = {&RegistryInit, &RegistryName, &RegistryCleanup};
} // namespace

void InstallDeviceShaderBridge()
{
    FastPropertyNameStandIn::SetRegistryHooks(&kRegistryHooks);
    SetPropertySheetLookupStandIn(&s_Lookup);
    MarkSeamFilledByProduction("FastPropertyNameStandIn::SetRegistryHooks");
    MarkSeamFilledByProduction("SetPropertySheetLookupStandIn");
}

void RemoveDeviceShaderBridge()
{
    // Takes the hooks out in the reverse order of their installation.
    SetPropertySheetLookupStandIn(nullptr);
    FastPropertyNameStandIn::SetRegistryHooks(nullptr);
}
} // namespace Lumaquill
