/*
 * Holds the render state of one pass as literal-or-property values, resolves them against a
 * property sheet and sends the result to the device. Device state objects are built on demand and
 * cached by key, and program variants are chosen by the global keyword set and remembered. Apply
 * brings these together: fog first, then programs, material colours, and the blend, depth, raster
 * and stencil states. CollectPropertyReferences decides whether Apply derives the cache key from
 * property values, so it has to run again when the values change. The scene fog mode and the
 * stencil switch are shared by all passes.
 */
#include "Runtime/Graphics/Lumaquill/PassState.h"

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/GpuProgramGL.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

namespace Lumaquill
{
namespace
{
// Used by Apply for passes whose own fogMode is -1.
int s_SceneFogMode = 0;
// While this is false, Apply leaves the device's stencil state as it was.
bool s_PassStencilAllowed = true;

constexpr int kGlslProgramKind = 6;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The cast truncates toward zero, so 2.9 becomes 2. A property can hold any number, which is why
// callers clamp the result where it selects a mode.
int ResolveInt(const GfxFloatValue& value, const PropertySheet* sheet)
{
    return static_cast<int>(PassState::Resolve(value, sheet));
}

// True only if neither the whole colour nor one of its components names a property.
// CacheLiteralValues relies on this when it resolves such colours without a sheet.
bool IsLiteralColor(const GfxColorValue& c)
{
    return c.propertyIndex == -1 && c.components[0].propertyIndex == -1 && c.components[1].propertyIndex == -1 &&
           c.components[2].propertyIndex == -1 && c.components[3].propertyIndex == -1;
}

// Exact comparison works because the defaults tested are small whole numbers, which a float holds
// exactly. A property reference does not count as literal, whatever its current value.
bool IsLiteral(const GfxFloatValue& value, float literal)
{
    return value.propertyIndex == -1 && value.value == literal;
}

// Looks for the values that the constructor leaves in a group: comparison 8 and the three
// operations 0. A group that was explicitly given these same literals also counts as unset.
bool IsUnsetStencilFace(const GfxFloatValue face[4])
{
    return IsLiteral(face[kStencilComparison], 8.0f) && IsLiteral(face[kStencilPass], 0.0f) &&
           IsLiteral(face[kStencilFail], 0.0f) && IsLiteral(face[kStencilDepthFail], 0.0f);
}

void InitColor(GfxColorValue& c, float r, float g, float b, float a)
{
    c.components[0].value = r;
    c.components[1].value = g;
    c.components[2].value = b;
    c.components[3].value = a;
}

bool IsBlendColorSourceFactor(int f)
{
    return f == kBlendSrcColor || f == kBlendOneMinusSrcColor;
}
bool IsBlendColorDestinationFactor(int f)
{
    return f == kBlendDstColor || f == kBlendOneMinusDstColor;
}

// Only the colour operation is passed with logical set, so an alpha operation of 5 or more is
// accepted without the logic-op capability.
bool OperationSupported(int op, const GfxCapabilities& caps, bool logical)
{
    if (op == kBlendOpSub || op == kBlendOpRevSub)
        return caps.hasBlendSubtract;
    if (op == kBlendOpMin || op == kBlendOpMax)
        return caps.hasBlendMinMax;
    if (logical && op >= 5)
        return caps.hasBlendLogicOps;
    return true;
}
} // namespace

int GetSceneFogMode()
{
    return s_SceneFogMode;
}
void SetSceneFogMode(int mode)
{
    s_SceneFogMode = mode;
}
bool ArePassStencilStatesAllowed()
{
    return s_PassStencilAllowed;
}
void SetPassStencilStatesAllowed(bool allowed)
{
    s_PassStencilAllowed = allowed;
}

// The literal path does not touch the sheet, so null will do there. For a property the lookup
// result is dereferenced at once, so it must yield a value.
float PassState::Resolve(const GfxFloatValue& value, const PropertySheet* sheet)
{
    if (value.propertyIndex == -1)
        return value.value;
    return *ShaderPropertyLookup::GetFloat(sheet, FastPropertyName(value.propertyIndex)).value;
}

// The comparison 8 set on each stencil group is what IsUnsetStencilFace tests for; change the two
// together. The stencil masks start at 255, which is all eight bits.
PassState::PassState()
{
    InitColor(constantColor, 0, 0, 0, 1);
    InitColor(diffuse, 0, 0, 0, 1);
    InitColor(ambient, 0, 0, 0, 1);
    InitColor(specular, 0, 0, 0, 1);
    InitColor(emission, 0, 0, 0, 1);
    fogEnd.value = 1.0f;
    fogDensity.value = 1.0f;
    stencilReadMask.value = 255.0f;
    stencilWriteMask.value = 255.0f;
    for (auto& face : stencil)
        face[kStencilComparison].value = 8.0f;
}

PassState::~PassState()
{
    ReleasePrograms();
}

// Has to run again after a colour changes, since the cached copies do not follow the fields.
void PassState::CacheLiteralValues()
{
    // The order must match the kLiteral indices that Apply passes along with each colour.
    const GfxColorValue* colors[kLiteralCount] = {&ambient, &diffuse, &specular, &emission, &constantColor};
    for (int i = 0; i < kLiteralCount; ++i)
    {
        m_LiteralColorReady[i] = IsLiteralColor(*colors[i]) ? 1 : 0;
        if (m_LiteralColorReady[i] != 0)
            m_LiteralColors[i] = GraphicsHelper::ResolveColor(*colors[i], nullptr);
    }
}

// A whole-colour property replaces all four components; otherwise each component resolves on its
// own and may mix literals with properties.
void PassState::ResolveColorFromSheet(const GfxColorValue& value, const PropertySheet* sheet, ColorRGBAf& out)
{
    if (value.propertyIndex != -1)
    {
        const float* v = ShaderPropertyLookup::GetVector(sheet, FastPropertyName(value.propertyIndex)).values;
        out.r = v[0];
        out.g = v[1];
        out.b = v[2];
        out.a = v[3];
        return;
    }
    out.r = Resolve(value.components[0], sheet);
    out.g = Resolve(value.components[1], sheet);
    out.b = Resolve(value.components[2], sheet);
    out.a = Resolve(value.components[3], sheet);
}

// The remembered variants belong to the programs let go here, so the selection is dropped with
// them. Slots are set to null, which makes a second call harmless.
void PassState::ReleasePrograms()
{
    m_SelectionValid = false;
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

// Takes a reference on the program and returns its channel mask, or 0 when it is not accepted. An
// unsupported program leaves the slot as it was but marks the pass, and IsSupportedByDevice then
// returns false.
uint32_t PassState::SetProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return 0;
    if (!program->IsSupported())
    {
        m_Unsupported = 1;
        return 0;
    }
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    program->AddRef();
    m_Programs[slot] = program;
    // The remembered variants may come from the program just replaced, so the next selection must
    // search again.
    m_SelectionValid = false;
    return program->GetChannelMask();
}

// Property values can be any number, so each is truncated and then clamped to the accepted range:
// a source factor of 12.7 becomes 12 and then 10. Alpha-to-mask is compared as a float instead, so
// 0.5 turns it on.
void PassState::ResolveBlendState(const PropertySheet* sheet, GfxBlendState& out) const
{
    out.srcBlend = Clamp(ResolveInt(blend[kPassBlendSource], sheet), 0, 10);
    out.dstBlend = Clamp(ResolveInt(blend[kPassBlendDestination], sheet), 0, 10);
    out.srcBlendAlpha = Clamp(ResolveInt(blend[kPassBlendSourceAlpha], sheet), 0, 10);
    out.dstBlendAlpha = Clamp(ResolveInt(blend[kPassBlendDestinationAlpha], sheet), 0, 10);
    out.blendOp = Clamp(ResolveInt(blend[kPassBlendOperation], sheet), 0, 20);
    out.blendOpAlpha = Clamp(ResolveInt(blend[kPassBlendOperationAlpha], sheet), 0, 20);
    out.renderTargetWriteMask = Clamp(ResolveInt(blend[kPassBlendColorMask], sheet), 0, 15);
    out.alphaTest = Clamp(ResolveInt(blend[kPassBlendAlphaTest], sheet), 0, 8);
    out.alphaToMask = Resolve(blend[kPassBlendAlphaToMask], sheet) != 0.0f ? 1 : 0;
}

void PassState::ResolveDepthState(const PropertySheet* sheet, GfxDepthState& out) const
{
    out.depthWrite = Resolve(depthWrite, sheet) != 0.0f ? 1 : 0;
    out.depthFunc = Clamp(ResolveInt(depthComparison, sheet), 0, 8);
}

void PassState::ResolveRasterState(const PropertySheet* sheet, GfxRasterState& out) const
{
    out.cullMode = Clamp(ResolveInt(cull, sheet), 0, 2);
    // The units are truncated to a whole number, while the slope factor keeps its fraction.
    out.depthBias = ResolveInt(offsetUnits, sheet);
    out.slopeScaledDepthBias = Resolve(offsetFactor, sheet);
}

// A face starts with its own group, if one is set, and the shared group then replaces it on drawn
// faces. The cull mode must already be resolved, because it decides which faces those are.
void PassState::ResolveStencilState(const PropertySheet* sheet, int cullMode, GfxStencilState& out) const
{
    out = GfxStencilState();
    out.stencilEnable = 0;
    // The cast keeps the low eight bits: 255 stays 255, while 256 becomes 0.
    out.readMask = static_cast<uint8_t>(ResolveInt(stencilReadMask, sheet));
    out.writeMask = static_cast<uint8_t>(ResolveInt(stencilWriteMask, sheet));
    const GfxFloatValue* front = IsUnsetStencilFace(stencil[kStencilFrontFace]) ? nullptr : stencil[kStencilFrontFace];
    const GfxFloatValue* back = IsUnsetStencilFace(stencil[kStencilBackFace]) ? nullptr : stencil[kStencilBackFace];
    // With back faces culled, the front takes the shared group and the back keeps its own group or
    // none. With culling off, both faces take the shared group.
    if (!IsUnsetStencilFace(stencil[kStencilBothFaces]))
    {
        // The shared group goes to the faces that are drawn.
        if (cullMode != kCullFront)
            front = stencil[kStencilBothFaces];
        if (cullMode != kCullBack)
            back = stencil[kStencilBothFaces];
    }
    // A face without a group keeps the default values of GfxStencilState. If both faces have none,
    // stencilEnable stays 0.
    if (front != nullptr)
    {
        out.stencilFuncFront = Clamp(ResolveInt(front[kStencilComparison], sheet), 0, 8);
        out.stencilPassOpFront = Clamp(ResolveInt(front[kStencilPass], sheet), 0, 7);
        out.stencilFailOpFront = Clamp(ResolveInt(front[kStencilFail], sheet), 0, 7);
        out.stencilZFailOpFront = Clamp(ResolveInt(front[kStencilDepthFail], sheet), 0, 7);
        out.stencilEnable = 1;
    }
    if (back != nullptr)
    {
        out.stencilFuncBack = Clamp(ResolveInt(back[kStencilComparison], sheet), 0, 8);
        out.stencilPassOpBack = Clamp(ResolveInt(back[kStencilPass], sheet), 0, 7);
        out.stencilFailOpBack = Clamp(ResolveInt(back[kStencilFail], sheet), 0, 7);
        out.stencilZFailOpBack = Clamp(ResolveInt(back[kStencilDepthFail], sheet), 0, 7);
        out.stencilEnable = 1;
    }
}

// A hit returns the cached entry without looking at the sheet, so the key must stand for the
// values the sheet would give. The returned reference lasts until the vector next reallocates.
const PassState::DeviceStates& PassState::GetDeviceStates(uint32_t key, const PropertySheet* sheet)
{
    for (const DeviceStates& entry : m_DeviceStates)
        if (entry.key == key)
            return entry;
    GfxBlendState blendDesc;
    GfxDepthState depthDesc;
    GfxRasterState rasterDesc;
    GfxStencilState stencilDesc;
    ResolveBlendState(sheet, blendDesc);
    ResolveDepthState(sheet, depthDesc);
    ResolveRasterState(sheet, rasterDesc);
    ResolveStencilState(sheet, rasterDesc.cullMode, stencilDesc);
    DeviceStates entry;
    entry.key = key;
    entry.blendDesc = blendDesc;
    // Without a device the entry still records its blend description, which IsSupportedByDevice
    // reads.
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        entry.blend = device.CreateBlendState(blendDesc);
        entry.depth = device.CreateDepthState(depthDesc);
        entry.raster = device.CreateRasterState(rasterDesc);
        entry.stencil = device.CreateStencilState(stencilDesc);
    }
    // Capacity doubles when full, going 1, 2, 4, 8.
    if (m_DeviceStates.capacity() == m_DeviceStates.size())
        m_DeviceStates.reserve(m_DeviceStates.empty() ? 1 : m_DeviceStates.size() * 2);
    m_DeviceStates.push_back(entry);
    return m_DeviceStates.back();
}

// Rebuilds this pass's own list, but adds to shaderList without duplicates, so several passes can
// be gathered into the same list.
void PassState::CollectPropertyReferences(const PropertySheet* defaultSheet,
                                          core::vector<int32_t, kMemShader>& shaderList)
{
    m_ReferencedProperties.clear();
    m_StatesDependOnProperties = 0;
    // These values, with the stencil groups noted below, are baked into the device state objects.
    // The alpha test and stencil references are left out because Apply resolves them on each call
    // and passes them beside the state.
    const GfxFloatValue* values[] = {
        &blend[kPassBlendAlphaTest],
        &blend[kPassBlendSource],
        &blend[kPassBlendDestination],
        &blend[kPassBlendSourceAlpha],
        &blend[kPassBlendDestinationAlpha],
        &blend[kPassBlendColorMask],
        &blend[kPassBlendAlphaToMask],
        &blend[kPassBlendOperation],
        &blend[kPassBlendOperationAlpha],
        &depthWrite,
        &depthComparison,
        &cull,
        &offsetUnits,
        &offsetFactor,
        &stencilReadMask,
        &stencilWriteMask,
    };
    auto note = [&](const GfxFloatValue& v)
    {
        const int32_t p = v.propertyIndex;
        // Literals and built-in properties are neither listed nor counted as a dependency.
        if (p == -1 || FastPropertyName::IsBuiltin(p))
            return;
        for (int32_t known : m_ReferencedProperties)
            if (known == p)
                return;
        m_ReferencedProperties.push_back(p);
        // One property absent from the default sheet is enough to make Apply hash the values on
        // each call. If all are present, the flag stays 0 and Apply uses the key its caller gives.
        if (defaultSheet == nullptr || !defaultSheet->HasProperty(FastPropertyName(p)))
            m_StatesDependOnProperties = 1;
    };
    for (const GfxFloatValue* v : values)
        note(*v);
    for (const auto& face : stencil)
        for (const GfxFloatValue& v : face)
            note(v);
    for (int32_t p : m_ReferencedProperties)
    {
        bool present = false;
        for (int32_t known : shaderList)
            present = present || known == p;
        if (!present)
            shaderList.push_back(p);
    }
}

// Judges the pass by its first cached states, or by values resolved from the global sheet when
// nothing is cached yet.
bool PassState::IsSupportedByDevice() const
{
    if (m_Unsupported != 0)
        return false;
    GfxBlendState b;
    if (!m_DeviceStates.empty())
        b = m_DeviceStates[0].blendDesc;
    else
        ResolveBlendState(GetGlobalPropertySheet(), b);
    const GfxCapabilities& caps = GetGraphicsCaps();
    if ((IsBlendColorSourceFactor(b.srcBlend) || IsBlendColorDestinationFactor(b.dstBlend)) &&
        !caps.hasFullBlendFactors)
        return false;
    // Separate alpha blending is required only if a factor or the operation for alpha differs from
    // its colour counterpart.
    const bool alphaSame =
        b.srcBlendAlpha == b.srcBlend && b.dstBlendAlpha == b.dstBlend && b.blendOpAlpha == b.blendOp;
    if (!alphaSame && !caps.hasSeparateAlphaBlend)
        return false;
    return OperationSupported(b.blendOp, caps, true) && OperationSupported(b.blendOpAlpha, caps, false);
}

bool PassState::UsesShadowKeywords() const
{
    for (const Program* program : m_Programs)
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    return false;
}

// Fills out for each slot and returns false if a slot with a program finds no variant. After a
// failure the array may be partly filled; Apply then overwrites all of it.
bool PassState::SelectProgramVariants(SubProgram* out[kProgramSlotCount])
{
    const KeywordBitSet& keywords = GetGlobalKeywordSet();
    // A set seen last time selects what it selected then (programs never change their picks).
    if (m_SelectionValid && keywords.Bits() == m_SelectedKeywords)
    {
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
            out[slot] = m_SelectedVariants[slot];
        return true;
    }
    bool ok = true;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        out[slot] = nullptr;
        if (m_Programs[slot] == nullptr)
            continue;
        out[slot] = m_Programs[slot]->FindVariant(keywords);
        if (out[slot] == nullptr)
            ok = false;
    }
    // A fragment program of this GL kind is not accepted without a vertex program. For other
    // program classes the dynamic_cast gives null, and they pass.
    if (ok && m_Programs[kShaderVertex] == nullptr && out[kShaderFragment] != nullptr)
    {
        const GpuProgramGL* gl = dynamic_cast<const GpuProgramGL*>(out[kShaderFragment]->GetGpuProgram());
        if (gl != nullptr && gl->GetProgramType() == kGlslProgramKind)
            ok = false;
    }
    // Only a successful choice is remembered, so after a failure the next call searches again.
    if (ok)
    {
        m_SelectedKeywords = keywords.Bits();
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
            m_SelectedVariants[slot] = out[slot];
        m_SelectionValid = true;
    }
    return ok;
}

// Returns the channel map of the vertex variant in use, or null when there is none. The pointer
// refers into that variant and is not owned by the caller.
const VertexChannelMap* PassState::Apply(uint32_t key, const PropertySheet* sheet, const void* shader)
{
    GfxDevice& device = GetGfxDevice();
    const PropertySheet* props = sheet;

    // A pass mode of -1 takes the scene's mode, and 0 from either turns fog off.
    const int mode = fogMode == -1 ? s_SceneFogMode : fogMode;
    if (mode != 0)
        GraphicsHelper::EnableFog(mode, fogStart, fogEnd, fogDensity, fogColor, props);
    else
        device.DisableFog();

    SubProgram* variants[kProgramSlotCount];
    if (!SelectProgramVariants(variants))
    {
        // This draw uses the error shader's programs; the shader switches to it later.
        const RuntimeShader* error = Shader::GetSharedErrorRuntimeShader();
        // Takes the first pass of the first subshader. If the error shader or that pass does not
        // exist, all variants become null and the call carries on without programs.
        const Pass* errorPass =
            error != nullptr && error->GetSubShaderCount() > 0 && error->GetSubShader(0).GetPassCount() > 0
                ? &error->GetSubShader(0).GetPass(0)
                : nullptr;
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            const Program* program = errorPass != nullptr ? errorPass->GetState().GetProgram(slot) : nullptr;
            variants[slot] = program != nullptr && program->GetVariantCount() > 0 ? program->GetVariant(0) : nullptr;
        }
        Shader::MarkForErrorShader(static_cast<const Shader*>(shader));
    }

    // Zero-initialised, so slots without a variant reach SetShaders as null.
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* params[kShaderTypeCount] = {};
    // Must be read after the fog was set above, since each variant picks its parameters by the
    // device's current fog mode.
    const int deviceFog = device.GetFogParams().mode;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (variants[slot] == nullptr)
            continue;
        programs[slot] = variants[slot]->GetGpuProgram();
        params[slot] = &variants[slot]->GetParams(deviceFog);
    }
    GraphicsHelper::SetShaders(programs, params, props);

    device.SetFixedFunctionLighting(lighting != 0, separateSpecular != 0, colorMaterial);
    // While recording, the unresolved values are handed on with the sheet; otherwise they are
    // resolved here and go straight to the device. The material is needed only with lighting or a
    // vertex program, the constant colour in either case.
    if (device.IsRecording())
    {
        if (lighting != 0 || variants[kShaderVertex] != nullptr)
            GraphicsHelper::SetMaterial(ambient, diffuse, specular, emission, shininess, props);
        GraphicsHelper::SetColor(constantColor, props);
    }
    else
    {
        ColorRGBAf colors[kLiteralCount];
        if (lighting != 0 || variants[kShaderVertex] != nullptr)
        {
            ResolveColorSlot(kLiteralAmbient, ambient, sheet, colors[kLiteralAmbient]);
            ResolveColorSlot(kLiteralDiffuse, diffuse, sheet, colors[kLiteralDiffuse]);
            ResolveColorSlot(kLiteralSpecular, specular, sheet, colors[kLiteralSpecular]);
            ResolveColorSlot(kLiteralEmission, emission, sheet, colors[kLiteralEmission]);
            device.SetMaterial(colors[kLiteralAmbient], colors[kLiteralDiffuse], colors[kLiteralSpecular],
                               colors[kLiteralEmission], Resolve(shininess, sheet));
        }
        ResolveColorSlot(kLiteralConstant, constantColor, sheet, colors[kLiteralConstant]);
        device.SetColor(colors[kLiteralConstant]);
    }

    // The caller's key gives way to a hash of the current property values, so sheets with cull 0
    // and cull 2 get separate entries. The call makes sure an entry exists; the search below then
    // finds it.
    if (m_StatesDependOnProperties != 0)
    {
        key = ComputePropertyValuesHash(m_ReferencedProperties, sheet);
        GetDeviceStates(key, sheet);
    }
    // Ensures that element 0 exists before its address is taken.
    if (m_DeviceStates.empty())
        GetDeviceStates(0, GetGlobalPropertySheet());
    // An unknown key falls back to the first entry, so a draw still gets a complete set of states.
    const DeviceStates* states = &m_DeviceStates[0];
    for (const DeviceStates& entry : m_DeviceStates)
    {
        if (entry.key == key)
        {
            states = &entry;
            break;
        }
    }
    if (device.IsRecording())
        GraphicsHelper::SetBlendState(states->blend, alphaTestReference, props);
    else
        device.SetBlendState(states->blend, Resolve(alphaTestReference, sheet));
    device.SetDepthState(states->depth);
    device.SetRasterState(states->raster);
    if (s_PassStencilAllowed)
        device.SetStencilState(states->stencil, ResolveInt(stencilReference, sheet));
    return variants[kShaderVertex] != nullptr ? &variants[kShaderVertex]->GetChannels() : nullptr;
}
} // namespace Lumaquill
