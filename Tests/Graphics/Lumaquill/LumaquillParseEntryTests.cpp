/*
 * Checks the entry point that turns a shader text into a parse tree: the byte order mark, the
 * filtering of subprograms by platform, the default pass state, clean-up after a failure, the
 * handling of diagnostics and the printed form of the tree. The parser keeps its state stack and
 * the last shader name outside the returned tree, so one test parses a good text straight after a
 * broken one. The last test runs the engine's built-in shader files through the same entry.
 */
#include "Runtime/Graphics/Lumaquill/ParseTreeDump.h"

#include <fstream>
#include <sstream>

#include "LumaquillParseTestSupport.h"

namespace LumaquillTests
{
namespace
{
const char kSimpleShader[] = "Shader \"Simple\" { SubShader { Pass { ZWrite Off } } }";

TEST(LumaquillParseEntry, ByteOrderMarkIsSkipped)
{
    const ParseResult plain = Parse(kSimpleShader);
    const ParseResult marked = Parse(std::string("\xEF\xBB\xBF") + kSimpleShader);
    ASSERT_TRUE(plain.shader);
    ASSERT_TRUE(marked.shader);
    // Comparing the printed trees covers the whole result, so the mark must leave no trace in any
    // printed value.
    EXPECT_EQ(std::string(DumpParseTree(*marked.shader).c_str()), std::string(DumpParseTree(*plain.shader).c_str()));
    EXPECT_TRUE(marked.diagnostics.empty());

    // Only the mark: an empty text, which fails at the end of input.
    for (const std::string& text : {std::string("\xEF\xBB\xBF"), std::string()})
    {
        const ParseResult r = Parse(text);
        EXPECT_FALSE(r.shader);
        ASSERT_EQ(r.diagnostics.size(), 1u);
        EXPECT_EQ(r.diagnostics[0].message, "Parse error: syntax error");
        EXPECT_EQ(r.diagnostics[0].line, 1);
    }
    // A mark that is not at the start is an ordinary byte, and a syntax error.
    EXPECT_FALSE(Parse(std::string(" \xEF\xBB\xBF") + kSimpleShader).shader);
}

TEST(LumaquillParseEntry, PlatformNamesSelectSubPrograms)
{
    struct Case
    {
        int32_t platform;
        const char* text;
        bool skipped;
    };
    // The space after a name ends it: without it, platform 8 would find "gles" inside "glesdesktop
    // " and "gles3 " and keep them. A text may list several names, and one match is enough, as in
    // "d3d9 gles ". A null text, which stands for no platform name, is kept, and platforms 4, 11,
    // 15 and -1 take even unknown names.
    const Case cases[] = {
        {8, "gles ", false},  {8, "glesdesktop ", true}, {8, "gles3 ", true},
        {8, "d3d9 ", true},   {8, "d3d9 gles ", false},  {8, nullptr, false},
        {11, "d3d9 ", false}, {11, "anything", false},   {10, "glesdesktop ", false},
        {10, "gles ", true},  {0, "opengl ", false},     {1, "d3d11 ", true},
        {2, "d3d11 ", false}, {4, "x", false},           {14, "xboxone ", false},
        {15, "x", false},     {-1, "x", false},          {6, "xbox360", false},
        {13, "ps3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSubProgramForOtherPlatform(c.platform, c.text), c.skipped)
            << c.platform << " " << (c.text ? c.text : "(none)");

    // One subprogram has a parameter, another has keywords and the last names no platform.
    // Skipping one must step over its whole body and still pick up the next.
    const std::string text = PassShader("Program \"vp\" { SubProgram \"gles \" { \"a\" } "
                                        "SubProgram \"glesdesktop \" { \"b\" Float 0 [_X] } "
                                        "SubProgram \"d3d9 \" { \"c\" Keywords { \"K\" } } SubProgram { \"d\" } }");
    auto texts = [&](int32_t platform)
    {
        const ParseResult r = Parse(text, platform);
        // Joins the kept program texts in source order, so one string shows both which subprograms
        // stayed and how they were ordered.
        std::string out;
        EXPECT_TRUE(r.shader);
        if (r.shader)
            for (const auto& sub : r.PassAt(0).programs[1]->subPrograms)
                out += sub->programText.c_str();
        return out;
    };
    // Its own "a" stays, and "d" stays because it names no platform.
    EXPECT_EQ(texts(kShaderPlatformGLES20), "ad");
    // This platform filters nothing, so the whole program arrives.
    EXPECT_EQ(texts(kShaderPlatformGLES30), "abcd");
    EXPECT_EQ(texts(kShaderPlatformGLESDesktop), "bd");
    EXPECT_EQ(texts(kShaderPlatformD3D9), "cd");
}

TEST(LumaquillParseEntry, PassWithoutCommandsHasTheLanguageDefaults)
{
    const ParseResult r = Parse("Shader \"T\" { SubShader { Pass { } } }");
    ASSERT_TRUE(r.shader);
    const ParserState& s = r.State();
    // The dump comparison shows that an empty pass leaves the defaults untouched. The literal
    // checks below pin the defaults themselves, which the comparison alone would not notice
    // changing.
    ParserState expected;
    InitParserStateDefaults(expected);
    EXPECT_EQ(std::string(DumpState(s, 0).c_str()), std::string(DumpState(expected, 0).c_str()));

    // Fog follows the scene's four fog properties; the rest are literals.
    EXPECT_EQ(s.fogStart.property, Prop("zorva_FogStart"));
    EXPECT_EQ(s.fogEnd.property, Prop("zorva_FogEnd"));
    EXPECT_EQ(s.fogDensity.property, Prop("zorva_FogDensity"));
    EXPECT_EQ(s.fogColor.property, Prop("zorva_FogColor"));
    // The fog colour is bound as one whole property, so its components have no property of their
    // own; -1 means none.
    EXPECT_EQ(s.fogColor.x.property, -1);
    EXPECT_EQ(s.fogMode, -1);
    // Such states are held as a float with a property beside it, because a command like ZWrite
    // takes either a literal or a name in brackets.
    EXPECT_EQ(s.depthTest.value, 4.0f);
    EXPECT_EQ(s.depthWrite.value, 1.0f);
    EXPECT_EQ(s.alphaTestFunction.value, 0.0f);
    EXPECT_EQ(s.cull.value, 2.0f);
    EXPECT_EQ(s.blendSource.value, 1.0f);
    EXPECT_EQ(s.blendDestination.value, 0.0f);
    EXPECT_EQ(s.blendSourceAlpha.value, 1.0f);
    EXPECT_EQ(s.colorMask.value, 15.0f);
    EXPECT_EQ(s.materialDiffuse.w.value, 1.0f);
    EXPECT_EQ(s.materialDiffuse.property, -1);
    EXPECT_EQ(s.stencilComparison.value, 8.0f);
    EXPECT_EQ(s.stencilFrontComparison.value, 8.0f);
    EXPECT_EQ(s.stencilBackComparison.value, 8.0f);
    EXPECT_EQ(s.stencilReadMask.value, 255.0f);
    EXPECT_EQ(s.stencilWriteMask.value, 255.0f);
    EXPECT_EQ(s.gpuProgramId, -1);
    EXPECT_EQ(s.colorMaterial, 0);
    EXPECT_EQ(s.channels.targetMask, 0u);
    EXPECT_TRUE(s.tags.empty());
    EXPECT_EQ(s.lod, 0);
    EXPECT_TRUE(s.name.empty());
    EXPECT_EQ(r.Sub().lod, 0);
    EXPECT_TRUE(r.Sub().tags.empty());
}

TEST(LumaquillParseEntry, FailedParseLeavesNothingForTheNext)
{
    // The failed text is inside three pushed states (Category, SubShader, Pass) with a program in its slot.
    const ParseResult failed = Parse("Shader \"Broken\" { Category { ZWrite Off SubShader { Cull Off Pass { "
                                     "Program \"vp\" { SubProgram { \"x\" } } Blend One One } ");
    EXPECT_FALSE(failed.shader);
    // A state left on the stack would be what the next text starts from.
    EXPECT_EQ(LumaquillParser::StateStackDepth(), 0u);
    // The name is recorded as soon as it is read, so it is known even for a text that fails later.
    EXPECT_EQ(std::string(GetLastParsedShaderName().c_str()), "Broken");

    const ParseResult next = Parse("Shader \"Next\" { SubShader { Pass { } } }");
    ASSERT_TRUE(next.shader);
    EXPECT_TRUE(next.diagnostics.empty());
    // ZWrite Off, Cull Off and Blend One One from the failed text would each show here as a value
    // other than the default.
    EXPECT_EQ(next.State().depthWrite.value, 1.0f);
    EXPECT_EQ(next.State().cull.value, 2.0f);
    EXPECT_EQ(next.State().blendDestination.value, 0.0f);
    // Slot 1 is where a "vp" program goes; the one from the failed text must not turn up in this
    // pass.
    EXPECT_FALSE(next.PassAt(0).programs[1]);
    EXPECT_EQ(std::string(GetLastParsedShaderName().c_str()), "Next");
}

TEST(LumaquillParseEntry, DiagnosticsAreAppendedNotCleared)
{
    ShaderDiagnostics diagnostics;
    // The flags given here let this entry survive ClearNonPersistent below.
    diagnostics.AddError("earlier", -1, true, true);
    const std::string text = PassShader("Program \"zz\" { }");
    const std::unique_ptr<ParserShader> shader =
        ParseLumaquillText(text.data(), text.size(), kShaderPlatformGLES20, &diagnostics);
    // An unknown program name is reported but does not stop the parse, so there is a tree as well
    // as one new diagnostic next to the earlier one.
    ASSERT_TRUE(shader);
    EXPECT_EQ(diagnostics.Size(), 2u);
    EXPECT_TRUE(diagnostics.HasErrors());
    // Parse diagnostics never carry the keep flag.
    diagnostics.ClearNonPersistent();
    ASSERT_EQ(diagnostics.Size(), 1u);
    EXPECT_EQ(std::string(diagnostics.GetAll().begin()->message.c_str()), "earlier");
}

TEST(LumaquillParseEntry, DumpPrintsTheTree)
{
    // The text covers several conversions: the pass name "p" is stored in upper case, the pass
    // takes over LOD 5 from its subshader, and a single blend pair is used for both colour and
    // alpha.
    const ParseResult r = Parse(
        "Shader \"D\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { LOD 5 Pass { Name \"p\" "
        "Blend SrcAlpha [_Dst] SetTexture [_MainTex] { Combine texture * primary DOUBLE } } UsePass \"A/B\" } "
        "Fallback \"X\" }");
    ASSERT_TRUE(r.shader);
    // The copy is needed because the returned string is a temporary that dies at the end of this
    // statement.
    const std::string dump = DumpParseTree(*r.shader).c_str();
    // These are pieces of the dump, indentation included, and not the whole of it, so lines not
    // listed may change without failing the test.
    const char* const lines[] = {
        "Shader \"D\"\n",
        "  Properties\n    _MainTex \"Base\" Texture \"white\" dimension 2 texgen 0\n",
        "  SubShader LOD 5 Tags { }\n    Pass\n      Name \"P\" LOD 5 Tags { }\n",
        "      Blend 5 [_Dst], 5 [_Dst] BlendOp 0, 0\n",
        "      Fog Mode -1 Color [zorva_FogColor] Density [zorva_FogDensity] Range [zorva_FogStart], "
        "[zorva_FogEnd]\n",
        "      SetTexture [_MainTex] combine 0x02030101 alpha 0x02030101\n    UsePass \"A/B\"\n  Fallback \"X\"\n",
    };
    for (const char* line : lines)
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\nin\n" << dump;
}

// The engine's own shaders, as the content builder will pack them into the built-in resources.
TEST(LumaquillParseEntry, BuiltinShadersParse)
{
    const struct
    {
        const char* file;
        const char* name;
    } shaders[] = {
        {"Normal-Diffuse.shader", "Diffuse"},
        {"Internal-ErrorShader.shader", "Hidden/Internal-ErrorShader"},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture"},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip"},
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText"},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit"},
        {"Font.shader", "GUI/Text Shader"},
    };
    for (const auto& s : shaders)
    {
        const std::string path = std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/" + s.file;
        std::ifstream in(path, std::ios::binary);
        // An unreadable file would otherwise parse as an empty text and be reported as a syntax
        // error.
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        // The first platform filters subprograms by name and the second keeps them all, so both
        // ways through the parser are taken for each file.
        for (const int32_t platform : {kShaderPlatformGLES20, kShaderPlatformGLES30})
        {
            const ParseResult r = Parse(text.str(), platform);
            ASSERT_TRUE(r.shader) << s.file;
            // The message is evaluated only when the check fails, and then the list has a first
            // element to read.
            EXPECT_TRUE(r.diagnostics.empty()) << s.file << ": " << r.diagnostics[0].message;
            EXPECT_EQ(std::string(r.shader->name.c_str()), s.name);
            ASSERT_FALSE(r.shader->subShaders.empty()) << s.file;
            EXPECT_FALSE(r.Sub().passes.empty()) << s.file;
            EXPECT_EQ(r.shader->fallbackOff, 1) << s.file;
        }
    }
    // The error shader draws flat magenta without fog.
    std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/Internal-ErrorShader.shader");
    std::stringstream text;
    text << in.rdbuf();
    const ParseResult error = Parse(text.str());
    ASSERT_TRUE(error.shader);
    const ParserState& s = error.State();
    // Mode 0 is an explicit choice in the shader; a pass without a fog command would have -1.
    EXPECT_EQ(s.fogMode, 0);
    EXPECT_EQ(s.constantColor.x.value, 1.0f);
    EXPECT_EQ(s.constantColor.y.value, 0.0f);
    EXPECT_EQ(s.constantColor.z.value, 1.0f);
}
} // namespace
} // namespace LumaquillTests
