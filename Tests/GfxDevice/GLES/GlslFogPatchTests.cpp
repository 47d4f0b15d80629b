// Fog code inserted into GLSL texts: the text helpers, the choice of form and the exact patched texts.
#include "Platform/Device/UserDefaults.h"
#include "Runtime/GfxDevice/GLES/GlslFogPatch.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <gtest/gtest.h>

namespace
{
// Neither text has a "#version" line, so the patch treats them as old GLSL and declares with
// "varying". Tests that need another version put a header in front.
const char* const kFogTestVertex = "attribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n";
const char* const kFogTestFragment = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";

// Sets the global varying limit for one scope and puts the old value back on leaving it, also when
// an ASSERT returns early.
class ScopedVaryingVectors
{
  public:
    explicit ScopedVaryingVectors(int count) : m_Saved(GetGraphicsCaps().maxVaryingVectors)
    {
        GetGraphicsCaps().maxVaryingVectors = count;
    }
    ~ScopedVaryingVectors() { GetGraphicsCaps().maxVaryingVectors = m_Saved; }

  private:
    int m_Saved;
};

TEST(GlslFogPatch, TextHelpers)
{
    // The first line takes 2 + 12 + 1 = 15 characters and the second 21 + 2 = 23 with its "\r\n",
    // so the result 38 is the offset of "void". Leading blanks and both kinds of line end count as
    // part of the header.
    EXPECT_EQ(SkipPreprocessorHeader("  #version 100\n#extension a : enable\r\nvoid", 0), 38u);
    EXPECT_EQ(SkipPreprocessorHeader("void main", 0), 0u);
    // A header line without a line end stops at the end of the text, here 9, and not beyond it.
    EXPECT_EQ(SkipPreprocessorHeader("#define A", 0), 9u);

    struct VersionCase
    {
        const char* text;
        int version;
    };
    // Blank lines before the directive and spaces around the "#" are accepted. A misspelt
    // directive, a missing number or no directive at all gives 0, which the patch handles like an
    // old version.
    const VersionCase versions[] = {{"#version 300 es\n", 300}, {"\n  # version 150\n", 150},
                                    {"#versio 100", 0},         {"void main", 0},
                                    {"#version\n", 0},          {"", 0}};
    for (const VersionCase& c : versions)
        EXPECT_EQ(GetGlslVersion(c.text), c.version) << c.text;

    size_t position = 0;
    EXPECT_TRUE(FindStatementEnd("a = b;\r\n}", position));
    // The position moves past the ";" at 5 and the "\r\n" at 6 and 7 to the start of the next
    // line, where new code can be inserted.
    EXPECT_EQ(position, 8u);
    position = 0;
    // A statement with nothing after its line end counts as not found, since a complete shader
    // still needs at least the closing brace of main there.
    EXPECT_FALSE(FindStatementEnd("a = b;\n", position));
    position = 0;
    EXPECT_FALSE(FindStatementEnd("no statement", position));

    core::string text = "aXbXc";
    // The replacement contains the search text, so the search has to go on behind the inserted
    // "XX"; starting again inside it would never end.
    ReplaceAll(text, "X", "XX", 0);
    EXPECT_EQ(text, "aXXbXXc");
    // An empty search text would match everywhere, so the call leaves the text as it is.
    ReplaceAll(text, "", "Y", 0);
    EXPECT_EQ(text, "aXXbXXc");
    // The last argument is the offset where searching starts. In "aXXbXXc" the first pair lies at
    // 1, before 3, and stays; the pair at 4 is replaced.
    ReplaceAll(text, "XX", "-", 3);
    EXPECT_EQ(text, "aXXb-c");
}

TEST(GlslFogPatch, FormFollowsTheFreeVaryings)
{
    const core::string sixVaryings = "varying a;varying b;varying c;varying d;varying e;varying f;";
    ScopedVaryingVectors eight(8);
    // The per-vertex form adds two varyings, the fog factor and the premultiplied colour. With a
    // limit of 8, six existing ones leave just enough room (6 + 2 = 8) and a seventh does not.
    EXPECT_TRUE(FogVaryingsFit(sixVaryings));
    EXPECT_FALSE(FogVaryingsFit(sixVaryings + "varying g;"));
}

TEST(GlslFogPatch, PerVertexLinearTexts)
{
    core::string vs = kFogTestVertex;
    core::string fs = kFogTestFragment;
    // Mode 1 is linear fog, and true asks for the per-vertex form. Setting the factor's alpha to
    // 1.0 makes the alpha of the premultiplied colour 0, so the fragment's own alpha passes
    // through the fog unchanged.
    ASSERT_TRUE(PatchFogIntoShader(vs, fs, 1, true));
    EXPECT_EQ(vs, "uniform highp vec4 _zorva_FogParams;\nuniform lowp vec4 _zorva_FogColor;\nvarying lowp vec4 "
                  "_zorva_FogColorPreMul;\nvarying lowp vec4 _zorva_FogVar;\nattribute vec4 _glesVertex;\nvoid main() "
                  "{\n  gl_Position = _glesVertex;\n  _zorva_FogVar = vec4(clamp (_zorva_FogParams.z * gl_Position.z + "
                  "_zorva_FogParams.w, 0.0, 1.0)); _zorva_FogVar.a = 1.0;\n  _zorva_FogColorPreMul = _zorva_FogColor * "
                  "(vec4(1.0)-_zorva_FogVar);\n}\n");
    // The original write goes to a temporary instead, and the real output is written once at the
    // end of main, after the fog is applied.
    EXPECT_EQ(fs, "varying lowp vec4 _zorva_FogColorPreMul;\nvarying lowp vec4 _zorva_FogVar;\nvoid main() {\nlowp "
                  "vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);\n  gl_FragColor = _patchFragColor * "
                  "_zorva_FogVar + _zorva_FogColorPreMul;\n\n}\n");
}

TEST(GlslFogPatch, CompactExponentialSquaredTexts)
{
    core::string vs = kFogTestVertex;
    core::string fs = kFogTestFragment;
    // The compact form passes only one float between the stages, so the colour uniform moves to
    // the fragment text. Its mix covers rgb only, which again keeps alpha. Mode 3 squares the
    // scaled depth before exp2.
    ASSERT_TRUE(PatchFogIntoShader(vs, fs, 3, false));
    EXPECT_NE(vs.find("uniform highp vec4 _zorva_FogParams;\nvarying lowp float _zorva_FogVar;\nattribute"),
              core::string::npos);
    EXPECT_NE(vs.find("gl_Position = _glesVertex;\n  float _patchFog = _zorva_FogParams.x * gl_Position.z;\n  "
                      "_patchFog = _patchFog * _patchFog;\n  _zorva_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n}"),
              core::string::npos);
    EXPECT_EQ(fs, "uniform lowp vec4 _zorva_FogColor;\nvarying lowp float _zorva_FogVar;\nvoid main() {\nlowp vec4 "
                  "_patchFragColor;\n\n  _patchFragColor = vec4(1.0);\n  _patchFragColor.rgb = mix "
                  "(_zorva_FogColor.rgb, _patchFragColor.rgb, _zorva_FogVar); gl_FragColor = _patchFragColor;\n\n}\n");
}

TEST(GlslFogPatch, VersionChoosesTheQualifiers)
{
    struct Case
    {
        const char* vertexHead;
        const char* fragmentHead;
        bool perVertex;
        const char* expectVertex;
        const char* expectFragment;
    };
    // In the per-vertex form the version of the vertex text decides for both stages: with "300 es"
    // there and no version in the fragment text, the fragment still gets "in". The texts are only
    // searched, not compiled, so the versions can differ.
    const Case cases[] = {
        {"#version 300 es\n", "", true, "out lowp vec4 _zorva_FogVar;", "in lowp vec4 _zorva_FogVar;"},
        {"", "", true, "varying lowp vec4 _zorva_FogVar;", "varying lowp vec4 _zorva_FogVar;"},
        // The compact form reads the version of the fragment text.
        {"#version 300 es\n", "", false, "varying lowp float _zorva_FogVar;", "varying lowp float _zorva_FogVar;"},
        {"", "#version 300 es\n", false, "out lowp float _zorva_FogVar;", "in lowp float _zorva_FogVar;"},
    };
    for (const Case& c : cases)
    {
        core::string vs = core::string(c.vertexHead) + kFogTestVertex;
        core::string fs = core::string(c.fragmentHead) + kFogTestFragment;
        ASSERT_TRUE(PatchFogIntoShader(vs, fs, 2, c.perVertex));
        EXPECT_NE(vs.find(c.expectVertex), core::string::npos) << vs;
        EXPECT_NE(fs.find(c.expectFragment), core::string::npos) << fs;
        // Declarations follow the header lines.
        EXPECT_EQ(vs.find(c.vertexHead), 0u);
    }
}

TEST(GlslFogPatch, OutputChoiceAndReplacementStart)
{
    core::string vs = kFogTestVertex;
    // The names of both outputs occur, and gl_FragData[0] also stands in a comment ahead of main.
    // The patch has to pick gl_FragData[0] as the output and replace only from main onward, so
    // that the leading comment keeps its name.
    core::string fs =
        "// gl_FragData[0] before main\nvoid main() {\n  gl_FragData[0] = vec4(1.0);\n  // gl_FragColor\n}\n";
    ASSERT_TRUE(PatchFogIntoShader(vs, fs, 1, true));
    EXPECT_NE(fs.find("// gl_FragData[0] before main"), core::string::npos);
    EXPECT_NE(fs.find("_patchFragColor = vec4(1.0);"), core::string::npos);
    EXPECT_NE(fs.find("// gl_FragColor"), core::string::npos);
    EXPECT_NE(fs.find("gl_FragData[0] = _patchFragColor * _zorva_FogVar"), core::string::npos);
}

TEST(GlslFogPatch, TextsThatCannotBePatched)
{
    struct Case
    {
        const char* vertex;
        const char* fragment;
    };
    // Each row pairs one unusable text with a good one, so a refusal can only come from the text
    // named beside it.
    const Case cases[] = {
        {"void main() { gl_Position = vec4(0.0);\n", kFogTestFragment}, // nothing after the statement
        {"void main() { }\n", kFogTestFragment},                        // no gl_Position
        {kFogTestVertex, "void main() { }\n"},                          // no colour output
        {kFogTestVertex, "gl_FragColor = x;"},                          // no main
    };
    for (const Case& c : cases)
    {
        core::string vs = c.vertex;
        core::string fs = c.fragment;
        EXPECT_FALSE(PatchFogIntoShader(vs, fs, 1, true)) << c.vertex << " / " << c.fragment;
    }
}
} // namespace

TEST(GlslFogPatch, YesOrNoPreferences)
{
    UserDefaults store(""); // in memory
    // The preference functions work on this registered store, which is a local of the test. It
    // must be unregistered before the test returns, or the pointer would dangle.
    SetStandardUserDefaults(&store);
    EXPECT_TRUE(GetPrefBool("fog-absent", true));
    EXPECT_FALSE(GetPrefBool("fog-absent", false));
    SetPrefBool("fog-on", true);
    SetPrefBool("fog-off", false);
    EXPECT_EQ(store.ObjectForKey("fog-on")->text, "yes");
    EXPECT_EQ(store.ObjectForKey("fog-off")->text, "no");
    // The default passed is the opposite of the stored value, so the answer can only come from the
    // store.
    EXPECT_TRUE(GetPrefBool("fog-on", false));
    EXPECT_FALSE(GetPrefBool("fog-off", true));
    // Any other text, or another kind of value, answers the default.
    struct Case
    {
        UserDefaultsValue value;
        bool defaultValue;
    };
    // The defaults contradict what a lenient reading would give: "YES" in any letter case or the
    // integer 1 would answer true, yet false is expected. Only the exact lower-case texts count.
    const Case cases[] = {{UserDefaultsValue::String("YES"), false},
                          {UserDefaultsValue::String("No"), true},
                          {UserDefaultsValue::String(""), true},
                          {UserDefaultsValue::Integer(1), false}};
    for (const Case& c : cases)
    {
        store.SetObject("fog-other", c.value);
        EXPECT_EQ(GetPrefBool("fog-other", c.defaultValue), c.defaultValue) << c.value.text;
    }
    SetStandardUserDefaults(nullptr);
}
