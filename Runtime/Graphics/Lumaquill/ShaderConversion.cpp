/*
 * Turns a parsed shader tree into the reference-counted objects the renderer runs. Control goes
 * downward: ParseShaderAndCreateRuntime parses the text, CreateRuntimeShader builds the default
 * property sheet and walks the subshaders, and these build passes, pass states, programs and
 * keyword variants in turn. Two records are filled on the way: a property usage owned by each
 * pass, with sorted names and a byte total, and a property list shared by the passes of one
 * subshader. A failure deep down is mostly answered by dropping the smallest piece that cannot
 * work, so a null subshader is skipped while its siblings stay. Fallback and dependency names are
 * resolved last, after the shader's own subshaders are in place.
 */
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramGL.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Lumaquill
{
namespace
{
// For this renderer kind CreateRuntimeProgram does not filter out native-shadow variants, whatever
// the device capabilities say.
constexpr int kRendererAcceptsAll = 4;
// The shader part of a UsePass reference is held to this many characters; longer ones are refused.
constexpr size_t kMaxUsePassShaderName = 255;

struct SubShaderDeleter
{
    void operator()(SubShader* s) const { delete s; }
};
// Passes and programs are reference counted and can be shared, so their owning pointers give up
// one reference where a subshader is deleted outright.
struct PassReleaser
{
    void operator()(Pass* p) const { p->Release(); }
};
struct ProgramReleaser
{
    void operator()(Program* p) const { p->Release(); }
};

// The result holds either a literal or a property index, never both. In the literal case the index
// is left at its default, which the usage code relies on being -1, meaning no property.
GfxFloatValue ConvertValue(const ParserValue& v)
{
    GfxFloatValue out;
    if (v.property == -1)
        out.value = v.value;
    else
        out.propertyIndex = v.property;
    return out;
}

// A property bound to the whole vector wins over the components, which are then not read.
// Otherwise each component is converted on its own, so a vector may mix literals and properties,
// such as a literal x with a property for w.
GfxColorValue ConvertVector(const ParserVector& v)
{
    GfxColorValue out;
    if (v.property != -1)
    {
        out.propertyIndex = v.property;
        return out;
    }
    out.components[0] = ConvertValue(v.x);
    out.components[1] = ConvertValue(v.y);
    out.components[2] = ConvertValue(v.z);
    out.components[3] = ConvertValue(v.w);
    return out;
}

// A whole-vector property counts 16 bytes, while separate components count 4 each. With x and y
// bound to two new properties and z and w literal, the total grows by 8. If x and y name the same
// property, the second call finds it already recorded and adds nothing.
void NoteColor(PropertyList& list, PropertyUsage& usage, const GfxColorValue& c)
{
    if (c.propertyIndex != -1)
    {
        NotePropertyUsage(list, usage, c.propertyIndex, 16.0f);
        return;
    }
    for (const GfxFloatValue& component : c.components)
        NotePropertyUsage(list, usage, component.propertyIndex, 4.0f);
}

// The four inputs share one type and are taken in the order pass, fail, depth fail, comparison,
// which differs from the order they are stored in. Swapped arguments would compile without
// complaint, so check call sites against this signature.
void ConvertStencilGroup(GfxFloatValue out[4], const ParserValue& pass, const ParserValue& fail,
                         const ParserValue& zFail, const ParserValue& comparison)
{
    out[kStencilComparison] = ConvertValue(comparison);
    out[kStencilPass] = ConvertValue(pass);
    out[kStencilFail] = ConvertValue(fail);
    out[kStencilDepthFail] = ConvertValue(zFail);
}

// Adds the names a subprogram reads to the pass's usage, but not to the subshader's property list.
// The byte total is added as one sum because used carries no size per name, so it grows even when
// every name was already present.
void MergeUsedNames(const GpuProgramUsedNames& used, PropertyUsage& usage)
{
    for (int name : used.names)
    {
        if (name == -1 || FastPropertyName::IsBuiltin(name))
            continue;
        // The names must stay sorted and unique, since this search and the one in
        // NotePropertyUsage both depend on it.
        auto at = std::lower_bound(usage.names.begin(), usage.names.end(), name);
        if (at == usage.names.end() || *at != name)
            usage.names.insert(at, name);
    }
    usage.totalSize += static_cast<uint32_t>(used.byteTotal > 0 ? used.byteTotal : 0);
}

// Parameter shapes come from the shader text: a vector has 1 to 4 components and a matrix 1 to 4 rows (of
// four floats), as the device's parameter buffers lay them out; anything else is clamped, never trusted.
int ClampShape(int32_t value)
{
    // For example, 0 and -3 become 1, 3 stays 3, and 16 becomes 4.
    return value < 1 ? 1 : (value > 4 ? 4 : value);
}

// A constant buffer's size raised to the next multiple of 16, never negative and never overflowing.
int RoundBufferSize(int32_t size)
{
    // The sum is done in 64 bits so that adding 15 to a size near the 32-bit limit cannot wrap.
    // For example, 0 stays 0, 20 gives 35 and then 32, and 2147483647 rounds to 2147483648 and is
    // capped at 0x7FFFFFF0, itself a multiple of 16.
    const int64_t rounded = (static_cast<int64_t>(size < 0 ? 0 : size) + 15) & ~int64_t{15};
    return rounded > 0x7FFFFFF0 ? 0x7FFFFFF0 : static_cast<int>(rounded);
}

// True when the variant was built with the SHADOWS_NATIVE keyword. The keyword index is looked up
// on the first call and kept for later ones.
bool SkipsNativeShadows(const KeywordBitSet& mask)
{
    static const KeywordIndex native = KeywordRegistry::GetKeyword("SHADOWS_NATIVE");
    return mask.IsEnabled(native);
}
} // namespace

// Records one material property in two places with different scope. The usage belongs to a single
// pass, so a property read by two passes adds its size to both; the list covers the whole
// subshader and names it once. Absent (-1) and built-in properties are ignored in both.
void NotePropertyUsage(PropertyList& subShaderProperties, PropertyUsage& usage, int32_t property, float byteSize)
{
    if (property == -1 || FastPropertyName::IsBuiltin(property))
        return;
    auto at = std::lower_bound(usage.names.begin(), usage.names.end(), property);
    if (at == usage.names.end() || *at != property)
    {
        // The size is added only along with a new name, so reading a property twice in one pass
        // does not count it twice.
        usage.names.insert(at, property);
        usage.totalSize = static_cast<uint32_t>(static_cast<float>(usage.totalSize) + byteSize);
    }
    // This list keeps the order of first use and is not sorted, hence the linear search.
    if (std::find(subShaderProperties.begin(), subShaderProperties.end(), property) == subShaderProperties.end())
        subShaderProperties.push_back(property);
}

// Converts every field first and records property usage afterwards from the converted values.
// Literal fields need no special case, because their index of -1 is dropped by NotePropertyUsage.
void ConvertPassState(PassState& state, const ParserState& parsed, PropertyList& subShaderProperties,
                      PropertyUsage& usage)
{
    state.shininess = ConvertValue(parsed.shininess);
    state.lighting = parsed.lighting;
    state.separateSpecular = parsed.separateSpecular;
    state.constantColor = ConvertVector(parsed.constantColor);
    state.diffuse = ConvertVector(parsed.materialDiffuse);
    state.ambient = ConvertVector(parsed.materialAmbient);
    state.specular = ConvertVector(parsed.materialSpecular);
    state.emission = ConvertVector(parsed.materialEmission);
    state.fogStart = ConvertValue(parsed.fogStart);
    state.fogEnd = ConvertValue(parsed.fogEnd);
    state.fogDensity = ConvertValue(parsed.fogDensity);
    state.fogColor = ConvertVector(parsed.fogColor);
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    // The alpha test function lives in the blend array with the blend factors, while its reference
    // value is a field of its own.
    state.blend[kPassBlendAlphaTest] = ConvertValue(parsed.alphaTestFunction);
    state.alphaTestReference = ConvertValue(parsed.alphaTestReference);
    state.cull = ConvertValue(parsed.cull);
    state.offsetUnits = ConvertValue(parsed.offsetUnits);
    state.offsetFactor = ConvertValue(parsed.offsetFactor);
    state.blend[kPassBlendSource] = ConvertValue(parsed.blendSource);
    state.blend[kPassBlendDestination] = ConvertValue(parsed.blendDestination);
    state.blend[kPassBlendSourceAlpha] = ConvertValue(parsed.blendSourceAlpha);
    state.blend[kPassBlendDestinationAlpha] = ConvertValue(parsed.blendDestinationAlpha);
    state.blend[kPassBlendOperation] = ConvertValue(parsed.blendOperation);
    state.blend[kPassBlendOperationAlpha] = ConvertValue(parsed.blendOperationAlpha);
    state.blend[kPassBlendColorMask] = ConvertValue(parsed.colorMask);
    state.blend[kPassBlendAlphaToMask] = ConvertValue(parsed.alphaToMask);
    state.depthWrite = ConvertValue(parsed.depthWrite);
    state.depthComparison = ConvertValue(parsed.depthTest);
    state.stencilReference = ConvertValue(parsed.stencilReference);
    state.stencilReadMask = ConvertValue(parsed.stencilReadMask);
    state.stencilWriteMask = ConvertValue(parsed.stencilWriteMask);
    ConvertStencilGroup(state.stencil[kStencilBothFaces], parsed.stencilPass, parsed.stencilFail, parsed.stencilZFail,
                        parsed.stencilComparison);
    ConvertStencilGroup(state.stencil[kStencilFrontFace], parsed.stencilFrontPass, parsed.stencilFrontFail,
                        parsed.stencilFrontZFail, parsed.stencilFrontComparison);
    ConvertStencilGroup(state.stencil[kStencilBackFace], parsed.stencilBackPass, parsed.stencilBackFail,
                        parsed.stencilBackZFail, parsed.stencilBackComparison);

    NotePropertyUsage(subShaderProperties, usage, state.shininess.propertyIndex, 4.0f);
    for (const GfxColorValue* c :
         {&state.constantColor, &state.diffuse, &state.ambient, &state.specular, &state.emission})
        NoteColor(subShaderProperties, usage, *c);
    NotePropertyUsage(subShaderProperties, usage, state.fogStart.propertyIndex, 4.0f);
    NotePropertyUsage(subShaderProperties, usage, state.fogEnd.propertyIndex, 4.0f);
    NotePropertyUsage(subShaderProperties, usage, state.fogDensity.propertyIndex, 4.0f);
    NoteColor(subShaderProperties, usage, state.fogColor);
    NotePropertyUsage(subShaderProperties, usage, state.alphaTestReference.propertyIndex, 4.0f);
    NotePropertyUsage(subShaderProperties, usage, state.stencilReference.propertyIndex, 4.0f);

    // These two calls work on the finished state, so any newly converted field must be assigned
    // above them.
    state.CacheLiteralValues();
    state.GetDeviceStates(0, GetGlobalPropertySheet());
}

// Builds one keyword variant: its vertex channel bindings, then its parameter tables, and finally
// the check against the device's texture limit. The names it reads are merged into the pass's
// usage, which also happens for variants that the caller later deletes.
SubProgram* CreateRuntimeSubProgram(const ParserSubProgram& parsed, ShaderDiagnostics&, PropertyUsage& usage)
{
    SubProgram* sub = new SubProgram(parsed);
    VertexChannelMap& channels = sub->GetChannels();
    // Bindings the subprogram already has are kept; the parsed ones are used only when it has
    // none. A target needs both its mask bit and a non-negative source: with mask 6, sources[1] =
    // 0 and sources[2] = -1, only target 1 is bound. Target 0 is not considered.
    if (channels.targetMask == 0)
    {
        for (int target = 1; target < kBindTargetCount; ++target)
            if ((parsed.channels.targetMask & (1u << target)) != 0 && parsed.channels.sources[target] >= 0)
                channels.Bind(parsed.channels.sources[target], target);
        // With no binding from either source, the position input is still fed, so the map is never
        // left empty.
        if (channels.targetMask == 0)
            channels.Bind(kVertexChannelVertex, kVertexInputPosition);
    }

    GpuProgramParameters& params = sub->GetParams(0);
    GpuProgramUsedNames used;
    // The -1 marks parameters that lie outside any constant buffer; those inside one are added
    // further down with the index of their buffer.
    for (const ParserParameter& p : parsed.parameters)
        params.AddVectorParam(p.name.c_str(), p.index, p.kind, ClampShape(p.componentCount), -1, &used);
    for (const ParserMatrixParameter& m : parsed.matrices)
        params.AddMatrixParam(m.name.c_str(), m.index, ClampShape(m.rowCount), 4, -1, &used);
    for (const ParserConstantBuffer& cb : parsed.constantBuffers)
    {
        const FastPropertyName name = FastPropertyName::Make(cb.name.c_str());
        // The same rounded size goes to the device and to the parameter table, so the two agree on
        // how large the buffer is.
        const int size = RoundBufferSize(cb.size);
        int bindIndex = -1;
        // Bindings are matched to buffers by name. The loop does not stop at a match, so the last
        // one wins, and a buffer without a binding keeps -1.
        for (const ParserBufferParameter& binding : parsed.constantBufferBindings)
            if (binding.name == cb.name)
                bindIndex = binding.index;
        // Conversion can also run before a graphics device exists; registration is then skipped
        // and the parameter table is still filled.
        if (IsGfxDeviceCreated())
            GetGfxDevice().RegisterConstantBuffer(name.index, size);
        const int cbIndex = params.AddConstantBuffer(name.index, size, bindIndex);
        for (const ParserParameter& p : cb.parameters)
            params.AddVectorParam(p.name.c_str(), p.index, p.kind, ClampShape(p.componentCount), cbIndex, &used);
        for (const ParserMatrixParameter& m : cb.matrices)
            params.AddMatrixParam(m.name.c_str(), m.index, ClampShape(m.rowCount), 4, cbIndex, &used);
    }
    for (const ParserTextureParameter& t : parsed.textures)
        params.AddTextureParam(t.name.c_str(), t.index, t.samplerIndex, t.dimension, &used);
    for (const ParserBufferParameter& b : parsed.buffers)
        params.AddBufferParam(b.name.c_str(), b.index, &used);
    MergeUsedNames(used, usage);
    // Must follow the texture parameters, whose number it compares with the device limit: with 16
    // units, 16 textures pass and 17 mark the program. The cast yields null for other kinds of
    // program, which are left alone.
    if (GpuProgramGL* program = dynamic_cast<GpuProgramGL*>(sub->GetGpuProgram()))
        if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
            program->MarkNotSupported();
    return sub;
}

// Sorts the variants into groups by keyword mask, then hands each group's best candidates to a new
// Program. The text may hold several subprograms for one mask, and grouping lets a usable one
// displace those that failed to build.
Program* CreateRuntimeProgram(const ParserProgram& parsed, int slot, int32_t programIndex,
                              ShaderDiagnostics& diagnostics, PropertyUsage& usage)
{
    const int renderer = GetCurrentRendererKind();
    const bool nativeShadows = GetGraphicsCaps().hasShadowCompare;
    struct Group
    {
        KeywordBitSet mask;
        core::vector<SubProgram*, kMemShader> usable;
        core::vector<SubProgram*, kMemShader> others;
    };
    // Maps a mask to an index rather than a pointer, because groups may reallocate as it grows.
    // Walking the vector later also keeps the masks in order of first appearance instead of
    // numeric order.
    std::map<uint64_t, size_t> groupOf;
    core::vector<Group, kMemShader> groups;
    for (const auto& subProgram : parsed.subPrograms)
    {
        const KeywordBitSet mask = KeywordBitSet::FromWords(subProgram->keywordMaskLow, subProgram->keywordMaskHigh);
        auto found = groupOf.find(mask.Bits());
        size_t group;
        if (found == groupOf.end())
        {
            group = groups.size();
            groupOf.emplace(mask.Bits(), group);
            groups.push_back(Group{mask, {}, {}});
        }
        else
        {
            group = found->second;
        }
        // Variants with SHADOWS_NATIVE need a device with shadow comparison, unless the renderer
        // kind is exempt. Every variant must still pass the program support test on the next line.
        const bool shadowsOk = renderer == kRendererAcceptsAll || nativeShadows || !SkipsNativeShadows(mask);
        // A skipped variant is never created, but its group already exists. A group whose variants
        // were all skipped stays empty and adds nothing to the program.
        if (!shadowsOk || !IsGpuProgramSupported(subProgram->programText.c_str(), renderer))
            continue;
        SubProgram* created = CreateRuntimeSubProgram(*subProgram, diagnostics, usage);
        if (created->IsGpuProgramUsable())
            groups[group].usable.push_back(created);
        else
            groups[group].others.push_back(created);
    }
    // The count given here is that of all parsed subprograms, an upper bound on the variants added
    // below.
    Program* program = new Program(static_cast<int>(parsed.subPrograms.size()), slot);
    program->SetProgramIndex(programIndex);
    for (Group& group : groups)
    {
        // Usable variants win; the others are offered (and dropped or kept by the program) only without them.
        for (SubProgram* sub : group.usable.empty() ? group.others : group.usable)
            program->AddVariant(sub, group.mask);
        // Those not offered to the program still belong to this function, so they are deleted
        // here. When no usable variant exists, the others were passed to AddVariant and must not
        // be touched again.
        if (!group.usable.empty())
            for (SubProgram* sub : group.others)
                delete sub;
    }
    return program;
}

// Builds a normal pass and returns it with one reference owned by the caller. State, programs and
// texture stages all record into the same usage, the one inside the new pass, so a property shared
// between them is listed once.
Pass* CreateRuntimePass(const ParserPass& parsed, ShaderDiagnostics& diagnostics, PropertyList& subShaderProperties,
                        const void*)
{
    std::unique_ptr<Pass, PassReleaser> pass(new Pass(kPassKindNormal));
    PropertyUsage& usage = pass->GetPropertyUsage();
    ConvertPassState(pass->GetState(), parsed.state, subShaderProperties, usage);

    VertexChannelMap& channels = pass->GetDefaultChannels();
    // Applies the same rule as the subprogram bindings, a set mask bit and a non-negative source,
    // but to the pass's default channels and with no position binding as a last resort.
    for (int target = 1; target < kBindTargetCount; ++target)
        if ((parsed.state.channels.targetMask & (1u << target)) != 0 && parsed.state.channels.sources[target] >= 0)
            channels.Bind(parsed.state.channels.sources[target], target);

    pass->GetTags() = parsed.state.tags;
    pass->SetName(parsed.state.name);

    for (int slot = 0; slot < kParserProgramSlots; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        // The creation reference is dropped at the end of each iteration, so the pass depends on
        // SetProgram holding one of its own. The channels it returns are added to the pass
        // straight away.
        std::unique_ptr<Program, ProgramReleaser> program(
            CreateRuntimeProgram(*parsed.programs[slot], slot, parsed.state.gpuProgramId, diagnostics, usage));
        pass->AddProgramChannels(pass->GetState().SetProgram(slot, program.get()));
    }

    auto& stages = pass->GetStages();
    auto& matrices = pass->GetStageMatrixProperties();
    auto& hasColor = pass->GetStageHasConstantColor();
    // These three arrays run parallel, one entry per texture stage, and must keep equal length.
    // The defaults of -1 and 0 stand for no matrix property and no constant colour.
    stages.resize(parsed.textureStages.size());
    matrices.assign(parsed.textureStages.size(), -1);
    hasColor.assign(parsed.textureStages.size(), 0);
    for (size_t i = 0; i < parsed.textureStages.size(); ++i)
    {
        const ParserTextureStage& source = parsed.textureStages[i];
        TextureCombinerStage& stage = stages[i];
        stage.textureProperty = source.textureProperty;
        NotePropertyUsage(subShaderProperties, usage, source.textureProperty, 80.0f);
        matrices[i] = source.matrixProperty;
        stage.matrixProperty = source.matrixProperty;
        NotePropertyUsage(subShaderProperties, usage, source.matrixProperty, 64.0f);
        stage.colorCombiner = static_cast<int32_t>(source.colorCombiner);
        stage.alphaCombiner = static_cast<int32_t>(source.alphaCombiner);
        // A stage without a constant colour keeps its default value and a flag of 0, and notes no
        // property for it.
        if (source.hasConstantColor != 0)
        {
            stage.constantColor = ConvertVector(source.constantColor);
            NoteColor(subShaderProperties, usage, stage.constantColor);
            hasColor[i] = 1;
        }
    }
    return pass.release();
}

// The caller owns the one reference. An empty texture name leaves the pass's grab texture name at
// its default instead of registering an empty property name.
Pass* CreateRuntimeGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassKindGrab);
    pass->SetName(parsed.name);
    pass->GetTags() = parsed.tags;
    if (!parsed.textureName.empty())
        pass->SetGrabTextureName(FastPropertyName::Make(parsed.textureName.c_str()).index);
    return pass;
}

// Builds the passes in source order, since UsePass appends the passes it finds at the point where
// it stands. Returning null drops the whole subshader along with the passes already gathered,
// which the owning pointer cleans up.
SubShader* CreateRuntimeSubShader(const ParserSubShader& parsed, ShaderDependencyList* dependencies, int lookupMode,
                                  ShaderDiagnostics& diagnostics, const void* shader)
{
    std::unique_ptr<SubShader, SubShaderDeleter> sub(new SubShader());
    sub->Reserve(parsed.passes.size());
    for (const auto& base : parsed.passes)
    {
        switch (base->kind)
        {
        case kParserPassGrab:
            // AppendPass takes over the reference that the creation function returned, so nothing
            // is released here.
            sub->AppendPass(CreateRuntimeGrabPass(static_cast<const ParserGrabPass&>(*base)));
            break;
        case kParserPassNormal:
            sub->AppendPass(
                CreateRuntimePass(static_cast<const ParserPass&>(*base), diagnostics, sub->GetPropertyList(), shader));
            break;
        case kParserPassUse:
        {
            const core::string& reference = static_cast<const ParserUsePass&>(*base).reference;
            // Splits at the last slash because shader names may contain slashes themselves:
            // "Custom/Glass/BASE" has it at index 12 and gives shader "Custom/Glass" and pass
            // "BASE".
            const size_t slash = reference.rfind('/');
            int appended = 0;
            // The slash index equals the length of the shader name, so 0 means an empty name, and
            // a name of exactly 255 characters is still accepted.
            if (slash == core::string::npos || slash == 0 || slash > kMaxUsePassShaderName)
            {
                diagnostics.AddError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1,
                                     false, false);
            }
            else
            {
                const core::string shaderName = reference.substr(0, slash);
                const core::string passName = reference.substr(slash + 1);
                const Shader* asset = FindShaderByName(shaderName.c_str(), dependencies, lookupMode);
                const RuntimeShader* found = asset != nullptr ? asset->GetRuntimeShader() : nullptr;
                // Passes are taken from the first subshader of the other shader alone; its later
                // ones are not searched. The passes are shared by reference, not duplicated.
                if (found != nullptr && found->GetSubShaderCount() > 0)
                    appended = found->GetSubShader(0).FindPassesByName(passName.c_str(), *sub);
            }
            // Covers a malformed reference, a shader that was not found and a pass name without a
            // match. Only the first of these adds an error here.
            if (appended == 0)
                return nullptr;
            break;
        }
        default:
            break;
        }
    }
    sub->GetTags() = parsed.tags;
    sub->SetLOD(parsed.lod);
    return sub.release();
}

// Builds the runtime shader in a fixed order: names, default sheet, own subshaders, then fallback
// and dependencies. It does not return null itself, so the caller has to check whether any
// subshader was left.
RuntimeShader* CreateRuntimeShader(const ParserShader& tree, ShaderDependencyList* dependencies, int lookupMode,
                                   ShaderDiagnostics& diagnostics, const void* shader)
{
    // A lookup by name starts with a fresh dependency list; in other modes the list's contents are
    // kept.
    if (lookupMode == kShaderLookupByName && dependencies != nullptr)
        dependencies->clear();
    SetCurrentShaderName(tree.name.c_str());
    std::unique_ptr<RuntimeShader> runtime(new RuntimeShader());
    // A shader naming itself as fallback would refer to itself during resolution, so the name is
    // left unset and reported instead. An empty name is stored as it is, meaning no fallback.
    if (tree.fallbackName.empty() || tree.fallbackName != tree.name)
    {
        runtime->SetFallbackName(tree.fallbackName);
    }
    else
    {
        char message[512];
        // The message is cut to 511 characters when the shader name is very long.
        std::snprintf(message, sizeof(message), "can't fallback to the same shader name '%s'", tree.name.c_str());
        diagnostics.AddError(message, 0, true, false);
    }
    runtime->SetCustomEditorName(tree.customEditor);
    for (const auto& dependency : tree.dependencies)
        runtime->GetDependencies().push_back(dependency);

    PropertySheet* sheet = new PropertySheet();
    runtime->SetDefaultSheet(sheet);
    for (const ParserProperty& property : tree.properties)
    {
        const FastPropertyName name = FastPropertyName::Make(property.name.c_str());
        switch (property.kind)
        {
        case kParserPropColor:
            sheet->MarkAsColour(name);
            sheet->SetVector(name, property.defaultValue);
            break;
        case kParserPropVector:
            sheet->SetVector(name, property.defaultValue);
            break;
        // A range is stored as a plain float taken from the first default component; its limits
        // are not put in the sheet.
        case kParserPropFloat:
        case kParserPropRange:
            sheet->SetFloat(name, property.defaultValue[0]);
            break;
        case kParserPropTexture:
            sheet->FindOrAddTextureEntry(name).texEnv->InitFromParser(property.textureDefault);
            break;
        default:
            break;
        }
    }

    // Subshaders that come back null are left out, and the rest keep their order from the text.
    for (const auto& parsed : tree.subShaders)
        if (SubShader* sub = CreateRuntimeSubShader(*parsed, dependencies, lookupMode, diagnostics, shader))
            runtime->AddSubShader(sub);
    // Runs after the loop so that the shader's own subshaders come ahead of those from the
    // fallback. It also runs when all of its own were dropped, so a fallback alone can still make
    // the shader usable.
    runtime->ResolveFallback(dependencies, lookupMode);
    runtime->ResolveDependencies(dependencies, lookupMode);
    return runtime.release();
}

RuntimeShader* ParseShaderAndCreateRuntime(const char* text, size_t length, ShaderDependencyList* dependencies,
                                           int lookupMode, std::unique_ptr<ParserShader>& outTree,
                                           ShaderDiagnostics& diagnostics, int32_t platform, const void* shader)
{
    // Clears earlier messages first, so that the error check after parsing is not tripped by
    // non-persistent ones from a previous run.
    diagnostics.ClearNonPersistent();
    outTree = ParseLumaquillText(text, length, platform, &diagnostics);
    // Errors are tested before conversion. One added later, such as for a malformed UsePass, does
    // not by itself discard the result; what counts then is the number of subshaders. The tree
    // stays with the caller even when null is returned.
    if (!outTree || diagnostics.HasErrors())
        return nullptr;
    std::unique_ptr<RuntimeShader> runtime(
        CreateRuntimeShader(*outTree, dependencies, lookupMode, diagnostics, shader));
    if (runtime->GetSubShaderCount() > 0)
        return runtime.release();
    // Having no subshader yields null either way; turning the fallback off only suppresses the
    // message.
    if (outTree->fallbackOff == 0)
        diagnostics.AddError("No subshaders can run on this graphics card", -1, true, false);
    return nullptr;
}
} // namespace Lumaquill
