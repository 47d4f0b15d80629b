/*
 * Feeds whole shader texts to the parser and checks the tree and the diagnostics that come back.
 * Text usually goes through PassShader, which wraps a pass body into a complete shader, then
 * through Parse, and the result is read with Sub, PassAt and State. Those accessors dereference
 * the shader pointer, so a test has to assert that it is set before using them. Two table-driven
 * suites cover single state commands and texture combiners; the other tests cover inheritance,
 * blocks, passes, properties, programs, errors and nesting depth. Tags, properties and keywords
 * are compared by looking up their names, since their numbers depend on what was registered
 * earlier.
 */
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include "LumaquillParseTestSupport.h"

namespace LumaquillTests
{
namespace
{
// Compares both halves of a value. With the default of -1, a field bound to a property fails even
// if its number matches, because bound values hold 0 and could pass for a literal 0.
void ExpectValue(const ParserValue& v, float value, int32_t property = -1)
{
    EXPECT_EQ(v.value, value);
    EXPECT_EQ(v.property, property);
}

int32_t TagValue(const ParserTagMap& tags, const char* key)
{
    // Interning registers a key that was not known, so this lookup can add a name to the shared
    // table. A missing tag gives -1, which no tag can have because ids begin at 0.
    const auto it = tags.find(TagId::Intern(key));
    return it == tags.end() ? -1 : it->second;
}

// Test names from the case text: letters and digits only.
std::string CaseName(const char* text, size_t index)
{
    // Test names in googletest may not hold spaces or punctuation, so brackets, commas, dots and
    // underscores of the command are dropped.
    std::string name;
    for (const char* c = text; *c; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
            name += *c;
    // The index keeps names unique, as several cases share a text: "AlphaTest On 0.5" appears
    // twice and gives AlphaTestOn05_6 and AlphaTestOn05_7.
    return name + "_" + std::to_string(index);
}

// ---- render state ------------------------------------------------------------------------------------

struct StateCase
{
    // Body of the pass. It may hold several commands, and the same text may serve several cases
    // that each read another field.
    const char* command;
    // Reads the field the command sets.
    ParserValue (*field)(const ParserState&);
    // The literal expected in the field; 0 when the command names a property.
    float value;
    const char* property; // null for a literal
};

class LumaquillStateCommand : public testing::TestWithParam<StateCase>
{
};

TEST_P(LumaquillStateCommand, SetsItsValue)
{
    const StateCase& c = GetParam();
    const ParseResult r = Parse(PassShader(c.command));
    ASSERT_TRUE(r.shader) << c.command;
    // An accepted command must also be a quiet one: even a warning fails the case.
    EXPECT_TRUE(r.diagnostics.empty()) << c.command;
    const ParserValue v = c.field(r.State());
    // The comparison is exact, so the number read from the text must be the same float as the
    // literal in the table, for example 0.7 and 0.7f.
    EXPECT_EQ(v.value, c.value) << c.command;
    // The table holds the property's name, and its index is looked up here while the test runs, so
    // the table depends on no registration order.
    EXPECT_EQ(v.property, c.property ? Prop(c.property) : -1) << c.command;
}

// The readers from here to FogEnd let the table name a field through a plain function pointer.
// They return a copy, so the checked value does not refer back into the tree.
ParserValue DepthTest(const ParserState& s)
{
    return s.depthTest;
}
ParserValue DepthWrite(const ParserState& s)
{
    return s.depthWrite;
}
ParserValue AlphaFunc(const ParserState& s)
{
    return s.alphaTestFunction;
}
ParserValue AlphaRef(const ParserState& s)
{
    return s.alphaTestReference;
}
ParserValue Cull(const ParserState& s)
{
    return s.cull;
}
ParserValue ColorMask(const ParserState& s)
{
    return s.colorMask;
}
ParserValue AlphaToMask(const ParserState& s)
{
    return s.alphaToMask;
}
ParserValue OffsetFactor(const ParserState& s)
{
    return s.offsetFactor;
}
ParserValue OffsetUnits(const ParserState& s)
{
    return s.offsetUnits;
}
ParserValue BlendOpColor(const ParserState& s)
{
    return s.blendOperation;
}
ParserValue BlendOpAlpha(const ParserState& s)
{
    return s.blendOperationAlpha;
}
ParserValue Shininess(const ParserState& s)
{
    return s.shininess;
}
ParserValue StencilRef(const ParserState& s)
{
    return s.stencilReference;
}
ParserValue StencilComp(const ParserState& s)
{
    return s.stencilComparison;
}
ParserValue StencilPass(const ParserState& s)
{
    return s.stencilPass;
}
ParserValue StencilFrontFail(const ParserState& s)
{
    return s.stencilFrontFail;
}
ParserValue StencilBackZFail(const ParserState& s)
{
    return s.stencilBackZFail;
}
ParserValue StencilReadMask(const ParserState& s)
{
    return s.stencilReadMask;
}
ParserValue FogDensity(const ParserState& s)
{
    return s.fogDensity;
}
ParserValue FogEnd(const ParserState& s)
{
    return s.fogEnd;
}

// Some cases show rules rather than mere numbers. "ColorMask RGB" is 14 and "ColorMask A" is 1,
// which together make the default of 15. A later command replaces an earlier one, as in "AlphaTest
// Greater 0.3 AlphaTest Off". A single BlendOp also sets the alpha operation, while "BlendOp Max,
// Min" sets 4 for colour and 3 for alpha. A bracketed name leaves the value at 0 and sets the
// property.
INSTANTIATE_TEST_SUITE_P(
    LumaquillParser, LumaquillStateCommand,
    testing::Values(
        StateCase{"ZTest On", DepthTest, 4, nullptr}, StateCase{"ZTest Off", DepthTest, 0, nullptr},
        StateCase{"ZTest Greater", DepthTest, 5, nullptr}, StateCase{"ZTest [_ZTest]", DepthTest, 0, "_ZTest"},
        StateCase{"ZWrite Off", DepthWrite, 0, nullptr}, StateCase{"ZWrite [_ZWrite]", DepthWrite, 0, "_ZWrite"},
        StateCase{"AlphaTest On 0.5", AlphaFunc, 4, nullptr}, StateCase{"AlphaTest On 0.5", AlphaRef, 0.5f, nullptr},
        StateCase{"AlphaTest Greater [_Cutoff]", AlphaFunc, 5, nullptr},
        StateCase{"AlphaTest Greater [_Cutoff]", AlphaRef, 0, "_Cutoff"},
        StateCase{"AlphaTest Greater 0.3 AlphaTest Off", AlphaFunc, 0, nullptr},
        StateCase{"Cull Front", Cull, 1, nullptr}, StateCase{"Cull Off", Cull, 0, nullptr},
        StateCase{"Cull [_Cull]", Cull, 0, "_Cull"}, StateCase{"ColorMask RGB", ColorMask, 14, nullptr},
        StateCase{"ColorMask A", ColorMask, 1, nullptr}, StateCase{"ColorMask 0", ColorMask, 0, nullptr},
        StateCase{"ColorMask Off", ColorMask, 0, nullptr}, StateCase{"AlphaToMask On", AlphaToMask, 1, nullptr},
        StateCase{"Offset -1, [_Units]", OffsetFactor, -1, nullptr},
        StateCase{"Offset -1, [_Units]", OffsetUnits, 0, "_Units"},
        StateCase{"BlendOp RevSub", BlendOpAlpha, 2, nullptr}, StateCase{"BlendOp Max, Min", BlendOpColor, 4, nullptr},
        StateCase{"BlendOp Max, Min", BlendOpAlpha, 3, nullptr},
        StateCase{"Material { Shininess 0.7 }", Shininess, 0.7f, nullptr},
        StateCase{"Stencil { Ref 2 Comp Equal Pass Replace }", StencilRef, 2, nullptr},
        StateCase{"Stencil { Ref 2 Comp Equal Pass Replace }", StencilComp, 3, nullptr},
        StateCase{"Stencil { Ref 2 Comp Equal Pass Replace }", StencilPass, 2, nullptr},
        StateCase{"Stencil { FailFront Zero ZFailBack DecrWrap }", StencilFrontFail, 1, nullptr},
        StateCase{"Stencil { FailFront Zero ZFailBack DecrWrap }", StencilBackZFail, 7, nullptr},
        StateCase{"Stencil { ReadMask [_Mask] }", StencilReadMask, 0, "_Mask"},
        StateCase{"Fog { Density 0.25 }", FogDensity, 0.25f, nullptr},
        StateCase{"Fog { Range 1, 50 }", FogEnd, 50, nullptr}),
    [](const testing::TestParamInfo<StateCase>& info) { return CaseName(info.param.command, info.index); });

TEST(LumaquillParser, BlendFactorsAndTheirAlphaPair)
{
    struct Case
    {
        const char* command;
        float src, dst, srcAlpha, dstAlpha;
    };
    // One pair of factors is used for colour and alpha alike, so 5, 10 appears twice. A second
    // pair after the comma sets alpha alone. "Blend Off" resets both pairs to 1, 0 and leaves
    // nothing of the Blend before it.
    const Case cases[] = {
        {"Blend SrcAlpha OneMinusSrcAlpha", 5, 10, 5, 10},
        {"Blend One One, Zero SrcAlpha", 1, 1, 0, 5},
        {"Blend One ConstantColor", 1, 1, 1, 1},
        {"Blend SrcAlpha One Blend Off", 1, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        const ParseResult r = Parse(PassShader(c.command));
        ASSERT_TRUE(r.shader) << c.command;
        const ParserState& s = r.State();
        ExpectValue(s.blendSource, c.src);
        ExpectValue(s.blendDestination, c.dst);
        ExpectValue(s.blendSourceAlpha, c.srcAlpha);
        ExpectValue(s.blendDestinationAlpha, c.dstAlpha);
    }
    const ParseResult r = Parse(PassShader("Blend [_Src] [_Dst]"));
    ASSERT_TRUE(r.shader);
    ExpectValue(r.State().blendSource, 0, Prop("_Src"));
    // A property binding is copied to the alpha pair in the same way as a literal.
    ExpectValue(r.State().blendDestinationAlpha, 0, Prop("_Dst"));
}

TEST(LumaquillParser, FlagsNamesColoursAndNumbers)
{
    const ParseResult r = Parse(PassShader("Name \"base\" LOD 300.7 GpuProgramID 12 Lighting On SeparateSpecular On "
                                           "ColorMaterial AmbientAndDiffuse Color (1, 0.5, [_G]) "
                                           "Material { Diffuse [_Color] Emission (0.1, 0.2, 0.3, 0.4) }"));
    ASSERT_TRUE(r.shader);
    const ParserState& s = r.State();
    EXPECT_EQ(std::string(s.name.c_str()), "BASE");
    // The fraction is cut off, not rounded: 300.7 gives 300, where rounding would give 301.
    EXPECT_EQ(s.lod, 300);
    EXPECT_EQ(s.gpuProgramId, 12);
    EXPECT_EQ(s.lighting, 1);
    EXPECT_EQ(s.separateSpecular, 1);
    EXPECT_EQ(s.colorMaterial, 2);
    ExpectValue(s.constantColor.x, 1);
    ExpectValue(s.constantColor.y, 0.5f);
    // A single component can be bound on its own. The colour as a whole then stays unbound, which
    // is why its own property is -1.
    ExpectValue(s.constantColor.z, 0, Prop("_G"));
    // The text gives three components, and the missing fourth becomes 1.
    ExpectValue(s.constantColor.w, 1);
    EXPECT_EQ(s.constantColor.property, -1);
    // Here the name stands for the entire colour, so the index sits on the vector and the
    // components stay 0.
    EXPECT_EQ(s.materialDiffuse.property, Prop("_Color"));
    ExpectValue(s.materialDiffuse.x, 0);
    ExpectValue(s.materialEmission.w, 0.4f);
    ExpectValue(s.materialAmbient.w, 1); // untouched: the default
}

TEST(LumaquillParser, BlocksCopyBackOnlyTheirOwnFields)
{
    // Fog, Stencil and Material blocks change only their fields; what else the block holds is not kept.
    const ParseResult r = Parse(PassShader("ZWrite Off Fog { Mode Exp2 Color (1, 0, 0, 1) Range 2, 20 } "
                                           "Stencil { WriteMask 7 CompBack Never PassFront IncrSat }"));
    ASSERT_TRUE(r.shader);
    const ParserState& s = r.State();
    EXPECT_EQ(s.fogMode, 3);
    // The default fog colour is bound to a property. A literal colour has to remove that binding
    // as well as set the components, or the field would still name the default property.
    EXPECT_EQ(s.fogColor.property, -1);
    ExpectValue(s.fogColor.x, 1);
    ExpectValue(s.fogStart, 2);
    ExpectValue(s.fogEnd, 20);
    // The block never mentions density, so the default binding must survive the copy back.
    ExpectValue(s.fogDensity, 0, Prop("zorva_FogDensity"));
    ExpectValue(s.stencilWriteMask, 7);
    ExpectValue(s.stencilBackComparison, 1);
    ExpectValue(s.stencilFrontPass, 3);
    // CompBack touched the back face only; the general comparison still has its default of 8.
    ExpectValue(s.stencilComparison, 8);
    // Set before both blocks, so it shows that closing a block does not restore the state around
    // it.
    ExpectValue(s.depthWrite, 0);

    const ParseResult off = Parse(PassShader("Fog { Mode Off }"));
    ASSERT_TRUE(off.shader);
    EXPECT_EQ(off.State().fogMode, 0);
    const ParseResult global = Parse(PassShader("Fog { Mode Global }"));
    ASSERT_TRUE(global.shader);
    // Three outcomes must stay distinct: Off is 0, Global is 255, and a shader that never sets a
    // mode keeps -1.
    EXPECT_EQ(global.State().fogMode, 255);
}

// ---- tags, categories, inheritance ------------------------------------------------------------------------

TEST(LumaquillParser, TagsLastAssignmentInABlockWinsEnclosingKeyIsKept)
{
    // The first block assigns Queue twice and its last value, Transparent, stands. The second
    // block and the pass then find Queue already set outside them, so Overlay and Background are
    // ignored, while RenderType and LightMode are new keys and are added.
    const ParseResult r = Parse("Shader \"T\" { SubShader { Tags { \"Queue\" = \"Geometry\" Queue = Transparent } "
                                "Tags { \"Queue\" = \"Overlay\" RenderType = Opaque } "
                                "Pass { Tags { \"QUEUE\" = \"Background\" \"LightMode\" = \"Vertex\" } } } }");
    ASSERT_TRUE(r.shader);
    // A tag that loses to an enclosing one is dropped silently, with no warning.
    EXPECT_TRUE(r.diagnostics.empty());
    const ParserSubShader& sub = r.Sub();
    EXPECT_EQ(TagValue(sub.tags, "Queue"), TagId::Intern("Transparent"));
    EXPECT_EQ(TagValue(sub.tags, "RenderType"), TagId::Intern("Opaque"));
    const ParserState& pass = r.State();
    EXPECT_EQ(TagValue(pass.tags, "Queue"), TagId::Intern("Transparent"));
    EXPECT_EQ(TagValue(pass.tags, "LightMode"), TagId::Intern("Vertex"));
    // The pass's tags stay in the pass.
    EXPECT_EQ(TagValue(sub.tags, "LightMode"), -1);
}

TEST(LumaquillParser, StateBeforeAPassCarriesToLaterPassesOfTheSubShader)
{
    // Cull stands before both passes and reaches both. ZTest stands between them and reaches the
    // second only, so the first keeps the default of 4.
    const ParseResult r = Parse("Shader \"T\" { SubShader { LOD 150 Cull Front Pass { ZWrite Off } ZTest Less "
                                "Pass { } } }");
    ASSERT_TRUE(r.shader);
    EXPECT_EQ(r.Sub().lod, 150);
    ExpectValue(r.State(0).cull, 1);
    ExpectValue(r.State(0).depthWrite, 0);
    ExpectValue(r.State(0).depthTest, 4);
    ExpectValue(r.State(1).cull, 1);
    ExpectValue(r.State(1).depthWrite, 1); // the first pass's own command stayed in it
    ExpectValue(r.State(1).depthTest, 2);
}

TEST(LumaquillParser, CategoryStateAppliesInsideOnly)
{
    const ParseResult r = Parse("Shader \"T\" { Category { ZWrite Off Tags { \"Queue\" = \"Transparent\" } "
                                "SubShader { Pass { } } Category { Cull Off SubShader { Pass { } } } } "
                                "SubShader { Pass { } } Fallback \"Diffuse\", 2 }");
    ASSERT_TRUE(r.shader);
    // Categories leave no node of their own: their subshaders land in one flat list in the order
    // of the text, numbered 0 (outer category), 1 (nested category) and 2 (outside).
    ASSERT_EQ(r.shader->subShaders.size(), 3u);
    ExpectValue(r.State(0, 0).depthWrite, 0);
    EXPECT_EQ(TagValue(r.Sub(0).tags, "Queue"), TagId::Intern("Transparent"));
    // The nested category starts from the state of the one around it, so ZWrite Off holds here as
    // well.
    ExpectValue(r.State(0, 1).depthWrite, 0);
    ExpectValue(r.State(0, 1).cull, 0);
    // Once both categories are closed the state is back at the defaults, 1 for depth write and 2
    // for cull.
    ExpectValue(r.State(0, 2).depthWrite, 1);
    ExpectValue(r.State(0, 2).cull, 2);
    EXPECT_EQ(TagValue(r.Sub(2).tags, "Queue"), -1);
    EXPECT_EQ(std::string(r.shader->fallbackName.c_str()), "Diffuse");
    // A named fallback and "Fallback Off" are told apart by this flag.
    EXPECT_EQ(r.shader->fallbackOff, 0);
}

TEST(LumaquillParser, ShaderLevelItems)
{
    const ParseResult r = Parse("Shader \"Group/Name\" { SubShader { Pass { } } Fallback Off "
                                "Dependency \"BaseMap\" = \"Diffuse\" Dependency \"BaseMap\" = \"Diffuse\" "
                                "CustomEditor \"MyEditor\" }");
    ASSERT_TRUE(r.shader);
    EXPECT_EQ(std::string(r.shader->name.c_str()), "Group/Name");
    EXPECT_EQ(r.shader->fallbackOff, 1);
    // Off is kept as a flag alone and never stored as a fallback called "Off".
    EXPECT_TRUE(r.shader->fallbackName.empty());
    // Dependencies form a list in written order, so repeating the same line gives a second entry.
    ASSERT_EQ(r.shader->dependencies.size(), 2u);
    EXPECT_EQ(std::string(r.shader->dependencies[1].first.c_str()), "BaseMap");
    EXPECT_EQ(std::string(r.shader->dependencies[1].second.c_str()), "Diffuse");
    EXPECT_EQ(std::string(r.shader->customEditor.c_str()), "MyEditor");
    // The name is also kept outside the tree and can be read after the parse has returned.
    EXPECT_EQ(std::string(GetLastParsedShaderName().c_str()), "Group/Name");
}

TEST(LumaquillParser, MisplacedCommandsAreSyntaxErrors)
{
    const char* const texts[] = {
        // A state command after the first SetTexture of a pass.
        "Shader \"T\" { SubShader { Pass { SetTexture [_MainTex] ZWrite Off } } }",
        // A state command after a SubShader inside a Category.
        "Shader \"T\" { Category { SubShader { Pass { } } ZWrite Off } }",
        // A subshader without passes, a stray brace, text after the shader.
        "Shader \"T\" { SubShader { } }",
        "Shader \"T\" { SubShader { Pass { } } } }",
        // A texture property without its options braces leaves the scanner in the texture block, so the next
        // Color is not a keyword.
        "Shader \"T\" { Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) } SubShader { Pass "
        "{ } } }",
    };
    for (const char* text : texts)
    {
        const ParseResult r = Parse(text);
        // No partial tree comes back after a syntax error, even if earlier parts of the text were
        // complete.
        EXPECT_FALSE(r.shader) << text;
        // Exactly one diagnostic is expected, so the parser must stop at the first syntax error
        // and not go on to report others that follow from it.
        ASSERT_EQ(r.diagnostics.size(), 1u) << text;
        EXPECT_EQ(r.diagnostics[0].message, "Parse error: syntax error");
        EXPECT_EQ(r.diagnostics[0].line, 1);
        EXPECT_FALSE(r.diagnostics[0].warning);
    }
    const ParseResult multiLine = Parse("Shader \"T\" {\nSubShader {\nPass {\nSetTexture [_A]\nCull Off\n} } }");
    ASSERT_EQ(multiLine.diagnostics.size(), 1u);
    // Lines count from 1, and the line reported is that of the rejected command, "Cull Off", not
    // that of the SetTexture or Pass that makes it misplaced.
    EXPECT_EQ(multiLine.diagnostics[0].line, 5);
}

TEST(LumaquillParser, SyntaxErrorAfterThePropertiesFreesThemOnce)
{
    // Found by the fuzzer: the property list was freed when it moved into the shader and again when the
    // syntax error unwound the parser stack.
    const ParseResult r = Parse("Shader \"T\" { Properties { _C (\"c\", Color) = (1,1,1,1) } SubShader { } }");
    EXPECT_FALSE(r.shader);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "Parse error: syntax error");
}

TEST(LumaquillParser, ScannerTextErrorsGoThroughTheParserReporter)
{
    const ParseResult r = Parse("Shader \"T\" { /* never closed");
    EXPECT_FALSE(r.shader);
    // Two errors arise: the scanner reports the open comment, then the parser meets the end of the
    // text inside the shader. HasMessage finds them in whichever order the diagnostics are sorted.
    EXPECT_TRUE(r.HasMessage("Parse error: Block comment not closed (EOF in comment)"));
    EXPECT_TRUE(r.HasMessage("Parse error: syntax error"));

    // "#warning" and "#error" lines are diagnostics of their own and do not stop the parse.
    const ParseResult w = Parse("#warning look here\nShader \"T\" { SubShader { Pass { } } }");
    ASSERT_TRUE(w.shader);
    ASSERT_EQ(w.diagnostics.size(), 1u);
    // The text after "#warning" is passed on as written, without the "Parse error: " prefix of
    // real parse errors.
    EXPECT_EQ(w.diagnostics[0].message, "look here");
    EXPECT_TRUE(w.diagnostics[0].warning);
}

// ---- passes -------------------------------------------------------------------------------------------

TEST(LumaquillParser, GrabPassesAndUsePasses)
{
    const ParseResult r = Parse("Shader \"T\" { SubShader { GrabPass { Name \"grab\" \"_First\" \"_GrabTexture\" "
                                "Tags { \"A\" = \"1\" } Tags { \"A\" = \"2\" \"B\" = \"3\" } } "
                                "UsePass \"Diffuse/BASE\" GrabPass { } } }");
    ASSERT_TRUE(r.shader);
    const ParserSubShader& sub = r.Sub();
    ASSERT_EQ(sub.passes.size(), 3u);
    ASSERT_EQ(sub.passes[0]->kind, kParserPassGrab);
    // The cast is valid because the kind was asserted just before; the kind field is what tells
    // the pass types apart.
    const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(*sub.passes[0]);
    EXPECT_EQ(std::string(grab.name.c_str()), "GRAB");
    // Of two texture names in a grab pass the last one counts.
    EXPECT_EQ(std::string(grab.textureName.c_str()), "_GrabTexture");
    // Across two Tags blocks the first value of a key stays, as in a normal pass: A remains "1",
    // and the second block adds only B.
    EXPECT_EQ(TagValue(grab.tags, "A"), TagId::Intern("1"));
    EXPECT_EQ(TagValue(grab.tags, "B"), TagId::Intern("3"));
    ASSERT_EQ(sub.passes[1]->kind, kParserPassUse);
    // The reference is stored as text; the parser does not need the named shader to exist.
    EXPECT_EQ(std::string(static_cast<const ParserUsePass&>(*sub.passes[1]).reference.c_str()), "Diffuse/BASE");
    const ParserGrabPass& empty = static_cast<const ParserGrabPass&>(*sub.passes[2]);
    // An empty grab pass is legal and has neither name, texture nor tags.
    EXPECT_TRUE(empty.name.empty() && empty.textureName.empty() && empty.tags.empty());
}

TEST(LumaquillParser, BindChannelsAreCheckedAndMerged)
{
    // The second argument is placed in the subshader, so its bindings enclose those of the pass.
    // The pass adds normal and tangent to the vertex and color bindings it inherits, and its own
    // two blocks are merged as well.
    const ParseResult r = Parse(PassShader("BindChannels { Bind \"vertex\", texcoord0 Bind \"Normal\", normal } "
                                           "BindChannels { Bind \"tangent\", texcoord }",
                                           "BindChannels { Bind \"vertex\", vertex Bind \"color\", color }"));
    // A refused binding is reported but does not stop the parse, so the tree is still there.
    ASSERT_TRUE(r.shader);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "Invalid channel binding (0 to 5)");
    EXPECT_EQ(r.diagnostics[0].line, 0);
    const ParserBindChannels& c = r.State().channels;
    EXPECT_EQ(c.sources[1], 0);
    EXPECT_EQ(c.sources[2], 2);
    EXPECT_EQ(c.sources[3], 1);
    EXPECT_EQ(c.sources[4], 5);
    // The refused binding from vertex to texcoord0 left slot 5 empty, and its target bit is
    // missing from the mask below.
    EXPECT_EQ(c.sources[5], -1);
    EXPECT_EQ(c.targetMask, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4));
    EXPECT_EQ(c.sourceMask, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5));
}

// ---- texture stages -------------------------------------------------------------------------------------

struct CombineCase
{
    // What follows the word Combine; a comma separates the colour part from the alpha part.
    const char* combine;
    uint32_t color;
    uint32_t alpha;
};

class LumaquillCombiner : public testing::TestWithParam<CombineCase>
{
};

TEST_P(LumaquillCombiner, Packs)
{
    const CombineCase& c = GetParam();
    // The expression is the only option of a single stage, so the default combiners cannot come
    // from anywhere but this text being ignored.
    const ParseResult r = Parse(PassShader(std::string("SetTexture [_MainTex] { Combine ") + c.combine + " }"));
    ASSERT_TRUE(r.shader) << c.combine;
    ASSERT_EQ(r.PassAt(0).textureStages.size(), 1u);
    const ParserTextureStage& stage = r.PassAt(0).textureStages[0];
    EXPECT_EQ(stage.colorCombiner, c.color) << c.combine;
    EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.combine;
}

// The top byte is the scale: 1 when none is given, 2 for DOUBLE, 4 for Quad. Without a comma the
// alpha value equals the colour value. With one, 0x00040004 is added to the alpha bits: "texture"
// packs to 0x01010000, and as a separate alpha part to 0x01050004. An operand's alpha suffix adds
// 4 to its byte and "one -" adds 8, so "texture * primary", 0x01030101, becomes 0x01070109 in the
// case that uses both.
INSTANTIATE_TEST_SUITE_P(LumaquillParser, LumaquillCombiner,
                         testing::Values(CombineCase{"texture * primary DOUBLE", 0x02030101u, 0x02030101u},
                                         CombineCase{"texture", 0x01010000u, 0x01010000u},
                                         CombineCase{"texture * primary, texture", 0x01030101u, 0x01050004u},
                                         CombineCase{"previous + texture", 0x01000201u, 0x01000201u},
                                         CombineCase{"previous + - texture", 0x01000301u, 0x01000301u},
                                         CombineCase{"texture - previous Quad", 0x04010400u, 0x04010400u},
                                         CombineCase{"texture dot3 primary", 0x01010603u, 0x01010603u},
                                         CombineCase{"texture dot3rgba primary", 0x01010703u, 0x01010703u},
                                         CombineCase{"texture lerp(constant) previous", 0x01018200u, 0x01018200u},
                                         CombineCase{"texture * primary + constant", 0x0101A302u, 0x0101A302u},
                                         CombineCase{"texture * primary + - constant", 0x0101C302u, 0x0101C302u},
                                         CombineCase{"texture * primary - constant double", 0x0201E302u, 0x0201E302u},
                                         CombineCase{"one - texture * primary alpha", 0x01070109u, 0x01070109u},
                                         CombineCase{"previous, previous * texture alpha", 0x01000000u, 0x01050104u}),
                         [](const testing::TestParamInfo<CombineCase>& info)
                         { return CaseName(info.param.combine, info.index); });

TEST(LumaquillParser, TextureStagesInOrderWithDefaultsAndOptions)
{
    const ParseResult r = Parse(PassShader("SetTexture [_MainTex] SetTexture [_Detail] { Matrix [_DetailMatrix] "
                                           "ConstantColor (0.5, 0.5, 0.5, 1) Combine previous * constant }"));
    ASSERT_TRUE(r.shader);
    const auto& stages = r.PassAt(0).textureStages;
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].textureProperty, Prop("_MainTex"));
    EXPECT_EQ(stages[0].matrixProperty, -1);
    EXPECT_EQ(stages[0].colorCombiner, 0x01010000u);
    // This is the default of a stage with no Combine. It differs from writing "Combine texture",
    // where the colour value 0x01010000 is copied to alpha.
    EXPECT_EQ(stages[0].alphaCombiner, 0x01050004u);
    EXPECT_EQ(stages[0].hasConstantColor, 0);
    EXPECT_EQ(stages[0].constantColor.property, -1);
    // The unused stage colour is zero in its fourth component too, unlike the constant colour of
    // the render state, which defaults to 1 there. The flag above tells whether the colour was
    // given.
    ExpectValue(stages[0].constantColor.w, 0);
    EXPECT_EQ(stages[1].textureProperty, Prop("_Detail"));
    EXPECT_EQ(stages[1].matrixProperty, Prop("_DetailMatrix"));
    EXPECT_EQ(stages[1].hasConstantColor, 1);
    ExpectValue(stages[1].constantColor.x, 0.5f);
    // The Combine replaced the default, and the other options of the block, written before it, are
    // kept as well.
    EXPECT_EQ(stages[1].colorCombiner, 0x01020100u);
}

// ---- properties ---------------------------------------------------------------------------------------

TEST(LumaquillParser, PropertiesOfEveryKind)
{
    const ParseResult r =
        Parse("Shader \"T\" { Properties {\n"
              " _Color (\"Main Color\", Color) = (1, 0.5, 0.25)\n"
              " _Vec (\"V\", Vector) = (1, 2, 3, 4)\n"
              " [hideininspector] [PerRendererData] [Toggle] _F (\"Float as vector\", Float) = (1, 2, 3)\n"
              " _Int (\"An int\", Int) = 3\n"
              " _Cutoff (\"Cutoff\", Range(0.1, 1)) = 0.5\n"
              " _MainTex (\"Base\", 2D) = \"white\" {}\n"
              " _Cube (\"Reflection\", Cube) = \"\" { 2D TexGen CubeReflect LightmapMode Matrix [_Rot] }\n"
              " _Vol (\"Volume\", 3D) = \"gray\" {}\n"
              " _R (\"Rect\", Rect) = \"black\" {}\n"
              "} SubShader { Pass { } } }");
    ASSERT_TRUE(r.shader);
    EXPECT_TRUE(r.diagnostics.empty());
    const auto& p = r.shader->properties;
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(std::string(p[0].name.c_str()), "_Color");
    EXPECT_EQ(std::string(p[0].description.c_str()), "Main Color");
    EXPECT_EQ(p[0].kind, kParserPropColor);
    EXPECT_EQ(p[0].defaultValue[2], 0.25f);
    // The colour was written with three numbers; the fourth is filled with 1.
    EXPECT_EQ(p[0].defaultValue[3], 1.0f);
    EXPECT_EQ(p[1].kind, kParserPropVector);
    EXPECT_EQ(p[1].defaultValue[3], 4.0f);
    // Declared as Float, but its default has three components, so it is stored as a vector.
    EXPECT_EQ(p[2].kind, kParserPropVector);
    // Both recognised attributes became flag bits, whatever their case, and Toggle alone stays in
    // the list checked next.
    EXPECT_EQ(p[2].flags, 3u);
    ASSERT_EQ(p[2].attributes.size(), 1u);
    EXPECT_EQ(std::string(p[2].attributes[0].c_str()), "Toggle");
    EXPECT_EQ(p[2].defaultValue[3], 1.0f);
    // Int has no kind of its own and is stored as a float.
    EXPECT_EQ(p[3].kind, kParserPropFloat);
    EXPECT_EQ(p[3].defaultValue[0], 3.0f);
    EXPECT_EQ(p[4].kind, kParserPropRange);
    // A range shares the four default slots: the default value comes first, then the lower and the
    // upper limit, although the text gives the limits first.
    EXPECT_EQ(p[4].defaultValue[0], 0.5f);
    EXPECT_EQ(p[4].defaultValue[1], 0.1f);
    EXPECT_EQ(p[4].defaultValue[2], 1.0f);
    EXPECT_EQ(p[5].kind, kParserPropTexture);
    EXPECT_EQ(std::string(p[5].textureDefault.defaultTextureName.c_str()), "white");
    EXPECT_EQ(p[5].textureDefault.dimension, 2);
    EXPECT_EQ(p[6].textureDefault.dimension, 4); // the declared dimension wins over the option
    EXPECT_EQ(p[6].textureDefault.texGenMode, 4);
    EXPECT_EQ(std::string(p[6].textureDefault.matrixPropertyName.c_str()), "_Rot");
    EXPECT_TRUE(p[6].textureDefault.defaultTextureName.empty());
    EXPECT_EQ(p[7].textureDefault.dimension, 3);
    // Rect ends up with the same dimension as 2D.
    EXPECT_EQ(p[8].textureDefault.dimension, 2);
}

// ---- programs -------------------------------------------------------------------------------------------

TEST(LumaquillParser, ProgramTypesDuplicatesAndUnknownTypes)
{
    const ParseResult r = Parse(PassShader("Program \"vp\" { SubProgram { \"first\" } }\n"
                                           "Program \"vp\" { SubProgram { \"second\" } }\n"
                                           "Program \"xp\" { SubProgram { \"other\" } }\n"
                                           "Program \"fp\" { } Program \"dp\" { }"));
    ASSERT_TRUE(r.shader); // errors that do not stop the parser still give the tree
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].message, "Shader program of type 'vp' already exists");
    EXPECT_EQ(r.diagnostics[0].line, 2);
    EXPECT_EQ(r.diagnostics[1].message, "Shader program had errors");
    EXPECT_EQ(r.diagnostics[1].line, 3);
    const ParserPass& pass = r.PassAt(0);
    ASSERT_TRUE(pass.programs[1]);
    ASSERT_EQ(pass.programs[1]->subPrograms.size(), 1u);
    // The first program of a type is kept and the later one is discarded, not merged into it or
    // put in its place.
    EXPECT_EQ(std::string(pass.programs[1]->subPrograms[0]->programText.c_str()), "second");
    ASSERT_TRUE(pass.programs[2]);
    // An empty program block still creates a program, so a set slot does not promise any
    // subprograms.
    EXPECT_TRUE(pass.programs[2]->subPrograms.empty());
    // Slots are picked by type: vp is 1, fp is 2 and dp is 5. The unknown "xp" fills none of them.
    EXPECT_FALSE(pass.programs[0]);
    EXPECT_FALSE(pass.programs[3]);
    EXPECT_FALSE(pass.programs[4]);
    EXPECT_TRUE(pass.programs[5]);
}

TEST(LumaquillParser, ProgramsBelongToTheirPass)
{
    // A program written before a pass is dropped when the pass begins; each pass keeps only its own.
    const ParseResult r = Parse("Shader \"T\" { SubShader { Program \"vp\" { } Pass { Program \"fp\" { } } "
                                "Pass { } } }");
    ASSERT_TRUE(r.shader);
    EXPECT_FALSE(r.PassAt(0).programs[1]);
    EXPECT_TRUE(r.PassAt(0).programs[2]);
    // The first pass's program must not carry over, unlike render state written before a pass.
    EXPECT_FALSE(r.PassAt(1).programs[2]);
}

TEST(LumaquillParser, SubProgramItems)
{
    // The order of the text matters. Bind lines stand before the first SetTexture, because the
    // scanner would not read a channel name after it. The parameters meant for the subprogram
    // stand before ConstBuffer, since those after it go into the buffer.
    const ParseResult r = Parse(PassShader(
        "Program \"vp\" { SubProgram \"gles \" {\n"
        " Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
        " Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
        " Float 3 [_Shininess] Vector 4 [_Color] Vector 5 [_Pair] 2 ScalarInt 6 [_I] VectorInt 7 [_IV] 3\n"
        " ScalarBool 8 [_B] VectorBool 9 [_BV] 2 Matrix 0 [_Object2World] Matrix 4 [_M3] 3\n"
        " SetBuffer 2 [_Buf] BindCB \"Globals\" 1 ConstBuffer \"Globals\" 64 Vector 0 [_InCB] Matrix 16 [_MInCB]\n"
        " \"first text\" \"!!GLES text\"\n"
        " SetTexture 3 [_MainTex] 2D SetTexture 1 [_Cube] Cube 5 SetTexture [_Third] 3D\n"
        "} }"));
    ASSERT_TRUE(r.shader);
    EXPECT_TRUE(r.diagnostics.empty());
    ASSERT_TRUE(r.PassAt(0).programs[1]);
    ASSERT_EQ(r.PassAt(0).programs[1]->subPrograms.size(), 1u);
    const ParserSubProgram& sub = *r.PassAt(0).programs[1]->subPrograms[0];
    // Two strings are given and the last one becomes the program text.
    EXPECT_EQ(std::string(sub.programText.c_str()), "!!GLES text");
    const uint64_t mask = (static_cast<uint64_t>(sub.keywordMaskHigh) << 32) | sub.keywordMaskLow;
    const KeywordIndex directional = KeywordRegistry::GetKeyword("DIRECTIONAL");
    const KeywordIndex shadowsOff = KeywordRegistry::GetKeyword("SHADOWS_OFF");
    // Keyword indices depend on registration, so the expected mask is built from lookups. The
    // 64-bit 1 is needed because an index may be 32 or more.
    EXPECT_EQ(mask, (uint64_t{1} << directional) | (uint64_t{1} << shadowsOff));
    EXPECT_EQ(sub.channels.sources[1], 0);
    EXPECT_EQ(sub.channels.sources[5], 3);

    // Seven and not eight: "_InCB" follows ConstBuffer and is counted there.
    ASSERT_EQ(sub.parameters.size(), 7u);
    const struct
    {
        // Kind is 0 for floats, 1 for integers and 2 for booleans. A plain Vector has 4
        // components, and a number after the name overrides that, as with "_Pair" and its 2.
        const char* name;
        int32_t kind, index, count;
    } params[] = {{"_Shininess", 0, 3, 1}, {"_Color", 0, 4, 4}, {"_Pair", 0, 5, 2}, {"_I", 1, 6, 1},
                  {"_IV", 1, 7, 3},        {"_B", 2, 8, 1},     {"_BV", 2, 9, 2}};
    // The bound equals the size asserted above, which keeps the indexing inside both lists.
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(std::string(sub.parameters[i].name.c_str()), params[i].name);
        EXPECT_EQ(sub.parameters[i].kind, params[i].kind);
        EXPECT_EQ(sub.parameters[i].index, params[i].index);
        EXPECT_EQ(sub.parameters[i].componentCount, params[i].count);
    }
    ASSERT_EQ(sub.matrices.size(), 2u);
    // A matrix has 4 rows unless a number follows its name, as for the next one with 3.
    EXPECT_EQ(sub.matrices[0].rowCount, 4);
    EXPECT_EQ(sub.matrices[1].index, 4);
    EXPECT_EQ(sub.matrices[1].rowCount, 3);
    ASSERT_EQ(sub.buffers.size(), 1u);
    EXPECT_EQ(sub.buffers[0].index, 2);
    ASSERT_EQ(sub.constantBufferBindings.size(), 1u);
    // BindCB records which slot a buffer name uses. It does not create the buffer; that is what
    // ConstBuffer does, giving the size.
    EXPECT_EQ(sub.constantBufferBindings[0].index, 1);
    ASSERT_EQ(sub.constantBuffers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].size, 64);
    ASSERT_EQ(sub.constantBuffers[0].parameters.size(), 1u);
    EXPECT_EQ(std::string(sub.constantBuffers[0].parameters[0].name.c_str()), "_InCB");
    ASSERT_EQ(sub.constantBuffers[0].matrices.size(), 1u);
    // Textures go to the subprogram's list even after ConstBuffer, unlike parameters and matrices.
    ASSERT_EQ(sub.textures.size(), 3u);
    EXPECT_EQ(sub.textures[0].index, 3);
    // No sampler is written for this texture, so it takes the texture's own index. The next one
    // names sampler 5 explicitly.
    EXPECT_EQ(sub.textures[0].samplerIndex, 3);
    EXPECT_EQ(sub.textures[0].dimension, 2);
    EXPECT_EQ(sub.textures[1].index, 1);
    EXPECT_EQ(sub.textures[1].samplerIndex, 5);
    EXPECT_EQ(sub.textures[1].dimension, 4);
    EXPECT_EQ(sub.textures[2].index, 2); // textures declared before it
    EXPECT_EQ(sub.textures[2].samplerIndex, 2);
    EXPECT_EQ(sub.textures[2].dimension, 3);
}

TEST(LumaquillParser, BindAfterASubProgramTextureIsNotAChannelBinding)
{
    // After "SetTexture" the scanner stays in the texture block, where a channel name is an identifier.
    const ParseResult r =
        Parse(PassShader("Program \"vp\" { SubProgram { SetTexture 0 [_MainTex] 2D Bind \"vertex\" Vertex } }"));
    // The failure is not limited to the subprogram: the whole shader is lost. Bind lines therefore
    // have to come before the textures.
    EXPECT_FALSE(r.shader);
    EXPECT_TRUE(r.HasMessage("Parse error: syntax error"));
}

TEST(LumaquillParser, NestingGrowsTheStackUpToItsBound)
{
    // Each Category level holds a few parser stack entries: 100 levels pass the 200 entries on the
    // parser's frame, 3000 pass the 10,000-entry bound.
    auto nested = [](int depth)
    {
        // Builds a balanced text: one opening and one closing brace for each level, so depth is
        // the only thing that can make it fail.
        std::string text = "Shader \"T\" { ";
        for (int i = 0; i < depth; ++i)
            text += "Category { ZWrite Off ";
        text += "SubShader { Pass { } } ";
        for (int i = 0; i < depth; ++i)
            text += "} ";
        return text + "}";
    };
    const ParseResult deep = Parse(nested(100));
    ASSERT_TRUE(deep.shader);
    EXPECT_TRUE(deep.diagnostics.empty());
    // The state set on the way down must still hold in the pass at the innermost level.
    ExpectValue(deep.State().depthWrite, 0);

    // The depth fits the bound only while a level takes at least four entries: three each would
    // need about 9,000 and still be accepted. A grammar change that alters this needs another
    // depth here. Parse also checks that the state stack is empty, so the many categories left
    // open must have been unwound.
    const ParseResult tooDeep = Parse(nested(3000));
    EXPECT_FALSE(tooDeep.shader);
    ASSERT_EQ(tooDeep.diagnostics.size(), 1u);
    // Running out of stack has a message of its own, so a text that is too deep is not mistaken
    // for a malformed one.
    EXPECT_EQ(tooDeep.diagnostics[0].message, "Parse error: memory exhausted");
}
} // namespace
} // namespace LumaquillTests
