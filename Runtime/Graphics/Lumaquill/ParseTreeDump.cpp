/*
 * Renders a parsed shader as indented text. DumpParseTree walks from the shader through its
 * properties, subshaders and passes, and the node printers append to one string passed by
 * reference, while the small formatters return text that their callers splice in. Pass state goes
 * through DumpState, which prints values with DumpValue and DumpVector, so a property reference
 * shows up as a bracketed name in place of a number. The tree is only read, and no state is kept
 * between calls.
 */
#include "Runtime/Graphics/Lumaquill/ParseTreeDump.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

namespace Lumaquill
{
namespace
{
// Indexed by ParserPropertyKind, so the order must follow that enum; DumpProperty checks for 0 to
// 4 before it indexes.
const char* const kPropertyKindNames[] = {"Color", "Vector", "Float", "Range", "Texture"};
// Indexed by program slot. Slot 0 is unused and the loop in DumpPass starts at 1, so the empty
// first entry just keeps the others aligned; a new slot needs a name here as well.
const char* const kProgramSlotNames[] = {"", "vp", "fp", "gp", "hp", "dp"};
// Indexed by ParserParameter::kind, where 0 is float, 1 integer and 2 boolean.
const char* const kParameterKindNames[] = {"float", "int", "bool"};

// %g drops trailing zeros, so 1.0f prints as "1" and 0.5f as "0.5". It keeps six significant
// digits, so two values that differ beyond that print alike.
core::string Number(float f)
{
    return FormatString("%g", static_cast<double>(f));
}

// Texts may be long program sources: appended piecewise, never through the fixed formatting buffer.
void AppendQuoted(core::string& out, const core::string& text)
{
    out += '"';
    out += text;
    out += '"';
}

// Two spaces per level, so depth 2 gives four. The depth must not be negative: the cast to size_t
// would turn it into a huge count.
void Indent(core::string& out, int depth)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// Puts the name back into the bracketed form that the shader text uses for a property reference.
core::string PropertyName(int32_t index)
{
    return core::string("[") + FastPropertyName::TextOf(index) + "]";
}

// The map is ordered by key number, so tags print in the order of their interned numbers, not
// alphabetically or as written. An empty map gives "{ }".
core::string DumpTags(const ParserTagMap& tags)
{
    core::string out = "{";
    for (const auto& entry : tags)
    {
        out += " \"";
        out += TagId::GetName(entry.first);
        out += "\" = \"";
        out += TagId::GetName(entry.second);
        out += '"';
    }
    out += " }";
    return out;
}

// Both masks in hexadecimal, then target<-source for each bound slot. With source 0 bound to
// target 1 the result is "targets 0x2 sources 0x1 1<-0".
core::string DumpChannels(const ParserBindChannels& channels)
{
    core::string out = FormatString("targets 0x%x sources 0x%x", channels.targetMask, channels.sourceMask);
    for (int t = 0; t < kBindTargetCount; ++t)
        if (channels.sources[t] != -1)
            out += FormatString(" %d<-%d", t, channels.sources[t]);
    return out;
}

// Builds a single line at the fixed depth 2, one level below the "Properties" heading. A range
// with default 0.5 and limits 0 and 1 ends in "Range 0.5 [0, 1]".
void DumpProperty(core::string& out, const ParserProperty& p)
{
    Indent(out, 2);
    out += p.name;
    out += ' ';
    AppendQuoted(out, p.description);
    const int32_t kind = p.kind;
    out += ' ';
    // A kind outside the enum prints as "?", and the switch below then adds no default value for
    // it.
    out += (kind >= 0 && kind <= 4) ? kPropertyKindNames[kind] : "?";
    switch (kind)
    {
    case kParserPropColor:
    case kParserPropVector:
        out += " (" + Number(p.defaultValue[0]) + ", " + Number(p.defaultValue[1]) + ", " + Number(p.defaultValue[2]) +
               ", " + Number(p.defaultValue[3]) + ")";
        break;
    case kParserPropFloat:
        out += " " + Number(p.defaultValue[0]);
        break;
    // A range shares the four-float default array: element 0 is the default, elements 1 and 2 are
    // the limits.
    case kParserPropRange:
        out +=
            " " + Number(p.defaultValue[0]) + " [" + Number(p.defaultValue[1]) + ", " + Number(p.defaultValue[2]) + "]";
        break;
    case kParserPropTexture:
        out += " ";
        AppendQuoted(out, p.textureDefault.defaultTextureName);
        out += FormatString(" dimension %d texgen %d", p.textureDefault.dimension, p.textureDefault.texGenMode);
        if (!p.textureDefault.matrixPropertyName.empty())
            out += " matrix [" + p.textureDefault.matrixPropertyName + "]";
        break;
    default:
        break;
    }
    // The flag bits print as one decimal number, so a property with both HideInInspector and
    // PerRendererData shows 3.
    if (p.flags)
        out += FormatString(" flags %u", p.flags);
    for (const core::string& a : p.attributes)
        out += " [" + a + "]";
    out += '\n';
}

// The header goes at the given depth and the contents one level deeper. Members of a constant
// buffer go two levels deeper, which tells them apart from parameters declared outside a buffer.
void DumpSubProgram(core::string& out, const ParserSubProgram& sub, int depth)
{
    Indent(out, depth);
    // The high word comes first so that the two read as one 64-bit number: keyword 33 alone sets
    // bit 1 of the high word and prints 0x0000000200000000.
    out += FormatString("SubProgram keywords 0x%08x%08x\n", sub.keywordMaskHigh, sub.keywordMaskLow);
    Indent(out, depth + 1);
    out += "Text ";
    // The source is written as it stands, without escaping, so a text with line breaks spreads
    // over several unindented lines.
    AppendQuoted(out, sub.programText);
    out += '\n';
    // A record with both masks zero has nothing bound, and its line is left out.
    if (sub.channels.targetMask || sub.channels.sourceMask)
    {
        Indent(out, depth + 1);
        out += "Bind " + DumpChannels(sub.channels) + "\n";
    }
    // Used for the subprogram's own list and again for the list of each constant buffer; only the
    // depth differs.
    auto parameters = [&](const core::vector<ParserParameter, kMemShader>& list, int d)
    {
        for (const ParserParameter& p : list)
        {
            Indent(out, d);
            out += FormatString("Parameter %s %d [", (p.kind >= 0 && p.kind <= 2) ? kParameterKindNames[p.kind] : "?",
                                p.index);
            // The name is appended between two formatted pieces, so its length does not count
            // against the fixed formatting buffer.
            out += p.name;
            out += FormatString("] count %d\n", p.componentCount);
        }
    };
    auto matrices = [&](const core::vector<ParserMatrixParameter, kMemShader>& list, int d)
    {
        for (const ParserMatrixParameter& m : list)
        {
            Indent(out, d);
            out += FormatString("Matrix %d [", m.index);
            out += m.name;
            out += FormatString("] rows %d\n", m.rowCount);
        }
    };
    parameters(sub.parameters, depth + 1);
    matrices(sub.matrices, depth + 1);
    for (const ParserTextureParameter& t : sub.textures)
    {
        Indent(out, depth + 1);
        out += FormatString("Texture %d [", t.index);
        out += t.name;
        out += FormatString("] dimension %d sampler %d\n", t.dimension, t.samplerIndex);
    }
    for (const ParserBufferParameter& b : sub.buffers)
    {
        Indent(out, depth + 1);
        out += FormatString("Buffer %d [", b.index);
        out += b.name + "]\n";
    }
    for (const ParserConstantBuffer& cb : sub.constantBuffers)
    {
        Indent(out, depth + 1);
        out += "ConstBuffer ";
        AppendQuoted(out, cb.name);
        out += FormatString(" size %d\n", cb.size);
        parameters(cb.parameters, depth + 2);
        matrices(cb.matrices, depth + 2);
    }
    for (const ParserBufferParameter& b : sub.constantBufferBindings)
    {
        Indent(out, depth + 1);
        out += "BindCB ";
        AppendQuoted(out, b.name);
        out += FormatString(" %d\n", b.index);
    }
}

// The kind field selects the static_cast, so it must agree with the node's real type; the
// constructors of the derived passes set it. Any kind other than use or grab is treated as a
// normal pass.
void DumpPass(core::string& out, const ParserBasePass& base, int depth)
{
    Indent(out, depth);
    if (base.kind == kParserPassUse)
    {
        out += "UsePass ";
        AppendQuoted(out, static_cast<const ParserUsePass&>(base).reference);
        out += '\n';
        return;
    }
    if (base.kind == kParserPassGrab)
    {
        const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(base);
        out += "GrabPass name ";
        AppendQuoted(out, grab.name);
        out += " texture ";
        AppendQuoted(out, grab.textureName);
        out += " tags " + DumpTags(grab.tags) + "\n";
        return;
    }
    const ParserPass& pass = static_cast<const ParserPass&>(base);
    out += "Pass\n";
    out += DumpState(pass.state, depth + 1);
    for (const ParserTextureStage& stage : pass.textureStages)
    {
        Indent(out, depth + 1);
        out += "SetTexture " + PropertyName(stage.textureProperty);
        out += FormatString(" combine 0x%08x alpha 0x%08x", stage.colorCombiner, stage.alphaCombiner);
        // Here -1 means that the stage has no matrix property, so nothing is printed for it.
        if (stage.matrixProperty != -1)
            out += " matrix " + PropertyName(stage.matrixProperty);
        if (stage.hasConstantColor)
            out += " constant " + DumpVector(stage.constantColor);
        out += '\n';
    }
    // Starts at 1 because slot 0 is unused. A slot for which the pass has no program holds a null
    // pointer and is skipped.
    for (int slot = 1; slot < kParserProgramSlots; ++slot)
    {
        if (!pass.programs[slot])
            continue;
        Indent(out, depth + 1);
        out += FormatString("Program %s\n", kProgramSlotNames[slot]);
        for (const std::unique_ptr<ParserSubProgram>& sub : pass.programs[slot]->subPrograms)
            DumpSubProgram(out, *sub, depth + 2);
    }
}
} // namespace

// An index of -1 marks a literal. With any other index the stored number is ignored, so it does
// not appear in the print.
core::string DumpValue(const ParserValue& value)
{
    return value.property != -1 ? PropertyName(value.property) : Number(value.value);
}

// The whole-vector property takes precedence over the components. Without one, each component
// decides for itself, so a mixed vector can print as "(1, [_Name], 0, 1)".
core::string DumpVector(const ParserVector& vector)
{
    if (vector.property != -1)
        return PropertyName(vector.property);
    // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
    // overlapping copy (-Wrestrict).
    core::string text = "(";
    text += DumpValue(vector.x);
    text += ", ";
    text += DumpValue(vector.y);
    text += ", ";
    text += DumpValue(vector.z);
    text += ", ";
    text += DumpValue(vector.w);
    text += ")";
    return text;
}

// Prints the same lines for every state, with defaults included, so the dumps of two states can be
// compared line by line.
core::string DumpState(const ParserState& s, int indent)
{
    core::string out;
    // Adds the indentation and the line end, so that one call makes one line of output.
    auto line = [&](const core::string& text)
    {
        Indent(out, indent);
        out += text;
        out += '\n';
    };
    core::string head = "Name ";
    AppendQuoted(head, s.name);
    head += FormatString(" LOD %d Tags ", s.lod) + DumpTags(s.tags);
    line(head);
    line("ZTest " + DumpValue(s.depthTest) + " ZWrite " + DumpValue(s.depthWrite) + " Cull " + DumpValue(s.cull) +
         " Offset " + DumpValue(s.offsetFactor) + ", " + DumpValue(s.offsetUnits) + " ColorMask " +
         DumpValue(s.colorMask) + " AlphaToMask " + DumpValue(s.alphaToMask));
    line("AlphaTest " + DumpValue(s.alphaTestFunction) + " " + DumpValue(s.alphaTestReference));
    // Colour factors stand before the comma and alpha factors after it; the two blend operations
    // follow the same order.
    line("Blend " + DumpValue(s.blendSource) + " " + DumpValue(s.blendDestination) + ", " +
         DumpValue(s.blendSourceAlpha) + " " + DumpValue(s.blendDestinationAlpha) + " BlendOp " +
         DumpValue(s.blendOperation) + ", " + DumpValue(s.blendOperationAlpha));
    line(FormatString("Lighting %d SeparateSpecular %d ColorMaterial %d Shininess ", s.lighting, s.separateSpecular,
                      s.colorMaterial) +
         DumpValue(s.shininess));
    line("Color " + DumpVector(s.constantColor) + " Ambient " + DumpVector(s.materialAmbient) + " Diffuse " +
         DumpVector(s.materialDiffuse) + " Specular " + DumpVector(s.materialSpecular) + " Emission " +
         DumpVector(s.materialEmission));
    line(FormatString("Fog Mode %d Color ", s.fogMode) + DumpVector(s.fogColor) + " Density " +
         DumpValue(s.fogDensity) + " Range " + DumpValue(s.fogStart) + ", " + DumpValue(s.fogEnd));
    line("Stencil Ref " + DumpValue(s.stencilReference) + " ReadMask " + DumpValue(s.stencilReadMask) + " WriteMask " +
         DumpValue(s.stencilWriteMask) + " Comp " + DumpValue(s.stencilComparison) + " Pass " +
         DumpValue(s.stencilPass) + " Fail " + DumpValue(s.stencilFail) + " ZFail " + DumpValue(s.stencilZFail));
    // The per-face values carry no labels: the order is comparison, pass, fail, depth fail, first
    // for the front and then for the back.
    line("Stencil Front " + DumpValue(s.stencilFrontComparison) + " " + DumpValue(s.stencilFrontPass) + " " +
         DumpValue(s.stencilFrontFail) + " " + DumpValue(s.stencilFrontZFail) + " Back " +
         DumpValue(s.stencilBackComparison) + " " + DumpValue(s.stencilBackPass) + " " + DumpValue(s.stencilBackFail) +
         " " + DumpValue(s.stencilBackZFail));
    line(FormatString("GpuProgramID %d BindChannels ", s.gpuProgramId) + DumpChannels(s.channels));
    return out;
}

// The shader line is always there, while empty sections leave no trace. Subshaders and passes keep
// the order of their vectors.
core::string DumpParseTree(const ParserShader& shader)
{
    core::string out = "Shader ";
    AppendQuoted(out, shader.name);
    out += '\n';
    if (!shader.properties.empty())
    {
        out += "  Properties\n";
        for (const ParserProperty& p : shader.properties)
            DumpProperty(out, p);
    }
    for (const std::unique_ptr<ParserSubShader>& sub : shader.subShaders)
    {
        out += FormatString("  SubShader LOD %d Tags ", sub->lod) + DumpTags(sub->tags) + "\n";
        for (const std::unique_ptr<ParserBasePass>& pass : sub->passes)
            DumpPass(out, *pass, 2);
    }
    if (!shader.fallbackName.empty())
    {
        out += "  Fallback ";
        AppendQuoted(out, shader.fallbackName);
        out += '\n';
    }
    // Tested apart from the fallback name, so a tree with both set prints both lines.
    if (shader.fallbackOff)
        out += "  Fallback Off\n";
    for (const auto& dependency : shader.dependencies)
    {
        out += "  Dependency ";
        AppendQuoted(out, dependency.first);
        out += " = ";
        AppendQuoted(out, dependency.second);
        out += '\n';
    }
    if (!shader.customEditor.empty())
    {
        out += "  CustomEditor ";
        AppendQuoted(out, shader.customEditor);
        out += '\n';
    }
    return out;
}

// Keeps the order in which the list returns its entries; an empty list gives an empty string.
core::string DumpDiagnostics(const ShaderDiagnostics& diagnostics)
{
    core::string out;
    for (const ShaderDiagnostic& d : diagnostics.GetAll())
    {
        out += FormatString("%s (line %d): ", d.warning ? "warning" : "error", d.line);
        out += d.message;
        out += '\n';
    }
    return out;
}
} // namespace Lumaquill
